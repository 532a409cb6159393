/*
 * Runs one stage of an item puzzle as a state machine over prebuilt clips. Taps and accepted drops
 * set flags and start clips, stateStep moves each sequence on when its clip reaches a label or its
 * last frame, and sequences that span a camera pan are picked up again in cameraMoveEnd. The
 * dispSh, dispAkira, dispYuto, dispFriends and dispTv pointers name the clip now playing each
 * role, so a change of clip stops the old one and repoints before starting the new. Separately,
 * everyFrame redraws the television through two bitmaps whatever the state. init must come first,
 * since it fills the clip pointers and the tables the rest reads.
 */
#include "src/stage/STAGE_HERO.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Main.h"
#include "lib/SoundMaster.h"
#include "rt/core/display.h"
#include "rt/raster/bitmap_data.h"
#include "src/game/ItemMC.h"
#include "tessary/core/Log.h"

namespace {
constexpr int ROW_1 = 1, ROW_2 = 2;
// Alpha zero: clearing the glitch bitmaps with this leaves them see-through, not white.
constexpr uint32_t TRANSPARENT_WHITE = 0x00FFFFFF;
// The capture bitmap starts as a solid white picture until the first capture is drawn over it.
constexpr uint32_t OPAQUE_WHITE = 0xFFFFFFFF;

// The scale of the television per switch-on step: a flat line that opens to the picture.
constexpr std::array<double, STAGE_HERO::TV_ANIM_STEPS> TV_ANIM_XS{0, 1, 0.752, 0.505, 0.257, 0.01, 0.257, 0.505,
                                                                   0.752, 1, 1, 1, 1, 1, 1, 1};
// Read with the same index as the widths. Step 1 is full width and no height, step 5 is a thin
// upright line (0.01 by 1), and from step 9 on both are 1. Switching on begins at step 1, so the 0
// by 0 entry is not applied.
constexpr std::array<double, STAGE_HERO::TV_ANIM_STEPS> TV_ANIM_YS{0, 0, 0.25, 0.5, 0.75, 1, 1, 1,
                                                                   1, 1, 1, 1, 1, 1, 1, 1};

}  // namespace

// Mostly a slow rise that leans the picture; the few outliers pass pi/2 and tear rows.
const std::array<double, STAGE_HERO::GLITCH_THETAS> STAGE_HERO::glitchTempThetas{
    1.8720763009318035, 0.8877842641997525, 0.9034922274677015, 0.9192001907356505, 0.9349081540035995,
    0.9506161172715485, 0.9663240805394975, 0.9820320438074465, 0.9977400070753955, 1.0134479703433443,
    1.0291559336112932, 1.044863896879242,  1.060571860147191,  1.0134479703433443, 1.0291559336112932,
    1.044863896879242,  1.060571860147191,  2.0762798234151396, 1.0919877866830887, 1.1076957499510376,
    1.1234037132189865, 1.1391116764869353, 0.1548196397548842, 1.170527603022833,  1.186235566290782,
    1.2019435295587308};

// Static because the constructor needs it for its base class, before any member exists. Names used
// here also go into requiredNames.
StageScene::Rules STAGE_HERO::sceneRules() {
    constexpr int COLUMN_1 = ConstantTag::CAMERA_1;
    return {.taps = {{TAP_WAGON_DOOR, "hitArea_wagonDoor", COLUMN_1, ROW_2},
                     {TAP_FRIENDS, "hitArea_itemFriends", COLUMN_1, ROW_2},
                     {TAP_ITEM_BIG_DIGGER, "hitArea_itemBigDigger", COLUMN_1, ROW_1},
                     {TAP_ITEM_CAMERA, "hitArea_itemCamera", COLUMN_1, ROW_2}},
            // The hero's area is tested on either row: on row 1 it takes the drop and refuses it.
            .drops = {{USE_BIG_DIGGER_SH, 0, 0},
                      {USE_BIG_DIGGER_MONSTER, COLUMN_1, ROW_1},
                      {USE_FRIENDS_PLACE, COLUMN_1, ROW_1}},
            // Both drinks stop their sound on their own cue; only the cue ends the monster's.
            .requiredLabels = {{"anim_shGigantificationJump", "STOP_SE_DRINK_LOT_SLOWLY"},
                               {"endAnim_monsterDrink", "STOP_SE_DRINK_LOT_SLOWLY"},
                               {"endAnim_monsterDrink", "CAMERA_MOVE_DOWN"}},
            // The jump's end asks for the pan up as it starts the landing: the landing state
            // reads the landing's cues only once the camera has arrived.
            .statePans = {{"anim_shGigantificationLanding"}},
            // The sounds played as a clip starts; its labels do not play them again.
            .codeSounds = {{"SE_REACTION", "anim_akiraSupportRootTop"},
                           {"SE_ON_SOIL_MOVE", "anim_friendsStanding"},
                           {"SE_QUIZ_CHEERS3", "anim_tvEveryoneWin"},
                           {"SE_REACTION", "anim_tvEveryoneYell"},
                           {"SE_CAR_DOOR_OPEN", "anim_wagonCarDoor"},
                           {"SE_MONITOR_DISP", "anim_yutoSupportRootTop"},
                           {"SE_REACTION", "anim_yutoSupportRootTop"},
                           {"SE_REACTION", "endAnim_monsterDrink"}}};
}

