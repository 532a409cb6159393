/*
 * Runs a cake-baking play as a chain of wants held in shWantStat: flour, egg, baking, cream, then
 * sugar or salt. onDrop compares a dropped item with the current want and starts a reaction clip
 * with its state; stateStep watches that clip, updates the pictures and moves the want on. The
 * baking step is started by the start button through goToStartGame, and bake picks its outcome
 * from firePower and isShEquipMittens. dispSh is the hero picture now in use, stopped before a
 * reaction and started again after it. Endings in two parts cross a fade, whose hooks swap the
 * clips and then the state.
 */
#include "src/stage/STAGE_SECRET.h"

#include "Main.h"
#include "src/game/ItemMC.h"
#include "tessary/utility/McUtil.h"

StageScene::Rules STAGE_SECRET::sceneRules() {
    constexpr int CAMERA_1 = ConstantTag::CAMERA_1, CAMERA_2 = ConstantTag::CAMERA_2;
    // Each tap area belongs to one camera column: mittens, sugar and salt lie in column 2, the
    // rest in column 1, where the hero takes the drops. The required labels are the ones stateStep
    // compares with; without its FADE_START a clip would never reach the fade, and the play would
    // stay in that state.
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
            .drops = {{USE_ITEM_SH, CAMERA_1}},
            .requiredLabels = {{"anim_shMixCreamSugar", "HIDE_SPONGE"},
                               {"anim_shMixCreamSugar", "FADE_START"},
                               {"endAnim_shSnackingBowl1", "FADE_START"},
                               {"endAnim_shSnackingSponge1", "FADE_START"}},
            // The sounds played as a clip starts; its labels do not play them again.
            .codeSounds = {{"SE_BUTTON", "anim_ovenBubbleOpen"},
                           {"SE_POUR", "anim_shAddCream"},
                           {"SE_CRACKING_EGG", "anim_shAddEgg"},
                           {"SE_SPRINKLE_SAND", "anim_shAddFlour"},
                           {"SE_REACTION", "endAnim_shSnackingBowl1"},
                           {"SE_REACTION", "endAnim_shSnackingSponge1"}}};
}

