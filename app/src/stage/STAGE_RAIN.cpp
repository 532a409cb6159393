/*
 * Drives one play from a single step counter. everyFrame calls rainEnterFrame, whose switch on
 * gameAnimCnt starts the rain, the endings for a hero still outside and the second half of the
 * two-part endings. Taps and drops set isManholeIn and isRainCoatEquip, which later steps of that
 * switch read, while stateStep follows the running ending clip to its result. While firstFlg is 1
 * the counter stands still and the finger steps run instead, until everyFrame sends the hero in
 * and clears the flag. init binds the children first, because the rest works on the bound clips.
 */
#include "src/stage/STAGE_RAIN.h"

#include "Main.h"
#include "lib/Pro.h"
#include "lib/SoundMaster.h"
#include "src/game/ItemMC.h"

using S = STAGE_RAIN;
using enum Prep;
// The umbrella's endings are drawn, but this scene never hands the umbrella out: hidden
// and still for good.
const StageChild<S> S::kChildren[] = {
    {"mc_fade", Fade}, {"mc_bg", Still}, {"mc_signboard", Still}, {"mc_manhole", Still},
    {"mc_manholeLid", Still, &S::manholeLid}, {"mc_shStandard", Still, &S::shStandard},
    {"mc_shRainCoat", Hidden, &S::shRainCoat}, {"mc_shUmbrella", Hidden}, {"mc_shRainCoatUmbrella", Hidden},
    {"raincoat", Still, &S::raincoat}, {"anim_cloud", Playing, &S::cloud}, {"anim_rain", Stopped, &S::rain},
    {"anim_lightningStrike", Stopped, &S::lightningStrike}, {"anim_puddle", Stopped, &S::puddle},
    {"anim_puddle2", Stopped, &S::puddle2}, {"endAnim_shSoakingWet", Stopped, &S::endSoakingWet},
    {"endAnim_shSurprisedThunder", Stopped, &S::endSurprisedThunder},
    {"endAnim_shManhole1", Stopped, &S::endManhole1}, {"endAnim_shManhole2", Stopped, &S::endManhole2},
    {"endAnim_shEscape1", Stopped, &S::endEscape1}, {"endAnim_shEscape2", Stopped, &S::endEscape2},
    {"manholeOpen", Stopped, &S::manholeOpen}, {"yubi_cappa", Stopped, &S::yubiCappa},
    {"yubi_itemSwipe", Stopped, &S::yubiItemSwipe}, {"yubi_manhole", Stopped, &S::yubiManhole},
    {"endAnim_shLightningStrike", Stopped}, {"endAnim_shRainCoatLightningStrike", Stopped},
    {"endAnim_shManholeUmbrella1", Stopped}, {"endAnim_shManholeUmbrella2", Stopped},
    {"endAnim_shManholeUmbrellaRainCoat1", Stopped}, {"endAnim_shManholeUmbrellaRainCoat2", Stopped},
    {"hitArea_manhole", TAP_MANHOLE, &S::hitManhole},
    {"hitArea_itemRainCoat", TAP_ITEM_RAIN_COAT, &S::hitItemRainCoat},
    {"hitArea_useRainCoatSh", Target, &S::hitUseRainCoatSh}, {"hitArea_useUmbrellaSh", Target}};

StageScene::Rules STAGE_RAIN::sceneRules() {
    // The sounds played as a clip starts; its labels do not play them again.
    return {.codeSounds = {{"SE_LIGHTNING_STRIKE", "anim_lightningStrike"},
                           {"SE_RAIN", "anim_rain"},
                           {"SE_STONE_SLIDE", "endAnim_shEscape1"},
                           {"SE_STONE_SLIDE", "endAnim_shManhole1"},
                           {"SE_LIGHTNING_STRIKE", "endAnim_shSurprisedThunder"}}};
}

std::vector<std::string> STAGE_RAIN::requiredNames() { return namesOf(kChildren); }