using S = STAGE_HERO;
using enum Prep;
// In the order the stage registers its clips: those playing, those stopped, the wagon's
// door at rest, the endings; the pictures still, and hidden until their moment.
const StageChild<S> S::kChildren[] = {
    {"dummy"}, {"mc_fade", Fade}, {"mc_bgTop", Still, &S::bgTop}, {"mc_bgBottom", Still, &S::bgBottom},
    {"mc_moveShadow", Hidden, &S::moveShadow}, {"anim_shStandingStill", Playing, &S::shStandingStill},
    {"anim_akiraStandingStill", Playing, &S::dispAkira}, {"anim_yutoStandingStill", Playing, &S::dispYuto},
    {"anim_monsterStanding", Playing, &S::dispMonster}, {"anim_effectSmokeTop", Playing, &S::effectSmokeTop},
    {"anim_effectSmokeBottom", Playing, &S::effectSmokeBottom},
    {"anim_shGigantificationJump", Stopped, &S::shGigantificationJump},
    {"anim_shGigantificationLanding", Stopped, &S::shGigantificationLanding},
    {"anim_shGigantic", Stopped, &S::shGigantic}, {"anim_akiraSupport", Stopped, &S::akiraSupport},
    {"anim_yutoSupport", Stopped, &S::yutoSupport}, {"anim_akiraSupportRootTop", Stopped, &S::akiraSupportRootTop},
    {"anim_yutoSupportRootTop", Stopped, &S::yutoSupportRootTop}, {"anim_akiraMedia", Stopped, &S::akiraMedia},
    {"anim_friendSendOffGround", Stopped, &S::friendSendOffGround},
    {"anim_friendsStanding", Stopped, &S::friendsStanding}, {"anim_tvEveryoneYell", Stopped, &S::tvEveryoneYell},
    {"anim_tvFamilyYell", Stopped, &S::tvFamilyYell}, {"anim_tvEveryoneWin", Stopped, &S::tvEveryoneWin},
    {"anim_tvReporters", Stopped}, {"anim_tvEveryoneAnxiety", Stopped},
    {"anim_wagonCarDoor", Resting, &S::wagonCarDoor}, {"endAnim_shPunchLose1", Stopped, &S::endPunchLose1},
    {"endAnim_shPunchLose2", Stopped, &S::endPunchLose2}, {"endAnim_shHeatRayLose", Stopped, &S::endHeatRayLose},
    {"endAnim_monsterDrink", Stopped, &S::endMonsterDrink},
    {"endAnim_monsterDrinkSh", Stopped, &S::endMonsterDrinkSh},
    {"endAnim_monsterDrinkFriend", Stopped, &S::endMonsterDrinkFriend}, {"endAnim_shWin", Stopped, &S::endShWin},
    {"mc_friendSendOffRoofTop", Hidden, &S::friendSendOffRoofTop},
    {"mc_friendDespairRootTop", Hidden, &S::friendDespairRootTop}, {"mc_skyscrapers", Still, &S::skyscrapers},
    {"mc_building", Still, &S::building}, {"mc_wagonCar", Still}, {"mc_itemBigDigger", Still, &S::itemBigDigger},
    {"mc_itemCamera", Hidden, &S::itemCamera}, {"mc_tvContainer", Still, &S::tvContainer},
    {"mc_tvNotShown", Hidden, &S::tvNotShown}, {"mc_tvBattle", Hidden, &S::tvBattle},
    {"mc_akiraCameraArea", Hidden, &S::akiraCameraArea}, {"hitArea_useCameraFriends"}};

std::vector<std::string> STAGE_HERO::requiredNames() { return withRuleNames(namesOf(kChildren), sceneRules()); }

STAGE_HERO::STAGE_HERO() : MULTI_STAGE_BASE(CLASS_NAME, requiredNames(), sceneRules(), MAX_ITEM) {}

