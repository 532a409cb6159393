#include "src/stage/STAGE_TAISOFUKU.h"

#include <algorithm>
#include <cmath>

#include "Main.h"
#include "src/game/ItemMC.h"
#include "lib/Pro.h"
#include "tessary/utility/McUtil.h"
#include "tessary/core/Log.h"

namespace {
std::string school(const char* name) { return std::string("mc_schoolSet.") + name; }
std::string house(const char* name) { return std::string("mc_houseSet.") + name; }

}  // namespace

StageScene::Rules STAGE_TAISOFUKU::sceneRules() {
    constexpr int CAMERA_1 = ConstantTag::CAMERA_1, CAMERA_2 = ConstantTag::CAMERA_2;
    return {.taps = {{TAP_DOOR, "hitArea_door", CAMERA_1},
                     {TAP_ITEM_ERASER_DIRTY, "hitArea_itemEraserDirty", CAMERA_1},
                     {TAP_ITEM_CHALK, "hitArea_itemChalk", CAMERA_1},
                     {TAP_ITEM_GYM_SUIT_WET, "hitArea_itemGymSuitWet", CAMERA_2},
                     {TAP_ITEM_GYM_SUIT_DRY, "hitArea_itemGymSuitDry", CAMERA_2}},
            .drops = {{"hitArea_useChalkBlackboard", CAMERA_1},
                      {"hitArea_useGymSuitWetSh", CAMERA_1},
                      {"hitArea_useGymSuitDrySh", CAMERA_1},
                      {"hitArea_useGymSuitWetPole", CAMERA_2},
                      {"hitArea_useSunSky"}}};
}

std::vector<std::string> STAGE_TAISOFUKU::requiredNames() {
    std::vector<std::string> names{"dummy", "mc_dummy2", "mc_fade", "mc_moveShadow", "mc_schoolSet", "mc_houseSet"};
    for (const char* n :
         {"anim_shDismay", "anim_shWhatLooking", "mc_shEquipWet", "mc_shEquipDry", "mc_shEquipPowder",
          "mc_shClothesTops", "mc_shClothesButtoms", "anim_shNormalChangeClothesWet", "anim_shNormalChangeClothesDry",
          "anim_shChangeClothesPowder", "anim_akiraStand", "anim_yutoStand", "mc_akiraClothes", "mc_yutoClothes",
          "mc_desk", "mc_door", "anim_drawingSun", "endAnim_shBocchiTour1", "endAnim_shBocchiTour2",
          "endAnim_shGymSuitWet", "endAnim_shPowder", "endAnim_shParticipation1", "endAnim_shParticipation2",
          "mc_itemEraserDirty", "mc_itemChalk"})
        names.push_back(school(n));
    for (const char* n : {"mc_laundryPole", "anim_sun", "anim_strongSun", "anim_sunShining", "anim_gymClothesDry",
                          "mc_itemGymSuitWet", "mc_itemGymSuitDry"})
        names.push_back(house(n));
    return withRuleNames(std::move(names), sceneRules());
}

STAGE_TAISOFUKU::STAGE_TAISOFUKU() : MULTI_STAGE_BASE(CLASS_NAME, requiredNames(), sceneRules(), MAX_ITEM) {}

void STAGE_TAISOFUKU::init() {
    initScene();
    moveShadow = findByPath("mc_moveShadow");
    schoolSet = findByPath("mc_schoolSet");
    houseSet = findByPath("mc_houseSet");
    McUtil::disableTap(container("mc_moveShadow"));
    for (const char* n : {"mc_shEquipWet", "mc_shEquipDry", "mc_shEquipPowder", "mc_shClothesTops",
                          "mc_shClothesButtoms", "mc_akiraClothes", "mc_yutoClothes", "mc_desk", "mc_door",
                          "mc_itemEraserDirty", "mc_itemChalk"})
        McUtil::disableTap(container(school(n)));
    for (const char* n : {"anim_shDismay", "anim_shWhatLooking", "anim_akiraStand", "anim_yutoStand"})
        setStartAnim(clip(school(n)));
    for (const char* n : {"anim_shNormalChangeClothesWet", "anim_shNormalChangeClothesDry",
                          "anim_shChangeClothesPowder", "anim_drawingSun", "endAnim_shBocchiTour1",
                          "endAnim_shBocchiTour2", "endAnim_shGymSuitWet", "endAnim_shPowder",
                          "endAnim_shParticipation1", "endAnim_shParticipation2"})
        setStopAnim(clip(school(n)));
    for (const char* n : {"mc_laundryPole", "mc_itemGymSuitWet", "mc_itemGymSuitDry"})
        McUtil::disableTap(container(house(n)));
    setStartAnim(clip(house("anim_sun")));
    for (const char* n : {"anim_strongSun", "anim_sunShining", "anim_gymClothesDry"}) setStopAnim(clip(house(n)));

    isPoleSetGymSuit = 1;
    for (const char* n : {"mc_shEquipWet", "mc_shEquipDry", "mc_shEquipPowder", "mc_shClothesTops",
                          "mc_shClothesButtoms"})
        showChild(school(n), false);
    moveShadow->setVisible(false);
    showChild(house("mc_itemGymSuitDry"), false);
    showChild("hitArea_itemGymSuitDry", false);
    dispSh = clip(school("anim_shDismay"));
    dispAkira = clip(school("anim_akiraStand"));
    dispYuto = clip(school("anim_yutoStand"));

    const double w = moveShadow->width();
    shadowLeftPoint = -w / 2;
    shadowRightPoint = w / 2;
    shadowMoveLength = w;
    bgAlignment();
    main->pro->playBGM("BGM_MAIN");
    logStage("init() @ 開始。");
}

