#include "src/stage/STAGE_GRIMREAPER.h"

#include "Main.h"
#include "lib/SoundMaster.h"
#include "src/game/ItemMC.h"
#include "system/MyClickManager.h"
#include "tessary/core/Log.h"
#include "tessary/utility/McUtil.h"

namespace {

// The three clips of each soul take-out: the main one (hero, sounds, cues), the reaper, the soul.
const char* const SOUL_TAKE_OUTS[] = {"endAnim_soulTakeOutDontNotice", "endAnim_soulTakeOutFaceGraffiti",
                                      "endAnim_soulTakeOutFaint"};

constexpr const char* STILLS[] = {"mc_bg", "mc_window", "mc_desk", "mc_otherBalloon", "mc_bed", "mc_shSleep",
                                  "mc_curtain", "mc_grimStand", "mc_itemBalloon", "mc_itemPen",
                                  "mc_balloonGraffitiFace", "mc_tiedBalloon", "mc_tiedBalloonGraffiti",
                                  "mc_remainingStrings", "mc_endBg"};

constexpr const char* STOPPED[] = {"anim_shGraffiti", "anim_soulTakeOutFaintBeard", "anim_grimMove0",
                                   "anim_grimMove1", "anim_grimMove2", "anim_grimMove3", "anim_grimWarp_1",
                                   "anim_grimWarp0", "anim_grimWarp1", "anim_grimWarp2", "anim_balloonGraffiti",
                                   "anim_balloonGraffiti_B", "anim_balloonFlyAway", "anim_balloonFlyAwayNoStrings",
                                   "endAnim_takeHomeBalloon", "endAnim_takeHomeBalloonGrim", "endAnim_wakeUp"};

}  // namespace

std::vector<std::string> STAGE_GRIMREAPER::requiredNames() {
    std::vector<std::string> names(std::begin(STILLS), std::end(STILLS));
    names.insert(names.end(), std::begin(STOPPED), std::end(STOPPED));
    for (const char* ending : SOUL_TAKE_OUTS)
        for (const char* part : {"", "Grim", "Soul"}) names.push_back(std::string(ending) + part);
    for (const char* name : {"mc_fade", "anim_effectSleep", "hitArea_curtain", "hitArea_sh", "hitArea_itemBalloon",
                             "hitArea_itemPen", "hitArea_usePenBalloon", "hitArea_useItemSh", "hitArea_usePen"})
        names.emplace_back(name);
    return names;
}

STAGE_GRIMREAPER::STAGE_GRIMREAPER() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(ITEM_BALLOON_GRAFFITI); }

