#include "src/stage/STAGE_MIMIC.h"

#include "Main.h"
#include "lib/SoundMaster.h"
#include "src/game/ItemMC.h"
#include "system/MyClickManager.h"
#include "tessary/core/Log.h"
#include "tessary/utility/McUtil.h"

namespace {

constexpr const char* STILLS[] = {"mc_bg", "mc_skeleton", "mc_holeCeiling", "mc_shStand", "mc_shEquipTorch",
                                  "mc_treasureChestUsually", "mc_deadLeavesF", "mc_deadLeavesB", "mc_floorHole",
                                  "mc_burntScumF", "mc_burntScumB", "mc_wallSwitchOff", "mc_wallSwitchOn",
                                  "mc_candlestickR", "mc_darknessFilter1", "mc_darknessFilter2", "mc_itemTorch"};

constexpr const char* STOPPED[] = {"anim_shEquipTorchIgnition", "anim_deadLeavesBurningF", "anim_deadLeavesBurningB",
                                   "anim_mimicRepel", "anim_holeFireExtinguishing", "anim_trochFinishedRole",
                                   "anim_candlestickIgnitionR", "anim_lightTorch", "anim_becomeBrighter",
                                   "endAnim_shEatenOpen", "endAnim_shEatenStick", "endAnim_mimicWaterInjection",
                                   "endAnim_cloakCatchesFire", "endAnim_shHoleDive", "endAnim_mountainTreasure"};

constexpr const char* TAP_AREAS[] = {"hitArea_treasureChest", "hitArea_wallSwitch", "hitArea_floorHole",
                                     "hitArea_itemTorch", "hitArea_itemTorchSh", "hitArea_itemTorchIgnitionSh"};

constexpr const char* DROP_TARGETS[] = {"hitArea_useTorchCandlestickL", "hitArea_useTorchCandlestickIgnitionR",
                                        "hitArea_useTorchSh"};

}  // namespace

std::vector<std::string> STAGE_MIMIC::requiredNames() {
    std::vector<std::string> names = {"mc_fade", "anim_candlestickIgnitionL"};
    names.insert(names.end(), std::begin(STILLS), std::end(STILLS));
    names.insert(names.end(), std::begin(STOPPED), std::end(STOPPED));
    names.insert(names.end(), std::begin(TAP_AREAS), std::end(TAP_AREAS));
    names.insert(names.end(), std::begin(DROP_TARGETS), std::end(DROP_TARGETS));
    return names;
}

STAGE_MIMIC::STAGE_MIMIC() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(ITEM_TORCH_IGNITION); }

