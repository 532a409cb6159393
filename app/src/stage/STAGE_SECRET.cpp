#include "src/stage/STAGE_SECRET.h"

#include <utility>

#include "Main.h"
#include "src/game/ItemMC.h"
#include "tessary/core/Log.h"
#include "tessary/utility/McUtil.h"

namespace {
// Every picture but the fade overlay and the hero with the mittens on, which keeps its
// taps as drawn.
constexpr const char* kStills[] = {
    "mc_bg", "mc_shWantItem", "mc_shWaitingBaking", "mc_sink", "mc_faucet", "mc_refrigeratorMainUnit",
    "mc_rangeStand", "mc_foliagePlant", "mc_spiceShelf", "mc_strawberry", "mc_whisk", "mc_cakeMolds",
    "mc_refrigeratorUpperDoor", "mc_refrigeratorLowerDoor", "mc_eggStorage", "mc_ovenClose", "mc_bowlInFlour",
    "mc_bowlInCream", "mc_bowlInEgg", "mc_whiskUsed", "mc_bowlUsed", "mc_mittensUsed", "mc_flourUsed",
    "mc_eggUsed", "mc_creamUsed", "mc_sugarUsed", "mc_saltUsed", "mc_bakingSponge", "mc_itemFlour",
    "mc_itemEgg", "mc_itemCream", "mc_itemMittens", "mc_itemSugar", "mc_itemSalt"};

constexpr const char* kHeroClips[] = {
    "anim_shAddFlour", "anim_shAddEgg", "anim_shAddCream", "anim_shAddSugar", "anim_shAddSalt",
    "anim_shMixFlourEgg", "anim_shGoodBaked", "anim_shMixCreamSugar", "anim_shShakeHeadBowl",
    "anim_shShakeHeadSponge", "anim_shShakeHeadSpongeMiton"};

constexpr const char* kBubbles[] = {"anim_wantBubble1", "anim_wantBubble2", "anim_wantBubble4", "anim_wantBubble5"};

constexpr const char* kEndClips[] = {
    "endAnim_shSnackingBowl1", "endAnim_shSnackingBowl2", "endAnim_shSnackingSponge1", "endAnim_shSnackingSponge2",
    "endAnim_shBurn", "endAnim_shBurnOvercooked", "endAnim_shOvercooked", "endAnim_cakeSalty",
    "endAnim_cakeDelicious"};

// Played by the stage, not entered in the pause list, and left tappable as drawn.
constexpr const char* kOvenClips[] = {"anim_ovenInMaterial", "anim_ovenInMaterialMittens", "anim_ovenBubbleOpen",
                                      "anim_ovenBubbleClose"};

// Hidden until their moment.
constexpr const char* kHiddenAtStart[] = {
    "mc_shWaitingBaking", "mc_shWaitingBakingMittens", "mc_bowlInFlour", "mc_bowlInEgg", "mc_bowlInCream",
    "mc_whiskUsed", "mc_bowlUsed", "mc_mittensUsed", "mc_flourUsed", "mc_eggUsed", "mc_creamUsed",
    "mc_sugarUsed", "mc_saltUsed", "mc_bakingSponge", "mc_eggStorage", "mc_itemEgg", "mc_itemCream",
    "hitArea_ovenSwitch", "hitArea_itemEgg", "hitArea_itemCream"};

}  // namespace

StageScene::Rules STAGE_SECRET::sceneRules() {
    constexpr int CAMERA_1 = ConstantTag::CAMERA_1, CAMERA_2 = ConstantTag::CAMERA_2;
    return {.taps = {{TAP_UPPER_DOOR, "hitArea_refrigeratorUpperDoor", CAMERA_1},
                     {TAP_LOWER_DOOR, "hitArea_refrigeratorLowerDoor", CAMERA_1},
                     {TAP_OVEN, "hitArea_oven", CAMERA_1},
                     {TAP_OVEN_SWITCH, "hitArea_ovenSwitch", CAMERA_1},
                     {TAP_STRAWBERRY, "hitArea_strawberry", CAMERA_1},
                     {TAP_ITEM_FLOUR, "hitArea_itemFlour", CAMERA_1},
                     {TAP_ITEM_EGG, "hitArea_itemEgg", CAMERA_1},
                     {TAP_ITEM_MITTENS, "hitArea_itemMittens", CAMERA_2},
                     {TAP_ITEM_CREAM, "hitArea_itemCream", CAMERA_1},
                     {TAP_ITEM_SUGAR, "hitArea_itemSugar", CAMERA_2},
                     {TAP_ITEM_SALT, "hitArea_itemSalt", CAMERA_2}},
            .drops = {{"hitArea_useItemSh", CAMERA_1}},
            .requiredLabels = {{"anim_shMixCreamSugar", "HIDE_SPONGE"},
                               {"anim_shMixCreamSugar", "FADE_START"},
                               {"endAnim_shSnackingBowl1", "FADE_START"},
                               {"endAnim_shSnackingSponge1", "FADE_START"}}};
}

