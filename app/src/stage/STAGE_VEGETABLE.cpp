#include "src/stage/STAGE_VEGETABLE.h"

#include <iterator>

#include "Main.h"
#include "src/game/ItemMC.h"
#include "system/MyClickManager.h"
#include "tessary/utility/McUtil.h"

namespace {
constexpr const char* kPictures[] = {
    "mc_bg", "mc_table", "mc_chair", "mc_emptyPlate", "mc_emptyBowl", "mc_emptyCup", "mc_refrigerator",
    "mc_mixerBase", "mc_shSit", "mc_motherStand", "mc_refrigeratorDoor", "mc_mixer", "mc_itemSalad", "mc_itemMilk"
};
constexpr const char* kStillAnims[] = {
    "anim_shRejection", "anim_mixerPutSalad", "anim_mixerPutMilk", "anim_mixerInMilkPutSarad",
    "anim_mixerInSaladPutMilk", "endAnim_failedEscape", "endAnim_refillsSalad", "endAnim_juicePourMother",
    "endAnim_juicePourSh", "endAnim_smoothiePourMother", "endAnim_smoothiePourSh"
};
constexpr const char* kDropTargets[] = {
    "hitArea_useSaladMother", "hitArea_useSaladSh", "hitArea_useSaladMixer", "hitArea_useMilkMixer",
    "hitArea_useJuiceMixer", "hitArea_useJuiceMother", "hitArea_useSmoothieMixer", "hitArea_useSmoothieMother",
    "hitArea_useSmoothieSh"
};

}  // namespace

std::vector<std::string> STAGE_VEGETABLE::requiredNames() {
    std::vector<std::string> names{"mc_fade", "anim_stackedBowls", "hitArea_refrigeratorDoor", "hitArea_stackedBowls",
                                   "hitArea_itemSalad", "hitArea_itemMixture", "hitArea_itemMilk"};
    names.insert(names.end(), std::begin(kPictures), std::end(kPictures));
    names.insert(names.end(), std::begin(kStillAnims), std::end(kStillAnims));
    names.insert(names.end(), std::begin(kDropTargets), std::end(kDropTargets));
    return names;
}

STAGE_VEGETABLE::STAGE_VEGETABLE() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(ITEM_VEGITABLE_SMOOTHIE); }

void STAGE_VEGETABLE::init() {
    fadeMC = clip("mc_fade");
    fadeMC->setVisible(false);
    for (const char* name : kPictures) McUtil::disableTap(container(name));
    for (const char* name : kStillAnims) setStopAnim(clip(name));
    stackedBowls = clip("anim_stackedBowls");
    setStartAnim(stackedBowls);

    auto& clicks = *main->myClickManager;
    clicks.addEventListener(findByPath("hitArea_refrigeratorDoor"), [this](rt::MouseEvent&) { onRefrigeratorDoor(); });
    clicks.addEventListener(findByPath("hitArea_stackedBowls"), [this](rt::MouseEvent&) { onStackedBowls(); });
    clicks.addEventListener(findByPath("hitArea_itemMilk"), [this](rt::MouseEvent&) { onItemMilk(); });
    clicks.addEventListener(findByPath("hitArea_itemSalad"), [this](rt::MouseEvent&) { onItemSalad(); });
    clicks.addEventListener(findByPath("hitArea_itemMixture"), [this](rt::MouseEvent&) { onItemMixture(); });
    closeDropTargets(kDropTargets);

    refrigeratorDoor = clip("mc_refrigeratorDoor");
    refrigeratorDoor->gotoAndStop(REFRIGERTOR_CLOSE);
    clip("mc_itemMilk")->setVisible(false);
    findByPath("hitArea_itemMilk")->setVisible(false);
    itemSalad = clip("mc_itemSalad");
    shSit = clip("mc_shSit");
    shRejection = clip("anim_shRejection");
    endAnim_failedEscape = clip("endAnim_failedEscape");

    dispSh = shSit;
    dispMother = clip("mc_motherStand");
    dispMixer = clip("mc_mixer");
}

