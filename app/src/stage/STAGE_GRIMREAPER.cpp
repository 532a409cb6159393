/*
 * Runs a scene in which a player's action sets a state, stateStep watches that state's clip or
 * counter frame by frame, and its end leads to the next state. Curtain taps, pick-ups and drops
 * lead to grimMove or clearGrimMove, which raise grimCloseness; when it has reached
 * MAX_GRIM_CLOSENESS, the end of the walk calls grimArrival, which picks an ending from
 * shTiedBalloon and isShGraffiti. Tapping the hero goes to an ending directly through startFaint.
 * dispSh, dispGrim and dispTiedBalloon point at the clip now standing for hero, reaper and
 * balloon, so the old clip must be stopped or hidden before its pointer moves on.
 */
#include "src/stage/STAGE_GRIMREAPER.h"

#include "Main.h"
#include "lib/SoundMaster.h"
#include "src/game/ItemMC.h"
#include "tessary/core/Log.h"

using S = STAGE_GRIMREAPER;
using enum Prep;

// requiredNames() reads the same table, so an entry added here also becomes a name the scene has
// to supply. dispSh and dispGrim are bound straight to the sleeping hero and the standing reaper,
// which makes these the current clips before anything has moved.
const StageChild<S> S::kChildren[] = {
    {"mc_fade", Fade}, {"mc_bg", Still}, {"mc_window", Still}, {"mc_desk", Still}, {"mc_otherBalloon", Still},
    {"mc_bed", Still, &S::bed}, {"mc_shSleep", Still, &S::dispSh}, {"mc_curtain", Still, &S::curtain},
    {"mc_grimStand", Still, &S::dispGrim}, {"mc_itemBalloon", Still, &S::itemBalloon},
    {"mc_itemPen", Still, &S::itemPen}, {"mc_balloonGraffitiFace", Hidden, &S::balloonGraffitiFace},
    {"mc_tiedBalloon", Hidden, &S::tiedBalloon}, {"mc_tiedBalloonGraffiti", Hidden, &S::tiedBalloonGraffiti},
    {"mc_remainingStrings", Hidden, &S::remainingStrings}, {"mc_endBg", Hidden, &S::endBg},
    {"anim_shGraffiti", Stopped, &S::shGraffiti}, {"anim_soulTakeOutFaintBeard", Stopped, &S::faintBeard},
    {"anim_grimMove0", Stopped, &S::grimMove0}, {"anim_grimMove1", Stopped, &S::grimMove1},
    {"anim_grimMove2", Stopped, &S::grimMove2}, {"anim_grimMove3", Stopped, &S::grimMove3},
    {"anim_grimWarp_1", Stopped, &S::grimWarpM1}, {"anim_grimWarp0", Stopped, &S::grimWarp0},
    {"anim_grimWarp1", Stopped, &S::grimWarp1}, {"anim_grimWarp2", Stopped, &S::grimWarp2},
    {"anim_balloonGraffiti", Stopped, &S::balloonGraffiti}, {"anim_balloonGraffiti_B", Stopped, &S::balloonGraffitiB},
    {"anim_balloonFlyAway", Stopped, &S::balloonFlyAway},
    {"anim_balloonFlyAwayNoStrings", Stopped, &S::balloonFlyAwayNoStrings},
    {"endAnim_takeHomeBalloon", Stopped, &S::endTakeHomeBalloon},
    {"endAnim_takeHomeBalloonGrim", Stopped, &S::endTakeHomeBalloonGrim}, {"endAnim_wakeUp", Stopped, &S::endWakeUp},
    {"endAnim_soulTakeOutDontNotice", Stopped, &S::endDontNotice},
    {"endAnim_soulTakeOutDontNoticeGrim", Stopped, &S::endDontNoticeGrim},
    {"endAnim_soulTakeOutDontNoticeSoul", Stopped, &S::endDontNoticeSoul},
    {"endAnim_soulTakeOutFaceGraffiti", Stopped, &S::endFaceGraffiti},
    {"endAnim_soulTakeOutFaceGraffitiGrim", Stopped, &S::endFaceGraffitiGrim},
    {"endAnim_soulTakeOutFaceGraffitiSoul", Stopped, &S::endFaceGraffitiSoul},
    {"endAnim_soulTakeOutFaint", Stopped, &S::endFaint}, {"endAnim_soulTakeOutFaintGrim", Stopped, &S::endFaintGrim},
    {"endAnim_soulTakeOutFaintSoul", Stopped, &S::endFaintSoul}, {"anim_effectSleep", Playing, &S::effectSleep},
    {"hitArea_curtain", TAP_CURTAIN}, {"hitArea_sh", TAP_SH},
    {"hitArea_itemBalloon", TAP_ITEM_BALLOON, &S::hitItemBalloon}, {"hitArea_itemPen", TAP_ITEM_PEN, &S::hitItemPen},
    {"hitArea_usePenBalloon", Target, &S::usePenBalloon}, {"hitArea_useItemSh", Target, &S::useItemSh},
    // Left as drawn: only its bounds are tested.
    {"hitArea_usePen", Find, &S::usePen}};

