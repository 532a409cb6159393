#include "src/stage/STAGE_TEST.h"

#include "Main.h"
#include "lib/Pro.h"
#include "lib/SoundMaster.h"
#include "src/game/ItemMC.h"
#include "tessary/core/Log.h"
#include "tessary/utility/McUtil.h"

namespace {
constexpr const char* kEndClips[] = {"endAnim_shSwitchArrestL",     "endAnim_shSwitchArrestR",
                                     "endAnim_shSwitchArrestQuickR", "endAnim_shSensorArrestBack",
                                     "endAnim_shSensorArrestFront",  "endAnim_shHideDeskArrest",
                                     "endAnim_shHideCabinetArrest",  "endAnim_shHideDuctEscape1",
                                     "endAnim_shHideDuctEscape2"};
constexpr const char* kClimbClips[] = {"anim_shMoveUpL", "anim_shMoveDownL", "anim_shMoveUpR", "anim_shMoveDownR"};
constexpr const char* kScenery[] = {
    "mc_bg", "mc_bg2", "mc_door", "mc_window", "mc_shelf", "mc_desk", "mc_chair", "mc_cabinet", "mc_cabinetDoor",
    "mc_lightSwitch", "mc_posterThanks", "mc_posterClover", "mc_poster3", "mc_ventHoleL", "mc_ventHoleR",
    "mc_notes", "mc_lostItemBox", "mc_statueMale", "mc_statueWoman", "mc_statueSensorLight", "mc_globe",
    "mc_test0Points", "mc_redPen", "mc_poster1", "mc_poster2", "mc_test100Points", "mc_printer",
    "mc_itemPosterCopy", "mc_ventL", "mc_ventR", "mc_jumpRopeTiedL", "mc_jumpRopeTiedR", "mc_itemJumpRope",
    "mc_itemDuctPoster", "mc_filterBelow", "mc_filterAreOnTop", "mc_upHecklerL", "mc_downHecklerL",
    "mc_upHecklerR", "mc_downHecklerR", "mc_shStandRight", "mc_shDuctL", "mc_shDuctR", "mc_securityGuardShadow",
    "mc_posterPlacePaste1", "mc_posterPlacePaste2"};
constexpr const char* kHecklers[] = {"mc_upHecklerL", "mc_downHecklerL", "mc_upHecklerR", "mc_downHecklerR"};

constexpr const char* BGM_STUPID = "BGM_STUPID";
constexpr const char* BGM_EMERGENCY = "BGM_EMERGENCY";
constexpr const char* BGM_MAIN = "BGM_MAIN";

std::string sided(const char* name, char side) { return std::string(name) + side; }

}  // namespace

StageScene::Rules STAGE_TEST::sceneRules() {
    constexpr int CAMERA_1 = ConstantTag::CAMERA_1, CAMERA_2 = ConstantTag::CAMERA_2;
    return {.taps = {{TAP_VENT_L, "hitArea_ventL", CAMERA_1},
                     {TAP_VENT_R, "hitArea_ventR", CAMERA_2},
                     {TAP_PRINTER, "hitArea_printer", CAMERA_2},
                     {TAP_LIGHT_SWITCH, "hitArea_lightSwitch", 0},
                     {TAP_MOVE_UP_DOWN_L, "hitArea_moveUpDownL", CAMERA_1},
                     {TAP_MOVE_UP_DOWN_R, "hitArea_moveUpDownR", CAMERA_2},
                     {TAP_TEST, "hitArea_test", CAMERA_2},
                     {TAP_DESK, "hitArea_desk", CAMERA_2},
                     {TAP_CABINET, "hitArea_cabinet", CAMERA_2},
                     {TAP_ITEM_JUMP_ROPE, "hitArea_itemJumpRope", CAMERA_1},
                     {TAP_ITEM_POSTER, "hitArea_itemDuctPoster", CAMERA_1},
                     {TAP_ITEM_HEART, "hitArea_itemHeart", CAMERA_1},
                     {TAP_ITEM_POSTER_COPY, "hitArea_itemPosterCopy", CAMERA_2},
                     {TAP_ITEM_POSTER_ORIGINAL, "hitArea_itemPosterOriginal", CAMERA_2},
                     {TAP_ITEM_POSTER_PASTED1, "hitArea_itemPosterPasted1", CAMERA_1},
                     {TAP_ITEM_POSTER_PASTED2, "hitArea_itemPosterPasted2", CAMERA_1},
                     {TAP_ITEM_JUMP_ROPE_TIED_L, "hitArea_itemJumpRopeTiedL", CAMERA_1},
                     {TAP_ITEM_JUMP_ROPE_TIED_R, "hitArea_itemJumpRopeTiedR", CAMERA_2}},
            // Drops carry no column test.
            .drops = {{"hitArea_usePosterPast1"},
                      {"hitArea_usePosterPast2"},
                      {"hitArea_usePosterPrinter"},
                      {"hitArea_useHeartStatue"},
                      {"hitArea_useJumpRopeVentL"},
                      {"hitArea_useJumpRopeVentR"}},
            .labelPans = {{"endAnim_shSwitchArrestL", "CAMERA_MOVE_RIGHT", 0},
                          {"endAnim_shSensorArrestFront", "CAMERA_MOVE_RIGHT", 0}},
            .requiredLabels = {{"anim_testRewriteSh", "BGM_EMERGENCY"},
                               {"endAnim_shHideDuctEscape1", "FADE_START"}}};
}

