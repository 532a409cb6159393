/*
 * Runs a stage in which the hero eats shaved ice and the tea beside him, hot, cold or none,
 * decides the ending. Tapping the ice starts the eating at once; a tea dropped on the coaster
 * starts it after a short delay. Cold tea can first be heated in the open oven, which
 * receptionStep watches while other play goes on. When the eating clip ends, finishEating reads
 * the tea flags, starts the matching ending clip and sets the state in which stateStep waits for
 * the result.
 */
#include "src/stage/STAGE_KAKIGORI.h"

#include "Main.h"
#include "src/game/ItemMC.h"

using S = STAGE_KAKIGORI;
using enum Prep;
const StageChild<S> S::kChildren[] = {
    {"mc_fade", Fade}, {"mc_bg", Still}, {"mc_table", Still}, {"mc_coaster", Still}, {"mc_microwaveStand", Still},
    {"mc_kitchen", Still}, {"mc_spoon", Hidden, &S::spoon}, {"mc_teaOnCoasterCold", Hidden, &S::teaOnCoasterCold},
    {"mc_microwaveOven", Still, &S::microwaveOven}, {"mc_itemBarleyTeaCold", Still, &S::itemBarleyTeaCold},
    {"anim_teaOnCoasterHot", Stopped, &S::teaOnCoasterHot}, {"anim_ovenWarmUp", Stopped, &S::ovenWarmUp},
    {"endAnim_shHeadache", Stopped, &S::endShHeadache},
    {"endAnim_shMoreOverHeadache", Stopped, &S::endShMoreOverHeadache},
    {"endAnim_shUnwind", Stopped, &S::endShUnwind}, {"anim_shEat", Resting, &S::dispSh},
    {"anim_eatingShavedIce", Resting, &S::eatingShavedIce},
    {"hitArea_microwaveOven", TAP_MICROWAVE_OVEN, &S::hitMicrowaveOven}, {"hitArea_ice", TAP_ICE},
    {"hitArea_itemBarleyTeaCold", TAP_ITEM_BARLEY_TEA_COLD, &S::hitItemBarleyTeaCold},
    {"hitArea_itemBarleyTeaHot", TAP_ITEM_BARLEY_TEA_HOT, &S::hitItemBarleyTeaHot, HiddenTap},
    {"hitArea_itemBarleyTeaOnCoaster", TAP_ITEM_BARLEY_TEA_ON_COASTER, &S::hitItemBarleyTeaOnCoaster, HiddenTap},
    {USE_BARLEY_TEA_COASTER, Target}, {USE_TEA_OVEN, Target}};

StageScene::Rules STAGE_KAKIGORI::sceneRules() {
    // The sounds played as a clip starts; its labels do not play them again.
    return {.codeSounds = {{"SE_PUT", "anim_ovenWarmUp"},
                           {"SE_PUT", "anim_teaOnCoasterHot"},
                           {"SE_DISAPPOINTED", "endAnim_shHeadache"},
                           {"SE_ICE_IN_GLASS", "endAnim_shMoreOverHeadache"}}};
}

std::vector<std::string> STAGE_KAKIGORI::requiredNames() { return namesOf(kChildren); }

STAGE_KAKIGORI::STAGE_KAKIGORI() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(ITEM_BARLEY_TEA_HOT); }

void STAGE_KAKIGORI::init() {
    bindChildren(kChildren);
    // The oven's frame is the record of whether its door is open; toggleOven and onDrop both read
    // it, so it needs a known frame before the first tap.
    microwaveOven->gotoAndStop(MICROWAVE_CLOSE);
}

// ---- the frame ----

void STAGE_KAKIGORI::stateStep(int state) {
    switch (state) {
        case STAT_SH_EAT_DELAY:
            // Waits about half a second, counted in frames: at 30 frames a second the limit is
            // int(15.0), so eating starts when the count reaches 15.
            if (++statDelayCnt >= int(main->fps * 0.5)) startEating();
            return;
        case STAT_SH_EAT:
            if (watchClip(dispSh)) finishEating();
            return;
        case STAT_END_HEADACHE: {
            const std::string label = labelSound(shHeadacheEndAnim);
            // With cold tea, finishEating has already stopped the glass on the coaster, and this
            // label brings it back into view. The label is needed here, so the clip is read
            // through labelSound before the last-frame check.
            if (label == "HOLD_HEAD") {
                playSe("SE_DISAPPOINTED");
                teaOnCoasterCold->setVisible(true);
            }
            endAtLastFrame(shHeadacheEndAnim, ConstantTag::RESULT_BAD, resultType);
            return;
        }
        case STAT_END_UNWIND: {
            watchEnding(endShUnwind, ConstantTag::RESULT_GOOD, 1);
            return;
        }
        default:
            return;
    }
}

void STAGE_KAKIGORI::receptionStep() {
    // The hero stands still on his first frame here; its label is read every frame.
    labelSound(dispSh);
    // The flag is tested first, so the warm-up clip is watched only while tea is heating. Clearing
    // it makes the bell ring once, and the hot tea becomes tappable at that moment.
    if (isOvenAnim == 1 && watchClip(ovenWarmUp)) {
        isOvenAnim = 0;
        hitItemBarleyTeaHot->setVisible(true);
        playSe("SE_OVEN_TIN");
    }
}