// Works on plain numbers, so it needs no scene. Reports the first fault found, and an empty string
// means that all sizes passed.
std::string STAGE_HERO::checkTvGeometry(const TvGeometry& g) {
    // The comparison already refuses NaN; isfinite is there for infinity, which would pass it.
    auto positive = [](double v) { return std::isfinite(v) && v > 0; };
    // The area's width is the divisor of the capture's scale in setUpTelevision.
    if (!positive(g.cameraAreaWidth) || !positive(g.cameraAreaHeight))
        return "mc_akiraCameraArea has no area";
    if (!positive(g.notShownWidth)) return "mc_tvNotShown has no width";
    // The row shifts divide by the height and the bitmaps take whole pixels.
    if (int(g.containerWidth) < 1 || int(g.containerHeight) < 1) return "mc_tvContainer is under one pixel";
    // The camera drop clamps a frame number into 1 to this count, and std::clamp needs an upper
    // bound no lower than the lower one.
    if (g.mediaFrames < 1) return "anim_akiraMedia has no frames";
    return "";
}

// initScene goes first because the television set-up and the pointers assigned below use the clips
// that it binds from kChildren.
void STAGE_HERO::init() {
    initScene(kChildren);
    setUpTelevision();
    showTapArea(TAP_WAGON_DOOR, false);
    showTapArea(TAP_ITEM_CAMERA, false);
    dispSh = shStandingStill;
    dispTv = tvNotShown;
    // Working copies for applyTvAnimStep; remove empties them again.
    tvAnimXs.assign(TV_ANIM_XS.begin(), TV_ANIM_XS.end());
    tvAnimYs.assign(TV_ANIM_YS.begin(), TV_ANIM_YS.end());
    setStartButtonBmp("BMP_START_HERO");
    bgAlignment();
    hideStartButton();
    // The scene's arrow evaluation must not bring the button back before the hero has grown.
    disableMoveEndStartButtonVisibleCheck();
    // Starts the count half a second short of the three seconds everyFrame waits for, so the first
    // footsteps come early. At 30 fps it starts at 75 against a limit of 90: the first shake is on
    // the 15th counted frame, the later ones 90 apart.
    screenShakeDelayCnt = int(main->fps * 2.5);
    logStage("init() @ 開始。");
}

// Builds two chains: the live capture as the one child of tvBattle, and the glitch pair whose
// target bitmap is the one child of the container. On a fault it returns before touching either,
// and tvReady stays false, which keeps gritchAnim from using bitmaps that were not made.
void STAGE_HERO::setUpTelevision() {
    const auto& tv = tvContainer;
    const TvGeometry g{akiraCameraArea->width(), akiraCameraArea->height(), tvNotShown->width(), tv->width(),
                       tv->height(), akiraMedia->totalFrames()};
    if (const std::string fault = checkTvGeometry(g); !fault.empty()) {
        Log::logError(CLASS_NAME, "init() @ テレビの寸法が不正です（" + fault + "）。");
        return;
    }
    cameraBmd = std::make_shared<rt::BitmapData>(int(g.cameraAreaWidth), int(g.cameraAreaHeight), true, OPAQUE_WHITE);
    cameraBmp = std::make_shared<rt::Bitmap>(cameraBmd, true);
    // Makes the capture as wide as the idle picture: a filmed area 400 wide and a picture 100 wide
    // give a scale of 0.25.
    cameraBmp->setScale(g.notShownWidth / g.cameraAreaWidth);
    tvBattle->removeChildren();
    tvBattle->addChild(cameraBmp);

    glitchWidth = int(g.containerWidth);
    glitchHeight = int(g.containerHeight);
    glitchSourceBmd = std::make_shared<rt::BitmapData>(glitchWidth, glitchHeight, true, TRANSPARENT_WHITE);
    // The clone gives the target the same size as the source, which the row by row copy relies on.
    glitchTargetBmd = glitchSourceBmd->clone();
    tv->removeChildren();
    glitchTargetBitmap = std::make_shared<rt::Bitmap>(glitchTargetBmd, true);
    // Half the size to the left and up puts the bitmap's middle on the container's origin, so the
    // switch-on scaling opens from the centre and not from a corner.
    glitchTargetBitmap->setX(-glitchWidth / 2.0);
    glitchTargetBitmap->setY(-glitchHeight / 2.0);
    tv->addChild(glitchTargetBitmap);
    // Draws a television clip at the container's scale with its origin in the middle of the
    // bitmap. The scale is read once here, so the later switch-on steps do not change how the
    // source is drawn.
    glitchMatrix = rt::Matrix::scaling(tv->scaleX(), tv->scaleY());
    glitchMatrix.translate(glitchWidth / 2.0, glitchHeight / 2.0);
    const rt::Rect clipRect{0, 0, double(glitchWidth), double(glitchHeight)};
    // The idle picture is drawn once here because gritchAnim skips the frames in which dispTv is
    // still tvNotShown.
    glitchTargetBmd->fillRect(glitchTargetBmd->rect(), TRANSPARENT_WHITE);
    rt::drawInto(*glitchTargetBmd, *tvNotShown, glitchMatrix, {}, &clipRect, true);
    // Set last, when everything gritchAnim needs exists.
    tvReady = true;
}