// ---- the frame ----

void STAGE_VEGETABLE::stateStep(int state) {
    switch (state) {
        case STAT_SH_REJECTION:
            if (shRejection->currentFrame() == shRejection->totalFrames()) {
                stopAnim(shRejection);
                dispSh = shSit;
                dispSh->setVisible(true);
                changeAnimStat(STAT_RECEPTION);
            }
            return;
        case STAT_MOVE_MIXER:
            playSe(frameLabel(dispMixer));
            if (dispMixer->currentFrame() == dispMixer->totalFrames()) changeAnimStat(STAT_RECEPTION);
            return;
        case STAT_END_FAILED_ESCAPE: {
            const std::string label = frameLabel(endAnim_failedEscape);
            playSe(label);
            if (label == "BROUGHT_BACK") {
                playSe("SE_DISAPPOINTED");
                // Back at the table, in front of a salad again, wherever the first one went.
                if (isItemObtained(ITEM_SALAD)) itemSalad->setVisible(true);
            }
            if (endAnim_failedEscape->currentFrame() == endAnim_failedEscape->totalFrames())
                gotoResult(ConstantTag::RESULT_BAD, RESULT_SH_CRY);
            return;
        }
        case STAT_END_REFILLS_SALAD:
            watchEnding(clip("endAnim_refillsSalad"), ConstantTag::RESULT_BAD, RESULT_SH_CRY);
            return;
        case STAT_END_POUR_JUICE:
            watchEnding(pourEndAnim, ConstantTag::RESULT_BAD, RESULT_SH_BITTER);
            return;
        case STAT_END_POUR_SMOOTHIE:
            watchEnding(pourEndAnim, ConstantTag::RESULT_GOOD, 1);
            return;
        default:
            return;
    }
}

void STAGE_VEGETABLE::onTap(int tap) {
    switch (tap) {
        case TAP_REFRIGERTOR:
            toggleItemSwitch(refrigeratorDoor, ITEM_MILK, "mc_itemMilk", "hitArea_itemMilk", "SE_REFRIGERATOR_OPEN",
                             "SE_REFRIGERATOR_CLOSE");
            break;
        case TAP_STACKED_BOWLS:
            clip("mc_chair")->setVisible(false);
            clip("mc_table")->setVisible(false);
            stopAnim(dispSh);
            stopAnim(dispMother);
            stopAnim(stackedBowls);
            startAnim(endAnim_failedEscape);
            addReservationCard(ConstantTag::STICKER_BAD1);
            endFooterDown();
            changeAnimStat(STAT_END_FAILED_ESCAPE);
            playSe("SE_CRUMBLES_SLIGHTLY");
            break;
        case TAP_ITEM_MILK:
            pickUpItem(ITEM_MILK, "mc_itemMilk", "hitArea_itemMilk");
            break;
        case TAP_ITEM_SALAD:
            pickUpItem(ITEM_SALAD, "mc_itemSalad", "hitArea_itemSalad");
            break;
        case TAP_ITEM_MIXTURE:
            takeMixture();
            break;
        default:
            break;
    }
}

void STAGE_VEGETABLE::takeMixture() {
    if (isMixerInSalad == 0) return;
    const int drink = isMixerInMilk == 1 ? ITEM_VEGITABLE_SMOOTHIE : ITEM_VEGITABLE_JUICE;
    if (!obtainItem(drink)) return;
    // The mixer leaves with the drink until a drink is dropped back on it.
    dispMixer->setVisible(false);
    findByPath("hitArea_itemMixture")->setVisible(false);
}

void STAGE_VEGETABLE::putIntoMixer(const rt::MovieClipPtr& anim) {
    stopAnim(dispMixer);
    dispMixer = anim;
    startAnim(dispMixer);
    changeAnimStat(STAT_MOVE_MIXER);
}