STAGE_RAIN::STAGE_RAIN() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(ITEM_MAX); }

void STAGE_RAIN::init() {
    bindChildren(kChildren);
    shRainCoat->gotoAndStop(1);
    if (main->pro->checkStageStat(stageNo) < ConstantTag::STEP_CLEAR_TAIKI) {
        firstFlg = 1;
        cloud->stop();
        // Puts the cloud at -(120 * 2945 / 600) = -589 px, where 120 steps of the normal drift
        // would have left it, so that it agrees with the counter set below.
        cloud->setX(-double(TUTORIAL_START_COUNT) * CLOUD_MOVE_LENGTH / TOTAL_GAME_FRAME);
        gameAnimCnt = TUTORIAL_START_COUNT;
    }
    cloudAnimHelper = std::make_unique<AnimHelperManager>();
    // The target is measured from the cloud's present x, so this has to follow the tutorial's
    // shift: from -589 it becomes -3534, still 2945 px over 600 steps.
    cloudAnimHelper->setMoveGradually(cloud, cloud->x() - CLOUD_MOVE_LENGTH, cloud->y(), TOTAL_GAME_FRAME);

    checkShEquip();
    isRainActive = 1;
    logStage(firstFlg ? "init() @ チュートリアル開始。" : "init() @ 開始。");
}

// Chooses dispSh from isRainCoatEquip and shows it, but does not hide the picture shown before;
// the caller must do that first. In the tutorial the raincoat clip also plays from frame 1, since
// everyFrame waits for its last frame before the jump. Otherwise it rests on frame 1, where init
// left it.
void STAGE_RAIN::checkShEquip() {
    if (isRainCoatEquip) {
        dispSh = shRainCoat;
        if (firstFlg == 1) shRainCoat->gotoAndPlay(1);
    } else {
        dispSh = shStandard;
    }
    dispSh->setVisible(true);
}

// ---- the frame ----

void STAGE_RAIN::everyFrame() {
    if (firstFlg == 1) tutorialFinger();

    // The lid's slide sounds once as the clip arrives on its frame, not while it rests there.
    const int openFrame = manholeOpen->currentFrame();
    if (openFrame == MANHOLE_OPEN_SLIDE_FRAME && lastManholeOpenFrame != MANHOLE_OPEN_SLIDE_FRAME)
        main->soundMaster->playSE("SE_STONE_SLIDE");
    // Stored after the comparison above; stored before it, the two frames would be equal and the
    // sound would not play.
    lastManholeOpenFrame = openFrame;

    // The tutorial's end: once the manhole is open and the raincoat on, the hero jumps in.
    if (firstFlg == 1 && openFrame == MANHOLE_OPEN_WAIT_FRAME && atLastFrame(shRainCoat)) {
        dispSh->setVisible(false);
        isManholeIn = 1;
        // This path enters its state with changeAnimStat instead of startEnding, so the card is
        // reserved by hand here.
        addReservationCard(ConstantTag::STICKER_GOOD);
        // Leaves the resting frame 24 for 25; the clip later passes frame 46, where the slide
        // sound above is played.
        manholeOpen->gotoAndPlay(MANHOLE_OPEN_WAIT_FRAME + 1);
        startAnim(cloud);
        changeAnimStat(STAT_END_ESCAPE_1);
        // Cleared before the test at the end of this method, so the weather takes its first step
        // in this same frame and the counter goes from 120 to 121.
        firstFlg = 0;
        tutoStep = TUTO_END;
        tutoCnt = 0;
        logStage("playLoop() @ チュートリアル: マンホールに飛び込む。");
    }

    if (firstFlg == 0) rainEnterFrame();
}

