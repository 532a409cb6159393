/*
 * Runs a zipline stage in which the harness worn and the spring on the wire decide how the ride
 * ends. onDrop and onTap put the harness on and off and fit the spring, recording this in
 * isShHarnessEquip and isSpringSetRight. goToStartGame reads both, picks one of four ending clips
 * and sets up the camera for it. From then on stateStep follows endAnim, panning on its labels
 * until the last frame gives the result.
 */
#include "src/stage/STAGE_ZIPLINE.h"

#include "Main.h"
#include "src/game/ItemMC.h"
#include "tessary/core/Log.h"

// The pan lengths for each ending agree with the speed goToStartGame sets: one tile for END_MUSCLE
// and END_ADULT_HARNESS, the longer pan for END_NO_SPRING and END_ARRIVED. Change both places
// together.
StageScene::Rules STAGE_ZIPLINE::sceneRules() {
    constexpr int CAMERA_1 = ConstantTag::CAMERA_1, CAMERA_3 = ConstantTag::CAMERA_3;
    return {.taps = {{TAP_ITEM_SPRINGS, "hitArea_itemSpringL", CAMERA_1},
                     {TAP_ITEM_CHILD_HARNESS, "hitArea_itemChildHarness", CAMERA_3},
                     {TAP_ITEM_SH_EQUIP_HARNESS, "hitArea_itemShEuipHarness", CAMERA_1}},
            .drops = {{USE_SPRING_WIRE, CAMERA_3}, {USE_HARNESS_HANDRAIL, CAMERA_1}},
            .labelPans = {{END_MUSCLE, "CAMERA_MOVE_RIGHT", PAN_FRAMES_ONE_TILE},
                          {END_ADULT_HARNESS, "CAMERA_MOVE_RIGHT", PAN_FRAMES_ONE_TILE},
                          {END_ADULT_HARNESS, "CAMERA_MOVE_MOST_RIGHT", PAN_FRAMES_ONE_TILE},
                          {END_NO_SPRING, "CAMERA_MOVE_MOST_RIGHT", PAN_FRAMES_MOST},
                          {END_ARRIVED, "CAMERA_MOVE_MOST_RIGHT", PAN_FRAMES_MOST}}};
}

using S = STAGE_ZIPLINE;
using enum Prep;
const StageChild<S> S::kChildren[] = {
    {"dummy"}, {"mc_dummy2"}, {"mc_fade", Fade}, {"mc_bg", Still}, {"mc_treeL", Still}, {"mc_treeR", Still, &S::treeR},
    {"mc_wire", Still, &S::wire}, {"mc_handrail", Still, &S::handrail}, {"mc_shStand", Still, &S::shStand},
    {"mc_shEquipAdultHarness", Hidden, &S::shAdultHarness}, {"mc_shEquipChildHarness", Hidden, &S::shChildHarness},
    {"mc_spongeR", Still, &S::spongeR}, {"mc_springR", Hidden, &S::springR}, {"mc_itemSpringL", Still, &S::itemSpringL},
    {"anim_akiraStand", Playing, &S::dispAkira}, {"anim_itemChildHarness", Playing, &S::itemChildHarness},
    {END_MUSCLE, Stopped, &S::endMuscle}, {END_ADULT_HARNESS, Stopped, &S::endAdultHarness},
    {END_NO_SPRING, Stopped, &S::endNoSpring}, {END_ARRIVED, Stopped, &S::endArrived}};

// The tap and drop areas are named in the rules and not in kChildren, so the two sets of names are
// joined.
std::vector<std::string> STAGE_ZIPLINE::requiredNames() { return withRuleNames(namesOf(kChildren), sceneRules()); }

STAGE_ZIPLINE::STAGE_ZIPLINE() : MULTI_STAGE_BASE(CLASS_NAME, requiredNames(), sceneRules(), MAX_ITEM) {}

void STAGE_ZIPLINE::init() {
    initScene(kChildren);
    // He starts with no harness on, so there is nothing to take off until wearHarness shows this
    // area again.
    showTapArea(TAP_ITEM_SH_EQUIP_HARNESS, false);
    dispSh = shStand;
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
        // The same call serves both labels; how the camera travels was settled by the mode and
        // speed set at departure.
        moveCameraRight();
        playSe("SE_STRONG_WIND_BLOWING");
    }
    if (state == STAT_END_BAD) endAtLastFrame(endAnim, ConstantTag::RESULT_BAD, resultType);
    else endAtLastFrame(endAnim, ConstantTag::RESULT_GOOD, 1);
}

