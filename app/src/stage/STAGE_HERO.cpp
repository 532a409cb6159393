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
constexpr uint32_t TRANSPARENT_WHITE = 0x00FFFFFF;
constexpr uint32_t OPAQUE_WHITE = 0xFFFFFFFF;

// The scale of the television per switch-on step: a flat line that opens to the picture.
constexpr std::array<double, STAGE_HERO::TV_ANIM_STEPS> TV_ANIM_XS{0, 1, 0.752, 0.505, 0.257, 0.01, 0.257, 0.505,
                                                                   0.752, 1, 1, 1, 1, 1, 1, 1};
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

StageScene::Rules STAGE_HERO::sceneRules() {
    constexpr int COLUMN_1 = ConstantTag::CAMERA_1;
    return {.taps = {{TAP_WAGON_DOOR, "hitArea_wagonDoor", COLUMN_1, ROW_2},
                     {TAP_FRIENDS, "hitArea_itemFriends", COLUMN_1, ROW_2},
                     {TAP_ITEM_BIG_DIGGER, "hitArea_itemBigDigger", COLUMN_1, ROW_1},
                     {TAP_ITEM_CAMERA, "hitArea_itemCamera", COLUMN_1, ROW_2}},
            // The hero's area is tested on either row: on row 1 it takes the drop and refuses it.
            .drops = {{"hitArea_useBigDiggerSh", 0, 0},
                      {"hitArea_useBigDiggerMonster", COLUMN_1, ROW_1},
                      {"hitArea_useFriendsPlace", COLUMN_1, ROW_1}}};
}

std::vector<std::string> STAGE_HERO::requiredNames() {
    return withRuleNames(
        {"dummy", "mc_fade", "mc_bgTop", "mc_bgBottom", "mc_moveShadow", "anim_shStandingStill",
         "anim_shGigantificationJump", "anim_shGigantificationLanding", "anim_shGigantic", "anim_akiraStandingStill",
         "anim_yutoStandingStill", "anim_akiraSupport", "anim_yutoSupport", "anim_akiraSupportRootTop",
         "anim_yutoSupportRootTop", "anim_akiraMedia", "anim_friendSendOffGround", "anim_friendsStanding",
         "mc_friendSendOffRoofTop", "mc_friendDespairRootTop", "anim_monsterStanding", "mc_skyscrapers",
         "mc_building", "anim_effectSmokeTop", "anim_effectSmokeBottom", "mc_wagonCar", "anim_wagonCarDoor",
         "mc_itemBigDigger", "mc_itemCamera", "mc_tvContainer", "mc_tvNotShown", "mc_tvBattle",
         "anim_tvEveryoneYell", "anim_tvFamilyYell", "anim_tvEveryoneWin", "anim_tvReporters",
         "anim_tvEveryoneAnxiety", "mc_akiraCameraArea", "endAnim_shPunchLose1", "endAnim_shPunchLose2",
         "endAnim_shHeatRayLose", "endAnim_monsterDrink", "endAnim_monsterDrinkSh", "endAnim_monsterDrinkFriend",
         "endAnim_shWin", "hitArea_useCameraFriends"},
        sceneRules());
}

STAGE_HERO::STAGE_HERO() : MULTI_STAGE_BASE(CLASS_NAME, requiredNames(), sceneRules(), MAX_ITEM) {}

std::string STAGE_HERO::checkTvGeometry(const TvGeometry& g) {
    auto positive = [](double v) { return std::isfinite(v) && v > 0; };
    if (!positive(g.cameraAreaWidth) || !positive(g.cameraAreaHeight))
        return "mc_akiraCameraArea has no area";
    if (!positive(g.notShownWidth)) return "mc_tvNotShown has no width";
    // The row shifts divide by the height and the bitmaps take whole pixels.
    if (int(g.containerWidth) < 1 || int(g.containerHeight) < 1) return "mc_tvContainer is under one pixel";
    if (g.mediaFrames < 1) return "anim_akiraMedia has no frames";
    return "";
}