void STAGE_MIMIC::init() {
    fadeMC = clip("mc_fade");
    fadeMC->setVisible(false);
    for (const char* still : STILLS) McUtil::disableTap(container(still));
    for (const char* stopped : STOPPED) setStopAnim(clip(stopped));
    anim_candlestickIgnitionL = clip("anim_candlestickIgnitionL");
    setStartAnim(anim_candlestickIgnitionL);

    mc_shStand = clip("mc_shStand");
    mc_shEquipTorch = clip("mc_shEquipTorch");
    anim_shEquipTorchIgnition = clip("anim_shEquipTorchIgnition");
    mc_treasureChestUsually = clip("mc_treasureChestUsually");
    mc_deadLeavesF = clip("mc_deadLeavesF");
    mc_deadLeavesB = clip("mc_deadLeavesB");
    mc_floorHole = clip("mc_floorHole");
    mc_burntScumF = clip("mc_burntScumF");
    mc_burntScumB = clip("mc_burntScumB");
    anim_deadLeavesBurningF = clip("anim_deadLeavesBurningF");
    anim_deadLeavesBurningB = clip("anim_deadLeavesBurningB");
    anim_mimicRepel = clip("anim_mimicRepel");
    anim_holeFireExtinguishing = clip("anim_holeFireExtinguishing");
    anim_trochFinishedRole = clip("anim_trochFinishedRole");
    mc_wallSwitchOff = clip("mc_wallSwitchOff");
    mc_wallSwitchOn = clip("mc_wallSwitchOn");
    mc_candlestickR = clip("mc_candlestickR");
    anim_candlestickIgnitionR = clip("anim_candlestickIgnitionR");
    anim_lightTorch = clip("anim_lightTorch");
    mc_darknessFilter1 = clip("mc_darknessFilter1");
    mc_darknessFilter2 = clip("mc_darknessFilter2");
    anim_becomeBrighter = clip("anim_becomeBrighter");
    mc_itemTorch = clip("mc_itemTorch");
    endAnim_shEatenOpen = clip("endAnim_shEatenOpen");
    endAnim_shEatenStick = clip("endAnim_shEatenStick");
    endAnim_mimicWaterInjection = clip("endAnim_mimicWaterInjection");
    endAnim_cloakCatchesFire = clip("endAnim_cloakCatchesFire");
    endAnim_shHoleDive = clip("endAnim_shHoleDive");
    endAnim_mountainTreasure = clip("endAnim_mountainTreasure");
    for (const auto& hidden : {mc_shEquipTorch, mc_floorHole, mc_burntScumF, mc_burntScumB, mc_wallSwitchOn,
                               mc_darknessFilter2})
        hidden->setVisible(false);

    hitArea_treasureChest = findByPath("hitArea_treasureChest");
    hitArea_wallSwitch = findByPath("hitArea_wallSwitch");
    hitArea_floorHole = findByPath("hitArea_floorHole");
    hitArea_itemTorch = findByPath("hitArea_itemTorch");
    hitArea_itemTorchSh = findByPath("hitArea_itemTorchSh");
    hitArea_itemTorchIgnitionSh = findByPath("hitArea_itemTorchIgnitionSh");
    auto& clicks = *main->myClickManager;
    const std::pair<rt::DisplayObjectPtr, int> taps[] = {
        {hitArea_treasureChest, TAP_TREASURE_CHEST}, {hitArea_wallSwitch, TAP_WALL_SWITCH},
        {hitArea_floorHole, TAP_FLOOR_HOLE},         {hitArea_itemTorch, TAP_ITEM_TORCH},
        {hitArea_itemTorchSh, TAP_ITEM_TORCH},       {hitArea_itemTorchIgnitionSh, TAP_ITEM_TORCH_IGNITION}};
    for (const auto& [area, code] : taps) clicks.addEventListener(area, [this, code = code](rt::MouseEvent&) { buttonFlg = code; });
    for (const auto& hidden : {hitArea_wallSwitch, hitArea_floorHole, hitArea_itemTorchSh, hitArea_itemTorchIgnitionSh})
        hidden->setVisible(false);

    hitArea_useTorchCandlestickL = findByPath("hitArea_useTorchCandlestickL");
    hitArea_useTorchCandlestickIgnitionR = findByPath("hitArea_useTorchCandlestickIgnitionR");
    hitArea_useTorchSh = findByPath("hitArea_useTorchSh");
    for (const auto& target : {hitArea_useTorchCandlestickL, hitArea_useTorchCandlestickIgnitionR, hitArea_useTorchSh}) {
        target->setVisible(false);
        McUtil::disableTap(std::dynamic_pointer_cast<rt::DisplayObjectContainer>(target));
    }

    dispSh = mc_shStand;
    logStage("init()");
}

void STAGE_MIMIC::advanceMoveAnim() { startAnim(anim_candlestickIgnitionL); }

// ---- the frame ----

bool STAGE_MIMIC::interimDone(const rt::MovieClipPtr& mc, int wait, bool sounds) {
    if (sounds) playSe(frameLabel(mc));
    if (!atLastFrame(mc)) return false;
    // Counted from the frame the clip reached its last one, that frame included.
    return ++statDelayCnt >= wait;
}

