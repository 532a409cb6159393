/*
 * Runs a two-tile puzzle in which the water wheel, the outlet and the cable give the sword its
 * power. Tap and drop handlers change flags and pictures, start a clip and set an animation state;
 * stateStep then watches that clip and either hands play back or reports the result. isPowerOn
 * separates the bad sword ending from the good one, isShEquiHoe picks the clip variant,
 * swordPreaseCnt sets the king's mood, and kuwaFlg keeps the wheel from starting twice. init must
 * run first, since it binds the clips the handlers use.
 */
#include "src/stage/STAGE_BRAVE.h"

#include "src/game/ItemMC.h"

// The labels are compared as plain strings in stateStep, so a renamed cue must change in both
// places. The code sounds match the playSe calls in onDrop and callBackItemGet; one SE_DIVE_WATER
// serves the light and the wheel, which start together.
StageScene::Rules STAGE_BRAVE::sceneRules() {
    using C = ConstantTag;
    return {.taps = {{TAP_OUTLET, "hitArea_outlet", C::CAMERA_2},
                     {TAP_HERO_SWORD, "hitArea_heroSword", C::CAMERA_2},
                     {TAP_ELF_KING, "hitArea_elfKing", C::CAMERA_2},
                     {TAP_ITEM_HOE, "hitArea_itemHoe", C::CAMERA_1},
                     {TAP_ITEM_HOE_SH, "hitArea_itemHoeSh", C::CAMERA_2},
                     {TAP_ITEM_POWER_CABLE, "hitArea_itemPowerCable", C::CAMERA_2}},
            // The cable counts on either target wherever the camera stands.
            .drops = {{USE_HOE_SH, C::CAMERA_2}, {USE_CABLE_WOOD}, {USE_CABLE_PEDESTAL}},
            // The cues the ending states act on: the king's moods, the sword coming out.
            .requiredLabels = {{END_NO_TALENT, "ELF_2"},
                               {END_NO_TALENT, "ELF_3"},
                               {END_NO_TALENT, "ELF_HIDE"},
                               {END_PEDESTAL_BREAK, "ELF_2"},
                               {END_PEDESTAL_BREAK, "ELF_3"},
                               {END_PEDESTAL_BREAK, "ELF_HIDE"},
                               {END_CHOSEN_ONE, "NUKETA"},
                               {END_CHOSEN_ONE_HUE, "NUKETA"}},
            // The sounds played as a clip starts; its labels do not play them again.
            .codeSounds = {{"SE_CLOTHED_LIGHT", "anim_chargingSword"},
                           {"SE_HAVE", "anim_chargingSword"},
                           {"SE_DIVE_WATER", "anim_lightUp"},
                           {"SE_DIVE_WATER", "anim_waterWheelRotation"}}};
}

