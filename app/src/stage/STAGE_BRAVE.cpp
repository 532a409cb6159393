#include "src/stage/STAGE_BRAVE.h"

#include "src/game/ItemMC.h"

StageScene::Rules STAGE_BRAVE::sceneRules() {
    using C = ConstantTag;
    return {.taps = {{TAP_OUTLET, "hitArea_outlet", C::CAMERA_2},
                     {TAP_HERO_SWORD, "hitArea_heroSword", C::CAMERA_2},
                     {TAP_ELF_KING, "hitArea_elfKing", C::CAMERA_2},
                     {TAP_ITEM_HOE, "hitArea_itemHoe", C::CAMERA_1},
                     {TAP_ITEM_HOE_SH, "hitArea_itemHoeSh", C::CAMERA_2},
                     {TAP_ITEM_POWER_CABLE, "hitArea_itemPowerCable", C::CAMERA_2}},
            // The cable counts on either target wherever the camera stands.
            .drops = {{"hitArea_useHoeSh", C::CAMERA_2}, {"hitArea_useCableWood"}, {"hitArea_useCablePedestal"}},
            // The cues the ending states act on: the king's moods, the sword coming out.
            .requiredLabels = {{"endAnim_shNoTalent", "ELF_2"},
                               {"endAnim_shNoTalent", "ELF_3"},
                               {"endAnim_shNoTalent", "ELF_HIDE"},
                               {"endAnim_shPedestalBreak", "ELF_2"},
                               {"endAnim_shPedestalBreak", "ELF_3"},
                               {"endAnim_shPedestalBreak", "ELF_HIDE"},
                               {"endAnim_shChosenOne", "NUKETA"},
                               {"endAnim_shChosenOneHue", "NUKETA"}}};
}

std::vector<std::string> STAGE_BRAVE::requiredNames() {
    return withRuleNames({"mc_fade", "dummy", "mc_dummy2", "mc_bg", "mc_tree", "mc_ivy", "mc_lampLightsOut",
                          "mc_moonlight", "mc_shStand", "mc_shEquipHoe", "mc_elfKingStand1", "mc_elfKingStand2",
                          "mc_elfKingStand3", "anim_swordPrease1", "anim_swordPrease2", "anim_swordPreaseHoe1",
                          "anim_swordPreaseHoe2", "mc_pedestal", "mc_heroSwordPowerOff", "mc_powerCable", "mc_outlet",
                          "anim_chargingSword", "mc_condenserEmpty", "anim_waterWheelStop", "anim_waterWheelRotation",
                          "anim_river", "anim_riverFlow", "anim_mana", "mc_darkFilter", "anim_lightUp",
                          "mc_itemPowerCable", "anim_itemHoe", "endAnim_shNoTalent", "endAnim_shPedestalBreak",
                          "endAnim_swordPrease3", "endAnim_swordPreaseHoe3", "endAnim_shChosenOne",
                          "endAnim_shChosenOneHue"},
                         sceneRules());
}

STAGE_BRAVE::STAGE_BRAVE() : MULTI_STAGE_BASE(CLASS_NAME, requiredNames(), sceneRules(), ITEM_POWER_CABLE) {}

void STAGE_BRAVE::init() {
    initScene();
    stillPictures({"dummy", "mc_dummy2", "mc_bg", "mc_tree", "mc_ivy", "mc_lampLightsOut", "mc_moonlight",
                   "mc_shStand", "mc_shEquipHoe", "mc_elfKingStand1", "mc_elfKingStand2", "mc_elfKingStand3",
                   "mc_pedestal", "mc_heroSwordPowerOff", "mc_outlet", "mc_condenserEmpty", "mc_darkFilter",
                   "mc_itemPowerCable"});
    startAnims({"anim_waterWheelStop", "anim_river", "anim_riverFlow", "anim_mana", "anim_itemHoe"});
    stopAnims({"anim_swordPrease1", "anim_swordPrease2", "anim_swordPreaseHoe1", "anim_swordPreaseHoe2",
               "anim_waterWheelRotation", "anim_lightUp", "anim_chargingSword", "endAnim_shNoTalent",
               "endAnim_shPedestalBreak", "endAnim_swordPrease3", "endAnim_swordPreaseHoe3", "endAnim_shChosenOne",
               "endAnim_shChosenOneHue"});
    clip("mc_outlet")->gotoAndStop(OUTLET_CLOSE);

    dispSh = clip("mc_shStand");
    dispElf = elfKingStand(ELF_FRIENDLY);
    hideChildren({"mc_shEquipHoe", "mc_elfKingStand2", "mc_elfKingStand3", "mc_powerCable", "hitArea_itemPowerCable",
                  "hitArea_itemHoeSh"});
}

// ---- taps ----

void STAGE_BRAVE::onTap(int tap) {
    switch (tap) {
        case TAP_OUTLET:
            toggleSwitch(clip("mc_outlet"), OUTLET_CLOSE, OUTLET_OPEN, "SE_BAG_OPEN", "SE_BAG_CLOSE");
            break;
        case TAP_HERO_SWORD: swordTap(); break;
        case TAP_ELF_KING: elfKingTap(); break;
        case TAP_ITEM_HOE:
            if (!obtainItem(ITEM_HOE)) break;
            stopAnim(clip("anim_itemHoe"));
            hideChildren({"hitArea_itemHoe"});
            moveButtonHideCheck();
            // The wheel starts once the hoe's dialog has closed (callBackItemGet).
            changeAnimStat(STAT_LIGHT_UP);
            break;
        case TAP_ITEM_HOE_SH:
            if (!obtainItem(ITEM_HOE)) break;
            swapRole(dispSh, clip("mc_shStand"));
            hideChildren({"hitArea_itemHoeSh"});
            break;
        case TAP_ITEM_POWER_CABLE:
            if (!obtainItem(ITEM_POWER_CABLE)) break;
            hideChildren({"mc_itemPowerCable", "hitArea_itemPowerCable"});
            break;
        default: break;
    }
}