rt::MovieClipPtr S::* const S::kGrimMoves[4] = {&S::grimMove0, &S::grimMove1, &S::grimMove2, &S::grimMove3};
// Indexed by position plus one: position -1 takes entry 0 (grimWarpM1), position 2 takes entry 3
// (grimWarp2).
rt::MovieClipPtr S::* const S::kGrimWarps[4] = {&S::grimWarpM1, &S::grimWarp0, &S::grimWarp1, &S::grimWarp2};

// Must follow the playSE calls below: a sound played by code beside a clip's start is listed with
// that clip, or it could be heard twice. Of the warps only anim_grimWarp1 is listed, because
// clearGrimMove starts it with SE_GRIM_MOVE, while the GRIM_WARP cue starts its clip without a
// sound from code.
StageScene::Rules STAGE_GRIMREAPER::sceneRules() {
    // The sounds played as a clip starts; its labels do not play them again.
    return {.codeSounds = {{"SE_CURTAIN_OPEN"},
                           {"SE_GRIM_MOVE", "anim_grimMove0"},
                           {"SE_GRIM_MOVE", "anim_grimMove1"},
                           {"SE_GRIM_MOVE", "anim_grimMove2"},
                           {"SE_GRIM_MOVE", "anim_grimMove3"},
                           {"SE_GRIM_MOVE", "anim_grimWarp1"},
                           {"SE_WAKE_UP", "endAnim_soulTakeOutFaint"},
                           {"SE_MORNING_BIRD", "endAnim_wakeUp"},
                           {"SE_SIGNAL_PEN", "anim_balloonGraffiti"},
                           {"SE_SIGNAL_PEN", "anim_balloonGraffiti_B"},
                           {"SE_SIGNAL_PEN", "anim_shGraffiti"},
                           {"SE_HAVE"}},
            // The morning, started in the dark.
            .unreadStarts = {{"endAnim_wakeUp"}}};
}

std::vector<std::string> STAGE_GRIMREAPER::requiredNames() { return namesOf(kChildren); }

// Items are numbered from 1 and the drawn balloon has the highest number, so a new item above it
// means changing this argument too.
STAGE_GRIMREAPER::STAGE_GRIMREAPER() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(ITEM_BALLOON_GRAFFITI); }

void STAGE_GRIMREAPER::init() {
    bindChildren(kChildren);
    // Needs the clips bound just above, since it is handed the members themselves: the take-home
    // ending and its state, then the waking clip and the state that follows the fade.
    fadeToSecondPart(STAT_END_BALLOON_TAKE_OUT, endTakeHomeBalloon, endWakeUp, STAT_END_WAKE_UP);
    curtain->gotoAndStop(CURTAIN_CLOSE);
    logStage("init()");
}

// ---- the frame ----

void STAGE_GRIMREAPER::stateStep(int) {
    const int fps = main->fps;
    switch (animStat) {
        case STAT_BALLOON_GRAFFITI:
            if (!watchClip(balloonGraffiti)) break;
            stopAnim(balloonGraffiti);
            balloonGraffitiFace->setVisible(true);
            // grimMove replaces this state at once with the delay state whenever the delay is
            // above zero; at 30 fps it is 15 frames.
            changeAnimStat(STAT_RECEPTION);
            grimMove(int(fps * 0.5));
            break;
        case STAT_BALLOON_GRAFFITI_B:
            if (!watchClip(balloonGraffitiB)) break;
            stopAnim(balloonGraffitiB);
            // This only starts the countdown; the balloon swap below is done long before
            // grimArrival reads shTiedBalloon. Tying first and drawing afterwards uses up all four
            // steps: balloon taken (0), tied (1), pen taken (2), drawn (3). The step started here
            // is therefore the one that reaches the bed, and it finds the drawn balloon there.
            grimMove(int(fps * 0.5));
            tiedBalloon->setVisible(false);
            shTiedBalloon = ITEM_BALLOON_GRAFFITI;
            dispTiedBalloon = tiedBalloonGraffiti;
            dispTiedBalloon->setVisible(true);
            break;
        case STAT_SH_GRAFFITI:
            // Unlike the balloon drawings, this clip is not stopped at its end: onDrop has made it
            // dispSh, so it goes on standing for the sleeping hero.
            if (watchClip(shGraffiti)) grimMove(int(fps * 0.3));
            break;
        case STAT_GRIM_DELAY:
            // A delay of 15 moves the reaper on the fifteenth pass through this state; the call
            // without an argument is the one that really steps.
            if (--grimDelay <= 0) grimMove();
            break;
        case STAT_GRIM_CLEAR_DELAY:
            if (--grimDelay <= 0) clearGrimMove();
            break;
        case STAT_GRIM_MOVE:
            if (!watchClip(dispGrim)) break;
            // Closeness was already raised when the walk began, so here it tells where the reaper
            // has just come to a stop. Short of the bed, play resumes; at 3 the ending is chosen.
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
            watchEnding(endWakeUp, ConstantTag::RESULT_GOOD, 1);
            break;
        default:
            break;
    }
}

