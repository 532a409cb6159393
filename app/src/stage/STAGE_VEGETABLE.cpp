/*
 * Runs a kitchen puzzle in which taps and dropped items either change what is in the mixer or
 * start an ending. bindChildren fills the clip pointers, then onTap and onDrop start a clip and
 * set a state, and stateStep watches that clip until it can return to STAT_RECEPTION or close the
 * stage. onDrop sets the two mixer flags and takeMixture reads them to choose the drink. dispSh,
 * dispMixer and pourEndAnim point at the clip now in use, so they must be repointed before the
 * state that watches them runs.
 */
#include "src/stage/STAGE_VEGETABLE.h"

#include "Main.h"
#include "src/game/ItemMC.h"

using S = STAGE_VEGETABLE;
using enum Prep;
// Ties each child name to the way it is prepared and, where given, to the member that receives its
// pointer. The TAP_ rows carry the codes handled in onTap, and the Target rows are the drop areas
// that onDrop tests through the same constants. dispMother and dispMixer are filled straight from
// here, while dispSh is set in init.
const StageChild<S> S::kChildren[] = {
    {"mc_fade", Fade}, {"mc_bg", Still}, {"mc_table", Still, &S::table}, {"mc_chair", Still, &S::chair},
    {"mc_emptyPlate", Still, &S::emptyPlate}, {"mc_emptyBowl", Still}, {"mc_emptyCup", Still, &S::emptyCup},
    {"mc_refrigerator", Still}, {"mc_mixerBase", Still}, {"mc_shSit", Still, &S::shSit},
    {"mc_motherStand", Still, &S::dispMother}, {"mc_refrigeratorDoor", Still, &S::refrigeratorDoor},
    {"mc_mixer", Still, &S::dispMixer}, {"mc_itemSalad", Still, &S::itemSalad}, {"mc_itemMilk", Hidden, &S::itemMilk},
    {"anim_shRejection", Stopped, &S::shRejection}, {"anim_mixerPutSalad", Stopped, &S::mixerPutSalad},
    {"anim_mixerPutMilk", Stopped, &S::mixerPutMilk}, {"anim_mixerInMilkPutSarad", Stopped, &S::mixerInMilkPutSarad},
    {"anim_mixerInSaladPutMilk", Stopped, &S::mixerInSaladPutMilk},
    {"endAnim_failedEscape", Stopped, &S::endAnim_failedEscape}, {"endAnim_refillsSalad", Stopped, &S::endRefillsSalad},
    {"endAnim_juicePourMother", Stopped, &S::endJuicePourMother}, {"endAnim_juicePourSh", Stopped, &S::endJuicePourSh},
    {"endAnim_smoothiePourMother", Stopped, &S::endSmoothiePourMother},
    {"endAnim_smoothiePourSh", Stopped, &S::endSmoothiePourSh}, {"anim_stackedBowls", Playing, &S::stackedBowls},
    {"hitArea_refrigeratorDoor", TAP_REFRIGERTOR}, {"hitArea_stackedBowls", TAP_STACKED_BOWLS},
    {"hitArea_itemMilk", TAP_ITEM_MILK, &S::hitItemMilk, HiddenTap},
    {"hitArea_itemSalad", TAP_ITEM_SALAD, &S::hitItemSalad},
    {"hitArea_itemMixture", TAP_ITEM_MIXTURE, &S::hitItemMixture}, {USE_SALAD_MOTHER, Target}, {USE_SALAD_SH, Target},
    {USE_SALAD_MIXER, Target}, {USE_MILK_MIXER, Target}, {USE_JUICE_MIXER, Target}, {USE_JUICE_MOTHER, Target},
    {USE_SMOOTHIE_MIXER, Target}, {USE_SMOOTHIE_MOTHER, Target}, {USE_SMOOTHIE_SH, Target}};

// Each pair matches a playSe call made in onTap or onDrop as that clip starts. A sound added or
// moved there needs its row changed here too, or it may be heard twice.
StageScene::Rules STAGE_VEGETABLE::sceneRules() {
    // The sounds played as a clip starts; its labels do not play them again.
    return {.codeSounds = {{"SE_POUR", "anim_mixerInSaladPutMilk"},
                           {"SE_POUR", "anim_mixerPutMilk"},
                           {"SE_CRUMBLES_SLIGHTLY", "endAnim_failedEscape"},
                           {"SE_REACTION", "endAnim_juicePourMother"},
                           {"SE_POUR", "endAnim_juicePourSh"},
                           {"SE_REACTION", "endAnim_refillsSalad"},
                           {"SE_REACTION", "endAnim_smoothiePourMother"},
                           {"SE_POUR", "endAnim_smoothiePourSh"}}};
}