// The first halves (MANHOLE_1 and ESCAPE_1) only play their label sounds and cannot finish here.
// rainEnterFrame moves them on at step 600, and the second halves then end the stage at their last
// frame.
void STAGE_RAIN::stateStep(int state) {
    switch (state) {
        case STAT_END_BAD: watchEnding(badEndAnim, ConstantTag::RESULT_BAD, resultType); return;
        case STAT_END_MANHOLE_1: labelSound(badEndAnim); return;
        case STAT_END_MANHOLE_2:
            endingCues(badEndAnim);
            endAtLastFrame(badEndAnim, ConstantTag::RESULT_BAD, resultType);
            return;
        case STAT_END_ESCAPE_1: labelSound(endEscape1); return;
        case STAT_END_ESCAPE_2:
            endingCues(endEscape2);
            endAtLastFrame(endEscape2, ConstantTag::RESULT_GOOD, 1);
            return;
        default: return;
    }
}

void STAGE_RAIN::tutorialFinger() {
    // tutoCnt is -1 once the finger of the step has been dealt with. Counting from 0, the first 71
    // calls return and the 72nd shows the finger; a tap or drop that begins a new step sets it
    // back to 0.
    if (tutoCnt == -1 || ++tutoCnt < TUTORIAL_FINGER_DELAY) return;
    tutoCnt = -1;
    rt::MovieClipPtr finger;
    if (tutoStep == TUTO_TAKE_RAIN_COAT) finger = yubiCappa;
    else if (tutoStep == TUTO_WEAR_RAIN_COAT) finger = yubiItemSwipe;
    else if (tutoStep == TUTO_TAP_MANHOLE) finger = yubiManhole;
    // TUTO_MANHOLE_OPENED and TUTO_END have no finger.
    if (!finger) return;
    finger->setVisible(true);
    finger->gotoAndPlay(1);
    logStage("playLoop() @ チュートリアル: 指 " + finger->name() + " 表示。");
}

void STAGE_RAIN::endingCues(const rt::MovieClipPtr& endClip) {
    if (labelSound(endClip) != "MANHOLE_OPEN") return;
    main->soundMaster->playSE("SE_STONE_SLIDE");
    main->soundMaster->playSE("SE_DIVE_WATER");
}
void STAGE_RAIN::rainEnterFrame() {
    if (isRainActive == 0) return;
    ++gameAnimCnt;
    cloudAnimHelper->play_loop();
    // The rain clip has no movement of its own here; it is put under the cloud again on each step.
    rain->setX(cloud->x());
    auto weather = [this](const std::string& what) {
        logStage("rainEnterFrame() @ 天気 " + std::to_string(gameAnimCnt) + " " + what);
    };
    switch (gameAnimCnt) {
        case FRAME_RAIN_START:
            main->soundMaster->playSE("SE_RAIN");
            startAnim(rain);
            weather("雨が降り始めた。");
            break;
        case FRAME_ZUBUNURE:
            weather("ずぶ濡れの時。");
            // Only a hero who is neither in the manhole nor in the raincoat is caught at step 275;
            // either flag lets the play go on to the lightning.
            if (isManholeIn == 0 && isRainCoatEquip == 0) {
                startBadEnd(endSoakingWet, ConstantTag::STICKER_BAD1, RESULT_SOAKING_WET);
            }
            break;
        case FRAME_PUDDLE:
            for (const auto& mc : {puddle, puddle2}) startAnim(mc);
            weather("水たまり。");
            break;
        case FRAME_LIGHTNING:
            weather("落雷。");
            // The manhole is tested first, so a hero who wears the coat and is inside just sees
            // the strike. With neither flag set no branch is needed, as the soaking ending already
            // began at step 275.
            if (isManholeIn == 1) {
                startAnim(lightningStrike);
                main->soundMaster->playSE("SE_LIGHTNING_STRIKE");
            } else if (isRainCoatEquip == 1) {
                startBadEnd(endSurprisedThunder, ConstantTag::STICKER_BAD3, RESULT_SURPRISED_THUNDER);
                main->soundMaster->playSE("SE_LIGHTNING_STRIKE");
            }
            break;
        case FRAME_RAIN_SE_STOP:
            main->soundMaster->stopSE("SE_RAIN");
            weather("雨音が止んだ。");
            break;
        case TOTAL_GAME_FRAME:
            stopAnim(puddle2);
            weather("終わり。");
            // The state tells which first half is waiting. A hero who went in at step 200 has
            // waited 400 steps for this one. A hero who stayed outside matches neither branch,
            // having met his ending at step 275 or 322.
            if (animStat == STAT_END_MANHOLE_1) {
                stopAnim(endManhole1);
                // The second half is the clip that ends the stage from here on.
                badEndAnim = endManhole2;
                startAnim(endManhole2);
                resultType = RESULT_MANHOLE_WET;
                changeAnimStat(STAT_END_MANHOLE_2);
            } else if (animStat == STAT_END_ESCAPE_1) {
                stopAnim(endEscape1);
                startAnim(endEscape2);
                changeAnimStat(STAT_END_ESCAPE_2);
            }
            break;
        default: break;
    }
}