void STAGE_GRIMREAPER::init() {
    fadeMC = clip("mc_fade");
    fadeMC->setVisible(false);
    for (const char* still : STILLS) McUtil::disableTap(container(still));
    for (const char* stopped : STOPPED) setStopAnim(clip(stopped));
    for (const char* ending : SOUL_TAKE_OUTS)
        for (const char* part : {"", "Grim", "Soul"}) setStopAnim(clip(std::string(ending) + part));
    anim_effectSleep = clip("anim_effectSleep");
    setStartAnim(anim_effectSleep);

    mc_bed = clip("mc_bed");
    mc_curtain = clip("mc_curtain");
    mc_curtain->gotoAndStop(CURTAIN_CLOSE);
    mc_itemBalloon = clip("mc_itemBalloon");
    mc_itemPen = clip("mc_itemPen");
    mc_balloonGraffitiFace = clip("mc_balloonGraffitiFace");
    mc_tiedBalloon = clip("mc_tiedBalloon");
    mc_tiedBalloonGraffiti = clip("mc_tiedBalloonGraffiti");
    mc_remainingStrings = clip("mc_remainingStrings");
    mc_endBg = clip("mc_endBg");
    for (const auto& hidden : {mc_tiedBalloon, mc_tiedBalloonGraffiti, mc_remainingStrings, mc_balloonGraffitiFace, mc_endBg})
        hidden->setVisible(false);

    anim_shGraffiti = clip("anim_shGraffiti");
    anim_soulTakeOutFaintBeard = clip("anim_soulTakeOutFaintBeard");
    anim_balloonGraffiti = clip("anim_balloonGraffiti");
    anim_balloonGraffiti_B = clip("anim_balloonGraffiti_B");
    anim_balloonFlyAway = clip("anim_balloonFlyAway");
    anim_balloonFlyAwayNoStrings = clip("anim_balloonFlyAwayNoStrings");
    endAnim_takeHomeBalloon = clip("endAnim_takeHomeBalloon");
    endAnim_takeHomeBalloonGrim = clip("endAnim_takeHomeBalloonGrim");
    endAnim_wakeUp = clip("endAnim_wakeUp");

    auto& clicks = *main->myClickManager;
    clicks.addEventListener(findByPath("hitArea_curtain"), [this](rt::MouseEvent&) { onCurtain(); });
    clicks.addEventListener(findByPath("hitArea_sh"), [this](rt::MouseEvent&) { onSh(); });
    hitArea_itemBalloon = findByPath("hitArea_itemBalloon");
    clicks.addEventListener(hitArea_itemBalloon, [this](rt::MouseEvent&) { onItemBalloon(); });
    hitArea_itemPen = findByPath("hitArea_itemPen");
    clicks.addEventListener(hitArea_itemPen, [this](rt::MouseEvent&) { onItemPen(); });

    hitArea_usePenBalloon = findByPath("hitArea_usePenBalloon");
    hitArea_useItemSh = findByPath("hitArea_useItemSh");
    for (const auto& target : {hitArea_usePenBalloon, hitArea_useItemSh}) {
        target->setVisible(false);
        McUtil::disableTap(std::dynamic_pointer_cast<rt::DisplayObjectContainer>(target));
    }
    // Left as drawn: only its bounds are tested.
    hitArea_usePen = findByPath("hitArea_usePen");

    dispSh = clip("mc_shSleep");
    dispGrim = clip("mc_grimStand");
    logStage("init()");
}

// ---- the frame ----

void STAGE_GRIMREAPER::stateStep(int) {
    const int fps = main->fps;
    switch (animStat) {
        case STAT_BALLOON_GRAFFITI:
            playSe(frameLabel(anim_balloonGraffiti));
            if (!atLastFrame(anim_balloonGraffiti)) break;
            stopAnim(anim_balloonGraffiti);
            mc_balloonGraffitiFace->setVisible(true);
            changeAnimStat(STAT_RECEPTION);
            grimMove(int(fps * 0.5));
            break;
        case STAT_BALLOON_GRAFFITI_B:
            playSe(frameLabel(anim_balloonGraffiti_B));
            if (!atLastFrame(anim_balloonGraffiti_B)) break;
            stopAnim(anim_balloonGraffiti_B);
            grimMove(int(fps * 0.5));
            mc_tiedBalloon->setVisible(false);
            shTiedBalloon = ITEM_BALLOON_GRAFFITI;
            dispTiedBalloon = mc_tiedBalloonGraffiti;
            dispTiedBalloon->setVisible(true);
            break;
        case STAT_SH_GRAFFITI:
            playSe(frameLabel(anim_shGraffiti));
            if (atLastFrame(anim_shGraffiti)) grimMove(int(fps * 0.3));
            break;
        case STAT_GRIM_DELAY:
            if (--grimDelay <= 0) grimMove();
            break;
        case STAT_GRIM_CLEAR_DELAY:
            if (--grimDelay <= 0) clearGrimMove();
            break;
        case STAT_GRIM_MOVE:
            playSe(frameLabel(dispGrim));
            if (!atLastFrame(dispGrim)) break;
            if (grimCloseness < MAX_GRIM_CLOSENESS) changeAnimStat(STAT_RECEPTION);
            else grimArrival();
            break;
        case STAT_END_SOUL_TAKE_OUT:
            soulTakeOutLoop();
            break;
        case STAT_END_BALLOON_TAKE_OUT:
            balloonTakeOutLoop();
            break;
        case STAT_END_WAKE_UP:
            playSe(frameLabel(endAnim_wakeUp));
            if (atLastFrame(endAnim_wakeUp)) gotoResult(ConstantTag::RESULT_GOOD);
            break;
        default:
            break;
    }
}