void STAGE_TAISOFUKU::advanceMoveAnim() {
    startAnim(dispSh);
    startAnim(dispAkira);
    startAnim(dispYuto);
    startAnim(clip(school("anim_shWhatLooking")));
}

// ---- the shadow wipe ----

void STAGE_TAISOFUKU::bgAlignment() {
    schoolSet->setVisible(currentLeftRightCameraNo == ConstantTag::CAMERA_1);
    houseSet->setVisible(currentLeftRightCameraNo == ConstantTag::CAMERA_2);
}

void STAGE_TAISOFUKU::startWipe(double from, int direction) {
    moveShadow->setVisible(true);
    moveShadow->setX(from);
    // At least one frame: at any frame rate the shadow crosses in a finite number of steps.
    const int frames = std::max(1, int(main->fps * 0.4));
    shadowMoveSpeed = direction * (shadowMoveLength / frames);
    shadowMoveNum = 0;
    bgAlignmentCheck = 0;
}

void STAGE_TAISOFUKU::cameraRightMoveNotice() {
    MULTI_STAGE_BASE::cameraRightMoveNotice();
    startWipe(shadowRightPoint, -1);
}

void STAGE_TAISOFUKU::cameraLeftMoveNotice() {
    MULTI_STAGE_BASE::cameraLeftMoveNotice();
    startWipe(shadowLeftPoint, 1);
}

void STAGE_TAISOFUKU::duringPan() {
    moveShadow->setX(moveShadow->x() + shadowMoveSpeed);
    shadowMoveNum += std::abs(shadowMoveSpeed);
    if (shadowMoveNum >= int(shadowMoveLength * 0.5) && bgAlignmentCheck == 0) {
        bgAlignmentCheck = 1;
        bgAlignment();
    }
}

void STAGE_TAISOFUKU::cameraMoveEnd() {
    MULTI_STAGE_BASE::cameraMoveEnd();
    // A pan shorter than the shadow's half crossing (a high frame rate) still ends on the
    // drawing of the tile it reached.
    if (bgAlignmentCheck == 0) {
        bgAlignmentCheck = 1;
        bgAlignment();
    }
    moveShadow->setVisible(false);
}

// ---- the frame ----

std::string STAGE_TAISOFUKU::endingLabel(const rt::MovieClipPtr& endClip) {
    const std::string label = labelSound(endClip);
    if (label == "HIDE_SH") stopAnim(dispSh);
    return label;
}

void STAGE_TAISOFUKU::changeStep(const char* changeClip, const char* bottomsSound, const char* equip,
                                 const char* endClip, int endState, int card) {
    auto change = clip(school(changeClip));
    if (labelSound(change) == "DISP_BOTTOMS" && bottomsSound) {
        showChild(school("mc_shClothesButtoms"));
        playSe(bottomsSound);
    }
    if (!atLastFrame(change) || !waited(0.5)) return;
    stopAnim(change);
    dispSh = clip(school(equip));
    dispSh->setVisible(true);
    endOverheadProcess();
    startEnding(clip(school(endClip)), card, endState);
    logStage(std::string("ending @ ") + endClip);
}