void STAGE_HERO::setStartButton(const std::shared_ptr<rt::DisplayObjectContainer>& button) {
    MULTI_STAGE_BASE::setStartButton(button);
    setStartButtonPosY(-100);
}

// Goes through the role pointers, so it starts whichever clip now stands for the hero and the
// friends, giant or not.
void STAGE_HERO::advanceMoveAnim() {
    for (const auto& mc : {dispSh, dispYuto, dispAkira, dispMonster, effectSmokeTop, effectSmokeBottom})
        startAnim(mc);
}

// Reads the current row, so it has to run again after each pan. On row 1 bgBottom goes to index 0,
// the back, which leaves bgTop above it.
void STAGE_HERO::bgAlignment() {
    // The background of the row on screen lies above the other one.
    setChildIndex((currentUpDownCameraNo == ROW_1 ? bgBottom : bgTop).get(), 0);
}

void STAGE_HERO::cameraDraw() {
    // The filmed area is measured at the first capture and kept; moving the area clip afterwards
    // has no effect on the picture.
    if (!cameraPrepared) {
        cameraRectangle = {0, 0, akiraCameraArea->width(), akiraCameraArea->height()};
        // The negative position brings the area's own point to 0, 0 of the bitmap: an area at x
        // 300 shifts the drawing by -300.
        cameraMatrix = rt::Matrix::translation(-akiraCameraArea->x(), -akiraCameraArea->y());
        cameraPrepared = true;
    }
    // Drawn over the last capture, in the scene's own coordinates: neither the camera nor a
    // shake moves the filmed area.
    rt::drawInto(*cameraBmd, *this, cameraMatrix, {}, &cameraRectangle, true);
    // Centres the capture on tvBattle's origin, the point that glitchMatrix puts in the middle of
    // the screen.
    cameraBmp->setX(-cameraBmp->width() / 2);
    cameraBmp->setY(-cameraBmp->height() / 2);
}

// Redraws the television in three passes: the live capture if the camera is running, then the
// current clip into the source bitmap, then each source row into the target with its own sideways
// shift.
void STAGE_HERO::gritchAnim() {
    // The screen is in the upper row, so on the street the capture and the row copies are saved.
    if (!tvReady || currentUpDownCameraNo != ROW_1 || dispTv == tvNotShown) return;
    // The capture comes before dispTv is drawn; the other way round the live picture would lag one
    // frame behind.
    if (isPointingCameraSh == 1) cameraDraw();
    const rt::Rect clipRect{0, 0, double(glitchWidth), double(glitchHeight)};
    // Without clearing, the last frame would show through the see-through parts of the new one.
    // The target is not cleared: where a shifted row falls short, its old pixels stay.
    glitchSourceBmd->fillRect(glitchSourceBmd->rect(), TRANSPARENT_WHITE);
    rt::drawInto(*glitchSourceBmd, *dispTv, glitchMatrix, {}, &clipRect, true);
    glitchTargetBmd->lock();
    // Whole-number division: a width of 101 gives a limit of 50.
    const double limit = glitchWidth / 2;
    // The angle grows with n, so the top row (n = 0) has no shift and the lean is strongest at the
    // bottom.
    for (int n = glitchHeight - 1; n >= 0; --n) {
        const double theta = glitchTempThetas[size_t(glitchTempThetaIdx)];
        // The index runs on from row to row and from frame to frame, so the pattern travels. With
        // 100 rows a frame that begins at 0 ends at 22 (100 modulo 26), and the next begins there.
        glitchTempThetaIdx = (glitchTempThetaIdx + 1) % GLITCH_THETAS;
        // With theta 1.0134 the shift is about 0.55 pixels at half height and 1.6 near the bottom.
        // With 1.872 the angle passes pi/2 at about 0.84 of the height, where the tangent runs to
        // hundreds of pixels either way; the clamp holds it to half the width.
        const double offset = std::clamp(std::tan(theta * n / glitchHeight), -limit, limit);
        glitchSourceRect.x = offset;
        glitchSourceRect.y = n;
        // Keeps the right edge of the copied strip at the bitmap's edge: a shift of 3 reads from 3
        // to the full width, a shift of -3 starts at -3 and is 3 wider. The strip's height of 1
        // and the target x of 0 are set in the header and stay.
        glitchSourceRect.width = glitchWidth - offset;
        glitchDestPoint.y = n;
        glitchTargetBmd->copyPixels(*glitchSourceBmd, glitchSourceRect, glitchDestPoint);
    }
    glitchTargetBmd->unlock();
}

