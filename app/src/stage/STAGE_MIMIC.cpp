/*
 * Runs a room puzzle around a torch, a chest and a wall switch as a small state machine. Taps and
 * drops change pictures, tap areas and progress flags, start a clip and set animStat; stateStep
 * then watches that clip frame by frame until it can return to STAT_RECEPTION, report the result
 * or start the fade. dispSh points at whichever clip stands for the hero at the moment, so a swap
 * has to hide the old one before it assigns the new one. The good ending spans two states, joined
 * by the fade callbacks.
 */
#include "src/stage/STAGE_MIMIC.h"

#include "Main.h"
#include "lib/SoundMaster.h"
#include "src/game/ItemMC.h"
#include "tessary/core/Log.h"

using S = STAGE_MIMIC;
using enum Prep;

// Each row gives a child's name, its starting condition or tap number and, where the code needs it
// later, the member to bind. HiddenTap areas are opened by later steps, such as the wall switch
// once the right candlestick is lit. hitArea_itemTorch and hitArea_itemTorchSh share
// TAP_ITEM_TORCH, so taking the torch from the room or from the hero's hand runs the same case.
const StageChild<S> S::kChildren[] = {
    {"mc_fade", Fade}, {"mc_bg", Still}, {"mc_skeleton", Still}, {"mc_holeCeiling", Still},
    {"mc_shStand", Still, &S::mc_shStand}, {"mc_shEquipTorch", Hidden, &S::mc_shEquipTorch},
    {"mc_treasureChestUsually", Still, &S::mc_treasureChestUsually}, {"mc_deadLeavesF", Still, &S::mc_deadLeavesF},
    {"mc_deadLeavesB", Still, &S::mc_deadLeavesB}, {"mc_floorHole", Hidden, &S::mc_floorHole},
    {"mc_burntScumF", Hidden, &S::mc_burntScumF}, {"mc_burntScumB", Hidden, &S::mc_burntScumB},
    {"mc_wallSwitchOff", Still, &S::mc_wallSwitchOff}, {"mc_wallSwitchOn", Hidden, &S::mc_wallSwitchOn},
    {"mc_candlestickR", Still, &S::mc_candlestickR}, {"mc_darknessFilter1", Still, &S::mc_darknessFilter1},
    {"mc_darknessFilter2", Hidden, &S::mc_darknessFilter2}, {"mc_itemTorch", Still, &S::mc_itemTorch},
    {"anim_shEquipTorchIgnition", Stopped, &S::anim_shEquipTorchIgnition},
    {"anim_deadLeavesBurningF", Stopped, &S::anim_deadLeavesBurningF},
    {"anim_deadLeavesBurningB", Stopped, &S::anim_deadLeavesBurningB},
    {"anim_mimicRepel", Stopped, &S::anim_mimicRepel},
    {"anim_holeFireExtinguishing", Stopped, &S::anim_holeFireExtinguishing},
    {"anim_trochFinishedRole", Stopped, &S::anim_trochFinishedRole},
    {"anim_candlestickIgnitionR", Stopped, &S::anim_candlestickIgnitionR},
    {"anim_lightTorch", Stopped, &S::anim_lightTorch}, {"anim_becomeBrighter", Stopped, &S::anim_becomeBrighter},
    {"endAnim_shEatenOpen", Stopped, &S::endAnim_shEatenOpen},
    {"endAnim_shEatenStick", Stopped, &S::endAnim_shEatenStick},
    {"endAnim_mimicWaterInjection", Stopped, &S::endAnim_mimicWaterInjection},
    {"endAnim_cloakCatchesFire", Stopped, &S::endAnim_cloakCatchesFire},
    {"endAnim_shHoleDive", Stopped, &S::endAnim_shHoleDive},
    {"endAnim_mountainTreasure", Stopped, &S::endAnim_mountainTreasure},
    {"anim_candlestickIgnitionL", Playing, &S::anim_candlestickIgnitionL},
    {"hitArea_treasureChest", TAP_TREASURE_CHEST, &S::hitArea_treasureChest},
    {"hitArea_wallSwitch", TAP_WALL_SWITCH, &S::hitArea_wallSwitch, HiddenTap},
    {"hitArea_floorHole", TAP_FLOOR_HOLE, &S::hitArea_floorHole, HiddenTap},
    {"hitArea_itemTorch", TAP_ITEM_TORCH, &S::hitArea_itemTorch},
    {"hitArea_itemTorchSh", TAP_ITEM_TORCH, &S::hitArea_itemTorchSh, HiddenTap},
    {"hitArea_itemTorchIgnitionSh", TAP_ITEM_TORCH_IGNITION, &S::hitArea_itemTorchIgnitionSh, HiddenTap},
    {"hitArea_useTorchCandlestickL", Target, &S::hitArea_useTorchCandlestickL},
    {"hitArea_useTorchCandlestickIgnitionR", Target, &S::hitArea_useTorchCandlestickIgnitionR},
    {"hitArea_useTorchSh", Target, &S::hitArea_useTorchSh}};

// Each pair has to match a playSE call made beside the start of that clip. SE_LIGHT_CANDLESTICK is
// listed twice because onDrop starts both clips together and plays the sound once.
StageScene::Rules STAGE_MIMIC::sceneRules() {
    // The sounds played as a clip starts; its labels do not play them again.
    return {.codeSounds = {{"SE_LIGHT_CANDLESTICK", "anim_becomeBrighter"},
                           {"SE_LIGHT_CANDLESTICK", "anim_candlestickIgnitionR"},
                           {"SE_WATER_COME_SHORT", "anim_holeFireExtinguishing"},
                           {"SE_HAVE", "anim_shEquipTorchIgnition"},
                           {"SE_WATER_COME_LONG", "endAnim_mimicWaterInjection"}}};
}