void STAGE_ZIPLINE::onTap(int tapCode) {
    switch (tapCode) {
        case TAP_ITEM_SPRINGS:
            pickUpItem(ITEM_SPRINGS, itemSpringL, tapAreaOf(TAP_ITEM_SPRINGS));
            break;
        case TAP_ITEM_CHILD_HARNESS:
            // If the item is refused, the harness stays where it is and can still be tapped.
            if (!obtainItem(ITEM_HARNESSES_CHILDREN)) break;
            stopAnim(itemChildHarness);
            showTapArea(TAP_ITEM_CHILD_HARNESS, false);
            break;
        case TAP_ITEM_SH_EQUIP_HARNESS:
            // Zero means no harness and is tested first, so obtainItem is not called with 0.
            // Otherwise the value is itself the number of the item to give back, and it is cleared
            // once that has worked.
            if (isShHarnessEquip == 0 || !obtainItem(isShHarnessEquip)) break;
            logStage("onTap() @ ハーネスを外した。");
            isShHarnessEquip = 0;
            swapRole(dispSh, shStand);
            showTapArea(TAP_ITEM_SH_EQUIP_HARNESS, false);
            break;
        default:
            break;
    }
}

// Order matters here: the old harness must be returned before its number is overwritten. If he
// wears the adult one and the child's is dropped, the adult one goes to the bar and then the
// child's number is stored.
void STAGE_ZIPLINE::wearHarness(int itemNo) {
    // The harness he had on goes back to the bar, without the item dialog.
    if (isShHarnessEquip != 0) obtainNoPopItem(isShHarnessEquip);
    isShHarnessEquip = itemNo;
    swapRole(dispSh, itemNo == ITEM_HARNESSES_CHILDREN ? shChildHarness : shAdultHarness);
    showTapArea(TAP_ITEM_SH_EQUIP_HARNESS);
    playSe("SE_CLOTH_BASATTO");
    logStage(itemNo == ITEM_HARNESSES_CHILDREN ? "hitCheck() @ 子供用ハーネスを着けた。"
                                           : "hitCheck() @ 大人用ハーネスを着けた。");
}

bool STAGE_ZIPLINE::onDrop(ItemMC& item) {
    switch (item.itemNo()) {
        case ITEM_SPRINGS:
            if (!isDropOn(USE_SPRING_WIRE, item)) return false;
            // The ride's outcome depends on this flag; swapping the sponge for the spring just
            // changes the picture.
            isSpringSetRight = 1;
            spongeR->setVisible(false);
            springR->setVisible(true);
            playSe("SE_HAVE");
            logStage("hitCheck() @ バネを付けた。");
            return true;
        case ITEM_HARNESSES_ADULT:
        case ITEM_HARNESSES_CHILDREN:
            if (!isDropOn(USE_HARNESS_HANDRAIL, item)) return false;
            wearHarness(item.itemNo());
            return true;
        default:
            return false;
    }
}

// Refuses to start, returning false, unless the stage is idle and the camera is on the first tile.
// The defaults describe a successful ride, and the branches below replace them for the three bad
// endings.
bool STAGE_ZIPLINE::goToStartGame() {
    if (animStat != STAT_RECEPTION || !onTile(ConstantTag::CAMERA_1)) return false;
    enableCameraLeftRightConstantSpeed();
    stopAnim(dispSh);
    handrail->setVisible(false);
    int card = ConstantTag::STICKER_GOOD, state = STAT_END_GOOD, result = 0;
    rt::MovieClipPtr end = endArrived;
    if (isShHarnessEquip == ITEM_HARNESSES_CHILDREN) {
        // The child's ride draws its own wire and far end.
        changeCameraMoveSpeedFrame(PAN_FRAMES_MOST);
        // Both the sponge and the spring are hidden, so it does not matter which one was showing.
        for (const auto& piece : {wire, treeR, springR, spongeR}) piece->setVisible(false);
        stopAnim(dispAkira);
        playSe("SE_METAL1");
        if (!isSpringSetRight) {
            end = endNoSpring;
            card = ConstantTag::STICKER_BAD3;
            state = STAT_END_BAD;
            result = RESULT_SH_NO_SPRING;
        }
    } else {
        // The jump to the far end, enabled in init, is turned off because these two rides pan one
        // tile at a time.
        disableCameraMoveMost();
        changeCameraMoveSpeedFrame(PAN_FRAMES_ONE_TILE);
        state = STAT_END_BAD;
        if (isShHarnessEquip == ITEM_HARNESSES_ADULT) {
            playSe("SE_METAL1");
            end = endAdultHarness;
            card = ConstantTag::STICKER_BAD2;
            result = RESULT_SH_ADULT_HARNESSES;
        } else {
            end = endMuscle;
            card = ConstantTag::STICKER_BAD1;
            result = RESULT_SH_MUSCLE;
        }
    }
    // stateStep reads endAnim, so it is set before startEnding is given the ending state.
    endAnim = end;
    startEnding(endAnim, card, state, result);
    logStage("goToStartGame() @ 出発 " + end->name());
    return true;
}

void STAGE_ZIPLINE::remove() {
    endAnim.reset();
    MULTI_STAGE_BASE::remove();
}