void STAGE_HERO::init() {
    initScene();
    stillPictures({"mc_bgTop", "mc_bgBottom", "mc_moveShadow", "anim_shStandingStill", "anim_shGigantificationJump",
                   "anim_shGigantificationLanding", "anim_shGigantic", "anim_akiraStandingStill",
                   "anim_yutoStandingStill", "anim_akiraSupport", "anim_yutoSupport", "anim_akiraSupportRootTop",
                   "anim_yutoSupportRootTop", "anim_akiraMedia", "anim_friendSendOffGround", "anim_friendsStanding",
                   "mc_friendSendOffRoofTop", "mc_friendDespairRootTop", "anim_monsterStanding", "mc_skyscrapers",
                   "mc_building", "anim_effectSmokeTop", "anim_effectSmokeBottom", "mc_wagonCar",
                   "anim_wagonCarDoor", "mc_itemBigDigger", "mc_itemCamera", "mc_tvContainer", "mc_tvNotShown",
                   "mc_tvBattle", "anim_tvEveryoneYell", "anim_tvFamilyYell", "anim_tvEveryoneWin",
                   "anim_tvReporters", "anim_tvEveryoneAnxiety", "mc_akiraCameraArea", "endAnim_shPunchLose1",
                   "endAnim_shPunchLose2", "endAnim_shHeatRayLose", "endAnim_monsterDrink",
                   "endAnim_monsterDrinkSh", "endAnim_monsterDrinkFriend", "endAnim_shWin"});
    startAnims({"anim_shStandingStill", "anim_akiraStandingStill", "anim_yutoStandingStill", "anim_monsterStanding",
                "anim_effectSmokeTop", "anim_effectSmokeBottom"});
    stopAnims({"anim_shGigantificationJump", "anim_shGigantificationLanding", "anim_shGigantic", "anim_akiraSupport",
               "anim_yutoSupport", "anim_akiraSupportRootTop", "anim_yutoSupportRootTop", "anim_akiraMedia",
               "anim_friendSendOffGround", "anim_friendsStanding", "anim_tvEveryoneYell", "anim_tvFamilyYell",
               "anim_tvEveryoneWin", "anim_tvReporters", "anim_tvEveryoneAnxiety"});
    setStopAnim(clip("anim_wagonCarDoor"), true);
    setUpTelevision();
    stopAnims({"endAnim_shPunchLose1", "endAnim_shPunchLose2", "endAnim_shHeatRayLose", "endAnim_monsterDrink",
               "endAnim_monsterDrinkSh", "endAnim_monsterDrinkFriend", "endAnim_shWin"});
    hideChildren({"mc_moveShadow", "mc_friendSendOffRoofTop", "mc_friendDespairRootTop", "mc_itemCamera",
                  "mc_tvNotShown", "mc_tvBattle", "mc_akiraCameraArea", "hitArea_wagonDoor", "hitArea_itemCamera"});
    dispSh = clip("anim_shStandingStill");
    dispYuto = clip("anim_yutoStandingStill");
    dispAkira = clip("anim_akiraStandingStill");
    dispMonster = clip("anim_monsterStanding");
    dispTv = clip("mc_tvNotShown");
    tvAnimXs.assign(TV_ANIM_XS.begin(), TV_ANIM_XS.end());
    tvAnimYs.assign(TV_ANIM_YS.begin(), TV_ANIM_YS.end());
    setStartButtonBmp("BMP_START_HERO");
    bgAlignment();
    hideStartButton();
    // The scene's arrow evaluation must not bring the button back before the hero has grown.
    disableMoveEndStartButtonVisibleCheck();
    screenShakeDelayCnt = int(main->fps * 2.5);
    logStage("init() @ 開始。");
}

void STAGE_HERO::setUpTelevision() {
    auto area = clip("mc_akiraCameraArea");
    auto notShown = clip("mc_tvNotShown");
    auto battle = clip("mc_tvBattle");
    auto tv = clip("mc_tvContainer");
    auto media = clip("anim_akiraMedia");
    const TvGeometry g{area->width(), area->height(), notShown->width(), tv->width(), tv->height(),
                       media->totalFrames()};
    if (const std::string fault = checkTvGeometry(g); !fault.empty()) {
        Log::logError(CLASS_NAME, "init() @ テレビの寸法が不正です（" + fault + "）。");
        return;
    }
    cameraBmd = std::make_shared<rt::BitmapData>(int(g.cameraAreaWidth), int(g.cameraAreaHeight), true, OPAQUE_WHITE);
    cameraBmp = std::make_shared<rt::Bitmap>(cameraBmd, true);
    cameraBmp->setScale(g.notShownWidth / g.cameraAreaWidth);
    battle->removeChildren();
    battle->addChild(cameraBmp);

    glitchWidth = int(g.containerWidth);
    glitchHeight = int(g.containerHeight);
    glitchSourceBmd = std::make_shared<rt::BitmapData>(glitchWidth, glitchHeight, true, TRANSPARENT_WHITE);
    glitchTargetBmd = glitchSourceBmd->clone();
    tv->removeChildren();
    glitchTargetBitmap = std::make_shared<rt::Bitmap>(glitchTargetBmd, true);
    glitchTargetBitmap->setX(-glitchWidth / 2.0);
    glitchTargetBitmap->setY(-glitchHeight / 2.0);
    tv->addChild(glitchTargetBitmap);
    glitchMatrix = rt::Matrix::scaling(tv->scaleX(), tv->scaleY());
    glitchMatrix.translate(glitchWidth / 2.0, glitchHeight / 2.0);
    const rt::Rect clipRect{0, 0, double(glitchWidth), double(glitchHeight)};
    glitchTargetBmd->fillRect(glitchTargetBmd->rect(), TRANSPARENT_WHITE);
    rt::drawInto(*glitchTargetBmd, *notShown, glitchMatrix, {}, &clipRect, true);
    tvReady = true;
}