std::vector<std::string> STAGE_MIMIC::requiredNames() { return namesOf(kChildren); }

STAGE_MIMIC::STAGE_MIMIC() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(ITEM_TORCH_IGNITION); }

// bindChildren has to come first, because it fills mc_shStand, which dispSh then copies.
void STAGE_MIMIC::init() {
    bindChildren(kChildren);
    dispSh = mc_shStand;
    logStage("init()");
}

void STAGE_MIMIC::advanceMoveAnim() { startAnim(anim_candlestickIgnitionL); }

// ---- the frame ----

bool STAGE_MIMIC::interimDone(const rt::MovieClipPtr& mc, int wait, bool sounds) {
    if (sounds) labelSound(mc);
    // At 30 fps a factor of 0.9 gives a wait of 27, so the call returns true on the 27th frame
    // spent at the clip's end; a wait of 0 returns true on the first. The counter is not cleared
    // here, so it has to be 0 when a state begins.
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
            // The unlit torch was used up at the drop; the lit one is a separate item, granted
            // only when the clip is over.
            obtainItem(ITEM_TORCH_IGNITION);
            changeAnimStat(STAT_RECEPTION);
            break;
        case STAT_BECOME_BRIGHTER:
            // The labels are not read for this clip, since onDrop already played its sound.
            // mc_darknessFilter1 went away at the drop, and the second filter takes over once the
            // clip has stopped.
            if (!interimDone(anim_becomeBrighter, int(fps * 0.8), false)) break;
            stopAnim(anim_becomeBrighter);
            mc_darknessFilter2->setVisible(true);
            changeAnimStat(STAT_RECEPTION);
            break;
        case STAT_MIMIC_REPEL:
            if (!interimDone(anim_mimicRepel, int(fps * 0.8), true)) break;
            stopAnim(anim_mimicRepel);
            // tapTreasureChest stopped the hero's clip and closed the torch area on him while the
            // mimic was driven off. Both come back here, so the lit torch can be taken from his
            // hand again.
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
            // No result is given in this state. The FADE_START label hands over to the fade, and
            // onFadeCleared sets the next state; without that label the stage would stay here.
            const std::string label = labelSound(endAnim_shHoleDive);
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

// A good ending is always result 1, so resultType matters only to the bad ones and has to be set
// by startEnding before they run. The label is returned so that the caller can act on a cue such
// as HIDE_SH.
std::string STAGE_MIMIC::endingFrame(const rt::MovieClipPtr& ending, const std::string& kind) {
    const std::string label = labelSound(ending);
    endAtLastFrame(ending, kind, kind == ConstantTag::RESULT_GOOD ? 1 : resultType);
    return label;
}

// The treasure behind the black: shown still while it is opaque, played once it has lifted.
bool STAGE_MIMIC::onFadeDark(int) { return true; }

void STAGE_MIMIC::onFadeDelayEnd(int) { endAnim_mountainTreasure->setVisible(true); }

// The state changes along with the start of the clip, because only STAT_END_MOUNTAIN_TREASURE has
// endingFrame watch it and give the good result.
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
            // If obtainItem refuses, nothing changes and the torch stays where it is. Otherwise
            // both torch areas close, whichever of them was tapped.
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

// state comes before card and both are ints, so swapped arguments would compile unnoticed. A
// result of 0 leaves resultType as it was, which suits the hole dive, whose good result does not
// read it.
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
    // The lit torch is tested first, as it is the one case in which the stage goes on. Otherwise
    // the unlit torch picks the stick clip with STICKER_BAD3 and empty hands the open clip with
    // STICKER_BAD1; both report RESULT_SH_EATEN.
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
    // With the mimic gone, the water puts out the burning hole and sets the flag that tapFloorHole
    // needs for the good ending. With the mimic present, the same switch ends the stage.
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
    // The hero's clip is not stopped here as in the other endings; stateStep does it at the
    // HIDE_SH label.
    startEnding(endAnim_mimicWaterInjection, STAT_END_MIMIC_WATER_INJECTION, ConstantTag::STICKER_BAD2,
                RESULT_MIMIC_WATER_INJECTION);
    main->soundMaster->playSE("SE_WATER_COME_LONG");
}

void STAGE_MIMIC::tapFloorHole() {
    stopAnim(dispSh);
    endFooterDown();
    if (isShHaveTorchIgnition == 1) startAnim(anim_trochFinishedRole);
    // A hole that still burns leads to RESULT_IGNITION, a flooded one to the dive. The good card
    // is reserved now, although the result waits for the treasure clip after the fade.
    if (isHoleFireExtinguishing == 1) {
        for (const auto& hidden : {mc_floorHole, mc_burntScumF, mc_burntScumB}) hidden->setVisible(false);
        startEnding(endAnim_shHoleDive, STAT_END_SH_HOLE_DIVE, ConstantTag::STICKER_GOOD);
        return;
    }
    startEnding(endAnim_cloakCatchesFire, STAT_END_CLOAK_CATCHES_FIRE, ConstantTag::STICKER_BAD4, RESULT_IGNITION);
}

// ---- drops ----

bool STAGE_MIMIC::onDrop(ItemMC& item) {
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
        // The flag lets the right candlestick be lit once; a later drop there goes on to the hero
        // check and, missing him, returns false. Two clips start below, but the state follows only
        // anim_becomeBrighter.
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

// shEatenEndAnim is a second pointer to one of the bound ending clips, so it is let go along with
// the stage.
void STAGE_MIMIC::remove() {
    shEatenEndAnim.reset();
    STAGE_BASE::remove();
}
