/*
 * Runs the storm scene as a chain of clips: a tap or drop starts a clip and sets a state, and
 * stateStep waits for that clip before it changes the scene and moves on. The tables near the top
 * name the scene's children and the tile of each tap and drop area. extensionCodeComesDown carries
 * the cord's progress between methods: the pull makes it 1, the next arrival at column 1, row 2
 * makes it 2, and onDrop takes the plug only at 2. The wash that follows opens the towel's tap
 * area, and where the towel is dropped decides between the good ending and a bad one.
 */
#include "src/stage/STAGE_STORM.h"

#include "src/game/ItemMC.h"

StageScene::Rules STAGE_STORM::sceneRules() {
    constexpr int COLUMN_1 = ConstantTag::CAMERA_1, COLUMN_2 = ConstantTag::CAMERA_2;
    constexpr int ROW_1 = 1, ROW_2 = 2;
    return {.taps = {{TAP_CLOUD_EXTENSION_CORD, "hitArea_cloudExtensionCord", COLUMN_2, ROW_1},
                     {TAP_SH_UMBRELLA, "hitArea_shUmbrella", COLUMN_2, ROW_2},
                     {TAP_LEAKAGE_CODE, "hitArea_leakageCode", COLUMN_2, ROW_2},
                     {TAP_ITEM_TOWEL, "hitArea_itemTowel", COLUMN_1, ROW_2},
                     {TAP_ITEM_PLUG, "hitArea_itemPlug", COLUMN_2, ROW_2}},
            // The cord's end reaches over both columns of row 2.
            .drops = {{USE_PLUG, 0, ROW_2}, {USE_TOWEL_WIND_GOD, COLUMN_2, ROW_1}, {USE_TOWEL_SH, COLUMN_2, ROW_2}},
            // Started with a pan asked for in the same frame: the pan down to the happy hero,
            // and the pan left to the laundromat when the plug goes in from column 2.
            .statePans = {{"endAnim_shWindStopHappy"}, {"anim_laundryLightUp"}},
            // The sounds played as a clip starts; its labels do not play them again.
            .codeSounds = {{"SE_WIND_BLOWING", "anim_effectRain"},
                           {"SE_WIND_BLOWING", "anim_effectStrongWinds"},
                           {"SE_CLOTH_BASATTO", "anim_extensionCordTookDown"},
                           {"SE_SNOW_RUN", "anim_handsomeVisitor"},
                           {"SE_WASHING_MACHINE", "anim_handsomeWashing"},
                           {"SE_BIRIBIRI_SHORT", "anim_laundryLightUp"},
                           {"SE_WIND_BLOWING", "anim_shAboutBlownAway"},
                           {"SE_CLOTH_BASATTO", "endAnim_shBlownAway"},
                           {"SE_REACTION", "endAnim_windGodTowelDry"}}};
}