void STAGE_GRIMREAPER::onTap(int tap) {
    switch (tap) {
        case TAP_CURTAIN:
            mc_curtain->gotoAndStop(mc_curtain->currentFrame() == CURTAIN_CLOSE ? CURTAIN_OPEN : CURTAIN_CLOSE);
            main->soundMaster->playSE("SE_CURTAIN_OPEN");
            grimMove(int(main->fps * 0.5));
            break;
        case TAP_SH:
            startFaint();
            break;
        case TAP_ITEM_BALLOON:
            if (!obtainItem(isBalloonGraffiti == 1 ? ITEM_BALLOON_GRAFFITI : ITEM_BALLOON)) break;
            mc_itemBalloon->setVisible(false);
            hitArea_itemBalloon->setVisible(false);
            mc_balloonGraffitiFace->setVisible(false);
            grimMove();
            break;
        case TAP_ITEM_PEN:
            if (!obtainItem(ITEM_PEN)) break;
            mc_itemPen->setVisible(false);
            hitArea_itemPen->setVisible(false);
            grimMove();
            break;
        default:
            break;
    }
}

// ---- the reaper ----

void STAGE_GRIMREAPER::grimMove(int delay) {
    if (delay > 0) {
        grimDelay = delay;
        changeAnimStat(STAT_GRIM_DELAY);
        return;
    }
    ++grimCloseness;
    stopAnim(dispGrim);
    dispGrim = clip("anim_grimMove" + std::to_string(grimCloseness));
    startAnim(dispGrim);
    changeAnimStat(STAT_GRIM_MOVE);
    main->soundMaster->playSE("SE_GRIM_MOVE");
    logStage("grimMove() @ 死神の位置 " + std::to_string(grimCloseness));
}

void STAGE_GRIMREAPER::clearGrimMove(int delay) {
    if (delay > 0) {
        grimDelay = delay;
        changeAnimStat(STAT_GRIM_CLEAR_DELAY);
        return;
    }
    stopAnim(dispGrim);
    dispGrim = clip(grimCloseness == MAX_GRIM_CLOSENESS - 1 ? "anim_grimMove3" : "anim_grimWarp1");
    startAnim(dispGrim);
    grimCloseness = MAX_GRIM_CLOSENESS;
    changeAnimStat(STAT_GRIM_MOVE);
    main->soundMaster->playSE("SE_GRIM_MOVE");
    logStage("clearGrimMove() @ 死神がベッドへ");
}

void STAGE_GRIMREAPER::grimArrival() {
    stopAnim(dispSh);
    stopAnim(dispGrim);
    mc_bed->setVisible(false);
    endFooterDown();
    if (shTiedBalloon == ITEM_BALLOON_GRAFFITI) {
        dispTiedBalloon->setVisible(false);
        startAnim(endAnim_takeHomeBalloon);
        startAnim(endAnim_takeHomeBalloonGrim);
        addReservationCard(ConstantTag::STICKER_GOOD);
        changeAnimStat(STAT_END_BALLOON_TAKE_OUT);
        logStage("grimArrival() @ 風船のお持ち帰り");
        return;
    }
    if (isShGraffiti == 1)
        startSoulTakeOut("endAnim_soulTakeOutFaceGraffiti", RESULT_TAKE_OUT_DONT_NOTICE_GRAFFITI, ConstantTag::STICKER_BAD3);
    else if (shTiedBalloon == ITEM_BALLOON)
        startSoulTakeOut("endAnim_soulTakeOutDontNotice", RESULT_TAKE_OUT_DONT_NOTICE_REMAINING_STRINGS,
                         ConstantTag::STICKER_BAD1);
    else
        startSoulTakeOut("endAnim_soulTakeOutDontNotice", RESULT_TAKE_OUT_DONT_NOTICE, ConstantTag::STICKER_BAD1);
}