std::vector<std::string> STAGE_SECRET::requiredNames() {
    std::vector<std::string> names = {"dummy", "mc_dummy2", "mc_fade", "mc_shWaitingBakingMittens",
                                      "anim_ovenBubbleOpen.mc_switchs.mc_switchHigh",
                                      "anim_ovenBubbleOpen.mc_switchs.mc_switchLow",
                                      "anim_ovenBubbleClose.mc_switchs.mc_switchHigh",
                                      "anim_ovenBubbleClose.mc_switchs.mc_switchLow"};
    names.insert(names.end(), std::begin(kStills), std::end(kStills));
    names.insert(names.end(), std::begin(kHeroClips), std::end(kHeroClips));
    names.insert(names.end(), std::begin(kBubbles), std::end(kBubbles));
    names.insert(names.end(), std::begin(kEndClips), std::end(kEndClips));
    names.insert(names.end(), std::begin(kOvenClips), std::end(kOvenClips));
    return withRuleNames(names, sceneRules());
}

STAGE_SECRET::STAGE_SECRET() : MULTI_STAGE_BASE(CLASS_NAME, requiredNames(), sceneRules(), MAX_ITEM) {}

void STAGE_SECRET::init() {
    initScene();
    for (const char* name : kStills) McUtil::disableTap(container(name));
    for (const char* name : kHeroClips) setStopAnim(clip(name));
    for (const char* name : kBubbles) setStopAnim(clip(name));
    for (const char* name : kEndClips) setStopAnim(clip(name));
    for (const char* name : kOvenClips) {
        auto mc = clip(name);
        mc->setVisible(false);
        McUtil::stopAllMovieClips(*mc);
    }

    itemEggArea = clip("hitArea_itemEgg");

    dispSh = clip("mc_shWantItem");
    for (const char* name : kHiddenAtStart) showChild(name, false);

    setStep(WANT_1_FLOUR);
    startWantBubble();

    hideStartButton();
    disableMoveEndStartButtonVisibleCheck();

    firePower = FIRE_POWER_HIGH;
    storageInEgg = 1;

    ovenOpenSwitchHigh = clip("anim_ovenBubbleOpen.mc_switchs.mc_switchHigh");
    ovenOpenSwitchLow = clip("anim_ovenBubbleOpen.mc_switchs.mc_switchLow");
    ovenCloseSwitchHigh = clip("anim_ovenBubbleClose.mc_switchs.mc_switchHigh");
    ovenCloseSwitchLow = clip("anim_ovenBubbleClose.mc_switchs.mc_switchLow");
    setStartButtonBmp("BMP_START_SECRET");
    ovenSwitching();
    logStage("init() @ 開始。");
}

void STAGE_SECRET::setStep(int step) {
    shWantStat = step;
    logStage("setStep() @ ステップ " + std::to_string(step));
}

void STAGE_SECRET::startWantBubble() {
    if (dispWantBubbleAnim) stopAnim(dispWantBubbleAnim);
    dispWantBubbleAnim = clip("anim_wantBubble" + std::to_string(shWantStat));
    startAnim(dispWantBubbleAnim);
}

void STAGE_SECRET::ovenSwitching() {
    for (const auto& mc : {ovenOpenSwitchHigh, ovenOpenSwitchLow, ovenCloseSwitchHigh, ovenCloseSwitchLow})
        mc->setVisible(false);
    const bool high = firePower == FIRE_POWER_HIGH;
    (high ? ovenOpenSwitchHigh : ovenOpenSwitchLow)->setVisible(true);
    (high ? ovenCloseSwitchHigh : ovenCloseSwitchLow)->setVisible(true);
}

// ---- per frame ----

bool STAGE_SECRET::reactionDone(const rt::MovieClipPtr& mc, double seconds) {
    return atLastFrame(mc) && waited(seconds);
}