void STAGE_MIMIC::stateStep(int) {
    const int fps = main->fps;
    switch (animStat) {
        case STAT_LIGHT_TORCH:
            if (!interimDone(anim_lightTorch, int(fps * 0.9), true)) break;
            stopAnim(anim_lightTorch);
            obtainItem(ITEM_TORCH_IGNITION);
            changeAnimStat(STAT_RECEPTION);
            break;
        case STAT_BECOME_BRIGHTER:
            if (!interimDone(anim_becomeBrighter, int(fps * 0.8), false)) break;
            stopAnim(anim_becomeBrighter);
            mc_darknessFilter2->setVisible(true);
            changeAnimStat(STAT_RECEPTION);
            break;
        case STAT_MIMIC_REPEL:
            if (!interimDone(anim_mimicRepel, int(fps * 0.8), true)) break;
            stopAnim(anim_mimicRepel);
            dispSh = anim_shEquipTorchIgnition;
            startAnim(dispSh);
            mc_floorHole->setVisible(true);
            hitArea_itemTorchIgnitionSh->setVisible(true);
            startAnim(anim_deadLeavesBurningF);
            startAnim(anim_deadLeavesBurningB);
            changeAnimStat(STAT_RECEPTION);
            break;
        case STAT_HOLE_FIRE_EXTINGUISHING:
            if (!interimDone(anim_holeFireExtinguishing, 0, true)) break;
            stopAnim(anim_holeFireExtinguishing);
            for (const auto& shown : {mc_floorHole, mc_burntScumF, mc_burntScumB}) shown->setVisible(true);
            changeAnimStat(STAT_RECEPTION);
            break;
        case STAT_END_SH_EATEN:
            endingFrame(shEatenEndAnim, ConstantTag::RESULT_BAD);
            break;
        case STAT_END_MIMIC_WATER_INJECTION:
            // The hero stays on screen until the water has him.
            if (endingFrame(endAnim_mimicWaterInjection, ConstantTag::RESULT_BAD) == "HIDE_SH") stopAnim(dispSh);
            break;
        case STAT_END_CLOAK_CATCHES_FIRE:
            endingFrame(endAnim_cloakCatchesFire, ConstantTag::RESULT_BAD);
            break;
        case STAT_END_SH_HOLE_DIVE: {
            const std::string label = frameLabel(endAnim_shHoleDive);
            playSe(label);
            if (label == "FADE_START") {
                fadeStart();
                logStage("endAnim_shHoleDive @ フェード開始");
            }
            break;
        }
        case STAT_END_MOUNTAIN_TREASURE:
            endingFrame(endAnim_mountainTreasure, ConstantTag::RESULT_GOOD);
            break;
        default:
            break;
    }
}

std::string STAGE_MIMIC::endingFrame(const rt::MovieClipPtr& ending, const std::string& kind) {
    const std::string label = frameLabel(ending);
    playSe(label);
    if (atLastFrame(ending)) gotoResult(kind, kind == ConstantTag::RESULT_GOOD ? 1 : resultType);
    return label;
}

// The treasure behind the black: shown still while it is opaque, played once it has lifted.
bool STAGE_MIMIC::onFadeDark(int) { return true; }

void STAGE_MIMIC::onFadeDelayEnd(int) { endAnim_mountainTreasure->setVisible(true); }

void STAGE_MIMIC::onFadeCleared(int) {
    startAnim(endAnim_mountainTreasure);
    changeAnimStat(STAT_END_MOUNTAIN_TREASURE);
    logStage("endAnim_mountainTreasure 開始");
}

// ---- taps ----