// tvSwitchOnCnt must lie within 0 to TV_ANIM_STEPS - 1, as the lookups are not range checked, and
// init must have filled both tables.
void STAGE_HERO::applyTvAnimStep() {
    tvContainer->setScaleX(tvAnimXs[size_t(tvSwitchOnCnt)]);
    tvContainer->setScaleY(tvAnimYs[size_t(tvSwitchOnCnt)]);
}

// The television is refreshed before the state is tested, so it keeps running through the endings.
// A shake is advanced here only at reception on the street; code that leaves that situation has to
// stop a running shake itself.
void STAGE_HERO::everyFrame() {
    gritchAnim();
    if (animStat != STAT_RECEPTION || currentUpDownCameraNo != ROW_2) return;
    // The monster's footsteps on the street.
    shakeAnimEnterFrame();
    // The count stands still while the state or row differs; a pan up sets it back to zero.
    if (++screenShakeDelayCnt >= int(main->fps * 3)) {
        screenShakeDelayCnt = 0;
        startShakeScreen();
        playSe("SE_BIG_FOOTSTEPS");
        logStage("playLoop() @ 足音で揺れる。");
    }
}

// Adds the step that the last pan notice worked out; its sign gives the direction.
void STAGE_HERO::duringPan() { moveShadow->setY(moveShadow->y() + shadowMoveSpeed); }

// Starts the shadow at -1250 and sends it 3620 down, to 2370, the point where the pan down starts
// it.
void STAGE_HERO::cameraUpMoveNotice() {
    MULTI_STAGE_BASE::cameraUpMoveNotice();
    moveShadow->setVisible(true);
    moveShadow->setY(shadowUpPoint);
    // The divisor is a whole number of frames: at 24 fps a quarter second is 6 frames of about 603
    // each. It needs at least 4 fps to be above zero.
    shadowMoveSpeed = shadowMoveLength / int(main->fps * 0.25);
    screenShakeDelayCnt = 0;
    // On row 1 everyFrame no longer advances the shake, so one still running would be left half
    // done with its sound playing.
    if (isScreenShake()) {
        stopShakeAnim();
        main->soundMaster->stopSE("SE_BIG_FOOTSTEPS");
    }
}

// The mirror of the pan up, but slower: at 30 fps 0.35 seconds give 10 whole frames, so the shadow
// moves by -362 a frame.
void STAGE_HERO::cameraDownMoveNotice() {
    MULTI_STAGE_BASE::cameraDownMoveNotice();
    moveShadow->setVisible(true);
    moveShadow->setY(shadowDownPoint);
    shadowMoveSpeed = -shadowMoveLength / int(main->fps * 0.35);
}

// Besides tidying up after any pan, this starts the second half of the two endings that move down
// to the street. It knows them by animStat, so their states must be set before the pan ends.
void STAGE_HERO::cameraMoveEnd() {
    MULTI_STAGE_BASE::cameraMoveEnd();
    moveShadow->setVisible(false);
    bgAlignment();
    if (animStat == STAT_END_SH_PUNCH_LOSE2) {
        stopAnim(endPunchLose1);
        startAnim(endPunchLose2);
    } else if (animStat == STAT_END_MONSTER_DRINK2) {
        // If the friends were never taken they still stand on the street and need their own ending
        // clip; otherwise there is nobody there to replace.
        if (!friendsTaken()) {
            stopAnim(dispAkira);
            stopAnim(dispYuto);
            startAnim(endMonsterDrinkFriend);
        }
        // This is the standing hero put back for the duration of the pan by the CAMERA_MOVE_DOWN
        // cue.
        stopAnim(dispSh);
        startAnim(endMonsterDrinkSh);
    }
}

// The roof may show the friends as one clip or as separate Akira and Yuto clips, depending on the
// order of play, so all three roles are stopped.
void STAGE_HERO::showRoofFriends(const rt::MovieClipPtr& picture) {
    stopAnim(dispAkira);
    stopAnim(dispYuto);
    stopAnim(dispFriends);
    dispFriends = picture;
    dispFriends->setVisible(true);
}

// Repointing dispTv is enough to change the picture: gritchAnim draws whatever it names on its
// next pass.
void STAGE_HERO::showOnTv(const rt::MovieClipPtr& source) {
    stopAnim(dispTv);
    dispTv = source;
    startAnim(dispTv);
}

void STAGE_HERO::watchEndingAfterPan(const rt::MovieClipPtr& mc, int resultNo) {
    labelSound(mc);
    // The state is entered while the pan is still under way and the clip not yet started, so the
    // result must wait until the clip shows.
    if (mc->visible()) endAtLastFrame(mc, ConstantTag::RESULT_BAD, resultNo);
}