std::vector<std::string> STAGE_TEST::requiredNames() {
    std::vector<std::string> names = {"dummy",          "mc_dummy2",          "mc_fade",          "anim_shStandLeft",
                                      "anim_shMoveToRight", "anim_shPanic",   "anim_itemHeartDisp", "anim_printCopy",
                                      "anim_sensorRelease", "anim_testRewriteSh", "anim_testRewriteShadow"};
    names.insert(names.end(), std::begin(kScenery), std::end(kScenery));
    names.insert(names.end(), std::begin(kClimbClips), std::end(kClimbClips));
    names.insert(names.end(), std::begin(kEndClips), std::end(kEndClips));
    return withRuleNames(names, sceneRules());
}

STAGE_TEST::STAGE_TEST() : MULTI_STAGE_BASE(CLASS_NAME, requiredNames(), sceneRules(), MAX_ITEM) {}

void STAGE_TEST::init() {
    // The climb's overlay step divides by the clip's length: a clip without frames is
    // reported here, and its climb swaps the overlays at once (see alphaStep).
    for (const char* name : kClimbClips)
        if (clip(name)->totalFrames() < 1)
            Log::logError(CLASS_NAME, std::string("init() @ ") + name + " にフレームがありません。");

    initScene();
    for (const char* name : kScenery) McUtil::disableTap(container(name));
    hideChildren({"mc_shDuctL", "mc_shDuctR", "mc_shStandRight", "mc_securityGuardShadow"});
    startAnims({"anim_shStandLeft"});
    stopAnims({"anim_shMoveUpL", "anim_shMoveDownL", "anim_shMoveUpR", "anim_shMoveDownR", "anim_shMoveToRight",
               "anim_shPanic", "anim_printCopy", "anim_sensorRelease", "anim_testRewriteSh",
               "anim_testRewriteShadow"});
    for (const char* name : kEndClips) setStopAnim(clip(name));
    // Only stopped: a dialog does not pause it.
    auto heart = clip("anim_itemHeartDisp");
    heart->stop();
    heart->setVisible(false);

    remainingPaper = 1;
    shStandCamera = ConstantTag::CAMERA_1;
    dispSh = clip("anim_shStandLeft");

    hideChildren({"mc_poster1", "mc_poster2", "mc_jumpRopeTiedL", "mc_jumpRopeTiedR", "mc_filterAreOnTop",
                  "mc_test100Points", "mc_itemPosterCopy", "hitArea_moveUpDownL", "hitArea_moveUpDownR",
                  "hitArea_test", "hitArea_itemPosterPasted1", "hitArea_itemPosterPasted2",
                  "hitArea_itemJumpRopeTiedL", "hitArea_itemJumpRopeTiedR", "hitArea_itemPosterCopy",
                  "hitArea_itemPosterOriginal", "hitArea_itemHeart"});
    setStartButtonBmp("BMP_START_ZOMBIE");

    if (main->pro->isRetry()) {
        main->pro->playBGM(BGM_STUPID);
    } else {
        main->soundMaster->stopFadeBGM(1000);
        changeAnimStat(STAT_START_DELAY);
    }
    checkHecklerDisp();
    logStage("init() @ 開始。");
}