void STAGE_HERO::setStartButton(const std::shared_ptr<rt::DisplayObjectContainer>& button) {
    MULTI_STAGE_BASE::setStartButton(button);
    setStartButtonPosY(-100);
}

void STAGE_HERO::advanceMoveAnim() {
    for (const auto& mc : {dispSh, dispYuto, dispAkira, dispMonster, clip("anim_effectSmokeTop"),
                           clip("anim_effectSmokeBottom")})
        startAnim(mc);
}

void STAGE_HERO::bgAlignment() {
    // The background of the row on screen lies above the other one.
    auto back = clip(currentUpDownCameraNo == ROW_1 ? "mc_bgBottom" : "mc_bgTop");
    if (back) setChildIndex(back.get(), 0);
}

void STAGE_HERO::cameraDraw() {
    if (!cameraPrepared) {
        auto area = clip("mc_akiraCameraArea");
        cameraRectangle = {0, 0, area->width(), area->height()};
        cameraMatrix = rt::Matrix::translation(-area->x(), -area->y());
        cameraPrepared = true;
    }
    // Drawn over the last capture, in the scene's own coordinates: neither the camera nor a
    // shake moves the filmed area.
    rt::drawInto(*cameraBmd, *this, cameraMatrix, {}, &cameraRectangle, true);
    cameraBmp->setX(-cameraBmp->width() / 2);
    cameraBmp->setY(-cameraBmp->height() / 2);
}

void STAGE_HERO::gritchAnim() {
    if (!tvReady || currentUpDownCameraNo != ROW_1 || dispTv == clip("mc_tvNotShown")) return;
    if (isPointingCameraSh == 1) cameraDraw();
    const rt::Rect clipRect{0, 0, double(glitchWidth), double(glitchHeight)};
    glitchSourceBmd->fillRect(glitchSourceBmd->rect(), TRANSPARENT_WHITE);
    rt::drawInto(*glitchSourceBmd, *dispTv, glitchMatrix, {}, &clipRect, true);
    glitchTargetBmd->lock();
    const double limit = glitchWidth / 2;
    for (int n = glitchHeight - 1; n >= 0; --n) {
        const double theta = glitchTempThetas[size_t(glitchTempThetaIdx)];
        glitchTempThetaIdx = (glitchTempThetaIdx + 1) % GLITCH_THETAS;
        const double offset = std::clamp(std::tan(theta * n / glitchHeight), -limit, limit);
        glitchSourceRect.x = offset;
        glitchSourceRect.y = n;
        glitchSourceRect.width = glitchWidth - offset;
        glitchDestPoint.y = n;
        glitchTargetBmd->copyPixels(*glitchSourceBmd, glitchSourceRect, glitchDestPoint);
    }
    glitchTargetBmd->unlock();
}

void STAGE_HERO::applyTvAnimStep() {
    auto tv = clip("mc_tvContainer");
    tv->setScaleX(tvAnimXs[size_t(tvSwitchOnCnt)]);
    tv->setScaleY(tvAnimYs[size_t(tvSwitchOnCnt)]);
}

void STAGE_HERO::everyFrame() {
    gritchAnim();
    if (animStat != STAT_RECEPTION || currentUpDownCameraNo != ROW_2) return;
    // The monster's footsteps on the street.
    shakeAnimEnterFrame();
    if (++screenShakeDelayCnt >= int(main->fps * 3)) {
        screenShakeDelayCnt = 0;
        startShakeScreen();
        playSe("SE_BIG_FOOTSTEPS");
        logStage("playLoop() @ 足音で揺れる。");
    }
}