void STAGE_BRAVE::swordTap() {
    dispSh->setVisible(false);
    hideChildren({"mc_heroSwordPowerOff", "mc_pedestal"});
    stopAnim(clip("anim_chargingSword"));
    const bool hoe = isShEquiHoe == 1;
    if (isPowerOn == 0) {
        noTalentEndAnim = clip(hoe ? "endAnim_shPedestalBreak" : "endAnim_shNoTalent");
        startEnding(noTalentEndAnim, hoe ? ConstantTag::STICKER_BAD2 : ConstantTag::STICKER_BAD1, STAT_END_SH_NO_TALENT);
    } else {
        chosenOneEndAnim = clip(hoe ? "endAnim_shChosenOneHue" : "endAnim_shChosenOne");
        startEnding(chosenOneEndAnim, ConstantTag::STICKER_GOOD, STAT_END_CHOSEN_ONE,
                    hoe ? RESULT_CHOSEN_ONE_HUE : RESULT_CHOSEN_ONE);
    }
    playSe("SE_MUSTER_STRENGTH");
}

void STAGE_BRAVE::elfKingTap() {
    dispSh->setVisible(false);
    dispElf->setVisible(false);
    ++swordPreaseCnt;
    const std::string hand = isShEquiHoe == 1 ? "Hoe" : "";
    if (swordPreaseCnt >= MAX_SWORD_PREASE) {
        swordPreaseAnim = clip(isShEquiHoe == 1 ? "endAnim_swordPreaseHoe3" : "endAnim_swordPrease3");
        startEnding(swordPreaseAnim, ConstantTag::STICKER_BAD3, STAT_END_ELF_RAGE);
    } else {
        swordPreaseAnim = clip("anim_swordPrease" + hand + std::to_string(swordPreaseCnt));
        startReaction(swordPreaseAnim, STAT_SWORD_PREASE, false);
    }
    moveButtonHideCheck();
}

// ---- items ----

void STAGE_BRAVE::callBackItemGet(int itemNo) {
    if (itemNo != ITEM_HOE) return;
    if (isShEquiHoe == 0 && kuwaFlg == 0) {
        hideChildren({"mc_condenserEmpty", "mc_darkFilter"});
        stopAnim(clip("anim_waterWheelStop"));
        findByPath("mc_itemPowerCable")->setVisible(true);
        findByPath("hitArea_itemPowerCable")->setVisible(true);
        startAnim(clip("anim_waterWheelRotation"));
        startAnim(clip("anim_lightUp"));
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
            if (!isDropOn("hitArea_useHoeSh", item)) return false;
            swapRole(dispSh, clip("mc_shEquipHoe"));
            isShEquiHoe = 1;
            findByPath("hitArea_itemHoeSh")->setVisible(true);
            playSe("SE_HAVE");
            return true;
        case ITEM_POWER_CABLE:
            if (clip("mc_outlet")->currentFrame() == OUTLET_CLOSE) return false;
            if (!isDropOn("hitArea_useCableWood", item) && !isDropOn("hitArea_useCablePedestal", item)) return false;
            isPowerOn = 1;
            // Connected: the outlet no longer switches.
            hideChildren({"mc_heroSwordPowerOff", "hitArea_outlet"});
            findByPath("mc_powerCable")->setVisible(true);
            playSe("SE_HAVE");
            playSe("SE_CLOTHED_LIGHT");
            startReaction(clip("anim_chargingSword"), STAT_CHARGING_SWORD);
            return true;
        default: return false;
    }
}

// ---- states ----

void STAGE_BRAVE::stateStep(int stat) {
    switch (stat) {
        case STAT_LIGHT_UP: {
            auto wheel = clip("anim_waterWheelRotation");
            labelSound(wheel);
            if (atLastFrame(wheel)) endReaction();
            break;
        }
        case STAT_SWORD_PREASE:
            labelSound(swordPreaseAnim);
            if (!atLastFrame(swordPreaseAnim)) break;
            stopAnim(swordPreaseAnim);
            dispSh->setVisible(true);
            swapRole(dispElf, elfKingStand(swordPreaseCnt + 1));
            endReaction();
            break;
        case STAT_CHARGING_SWORD: {
            // The charging clip stays shown; its spark goes on.
            auto charging = clip("anim_chargingSword");
            labelSound(charging);
            if (atLastFrame(charging)) endReaction();
            break;
        }
        case STAT_END_SH_NO_TALENT: {
            // The king never goes back to a milder mood than the pleas have brought him to.
            const std::string label = labelSound(noTalentEndAnim);
            if (label == "ELF_2") {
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
            labelSound(swordPreaseAnim);
            endAtLastFrame(swordPreaseAnim, ConstantTag::RESULT_BAD, RESULT_FAKE_TAKEN_AWAY);
            break;
        case STAT_END_CHOSEN_ONE:
            if (labelSound(chosenOneEndAnim) == "NUKETA") {
                playSe("SE_SUPON");
                dispElf->setVisible(false);
            }
            endAtLastFrame(chosenOneEndAnim, ConstantTag::RESULT_GOOD, resultType);
            break;
        default: break;
    }
}

void STAGE_BRAVE::remove() {
    dispElf.reset();
    swordPreaseAnim.reset();
    noTalentEndAnim.reset();
    chosenOneEndAnim.reset();
    MULTI_STAGE_BASE::remove();
}