// ---- per frame ----

void STAGE_TEST::stateStep(int state) {
    switch (state) {
        case STAT_START_DELAY:
            if (!waited(0.5)) return;
            main->pro->playBGM(BGM_STUPID);
            changeAnimStat(STAT_RECEPTION);
            return;
        case STAT_SH_UPDOWN_MOVE:
            labelSound(shMoveAnim);
            if (isCanShHideSelect == 0) filterFadeIn->setAlpha(filterFadeIn->alpha() + filterAlphaSpeed);
            filterFadeOut->setAlpha(filterFadeOut->alpha() - filterAlphaSpeed);
            if (atLastFrame(shMoveAnim)) endClimb();
            return;
        case STAT_PRINT_COPY: {
            auto anim = clip("anim_printCopy");
            labelSound(anim);
            if (!atLastFrame(anim) || !waited(0.8)) return;
            stopAnim(anim);
            anim->setVisible(false);
            auto printer = clip("mc_printer");
            printer->setVisible(true);
            printer->gotoAndStop(PRINTER_OPEN_POSTER);
            showChild("mc_itemPosterCopy");
            showChild("hitArea_itemPosterCopy");
            isPosterCopyDisp = 1;
            dispStartButton();
            endReaction();
            checkHecklerDisp();
            return;
        }
        case STAT_HEART_DISP: {
            auto anim = clip("anim_itemHeartDisp");
            labelSound(anim);
            if (!atLastFrame(anim) || !waited(0.8)) return;
            showChild("hitArea_itemHeart");
            dispStartButton();
            endReaction();
            checkHecklerDisp();
            return;
        }
        case STAT_SENSOR_RELEASE: {
            auto anim = clip("anim_sensorRelease");
            labelSound(anim);
            if (!atLastFrame(anim) || !waited(1.2)) return;
            dispStartButton();
            endReaction();
            checkHecklerDisp();
            return;
        }
        case STAT_SH_MOVE_RIGHT: {
            auto walk = clip("anim_shMoveToRight");
            labelSound(walk);
            if (!atLastFrame(walk)) return;
            shStandCamera = ConstantTag::CAMERA_2;
            stopAnim(walk);
            walk->setVisible(false);
            dispSh = clip("mc_shStandRight");
            dispSh->setVisible(true);
            showChild("hitArea_test");
            endLabelCameraMove();
            logStage("stateStep() @ 列 2 へ歩いた。");
            endReaction();
            checkHecklerDisp();
            return;
        }
        case STAT_TEST_REWRITES: {
            auto sh = clip("anim_testRewriteSh");
            auto shadow = clip("anim_testRewriteShadow");
            if (labelSound(sh) == BGM_EMERGENCY) main->pro->playFadeBGM(BGM_EMERGENCY);
            labelSound(shadow);
            if (!atLastFrame(sh) || !atLastFrame(shadow)) return;
            stopAnim(sh);
            sh->setVisible(false);
            stopAnim(shadow);
            shadow->setVisible(false);
            showChild("mc_redPen");
            showChild("mc_securityGuardShadow");
            showChild("mc_test100Points");
            dispSh = clip("anim_shPanic");
            startAnim(dispSh);
            showChild("hitArea_desk");
            showChild("hitArea_cabinet");
            logStage("stateStep() @ 100 点に書き換えた。");
            endReaction();
            checkHecklerDisp();
            return;
        }
        case STAT_END_SH_ARREST: {
            const std::string label = labelSound(shArrestEndAnim);
            if (label == "START_ALARM") {
                playSe("SE_ALARM");
                main->pro->stopCheckBGM();
            } else if (label == "STOP_BGM") {
                main->pro->stopCheckBGM();
            } else if (label == "CAMERA_MOVE_RIGHT" && !onTile(ConstantTag::CAMERA_2)) {
                labelCameraMove(ConstantTag::MOVE_RIGHT, 0);
            }
            if (atLastFrame(shArrestEndAnim)) finish(ConstantTag::RESULT_BAD, resultType);
            return;
        }
        case STAT_END_SH_HIDE_DUCT1:
            // Its last frame is never waited for: the fade takes over.
            if (labelSound(clip("endAnim_shHideDuctEscape1")) == "FADE_START") {
                fadeStart();
                main->pro->stopCheckBGM();
            }
            return;
        case STAT_END_SH_HIDE_DUCT2: {
            auto escape = clip("endAnim_shHideDuctEscape2");
            labelSound(escape);
            if (atLastFrame(escape)) finish(ConstantTag::RESULT_GOOD, 1);
            return;
        }
        default:
            return;
    }
}

