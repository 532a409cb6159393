#include "src/stage/STAGE_STORM.h"

#include "Main.h"
#include "src/game/ItemMC.h"
#include "tessary/core/Log.h"

StageScene::Rules STAGE_STORM::sceneRules() {
    constexpr int COLUMN_1 = ConstantTag::CAMERA_1, COLUMN_2 = ConstantTag::CAMERA_2;
    constexpr int ROW_1 = 1, ROW_2 = 2;
    return {.taps = {{TAP_CLOUD_EXTENSION_CORD, "hitArea_cloudExtensionCord", COLUMN_2, ROW_1},
                     {TAP_SH_UMBRELLA, "hitArea_shUmbrella", COLUMN_2, ROW_2},
                     {TAP_LEAKAGE_CODE, "hitArea_leakageCode", COLUMN_2, ROW_2},
                     {TAP_ITEM_TOWEL, "hitArea_itemTowel", COLUMN_1, ROW_2},
                     {TAP_ITEM_PLUG, "hitArea_itemPlug", COLUMN_2, ROW_2}},
            // The cord's end reaches over both columns of row 2.
            .drops = {{"hitArea_usePlugExtensionCode", 0, ROW_2},
                      {"hitArea_useTowelWindGod", COLUMN_2, ROW_1},
                      {"hitArea_useTowelSh", COLUMN_2, ROW_2}}};
}

std::vector<std::string> STAGE_STORM::requiredNames() {
    return withRuleNames(
        {"dummy", "mc_dummy2", "mc_fade", "mc_bg", "mc_bgSky", "mc_cloud", "mc_road", "mc_slide", "mc_flowerBed",
         "mc_vendingMachineLightOn", "mc_vendingMachineLightOff", "mc_itemPlug", "mc_laundryLightOff",
         "mc_laundryLightOn", "mc_laundryDoor", "mc_laundryExterior", "mc_washingMachineEmpty",
         "mc_washingMachineBeforeWashing", "mc_washingMachineAfterWashing", "mc_extensionCordAbove",
         "mc_connectedPlug", "mc_overheadCord", "mc_tree", "anim_shAboutBlownAway", "anim_windGodHairDry",
         "anim_treeSwaying", "anim_electrostaticCharge", "anim_effectStrongWinds", "anim_effectRain",
         "anim_extensionCordTookDown", "anim_extensionCordComesDown", "anim_laundryLightUp", "anim_handsomeVisitor",
         "anim_handsomeWashing", "endAnim_shBlownAway", "endAnim_shElectricShock", "endAnim_shTowel",
         "endAnim_windGodTowelDry", "endAnim_shWindStopHappy"},
        sceneRules());
}

STAGE_STORM::STAGE_STORM() : MULTI_STAGE_BASE(CLASS_NAME, requiredNames(), sceneRules(), MAX_ITEM) {}

void STAGE_STORM::init() {
    initScene();
    stillPictures({"mc_bg", "mc_bgSky", "mc_cloud", "mc_road", "mc_slide", "mc_flowerBed",
                   "mc_vendingMachineLightOn", "mc_vendingMachineLightOff", "mc_itemPlug", "mc_laundryLightOff",
                   "mc_laundryLightOn", "mc_laundryDoor", "mc_laundryExterior", "mc_washingMachineEmpty",
                   "mc_washingMachineBeforeWashing", "mc_washingMachineAfterWashing", "mc_extensionCordAbove",
                   "mc_connectedPlug", "mc_overheadCord", "mc_tree", "anim_shAboutBlownAway", "anim_windGodHairDry",
                   "anim_treeSwaying", "anim_electrostaticCharge", "anim_effectStrongWinds", "anim_effectRain",
                   "anim_extensionCordTookDown", "anim_extensionCordComesDown", "anim_laundryLightUp",
                   "anim_handsomeVisitor", "anim_handsomeWashing", "endAnim_shBlownAway", "endAnim_shElectricShock",
                   "endAnim_shTowel", "endAnim_windGodTowelDry", "endAnim_shWindStopHappy"});
    startAnims({"anim_shAboutBlownAway", "anim_windGodHairDry", "anim_treeSwaying", "anim_electrostaticCharge",
                "anim_effectStrongWinds", "anim_effectRain"});
    stopAnims({"anim_extensionCordComesDown", "anim_laundryLightUp", "anim_handsomeVisitor", "anim_handsomeWashing",
               "endAnim_shBlownAway", "endAnim_shElectricShock", "endAnim_shTowel", "endAnim_windGodTowelDry",
               "endAnim_shWindStopHappy"});
    // The cord lies on the cloud until it is pulled, and stays where the pull left it.
    setStopAnim(clip("anim_extensionCordTookDown"), true);
    hideChildren({"mc_vendingMachineLightOff", "mc_laundryLightOn", "mc_washingMachineBeforeWashing",
                  "mc_washingMachineAfterWashing", "mc_extensionCordAbove", "mc_connectedPlug", "mc_tree",
                  "hitArea_itemTowel"});
    dispSh = clip("anim_shAboutBlownAway");
    dispWashingMachine = clip("mc_washingMachineEmpty");
    logStage("init() @ 開始。");
}

