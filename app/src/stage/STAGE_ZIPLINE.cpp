#include "src/stage/STAGE_ZIPLINE.h"

#include "Main.h"
#include "src/game/ItemMC.h"
#include "tessary/core/Log.h"

namespace {
constexpr const char* kEndClips[] = {"endAnim_shMuscle", "endAnim_shAdultHarness", "endAnim_shNoSpring",
                                     "endAnim_shArrived"};

}  // namespace

StageScene::Rules STAGE_ZIPLINE::sceneRules() {
    constexpr int CAMERA_1 = ConstantTag::CAMERA_1, CAMERA_3 = ConstantTag::CAMERA_3;
    return {.taps = {{TAP_ITEM_SPRINGS, "hitArea_itemSpringL", CAMERA_1},
                     {TAP_ITEM_CHILD_HARNESS, "hitArea_itemChildHarness", CAMERA_3},
                     {TAP_ITEM_SH_EQUIP_HARNESS, "hitArea_itemShEuipHarness", CAMERA_1}},
            .drops = {{"hitArea_useSpringWire", CAMERA_3}, {"hitArea_useHarnessHandrail", CAMERA_1}},
            .labelPans = {{"endAnim_shMuscle", "CAMERA_MOVE_RIGHT", PAN_FRAMES_ONE_TILE},
                          {"endAnim_shAdultHarness", "CAMERA_MOVE_RIGHT", PAN_FRAMES_ONE_TILE},
                          {"endAnim_shAdultHarness", "CAMERA_MOVE_MOST_RIGHT", PAN_FRAMES_ONE_TILE},
                          {"endAnim_shNoSpring", "CAMERA_MOVE_MOST_RIGHT", PAN_FRAMES_MOST},
                          {"endAnim_shArrived", "CAMERA_MOVE_MOST_RIGHT", PAN_FRAMES_MOST}}};
}

std::vector<std::string> STAGE_ZIPLINE::requiredNames() {
    std::vector<std::string> names = {"dummy", "mc_dummy2", "mc_fade", "mc_bg", "mc_treeL", "mc_treeR", "mc_wire",
                                      "mc_handrail", "mc_shStand", "mc_shEquipAdultHarness",
                                      "mc_shEquipChildHarness", "anim_akiraStand", "mc_spongeR", "mc_springR",
                                      "mc_itemSpringL", "anim_itemChildHarness"};
    names.insert(names.end(), std::begin(kEndClips), std::end(kEndClips));
    return withRuleNames(names, sceneRules());
}

STAGE_ZIPLINE::STAGE_ZIPLINE() : MULTI_STAGE_BASE(CLASS_NAME, requiredNames(), sceneRules(), MAX_ITEM) {}

void STAGE_ZIPLINE::init() {
    initScene();
    stillPictures({"mc_bg", "mc_treeL", "mc_treeR", "mc_wire", "mc_handrail", "mc_shStand", "mc_shEquipAdultHarness",
                   "mc_shEquipChildHarness", "mc_spongeR", "mc_springR", "mc_itemSpringL"});
    hideChildren({"mc_shEquipAdultHarness", "mc_shEquipChildHarness", "mc_springR", "hitArea_itemShEuipHarness"});
    startAnims({"anim_akiraStand", "anim_itemChildHarness"});
    for (const char* end : kEndClips) setStopAnim(clip(end));
    dispSh = clip("mc_shStand");
    dispAkira = clip("anim_akiraStand");
    obtainNoPopItem(ITEM_HARNESSES_ADULT);
    // The arrows jump between the platform and the far end.
    enableCameraMoveMost();
    logStage("init() @ 開始。");
}

void STAGE_ZIPLINE::stateStep(int state) {
    if (state != STAT_END_BAD && state != STAT_END_GOOD) return;
    const std::string label = labelSound(endAnim);
    // The GOOD ride pans only on its move-most cue.
    const bool pan = label == "CAMERA_MOVE_MOST_RIGHT" || (state == STAT_END_BAD && label == "CAMERA_MOVE_RIGHT");
    if (pan) {
        moveCameraRight();
        playSe("SE_STRONG_WIND_BLOWING");
    }
    if (state == STAT_END_BAD) endAtLastFrame(endAnim, ConstantTag::RESULT_BAD, resultType);
    else endAtLastFrame(endAnim, ConstantTag::RESULT_GOOD, 1);
}