void STAGE_SECRET::stateStep(int state) {
    switch (state) {
        case STAT_ADD_FLOUR: {
            auto anim = clip("anim_shAddFlour");
            labelSound(anim);
            if (!reactionDone(anim, WAIT_ADD)) return;
            stopAnim(anim);
            startAnim(dispSh);
            showChild("mc_bowlInFlour");
            showChild("mc_flourUsed");
            setStep(WANT_2_EGG);
            startWantBubble();
            endReaction();
            return;
        }
        case STAT_ADD_EGG: {
            auto anim = clip("anim_shAddEgg");
            labelSound(anim);
            if (!reactionDone(anim, WAIT_ADD)) return;
            showChild("mc_whisk", false);
            showChild("mc_cakeMolds", false);
            stopAnim(anim);
            showChild("mc_eggUsed");
            // The arrows stay hidden through the mixing.
            startReaction(clip("anim_shMixFlourEgg"), STAT_MIX_FLOUR_EGG, false);
            playSe("SE_MIX");
            return;
        }
        case STAT_MIX_FLOUR_EGG: {
            auto anim = clip("anim_shMixFlourEgg");
            labelSound(anim);
            if (!reactionDone(anim, WAIT_MIX_FLOUR_EGG)) return;
            setStep(WANT_3_BAKING);
            stopAnim(anim);
            showChild("mc_whiskUsed");
            showChild("mc_bowlUsed");
            swapRole(dispSh, clip("mc_shWaitingBaking"));
            endReaction();
            dispStartButton();
            enableMoveEndStartButtonVisibleCheck();
            return;
        }
        case STAT_OVEN_IN:
            labelSound(ovenInAnim);
            if (reactionDone(ovenInAnim, WAIT_OVEN_IN)) bake();
            return;
        case STAT_GOOD_BAKE: {
            auto anim = clip("anim_shGoodBaked");
            labelSound(anim);
            if (!atLastFrame(anim)) return;
            stopAnim(anim);
            swapRole(dispSh, clip("mc_shWantItem"));
            showChild("mc_cakeMolds");
            showChild("mc_mittensUsed");
            showChild("mc_bakingSponge");
            // The oven is done with: panning back to column 1 must not bring the button back.
            disableMoveEndStartButtonVisibleCheck();
            hideStartButton();
            endReaction();
            playSe("SE_PLUG_OUTLET");
            setStep(WANT_4_CREAM);
            startWantBubble();
            return;
        }
        case STAT_ADD_CREAM: {
            auto anim = clip("anim_shAddCream");
            labelSound(anim);
            if (!reactionDone(anim, WAIT_ADD)) return;
            stopAnim(anim);
            startAnim(dispSh);
            showChild("mc_bowlInCream");
            showChild("mc_creamUsed");
            setStep(WANT_5_SUGAR);
            startWantBubble();
            endReaction();
            return;
        }
        case STAT_ADD_SUGAR:
        case STAT_ADD_SALT: {
            const bool sugar = state == STAT_ADD_SUGAR;
            auto anim = clip(sugar ? "anim_shAddSugar" : "anim_shAddSalt");
            labelSound(anim);
            if (!reactionDone(anim, WAIT_ADD)) return;
            showChild("mc_bowlInCream", false);
            showChild("mc_whiskUsed", false);
            showChild("mc_strawberry", false);
            stopAnim(anim);
            showChild(sugar ? "mc_sugarUsed" : "mc_saltUsed");
            startReaction(clip("anim_shMixCreamSugar"), STAT_MIX_CREAM_SUGAR, false);
            playSe("SE_MIX");
            return;
        }
        case STAT_MIX_CREAM_SUGAR: {
            const std::string label = labelSound(clip("anim_shMixCreamSugar"));
            if (label == "HIDE_SPONGE") showChild("mc_bakingSponge", false);
            if (label == "FADE_START") fadeStart();
            return;
        }
        case STAT_SH_SHAKE_HEAD:
            if (!reactionDone(shakeHeadAnim, WAIT_SHAKE_HEAD)) return;
            stopAnim(shakeHeadAnim);
            startAnim(dispSh);
            endReaction();
            if (shWantStat == WANT_3_BAKING) dispStartButton();
            return;
        case STAT_END_SNACKING1:
            if (labelSound(snackingEndAnim1) == "FADE_START") {
                playSe("SE_EAT");
                fadeStart();
            }
            return;
        case STAT_END_SNACKING2:
            labelSound(snackingEndAnim2);
            endAtLastFrame(snackingEndAnim2, ConstantTag::RESULT_BAD, resultType);
            return;
        case STAT_END_BURN:
            labelSound(burnEndAnim);
            endAtLastFrame(burnEndAnim, ConstantTag::RESULT_BAD, RESULT_BURN);
            return;
        case STAT_END_OVERCOOCKED: {
            auto anim = clip("endAnim_shOvercooked");
            labelSound(anim);
            endAtLastFrame(anim, ConstantTag::RESULT_BAD, RESULT_OVERCOOCKED);
            return;
        }
        case STAT_END_CAKE_SALTY: {
            auto anim = clip("endAnim_cakeSalty");
            labelSound(anim);
            endAtLastFrame(anim, ConstantTag::RESULT_BAD, RESULT_CAKE_SALTY);
            return;
        }
        case STAT_END_CAKE_DELICIOUS: {
            auto anim = clip("endAnim_cakeDelicious");
            labelSound(anim);
            endAtLastFrame(anim, ConstantTag::RESULT_GOOD, 1);
            return;
        }
        default:
            return;
    }
}