void STAGE_HERO::duringPan() {
    auto shadow = clip("mc_moveShadow");
    shadow->setY(shadow->y() + shadowMoveSpeed);
}

void STAGE_HERO::cameraUpMoveNotice() {
    MULTI_STAGE_BASE::cameraUpMoveNotice();
    auto shadow = clip("mc_moveShadow");
    shadow->setVisible(true);
    shadow->setY(shadowUpPoint);
    shadowMoveSpeed = shadowMoveLength / int(main->fps * 0.25);
    screenShakeDelayCnt = 0;
    if (isScreenShake()) {
        stopShakeAnim();
        main->soundMaster->stopSE("SE_BIG_FOOTSTEPS");
    }
}

void STAGE_HERO::cameraDownMoveNotice() {
    MULTI_STAGE_BASE::cameraDownMoveNotice();
    auto shadow = clip("mc_moveShadow");
    shadow->setVisible(true);
    shadow->setY(shadowDownPoint);
    shadowMoveSpeed = -shadowMoveLength / int(main->fps * 0.35);
}

void STAGE_HERO::cameraMoveEnd() {
    MULTI_STAGE_BASE::cameraMoveEnd();
    clip("mc_moveShadow")->setVisible(false);
    bgAlignment();
    if (animStat == STAT_END_SH_PUNCH_LOSE2) {
        stopAnim(clip("endAnim_shPunchLose1"));
        startAnim(clip("endAnim_shPunchLose2"));
    } else if (animStat == STAT_END_MONSTER_DRINK2) {
        if (!friendsTaken()) {
            stopAnim(dispAkira);
            stopAnim(dispYuto);
            startAnim(clip("endAnim_monsterDrinkFriend"));
        }
        stopAnim(dispSh);
        startAnim(clip("endAnim_monsterDrinkSh"));
    }
}

void STAGE_HERO::showRoofFriends(const char* picture) {
    stopAnim(dispAkira);
    stopAnim(dispYuto);
    stopAnim(dispFriends);
    dispFriends = clip(picture);
    dispFriends->setVisible(true);
}

void STAGE_HERO::showOnTv(const char* source) {
    stopAnim(dispTv);
    dispTv = clip(source);
    startAnim(dispTv);
}