void STAGE_GRIMREAPER::onTap(int tap) {
    switch (tap) {
        case TAP_CURTAIN:
            // Opening and closing cost the same one step, so toggling the curtain four times is
            // enough to bring the reaper to the bed.
            curtain->gotoAndStop(curtain->currentFrame() == CURTAIN_CLOSE ? CURTAIN_OPEN : CURTAIN_CLOSE);
            main->soundMaster->playSE("SE_CURTAIN_OPEN");
            grimMove(int(main->fps * 0.5));
            break;
        case TAP_SH:
            startFaint();
            break;
        case TAP_ITEM_BALLOON:
            // A balloon drawn on while still in its place enters the footer as the drawn item, so
            // it needs no combining. If obtainItem refuses, nothing is hidden and no step is
            // spent.
            if (!obtainItem(isBalloonGraffiti == 1 ? ITEM_BALLOON_GRAFFITI : ITEM_BALLOON)) break;
            itemBalloon->setVisible(false);
            hitItemBalloon->setVisible(false);
            // The face is a separate clip laid over the balloon and has to leave with it; if
            // nothing was drawn it is hidden already.
            balloonGraffitiFace->setVisible(false);
            grimMove();
            break;
        case TAP_ITEM_PEN:
            if (!obtainItem(ITEM_PEN)) break;
            itemPen->setVisible(false);
            hitItemPen->setVisible(false);
            grimMove();
            break;
        default:
            break;
    }
}

// ---- the reaper ----

rt::MovieClipPtr STAGE_GRIMREAPER::ofSeries(rt::MovieClipPtr STAGE_GRIMREAPER::* const (&series)[4], int n) const {
    // The bounds test matters because grimCloseness starts at -1, which is a valid position but no
    // valid index.
    return n >= 0 && n < 4 ? this->*series[n] : nullptr;
}

// Works in two passes when delayed: the first call only stores the wait and sets the state, and
// stateStep calls again with 0 to take the step. grimCloseness therefore stays unchanged during
// the wait.
void STAGE_GRIMREAPER::grimMove(int delay) {
    if (delay > 0) {
        grimDelay = delay;
        changeAnimStat(STAT_GRIM_DELAY);
        return;
    }
    // Raised before the lookup, so the first step goes from -1 to 0 and plays grimMove0.
    ++grimCloseness;
    stopAnim(dispGrim);
    dispGrim = ofSeries(kGrimMoves, grimCloseness);
    startAnim(dispGrim);
    changeAnimStat(STAT_GRIM_MOVE);
    main->soundMaster->playSE("SE_GRIM_MOVE");
    logStage("grimMove() @ 死神の位置 " + std::to_string(grimCloseness));
}

// Uses the same two passes as grimMove, with its own waiting state so that the countdown comes
// back here and not to the single step.
void STAGE_GRIMREAPER::clearGrimMove(int delay) {
    if (delay > 0) {
        grimDelay = delay;
        changeAnimStat(STAT_GRIM_CLEAR_DELAY);
        return;
    }
    stopAnim(dispGrim);
    // Read before grimCloseness is overwritten. The drawn balloon costs at least two pick-ups, so
    // the reaper stands at 1 or 2 by now: from 2 the ordinary last step fits, from 1 the warp
    // covers the rest. Drawing on the balloon in its place spends the extra step: pen (0), drawing
    // (1), balloon (2).
    dispGrim = grimCloseness == MAX_GRIM_CLOSENESS - 1 ? grimMove3 : grimWarp1;
    startAnim(dispGrim);
    // Set to the bed at once, so that the end of this clip in STAT_GRIM_MOVE leads to grimArrival
    // whichever clip was chosen.
    grimCloseness = MAX_GRIM_CLOSENESS;
    changeAnimStat(STAT_GRIM_MOVE);
    main->soundMaster->playSE("SE_GRIM_MOVE");
    logStage("clearGrimMove() @ 死神がベッドへ");
}