void STAGE_RAIN::startBadEnd(const rt::MovieClipPtr& endClip, int card, int resultNo) {
    dispSh->setVisible(false);
    // Kept because STAT_END_BAD serves both the soaking and the thunder ending and watches
    // whichever clip is stored here.
    badEndAnim = endClip;
    startEnding(endClip, card, STAT_END_BAD, resultNo);
}

void STAGE_RAIN::onTap(int tap) {
    switch (tap) {
        case TAP_MANHOLE:
            manholeLid->setVisible(false);
            // In the tutorial the tap only opens the manhole; everyFrame makes the jump once the
            // raincoat clip has ended too. The hit area is hidden so that the opening cannot be
            // started twice.
            if (firstFlg == 1) {
                startAnim(manholeOpen);
                hitManhole->setVisible(false);
                // The manhole can be tapped before the coat is on. The step is then left alone, so
                // the fingers for taking and wearing the coat still appear.
                if (tutoStep == TUTO_TAP_MANHOLE) {
                    tutoStep = TUTO_MANHOLE_OPENED;
                    tutoCnt = -1;
                }
                yubiManhole->setVisible(false);
            } else {
                isManholeIn = 1;
                dispSh->setVisible(false);
                if (isRainCoatEquip == 1) {
                    startEnding(endEscape1, ConstantTag::STICKER_GOOD, STAT_END_ESCAPE_1);
                } else {
                    badEndAnim = endManhole1;
                    startEnding(endManhole1, ConstantTag::STICKER_BAD2, STAT_END_MANHOLE_1);
                }
            }
            main->soundMaster->playSE("SE_STONE_SLIDE");
            break;
        case TAP_ITEM_RAIN_COAT:
            tutoStep = TUTO_WEAR_RAIN_COAT;
            tutoCnt = 0;
            for (const auto& gone : {yubiCappa, raincoat}) gone->setVisible(false);
            hitItemRainCoat->setVisible(false);
            obtainItem(ITEM_RAIN_COAT);
            break;
        default: break;
    }
}

bool STAGE_RAIN::onDrop(ItemMC& item) {
    if (item.itemNo() != ITEM_RAIN_COAT || !isDropOn(hitUseRainCoatSh, item)) return false;
    tutoStep = TUTO_TAP_MANHOLE;
    tutoCnt = 0;
    yubiItemSwipe->setVisible(false);
    isRainCoatEquip = 1;
    // The old picture must be hidden before checkShEquip, which overwrites dispSh, and the flag
    // must be set before it, or it would choose the standard hero again.
    dispSh->setVisible(false);
    checkShEquip();
    main->soundMaster->playSE("SE_CLOTH_BASATTO");
    return true;
}

void STAGE_RAIN::remove() {
    // The helper is still null if init has not run, hence the test.
    if (cloudAnimHelper) cloudAnimHelper->remove();
    cloudAnimHelper.reset();
    badEndAnim.reset();
    STAGE_BASE::remove();
}