using S = STAGE_SECRET;
using enum Prep;
// Every picture is still but the fade overlay and the hero with the mittens on, which keeps
// its taps as drawn, as do the oven's clips (played by the stage, outside the pause list).
const StageChild<S> S::kChildren[] = {
    {"dummy"}, {"mc_dummy2"}, {"mc_fade", Fade}, {"mc_shWaitingBakingMittens", Find, &S::shWaitingBakingMittens},
    {"anim_ovenBubbleOpen.mc_switchs.mc_switchHigh", Find, &S::ovenOpenSwitchHigh},
    {"anim_ovenBubbleOpen.mc_switchs.mc_switchLow", Find, &S::ovenOpenSwitchLow},
    {"anim_ovenBubbleClose.mc_switchs.mc_switchHigh", Find, &S::ovenCloseSwitchHigh},
    {"anim_ovenBubbleClose.mc_switchs.mc_switchLow", Find, &S::ovenCloseSwitchLow},
    {"mc_bg", Still}, {"mc_shWantItem", Still, &S::shWantItem}, {"mc_shWaitingBaking", Hidden, &S::shWaitingBaking},
    {"mc_sink", Still}, {"mc_faucet", Still}, {"mc_refrigeratorMainUnit", Still}, {"mc_rangeStand", Still},
    {"mc_foliagePlant", Still}, {"mc_spiceShelf", Still}, {"mc_strawberry", Still, &S::strawberry},
    {"mc_whisk", Still, &S::whisk}, {"mc_cakeMolds", Still, &S::cakeMolds},
    {"mc_refrigeratorUpperDoor", Still, &S::upperDoor}, {"mc_refrigeratorLowerDoor", Still, &S::lowerDoor},
    {"mc_eggStorage", Hidden, &S::eggStorage}, {"mc_ovenClose", Still, &S::ovenClose},
    {"mc_bowlInFlour", Hidden, &S::bowlInFlour}, {"mc_bowlInCream", Hidden, &S::bowlInCream}, {"mc_bowlInEgg", Hidden},
    {"mc_whiskUsed", Hidden, &S::whiskUsed}, {"mc_bowlUsed", Hidden, &S::bowlUsed},
    {"mc_mittensUsed", Hidden, &S::mittensUsed}, {"mc_flourUsed", Hidden, &S::flourUsed},
    {"mc_eggUsed", Hidden, &S::eggUsed}, {"mc_creamUsed", Hidden, &S::creamUsed},
    {"mc_sugarUsed", Hidden, &S::sugarUsed}, {"mc_saltUsed", Hidden, &S::saltUsed},
    {"mc_bakingSponge", Hidden, &S::bakingSponge}, {"mc_itemFlour", Still, &S::itemFlour},
    {"mc_itemEgg", Hidden, &S::itemEgg}, {"mc_itemCream", Hidden, &S::itemCream},
    {"mc_itemMittens", Still, &S::itemMittens}, {"mc_itemSugar", Still, &S::itemSugar},
    {"mc_itemSalt", Still, &S::itemSalt}, {"anim_shAddFlour", Stopped, &S::addFlour},
    {"anim_shAddEgg", Stopped, &S::addEgg}, {"anim_shAddCream", Stopped, &S::addCream},
    {"anim_shAddSugar", Stopped, &S::addSugar}, {"anim_shAddSalt", Stopped, &S::addSalt},
    {"anim_shMixFlourEgg", Stopped, &S::mixFlourEgg}, {"anim_shGoodBaked", Stopped, &S::goodBaked},
    {"anim_shMixCreamSugar", Stopped, &S::mixCreamSugar}, {"anim_shShakeHeadBowl", Stopped, &S::shakeHeadBowl},
    {"anim_shShakeHeadSponge", Stopped, &S::shakeHeadSponge},
    {"anim_shShakeHeadSpongeMiton", Stopped, &S::shakeHeadSpongeMittens},
    {"anim_wantBubble1", Stopped, &S::wantBubble1}, {"anim_wantBubble2", Stopped, &S::wantBubble2},
    {"anim_wantBubble4", Stopped, &S::wantBubble4}, {"anim_wantBubble5", Stopped, &S::wantBubble5},
    {"endAnim_shSnackingBowl1", Stopped, &S::endSnackingBowl1}, {"endAnim_shSnackingBowl2", Stopped, &S::endSnackingBowl2},
    {"endAnim_shSnackingSponge1", Stopped, &S::endSnackingSponge1},
    {"endAnim_shSnackingSponge2", Stopped, &S::endSnackingSponge2}, {"endAnim_shBurn", Stopped, &S::endBurn},
    {"endAnim_shBurnOvercooked", Stopped, &S::endBurnOvercooked},
    {"endAnim_shOvercooked", Stopped, &S::endOvercooked}, {"endAnim_cakeSalty", Stopped, &S::endCakeSalty},
    {"endAnim_cakeDelicious", Stopped, &S::endCakeDelicious}, {"anim_ovenInMaterial", Find, &S::ovenInMaterial},
    {"anim_ovenInMaterialMittens", Find, &S::ovenInMaterialMittens},
    {"anim_ovenBubbleOpen", Find, &S::ovenBubbleOpen}, {"anim_ovenBubbleClose", Find, &S::ovenBubbleClose}};

// Indexed by shWantStat - 1. The baking step has no bubble, so its entry is null; that step is
// carried on by the start button, not by a wanted item.
rt::MovieClipPtr S::* const S::kWantBubbles[WANT_5_SUGAR] = {&S::wantBubble1, &S::wantBubble2, nullptr,
                                                            &S::wantBubble4, &S::wantBubble5};

// The hitArea names stand only in the scene rules and not in kChildren, so the list is built from
// both tables.
std::vector<std::string> STAGE_SECRET::requiredNames() { return withRuleNames(namesOf(kChildren), sceneRules()); }