using S = STAGE_BRAVE;
using enum Prep;
// initScene binds from this table and requiredNames reads its names from it, so a clip is added in
// one place. A row with a member pointer fills that field.
const StageChild<S> S::kChildren[] = {
    {"mc_fade", Fade}, {"dummy", Still}, {"mc_dummy2", Still}, {"mc_bg", Still}, {"mc_tree", Still}, {"mc_ivy", Still},
    {"mc_lampLightsOut", Still}, {"mc_moonlight", Still}, {"mc_shStand", Still, &S::shStand},
    {"mc_shEquipHoe", Hidden, &S::shEquipHoe}, {"mc_elfKingStand1", Still, &S::elfKing1},
    {"mc_elfKingStand2", Hidden, &S::elfKing2}, {"mc_elfKingStand3", Hidden, &S::elfKing3},
    {"mc_pedestal", Still, &S::pedestal}, {"mc_heroSwordPowerOff", Still, &S::heroSwordPowerOff},
    {"mc_outlet", Still, &S::outlet}, {"mc_condenserEmpty", Still, &S::condenserEmpty},
    {"mc_darkFilter", Still, &S::darkFilter}, {"mc_itemPowerCable", Still, &S::itemPowerCable},
    {"anim_waterWheelStop", Playing, &S::waterWheelStop}, {"anim_river", Playing}, {"anim_riverFlow", Playing},
    {"anim_mana", Playing}, {"anim_itemHoe", Playing, &S::itemHoe}, {"anim_swordPrease1", Stopped, &S::swordPrease1},
    {"anim_swordPrease2", Stopped, &S::swordPrease2}, {"anim_swordPreaseHoe1", Stopped, &S::swordPreaseHoe1},
    {"anim_swordPreaseHoe2", Stopped, &S::swordPreaseHoe2},
    {"anim_waterWheelRotation", Stopped, &S::waterWheelRotation}, {"anim_lightUp", Stopped, &S::lightUp},
    {"anim_chargingSword", Stopped, &S::chargingSword}, {END_NO_TALENT, Stopped, &S::endNoTalent},
    {END_PEDESTAL_BREAK, Stopped, &S::endPedestalBreak}, {"endAnim_swordPrease3", Stopped, &S::endSwordPrease3},
    {"endAnim_swordPreaseHoe3", Stopped, &S::endSwordPreaseHoe3}, {END_CHOSEN_ONE, Stopped, &S::endChosenOne},
    {END_CHOSEN_ONE_HUE, Stopped, &S::endChosenOneHue}, {"mc_powerCable", Find, &S::powerCable}};

std::vector<std::string> STAGE_BRAVE::requiredNames() { return withRuleNames(namesOf(kChildren), sceneRules()); }

STAGE_BRAVE::STAGE_BRAVE() : MULTI_STAGE_BASE(CLASS_NAME, requiredNames(), sceneRules(), ITEM_POWER_CABLE) {}

void STAGE_BRAVE::init() {
    initScene(kChildren);
    // The outlet's frame is its state, 1 closed and 2 open; onDrop reads it to decide whether the
    // cable may connect.
    outlet->gotoAndStop(OUTLET_CLOSE);

    // These two point at whichever picture of the hero and the king is on show. They start on the
    // ones the table leaves visible, because swapRole trades the current picture for the next.
    dispSh = shStand;
    dispElf = elfKing1;
    powerCable->setVisible(false);
    showTapArea(TAP_ITEM_POWER_CABLE, false);
    showTapArea(TAP_ITEM_HOE_SH, false);
}

// Moods run from 1 to 3 and any other number gives null, so callers must stay in range. The plea
// state passes the count plus one: 2 after the first plea, 3 after the second, and the third goes
// to an ending instead.
rt::MovieClipPtr STAGE_BRAVE::elfKingStand(int mood) const {
    switch (mood) {
        case ELF_FRIENDLY: return elfKing1;
        case ELF_NOT_INTERESTED: return elfKing2;
        case ELF_DISAPPOINTMENT: return elfKing3;
        default: return nullptr;
    }
}

// ---- taps ----

void STAGE_BRAVE::onTap(int tap) {
    switch (tap) {
        case TAP_OUTLET:
            toggleSwitch(outlet, OUTLET_CLOSE, OUTLET_OPEN, "SE_BAG_OPEN", "SE_BAG_CLOSE");
            break;
        case TAP_HERO_SWORD: swordTap(); break;
        case TAP_ELF_KING: elfKingTap(); break;
        case TAP_ITEM_HOE:
            // When the hoe is not obtained, its clip, tap area and the state stay as they were, so
            // it can be tapped again.
            if (!obtainItem(ITEM_HOE)) break;
            stopAnim(itemHoe);
            showTapArea(TAP_ITEM_HOE, false);
            moveButtonHideCheck();
            // The wheel starts once the hoe's dialog has closed (callBackItemGet).
            changeAnimStat(STAT_LIGHT_UP);
            break;
        case TAP_ITEM_HOE_SH:
            if (!obtainItem(ITEM_HOE)) break;
            swapRole(dispSh, shStand);
            showTapArea(TAP_ITEM_HOE_SH, false);
            break;
        case TAP_ITEM_POWER_CABLE:
            if (!obtainItem(ITEM_POWER_CABLE)) break;
            itemPowerCable->setVisible(false);
            showTapArea(TAP_ITEM_POWER_CABLE, false);
            break;
        default: break;
    }
}