// Both fades (after the cream mix and after the first snacking part) keep the screen
// dark a second longer and start the second clip in the dark.
bool STAGE_SECRET::onFadeDark(int) { return true; }

void STAGE_SECRET::onFadeDelayEnd(int from) {
    if (from == STAT_MIX_CREAM_SUGAR) {
        stopAnim(clip("anim_shMixCreamSugar"));
        startAnim(clip(isCakeInSugar ? "endAnim_cakeDelicious" : "endAnim_cakeSalty"));
    } else {
        stopAnim(snackingEndAnim1);
        startAnim(snackingEndAnim2);
    }
}

void STAGE_SECRET::onFadeCleared(int from) {
    if (from == STAT_MIX_CREAM_SUGAR)
        changeAnimStat(isCakeInSugar ? STAT_END_CAKE_DELICIOUS : STAT_END_CAKE_SALTY);
    else
        changeAnimStat(STAT_END_SNACKING2);
}

void STAGE_SECRET::bake() {
    playSe("SE_OVEN_TIN");
    stopAnim(ovenInAnim);
    stopAnim(clip("anim_ovenBubbleClose"));
    const bool low = firePower == FIRE_POWER_LOW;
    if (isShEquipMittens && low) {
        logStage("bake() @ こんがり焼けた。");
        startReaction(clip("anim_shGoodBaked"), STAT_GOOD_BAKE, false);
    } else if (isShEquipMittens) {
        logStage("bake() @ 強火で焦げた。");
        startEnding(clip("endAnim_shOvercooked"), ConstantTag::STICKER_BAD3, STAT_END_OVERCOOCKED, RESULT_OVERCOOCKED);
    } else {
        logStage(std::string("bake() @ 素手でやけど（") + (low ? "弱火" : "強火") + "）。");
        burnEndAnim = clip(low ? "endAnim_shBurn" : "endAnim_shBurnOvercooked");
        startEnding(burnEndAnim, ConstantTag::STICKER_BAD2, STAT_END_BURN, RESULT_BURN);
    }
}

// ---- taps ----

void STAGE_SECRET::toggleDoor(const rt::MovieClipPtr& door, bool upper) {
    const bool open =
        toggleSwitch(door, DOOR_CLOSE, DOOR_OPEN, "SE_REFRIGERATOR_OPEN", "SE_REFRIGERATOR_CLOSE") == DOOR_OPEN;
    if (upper) {
        showChild("mc_eggStorage", open);
        const bool egg = open && storageInEgg;
        showChild("mc_itemEgg", egg);
        showChild("hitArea_itemEgg", egg);
    } else {
        // The cream, once taken, never comes back behind the door.
        const bool cream = open && !isItemObtained(ITEM_CREAM);
        showChild("mc_itemCream", cream);
        showChild("hitArea_itemCream", cream);
    }
}

bool STAGE_SECRET::pickUp(int itemNo, const char* picture, const char* area) {
    if (pickUpItem(itemNo, picture, area)) return true;
    // The bar is full: the thing stays where it lies until a slot is free.
    logStage("pickUp() @ アイテム " + std::to_string(itemNo) + " は持てません。");
    return false;
}

