#include "src/stage/STAGE_FAMIRES.h"

#include "Main.h"
#include "lib/SoundMaster.h"
#include "src/game/ItemMC.h"
#include "system/MyClickManager.h"
#include "tessary/core/Log.h"
#include "tessary/utility/McUtil.h"

namespace {
constexpr const char* kStills[] = {
    "mc_bg",          "mc_drinkBar",    "mc_partitionL",        "mc_partitionR",   "mc_tableR",
    "mc_tableNo11",   "mc_tableNo12",   "mc_chairBack1",        "mc_chairBack3",   "mc_chairBack4",
    "mc_chairFront1", "mc_chairFront2", "mc_chairFront3",       "mc_chairFront4",  "mc_shStandStill",
    "mc_wantBubble",  "mc_uncleSit",    "mc_tableOnGlass",      "mc_tableL",       "mc_uncleDrawingWater",
    "mc_tableOnPlate", "mc_chairBack2Lever", "mc_chairBack2",   "mc_outputDevice", "mc_deviveLever",
    "mc_drinkBarSignboard"};

constexpr const char* kShCorner[] = {"mc_wantBubble", "mc_partitionR", "mc_tableR",     "mc_chairBack3",
                                     "mc_chairBack4", "mc_chairFront3", "mc_chairFront4"};

constexpr struct {
    const char* area;
    int code;
} kTaps[] = {{"hitArea_switchCoffee", STAGE_FAMIRES::TAP_SWITCH_COFFEE},
             {"hitArea_switchJuice", STAGE_FAMIRES::TAP_SWITCH_JUICE},
             {"hitArea_switchWater", STAGE_FAMIRES::TAP_SWITCH_WATER},
             {"hitArea_slidingDoorL", STAGE_FAMIRES::TAP_SLIDING_DOOR_L},
             {"hitArea_slidingDoorR", STAGE_FAMIRES::TAP_SLIDING_DOOR_R},
             {"hitArea_deviceLever", STAGE_FAMIRES::TAP_DEVICE_LEVER},
             {"hitArea_itemHamburger", STAGE_FAMIRES::TAP_ITEM_HAMBURGER},
             {"hitArea_itemLever", STAGE_FAMIRES::TAP_ITEM_LEVER}};

}  // namespace

std::vector<std::string> STAGE_FAMIRES::requiredNames() {
    std::vector<std::string> names = {
        "mc_fade", "anim_tetsuObstacle", "anim_tomoObstacle", "anim_sevingRobotCantProceed",
        "anim_noMoreDistractions", "anim_itemHamburger", "anim_uncleEat", "anim_slidingDoorL", "anim_slidingDoorR",
        "endAnim_shDrinkWater", "endAnim_shDrinkCoffee", "endAnim_shDrinkCoffeeStared",
        "endAnim_shDrinkJuiceFullPower", "endAnim_shDrinkJuice", "hitArea_useHamburgerUncle", "hitArea_useLeverDevice"};
    for (const char* still : kStills) names.emplace_back(still);
    for (const auto& tap : kTaps) names.emplace_back(tap.area);
    return names;
}

STAGE_FAMIRES::STAGE_FAMIRES() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(2); }

void STAGE_FAMIRES::init() {
    fadeMC = clip("mc_fade");
    fadeMC->setVisible(false);
    for (const char* still : kStills) McUtil::disableTap(container(still));

    dispTetsu = clip("anim_tetsuObstacle");
    dispTomo = clip("anim_tomoObstacle");
    dispSevingRobot = clip("anim_sevingRobotCantProceed");
    anim_itemHamburger = clip("anim_itemHamburger");
    anim_noMoreDistractions = clip("anim_noMoreDistractions");
    anim_uncleEat = clip("anim_uncleEat");
    anim_slidingDoorL = clip("anim_slidingDoorL");
    anim_slidingDoorR = clip("anim_slidingDoorR");
    endAnim_shDrinkWater = clip("endAnim_shDrinkWater");
    endAnim_shDrinkCoffee = clip("endAnim_shDrinkCoffee");
    endAnim_shDrinkCoffeeStared = clip("endAnim_shDrinkCoffeeStared");
    endAnim_shDrinkJuiceFullPower = clip("endAnim_shDrinkJuiceFullPower");
    endAnim_shDrinkJuice = clip("endAnim_shDrinkJuice");
    for (const auto& mc : {dispTetsu, dispTomo, dispSevingRobot, anim_itemHamburger}) setStartAnim(mc);
    for (const auto& mc : {anim_noMoreDistractions, anim_uncleEat, endAnim_shDrinkWater, endAnim_shDrinkCoffee,
                           endAnim_shDrinkCoffeeStared, endAnim_shDrinkJuiceFullPower, endAnim_shDrinkJuice})
        setStopAnim(mc);
    setStopAnim(anim_slidingDoorL, true);
    setStopAnim(anim_slidingDoorR, true);

    auto& clicks = *main->myClickManager;
    for (const auto& tap : kTaps) {
        const int code = tap.code;
        clicks.addEventListener(findByPath(tap.area), [this, code](rt::MouseEvent&) { buttonFlg = code; });
    }
    for (const char* target : {"hitArea_useHamburgerUncle", "hitArea_useLeverDevice"}) {
        McUtil::disableTap(container(target));
        showChild(target, false);
    }

    dispSh = clip("mc_shStandStill");
    dispUncle = clip("mc_uncleSit");
    mc_outputDevice = clip("mc_outputDevice");
    mc_deviveLever = clip("mc_deviveLever");
    mc_drinkBarSignboard = clip("mc_drinkBarSignboard");
    setLever(LEVER_FULL_POWER);
    for (const char* hidden : {"mc_uncleDrawingWater", "mc_outputDevice", "mc_deviveLever", "mc_chairBack2",
                               "mc_tableOnPlate", "hitArea_slidingDoorR", "hitArea_deviceLever", "hitArea_itemLever"})
        showChild(hidden, false);
    logStage("init()");
}