void STAGE_TAISOFUKU::stateStep(int state) {
    switch (state) {
        case STAT_CHANGE_CLOTHES_WET:
            changeStep("anim_shNormalChangeClothesWet", "SE_PUDDLE2", "mc_shEquipWet", "endAnim_shGymSuitWet",
                       STAT_END_SH_GYM_SUIT_WET, ConstantTag::STICKER_BAD2);
            return;
        case STAT_CHANGE_CLOTHES_DRY:
            changeStep("anim_shNormalChangeClothesDry", "SE_CLOTH_BASATTO", "mc_shEquipDry",
                       "endAnim_shParticipation1", STAT_END_SH_PARTICIPATION1, ConstantTag::STICKER_GOOD);
            return;
        case STAT_CHANGE_CLOTHES_POWDER:
            changeStep("anim_shChangeClothesPowder", nullptr, "mc_shEquipPowder", "endAnim_shPowder",
                       STAT_END_SH_POWDER, ConstantTag::STICKER_BAD3);
            return;
        case STAT_DRAWING_SUN: {
            auto drawing = clip(school("anim_drawingSun"));
            labelSound(drawing);
            if (!atLastFrame(drawing) || !waited(0.8)) return;
            stopAnim(drawing);
            obtainItem(ITEM_SUN);
            endReaction();
            return;
        }
        case STAT_SUN_SHINING: {
            auto shining = clip(house("anim_sunShining"));
            labelSound(shining);
            if (!atLastFrame(shining) || !waited(0.5)) return;
            if (isPoleSetGymSuit == 1)
                startGymClothesDry();
            else
                endReaction();
            return;
        }
        case STAT_GYM_CLOTHES_DRY: {
            auto drying = clip(house("anim_gymClothesDry"));
            labelSound(drying);
            if (!atLastFrame(drying)) return;
            stopAnim(drying);
            showChild(house("mc_itemGymSuitDry"));
            showChild("hitArea_itemGymSuitDry");
            logStage("stateStep() @ 体操服が乾いた。");
            endReaction();
            return;
        }
        case STAT_END_SH_GYM_SUIT_WET: {
            auto end = clip(school("endAnim_shGymSuitWet"));
            endingLabel(end);
            endAtLastFrame(end, ConstantTag::RESULT_BAD, RESULT_SH_GYM_SUIT_WET);
            return;
        }
        case STAT_END_SH_POWDER: {
            auto end = clip(school("endAnim_shPowder"));
            endingLabel(end);
            endAtLastFrame(end, ConstantTag::RESULT_BAD, RESULT_SH_POWDER);
            return;
        }
        case STAT_END_BOCCHI_TOUR_1:
            if (endingLabel(clip(school("endAnim_shBocchiTour1"))) == "FADE_START") fadeStart();
            return;
        case STAT_END_SH_PARTICIPATION1:
            if (endingLabel(clip(school("endAnim_shParticipation1"))) == "FADE_START") fadeStart();
            return;
        case STAT_END_BOCCHI_TOUR_2: {
            auto end = clip(school("endAnim_shBocchiTour2"));
            labelSound(end);
            endAtLastFrame(end, ConstantTag::RESULT_BAD, RESULT_SH_BOCCHI_TOUR);
            return;
        }
        case STAT_END_SH_PARTICIPATION2: {
            auto end = clip(school("endAnim_shParticipation2"));
            labelSound(end);
            endAtLastFrame(end, ConstantTag::RESULT_GOOD, 1);
            return;
        }
        default:
            return;
    }
}

// ---- the two-part endings' fade ----

bool STAGE_TAISOFUKU::onFadeDark(int from) {
    stopAnim(clip(school(from == STAT_END_BOCCHI_TOUR_1 ? "endAnim_shBocchiTour1" : "endAnim_shParticipation1")));
    return true;
}

void STAGE_TAISOFUKU::onFadeDelayEnd(int from) {
    startAnim(clip(school(from == STAT_END_BOCCHI_TOUR_1 ? "endAnim_shBocchiTour2" : "endAnim_shParticipation2")));
}

void STAGE_TAISOFUKU::onFadeCleared(int from) {
    changeAnimStat(from == STAT_END_BOCCHI_TOUR_1 ? STAT_END_BOCCHI_TOUR_2 : STAT_END_SH_PARTICIPATION2);
}

// ---- taps ----

void STAGE_TAISOFUKU::endOverheadProcess() {
    showChild(school("mc_door"), false);
    stopAnim(dispAkira);
    stopAnim(dispYuto);
    stopAnim(clip(school("anim_shWhatLooking")));
    playSe("SE_SLIDE_DOOR_OPEN");
    moveButtonHideCheck();
    endFooterDown();
}