void STAGE_ZIPLINE::onTap(int tapCode) {
    switch (tapCode) {
        case TAP_ITEM_SPRINGS:
            pickUpItem(ITEM_SPRINGS, "mc_itemSpringL", "hitArea_itemSpringL");
            break;
        case TAP_ITEM_CHILD_HARNESS:
            if (!obtainItem(ITEM_HARNESSES_CHILDREN)) break;
            stopAnim(clip("anim_itemChildHarness"));
            showChild("hitArea_itemChildHarness", false);
            break;
        case TAP_ITEM_SH_EQUIP_HARNESS:
            if (isShHarnessEquip == 0 || !obtainItem(isShHarnessEquip)) break;
            logStage("onTap() @ ハーネスを外した。");
            isShHarnessEquip = 0;
            swapRole(dispSh, clip("mc_shStand"));
            showChild("hitArea_itemShEuipHarness", false);
            break;
        default:
            break;
    }
}

void STAGE_ZIPLINE::wearHarness(int itemNo) {
    // The harness he had on goes back to the bar, without the item dialog.
    if (isShHarnessEquip != 0) obtainNoPopItem(isShHarnessEquip);
    isShHarnessEquip = itemNo;
    swapRole(dispSh, clip(itemNo == ITEM_HARNESSES_CHILDREN ? "mc_shEquipChildHarness" : "mc_shEquipAdultHarness"));
    showChild("hitArea_itemShEuipHarness");
    playSe("SE_CLOTH_BASATTO");
    logStage(itemNo == ITEM_HARNESSES_CHILDREN ? "hitCheck() @ 子供用ハーネスを着けた。"
                                           : "hitCheck() @ 大人用ハーネスを着けた。");
}

bool STAGE_ZIPLINE::onDrop(ItemMC& item) {
    switch (item.itemNo()) {
        case ITEM_SPRINGS:
            if (!isDropOn("hitArea_useSpringWire", item)) return false;
            isSpringSetRight = 1;
            showChild("mc_spongeR", false);
            showChild("mc_springR");
            playSe("SE_HAVE");
            logStage("hitCheck() @ バネを付けた。");
            return true;
        case ITEM_HARNESSES_ADULT:
        case ITEM_HARNESSES_CHILDREN:
            if (!isDropOn("hitArea_useHarnessHandrail", item)) return false;
            wearHarness(item.itemNo());
            return true;
        default:
            return false;
    }
}

bool STAGE_ZIPLINE::goToStartGame() {
    if (animStat != STAT_RECEPTION || !onTile(ConstantTag::CAMERA_1)) return false;
    enableCameraLeftRightConstantSpeed();
    stopAnim(dispSh);
    showChild("mc_handrail", false);
    int card = ConstantTag::STICKER_GOOD, state = STAT_END_GOOD, result = 0;
    const char* end = "endAnim_shArrived";
    if (isShHarnessEquip == ITEM_HARNESSES_CHILDREN) {
        // The child's ride draws its own wire and far end.
        changeCameraMoveSpeedFrame(PAN_FRAMES_MOST);
        for (const char* piece : {"mc_wire", "mc_treeR", "mc_springR", "mc_spongeR"}) showChild(piece, false);
        stopAnim(clip("anim_akiraStand"));
        playSe("SE_METAL1");
        if (!isSpringSetRight) {
            end = "endAnim_shNoSpring";
            card = ConstantTag::STICKER_BAD3;
            state = STAT_END_BAD;
            result = RESULT_SH_NO_SPRING;
        }
    } else {
        disableCameraMoveMost();
        changeCameraMoveSpeedFrame(PAN_FRAMES_ONE_TILE);
        state = STAT_END_BAD;
        if (isShHarnessEquip == ITEM_HARNESSES_ADULT) {
            playSe("SE_METAL1");
            end = "endAnim_shAdultHarness";
            card = ConstantTag::STICKER_BAD2;
            result = RESULT_SH_ADULT_HARNESSES;
        } else {
            end = "endAnim_shMuscle";
            card = ConstantTag::STICKER_BAD1;
            result = RESULT_SH_MUSCLE;
        }
    }
    endAnim = clip(end);
    startEnding(endAnim, card, state, result);
    logStage(std::string("goToStartGame() @ 出発 ") + end);
    return true;
}

void STAGE_ZIPLINE::remove() {
    endAnim = nullptr;
    MULTI_STAGE_BASE::remove();
}
