/*
 * Drives a restaurant scene where pressing any drink switch ends the play, while the other taps
 * and drops decide how the juice switch turns out. init() binds the scene's clips to members;
 * after that onTap() and onDrop() change visibility, flags and the lever frame, and hand longer
 * sequences to a state that stateStep() follows until its clip has finished. Two values settle the
 * juice ending: isObstacleBrother, cleared by callBackItemGet(), and the current frame of
 * mc_deviveLever. The good ending needs the hamburger taken and then traded for the lever, the
 * right door opened, and the lever fitted and switched to normal.
 */
#include "src/stage/STAGE_FAMIRES.h"

#include "Main.h"
#include "lib/SoundMaster.h"
#include "src/game/ItemMC.h"
#include "tessary/core/Log.h"

using S = STAGE_FAMIRES;
using enum Prep;
// Each row ties a child's name to its preparation or tap code and, where later code needs it, to
// the member that holds it. requiredNames() reads the same table, so a child is added or renamed
// in one place. The HiddenTap rows start out of reach: the right door's area appears after the
// brothers' withdrawal clip, the chair lever's once the hamburger is given, and the device lever's
// once the lever is fitted.
const StageChild<S> S::kChildren[] = {
    {"mc_fade", Fade}, {"mc_bg", Still}, {"mc_drinkBar", Still}, {"mc_partitionL", Still},
    {"mc_partitionR", Still, &S::partitionR}, {"mc_tableR", Still, &S::tableR}, {"mc_tableNo11", Still},
    {"mc_tableNo12", Still}, {"mc_chairBack1", Still}, {"mc_chairBack3", Still, &S::chairBack3},
    {"mc_chairBack4", Still, &S::chairBack4}, {"mc_chairFront1", Still}, {"mc_chairFront2", Still},
    {"mc_chairFront3", Still, &S::chairFront3}, {"mc_chairFront4", Still, &S::chairFront4},
    {"mc_shStandStill", Still, &S::dispSh}, {"mc_wantBubble", Still, &S::wantBubble},
    {"mc_uncleSit", Still, &S::dispUncle}, {"mc_tableOnGlass", Still, &S::tableOnGlass},
    {"mc_tableL", Still, &S::tableL}, {"mc_uncleDrawingWater", Hidden, &S::uncleDrawingWater},
    {"mc_tableOnPlate", Hidden, &S::tableOnPlate}, {"mc_chairBack2Lever", Still, &S::chairBack2Lever},
    {"mc_chairBack2", Hidden, &S::chairBack2}, {"mc_outputDevice", Hidden, &S::mc_outputDevice},
    {"mc_deviveLever", Hidden, &S::mc_deviveLever}, {"mc_drinkBarSignboard", Still, &S::mc_drinkBarSignboard},
    {"anim_tetsuObstacle", Playing, &S::dispTetsu}, {"anim_tomoObstacle", Playing, &S::dispTomo},
    {"anim_sevingRobotCantProceed", Playing, &S::dispSevingRobot},
    {"anim_itemHamburger", Playing, &S::anim_itemHamburger},
    {"anim_noMoreDistractions", Stopped, &S::anim_noMoreDistractions}, {"anim_uncleEat", Stopped, &S::anim_uncleEat},
    {"endAnim_shDrinkWater", Stopped, &S::endAnim_shDrinkWater},
    {"endAnim_shDrinkCoffee", Stopped, &S::endAnim_shDrinkCoffee},
    {"endAnim_shDrinkCoffeeStared", Stopped, &S::endAnim_shDrinkCoffeeStared},
    {"endAnim_shDrinkJuiceFullPower", Stopped, &S::endAnim_shDrinkJuiceFullPower},
    {"endAnim_shDrinkJuice", Stopped, &S::endAnim_shDrinkJuice}, {"anim_slidingDoorL", Resting, &S::anim_slidingDoorL},
    {"anim_slidingDoorR", Resting, &S::anim_slidingDoorR}, {"hitArea_switchCoffee", TAP_SWITCH_COFFEE},
    {"hitArea_switchJuice", TAP_SWITCH_JUICE}, {"hitArea_switchWater", TAP_SWITCH_WATER, &S::hitSwitchWater},
    {"hitArea_slidingDoorL", TAP_SLIDING_DOOR_L, &S::hitSlidingDoorL},
    {"hitArea_slidingDoorR", TAP_SLIDING_DOOR_R, &S::hitSlidingDoorR, HiddenTap},
    {"hitArea_deviceLever", TAP_DEVICE_LEVER, &S::hitDeviceLever, HiddenTap},
    {"hitArea_itemHamburger", TAP_ITEM_HAMBURGER, &S::hitItemHamburger},
    {"hitArea_itemLever", TAP_ITEM_LEVER, &S::hitItemLever, HiddenTap}, {USE_HAMBURGER_UNCLE, Target},
    {USE_LEVER_DEVICE, Target}};