// Handles one step of the current state. A state returns early until its clip is done, then starts
// the next clip and changes animStat: jump to landing to reception, switch-on to reception, and
// the first half of the punch and drink endings to the second.
void STAGE_HERO::stateStep(int state) {
    switch (state) {
        case STAT_SH_GIGANTIFICATION_JUMP: {
            const auto& jump = shGigantificationJump;
            const std::string label = labelSound(jump);
            if (label == "STOP_SE_DRINK_LOT_SLOWLY") main->soundMaster->stopSE("SE_DRINK_LOT_SLOWLY");
            // Friends already taken are not on the street, so there is nobody to turn towards the
            // jump.
            if (label == "FRIEND_GAZE" && !friendsTaken()) {
                stopAnim(dispAkira);
                stopAnim(dispYuto);
                startAnim(friendSendOffGround);
            }
            if (!atLastFrame(jump)) return;
            moveCameraUp();
            stopAnim(jump);
            startAnim(shGigantificationLanding);
            changeAnimStat(STAT_SH_GIGANTIFICATION_LANDING);
            return;
        }
        case STAT_SH_GIGANTIFICATION_LANDING: {
            const auto& landing = shGigantificationLanding;
            // everyFrame advances shakes only at reception, so the landing has to drive its own.
            shakeAnimEnterFrame();
            if (labelSound(landing) == "SHAKE_SCREEN") {
                startShakeScreen();
                playSe("SE_GIANT_LANDING");
            }
            // waited is asked only once the clip stands on its last frame, which adds the second
            // after the landing and not alongside it.
            if (!atLastFrame(landing) || !waited(1.0)) return;
            stopAnim(landing);
            // From here on the hero's role is the giant, so beginEnding and advanceMoveAnim act on
            // the right clip.
            dispSh = shGigantic;
            if (!friendsTaken()) {
                stopAnim(friendSendOffGround);
                dispAkira = akiraSupport;
                dispYuto = yutoSupport;
                startAnim(dispAkira);
                startAnim(dispYuto);
            }
            startAnim(dispSh);
            // Lifts both blocks, the start button's from init and the arrows' from the drink,
            // before the arrows are evaluated again.
            enableMoveEndButtonVisibleCheck();
            enableMoveEndStartButtonVisibleCheck();
            moveButtonDispCheck();
            dispStartButton();
            changeAnimStat(STAT_RECEPTION);
            logStage("stateStep() @ 巨大化した。");
            return;
        }
        case STAT_TV_SWITCH_ON:
            // The drop has already applied step 1, so this runs through steps 2 to 15, one per
            // call, and leaves at the last.
            ++tvSwitchOnCnt;
            applyTvAnimStep();
            if (tvSwitchOnCnt < TV_ANIM_STEPS - 1) return;
            enableMoveEndButtonVisibleCheck();
            moveButtonDispCheck();
            // The camera may be handed over before the hero has grown. The start button then stays
            // hidden, and the end of the landing brings it out.
            if (isShGigantic) {
                enableMoveEndStartButtonVisibleCheck();
                dispStartButton();
            }
            changeAnimStat(STAT_RECEPTION);
            return;
        case STAT_END_SH_PUNCH_LOSE1:
            // Friends who were picked up but not placed on the roof do not appear.
            if (labelSound(endPunchLose1) == "FRIEND_SEND_OFF" && isFriendRoofTop) showRoofFriends(friendSendOffRoofTop);
            if (!atLastFrame(endPunchLose1) || !waited(0.5)) return;
            moveCameraDown();
            // Set straight after asking for the pan, because cameraMoveEnd looks for this state to
            // start the second clip.
            changeAnimStat(STAT_END_SH_PUNCH_LOSE2);
            return;
        case STAT_END_SH_PUNCH_LOSE2:
            // Started only when the pan down has ended.
            watchEndingAfterPan(endPunchLose2, RESULT_SH_PUNCH_LOSE);
            return;
        case STAT_END_SH_HEAT_RAY_LOSE:
            watchEnding(endHeatRayLose, ConstantTag::RESULT_BAD, RESULT_SH_HEAT_RAY_LOSE);
            return;
        case STAT_END_MONSTER_DRINK1: {
            const std::string label = labelSound(endMonsterDrink);
            if (label == "STOP_SE_DRINK_LOT_SLOWLY") {
                main->soundMaster->stopSE("SE_DRINK_LOT_SLOWLY");
            } else if (label == "MONSTER_SCALE_UP") {
                playSe("SE_MUSTER_STRENGTH");
                if (isFriendRoofTop) showRoofFriends(friendDespairRootTop);
            } else if (label == "CAMERA_MOVE_DOWN") {
                // beginEnding stopped the hero's clip; he has to be standing on the street again
                // when the camera comes down.
                dispSh = shStandingStill;
                startAnim(dispSh);
                disableMoveEndButtonVisibleCheck();
                disableMoveEndStartButtonVisibleCheck();
                labelCameraMove(ConstantTag::MOVE_DOWN, 0);
                changeAnimStat(STAT_END_MONSTER_DRINK2);
            }
            return;
        }
        case STAT_END_MONSTER_DRINK2:
            // This ending has two possible results, chosen in onDrop by whether the friends were
            // taken, so no constant is passed.
            watchEndingAfterPan(endMonsterDrinkSh, resultType);
            return;
        case STAT_END_SH_WIN: {
            const std::string label = labelSound(endShWin);
            if (label == "TV_YELL") {
                playSe("SE_REACTION");
                stopAnim(dispAkira);
                // Ends the per-frame capture, since tvBattle, which holds it, is about to leave
                // the screen.
                isPointingCameraSh = 0;
                showOnTv(tvEveryoneYell);
            } else if (label == "TV_FAMILY_YELL") {
                showOnTv(tvFamilyYell);
            } else if (label == "TV_WIN") {
                stopAnim(dispYuto);
                showOnTv(tvEveryoneWin);
                playSe("SE_QUIZ_CHEERS3");
            }
            endAtLastFrame(endShWin, ConstantTag::RESULT_GOOD, 1);
            return;
        }
        default:
            return;
    }
}