// Power picks the result and the hoe picks the clip: unpowered gives BAD1 without the hoe or BAD2
// with it, powered gives GOOD with result 1 or 2. The chosen clip is kept in a field because
// stateStep has to watch the same one on later frames.
void STAGE_BRAVE::swordTap() {
    dispSh->setVisible(false);
    heroSwordPowerOff->setVisible(false);
    pedestal->setVisible(false);
    // The charging clip is still on show after the cable was connected, so it has to come down
    // before the ending plays.
    stopAnim(chargingSword);
    const bool hoe = isShEquiHoe == 1;
    if (isPowerOn == 0) {
        noTalentEndAnim = hoe ? endPedestalBreak : endNoTalent;
        startEnding(noTalentEndAnim, hoe ? ConstantTag::STICKER_BAD2 : ConstantTag::STICKER_BAD1, STAT_END_SH_NO_TALENT);
    } else {
        chosenOneEndAnim = hoe ? endChosenOneHue : endChosenOne;
        startEnding(chosenOneEndAnim, ConstantTag::STICKER_GOOD, STAT_END_CHOSEN_ONE,
                    hoe ? RESULT_CHOSEN_ONE_HUE : RESULT_CHOSEN_ONE);
    }
    playSe("SE_MUSTER_STRENGTH");
}

// The count goes up before it is tested, so two taps play reactions and the third, at
// MAX_SWORD_PREASE, starts the ending. Both characters are hidden for the clip; STAT_SWORD_PREASE
// brings them back after a reaction.
void STAGE_BRAVE::elfKingTap() {
    dispSh->setVisible(false);
    dispElf->setVisible(false);
    ++swordPreaseCnt;
    const bool hoe = isShEquiHoe == 1;
    if (swordPreaseCnt >= MAX_SWORD_PREASE) {
        swordPreaseAnim = hoe ? endSwordPreaseHoe3 : endSwordPrease3;
        startEnding(swordPreaseAnim, ConstantTag::STICKER_BAD3, STAT_END_ELF_RAGE);
    } else {
        if (swordPreaseCnt == 1) swordPreaseAnim = hoe ? swordPreaseHoe1 : swordPrease1;
        else swordPreaseAnim = hoe ? swordPreaseHoe2 : swordPrease2;
        startReaction(swordPreaseAnim, STAT_SWORD_PREASE, false);
    }
    moveButtonHideCheck();
}

// ---- items ----

void STAGE_BRAVE::callBackItemGet(int itemNo) {
    // Both hoe pick-ups arrive here and the flags tell them apart. The first finds isShEquiHoe and
    // kuwaFlg at 0 and starts the wheel; after a drop on the hero isShEquiHoe is 1, so taking the
    // hoe back just clears it.
    if (itemNo != ITEM_HOE) return;
    if (isShEquiHoe == 0 && kuwaFlg == 0) {
        condenserEmpty->setVisible(false);
        darkFilter->setVisible(false);
        stopAnim(waterWheelStop);
        itemPowerCable->setVisible(true);
        showTapArea(TAP_ITEM_POWER_CABLE);
        // onTap has already set STAT_LIGHT_UP, which watches the wheel and not the light, so the
        // wheel clip decides when play resumes.
        startAnim(waterWheelRotation);
        startAnim(lightUp);
        kuwaFlg = 1;
        playSe("SE_DIVE_WATER");
    } else if (isShEquiHoe == 1) {
        // Taken back from the hero's hands.
        isShEquiHoe = 0;
    }
}