std::vector<std::string> STAGE_VEGETABLE::requiredNames() { return namesOf(kChildren); }

// Items are numbered 1 to 4, so the number of the last one doubles as the count.
STAGE_VEGETABLE::STAGE_VEGETABLE() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(ITEM_VEGITABLE_SMOOTHIE); }

void STAGE_VEGETABLE::init() {
    bindChildren(kChildren);
    refrigeratorDoor->gotoAndStop(REFRIGERTOR_CLOSE);
    // dispSh follows whichever hero clip is showing, so later code can stop it without knowing if
    // he is sitting or refusing.
    dispSh = shSit;
}

// ---- the frame ----

void STAGE_VEGETABLE::stateStep(int state) {
    switch (state) {
        case STAT_SH_REJECTION:
            if (atLastFrame(shRejection)) {
                stopAnim(shRejection);
                // The sitting clip goes back into dispSh so that a second refusal, or an ending,
                // stops the right clip.
                dispSh = shSit;
                dispSh->setVisible(true);
                changeAnimStat(STAT_RECEPTION);
            }
            return;
        case STAT_MOVE_MIXER:
            // The clip is not stopped here: it stays in dispMixer as the mixer's new picture, with
            // the ingredient inside.
            if (watchClip(dispMixer)) changeAnimStat(STAT_RECEPTION);
            return;
        case STAT_END_FAILED_ESCAPE: {
            const std::string label = labelSound(endAnim_failedEscape);
            if (label == "BROUGHT_BACK") {
                playSe("SE_DISAPPOINTED");
                // Back at the table, in front of a salad again, wherever the first one went.
                if (isItemObtained(ITEM_SALAD)) itemSalad->setVisible(true);
            }
            endAtLastFrame(endAnim_failedEscape, ConstantTag::RESULT_BAD, RESULT_SH_CRY);
            return;
        }
        case STAT_END_REFILLS_SALAD:
            watchEnding(endRefillsSalad, ConstantTag::RESULT_BAD, RESULT_SH_CRY);
            return;
        case STAT_END_POUR_JUICE:
            // onDrop has already chosen pourEndAnim by who got the drink. The outcome depends on
            // the drink alone, so the mother and the hero share one case for each.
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
            toggleItemSwitch(refrigeratorDoor, ITEM_MILK, itemMilk, hitItemMilk, "SE_REFRIGERATOR_OPEN",
                             "SE_REFRIGERATOR_CLOSE");
            break;
        case TAP_STACKED_BOWLS:
            // This ending removes no plate or cup but does stop the bowls, so it does its own
            // clearing instead of calling startTableEnding.
            chair->setVisible(false);
            table->setVisible(false);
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
            pickUpItem(ITEM_MILK, itemMilk, hitItemMilk);
            break;
        case TAP_ITEM_SALAD:
            pickUpItem(ITEM_SALAD, itemSalad, hitItemSalad);
            break;
        case TAP_ITEM_MIXTURE:
            takeMixture();
            break;
        default:
            break;
    }
}

// Chooses the drink from the flags: salad 1 with milk 0 gives item 3, the juice, and salad 1 with
// milk 1 gives item 4, the smoothie. With milk alone or nothing inside, the tap is ignored.
void STAGE_VEGETABLE::takeMixture() {
    if (isMixerInSalad == 0) return;
    const int drink = isMixerInMilk == 1 ? ITEM_VEGITABLE_SMOOTHIE : ITEM_VEGITABLE_JUICE;
    // If the drink cannot be obtained, the mixer stays visible and tappable, so the player can try
    // again.
    if (!obtainItem(drink)) return;
    // The mixer leaves with the drink until a drink is dropped back on it.
    dispMixer->setVisible(false);
    hitItemMixture->setVisible(false);
}

// The clip passed in becomes the new dispMixer, so takeMixture and returnToMixer later hide and
// show the picture with the right contents. The old clip must be stopped before the pointer is
// overwritten.
void STAGE_VEGETABLE::putIntoMixer(const rt::MovieClipPtr& anim) {
    stopAnim(dispMixer);
    dispMixer = anim;
    startAnim(dispMixer);
    changeAnimStat(STAT_MOVE_MIXER);
}