using S = STAGE_STORM;
using enum Prep;
// Each row ties a child's name to its starting condition and, where code needs the clip later, to
// the member that holds it. Rows without a member are only prepared. requiredNames reads the same
// table, so a child added here is also required of the scene.
const StageChild<S> S::kChildren[] = {
    {"dummy"}, {"mc_dummy2"}, {"mc_fade", Fade}, {"mc_bg", Still}, {"mc_bgSky", Still}, {"mc_cloud", Still},
    {"mc_road", Still}, {"mc_slide", Still}, {"mc_flowerBed", Still},
    {"mc_vendingMachineLightOn", Still, &S::vendingLightOn},
    {"mc_vendingMachineLightOff", Hidden, &S::vendingLightOff}, {"mc_itemPlug", Still, &S::itemPlug},
    {"mc_laundryLightOff", Still, &S::laundryLightOff}, {"mc_laundryLightOn", Hidden, &S::laundryLightOn},
    {"mc_laundryDoor", Still, &S::laundryDoor}, {"mc_laundryExterior", Still, &S::laundryExterior},
    {"mc_washingMachineEmpty", Still, &S::washingEmpty}, {"mc_washingMachineBeforeWashing", Hidden},
    {"mc_washingMachineAfterWashing", Hidden, &S::washingAfter}, {"mc_extensionCordAbove", Hidden, &S::cordAbove},
    {"mc_connectedPlug", Hidden, &S::connectedPlug}, {"mc_overheadCord", Still, &S::overheadCord},
    {"mc_tree", Hidden, &S::tree}, {"anim_shAboutBlownAway", Playing, &S::dispSh},
    {"anim_windGodHairDry", Playing, &S::windGodHairDry}, {"anim_treeSwaying", Playing, &S::treeSwaying},
    {"anim_electrostaticCharge", Playing, &S::electrostaticCharge},
    {"anim_effectStrongWinds", Playing, &S::effectStrongWinds}, {"anim_effectRain", Playing, &S::effectRain},
    {"anim_extensionCordComesDown", Stopped, &S::cordComesDown}, {"anim_laundryLightUp", Stopped, &S::laundryLightUp},
    {"anim_handsomeVisitor", Stopped, &S::handsomeVisitor}, {"anim_handsomeWashing", Stopped, &S::handsomeWashing},
    {"endAnim_shBlownAway", Stopped, &S::endBlownAway}, {"endAnim_shElectricShock", Stopped, &S::endElectricShock},
    {"endAnim_shTowel", Stopped, &S::endTowel}, {"endAnim_windGodTowelDry", Stopped, &S::endWindGodTowelDry},
    {"endAnim_shWindStopHappy", Stopped, &S::endWindStopHappy},
    // The cord lies on the cloud until it is pulled, and stays where the pull left it.
    {"anim_extensionCordTookDown", Resting, &S::cordTookDown}};

std::vector<std::string> STAGE_STORM::requiredNames() { return withRuleNames(namesOf(kChildren), sceneRules()); }

STAGE_STORM::STAGE_STORM() : MULTI_STAGE_BASE(CLASS_NAME, requiredNames(), sceneRules(), MAX_ITEM) {
    // The up and down arrows stand right of where the scene draws them.
    upDownButtonShiftX = 150;
}

// initScene has to come first, since it binds washingEmpty, which dispWashingMachine then shares.
// The towel's tap area stays off until the washing ends, as there is no towel to take before that.
void STAGE_STORM::init() {
    initScene(kChildren);
    showTapArea(TAP_ITEM_TOWEL, false);
    dispWashingMachine = washingEmpty;
    logStage("init() @ 開始。");
}

void STAGE_STORM::advanceMoveAnim() {
    for (const auto& mc : {dispSh, effectStrongWinds, effectRain}) startAnim(mc);
    playSe("SE_WIND_BLOWING");
}

// With tiles written as (column, row), the left arrow is hidden on row 1 because from (2,1) it
// would lead to (1,1), and the up arrow in column 1 because from (1,2) it would lead there too.
void STAGE_STORM::cameraMoveEnd() {
    MULTI_STAGE_BASE::cameraMoveEnd();
    // Tile (1,1) is never to be reached.
    if (currentUpDownCameraNo == 1) hideMoveLeftButton();
    if (currentLeftRightCameraNo == 1) hideMoveUpButton();
    // The cord falls once: the flag goes from 1 to 2 in this same block, so later arrivals on the
    // tile no longer match.
    if (onTile(ConstantTag::CAMERA_1, 2) && extensionCodeComesDown == EXTENSION_CODE_TOOK_DOWN) {
        startAnim(cordComesDown);
        extensionCodeComesDown = EXTENSION_CODE_COMES_DOWN;
        moveButtonHideCheck();
        changeAnimStat(STAT_EXTENSION_CORD_COMES_DOWN);
        logStage("cameraMoveEnd() @ 延長コードが落ちてきた。");
    }
}