STAGE_SECRET::STAGE_SECRET() : MULTI_STAGE_BASE(CLASS_NAME, requiredNames(), sceneRules(), MAX_ITEM) {}

void STAGE_SECRET::init() {
    initScene(kChildren);
    // These four are bound with Find, which leaves them as drawn, so they are hidden and stopped
    // by hand here.
    for (const auto& mc : {ovenInMaterial, ovenInMaterialMittens, ovenBubbleOpen, ovenBubbleClose}) {
        mc->setVisible(false);
        McUtil::stopAllMovieClips(*mc);
    }
    dispSh = shWantItem;
    shWaitingBakingMittens->setVisible(false);
    // The switch can be tapped only after the oven bubble has opened, the egg and the cream only
    // after their refrigerator doors have.
    for (int tap : {TAP_OVEN_SWITCH, TAP_ITEM_EGG, TAP_ITEM_CREAM}) showTapArea(tap, false);

    // The step is set first because startWantBubble chooses the bubble from it.
    setStep(WANT_1_FLOUR);
    startWantBubble();

    hideStartButton();
    // Hiding the button is not enough: the check after a camera move could bring it back before
    // the baking step. stateStep turns the check on again once the dough is mixed.
    disableMoveEndStartButtonVisibleCheck();

    // The oven starts on high, which burns the cake even with the mittens on, so a good bake needs
    // the switch tapped first. The value must be set before ovenSwitching draws it.
    firePower = FIRE_POWER_HIGH;
    storageInEgg = 1;
    setStartButtonBmp("BMP_START_SECRET");
    ovenSwitching();
    logStage("init() @ 開始。");
}

// Records the step and nothing more. Bubble, hero picture and start button are changed by the
// callers, which differ in what they need.
void STAGE_SECRET::setStep(int step) {
    shWantStat = step;
    logStage("setStep() @ ステップ " + std::to_string(step));
}

void STAGE_SECRET::startWantBubble() {
    if (dispWantBubbleAnim) stopAnim(dispWantBubbleAnim);
    // A step outside the range gives a null member pointer instead of reading past the table, and
    // dispWantBubbleAnim then becomes null.
    const auto bubble = shWantStat >= WANT_1_FLOUR && shWantStat <= WANT_5_SUGAR ? kWantBubbles[shWantStat - 1] : nullptr;
    dispWantBubbleAnim = bubble ? this->*bubble : nullptr;
    startAnim(dispWantBubbleAnim);
}

// The opening and the closing bubble each have their own pair of switch pictures. Both pairs are
// set together, so the bubble closes showing the setting it was left on. Call this after each
// change of firePower.
void STAGE_SECRET::ovenSwitching() {
    for (const auto& mc : {ovenOpenSwitchHigh, ovenOpenSwitchLow, ovenCloseSwitchHigh, ovenCloseSwitchLow})
        mc->setVisible(false);
    const bool high = firePower == FIRE_POWER_HIGH;
    (high ? ovenOpenSwitchHigh : ovenOpenSwitchLow)->setVisible(true);
    (high ? ovenCloseSwitchHigh : ovenCloseSwitchLow)->setVisible(true);
}

// ---- per frame ----

void STAGE_SECRET::addDone(const rt::MovieClipPtr& anim, const rt::DisplayObjectPtr& inBowl,
                           const rt::DisplayObjectPtr& used, int nextStep) {
    stopAnim(anim);
    // takeIt stopped the hero and the bubble when the item was dropped. Here the hero returns, and
    // startWantBubble brings the bubble of the new step, so setStep has to come before it.
    startAnim(dispSh);
    inBowl->setVisible(true);
    used->setVisible(true);
    setStep(nextStep);
    startWantBubble();
    endReaction();
}

void STAGE_SECRET::startMix(const rt::MovieClipPtr& added, const rt::DisplayObjectPtr& used,
                            const rt::MovieClipPtr& mix, int state) {
    // Goes straight from the adding clip to the mixing clip, without endReaction between them. The
    // hero stays stopped and the want unchanged until the state given here is finished.
    stopAnim(added);
    used->setVisible(true);
    // The arrows stay hidden through the mixing.
    startReaction(mix, state, false);
    playSe("SE_MIX");
}