void STAGE_MIMIC::onTap(int tap) {
    switch (tap) {
        case TAP_TREASURE_CHEST:
            tapTreasureChest();
            break;
        case TAP_WALL_SWITCH:
            tapWallSwitch();
            break;
        case TAP_FLOOR_HOLE:
            tapFloorHole();
            break;
        case TAP_ITEM_TORCH:
            if (!obtainItem(ITEM_TORCH)) break;
            mc_itemTorch->setVisible(false);
            hitArea_itemTorch->setVisible(false);
            hitArea_itemTorchSh->setVisible(false);
            standEmptyHanded();
            isShHaveTorch = 0;
            break;
        case TAP_ITEM_TORCH_IGNITION:
            if (!obtainItem(ITEM_TORCH_IGNITION)) break;
            hitArea_itemTorchIgnitionSh->setVisible(false);
            standEmptyHanded();
            isShHaveTorchIgnition = 0;
            break;
        default:
            break;
    }
}

void STAGE_MIMIC::standEmptyHanded() {
    stopAnim(dispSh);
    dispSh = mc_shStand;
    dispSh->setVisible(true);
}

void STAGE_MIMIC::changeHero(const rt::MovieClipPtr& hero, bool start) {
    dispSh->setVisible(false);
    dispSh = hero;
    if (start) startAnim(dispSh);
    else dispSh->setVisible(true);
}

void STAGE_MIMIC::startEnding(const rt::MovieClipPtr& ending, int state, int card, int result) {
    startAnim(ending);
    addReservationCard(card);
    if (result > 0) resultType = result;
    changeAnimStat(state);
    logStage("startEnding() @ " + ending->name());
}

void STAGE_MIMIC::tapTreasureChest() {
    for (const auto& hidden : {rt::DisplayObjectPtr(mc_treasureChestUsually), hitArea_treasureChest, hitArea_itemTorchSh,
                               hitArea_itemTorchIgnitionSh})
        hidden->setVisible(false);
    stopAnim(dispSh);
    endFooterDown();
    if (isShHaveTorchIgnition == 1) {
        isMimicRanAway = 1;
        mc_deadLeavesB->setVisible(false);
        mc_deadLeavesF->setVisible(false);
        hitArea_floorHole->setVisible(true);
        startAnim(anim_mimicRepel);
        changeAnimStat(STAT_MIMIC_REPEL);
        logStage("tapTreasureChest() @ ミミックを追い払う");
        return;
    }
    shEatenEndAnim = isShHaveTorch == 1 ? endAnim_shEatenStick : endAnim_shEatenOpen;
    startEnding(shEatenEndAnim, STAT_END_SH_EATEN, isShHaveTorch == 1 ? ConstantTag::STICKER_BAD3 : ConstantTag::STICKER_BAD1,
                RESULT_SH_EATEN);
}

void STAGE_MIMIC::tapWallSwitch() {
    for (const auto& hidden : {rt::DisplayObjectPtr(mc_wallSwitchOff), rt::DisplayObjectPtr(mc_treasureChestUsually),
                               hitArea_wallSwitch})
        hidden->setVisible(false);
    endFooterDown();
    mc_wallSwitchOn->setVisible(true);
    main->soundMaster->playSE("SE_STONE_SLIDE");
    if (isMimicRanAway == 1) {
        isHoleFireExtinguishing = 1;
        mc_floorHole->setVisible(false);
        stopAnim(anim_deadLeavesBurningF);
        stopAnim(anim_deadLeavesBurningB);
        startAnim(anim_holeFireExtinguishing);
        changeAnimStat(STAT_HOLE_FIRE_EXTINGUISHING);
        main->soundMaster->playSE("SE_WATER_COME_SHORT");
        logStage("tapWallSwitch() @ 穴の火を消す");
        return;
    }
    startEnding(endAnim_mimicWaterInjection, STAT_END_MIMIC_WATER_INJECTION, ConstantTag::STICKER_BAD2,
                RESULT_MIMIC_WATER_INJECTION);
    main->soundMaster->playSE("SE_WATER_COME_LONG");
}