void STAGE_TAISOFUKU::startGymClothesDry() {
    showChild(house("mc_itemGymSuitWet"), false);
    showChild("hitArea_itemGymSuitWet", false);
    startReaction(clip(house("anim_gymClothesDry")), STAT_GYM_CLOTHES_DRY);
    playSe("SE_EVAPORATION");
}

void STAGE_TAISOFUKU::onTap(int tapCode) {
    switch (tapCode) {
        case TAP_DOOR:
            endOverheadProcess();
            startEnding(clip(school("endAnim_shBocchiTour1")), ConstantTag::STICKER_BAD1, STAT_END_BOCCHI_TOUR_1);
            logStage("ending @ endAnim_shBocchiTour1");
            break;
        case TAP_ITEM_ERASER_DIRTY:
            pickUpItem(ITEM_ERASER_DIRTY, school("mc_itemEraserDirty"), "hitArea_itemEraserDirty");
            break;
        case TAP_ITEM_CHALK: pickUpItem(ITEM_CHALK, school("mc_itemChalk"), "hitArea_itemChalk"); break;
        case TAP_ITEM_GYM_SUIT_WET:
            if (pickUpItem(ITEM_GYM_SUIT_WET, house("mc_itemGymSuitWet"), "hitArea_itemGymSuitWet"))
                isPoleSetGymSuit = 0;
            break;
        case TAP_ITEM_GYM_SUIT_DRY:
            if (pickUpItem(ITEM_GYM_SUIT_DRY, house("mc_itemGymSuitDry"), "hitArea_itemGymSuitDry"))
                isPoleSetGymSuit = 0;
            break;
        default: break;
    }
}

// ---- drops ----

void STAGE_TAISOFUKU::startChange(const char* changeClip, int state, bool tops) {
    stopAnim(dispSh);
    stopAnim(clip(school("anim_shWhatLooking")));
    if (tops) showChild(school("mc_shClothesTops"));
    startReaction(clip(school(changeClip)), state);
}

bool STAGE_TAISOFUKU::onDrop(ItemMC& item) {
    switch (item.itemNo()) {
        case ITEM_ERASER_DIRTY:
            if (!isDropOn("hitArea_useGymSuitWetSh", item)) return false;
            startChange("anim_shChangeClothesPowder", STAT_CHANGE_CLOTHES_POWDER, false);
            playSe("SE_ERASER_PANPAN");
            return true;
        case ITEM_CHALK:
            if (!isDropOn("hitArea_useChalkBlackboard", item)) return false;
            startReaction(clip(school("anim_drawingSun")), STAT_DRAWING_SUN);
            playSe("SE_WRITING_BLACKBOARD");
            return true;
        case ITEM_SUN:
            if (!isDropOn("hitArea_useSunSky", item)) return false;
            isSunlightShines = 1;
            stopAnim(clip(house("anim_sun")));
            startAnim(clip(house("anim_strongSun")));
            startReaction(clip(house("anim_sunShining")), STAT_SUN_SHINING);
            playSe("SE_STRONG_SUN");
            return true;
        case ITEM_GYM_SUIT_WET: {
            auto pole = findByPath("hitArea_useGymSuitWetPole");
            if (pole->hitTestPoint(item.x(), item.y())) {
                // Over the pole the hero's area is not tried, whatever the tile.
                if (!isDropOn("hitArea_useGymSuitWetPole", item)) return false;
                isPoleSetGymSuit = 1;
                showChild(house("mc_itemGymSuitWet"));
                showChild("hitArea_itemGymSuitWet");
                if (isSunlightShines == 1) startGymClothesDry();
                playSe("SE_METAL1");
                return true;
            }
            if (!isDropOn("hitArea_useGymSuitWetSh", item)) return false;
            startChange("anim_shNormalChangeClothesWet", STAT_CHANGE_CLOTHES_WET, true);
            playSe("SE_PUDDLE1");
            return true;
        }
        case ITEM_GYM_SUIT_DRY:
            if (!isDropOn("hitArea_useGymSuitDrySh", item)) return false;
            startChange("anim_shNormalChangeClothesDry", STAT_CHANGE_CLOTHES_DRY, true);
            playSe("SE_CLOTH_BASATTO");
            return true;
        default:
            return false;
    }
}

void STAGE_TAISOFUKU::remove() {
    moveShadow = nullptr;
    schoolSet = nullptr;
    houseSet = nullptr;
    MULTI_STAGE_BASE::remove();
}
