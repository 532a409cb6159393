#include "src/stage/STAGE_RAIN.h"

#include "Main.h"
#include "src/game/ItemMC.h"
#include "lib/AnimHelper/AnimHelperManager.h"
#include "lib/Pro.h"
#include "lib/SoundMaster.h"
#include "system/MyClickManager.h"
#include "tessary/core/Log.h"
#include "tessary/utility/McUtil.h"

namespace {

void note(const std::string& text) { Log::logInfo(STAGE_RAIN::CLASS_NAME, text); }

const char* const kStills[] = {"mc_bg", "mc_signboard", "mc_manhole", "mc_manholeLid", "mc_shStandard",
                               "mc_shRainCoat", "mc_shUmbrella", "mc_shRainCoatUmbrella", "raincoat"};
// Drawn for the umbrella, which this scene never hands out: hidden and still for good.
const char* const kUmbrellaEndings[] = {"endAnim_shLightningStrike", "endAnim_shRainCoatLightningStrike",
                                        "endAnim_shManholeUmbrella1", "endAnim_shManholeUmbrella2",
                                        "endAnim_shManholeUmbrellaRainCoat1", "endAnim_shManholeUmbrellaRainCoat2"};

}  // namespace

std::vector<std::string> STAGE_RAIN::requiredNames() {
    std::vector<std::string> names = {"mc_fade", "mc_bg", "mc_signboard", "mc_manhole", "mc_manholeLid",
                                      "mc_shStandard", "mc_shRainCoat", "mc_shUmbrella", "mc_shRainCoatUmbrella",
                                      "raincoat", "anim_cloud", "anim_rain", "anim_lightningStrike", "anim_puddle",
                                      "anim_puddle2", "manholeOpen", "yubi_cappa", "yubi_itemSwipe", "yubi_manhole",
                                      "endAnim_shSoakingWet", "endAnim_shSurprisedThunder", "endAnim_shManhole1",
                                      "endAnim_shManhole2", "endAnim_shEscape1", "endAnim_shEscape2",
                                      "hitArea_manhole", "hitArea_itemRainCoat", "hitArea_useRainCoatSh",
                                      "hitArea_useUmbrellaSh"};
    names.insert(names.end(), std::begin(kUmbrellaEndings), std::end(kUmbrellaEndings));
    return names;
}

STAGE_RAIN::STAGE_RAIN() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(ITEM_MAX); }
STAGE_RAIN::~STAGE_RAIN() = default;

void STAGE_RAIN::init() {
    fadeMC = clip("mc_fade");
    fadeMC->setVisible(false);
    for (const char* still : kStills) McUtil::disableTap(container(still));

    shStandard = clip("mc_shStandard");
    shRainCoat = clip("mc_shRainCoat");
    manholeLid = clip("mc_manholeLid");
    raincoat = clip("raincoat");
    for (const char* hidden : {"mc_shRainCoat", "mc_shUmbrella", "mc_shRainCoatUmbrella"}) clip(hidden)->setVisible(false);
    shRainCoat->gotoAndStop(1);

    cloud = clip("anim_cloud");
    rain = clip("anim_rain");
    lightningStrike = clip("anim_lightningStrike");
    puddle = clip("anim_puddle");
    puddle2 = clip("anim_puddle2");
    manholeOpen = clip("manholeOpen");
    yubiCappa = clip("yubi_cappa");
    yubiItemSwipe = clip("yubi_itemSwipe");
    yubiManhole = clip("yubi_manhole");
    endSoakingWet = clip("endAnim_shSoakingWet");
    endSurprisedThunder = clip("endAnim_shSurprisedThunder");
    endManhole1 = clip("endAnim_shManhole1");
    endManhole2 = clip("endAnim_shManhole2");
    endEscape1 = clip("endAnim_shEscape1");
    endEscape2 = clip("endAnim_shEscape2");
    setStartAnim(cloud);
    for (const auto& mc : {rain, lightningStrike, puddle, puddle2, endSoakingWet, endSurprisedThunder, endManhole1,
                           endManhole2, endEscape1, endEscape2, manholeOpen, yubiCappa, yubiItemSwipe, yubiManhole})
        setStopAnim(mc);
    for (const char* name : kUmbrellaEndings) setStopAnim(clip(name));

    hitManhole = findByPath("hitArea_manhole");
    hitItemRainCoat = findByPath("hitArea_itemRainCoat");
    hitUseRainCoatSh = findByPath("hitArea_useRainCoatSh");
    auto& clicks = *main->myClickManager;
    clicks.addEventListener(hitManhole, [this](rt::MouseEvent&) { buttonFlg = TAP_MANHOLE; });
    clicks.addEventListener(hitItemRainCoat, [this](rt::MouseEvent&) { buttonFlg = TAP_ITEM_RAIN_COAT; });
    for (const char* target : {"hitArea_useRainCoatSh", "hitArea_useUmbrellaSh"}) {
        findByPath(target)->setVisible(false);
        McUtil::disableTap(container(target));
    }

    if (main->pro->checkStageStat(stageNo) < ConstantTag::STEP_CLEAR_TAIKI) {
        firstFlg = 1;
        cloud->stop();
        cloud->setX(-double(TUTORIAL_START_COUNT) * CLOUD_MOVE_LENGTH / TOTAL_GAME_FRAME);
        gameAnimCnt = TUTORIAL_START_COUNT;
    }
    cloudAnimHelper = std::make_unique<AnimHelperManager>();
    cloudAnimHelper->setMoveGradually(cloud, cloud->x() - CLOUD_MOVE_LENGTH, cloud->y(), TOTAL_GAME_FRAME);

    checkShEquip();
    isRainActive = 1;
    note(firstFlg ? "init() @ チュートリアル開始。" : "init() @ 開始。");
}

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