void STAGE_KAKIGORI::onTap(int tap) {
    switch (tap) {
        case TAP_MICROWAVE_OVEN:
            toggleOven();
            break;
        case TAP_ICE:
            endFooterDown();
            startEating();
            break;
        case TAP_ITEM_BARLEY_TEA_COLD:
            pickUpItem(ITEM_BARLEY_TEA_COLD, itemBarleyTeaCold, hitItemBarleyTeaCold);
            break;
        case TAP_ITEM_BARLEY_TEA_HOT:
            if (obtainItem(ITEM_BARLEY_TEA_HOT)) {
                // The oven picture was hidden when the tea went in. Its frame is still
                // MICROWAVE_OPEN, because onDrop accepts the tea in no other position.
                stopAnim(ovenWarmUp);
                hitItemBarleyTeaHot->setVisible(false);
                // Left open, and no longer to be opened or closed.
                microwaveOven->setVisible(true);
            }
            break;
        default:
            // A tea on the coaster always leads straight on to the eating: its tap never
            // comes in a reception frame.
            break;
    }
}

void STAGE_KAKIGORI::toggleOven() {
    if (microwaveOven->currentFrame() == MICROWAVE_CLOSE) {
        microwaveOven->gotoAndStop(MICROWAVE_OPEN);
        playSe("SE_OVEN_OPEN");
    } else {
        microwaveOven->gotoAndStop(MICROWAVE_CLOSE);
        playSe("SE_OVEN_CLOSE");
    }
}

// Shared by the tap on the ice and the end of the coaster delay. The hero and the ice are separate
// clips started together, but the hero's clip alone decides when eating is over.
void STAGE_KAKIGORI::startEating() {
    startAnim(dispSh);
    startAnim(eatingShavedIce);
    changeAnimStat(STAT_SH_EAT);
}

void STAGE_KAKIGORI::finishEating() {
    stopAnim(dispSh);
    spoon->setVisible(true);
    // The pointer is null when the ice was tapped with no tea on the coaster, hence the test. Both
    // flags are then 0 and the choice below falls through to the plain headache.
    if (dispTeaOnCoaster) stopAnim(dispTeaOnCoaster);
    if (isSetTeaHot == 1) {
        addReservationCard(ConstantTag::STICKER_GOOD);
        startAnim(endShUnwind);
        changeAnimStat(STAT_END_UNWIND);
    } else if (isSetTeaCold == 1) {
        startHeadache(endShMoreOverHeadache, RESULT_SH_MOREOVER_HEADACHE, ConstantTag::STICKER_BAD2,
                      "SE_ICE_IN_GLASS");
    } else {
        startHeadache(endShHeadache, RESULT_SH_HEADACHE, ConstantTag::STICKER_BAD1, "SE_DISAPPOINTED");
    }
}

// Sets the clip and the result number before the state changes, because stateStep reads both while
// in STAT_END_HEADACHE.
void STAGE_KAKIGORI::startHeadache(const rt::MovieClipPtr& endAnim, int resultNo, int card, const char* sound) {
    shHeadacheEndAnim = endAnim;
    resultType = resultNo;
    addReservationCard(card);
    playSe(sound);
    startAnim(shHeadacheEndAnim);
    changeAnimStat(STAT_END_HEADACHE);
}

// The last step for either tea. The caller has already set its flag and dispTeaOnCoaster, which
// finishEating uses once the delay and the eating are over.
void STAGE_KAKIGORI::setTeaOnCoaster() {
    hitItemBarleyTeaOnCoaster->setVisible(true);
    endFooterDown();
    changeAnimStat(STAT_SH_EAT_DELAY);
}

// ---- drops ----

bool STAGE_KAKIGORI::onDrop(ItemMC& item) {
    switch (item.itemNo()) {
        case ITEM_BARLEY_TEA_COLD:
            if (isDropOn(USE_BARLEY_TEA_COASTER, item)) {
                isSetTeaCold = 1;
                dispTeaOnCoaster = teaOnCoasterCold;
                dispTeaOnCoaster->setVisible(true);
                setTeaOnCoaster();
                playSe("SE_ICE_IN_GLASS");
                return true;
            }
            if (isDropOn(USE_TEA_OVEN, item)) {
                // Only into the open oven.
                if (microwaveOven->currentFrame() != MICROWAVE_OPEN) return false;
                // The warm-up clip replaces the oven picture, and hiding the tap area keeps the
                // door from being toggled during heating. animStat is left alone, so the ice can
                // still be tapped meanwhile.
                isOvenAnim = 1;
                microwaveOven->setVisible(false);
                hitMicrowaveOven->setVisible(false);
                startAnim(ovenWarmUp);
                playSe("SE_PUT");
                return true;
            }
            return false;
        case ITEM_BARLEY_TEA_HOT:
            if (isDropOn(USE_BARLEY_TEA_COASTER, item)) {
                isSetTeaHot = 1;
                dispTeaOnCoaster = teaOnCoasterHot;
                startAnim(dispTeaOnCoaster);
                setTeaOnCoaster();
                playSe("SE_PUT");
                return true;
            }
            return false;
        default:
            return false;
    }
}

void STAGE_KAKIGORI::remove() {
    // Lets go of the tea and headache clips chosen during play before the base class does its own
    // removal.
    dispTeaOnCoaster.reset();
    shHeadacheEndAnim.reset();
    STAGE_BASE::remove();
}