void STAGE_GRIMREAPER::grimArrival() {
    stopAnim(dispSh);
    stopAnim(dispGrim);
    bed->setVisible(false);
    endFooterDown();
    // Tested first, so a drawn balloon saves the hero even if his face has been drawn on as well.
    if (shTiedBalloon == ITEM_BALLOON_GRAFFITI) {
        dispTiedBalloon->setVisible(false);
        startAnim(endTakeHomeBalloon);
        startAnim(endTakeHomeBalloonGrim);
        addReservationCard(ConstantTag::STICKER_GOOD);
        changeAnimStat(STAT_END_BALLOON_TAKE_OUT);
        logStage("grimArrival() @ 風船のお持ち帰り");
        return;
    }
    // The drawn face outranks a plain balloon: with both, the result is 3 and not 2. The balloon
    // is still dealt with later, at the ending's BALLOON_CHECK label, which looks at shTiedBalloon
    // alone.
    if (isShGraffiti == 1)
        startSoulTakeOut(endFaceGraffiti, endFaceGraffitiGrim, endFaceGraffitiSoul, RESULT_TAKE_OUT_DONT_NOTICE_GRAFFITI, ConstantTag::STICKER_BAD3);
    else if (shTiedBalloon == ITEM_BALLOON)
        startSoulTakeOut(endDontNotice, endDontNoticeGrim, endDontNoticeSoul, RESULT_TAKE_OUT_DONT_NOTICE_REMAINING_STRINGS,
                         ConstantTag::STICKER_BAD1);
    else
        startSoulTakeOut(endDontNotice, endDontNoticeGrim, endDontNoticeSoul, RESULT_TAKE_OUT_DONT_NOTICE, ConstantTag::STICKER_BAD1);
}

// The reaper's clip is left as it is here, because it may be anywhere short of the bed; the
// GRIM_WARP label of the ending takes it away from that position.
void STAGE_GRIMREAPER::startFaint() {
    stopAnim(dispSh);
    stopAnim(effectSleep);
    bed->setVisible(false);
    // Read at the BALLOON_CHECK label, where it decides whether the balloon flies off with its
    // strings or leaves them behind.
    isShFainted = 1;
    if (isShGraffiti == 1) startAnim(faintBeard);
    startSoulTakeOut(endFaint, endFaintGrim, endFaintSoul,
                     isShGraffiti == 1 ? RESULT_TAKE_OUT_FAINTING_GRAFFITI : RESULT_TAKE_OUT_FAINTING,
                     ConstantTag::STICKER_BAD2);
    endFooterDown();
    main->soundMaster->playSE("SE_WAKE_UP");
}

// Common entry to every BAD ending. The main clip is kept apart from the other two because its
// labels and its last frame alone drive soulTakeOutLoop; result waits in resultType until then.
void STAGE_GRIMREAPER::startSoulTakeOut(const rt::MovieClipPtr& ending, const rt::MovieClipPtr& grim,
                                        const rt::MovieClipPtr& soul, int result, int card) {
    soulTakeOutEndAnim = ending;
    soulTakeOutEndAnimGrim = grim;
    soulTakeOutEndAnimSoul = soul;
    for (const auto& mc : {soulTakeOutEndAnim, soulTakeOutEndAnimGrim, soulTakeOutEndAnimSoul}) startAnim(mc);
    resultType = result;
    addReservationCard(card);
    changeAnimStat(STAT_END_SOUL_TAKE_OUT);
    logStage("startSoulTakeOut() @ " + ending->name() + " BAD " + std::to_string(result));
}

// ---- endings ----