void STAGE_SECRET::onTap(int tapCode) {
    switch (tapCode) {
        case TAP_UPPER_DOOR:
            toggleDoor(clip("mc_refrigeratorUpperDoor"), true);
            break;
        case TAP_LOWER_DOOR:
            toggleDoor(clip("mc_refrigeratorLowerDoor"), false);
            break;
        case TAP_OVEN:
            showChild("hitArea_ovenSwitch");
            startAnim(clip("anim_ovenBubbleOpen"));
            showChild("hitArea_oven", false);
            isOvenPopUp = 1;
            playSe("SE_BUTTON");
            break;
        case TAP_OVEN_SWITCH:
            firePower = firePower == FIRE_POWER_HIGH ? FIRE_POWER_LOW : FIRE_POWER_HIGH;
            playSe("SE_SWITCH_DOWN");
            ovenSwitching();
            logStage(std::string("ovenSwitching() @ ") + (firePower == FIRE_POWER_HIGH ? "強火" : "弱火"));
            break;
        case TAP_STRAWBERRY:
            startSnacking();
            break;
        case TAP_ITEM_FLOUR:
            pickUp(ITEM_FLOUR, "mc_itemFlour", "hitArea_itemFlour");
            break;
        case TAP_ITEM_EGG:
            if (pickUp(ITEM_EGG, "mc_itemEgg", "hitArea_itemEgg")) storageInEgg = 0;
            break;
        case TAP_ITEM_MITTENS:
            pickUp(ITEM_MITTENS, "mc_itemMittens", "hitArea_itemMittens");
            break;
        case TAP_ITEM_CREAM:
            pickUp(ITEM_CREAM, "mc_itemCream", "hitArea_itemCream");
            break;
        case TAP_ITEM_SUGAR:
            pickUp(ITEM_SUGAR, "mc_itemSugar", "hitArea_itemSugar");
            break;
        case TAP_ITEM_SALT:
            pickUp(ITEM_SALT, "mc_itemSalt", "hitArea_itemSalt");
            break;
        default:
            break;
    }
}

void STAGE_SECRET::closeOvenBubble() {
    if (!isOvenPopUp) return;
    showChild("hitArea_ovenSwitch", false);
    stopAnim(clip("anim_ovenBubbleOpen"));
    startAnim(clip("anim_ovenBubbleClose"));
}

void STAGE_SECRET::startSnacking() {
    switch (shWantStat) {
        case WANT_2_EGG: resultType = RESULT_SNACKING_BOWL_FLOUR; break;
        case WANT_3_BAKING: resultType = RESULT_SNACKING_MOLDS_EMPTY; break;
        case WANT_5_SUGAR: resultType = RESULT_SNACKING_BOWL_CREAM; break;
        default: resultType = RESULT_SNACKING_BOWL_EMPTY; break;
    }
    stopAnim(dispSh);
    stopAnim(dispWantBubbleAnim);
    if (dispSh == clip("mc_shWaitingBakingMittens")) showChild("mc_mittensUsed");
    showChild("mc_strawberry", false);
    closeOvenBubble();
    const bool sponge = shWantStat == WANT_3_BAKING;
    snackingEndAnim1 = clip(sponge ? "endAnim_shSnackingSponge1" : "endAnim_shSnackingBowl1");
    snackingEndAnim2 = clip(sponge ? "endAnim_shSnackingSponge2" : "endAnim_shSnackingBowl2");
    playSe("SE_REACTION");
    startEnding(snackingEndAnim1, ConstantTag::STICKER_BAD1, STAT_END_SNACKING1);
    logStage("startSnacking() @ ステップ " + std::to_string(shWantStat) + " でつまみ食い。");
}

// ---- drops ----

void STAGE_SECRET::startShakeHead(const rt::MovieClipPtr& anim) {
    stopAnim(dispSh);
    shakeHeadAnim = anim;
    startReaction(anim, STAT_SH_SHAKE_HEAD);
}

// The cream, the sugar and the salt at a step that does not want them: at the bake the
// hero shakes his head at the sponge mould (and the oven button steps aside meanwhile).
void STAGE_SECRET::shakeHeadAtStep() {
    if (shWantStat == WANT_3_BAKING) {
        const bool mittens = dispSh == clip("mc_shWaitingBakingMittens");
        startShakeHead(clip(mittens ? "anim_shShakeHeadSpongeMiton" : "anim_shShakeHeadSponge"));
        hideStartButton();
    } else {
        startShakeHead(clip("anim_shShakeHeadBowl"));
    }
}