bool STAGE_BRAVE::onDrop(ItemMC& item) {
    switch (item.itemNo()) {
        case ITEM_HOE:
            if (!isDropOn(USE_HOE_SH, item)) return false;
            swapRole(dispSh, shEquipHoe);
            isShEquiHoe = 1;
            showTapArea(TAP_ITEM_HOE_SH);
            playSe("SE_HAVE");
            return true;
        case ITEM_POWER_CABLE:
            // The outlet is tested before the targets, so a closed one refuses the cable even when
            // it lands on the tree or the pedestal.
            if (outlet->currentFrame() == OUTLET_CLOSE) return false;
            if (!isDropOn(USE_CABLE_WOOD, item) && !isDropOn(USE_CABLE_PEDESTAL, item)) return false;
            isPowerOn = 1;
            // Connected: the outlet no longer switches.
            heroSwordPowerOff->setVisible(false);
            showTapArea(TAP_OUTLET, false);
            powerCable->setVisible(true);
            playSe("SE_HAVE");
            playSe("SE_CLOTHED_LIGHT");
            startReaction(chargingSword, STAT_CHARGING_SWORD);
            return true;
        default: return false;
    }
}

// ---- states ----

void STAGE_BRAVE::stateStep(int stat) {
    switch (stat) {
        case STAT_LIGHT_UP:
            if (watchClip(waterWheelRotation)) endReaction();
            break;
        case STAT_SWORD_PREASE:
            if (!watchClip(swordPreaseAnim)) break;
            stopAnim(swordPreaseAnim);
            dispSh->setVisible(true);
            swapRole(dispElf, elfKingStand(swordPreaseCnt + 1));
            endReaction();
            break;
        case STAT_CHARGING_SWORD:
            // The charging clip stays shown; its spark goes on.
            if (watchClip(chargingSword)) endReaction();
            break;
        case STAT_END_SH_NO_TALENT: {
            // The king never goes back to a milder mood than the pleas have brought him to.
            const std::string label = labelSound(noTalentEndAnim);
            if (label == "ELF_2") {
                // After n pleas the king is at mood n + 1. With no pleas 0 < 2 brings up mood 2;
                // with two, 2 < 2 fails and his mood 3 picture stays.
                if (swordPreaseCnt < ELF_NOT_INTERESTED) swapRole(dispElf, elfKingStand(ELF_NOT_INTERESTED));
            } else if (label == "ELF_3") {
                if (swordPreaseCnt < ELF_DISAPPOINTMENT) swapRole(dispElf, elfKingStand(ELF_DISAPPOINTMENT));
            } else if (label == "ELF_HIDE") {
                dispElf->setVisible(false);
            }
            endAtLastFrame(noTalentEndAnim, ConstantTag::RESULT_BAD, RESULT_FAKE_TAKEN_AWAY);
            break;
        }
        case STAT_END_ELF_RAGE:
            watchEnding(swordPreaseAnim, ConstantTag::RESULT_BAD, RESULT_FAKE_TAKEN_AWAY);
            break;
        case STAT_END_CHOSEN_ONE:
            if (labelSound(chosenOneEndAnim) == "NUKETA") {
                playSe("SE_SUPON");
                dispElf->setVisible(false);
            }
            // resultType tells the two wins apart, using the 1 or 2 that swordTap handed to
            // startEnding.
            endAtLastFrame(chosenOneEndAnim, ConstantTag::RESULT_GOOD, resultType);
            break;
        default: break;
    }
}

// These fields are second references to clips that have fields of their own, and they are let go
// before the base removes the scene.
void STAGE_BRAVE::remove() {
    dispElf.reset();
    swordPreaseAnim.reset();
    noTalentEndAnim.reset();
    chosenOneEndAnim.reset();
    MULTI_STAGE_BASE::remove();
}