// Each pair matches a playSE() call that sits beside the startAnim() of that clip below, so a
// change to one of those calls needs the same change here. The drink endings have no entry because
// their sounds come from the SWITCH label in stateStep().
StageScene::Rules STAGE_FAMIRES::sceneRules() {
    // The sounds played as a clip starts; its labels do not play them again.
    return {.codeSounds = {{"SE_MACHINE_MOVE", "anim_noMoreDistractions"},
                           {"SE_SLIDE_DOOR_OPEN", "anim_slidingDoorL"},
                           {"SE_SLIDE_DOOR_OPEN", "anim_slidingDoorR"},
                           {"SE_PUT", "anim_uncleEat"}}};
}

std::vector<std::string> STAGE_FAMIRES::requiredNames() { return namesOf(kChildren); }

STAGE_FAMIRES::STAGE_FAMIRES() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(2); }

void STAGE_FAMIRES::init() {
    bindChildren(kChildren);
    // The children must be bound first, since setLever() dereferences three of the bound clips.
    // Starting at full power means a freshly fitted lever still needs a tap before juice ends
    // well.
    setLever(LEVER_FULL_POWER);
    logStage("init()");
}

// The lever, the output device and the signboard always show the same frame.
void STAGE_FAMIRES::setLever(int frame) {
    // Because the three move together, the frame of mc_deviveLever alone can be read as the
    // machine's setting, even while that clip is hidden.
    for (const auto& mc : {mc_deviveLever, mc_outputDevice, mc_drinkBarSignboard}) mc->gotoAndStop(frame);
}

void STAGE_FAMIRES::clearShCorner() {
    dispSh->setVisible(false);
    for (const auto& piece : {wantBubble, partitionR, tableR, chairBack3, chairBack4, chairFront3, chairFront4})
        piece->setVisible(false);
}

void STAGE_FAMIRES::callBackItemGet(int itemNo) {
    // Only the hamburger, and only while the brothers still block the way, gets past this line;
    // clearing the flag next keeps the withdrawal from starting twice.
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
                // The door's tap area waits for the end of the withdrawal clip, although
                // isObstacleBrother has been 0 since the clip began.
                hitSlidingDoorR->setVisible(true);
                changeAnimStat(STAT_RECEPTION);
            }
            return;
        case STAT_UNCLE_EAT:
            if (watchClip(anim_uncleEat)) {
                // With the uncle now at the drink bar, the water switch can no longer be pressed,
                // so the water ending is closed from here on.
                hitSwitchWater->setVisible(false);
                stopAnim(anim_uncleEat);
                // From here dispUncle means the standing figure; the seated one was hidden when
                // the hamburger was dropped and stays hidden.
                dispUncle = uncleDrawingWater;
                dispUncle->setVisible(true);
                tableL->setVisible(true);
                // The plate takes the place of the glass, which onDrop() hid and which is not
                // shown again; the table itself does come back.
                tableOnPlate->setVisible(true);
                logStage("おじさんが水をくみに行く。");
                changeAnimStat(STAT_RECEPTION);
            }
            return;
        case STAT_END_NOT_PURPOSE_DRINK:
        case STAT_END_JUICE_FULL_POWER:
        case STAT_END_SH_DRINK_JUICE: {
            // All the drink endings share this branch through drinkEndAnim, so startDrinkEnding()
            // must have set that member before one of these states is entered.
            const std::string label = labelSound(drinkEndAnim);
            if (label == "SWITCH") {
                main->soundMaster->playSE("SE_PI");
                main->soundMaster->playSE("SE_SWITCH_DOWN");
            }
            if (!atLastFrame(drinkEndAnim)) return;
            // Only the properly poured juice has its own good state; the other two states report
            // the resultType that was set before the ending started.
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
    // The member is stored first because stateStep() watches drinkEndAnim rather than a clip of
    // its own for each ending.
    drinkEndAnim = endAnim;
    startEnding(drinkEndAnim, card, state);
    logStage(drinkEndAnim->name() + " 開始。");
}