void STAGE_GRIMREAPER::startFaint() {
    stopAnim(dispSh);
    stopAnim(anim_effectSleep);
    mc_bed->setVisible(false);
    isShFainted = 1;
    if (isShGraffiti == 1) startAnim(anim_soulTakeOutFaintBeard);
    startSoulTakeOut("endAnim_soulTakeOutFaint",
                     isShGraffiti == 1 ? RESULT_TAKE_OUT_FAINTING_GRAFFITI : RESULT_TAKE_OUT_FAINTING,
                     ConstantTag::STICKER_BAD2);
    endFooterDown();
    main->soundMaster->playSE("SE_WAKE_UP");
}

void STAGE_GRIMREAPER::startSoulTakeOut(const std::string& ending, int result, int card) {
    soulTakeOutEndAnim = clip(ending);
    soulTakeOutEndAnimGrim = clip(ending + "Grim");
    soulTakeOutEndAnimSoul = clip(ending + "Soul");
    for (const auto& mc : {soulTakeOutEndAnim, soulTakeOutEndAnimGrim, soulTakeOutEndAnimSoul}) startAnim(mc);
    resultType = result;
    addReservationCard(card);
    changeAnimStat(STAT_END_SOUL_TAKE_OUT);
    logStage("startSoulTakeOut() @ " + ending + " BAD " + std::to_string(result));
}

// ---- endings ----

void STAGE_GRIMREAPER::soulTakeOutLoop() {
    const std::string label = frameLabel(soulTakeOutEndAnim);
    playSe(label);
    if (label == "HIDE_SLEEP_EFFECT") {
        stopAnim(anim_effectSleep);
    } else if (label == "GRIM_WARP") {
        // The reaper vanishes from where it stands (the hero can be tapped at positions -1 to 2).
        stopAnim(dispGrim);
        isGrimWarp = 1;
        dispGrim = clip(grimCloseness < 0 ? std::string("anim_grimWarp_1") : "anim_grimWarp" + std::to_string(grimCloseness));
        startAnim(dispGrim);
    } else if (label == "HIDE_GRIM") {
        isGrimWarp = 0;
        stopAnim(dispGrim);
    } else if (label == "BALLOON_CHECK" && shTiedBalloon == ITEM_BALLOON) {
        dispTiedBalloon->setVisible(false);
        if (isShFainted == 1) {
            startAnim(anim_balloonFlyAway);
        } else {
            mc_remainingStrings->setVisible(true);
            startAnim(anim_balloonFlyAwayNoStrings);
        }
    }
    if (atLastFrame(soulTakeOutEndAnim)) gotoResult(ConstantTag::RESULT_BAD, resultType);
}

void STAGE_GRIMREAPER::balloonTakeOutLoop() {
    const std::string label = frameLabel(endAnim_takeHomeBalloon);
    playSe(label);
    if (label != "FADE_START") return;
    fadeStart();
    logStage("balloonTakeOutLoop() @ フェード開始");
}

// The morning after the balloon was taken home: black over the night, the morning set up
// behind it, then the black lifts off the waking hero.
bool STAGE_GRIMREAPER::onFadeDark(int) {
    stopAnim(endAnim_takeHomeBalloon);
    return true;
}

void STAGE_GRIMREAPER::onFadeDelayEnd(int) {
    mc_endBg->setVisible(true);
    startAnim(endAnim_wakeUp);
    main->soundMaster->playSE("SE_MORNING_BIRD");
    logStage("fadeLoop() @ 朝");
}

void STAGE_GRIMREAPER::onFadeCleared(int) { changeAnimStat(STAT_END_WAKE_UP); }

// ---- drops and items ----