void STAGE_GRIMREAPER::soulTakeOutLoop() {
    const std::string label = labelSound(soulTakeOutEndAnim);
    if (label == "HIDE_SLEEP_EFFECT") {
        stopAnim(effectSleep);
    } else if (label == "GRIM_WARP") {
        // The reaper vanishes from where it stands (the hero can be tapped at positions -1 to 2).
        stopAnim(dispGrim);
        // Marks the span in which dispGrim runs beside the ending's own reaper clip;
        // startCameraProcess then has to hide both.
        isGrimWarp = 1;
        dispGrim = ofSeries(kGrimWarps, grimCloseness + 1);
        startAnim(dispGrim);
    } else if (label == "HIDE_GRIM") {
        isGrimWarp = 0;
        stopAnim(dispGrim);
    } else if (label == "BALLOON_CHECK" && shTiedBalloon == ITEM_BALLOON) {
        dispTiedBalloon->setVisible(false);
        if (isShFainted == 1) {
            startAnim(balloonFlyAway);
        } else {
            // The hero did not wake, so the strings stay as a still clip while the balloon leaves
            // without them.
            remainingStrings->setVisible(true);
            startAnim(balloonFlyAwayNoStrings);
        }
    }
    endAtLastFrame(soulTakeOutEndAnim, ConstantTag::RESULT_BAD, resultType);
}

void STAGE_GRIMREAPER::balloonTakeOutLoop() {
    const std::string label = labelSound(endTakeHomeBalloon);
    if (label != "FADE_START") return;
    fadeStart();
    logStage("balloonTakeOutLoop() @ フェード開始");
}

// The morning after the balloon was taken home: black over the night, the morning set up
// behind it, then the black lifts off the waking hero.
void STAGE_GRIMREAPER::onFadeDelayEnd(int from) {
    // The base goes first, then the morning background and birdsong are added to what it has set
    // up.
    STAGE_BASE::onFadeDelayEnd(from);
    endBg->setVisible(true);
    main->soundMaster->playSE("SE_MORNING_BIRD");
    logStage("fadeLoop() @ 朝");
}

// ---- drops and items ----

bool STAGE_GRIMREAPER::onDrop(ItemMC& item) {
    const int half = int(main->fps * 0.5);
    switch (item.itemNo()) {
        case ITEM_PEN:
            // The order settles overlapping areas: the balloon in its place, then the one tied to
            // the hero, then the hero himself. A drop that meets none returns false and costs no
            // step.
            if (isDropOn(usePenBalloon, item)) {
                isBalloonGraffiti = 1;
                startAnim(balloonGraffiti);
                changeAnimStat(STAT_BALLOON_GRAFFITI);
            } else if (shTiedBalloon == ITEM_BALLOON && isDropOn(usePen, item)) {
                isBalloonGraffiti = 1;
                startAnim(balloonGraffitiB);
                changeAnimStat(STAT_BALLOON_GRAFFITI_B);
            } else if (isDropOn(useItemSh, item)) {
                isShGraffiti = 1;
                // Hidden before dispSh is reassigned; afterwards grimArrival and startFaint reach
                // only the drawn hero through it.
                dispSh->setVisible(false);
                dispSh = shGraffiti;
                startAnim(dispSh);
                changeAnimStat(STAT_SH_GRAFFITI);
            } else {
                return false;
            }
            main->soundMaster->playSE("SE_SIGNAL_PEN");
            return true;
        case ITEM_BALLOON:
        case ITEM_BALLOON_GRAFFITI: {
            if (!isDropOn(useItemSh, item)) return false;
            const bool drawn = item.itemNo() == ITEM_BALLOON_GRAFFITI;
            shTiedBalloon = item.itemNo();
            dispTiedBalloon = drawn ? tiedBalloonGraffiti : tiedBalloon;
            dispTiedBalloon->setVisible(true);
            // Only the drawn balloon sends the reaper straight to the bed; a plain one costs a
            // single step and leaves time to draw on it.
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
    // The result comes first, then the two items it is made from.
    itemCombineLists = {ITEM_BALLOON_GRAFFITI, ITEM_BALLOON, ITEM_PEN};
}

// ---- the photo ----

// After the photo each clip gets back what it showed before it (the base's
// endCameraProcess): a reaper the story has hidden stays hidden.
void STAGE_GRIMREAPER::startCameraProcess() {
    switch (animStat) {
        case STAT_END_BALLOON_TAKE_OUT:
        // The fade shares this case because grimArrival has already stopped dispGrim, leaving the
        // take-home clip as the reaper to hide.
        case STAT_FADE_IN:
            hideForPhoto(endTakeHomeBalloonGrim);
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

void STAGE_GRIMREAPER::remove() {
    // These four are further handles on clips bound through kChildren and have no entry of their
    // own there, so they are let go here.
    dispTiedBalloon.reset();
    soulTakeOutEndAnim.reset();
    soulTakeOutEndAnimGrim.reset();
    soulTakeOutEndAnimSoul.reset();
    STAGE_BASE::remove();
}