void STAGE_MIMIC::tapFloorHole() {
    stopAnim(dispSh);
    endFooterDown();
    if (isShHaveTorchIgnition == 1) startAnim(anim_trochFinishedRole);
    if (isHoleFireExtinguishing == 1) {
        for (const auto& hidden : {mc_floorHole, mc_burntScumF, mc_burntScumB}) hidden->setVisible(false);
        startEnding(endAnim_shHoleDive, STAT_END_SH_HOLE_DIVE, ConstantTag::STICKER_GOOD);
        return;
    }
    startEnding(endAnim_cloakCatchesFire, STAT_END_CLOAK_CATCHES_FIRE, ConstantTag::STICKER_BAD4, RESULT_IGNITION);
}

// ---- drops ----

bool STAGE_MIMIC::hitCheck(ItemMC& item) {
    if (animStat != STAT_RECEPTION) return false;
    if (item.itemNo() == ITEM_TORCH) {
        if (isDropOn(hitArea_useTorchCandlestickL, item)) {
            startAnim(anim_lightTorch);
            changeAnimStat(STAT_LIGHT_TORCH);
            return true;
        }
        if (isDropOn(hitArea_useTorchSh, item)) {
            changeHero(mc_shEquipTorch, false);
            hitArea_itemTorchSh->setVisible(true);
            main->soundMaster->playSE("SE_HAVE");
            isShHaveTorch = 1;
            return true;
        }
        return false;
    }
    if (item.itemNo() == ITEM_TORCH_IGNITION) {
        if (isCandlestickIgnitionR == 0 && isDropOn(hitArea_useTorchCandlestickIgnitionR, item)) {
            isCandlestickIgnitionR = 1;
            mc_darknessFilter1->setVisible(false);
            mc_candlestickR->setVisible(false);
            hitArea_wallSwitch->setVisible(true);
            startAnim(anim_candlestickIgnitionR);
            startAnim(anim_becomeBrighter);
            changeAnimStat(STAT_BECOME_BRIGHTER);
            main->soundMaster->playSE("SE_LIGHT_CANDLESTICK");
            // While the mimic is there the torch is still needed: it goes back to the bar.
            return isMimicRanAway == 1;
        }
        if (isDropOn(hitArea_useTorchSh, item)) {
            changeHero(anim_shEquipTorchIgnition, true);
            hitArea_itemTorchIgnitionSh->setVisible(true);
            main->soundMaster->playSE("SE_HAVE");
            isShHaveTorchIgnition = 1;
            return true;
        }
    }
    return false;
}

void STAGE_MIMIC::remove() {
    shEatenEndAnim.reset();
    for (auto* mc : {&mc_shStand, &mc_shEquipTorch, &anim_shEquipTorchIgnition, &mc_treasureChestUsually,
                     &mc_deadLeavesF, &mc_deadLeavesB, &mc_floorHole, &mc_burntScumF, &mc_burntScumB,
                     &anim_deadLeavesBurningF, &anim_deadLeavesBurningB, &anim_mimicRepel, &anim_holeFireExtinguishing,
                     &anim_trochFinishedRole, &mc_wallSwitchOff, &mc_wallSwitchOn, &anim_candlestickIgnitionL,
                     &mc_candlestickR, &anim_candlestickIgnitionR, &anim_lightTorch, &mc_darknessFilter1,
                     &mc_darknessFilter2, &anim_becomeBrighter, &mc_itemTorch, &endAnim_shEatenOpen,
                     &endAnim_shEatenStick, &endAnim_mimicWaterInjection, &endAnim_cloakCatchesFire,
                     &endAnim_shHoleDive, &endAnim_mountainTreasure})
        mc->reset();
    for (auto* area : {&hitArea_treasureChest, &hitArea_wallSwitch, &hitArea_floorHole, &hitArea_itemTorch,
                       &hitArea_itemTorchSh, &hitArea_itemTorchIgnitionSh, &hitArea_useTorchCandlestickL,
                       &hitArea_useTorchCandlestickIgnitionR, &hitArea_useTorchSh})
        area->reset();
    STAGE_BASE::remove();
}