void STAGE_STORM::advanceMoveAnim() {
    startAnim(clip("anim_shAboutBlownAway"));
    startAnim(clip("anim_effectStrongWinds"));
    startAnim(clip("anim_effectRain"));
    playSe("SE_WIND_BLOWING");
}

void STAGE_STORM::setUpDownButton(const std::shared_ptr<rt::DisplayObjectContainer>& up,
                                  const std::shared_ptr<rt::DisplayObjectContainer>& down) {
    MULTI_STAGE_BASE::setUpDownButton(up, down);
    for (const auto& button : {up, down})
        if (button) button->setX(button->x() + UP_DOWN_BUTTON_SHIFT_X);
}

void STAGE_STORM::cameraMoveEnd() {
    MULTI_STAGE_BASE::cameraMoveEnd();
    // Tile (1,1) is never to be reached.
    if (currentUpDownCameraNo == 1) hideMoveLeftButton();
    if (currentLeftRightCameraNo == 1) hideMoveUpButton();
    if (currentLeftRightCameraNo == 1 && currentUpDownCameraNo == 2 &&
        extensionCodeComesDown == EXTENSION_CODE_TOOK_DOWN) {
        startAnim(clip("anim_extensionCordComesDown"));
        extensionCodeComesDown = EXTENSION_CODE_COMES_DOWN;
        moveButtonHideCheck();
        changeAnimStat(STAT_EXTENSION_CORD_COMES_DOWN);
        logStage("cameraMoveEnd() @ 延長コードが落ちてきた。");
    }
}

bool STAGE_STORM::endedFor(const rt::MovieClipPtr& mc, double seconds) {
    return atLastFrame(mc) && waited(seconds);
}

void STAGE_STORM::stateStep(int state) {
    switch (state) {
        case STAT_EXTENSION_CORD_TOOK_DOWN: {
            auto cord = clip("anim_extensionCordTookDown");
            labelSound(cord);
            if (!endedFor(cord, 0.5)) return;
            extensionCodeComesDown = EXTENSION_CODE_TOOK_DOWN;
            dispMoveDownButton();
            changeAnimStat(STAT_RECEPTION);
            return;
        }
        case STAT_EXTENSION_CORD_COMES_DOWN: {
            auto cord = clip("anim_extensionCordComesDown");
            labelSound(cord);
            if (!endedFor(cord, 0.5)) return;
            stopAnim(cord);
            showChild("mc_extensionCordAbove");
            dispMoveRightButton();
            changeAnimStat(STAT_RECEPTION);
            return;
        }
        case STAT_LAUNDRY_LIGHT_UP: {
            auto light = clip("anim_laundryLightUp");
            labelSound(light);
            if (!endedFor(light, 0.8)) return;
            showChild("mc_laundryDoor", false);
            showChild("mc_laundryExterior", false);
            dispWashingMachine->setVisible(false);
            stopAnim(light);
            showChild("mc_laundryLightOn");
            startAnim(clip("anim_handsomeVisitor"));
            changeAnimStat(STAT_HANDSOME_VISITOR);
            playSe("SE_SNOW_RUN");
            return;
        }
        case STAT_HANDSOME_VISITOR: {
            auto visitor = clip("anim_handsomeVisitor");
            labelSound(visitor);
            if (!endedFor(visitor, 0.8)) return;
            stopAnim(visitor);
            showChild("mc_laundryExterior", false);
            dispWashingMachine->setVisible(false);
            startAnim(clip("anim_handsomeWashing"));
            moveButtonHideCheck();
            changeAnimStat(STAT_HANDSOME_WASHING);
            playSe("SE_WASHING_MACHINE");
            return;
        }
        case STAT_HANDSOME_WASHING: {
            auto washing = clip("anim_handsomeWashing");
            labelSound(washing);
            if (!endedFor(washing, 0.8)) return;
            stopAnim(washing);
            showChild("mc_laundryExterior");
            showChild("mc_laundryDoor");
            swapRole(dispWashingMachine, clip("mc_washingMachineAfterWashing"));
            showChild("hitArea_itemTowel");
            enableMoveEndButtonVisibleCheck();
            dispMoveRightButton();
            changeAnimStat(STAT_RECEPTION);
            logStage("stateStep() @ 洗たくが終わった。");
            return;
        }
        case STAT_END_SH_BAD:
            labelSound(shBadEndAnim);
            endAtLastFrame(shBadEndAnim, ConstantTag::RESULT_BAD, resultType);
            return;
        case STAT_END_WIND_GOD_TOWEL_DRY: {
            auto dry = clip("endAnim_windGodTowelDry");
            labelSound(dry);
            if (!atLastFrame(dry)) return;
            stopAnim(clip("anim_electrostaticCharge"));
            showChild("mc_tree");
            startAnim(clip("endAnim_shWindStopHappy"));
            changeAnimStat(STAT_END_RAIN_STOP);
            disableMoveEndButtonVisibleCheck();
            moveCameraDown();
            return;
        }
        case STAT_END_RAIN_STOP: {
            auto happy = clip("endAnim_shWindStopHappy");
            labelSound(happy);
            endAtLastFrame(happy, ConstantTag::RESULT_GOOD, 1);
            return;
        }
        default:
            return;
    }
}