void STAGE_TEST::finish(const std::string& kind, int resultNo) {
    gotoResult(kind, resultNo);
    main->pro->playBGM(BGM_MAIN);
}

// ---- the GOOD ending's fade: back to column 1 in the dark ----

bool STAGE_TEST::onFadeDark(int from) {
    if (from != STAT_END_SH_HIDE_DUCT1) return false;
    auto first = clip("endAnim_shHideDuctEscape1");
    stopAnim(first);
    first->setVisible(false);
    disableMoveEndButtonVisibleCheck();
    fadeTeleportLeft();
    logStage("onFadeDark() @ 列 1 へ。");
    return true;
}

void STAGE_TEST::onFadeDelayEnd(int from) {
    if (from == STAT_END_SH_HIDE_DUCT1) startAnim(clip("endAnim_shHideDuctEscape2"));
}

void STAGE_TEST::onFadeCleared(int from) {
    if (from == STAT_END_SH_HIDE_DUCT1) changeAnimStat(STAT_END_SH_HIDE_DUCT2);
}

// ---- climbing ----

void STAGE_TEST::climb(char side) {
    dispSh->setVisible(false);
    if (isShDuct == 0) {
        isShDuct = 1;
        shMoveAnim = clip(sided("anim_shMoveUp", side));
        filterFadeIn = clip("mc_filterAreOnTop");
        filterFadeOut = clip("mc_filterBelow");
    } else {
        isShDuct = 0;
        shMoveAnim = clip(sided("anim_shMoveDown", side));
        filterFadeIn = clip("mc_filterBelow");
        filterFadeOut = clip("mc_filterAreOnTop");
    }
    filterAlphaSpeed = alphaStep(shMoveAnim->totalFrames());
    filterFadeIn->setAlpha(0);
    filterFadeIn->setVisible(true);
    filterFadeOut->setAlpha(1);
    hideStartButton();
    startReaction(shMoveAnim, STAT_SH_UPDOWN_MOVE);
    checkHecklerDisp();
}

void STAGE_TEST::endClimb() {
    stopAnim(shMoveAnim);
    shMoveAnim->setVisible(false);
    const bool left = shStandCamera == ConstantTag::CAMERA_1;
    if (isShDuct == 1)
        dispSh = clip(left ? "mc_shDuctL" : "mc_shDuctR");
    else
        dispSh = clip(left ? "anim_shStandLeft" : "mc_shStandRight");
    dispSh->setVisible(true);
    filterFadeIn->setAlpha(1);
    if (isCanShHideSelect == 1) filterFadeIn->setVisible(false);
    filterFadeOut->setAlpha(1);
    filterFadeOut->setVisible(false);

    if (isCanShHideSelect == 1) {
        showChild("mc_jumpRopeTiedR", false);
        auto escape = clip("endAnim_shHideDuctEscape1");
        startAnim(escape);
        addReservationCard(ConstantTag::STICKER_GOOD);
        changeAnimStat(STAT_END_SH_HIDE_DUCT1);
        logStage("ending @ endAnim_shHideDuctEscape1");
        return;
    }
    startAnim(dispSh);
    if (isShDuct == 0) {
        if (left) dispStartButton();
        endReaction();
    } else {
        changeAnimStat(STAT_RECEPTION);
    }
    checkHecklerDisp();
}