void STAGE_RAIN::playLoop() {
    mcMove();
    const int tap = buttonFlg;
    buttonFlg = 0;

    if (firstFlg == 1) tutorialFinger();

    // The lid's slide sounds once as the clip arrives on its frame, not while it rests there.
    const int openFrame = manholeOpen->currentFrame();
    if (openFrame == MANHOLE_OPEN_SLIDE_FRAME && lastManholeOpenFrame != MANHOLE_OPEN_SLIDE_FRAME)
        main->soundMaster->playSE("SE_STONE_SLIDE");
    lastManholeOpenFrame = openFrame;

    // The tutorial's end: once the manhole is open and the raincoat on, the hero jumps in.
    if (firstFlg == 1 && openFrame == MANHOLE_OPEN_WAIT_FRAME && shRainCoat->currentFrame() == shRainCoat->totalFrames()) {
        dispSh->setVisible(false);
        isManholeIn = 1;
        addReservationCard(ConstantTag::STICKER_GOOD);
        manholeOpen->gotoAndPlay(MANHOLE_OPEN_WAIT_FRAME + 1);
        startAnim(cloud);
        changeAnimStat(STAT_END_ESCAPE_1);
        firstFlg = 0;
        tutoStep = TUTO_END;
        tutoCnt = 0;
        note("playLoop() @ チュートリアル: マンホールに飛び込む。");
    }

    if (firstFlg == 0) rainEnterFrame();

    switch (animStat) {
        case STAT_RESULT:
        case STAT_CAMERA_MOVE:
            return;
        case STAT_END_BAD:
            playSe(frameLabel(badEndAnim));
            if (badEndAnim->currentFrame() == badEndAnim->totalFrames()) gotoResult(ConstantTag::RESULT_BAD, resultType);
            return;
        case STAT_END_MANHOLE_1:
            playSe(frameLabel(badEndAnim));
            return;
        case STAT_END_MANHOLE_2:
            endingCues(badEndAnim);
            if (badEndAnim->currentFrame() == badEndAnim->totalFrames()) gotoResult(ConstantTag::RESULT_BAD, resultType);
            return;
        case STAT_END_ESCAPE_1:
            playSe(frameLabel(endEscape1));
            return;
        case STAT_END_ESCAPE_2:
            endingCues(endEscape2);
            if (endEscape2->currentFrame() == endEscape2->totalFrames()) gotoResult(ConstantTag::RESULT_GOOD, 1);
            return;
        default:
            break;
    }
    if (animStat == STAT_RECEPTION) onTap(tap);
    STAGE_BASE::playLoop();
}

void STAGE_RAIN::tutorialFinger() {
    if (tutoCnt == -1 || ++tutoCnt < TUTORIAL_FINGER_DELAY) return;
    tutoCnt = -1;
    rt::MovieClipPtr finger;
    if (tutoStep == TUTO_TAKE_RAIN_COAT) finger = yubiCappa;
    else if (tutoStep == TUTO_WEAR_RAIN_COAT) finger = yubiItemSwipe;
    else if (tutoStep == TUTO_TAP_MANHOLE) finger = yubiManhole;
    if (!finger) return;
    finger->setVisible(true);
    finger->gotoAndPlay(1);
    note("playLoop() @ チュートリアル: 指 " + finger->name() + " 表示。");
}

void STAGE_RAIN::endingCues(const rt::MovieClipPtr& endClip) {
    const std::string label = frameLabel(endClip);
    playSe(label);
    if (label == "MANHOLE_OPEN") {
        main->soundMaster->playSE("SE_STONE_SLIDE");
        main->soundMaster->playSE("SE_DIVE_WATER");
    }
}