void STAGE_SECRET::stateStep(int state) {
    switch (state) {
        case STAT_ADD_FLOUR:
            if (watchedFor(addFlour, WAIT_ADD)) addDone(addFlour, bowlInFlour, flourUsed, WANT_2_EGG);
            return;
        case STAT_ADD_EGG:
            if (!watchedFor(addEgg, WAIT_ADD)) return;
            // The clean whisk and the moulds leave the table for the mixing. The used whisk and
            // bowl appear when it is done, and the moulds come back after a good bake.
            whisk->setVisible(false);
            cakeMolds->setVisible(false);
            startMix(addEgg, eggUsed, mixFlourEgg, STAT_MIX_FLOUR_EGG);
            return;
        case STAT_MIX_FLOUR_EGG:
            if (!watchedFor(mixFlourEgg, WAIT_MIX_FLOUR_EGG)) return;
            // No startWantBubble follows, as this step has no bubble; the start button is offered
            // instead, and from now on the check after a camera move may show it again.
            setStep(WANT_3_BAKING);
            stopAnim(mixFlourEgg);
            whiskUsed->setVisible(true);
            bowlUsed->setVisible(true);
            swapRole(dispSh, shWaitingBaking);
            endReaction();
            dispStartButton();
            enableMoveEndStartButtonVisibleCheck();
            return;
        case STAT_OVEN_IN:
            if (watchedFor(ovenInAnim, WAIT_OVEN_IN)) bake();
            return;
        case STAT_GOOD_BAKE:
            if (!watchClip(goodBaked)) return;
            stopAnim(goodBaked);
            // The hero goes back to the picture he had before the bake. His mittens, if they were
            // on, now lie on the table as used, and only the good bake, which needs them, comes
            // through here.
            swapRole(dispSh, shWantItem);
            cakeMolds->setVisible(true);
            mittensUsed->setVisible(true);
            bakingSponge->setVisible(true);
            // The oven is done with: panning back to column 1 must not bring the button back.
            disableMoveEndStartButtonVisibleCheck();
            hideStartButton();
            endReaction();
            playSe("SE_PLUG_OUTLET");
            setStep(WANT_4_CREAM);
            startWantBubble();
            return;
        case STAT_ADD_CREAM:
            if (watchedFor(addCream, WAIT_ADD)) addDone(addCream, bowlInCream, creamUsed, WANT_5_SUGAR);
            return;
        case STAT_ADD_SUGAR:
        case STAT_ADD_SALT: {
            const bool sugar = state == STAT_ADD_SUGAR;
            const auto& anim = sugar ? addSugar : addSalt;
            if (!watchedFor(anim, WAIT_ADD)) return;
            // Sugar and salt share the same mixing clip, so nothing seen up to the fade tells them
            // apart; isCakeInSugar decides which cake is shown after it.
            bowlInCream->setVisible(false);
            whiskUsed->setVisible(false);
            strawberry->setVisible(false);
            startMix(anim, sugar ? sugarUsed : saltUsed, mixCreamSugar, STAT_MIX_CREAM_SUGAR);
            return;
        }
        case STAT_MIX_CREAM_SUGAR: {
            // This state does not wait for the clip's end. It is left through the fade begun at
            // FADE_START, and the clip itself is stopped in onFadeDelayEnd while the screen is
            // dark.
            const std::string label = labelSound(mixCreamSugar);
            if (label == "HIDE_SPONGE") bakingSponge->setVisible(false);
            if (label == "FADE_START") fadeStart();
            return;
        }
        case STAT_SH_SHAKE_HEAD:
            // The pause is asked for only while the clip stands on its last frame.
            if (!atLastFrame(shakeHeadAnim) || !waited(WAIT_SHAKE_HEAD)) return;
            stopAnim(shakeHeadAnim);
            startAnim(dispSh);
            endReaction();
            // shakeHeadAtStep may have hidden the button at the baking step, so it is offered
            // again there.
            if (shWantStat == WANT_3_BAKING) dispStartButton();
            return;
        case STAT_END_SNACKING1:
            if (labelSound(snackingEndAnim1) == "FADE_START") {
                playSe("SE_EAT");
                fadeStart();
            }
            return;
        case STAT_END_SNACKING2:
            // The result was chosen by startSnacking from the step at which the strawberry was
            // tapped, so it is read from resultType, unlike the endings below with their fixed
            // results.
            watchEnding(snackingEndAnim2, ConstantTag::RESULT_BAD, resultType);
            return;
        case STAT_END_BURN:
            // burnEndAnim is one of two clips, picked in bake by the fire; the result number is
            // the same for both.
            watchEnding(burnEndAnim, ConstantTag::RESULT_BAD, RESULT_BURN);
            return;
        case STAT_END_OVERCOOCKED:
            watchEnding(endOvercooked, ConstantTag::RESULT_BAD, RESULT_OVERCOOCKED);
            return;
        case STAT_END_CAKE_SALTY:
            watchEnding(endCakeSalty, ConstantTag::RESULT_BAD, RESULT_CAKE_SALTY);
            return;
        case STAT_END_CAKE_DELICIOUS:
            watchEnding(endCakeDelicious, ConstantTag::RESULT_GOOD, 1);
            return;
        default:
            return;
    }
}