void STAGE_HERO::stateStep(int state) {
    switch (state) {
        case STAT_SH_GIGANTIFICATION_JUMP: {
            auto jump = clip("anim_shGigantificationJump");
            const std::string label = labelSound(jump);
            if (label == "STOP_SE_DRINK_LOT_SLOWLY") main->soundMaster->stopSE("SE_DRINK_LOT_SLOWLY");
            if (label == "FRIEND_GAZE" && !friendsTaken()) {
                stopAnim(dispAkira);
                stopAnim(dispYuto);
                startAnim(clip("anim_friendSendOffGround"));
            }
            if (!atLastFrame(jump)) return;
            moveCameraUp();
            stopAnim(jump);
            startAnim(clip("anim_shGigantificationLanding"));
            changeAnimStat(STAT_SH_GIGANTIFICATION_LANDING);
            return;
        }
        case STAT_SH_GIGANTIFICATION_LANDING: {
            auto landing = clip("anim_shGigantificationLanding");
            shakeAnimEnterFrame();
            if (labelSound(landing) == "SHAKE_SCREEN") {
                startShakeScreen();
                playSe("SE_GIANT_LANDING");
            }
            if (!atLastFrame(landing) || !waited(1.0)) return;
            stopAnim(landing);
            dispSh = clip("anim_shGigantic");
            if (!friendsTaken()) {
                stopAnim(clip("anim_friendSendOffGround"));
                dispAkira = clip("anim_akiraSupport");
                dispYuto = clip("anim_yutoSupport");
                startAnim(dispAkira);
                startAnim(dispYuto);
            }
            startAnim(dispSh);
            enableMoveEndButtonVisibleCheck();
            enableMoveEndStartButtonVisibleCheck();
            moveButtonDispCheck();
            dispStartButton();
            changeAnimStat(STAT_RECEPTION);
            logStage("stateStep() @ 巨大化した。");
            return;
        }
        case STAT_TV_SWITCH_ON:
            ++tvSwitchOnCnt;
            applyTvAnimStep();
            if (tvSwitchOnCnt < TV_ANIM_STEPS - 1) return;
            enableMoveEndButtonVisibleCheck();
            moveButtonDispCheck();
            if (isShGigantic) {
                enableMoveEndStartButtonVisibleCheck();
                dispStartButton();
            }
            changeAnimStat(STAT_RECEPTION);
            return;
        case STAT_END_SH_PUNCH_LOSE1: {
            auto punch = clip("endAnim_shPunchLose1");
            if (labelSound(punch) == "FRIEND_SEND_OFF" && isFriendRoofTop) showRoofFriends("mc_friendSendOffRoofTop");
            if (!atLastFrame(punch) || !waited(0.5)) return;
            moveCameraDown();
            changeAnimStat(STAT_END_SH_PUNCH_LOSE2);
            return;
        }
        case STAT_END_SH_PUNCH_LOSE2: {
            auto punch = clip("endAnim_shPunchLose2");
            labelSound(punch);
            // Started only when the pan down has ended.
            if (punch->visible()) endAtLastFrame(punch, ConstantTag::RESULT_BAD, RESULT_SH_PUNCH_LOSE);
            return;
        }
        case STAT_END_SH_HEAT_RAY_LOSE: {
            auto ray = clip("endAnim_shHeatRayLose");
            labelSound(ray);
            endAtLastFrame(ray, ConstantTag::RESULT_BAD, RESULT_SH_HEAT_RAY_LOSE);
            return;
        }
        case STAT_END_MONSTER_DRINK1: {
            const std::string label = labelSound(clip("endAnim_monsterDrink"));
            if (label == "STOP_SE_DRINK_LOT_SLOWLY") {
                main->soundMaster->stopSE("SE_DRINK_LOT_SLOWLY");
            } else if (label == "MONSTER_SCALE_UP") {
                playSe("SE_MUSTER_STRENGTH");
                if (isFriendRoofTop) showRoofFriends("mc_friendDespairRootTop");
            } else if (label == "CAMERA_MOVE_DOWN") {
                dispSh = clip("anim_shStandingStill");
                startAnim(dispSh);
                disableMoveEndButtonVisibleCheck();
                disableMoveEndStartButtonVisibleCheck();
                labelCameraMove(ConstantTag::MOVE_DOWN, 0);
                changeAnimStat(STAT_END_MONSTER_DRINK2);
            }
            return;
        }
        case STAT_END_MONSTER_DRINK2: {
            auto panic = clip("endAnim_monsterDrinkSh");
            labelSound(panic);
            if (panic->visible()) endAtLastFrame(panic, ConstantTag::RESULT_BAD, resultType);
            return;
        }
        case STAT_END_SH_WIN: {
            auto win = clip("endAnim_shWin");
            const std::string label = labelSound(win);
            if (label == "TV_YELL") {
                playSe("SE_REACTION");
                stopAnim(dispAkira);
                isPointingCameraSh = 0;
                showOnTv("anim_tvEveryoneYell");
            } else if (label == "TV_FAMILY_YELL") {
                showOnTv("anim_tvFamilyYell");
            } else if (label == "TV_WIN") {
                stopAnim(dispYuto);
                showOnTv("anim_tvEveryoneWin");
                playSe("SE_QUIZ_CHEERS3");
            }
            endAtLastFrame(win, ConstantTag::RESULT_GOOD, 1);
            return;
        }
        default:
            return;
    }
}