void STAGE_TEST::checkHecklerDisp() {
    hideUpDownHeakler();
    if (setRopeTied != shStandCamera || animStat != STAT_RECEPTION) return;
    const char side = shStandCamera == ConstantTag::CAMERA_1 ? 'L' : 'R';
    showChild(sided(isShDuct == 0 ? "mc_upHeckler" : "mc_downHeckler", side));
}

void STAGE_TEST::hideUpDownHeakler() {
    for (const char* name : kHecklers) showChild(name, false);
}

// ---- the rope ----

void STAGE_TEST::tieRope(char side) {
    const int column = side == 'L' ? ConstantTag::CAMERA_1 : ConstantTag::CAMERA_2;
    setRopeTied = column;
    showChild(sided("hitArea_vent", side), false);
    showChild(sided("mc_jumpRopeTied", side));
    showChild(sided("hitArea_itemJumpRopeTied", side));
    if (shStandCamera == column) showChild(sided("hitArea_moveUpDown", side));
    checkHecklerDisp();
    playSe("SE_HAVE");
}

void STAGE_TEST::untieRope(char side) {
    if (!obtainItem(ITEM_JUMP_ROPE)) return;
    showChild(sided("mc_jumpRopeTied", side), false);
    showChild(sided("hitArea_itemJumpRopeTied", side), false);
    showChild(sided("hitArea_moveUpDown", side), false);
    showChild(sided("hitArea_vent", side));
    setRopeTied = 0;
    checkHecklerDisp();
}

// ---- posters ----

void STAGE_TEST::pastePoster(int place) {
    const std::string n = std::to_string(place);
    showChild("mc_poster" + n);
    showChild("hitArea_itemPosterPasted" + n);
    (place == 1 ? isSetPoster1 : isSetPoster2) = 1;
    posterCheck();
    playSe("SE_PAPER");
}

void STAGE_TEST::takePastedPoster(int place) {
    if (!obtainItem(ITEM_POSTER)) return;
    const std::string n = std::to_string(place);
    showChild("mc_poster" + n, false);
    showChild("hitArea_itemPosterPasted" + n, false);
    (place == 1 ? isSetPoster1 : isSetPoster2) = 0;
}

void STAGE_TEST::posterCheck() {
    if (isSetPoster1 != 1 || isSetPoster2 != 1) return;
    showChild("hitArea_itemPosterPasted1", false);
    showChild("hitArea_itemPosterPasted2", false);
    hideStartButton();
    startReaction(clip("anim_itemHeartDisp"), STAT_HEART_DISP);
    checkHecklerDisp();
}

// ---- endings ----

void STAGE_TEST::startArrest(const char* endClip, int card) {
    dispSh->stop();
    dispSh->setVisible(false);
    shArrestEndAnim = clip(endClip);
    hideUpDownHeakler();
    startEnding(shArrestEndAnim, card, STAT_END_SH_ARREST, RESULT_SH_ARREST);
    logStage(std::string("ending @ ") + endClip);
}

void STAGE_TEST::lightSwitchEnding() {
    const char* endClip = "endAnim_shSwitchArrestL";
    if (shStandCamera == ConstantTag::CAMERA_2) {
        showChild("mc_chair", false);
        if (isCanShHideSelect == 1) {
            endClip = "endAnim_shSwitchArrestQuickR";
            playSe("SE_SLIDE_DOOR_OPEN");
            hideChildren({"mc_securityGuardShadow", "mc_test100Points", "mc_cabinet", "mc_cabinetDoor"});
        } else {
            endClip = "endAnim_shSwitchArrestR";
        }
        hideChildren({"mc_shelf", "mc_desk", "mc_statueMale", "mc_statueWoman", "mc_globe", "mc_test0Points",
                      "mc_redPen"});
    }
    hideChildren({"mc_bg2", "mc_door", "mc_window"});
    startArrest(endClip, ConstantTag::STICKER_BAD1);
    moveButtonHideCheck();
    hideStartButton();
    checkHecklerDisp();
    playSe("SE_SWITCH_DOWN");
    main->pro->stopCheckBGM();
}

void STAGE_TEST::hideEnding(const char* hidden, const char* endClip, int card) {
    showChild(hidden, false);
    startArrest(endClip, card);
    playSe("SE_MOTIVATION");
}

// ---- taps ----