// Both fades (after the cream mix and after the first snacking part) keep the screen
// dark a second longer and start the second clip in the dark.
bool STAGE_SECRET::onFadeDark(int) { return true; }

void STAGE_SECRET::onFadeDelayEnd(int from) {
    // from is the state the fade began in. Only STAT_MIX_CREAM_SUGAR and STAT_END_SNACKING1 call
    // fadeStart, so the other branch stands for the snacking ending.
    if (from == STAT_MIX_CREAM_SUGAR) {
        stopAnim(mixCreamSugar);
        startAnim(isCakeInSugar ? endCakeDelicious : endCakeSalty);
    } else {
        stopAnim(snackingEndAnim1);
        startAnim(snackingEndAnim2);
    }
}

// The clip was already started in the dark, but its state begins only now, so stateStep does not
// watch for the ending before the screen is clear. The sugar test has to match the one in
// onFadeDelayEnd, or the state would watch a clip that is not playing.
void STAGE_SECRET::onFadeCleared(int from) {
    if (from == STAT_MIX_CREAM_SUGAR)
        changeAnimStat(isCakeInSugar ? STAT_END_CAKE_DELICIOUS : STAT_END_CAKE_SALTY);
    else
        changeAnimStat(STAT_END_SNACKING2);
}

void STAGE_SECRET::bake() {
    playSe("SE_OVEN_TIN");
    stopAnim(ovenInAnim);
    stopAnim(ovenBubbleClose);
    const bool low = firePower == FIRE_POWER_LOW;
    // Mittens and low fire are both needed to go on. Mittens with high fire give the overcooked
    // ending and BAD3. Bare hands give BAD2 at either fire, where the fire only selects the clip.
    if (isShEquipMittens && low) {
        logStage("bake() @ こんがり焼けた。");
        startReaction(goodBaked, STAT_GOOD_BAKE, false);
    } else if (isShEquipMittens) {
        logStage("bake() @ 強火で焦げた。");
        startEnding(endOvercooked, ConstantTag::STICKER_BAD3, STAT_END_OVERCOOCKED, RESULT_OVERCOOCKED);
    } else {
        logStage(std::string("bake() @ 素手でやけど（") + (low ? "弱火" : "強火") + "）。");
        burnEndAnim = low ? endBurn : endBurnOvercooked;
        startEnding(burnEndAnim, ConstantTag::STICKER_BAD2, STAT_END_BURN, RESULT_BURN);
    }
}

// ---- taps ----