void STAGE_VEGETABLE::returnToMixer() {
    dispMixer->setVisible(true);
    findByPath("hitArea_itemMixture")->setVisible(true);
}

void STAGE_VEGETABLE::startTableEnding(const rt::MovieClipPtr& endAnim, const char* tableware, bool withMother,
                                       int card, int state) {
    clip("mc_table")->setVisible(false);
    clip("mc_chair")->setVisible(false);
    clip(tableware)->setVisible(false);
    stopAnim(dispSh);
    if (withMother) stopAnim(dispMother);
    startAnim(endAnim);
    addReservationCard(card);
    endFooterDown();
    changeAnimStat(state);
}

// ---- drops ----

bool STAGE_VEGETABLE::hitCheck(ItemMC& item) {
    if (animStat != STAT_RECEPTION) return false;
    switch (item.itemNo()) {
        case ITEM_SALAD:
            if (isDropOn("hitArea_useSaladMother", item)) {
                startTableEnding(clip("endAnim_refillsSalad"), "mc_emptyPlate", true, ConstantTag::STICKER_BAD2,
                                 STAT_END_REFILLS_SALAD);
                playSe("SE_REACTION");
                return true;
            }
            if (isDropOn("hitArea_useSaladSh", item)) {
                // He pushes it away; the salad goes back to the bar.
                stopAnim(dispSh);
                dispSh = shRejection;
                startAnim(dispSh);
                changeAnimStat(STAT_SH_REJECTION);
                return false;
            }
            if (isDropOn("hitArea_useSaladMixer", item)) {
                isMixerInSalad = 1;
                putIntoMixer(clip(isMixerInMilk == 1 ? "anim_mixerInMilkPutSarad" : "anim_mixerPutSalad"));
                return true;
            }
            return false;
        case ITEM_MILK:
            if (isDropOn("hitArea_useMilkMixer", item)) {
                isMixerInMilk = 1;
                playSe("SE_POUR");
                putIntoMixer(clip(isMixerInSalad == 1 ? "anim_mixerInSaladPutMilk" : "anim_mixerPutMilk"));
                return true;
            }
            return false;
        case ITEM_VEGITABLE_JUICE:
        case ITEM_VEGITABLE_SMOOTHIE: {
            const bool smoothie = item.itemNo() == ITEM_VEGITABLE_SMOOTHIE;
            const int card = smoothie ? ConstantTag::STICKER_GOOD : ConstantTag::STICKER_BAD3;
            const int state = smoothie ? STAT_END_POUR_SMOOTHIE : STAT_END_POUR_JUICE;
            if (isDropOn(smoothie ? "hitArea_useSmoothieMixer" : "hitArea_useJuiceMixer", item)) {
                returnToMixer();
                return true;
            }
            if (isDropOn(smoothie ? "hitArea_useSmoothieMother" : "hitArea_useJuiceMother", item)) {
                pourEndAnim = clip(smoothie ? "endAnim_smoothiePourMother" : "endAnim_juicePourMother");
                startTableEnding(pourEndAnim, "mc_emptyCup", true, card, state);
                playSe("SE_REACTION");
                return true;
            }
            // The hero's one drop target for a drink, whichever drink it is.
            if (isDropOn("hitArea_useSmoothieSh", item)) {
                pourEndAnim = clip(smoothie ? "endAnim_smoothiePourSh" : "endAnim_juicePourSh");
                startTableEnding(pourEndAnim, "mc_emptyCup", false, card, state);
                playSe("SE_POUR");
                return true;
            }
            return false;
        }
        default:
            return false;
    }
}

void STAGE_VEGETABLE::remove() {
    dispMother.reset();
    dispMixer.reset();
    pourEndAnim.reset();
    shSit.reset();
    shRejection.reset();
    stackedBowls.reset();
    refrigeratorDoor.reset();
    itemSalad.reset();
    endAnim_failedEscape.reset();
    STAGE_BASE::remove();
}