void STAGE_TEST::onTap(int tapCode) {
    const bool below = isShDuct == 0;
    switch (tapCode) {
        case TAP_VENT_L:
        case TAP_VENT_R:
            if (below)
                toggleSwitch(clip(tapCode == TAP_VENT_L ? "mc_ventL" : "mc_ventR"), VENT_CLOSE, VENT_OPEN, "SE_METAL1",
                             "SE_METAL1");
            break;
        case TAP_PRINTER: {
            if (!below || isPosterCopyDisp == 1) break;
            auto printer = clip("mc_printer");
            if (printer->currentFrame() <= PRINTER_CLOSE_NO_PAPER) {
                printer->gotoAndStop(PRINTER_OPEN);
            } else {
                // Posters lying in it keep it open.
                if (isPosterOriginal == 1) break;
                printer->gotoAndStop(remainingPaper <= 0 ? PRINTER_CLOSE_NO_PAPER : PRINTER_CLOSE);
                showChild("hitArea_itemPosterOriginal", false);
            }
            playSe("SE_BAG_OPEN");
            break;
        }
        case TAP_LIGHT_SWITCH:
            if (below) lightSwitchEnding();
            break;
        case TAP_MOVE_UP_DOWN_L:
            if (shStandCamera == ConstantTag::CAMERA_1) climb('L');
            break;
        case TAP_MOVE_UP_DOWN_R:
            if (shStandCamera == ConstantTag::CAMERA_2) climb('R');
            break;
        case TAP_TEST:
            if (!below || shStandCamera != ConstantTag::CAMERA_2) break;
            isCanShHideSelect = 1;
            dispSh->setVisible(false);
            hideChildren({"mc_test0Points", "mc_redPen", "hitArea_test"});
            startAnim(clip("anim_testRewriteShadow"));
            startReaction(clip("anim_testRewriteSh"), STAT_TEST_REWRITES);
            checkHecklerDisp();
            playSe("SE_PAPER");
            main->pro->stopCheckBGM();
            break;
        case TAP_DESK:
            if (below && shStandCamera == ConstantTag::CAMERA_2 && isCanShHideSelect == 1)
                hideEnding("mc_chair", "endAnim_shHideDeskArrest", ConstantTag::STICKER_BAD3);
            break;
        case TAP_CABINET:
            if (below && shStandCamera == ConstantTag::CAMERA_2 && isCanShHideSelect == 1)
                hideEnding("mc_cabinetDoor", "endAnim_shHideCabinetArrest", ConstantTag::STICKER_BAD4);
            break;
        case TAP_ITEM_JUMP_ROPE:
            if (below) pickUpItem(ITEM_JUMP_ROPE, "mc_itemJumpRope", "hitArea_itemJumpRope");
            break;
        case TAP_ITEM_POSTER:
            if (!below) pickUpItem(ITEM_POSTER, "mc_itemDuctPoster", "hitArea_itemDuctPoster");
            break;
        case TAP_ITEM_HEART:
            if (!below || !obtainItem(ITEM_HEART)) break;
            {
                auto heart = clip("anim_itemHeartDisp");
                heart->stop();
                heart->setVisible(false);
            }
            showChild("hitArea_itemHeart", false);
            break;
        case TAP_ITEM_POSTER_COPY:
            // The poster fed in comes back with its copy.
            if (!below || !obtainItem(ITEM_POSTER, 2)) break;
            hideChildren({"mc_itemPosterCopy", "hitArea_itemPosterCopy"});
            isPosterOriginal = 0;
            setOriginalPaperNum = 0;
            clip("mc_printer")->gotoAndStop(PRINTER_OPEN);
            isPosterCopyDisp = 0;
            break;
        case TAP_ITEM_POSTER_ORIGINAL:
            if (!below || !obtainItem(ITEM_POSTER, setOriginalPaperNum)) break;
            clip("mc_printer")->gotoAndStop(PRINTER_OPEN);
            showChild("hitArea_itemPosterOriginal", false);
            isPosterOriginal = 0;
            setOriginalPaperNum = 0;
            break;
        case TAP_ITEM_POSTER_PASTED1:
        case TAP_ITEM_POSTER_PASTED2:
            if (below) takePastedPoster(tapCode == TAP_ITEM_POSTER_PASTED1 ? 1 : 2);
            break;
        case TAP_ITEM_JUMP_ROPE_TIED_L:
        case TAP_ITEM_JUMP_ROPE_TIED_R:
            if (below) untieRope(tapCode == TAP_ITEM_JUMP_ROPE_TIED_L ? 'L' : 'R');
            break;
        default:
            break;
    }
}