void STAGE_SECRET::toggleDoor(const rt::MovieClipPtr& door, bool upper) {
    const bool open =
        toggleSwitch(door, DOOR_CLOSE, DOOR_OPEN, "SE_REFRIGERATOR_OPEN", "SE_REFRIGERATOR_CLOSE") == DOOR_OPEN;
    if (upper) {
        eggStorage->setVisible(open);
        // The egg has its own flag because it can be laid back in the rack, so having once been
        // taken does not settle whether it is there. Picture and tap area change together, or a
        // closed door could still give out the egg.
        const bool egg = open && storageInEgg;
        itemEgg->setVisible(egg);
        showTapArea(TAP_ITEM_EGG, egg);
    } else {
        // The cream, once taken, never comes back behind the door.
        const bool cream = open && !isItemObtained(ITEM_CREAM);
        itemCream->setVisible(cream);
        showTapArea(TAP_ITEM_CREAM, cream);
    }
}

bool STAGE_SECRET::pickUp(int itemNo, const rt::DisplayObjectPtr& picture, int tapCode) {
    if (pickUpItem(itemNo, picture, tapAreaOf(tapCode))) return true;
    // The bar is full: the thing stays where it lies until a slot is free.
    logStage("pickUp() @ アイテム " + std::to_string(itemNo) + " は持てません。");
    return false;
}

void STAGE_SECRET::onTap(int tapCode) {
    switch (tapCode) {
        case TAP_UPPER_DOOR:
            toggleDoor(upperDoor, true);
            break;
        case TAP_LOWER_DOOR:
            toggleDoor(lowerDoor, false);
            break;
        case TAP_OVEN:
            showTapArea(TAP_OVEN_SWITCH);
            startAnim(ovenBubbleOpen);
            // The oven's own area is hidden so that the bubble cannot be opened a second time.
            // isOvenPopUp remembers that it was opened, for closeOvenBubble.
            showTapArea(TAP_OVEN, false);
            isOvenPopUp = 1;
            playSe("SE_BUTTON");
            break;
        case TAP_OVEN_SWITCH:
            // Flips the fire before ovenSwitching redraws the pictures from it.
            firePower = firePower == FIRE_POWER_HIGH ? FIRE_POWER_LOW : FIRE_POWER_HIGH;
            playSe("SE_SWITCH_DOWN");
            ovenSwitching();
            logStage(std::string("ovenSwitching() @ ") + (firePower == FIRE_POWER_HIGH ? "強火" : "弱火"));
            break;
        case TAP_STRAWBERRY:
            // The strawberry is no item: tapping it ends the play badly at whatever step it has
            // reached.
            startSnacking();
            break;
        case TAP_ITEM_FLOUR:
            pickUp(ITEM_FLOUR, itemFlour, TAP_ITEM_FLOUR);
            break;
        case TAP_ITEM_EGG:
            // The rack is marked empty only when the pick-up succeeded. With a full bar the egg
            // stays, and clearing the flag anyway would make it vanish the next time the door is
            // closed and opened.
            if (pickUp(ITEM_EGG, itemEgg, TAP_ITEM_EGG)) storageInEgg = 0;
            break;
        case TAP_ITEM_MITTENS:
            pickUp(ITEM_MITTENS, itemMittens, TAP_ITEM_MITTENS);
            break;
        case TAP_ITEM_CREAM:
            pickUp(ITEM_CREAM, itemCream, TAP_ITEM_CREAM);
            break;
        case TAP_ITEM_SUGAR:
            pickUp(ITEM_SUGAR, itemSugar, TAP_ITEM_SUGAR);
            break;
        case TAP_ITEM_SALT:
            pickUp(ITEM_SALT, itemSalt, TAP_ITEM_SALT);
            break;
        default:
            break;
    }
}

void STAGE_SECRET::closeOvenBubble() {
    // Called on ways into the oven or a snacking ending, whether or not the bubble was opened;
    // without this test the closing clip would play for a bubble that never appeared.
    if (!isOvenPopUp) return;
    showTapArea(TAP_OVEN_SWITCH, false);
    stopAnim(ovenBubbleOpen);
    startAnim(ovenBubbleClose);
}