// The tap areas enforce an order: taking the friends opens up the wagon door, and the door opens
// up the camera.
void STAGE_HERO::onTap(int tapCode) {
    switch (tapCode) {
        case TAP_WAGON_DOOR:
            showTapArea(TAP_WAGON_DOOR, false);
            startAnim(wagonCarDoor);
            itemCamera->setVisible(true);
            showTapArea(TAP_ITEM_CAMERA);
            playSe("SE_CAR_DOOR_OPEN");
            break;
        case TAP_FRIENDS:
            // If the item is not obtained, the friends stay where they are and the door stays out
            // of reach.
            if (!obtainItem(ITEM_FRIENDS)) break;
            stopAnim(dispAkira);
            stopAnim(dispYuto);
            showTapArea(TAP_FRIENDS, false);
            showTapArea(TAP_WAGON_DOOR);
            break;
        case TAP_ITEM_BIG_DIGGER:
            pickUpItem(ITEM_BIG_DIGGER, itemBigDigger, tapAreaOf(TAP_ITEM_BIG_DIGGER));
            break;
        case TAP_ITEM_CAMERA:
            // The camera can be reached only once the door has opened all the way.
            if (wagonCarDoor->isPlaying()) break;
            pickUpItem(ITEM_CAMERA, itemCamera, tapAreaOf(TAP_ITEM_CAMERA));
            break;
        default:
            break;
    }
}

void STAGE_HERO::beginEnding() {
    stopAnim(dispSh);
    stopAnim(dispMonster);
    endFooterDown();
    moveButtonHideCheck();
    // The drink and punch endings pan on their own; without this the end of such a pan could bring
    // the arrows back.
    disableMoveEndButtonVisibleCheck();
}