bool STAGE_SECRET::onDrop(ItemMC& item) {
    if (!onTile(ConstantTag::CAMERA_1)) return false;
    const int no = item.itemNo();
    if (!isDropOn("hitArea_useItemSh", item)) {
        if (no != ITEM_EGG || !isDropOn(itemEggArea, item)) return false;
        // The egg laid back in its rack, door open or closed.
        storageInEgg = 1;
        showChild("mc_itemEgg");
        showChild("hitArea_itemEgg");
        logStage("hitCheck() @ 卵を戻した。");
        return true;
    }
    auto takeIt = [&](const char* anim, int state) {
        stopAnim(dispSh);
        stopAnim(dispWantBubbleAnim);
        startReaction(clip(anim), state);
    };
    // Not wanted at this step: no reaction, a head shake at the bowl, or the shake the step gives.
    enum class Shake { None, Bowl, ByStep };
    const auto refuse = [&](Shake shake) {
        logStage("hitCheck() @ アイテム " + std::to_string(no) + " はいらない。");
        if (shake == Shake::Bowl) startShakeHead(clip("anim_shShakeHeadBowl"));
        if (shake == Shake::ByStep) shakeHeadAtStep();
        return false;
    };
    switch (no) {
        case ITEM_FLOUR:
            if (shWantStat != WANT_1_FLOUR) return refuse(Shake::None);
            takeIt("anim_shAddFlour", STAT_ADD_FLOUR);
            playSe("SE_SPRINKLE_SAND");
            return true;
        case ITEM_EGG:
            if (shWantStat != WANT_2_EGG) return refuse(Shake::Bowl);
            showChild("mc_bowlInFlour", false);
            takeIt("anim_shAddEgg", STAT_ADD_EGG);
            playSe("SE_CRACKING_EGG");
            return true;
        case ITEM_MITTENS:
            if (shWantStat != WANT_3_BAKING) return refuse(Shake::Bowl);
            isShEquipMittens = 1;
            swapRole(dispSh, clip("mc_shWaitingBakingMittens"));
            playSe("SE_CLOTH_BASATTO");
            logStage("hitCheck() @ ミトンをはめた。");
            return true;
        case ITEM_CREAM:
            if (shWantStat != WANT_4_CREAM) return refuse(Shake::ByStep);
            takeIt("anim_shAddCream", STAT_ADD_CREAM);
            playSe("SE_POUR");
            return true;
        case ITEM_SUGAR:
        case ITEM_SALT: {
            if (shWantStat != WANT_5_SUGAR) return refuse(Shake::ByStep);
            const bool sugar = no == ITEM_SUGAR;
            if (sugar) isCakeInSugar = 1;
            takeIt(sugar ? "anim_shAddSugar" : "anim_shAddSalt", sugar ? STAT_ADD_SUGAR : STAT_ADD_SALT);
            endFooterDown();
            addReservationCard(sugar ? ConstantTag::STICKER_GOOD : ConstantTag::STICKER_BAD4);
            logStage(std::string("hitCheck() @ ") + (sugar ? "砂糖" : "塩") + "をクリームへ。");
            return true;
        }
        default:
            return false;
    }
}

// ---- the oven (start button) ----

bool STAGE_SECRET::goToStartGame() {
    if (!onTile(ConstantTag::CAMERA_1) || animStat != STAT_RECEPTION ||
        shWantStat != WANT_3_BAKING) {
        logStage("goToStartGame() @ まだ焼けません。");
        return false;
    }
    stopAnim(dispSh);
    showChild("mc_ovenClose", false);
    ovenInAnim = clip(isShEquipMittens ? "anim_ovenInMaterialMittens" : "anim_ovenInMaterial");
    // Only the low fire with the mittens on can go on; every other bake ends here.
    if (firePower == FIRE_POWER_HIGH || !isShEquipMittens) endFooterDown();
    closeOvenBubble();
    startAnim(ovenInAnim);
    moveButtonHideCheck();
    hideStartButton();
    changeAnimStat(STAT_OVEN_IN);
    logStage(std::string("goToStartGame() @ オーブンへ（") + (isShEquipMittens ? "ミトン" : "素手") + "、" +
         (firePower == FIRE_POWER_HIGH ? "強火" : "弱火") + "）。");
    // The stage hides the arrows and the button itself: it needs the arrows again after a good bake.
    return false;
}

void STAGE_SECRET::remove() {
    dispWantBubbleAnim = ovenInAnim = snackingEndAnim1 = snackingEndAnim2 = burnEndAnim = shakeHeadAnim = nullptr;
    ovenOpenSwitchHigh = ovenOpenSwitchLow = ovenCloseSwitchHigh = ovenCloseSwitchLow = nullptr;
    itemEggArea = nullptr;
    MULTI_STAGE_BASE::remove();
}