void STAGE_SECRET::startSnacking() {
    // The result follows what stands before the hero. At the flour and the cream step the default
    // applies, as nothing has been put in the bowl yet; at the egg step it holds flour, at the
    // sugar step cream.
    switch (shWantStat) {
        case WANT_2_EGG: resultType = RESULT_SNACKING_BOWL_FLOUR; break;
        case WANT_3_BAKING: resultType = RESULT_SNACKING_MOLDS_EMPTY; break;
        case WANT_5_SUGAR: resultType = RESULT_SNACKING_BOWL_CREAM; break;
        default: resultType = RESULT_SNACKING_BOWL_EMPTY; break;
    }
    stopAnim(dispSh);
    stopAnim(dispWantBubbleAnim);
    // With the mittens on, the current hero picture is the mittens one, which was just stopped, so
    // the mittens are shown lying on the table instead.
    if (dispSh == shWaitingBakingMittens) mittensUsed->setVisible(true);
    strawberry->setVisible(false);
    closeOvenBubble();
    // Only the baking step uses the pair of clips with the mould. Both halves are stored now:
    // stateStep and the fade hooks work on these two fields without asking for the step again.
    const bool sponge = shWantStat == WANT_3_BAKING;
    snackingEndAnim1 = sponge ? endSnackingSponge1 : endSnackingBowl1;
    snackingEndAnim2 = sponge ? endSnackingSponge2 : endSnackingBowl2;
    playSe("SE_REACTION");
    startEnding(snackingEndAnim1, ConstantTag::STICKER_BAD1, STAT_END_SNACKING1);
    logStage("startSnacking() @ ステップ " + std::to_string(shWantStat) + " でつまみ食い。");
}

// ---- drops ----

void STAGE_SECRET::startShakeHead(const rt::MovieClipPtr& anim) {
    stopAnim(dispSh);
    // Several clips share STAT_SH_SHAKE_HEAD; the state watches and stops the one stored here,
    // then starts dispSh again.
    shakeHeadAnim = anim;
    startReaction(anim, STAT_SH_SHAKE_HEAD);
}

// The cream, the sugar and the salt at a step that does not want them: at the bake the
// hero shakes his head at the sponge mould (and the oven button steps aside meanwhile).
void STAGE_SECRET::shakeHeadAtStep() {
    if (shWantStat == WANT_3_BAKING) {
        // The clip has to match the hero's present look, or the mittens would disappear while he
        // shakes his head.
        startShakeHead(dispSh == shWaitingBakingMittens ? shakeHeadSpongeMittens : shakeHeadSponge);
        hideStartButton();
    } else {
        startShakeHead(shakeHeadBowl);
    }
}