void STAGE_HERO::onTap(int tapCode) {
    switch (tapCode) {
        case TAP_WAGON_DOOR:
            showChild("hitArea_wagonDoor", false);
            startAnim(clip("anim_wagonCarDoor"));
            showChild("mc_itemCamera");
            showChild("hitArea_itemCamera");
            playSe("SE_CAR_DOOR_OPEN");
            break;
        case TAP_FRIENDS:
            if (!obtainItem(ITEM_FRIENDS)) break;
            stopAnim(dispAkira);
            stopAnim(dispYuto);
            showChild("hitArea_itemFriends", false);
            showChild("hitArea_wagonDoor");
            break;
        case TAP_ITEM_BIG_DIGGER:
            pickUpItem(ITEM_BIG_DIGGER, "mc_itemBigDigger", "hitArea_itemBigDigger");
            break;
        case TAP_ITEM_CAMERA:
            // The camera can be reached only once the door has opened all the way.
            if (clip("anim_wagonCarDoor")->isPlaying()) break;
            pickUpItem(ITEM_CAMERA, "mc_itemCamera", "hitArea_itemCamera");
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
    disableMoveEndButtonVisibleCheck();
}

bool STAGE_HERO::onDrop(ItemMC& item) {
    switch (item.itemNo()) {
        case ITEM_BIG_DIGGER:
            if (isDropOn("hitArea_useBigDiggerSh", item)) {
                if (!onTile(ConstantTag::CAMERA_1, ROW_2)) return false;
                isShGigantic = 1;
                stopAnim(dispSh);
                startAnim(clip("anim_shGigantificationJump"));
                if (isFriendRoofTop) {
                    stopAnim(dispFriends);
                    if (!isFriendEquipCamera) {
                        dispAkira = clip("anim_akiraSupportRootTop");
                        startAnim(dispAkira);
                    }
                    dispYuto = clip("anim_yutoSupportRootTop");
                    startAnim(dispYuto);
                }
                changeAnimStat(STAT_SH_GIGANTIFICATION_JUMP);
                moveButtonHideCheck();
                disableMoveEndButtonVisibleCheck();
                playSe("SE_REACTION");
                if (isScreenShake()) {
                    stopShakeAnim();
                    main->soundMaster->stopSE("SE_BIG_FOOTSTEPS");
                }
                logStage("hitCheck() @ ヒーローが巨大化ドリンクを飲む。");
                return true;
            }
            if (!isDropOn("hitArea_useBigDiggerMonster", item)) return false;
            beginEnding();
            playSe("SE_REACTION");
            startEnding(clip("endAnim_monsterDrink"), ConstantTag::STICKER_BAD2, STAT_END_MONSTER_DRINK1,
                        friendsTaken() ? RESULT_MONSTER_GIANT_NOT_FRIEND : RESULT_MONSTER_GIANT);
            logStage("ending @ endAnim_monsterDrink");
            return true;
        case ITEM_FRIENDS:
            if (!isDropOn("hitArea_useFriendsPlace", item)) return false;
            if (isShGigantic) {
                dispAkira = clip("anim_akiraSupportRootTop");
                dispYuto = clip("anim_yutoSupportRootTop");
                startAnim(dispAkira);
                startAnim(dispYuto);
            } else {
                dispFriends = clip("anim_friendsStanding");
                startAnim(dispFriends);
            }
            isFriendRoofTop = 1;
            playSe("SE_ON_SOIL_MOVE");
            return true;
        case ITEM_CAMERA: {
            if (!isFriendRoofTop || !isDropOn("hitArea_useFriendsPlace", item)) return false;
            isFriendEquipCamera = 1;
            stopAnim(dispFriends);
            stopAnim(dispAkira);
            const int frame = clip("anim_akiraSupportRootTop")->currentFrame();
            dispAkira = clip("anim_akiraMedia");
            dispAkira->gotoAndStop(std::clamp(frame, 1, dispAkira->totalFrames()));
            dispAkira->setVisible(true);
            dispAkira->play();
            stopAnim(dispYuto);
            dispYuto = clip("anim_yutoSupportRootTop");
            startAnim(dispYuto);
            isPointingCameraSh = 1;
            stopAnim(dispTv);
            dispTv = clip("mc_tvBattle");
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

bool STAGE_HERO::goToStartGame() {
    if (animStat != STAT_RECEPTION || !isShGigantic) return false;
    beginEnding();
    playSe("SE_START_MATCH");
    stopAnim(dispTv);
    if (!friendsTaken()) {
        showChild("mc_skyscrapers", false);
        startEnding(clip("endAnim_shHeatRayLose"), ConstantTag::STICKER_BAD3, STAT_END_SH_HEAT_RAY_LOSE,
                    RESULT_SH_HEAT_RAY_LOSE);
    } else if (isFriendEquipCamera) {
        showChild("mc_skyscrapers", false);
        showChild("mc_building", false);
        stopAnim(dispFriends);
        startEnding(clip("endAnim_shWin"), ConstantTag::STICKER_GOOD, STAT_END_SH_WIN);
    } else {
        startEnding(clip("endAnim_shPunchLose1"), ConstantTag::STICKER_BAD1, STAT_END_SH_PUNCH_LOSE1,
                    RESULT_SH_PUNCH_LOSE);
    }
    startAnim(dispTv);
    logStage("goToStartGame() @ 戦いが始まる。");
    // The stage's own requests hide the arrows and the button from the next frame on.
    return false;
}

void STAGE_HERO::remove() {
    dispMonster = dispTv = dispFriends = nullptr;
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