// ---- drops ----

bool STAGE_TEST::onDrop(ItemMC& item) {
    switch (item.itemNo()) {
        case ITEM_JUMP_ROPE:
            if (isShDuct != 0) return false;
            // A drop on the closed left vent is refused without trying the right one.
            if (isDropOn("hitArea_useJumpRopeVentL", item)) {
                if (clip("mc_ventL")->currentFrame() == VENT_CLOSE) return false;
                tieRope('L');
                return true;
            }
            if (isDropOn("hitArea_useJumpRopeVentR", item) && clip("mc_ventR")->currentFrame() != VENT_CLOSE) {
                tieRope('R');
                return true;
            }
            return false;
        case ITEM_POSTER: {
            if (isShDuct != 0) return false;
            if (isDropOn("hitArea_usePosterPast1", item) && !clip("mc_poster1")->visible()) {
                pastePoster(1);
                return true;
            }
            if (isDropOn("hitArea_usePosterPast2", item) && !clip("mc_poster2")->visible()) {
                pastePoster(2);
                return true;
            }
            auto printer = clip("mc_printer");
            if (!isDropOn("hitArea_usePosterPrinter", item) || printer->currentFrame() < PRINTER_OPEN) return false;
            isPosterOriginal = 1;
            ++setOriginalPaperNum;
            playSe("SE_PAPER");
            if (remainingPaper <= 0) {
                // Without paper the poster only lies there.
                printer->gotoAndStop(PRINTER_OPEN_POSTER);
                showChild("hitArea_itemPosterOriginal");
                return true;
            }
            --remainingPaper;
            printer->setVisible(false);
            hideStartButton();
            startReaction(clip("anim_printCopy"), STAT_PRINT_COPY);
            checkHecklerDisp();
            return true;
        }
        case ITEM_HEART:
            if (!isDropOn("hitArea_useHeartStatue", item)) return false;
            hideChildren({"mc_statueMale", "mc_statueSensorLight"});
            isSensorRelease = 1;
            hideStartButton();
            startReaction(clip("anim_sensorRelease"), STAT_SENSOR_RELEASE);
            checkHecklerDisp();
            playSe("SE_MOTIVATION");
            return true;
        default:
            return false;
    }
}

// ---- the start button ----

bool STAGE_TEST::goToStartGame() {
    if (animStat != STAT_RECEPTION || !onTile(ConstantTag::CAMERA_1)) return false;
    dispSh->stop();
    dispSh->setVisible(false);
    if (isSensorRelease == 0) {
        showChild("mc_door", false);
        startAnim(clip("endAnim_shSensorArrestBack"));
        startArrest("endAnim_shSensorArrestFront", ConstantTag::STICKER_BAD2);
        moveButtonHideCheck();
        checkHecklerDisp();
        return true;
    }
    enableCameraLeftRightConstantSpeed();
    changeCameraMoveSpeedFrame(WALK_PAN_FRAMES);
    disableMoveEndButtonVisibleCheck();
    disableMoveEndStartButtonVisibleCheck();
    moveCameraRight();
    if (setRopeTied == ConstantTag::CAMERA_2) {
        showChild("hitArea_moveUpDownL", false);
        showChild("hitArea_moveUpDownR");
    }
    startReaction(clip("anim_shMoveToRight"), STAT_SH_MOVE_RIGHT);
    checkHecklerDisp();
    hideStartButton();
    logStage("goToStartGame() @ 列 2 へ歩く。");
    // Not an ending: the arrows must come back after the walk.
    return false;
}

void STAGE_TEST::remove() {
    shArrestEndAnim = nullptr;
    shMoveAnim = nullptr;
    filterFadeIn = nullptr;
    filterFadeOut = nullptr;
    MULTI_STAGE_BASE::remove();
}