// Called with the current state, each case returns early until its clip has been watched long
// enough, so the code below the check runs once, on the step that also changes the state.
void STAGE_STORM::stateStep(int state) {
    switch (state) {
        case STAT_EXTENSION_CORD_TOOK_DOWN:
            if (!watchedFor(cordTookDown, 0.5)) return;
            // Set only after the pull has been seen, so that an arrival at the laundromat cannot
            // start the fall earlier.
            extensionCodeComesDown = EXTENSION_CODE_TOOK_DOWN;
            dispMoveDownButton();
            changeAnimStat(STAT_RECEPTION);
            return;
        case STAT_EXTENSION_CORD_COMES_DOWN:
            if (!watchedFor(cordComesDown, 0.5)) return;
            stopAnim(cordComesDown);
            // The still picture takes over from the stopped clip, so the fallen cord stays in view
            // for the plug.
            cordAbove->setVisible(true);
            dispMoveRightButton();
            changeAnimStat(STAT_RECEPTION);
            return;
        case STAT_LAUNDRY_LIGHT_UP:
            if (!watchedFor(laundryLightUp, 0.8)) return;
            for (const auto& gone : {laundryDoor, laundryExterior, dispWashingMachine}) gone->setVisible(false);
            stopAnim(laundryLightUp);
            // The unlit picture was hidden when the plug went in. The clip filled the gap between
            // the two stills, so the lit one appears as the clip stops.
            laundryLightOn->setVisible(true);
            startAnim(handsomeVisitor);
            changeAnimStat(STAT_HANDSOME_VISITOR);
            playSe("SE_SNOW_RUN");
            return;
        case STAT_HANDSOME_VISITOR:
            if (!watchedFor(handsomeVisitor, 0.8)) return;
            stopAnim(handsomeVisitor);
            for (const auto& gone : {laundryExterior, dispWashingMachine}) gone->setVisible(false);
            startAnim(handsomeWashing);
            moveButtonHideCheck();
            changeAnimStat(STAT_HANDSOME_WASHING);
            playSe("SE_WASHING_MACHINE");
            return;
        case STAT_HANDSOME_WASHING:
            if (!watchedFor(handsomeWashing, 0.8)) return;
            stopAnim(handsomeWashing);
            for (const auto& back : {laundryExterior, laundryDoor}) back->setVisible(true);
            // dispWashingMachine stands for whichever machine picture is current: empty from init,
            // washed from here, and empty again once the towel is taken.
            swapRole(dispWashingMachine, washingAfter);
            showTapArea(TAP_ITEM_TOWEL);
            // Lifts the hold onDrop put on the arrows when the plug went in from column 2. After a
            // drop from column 1 there was no such hold, and the call is made all the same.
            enableMoveEndButtonVisibleCheck();
            dispMoveRightButton();
            changeAnimStat(STAT_RECEPTION);
            logStage("stateStep() @ 洗たくが終わった。");
            return;
        // One state serves all three bad endings: shBadEndAnim says which clip to wait for, and
        // resultType which result to report.
        case STAT_END_SH_BAD: watchEnding(shBadEndAnim, ConstantTag::RESULT_BAD, resultType); return;
        // The good ending has two clips, so this one is only watched, not treated as the end. The
        // swaying tree was stopped at the drop, and its still picture is shown here before the
        // camera goes down to the hero.
        case STAT_END_WIND_GOD_TOWEL_DRY:
            if (!watchClip(endWindGodTowelDry)) return;
            stopAnim(electrostaticCharge);
            tree->setVisible(true);
            startAnim(endWindStopHappy);
            changeAnimStat(STAT_END_RAIN_STOP);
            disableMoveEndButtonVisibleCheck();
            moveCameraDown();
            return;
        case STAT_END_RAIN_STOP: watchEnding(endWindStopHappy, ConstantTag::RESULT_GOOD, 1); return;
        default: return;
    }
}

// The hero's looping clip stops so that he is not drawn twice. shBadEndAnim must be set before the
// state is, because STAT_END_SH_BAD waits on it.
void STAGE_STORM::startShBadEnding(const rt::MovieClipPtr& endClip, int card, int resultNo) {
    stopAnim(dispSh);
    shBadEndAnim = endClip;
    startStormEnding(endClip, card, STAT_END_SH_BAD, resultNo, "SE_CLOTH_BASATTO");
}