void STAGE_RAIN::rainEnterFrame() {
    if (isRainActive == 0) return;
    ++gameAnimCnt;
    cloudAnimHelper->play_loop();
    rain->setX(cloud->x());
    auto weather = [this](const std::string& what) {
        note("rainEnterFrame() @ 天気 " + std::to_string(gameAnimCnt) + " " + what);
    };
    switch (gameAnimCnt) {
        case FRAME_RAIN_START:
            main->soundMaster->playSE("SE_RAIN");
            startAnim(rain);
            weather("雨が降り始めた。");
            break;
        case FRAME_ZUBUNURE:
            weather("ずぶ濡れの時。");
            if (isManholeIn == 0 && isRainCoatEquip == 0) {
                dispSh->setVisible(false);
                startBadEnd(endSoakingWet, ConstantTag::STICKER_BAD1);
                resultType = RESULT_SOAKING_WET;
            }
            break;
        case FRAME_PUDDLE:
            startAnim(puddle);
            startAnim(puddle2);
            weather("水たまり。");
            break;
        case FRAME_LIGHTNING:
            weather("落雷。");
            if (isManholeIn == 1) {
                startAnim(lightningStrike);
                main->soundMaster->playSE("SE_LIGHTNING_STRIKE");
            } else if (isRainCoatEquip == 1) {
                dispSh->setVisible(false);
                resultType = RESULT_SURPRISED_THUNDER;
                startBadEnd(endSurprisedThunder, ConstantTag::STICKER_BAD3);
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
        default:
            break;
    }
}

void STAGE_RAIN::startBadEnd(const rt::MovieClipPtr& endClip, int card) {
    badEndAnim = endClip;
    startAnim(endClip);
    endFooterDown();
    addReservationCard(card);
    changeAnimStat(STAT_END_BAD);
}

void STAGE_RAIN::onTap(int tap) {
    switch (tap) {
        case TAP_MANHOLE:
            if (firstFlg == 1) {
                manholeLid->setVisible(false);
                startAnim(manholeOpen);
                hitManhole->setVisible(false);
                if (tutoStep == TUTO_TAP_MANHOLE) {
                    tutoStep = TUTO_MANHOLE_OPENED;
                    tutoCnt = -1;
                }
                yubiManhole->setVisible(false);
            } else {
                isManholeIn = 1;
                dispSh->setVisible(false);
                manholeLid->setVisible(false);
                endFooterDown();
                if (isRainCoatEquip == 1) {
                    addReservationCard(ConstantTag::STICKER_GOOD);
                    startAnim(endEscape1);
                    changeAnimStat(STAT_END_ESCAPE_1);
                } else {
                    badEndAnim = endManhole1;
                    addReservationCard(ConstantTag::STICKER_BAD2);
                    startAnim(endManhole1);
                    changeAnimStat(STAT_END_MANHOLE_1);
                }
            }
            main->soundMaster->playSE("SE_STONE_SLIDE");
            break;
        case TAP_ITEM_RAIN_COAT:
            tutoStep = TUTO_WEAR_RAIN_COAT;
            tutoCnt = 0;
            yubiCappa->setVisible(false);
            raincoat->setVisible(false);
            hitItemRainCoat->setVisible(false);
            obtainItem(ITEM_RAIN_COAT);
            break;
        default:
            break;
    }
}

bool STAGE_RAIN::hitCheck(ItemMC& item) {
    if (animStat != STAT_RECEPTION) return false;
    if (item.itemNo() != ITEM_RAIN_COAT || !hitUseRainCoatSh->hitTestPoint(item.x(), item.y())) return false;
    tutoStep = TUTO_TAP_MANHOLE;
    tutoCnt = 0;
    yubiItemSwipe->setVisible(false);
    isRainCoatEquip = 1;
    dispSh->setVisible(false);
    checkShEquip();
    main->soundMaster->playSE("SE_CLOTH_BASATTO");
    return true;
}

void STAGE_RAIN::remove() {
    if (cloudAnimHelper) cloudAnimHelper->remove();
    cloudAnimHelper.reset();
    badEndAnim.reset();
    for (auto* mc : {&shStandard, &shRainCoat, &manholeLid, &raincoat, &cloud, &rain, &lightningStrike, &puddle,
                     &puddle2, &manholeOpen, &yubiCappa, &yubiItemSwipe, &yubiManhole, &endSoakingWet,
                     &endSurprisedThunder, &endManhole1, &endManhole2, &endEscape1, &endEscape2})
        mc->reset();
    hitManhole.reset();
    hitItemRainCoat.reset();
    hitUseRainCoatSh.reset();
    STAGE_BASE::remove();
}