// True means the drop was used. Every refusal returns before any flag, clip or state is changed.
bool STAGE_HERO::onDrop(ItemMC& item) {
    switch (item.itemNo()) {
        case ITEM_BIG_DIGGER:
            if (isDropOn(USE_BIG_DIGGER_SH, item)) {
                // Returning here, instead of going on, keeps a drop on the hero's area in the
                // upper row from being tested against the monster.
                if (!onTile(ConstantTag::CAMERA_1, ROW_2)) return false;
                // Set as the drink begins, not when the hero has landed; goToStartGame therefore
                // also asks for the reception state.
                isShGigantic = 1;
                stopAnim(dispSh);
                startAnim(shGigantificationJump);
                if (isFriendRoofTop) {
                    stopAnim(dispFriends);
                    // With the camera in hand Akira goes on filming in akiraMedia, so only Yuto's
                    // clip is changed.
                    if (!isFriendEquipCamera) {
                        dispAkira = akiraSupportRootTop;
                        startAnim(dispAkira);
                    }
                    dispYuto = yutoSupportRootTop;
                    startAnim(dispYuto);
                }
                changeAnimStat(STAT_SH_GIGANTIFICATION_JUMP);
                moveButtonHideCheck();
                disableMoveEndButtonVisibleCheck();
                playSe("SE_REACTION");
                // Leaving reception stops everyFrame from advancing the shake, so it is ended here
                // together with its sound.
                if (isScreenShake()) {
                    stopShakeAnim();
                    main->soundMaster->stopSE("SE_BIG_FOOTSTEPS");
                }
                logStage("hitCheck() @ ヒーローが巨大化ドリンクを飲む。");
                return true;
            }
            if (!isDropOn(USE_BIG_DIGGER_MONSTER, item)) return false;
            beginEnding();
            playSe("SE_REACTION");
            startEnding(endMonsterDrink, ConstantTag::STICKER_BAD2, STAT_END_MONSTER_DRINK1,
                        friendsTaken() ? RESULT_MONSTER_GIANT_NOT_FRIEND : RESULT_MONSTER_GIANT);
            logStage("ending @ endAnim_monsterDrink");
            return true;
        case ITEM_FRIENDS:
            if (!isDropOn(USE_FRIENDS_PLACE, item)) return false;
            // The friends may reach the roof before or after the drink. Beside a giant they go
            // straight to their support clips; otherwise they stand as one clip, which the drink
            // later replaces.
            if (isShGigantic) {
                dispAkira = akiraSupportRootTop;
                dispYuto = yutoSupportRootTop;
                startAnim(dispAkira);
                startAnim(dispYuto);
            } else {
                dispFriends = friendsStanding;
                startAnim(dispFriends);
            }
            isFriendRoofTop = 1;
            playSe("SE_ON_SOIL_MOVE");
            return true;
        case ITEM_CAMERA: {
            // Nobody can hold the camera until the friends have been placed on the roof.
            if (!isFriendRoofTop || !isDropOn(USE_FRIENDS_PLACE, item)) return false;
            isFriendEquipCamera = 1;
            stopAnim(dispFriends);
            stopAnim(dispAkira);
            const int frame = akiraSupportRootTop->currentFrame();
            dispAkira = akiraMedia;
            // Carries the support clip's frame number over to the filming clip, within that clip's
            // length: frame 40 in a clip of 30 becomes 30, and 0 becomes 1.
            dispAkira->gotoAndStop(std::clamp(frame, 1, dispAkira->totalFrames()));
            dispAkira->setVisible(true);
            dispAkira->play();
            stopAnim(dispYuto);
            dispYuto = yutoSupportRootTop;
            startAnim(dispYuto);
            // From now on gritchAnim takes a capture on each of its passes in the upper row.
            isPointingCameraSh = 1;
            stopAnim(dispTv);
            dispTv = tvBattle;
            // Step 1 is applied at once, so the screen is already flat before the switch-on state
            // takes its first step.
            tvSwitchOnCnt = 1;
            applyTvAnimStep();
            changeAnimStat(STAT_TV_SWITCH_ON);
            playSe("SE_MONITOR_DISP");
            logStage("hitCheck() @ カメラで中継開始。");
            return true;
        }
        default:
            return false;
    }
}

// The outcome follows from the flags: no friends taken gives the heat ray, friends with the camera
// give the win, and friends without it, even if never placed on the roof, give the punch.
bool STAGE_HERO::goToStartGame() {
    if (animStat != STAT_RECEPTION || !isShGigantic) return false;
    beginEnding();
    playSe("SE_START_MATCH");
    stopAnim(dispTv);
    if (!friendsTaken()) {
        skyscrapers->setVisible(false);
        startEnding(endHeatRayLose, ConstantTag::STICKER_BAD3, STAT_END_SH_HEAT_RAY_LOSE,
                    RESULT_SH_HEAT_RAY_LOSE);
    } else if (isFriendEquipCamera) {
        skyscrapers->setVisible(false);
        building->setVisible(false);
        stopAnim(dispFriends);
        startEnding(endShWin, ConstantTag::STICKER_GOOD, STAT_END_SH_WIN);
    } else {
        startEnding(endPunchLose1, ConstantTag::STICKER_BAD1, STAT_END_SH_PUNCH_LOSE1,
                    RESULT_SH_PUNCH_LOSE);
    }
    startAnim(dispTv);
    logStage("goToStartGame() @ 戦いが始まる。");
    // The stage's own requests hide the arrows and the button from the next frame on.
    return false;
}

// Drops the television's bitmaps and tables before the base class clears up. No frame may run
// afterwards without a new init, as gritchAnim and applyTvAnimStep use what is released here.
void STAGE_HERO::remove() {
    dispTv = dispFriends = nullptr;
    tvAnimXs.clear();
    tvAnimYs.clear();
    cameraBmd = nullptr;
    cameraBmp = nullptr;
    glitchSourceBmd = glitchTargetBmd = nullptr;
    glitchTargetBitmap = nullptr;
    cameraRectangle = {};
    cameraMatrix = {};
    MULTI_STAGE_BASE::remove();
}