void STAGE_STORM::startStormEnding(const rt::MovieClipPtr& endClip, int card, int state, int resultNo, const char* se) {
    startEnding(endClip, card, state, resultNo);
    moveButtonHideCheck();
    playSe(se);
    logStage("ending @ " + endClip->name());
}

void STAGE_STORM::onTap(int tapCode) {
    switch (tapCode) {
        case TAP_CLOUD_EXTENSION_CORD:
            // The area goes off with the first tap, so the cord cannot be pulled a second time.
            showTapArea(TAP_CLOUD_EXTENSION_CORD, false);
            startReaction(cordTookDown, STAT_EXTENSION_CORD_TOOK_DOWN);
            playSe("SE_CLOTH_BASATTO");
            break;
        case TAP_SH_UMBRELLA: startShBadEnding(endBlownAway, ConstantTag::STICKER_BAD1, RESULT_SH_BLOWN_AWAY); break;
        case TAP_LEAKAGE_CODE:
            // The ending clip takes the place of the hanging cord, which would otherwise stay in
            // view beside it.
            overheadCord->setVisible(false);
            startShBadEnding(endElectricShock, ConstantTag::STICKER_BAD3, RESULT_SH_ELECTRIC_SHOCK);
            break;
        case TAP_ITEM_PLUG:
            // If the plug is not taken, the break keeps the vending machine lit; its light changes
            // only together with the pickup.
            if (!pickUpItem(ITEM_PLUG, itemPlug, tapAreaOf(TAP_ITEM_PLUG))) break;
            vendingLightOn->setVisible(false);
            vendingLightOff->setVisible(true);
            break;
        case TAP_ITEM_TOWEL:
            // The towel has no clip of its own in the scene but is part of the washed machine's
            // picture. So the picture and the tap area are changed by hand here, where the plug
            // passes both to pickUpItem.
            if (!obtainItem(ITEM_TOWEL)) break;
            swapRole(dispWashingMachine, washingEmpty);
            showTapArea(TAP_ITEM_TOWEL, false);
            break;
        default: break;
    }
}

// Returns true only when the item was used. Any other drop returns false and leaves the scene as
// it was.
bool STAGE_STORM::onDrop(ItemMC& item) {
    switch (item.itemNo()) {
        case ITEM_PLUG:
            // Being over the area is not enough: with the flag at 0 (not pulled) or 1 (pulled but
            // not yet fallen) the plug is refused.
            if (extensionCodeComesDown != EXTENSION_CODE_COMES_DOWN || !isDropOn(USE_PLUG, item)) return false;
            laundryLightOff->setVisible(false);
            connectedPlug->setVisible(true);
            startReaction(laundryLightUp, STAT_LAUNDRY_LIGHT_UP);
            playSe("SE_BIRIBIRI_SHORT");
            // From column 2 the camera goes to the laundromat, its arrows off until the washing ends.
            if (onTile(ConstantTag::CAMERA_2)) {
                // The hold comes before the pan, so that the arrows are already held back when the
                // camera arrives.
                disableMoveEndButtonVisibleCheck();
                moveCameraLeft();
            }
            return true;
        case ITEM_TOWEL:
            if (isDropOn(USE_TOWEL_SH, item)) {
                startShBadEnding(endTowel, ConstantTag::STICKER_BAD2, RESULT_SH_TOWEL);
                return true;
            }
            if (!isDropOn(USE_TOWEL_WIND_GOD, item)) return false;
            // electrostaticCharge is left out on purpose of this list: it plays on through the
            // towel clip and is stopped in stateStep when that clip ends.
            for (const auto& mc : {dispSh, windGodHairDry, treeSwaying, effectRain, effectStrongWinds}) stopAnim(mc);
            startStormEnding(endWindGodTowelDry, ConstantTag::STICKER_GOOD, STAT_END_WIND_GOD_TOWEL_DRY, 0, "SE_REACTION");
            return true;
        default: return false;
    }
}

// Both members are second handles to clips that other members also hold, and they have no row in
// kChildren, so they are let go here before the base class clears up.
void STAGE_STORM::remove() {
    shBadEndAnim.reset();
    dispWashingMachine.reset();
    MULTI_STAGE_BASE::remove();
}