// The lever, the output device and the signboard always show the same frame.
void STAGE_FAMIRES::setLever(int frame) {
    for (const auto& mc : {mc_deviveLever, mc_outputDevice, mc_drinkBarSignboard}) mc->gotoAndStop(frame);
}

void STAGE_FAMIRES::clearShCorner() {
    dispSh->setVisible(false);
    for (const char* piece : kShCorner) container(piece)->setVisible(false);
}

void STAGE_FAMIRES::callBackItemGet(int itemNo) {
    if (itemNo != ITEM_HAMBURGER || isObstacleBrother != 1) return;
    isObstacleBrother = 0;
    stopAnim(dispTetsu);
    stopAnim(dispTomo);
    stopAnim(dispSevingRobot);
    startAnim(anim_noMoreDistractions);
    changeAnimStat(STAT_NO_MORE_DISTRACTIONS);
    main->soundMaster->playSE("SE_MACHINE_MOVE");
    logStage("callBackItemGet() @ 兄弟とロボが引き下がる。");
}

// ---- the frame ----

// Plays the clip's sound cues; true once it stands on its last frame.
void STAGE_FAMIRES::stateStep(int state) {
    switch (state) {
        case STAT_NO_MORE_DISTRACTIONS:
            if (watchClip(anim_noMoreDistractions)) {
                showChild("hitArea_slidingDoorR", true);
                changeAnimStat(STAT_RECEPTION);
            }
            return;
        case STAT_UNCLE_EAT:
            if (watchClip(anim_uncleEat)) {
                showChild("hitArea_switchWater", false);
                stopAnim(anim_uncleEat);
                dispUncle = clip("mc_uncleDrawingWater");
                dispUncle->setVisible(true);
                container("mc_tableL")->setVisible(true);
                container("mc_tableOnPlate")->setVisible(true);
                logStage("おじさんが水をくみに行く。");
                changeAnimStat(STAT_RECEPTION);
            }
            return;
        case STAT_END_NOT_PURPOSE_DRINK:
        case STAT_END_JUICE_FULL_POWER:
        case STAT_END_SH_DRINK_JUICE: {
            const std::string label = frameLabel(drinkEndAnim);
            playSe(label);
            if (label == "SWITCH") {
                main->soundMaster->playSE("SE_PI");
                main->soundMaster->playSE("SE_SWITCH_DOWN");
            }
            if (drinkEndAnim->currentFrame() != drinkEndAnim->totalFrames()) return;
            if (animStat == STAT_END_SH_DRINK_JUICE) {
                logStage("GOOD 1");
                gotoResult(ConstantTag::RESULT_GOOD);
            } else {
                logStage("BAD " + std::to_string(resultType));
                gotoResult(ConstantTag::RESULT_BAD, resultType);
            }
            return;
        }
        default:
            return;
    }
}

void STAGE_FAMIRES::startDrinkEnding(const rt::MovieClipPtr& endAnim, int card, int state) {
    drinkEndAnim = endAnim;
    startEnding(drinkEndAnim, card, state);
    logStage(drinkEndAnim->name() + " 開始。");
}