// The flags are left alone, so mixing goes on from where it was. Juice poured back and then joined
// by milk makes both flags 1, and the next tap picks item 4 instead of 3.
void STAGE_VEGETABLE::returnToMixer() {
    dispMixer->setVisible(true);
    hitItemMixture->setVisible(true);
}

// Callers choose the tableware: the plate for the salad, the cup for a drink. For the two pouring
// states pourEndAnim must be set before the call, because stateStep watches that member and knows
// nothing of the endAnim passed here.
void STAGE_VEGETABLE::startTableEnding(const rt::MovieClipPtr& endAnim, const rt::MovieClipPtr& tableware,
                                       bool withMother, int card, int state) {
    table->setVisible(false);
    chair->setVisible(false);
    tableware->setVisible(false);
    stopAnim(dispSh);
    if (withMother) stopAnim(dispMother);
    startAnim(endAnim);
    addReservationCard(card);
    endFooterDown();
    changeAnimStat(state);
}

// ---- drops ----

bool STAGE_VEGETABLE::onDrop(ItemMC& item) {
    // True means the item has been used; false sends it back to the bar, even where the drop had
    // an effect, as with the hero's refusal.
    switch (item.itemNo()) {
        case ITEM_SALAD:
            if (isDropOn(USE_SALAD_MOTHER, item)) {
                startTableEnding(endRefillsSalad, emptyPlate, true, ConstantTag::STICKER_BAD2,
                                 STAT_END_REFILLS_SALAD);
                playSe("SE_REACTION");
                return true;
            }
            if (isDropOn(USE_SALAD_SH, item)) {
                // He pushes it away; the salad goes back to the bar.
                stopAnim(dispSh);
                dispSh = shRejection;
                startAnim(dispSh);
                changeAnimStat(STAT_SH_REJECTION);
                return false;
            }
            if (isDropOn(USE_SALAD_MIXER, item)) {
                isMixerInSalad = 1;
                // The other ingredient's flag picks the clip that fits what is already inside:
                // with milk in first, the salad plays mixerInMilkPutSarad, and without it
                // mixerPutSalad. The milk case below mirrors this.
                putIntoMixer(isMixerInMilk == 1 ? mixerInMilkPutSarad : mixerPutSalad);
                return true;
            }
            return false;
        case ITEM_MILK:
            if (isDropOn(USE_MILK_MIXER, item)) {
                isMixerInMilk = 1;
                playSe("SE_POUR");
                putIntoMixer(isMixerInSalad == 1 ? mixerInSaladPutMilk : mixerPutMilk);
                return true;
            }
            return false;
        case ITEM_VEGITABLE_JUICE:
        case ITEM_VEGITABLE_SMOOTHIE: {
            // Both drinks can go to the mixer, the mother or the hero, so one flag selects the
            // card, state, target and clip, and the three tests are written once.
            const bool smoothie = item.itemNo() == ITEM_VEGITABLE_SMOOTHIE;
            const int card = smoothie ? ConstantTag::STICKER_GOOD : ConstantTag::STICKER_BAD3;
            const int state = smoothie ? STAT_END_POUR_SMOOTHIE : STAT_END_POUR_JUICE;
            if (isDropOn(smoothie ? USE_SMOOTHIE_MIXER : USE_JUICE_MIXER, item)) {
                returnToMixer();
                return true;
            }
            if (isDropOn(smoothie ? USE_SMOOTHIE_MOTHER : USE_JUICE_MOTHER, item)) {
                pourEndAnim = smoothie ? endSmoothiePourMother : endJuicePourMother;
                startTableEnding(pourEndAnim, emptyCup, true, card, state);
                playSe("SE_REACTION");
                return true;
            }
            // The hero's one drop target for a drink, whichever drink it is.
            if (isDropOn(USE_SMOOTHIE_SH, item)) {
                pourEndAnim = smoothie ? endSmoothiePourSh : endJuicePourSh;
                startTableEnding(pourEndAnim, emptyCup, false, card, state);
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
    // Lets go of the chosen ending clip before the base class takes the stage down.
    pourEndAnim.reset();
    STAGE_BASE::remove();
}