void STAGE_FAMIRES::switchJuice() {
    clearShCorner();
    // The brothers are tested before the lever, so their stare decides the ending whatever frame
    // the lever shows. With them gone, frame 1 gives the full power ending and frame 2 the good
    // one.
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
            hitSlidingDoorL->setVisible(false);
            main->soundMaster->playSE("SE_SLIDE_DOOR_OPEN");
            break;
        case TAP_SLIDING_DOOR_R:
            // A second guard beside the hidden tap area: the door stays shut until the brothers
            // have been sent off.
            if (isObstacleBrother != 0) break;
            isOpenSlidingDoorR = 1;
            // The device is shown as the door opens, and isOpenSlidingDoorR lets onDrop() accept
            // the lever from now on.
            mc_outputDevice->setVisible(true);
            startAnim(anim_slidingDoorR);
            hitSlidingDoorR->setVisible(false);
            main->soundMaster->playSE("SE_SLIDE_DOOR_OPEN");
            logStage("右の引き戸を開ける。");
            break;
        case TAP_DEVICE_LEVER:
            // Each tap flips the setting: from frame 1 it goes to 2, and the next tap brings it
            // back to 1, so an even number of taps leaves full power on.
            setLever(mc_deviveLever->currentFrame() == LEVER_FULL_POWER ? LEVER_NORMAL : LEVER_FULL_POWER);
            main->soundMaster->playSE("SE_SWITCH_DOWN");
            logStage("レバー " + std::to_string(mc_deviveLever->currentFrame()));
            break;
        case TAP_ITEM_HAMBURGER:
            // When obtainItem() returns false the hamburger and its tap area stay as they are, so
            // it can be tapped again. The brothers do not react here but in callBackItemGet().
            if (obtainItem(ITEM_HAMBURGER)) {
                stopAnim(anim_itemHamburger);
                hitItemHamburger->setVisible(false);
            }
            break;
        case TAP_ITEM_LEVER:
            if (obtainItem(ITEM_LEVER)) {
                // The chair back is drawn twice, with and without the lever, so the two pictures
                // are swapped together to keep exactly one in view.
                chairBack2->setVisible(true);
                chairBack2Lever->setVisible(false);
                hitItemLever->setVisible(false);
            }
            break;
        default:
            break;
    }
}

bool STAGE_FAMIRES::onDrop(ItemMC& item) {
    switch (item.itemNo()) {
        case ITEM_HAMBURGER:
            if (!isDropOn(USE_HAMBURGER_UNCLE, item)) return false;
            // The lever in the chair can be reached from the moment of the drop, not only after
            // the eating clip has ended.
            hitItemLever->setVisible(true);
            dispUncle->setVisible(false);
            tableOnGlass->setVisible(false);
            // The table is hidden just for the length of the eating clip; stateStep() shows it
            // again on the last frame.
            tableL->setVisible(false);
            startAnim(anim_uncleEat);
            changeAnimStat(STAT_UNCLE_EAT);
            main->soundMaster->playSE("SE_PUT");
            logStage("hitCheck() @ ハンバーガーをおじさんに。");
            return true;
        case ITEM_LEVER:
            // The door is checked before the drop position, so a lever dropped on the device's
            // area behind a closed door is refused and nothing in the scene changes.
            if (isOpenSlidingDoorR != 1 || !isDropOn(USE_LEVER_DEVICE, item)) return false;
            mc_deviveLever->setVisible(true);
            // Fitting the lever only makes it visible and tappable; its frame is left alone, so it
            // still stands at the full power set in init().
            hitDeviceLever->setVisible(true);
            main->soundMaster->playSE("SE_SWITCH_DOWN");
            logStage("hitCheck() @ レバーを取り付ける。");
            return true;
        default:
            return false;
    }
}

void STAGE_FAMIRES::remove() {
    // drinkEndAnim is a second reference to one of the bound ending clips and has no row of its
    // own in kChildren, so it is released here.
    drinkEndAnim.reset();
    STAGE_BASE::remove();
}