void STAGE_FAMIRES::switchJuice() {
    clearShCorner();
    if (isObstacleBrother == 1) {
        // Under the brothers' stare the hero ends up with coffee.
        stopAnim(dispTetsu);
        stopAnim(dispTomo);
        resultType = RESULT_SH_DRINK_COFFEE;
        startDrinkEnding(endAnim_shDrinkCoffeeStared, ConstantTag::STICKER_BAD2, STAT_END_NOT_PURPOSE_DRINK);
    } else if (mc_deviveLever->currentFrame() == LEVER_FULL_POWER) {
        // Also when no lever was ever set: the hidden lever stays at full power.
        resultType = RESULT_SH_DRINK_JUICE_FULL_POWER;
        startDrinkEnding(endAnim_shDrinkJuiceFullPower, ConstantTag::STICKER_BAD3, STAT_END_JUICE_FULL_POWER);
    } else {
        startDrinkEnding(endAnim_shDrinkJuice, ConstantTag::STICKER_GOOD, STAT_END_SH_DRINK_JUICE);
    }
}

void STAGE_FAMIRES::onTap(int tap) {
    switch (tap) {
        case TAP_SWITCH_COFFEE:
            clearShCorner();
            resultType = RESULT_SH_DRINK_COFFEE;
            startDrinkEnding(endAnim_shDrinkCoffee, ConstantTag::STICKER_BAD2, STAT_END_NOT_PURPOSE_DRINK);
            break;
        case TAP_SWITCH_WATER:
            clearShCorner();
            resultType = RESULT_SH_DRINK_WATER;
            startDrinkEnding(endAnim_shDrinkWater, ConstantTag::STICKER_BAD1, STAT_END_NOT_PURPOSE_DRINK);
            break;
        case TAP_SWITCH_JUICE:
            switchJuice();
            break;
        case TAP_SLIDING_DOOR_L:
            startAnim(anim_slidingDoorL);
            showChild("hitArea_slidingDoorL", false);
            main->soundMaster->playSE("SE_SLIDE_DOOR_OPEN");
            break;
        case TAP_SLIDING_DOOR_R:
            if (isObstacleBrother != 0) break;
            isOpenSlidingDoorR = 1;
            mc_outputDevice->setVisible(true);
            startAnim(anim_slidingDoorR);
            showChild("hitArea_slidingDoorR", false);
            main->soundMaster->playSE("SE_SLIDE_DOOR_OPEN");
            logStage("右の引き戸を開ける。");
            break;
        case TAP_DEVICE_LEVER:
            setLever(mc_deviveLever->currentFrame() == LEVER_FULL_POWER ? LEVER_NORMAL : LEVER_FULL_POWER);
            main->soundMaster->playSE("SE_SWITCH_DOWN");
            logStage("レバー " + std::to_string(mc_deviveLever->currentFrame()));
            break;
        case TAP_ITEM_HAMBURGER:
            if (obtainItem(ITEM_HAMBURGER)) {
                stopAnim(anim_itemHamburger);
                showChild("hitArea_itemHamburger", false);
            }
            break;
        case TAP_ITEM_LEVER:
            if (obtainItem(ITEM_LEVER)) {
                container("mc_chairBack2")->setVisible(true);
                container("mc_chairBack2Lever")->setVisible(false);
                showChild("hitArea_itemLever", false);
            }
            break;
        default:
            break;
    }
}

bool STAGE_FAMIRES::hitCheck(ItemMC& item) {
    if (animStat != STAT_RECEPTION) return false;
    switch (item.itemNo()) {
        case ITEM_HAMBURGER:
            if (!isDropOn("hitArea_useHamburgerUncle", item)) return false;
            showChild("hitArea_itemLever", true);
            dispUncle->setVisible(false);
            container("mc_tableOnGlass")->setVisible(false);
            container("mc_tableL")->setVisible(false);
            startAnim(anim_uncleEat);
            changeAnimStat(STAT_UNCLE_EAT);
            main->soundMaster->playSE("SE_PUT");
            logStage("hitCheck() @ ハンバーガーをおじさんに。");
            return true;
        case ITEM_LEVER:
            if (isOpenSlidingDoorR != 1 || !isDropOn("hitArea_useLeverDevice", item)) return false;
            mc_deviveLever->setVisible(true);
            showChild("hitArea_deviceLever", true);
            main->soundMaster->playSE("SE_SWITCH_DOWN");
            logStage("hitCheck() @ レバーを取り付ける。");
            return true;
        default:
            return false;
    }
}

void STAGE_FAMIRES::remove() {
    dispTetsu.reset();
    dispTomo.reset();
    dispSevingRobot.reset();
    dispUncle.reset();
    drinkEndAnim.reset();
    anim_noMoreDistractions.reset();
    anim_itemHamburger.reset();
    anim_uncleEat.reset();
    anim_slidingDoorL.reset();
    anim_slidingDoorR.reset();
    mc_outputDevice.reset();
    mc_deviveLever.reset();
    mc_drinkBarSignboard.reset();
    endAnim_shDrinkWater.reset();
    endAnim_shDrinkCoffee.reset();
    endAnim_shDrinkCoffeeStared.reset();
    endAnim_shDrinkJuiceFullPower.reset();
    endAnim_shDrinkJuice.reset();
    STAGE_BASE::remove();
}