bool STAGE_SECRET::onDrop(ItemMC& item) {
    // Hero and egg rack both lie in column 1, so a drop while the camera is on another column is
    // refused at once.
    if (!onTile(ConstantTag::CAMERA_1)) return false;
    const int no = item.itemNo();
    // A drop that misses the hero has one use left, the egg on its own rack; everything else is
    // turned down without a reaction.
    if (!isDropOn(USE_ITEM_SH, item)) {
        if (no != ITEM_EGG || !isDropOn(tapAreaOf(TAP_ITEM_EGG), item)) return false;
        // The egg laid back in its rack, door open or closed.
        storageInEgg = 1;
        itemEgg->setVisible(true);
        showTapArea(TAP_ITEM_EGG);
        logStage("hitCheck() @ 卵を戻した。");
        return true;
    }
    // Common start of the accepted items that play a clip. The hero and the bubble are stopped
    // first so that they are not shown beside the clip; the state passed in decides how the play
    // goes on.
    auto takeIt = [&](const rt::MovieClipPtr& anim, int state) {
        stopAnim(dispSh);
        stopAnim(dispWantBubbleAnim);
        startReaction(anim, state);
    };
    // Not wanted at this step: no reaction, a head shake at the bowl, or the shake the step gives.
    enum class Shake { None, Bowl, ByStep };
    const auto refuse = [&](Shake shake) {
        logStage("hitCheck() @ アイテム " + std::to_string(no) + " はいらない。");
        if (shake == Shake::Bowl) startShakeHead(shakeHeadBowl);
        if (shake == Shake::ByStep) shakeHeadAtStep();
        return false;
    };
    // Each item has one step that wants it. Cream dropped at the sugar step, for example, goes to
    // refuse with ByStep, which shakes at the bowl, while the same drop at the baking step shakes
    // at the mould.
    switch (no) {
        case ITEM_FLOUR:
            if (shWantStat != WANT_1_FLOUR) return refuse(Shake::None);
            takeIt(addFlour, STAT_ADD_FLOUR);
            playSe("SE_SPRINKLE_SAND");
            return true;
        case ITEM_EGG:
            if (shWantStat != WANT_2_EGG) return refuse(Shake::Bowl);
            // The picture of the floured bowl is hidden before the egg clip starts; addDone had
            // shown it after the flour.
            bowlInFlour->setVisible(false);
            takeIt(addEgg, STAT_ADD_EGG);
            playSe("SE_CRACKING_EGG");
            return true;
        case ITEM_MITTENS:
            if (shWantStat != WANT_3_BAKING) return refuse(Shake::Bowl);
            // The mittens play no reaction clip and leave the step at baking: only the hero's
            // picture changes, and goToStartGame and bake read the flag later. They can be put on
            // only before the oven is started.
            isShEquipMittens = 1;
            swapRole(dispSh, shWaitingBakingMittens);
            playSe("SE_CLOTH_BASATTO");
            logStage("hitCheck() @ ミトンをはめた。");
            return true;
        case ITEM_CREAM:
            if (shWantStat != WANT_4_CREAM) return refuse(Shake::ByStep);
            takeIt(addCream, STAT_ADD_CREAM);
            playSe("SE_POUR");
            return true;
        case ITEM_SUGAR:
        case ITEM_SALT: {
            if (shWantStat != WANT_5_SUGAR) return refuse(Shake::ByStep);
            const bool sugar = no == ITEM_SUGAR;
            // Set for sugar alone; left unset, the fade hooks lead to the salty cake.
            if (sugar) isCakeInSugar = 1;
            takeIt(sugar ? addSugar : addSalt, sugar ? STAT_ADD_SUGAR : STAT_ADD_SALT);
            // The outcome is settled by this drop, though the adding, mixing and fading are still
            // to come. The footer is therefore put away and the card reserved now, as this path
            // does not go through startEnding later.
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
    // The button can be pressed at other moments, so column, state and step are all tested. Asking
    // for STAT_RECEPTION keeps a press during a head shake or another clip from starting the oven
    // over it.
    if (!onTile(ConstantTag::CAMERA_1) || animStat != STAT_RECEPTION ||
        shWantStat != WANT_3_BAKING) {
        logStage("goToStartGame() @ まだ焼けません。");
        return false;
    }
    stopAnim(dispSh);
    ovenClose->setVisible(false);
    // Stored because STAT_OVEN_IN watches this clip and bake stops it. The mittens are fixed from
    // here on: with bare hands and the starting high fire, the footer goes down below and bake
    // ends in endBurnOvercooked with BAD2.
    ovenInAnim = isShEquipMittens ? ovenInMaterialMittens : ovenInMaterial;
    // Only the low fire with the mittens on can go on; every other bake ends here.
    if (firePower == FIRE_POWER_HIGH || !isShEquipMittens) endFooterDown();
    // Plays the closing clip if the bubble was opened; bake stops that clip when the oven clip is
    // over.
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
    // These fields are second references to clips that kChildren also binds, so they are let go
    // before the base class clears the stage.
    dispWantBubbleAnim = ovenInAnim = snackingEndAnim1 = snackingEndAnim2 = burnEndAnim = shakeHeadAnim = nullptr;
    MULTI_STAGE_BASE::remove();
}