void STAGE_STORM::startShBadEnding(const char* endClip, int card, int resultNo) {
    stopAnim(dispSh);
    shBadEndAnim = clip(endClip);
    startEnding(shBadEndAnim, card, STAT_END_SH_BAD, resultNo);
    moveButtonHideCheck();
    playSe("SE_CLOTH_BASATTO");
    logStage(std::string("ending @ ") + endClip);
}

void STAGE_STORM::onTap(int tapCode) {
    switch (tapCode) {
        case TAP_CLOUD_EXTENSION_CORD:
            showChild("hitArea_cloudExtensionCord", false);
            startReaction(clip("anim_extensionCordTookDown"), STAT_EXTENSION_CORD_TOOK_DOWN);
            playSe("SE_CLOTH_BASATTO");
            break;
        case TAP_SH_UMBRELLA:
            startShBadEnding("endAnim_shBlownAway", ConstantTag::STICKER_BAD1, RESULT_SH_BLOWN_AWAY);
            break;
        case TAP_LEAKAGE_CODE:
            showChild("mc_overheadCord", false);
            startShBadEnding("endAnim_shElectricShock", ConstantTag::STICKER_BAD3, RESULT_SH_ELECTRIC_SHOCK);
            break;
        case TAP_ITEM_PLUG:
            if (!pickUpItem(ITEM_PLUG, "mc_itemPlug", "hitArea_itemPlug")) break;
            showChild("mc_vendingMachineLightOn", false);
            showChild("mc_vendingMachineLightOff");
            break;
        case TAP_ITEM_TOWEL:
            if (!obtainItem(ITEM_TOWEL)) break;
            swapRole(dispWashingMachine, clip("mc_washingMachineEmpty"));
            showChild("hitArea_itemTowel", false);
            break;
        default:
            break;
    }
}

bool STAGE_STORM::onDrop(ItemMC& item) {
    switch (item.itemNo()) {
        case ITEM_PLUG:
            if (extensionCodeComesDown != EXTENSION_CODE_COMES_DOWN || !isDropOn("hitArea_usePlugExtensionCode", item))
                return false;
            showChild("mc_laundryLightOff", false);
            showChild("mc_connectedPlug");
            startReaction(clip("anim_laundryLightUp"), STAT_LAUNDRY_LIGHT_UP);
            playSe("SE_BIRIBIRI_SHORT");
            // From column 2 the camera goes to the laundromat, its arrows off until the washing ends.
            if (onTile(ConstantTag::CAMERA_2)) {
                disableMoveEndButtonVisibleCheck();
                moveCameraLeft();
            }
            return true;
        case ITEM_TOWEL:
            if (isDropOn("hitArea_useTowelSh", item)) {
                startShBadEnding("endAnim_shTowel", ConstantTag::STICKER_BAD2, RESULT_SH_TOWEL);
                return true;
            }
            if (!isDropOn("hitArea_useTowelWindGod", item)) return false;
            for (const auto& mc : {dispSh, clip("anim_windGodHairDry"), clip("anim_treeSwaying"),
                                   clip("anim_effectRain"), clip("anim_effectStrongWinds")})
                stopAnim(mc);
            startEnding(clip("endAnim_windGodTowelDry"), ConstantTag::STICKER_GOOD, STAT_END_WIND_GOD_TOWEL_DRY);
            moveButtonHideCheck();
            playSe("SE_REACTION");
            logStage("ending @ endAnim_windGodTowelDry");
            return true;
        default:
            return false;
    }
}

void STAGE_STORM::remove() {
    dispWashingMachine = nullptr;
    shBadEndAnim = nullptr;
    MULTI_STAGE_BASE::remove();
}