bool STAGE_GRIMREAPER::hitCheck(ItemMC& item) {
    if (animStat != STAT_RECEPTION) return false;
    const int half = int(main->fps * 0.5);
    switch (item.itemNo()) {
        case ITEM_PEN:
            if (isDropOn(hitArea_usePenBalloon, item)) {
                isBalloonGraffiti = 1;
                startAnim(anim_balloonGraffiti);
                changeAnimStat(STAT_BALLOON_GRAFFITI);
            } else if (shTiedBalloon == ITEM_BALLOON && isDropOn(hitArea_usePen, item)) {
                isBalloonGraffiti = 1;
                startAnim(anim_balloonGraffiti_B);
                changeAnimStat(STAT_BALLOON_GRAFFITI_B);
            } else if (isDropOn(hitArea_useItemSh, item)) {
                isShGraffiti = 1;
                dispSh->setVisible(false);
                dispSh = anim_shGraffiti;
                startAnim(dispSh);
                changeAnimStat(STAT_SH_GRAFFITI);
            } else {
                return false;
            }
            main->soundMaster->playSE("SE_SIGNAL_PEN");
            return true;
        case ITEM_BALLOON:
        case ITEM_BALLOON_GRAFFITI: {
            if (!isDropOn(hitArea_useItemSh, item)) return false;
            const bool drawn = item.itemNo() == ITEM_BALLOON_GRAFFITI;
            shTiedBalloon = item.itemNo();
            dispTiedBalloon = drawn ? mc_tiedBalloonGraffiti : mc_tiedBalloon;
            dispTiedBalloon->setVisible(true);
            if (drawn) clearGrimMove(half);
            else grimMove(half);
            main->soundMaster->playSE("SE_HAVE");
            return true;
        }
        default:
            return false;
    }
}

void STAGE_GRIMREAPER::callBackItemGet(int itemNo) {
    STAGE_BASE::callBackItemGet(itemNo);
    // The balloon and the pen held together become the drawn balloon, once.
    if (isItemObtained(ITEM_BALLOON_GRAFFITI) || !isFooterHaveItem(ITEM_BALLOON) || !isFooterHaveItem(ITEM_PEN)) return;
    addItemNum(ITEM_BALLOON_GRAFFITI);
    resetItemCombineList();
    itemCombineLists = {ITEM_BALLOON_GRAFFITI, ITEM_BALLOON, ITEM_PEN};
}

// ---- the photo ----

void STAGE_GRIMREAPER::startCameraProcess() {
    switch (animStat) {
        case STAT_END_BALLOON_TAKE_OUT:
        case STAT_FADE_IN:
            hideForPhoto(endAnim_takeHomeBalloonGrim);
            break;
        case STAT_END_SOUL_TAKE_OUT:
            hideForPhoto(soulTakeOutEndAnimGrim);
            hideForPhoto(soulTakeOutEndAnimSoul);
            if (isGrimWarp == 1) hideForPhoto(dispGrim);
            break;
        default:
            hideForPhoto(dispGrim);
            break;
    }
}

// Each clip gets back what it showed before the photo: a reaper the story has hidden stays hidden.
void STAGE_GRIMREAPER::endCameraProcess() { restoreAfterPhoto(); }

void STAGE_GRIMREAPER::remove() {
    dispGrim.reset();
    dispTiedBalloon.reset();
    soulTakeOutEndAnim.reset();
    soulTakeOutEndAnimGrim.reset();
    soulTakeOutEndAnimSoul.reset();
    for (auto* mc : {&mc_bed, &mc_curtain, &mc_itemBalloon, &mc_itemPen, &mc_balloonGraffitiFace, &mc_tiedBalloon,
                     &mc_tiedBalloonGraffiti, &mc_remainingStrings, &mc_endBg, &anim_shGraffiti, &anim_effectSleep,
                     &anim_soulTakeOutFaintBeard, &anim_balloonGraffiti, &anim_balloonGraffiti_B, &anim_balloonFlyAway,
                     &anim_balloonFlyAwayNoStrings, &endAnim_takeHomeBalloon, &endAnim_takeHomeBalloonGrim,
                     &endAnim_wakeUp})
        mc->reset();
    for (auto* area : {&hitArea_itemBalloon, &hitArea_itemPen, &hitArea_usePenBalloon, &hitArea_useItemSh, &hitArea_usePen})
        area->reset();
    STAGE_BASE::remove();
}
