/*
 * Runs a one-screen item puzzle as a small state machine. A tap or a drop starts a clip and sets a
 * state; stateStep() checks on the following frames whether that clip is through, then returns to
 * reception or goes on to a result. kChildren ties the clips and areas of the stage to the
 * members, so init() binds it before any of them is touched. shFallEndAnim carries the chosen fall
 * from the input that started it to the frame step that watches it.
 */
#include "src/stage/STAGE_GAKE.h"

#include "Main.h"
#include "src/game/ItemMC.h"

using S = STAGE_GAKE;
using enum Prep;
// A row without a member is prepared by name alone; the three drop targets at the end are reached
// through their USE_ strings instead. The bag's area starts as HiddenTap, so the bag gives nothing
// away before monkeyArrived() shows it.
const StageChild<S> S::kChildren[] = {
    {"mc_fade", Fade}, {"mc_bg", Still}, {"mc_cliff", Still}, {"mc_guardrail", Still}, {"mc_branch", Still, &S::branch},
    {"mc_smallBranch", Still, &S::smallBranch}, {"mc_bicycle", Still, &S::bicycle},
    {"mc_birdNest", Still, &S::birdNest}, {"mc_monkeyBag", Hidden, &S::monkeyBag}, {"mc_itemIvy", Still, &S::itemIvy},
    {"mc_itemBanana", Still, &S::itemBanana}, {"mc_itemNutritionDrink", Hidden, &S::itemNutritionDrink},
    {"anim_monkeyAppears", Stopped, &S::monkeyAppears}, {"anim_monkeyEat", Stopped, &S::monkeyEat},
    {"endAnim_shFall", Stopped, &S::endShFall}, {"endAnim_shMuscleFall", Stopped, &S::endShMuscleFall},
    {"endAnim_ivyTorn", Stopped, &S::endIvyTorn}, {"endAnim_fightIppatsu", Stopped, &S::endFightIppatsu},
    {"anim_shGuragura", Playing, &S::dispSh}, {"anim_akiraStand", Playing, &S::dispAkira},
    {"anim_yutoStand", Playing, &S::dispYuto}, {"hitArea_shTap", TAP_SH},
    {"hitArea_bag", TAP_BAG, &S::hitBag, HiddenTap}, {"hitArea_itemIvy", TAP_ITEM_IVY, &S::hitItemIvy},
    {"hitArea_itemBanana", TAP_ITEM_BANANA, &S::hitItemBanana},
    {"hitArea_itemNutritionDrink", TAP_ITEM_NUTRITION_DRINK, &S::hitItemNutritionDrink, HiddenTap},
    {USE_BANANA_NEST, Target}, {USE_ITEM_SH, Target}, {USE_ITEM_FRIEND, Target}};

StageScene::Rules STAGE_GAKE::sceneRules() {
    // The sounds played as a clip starts; its labels do not play them again.
    return {.codeSounds = {{"SE_WOOD_MISIMISI", "endAnim_shFall"},
                           {"SE_MUSTER_STRENGTH", "endAnim_ivyTorn"},
                           {"SE_HAVE", "endAnim_ivyTorn"},
                           {"SE_HAVE", "anim_monkeyAppears"},
                           {"SE_BAG_OPEN"},
                           {"SE_BAG_CLOSE"}}};
}

std::vector<std::string> STAGE_GAKE::requiredNames() { return namesOf(kChildren); }

// The items are numbered from 1 to 3, so the last number also serves as their count. An added item
// with a higher number has to take its place here.
STAGE_GAKE::STAGE_GAKE() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(ITEM_NUTRITION_DRINK); }

void STAGE_GAKE::init() {
    bindChildren(kChildren);
    monkeyBag->gotoAndStop(BAG_CLOSE);
}

// The three idle clips begin together as the stage opens.
void STAGE_GAKE::advanceMoveAnim() {
    startAnim(dispSh);
    startAnim(dispAkira);
    startAnim(dispYuto);
}

// ---- the frame ----

void STAGE_GAKE::stateStep(int state) {
    switch (state) {
        case STAT_MONKEY_APPEARS:
            if (watchClip(monkeyAppears)) monkeyArrived();
            return;
        case STAT_END_SH_FALL:
            // Both falls share this state: shFallEndAnim says which clip to watch, and resultType
            // tells the plain fall (1) from the muscle one (2).
            watchEnding(shFallEndAnim, ConstantTag::RESULT_BAD, resultType);
            return;
        case STAT_END_IVY_TURN:
            watchEnding(endIvyTorn, ConstantTag::RESULT_BAD, RESULT_SH_FALL);
            return;
        case STAT_END_FIGHT_IPPATSU:
            watchEnding(endFightIppatsu, ConstantTag::RESULT_GOOD, 1);
            return;
        default:
            return;
    }
}

void STAGE_GAKE::onTap(int tap) {
    switch (tap) {
        case TAP_SH:
            // The sound that follows belongs to this fall only. It stays out of startFall()
            // because the drink on the hero goes through there too.
            startFall(endShFall, RESULT_SH_FALL, ConstantTag::STICKER_BAD1);
            playSe("SE_WOOD_MISIMISI");
            break;
        case TAP_BAG:
            toggleItemSwitch(monkeyBag, ITEM_NUTRITION_DRINK, itemNutritionDrink, hitItemNutritionDrink, "SE_BAG_OPEN",
                             "SE_BAG_CLOSE");
            break;
        case TAP_ITEM_IVY:
            pickUpItem(ITEM_IVY, itemIvy, hitItemIvy);
            break;
        case TAP_ITEM_BANANA:
            pickUpItem(ITEM_BANANA, itemBanana, hitItemBanana);
            break;
        case TAP_ITEM_NUTRITION_DRINK:
            pickUpItem(ITEM_NUTRITION_DRINK, itemNutritionDrink, hitItemNutritionDrink);
            break;
        default:
            break;
    }
}

// Called once the arrival clip has ended. The nest that the banana drop took away comes back, and
// the bag appears together with its tap area.
void STAGE_GAKE::monkeyArrived() {
    stopAnim(monkeyAppears);
    monkeyBag->setVisible(true);
    birdNest->setVisible(true);
    startAnim(monkeyEat);
    hitBag->setVisible(true);
    changeAnimStat(STAT_RECEPTION);
}

void STAGE_GAKE::hideScenery(bool branchToo) {
    if (branchToo) branch->setVisible(false);
    smallBranch->setVisible(false);
    bicycle->setVisible(false);
}

// The result number comes before the card here, while startEnding() takes the card first and the
// result last. Both are ints, so swapped arguments would still compile and lead to the wrong
// ending.
void STAGE_GAKE::startFall(const rt::MovieClipPtr& endAnim, int resultNo, int card) {
    stopAnim(dispSh);
    hideScenery(true);
    shFallEndAnim = endAnim;
    startEnding(shFallEndAnim, card, STAT_END_SH_FALL, resultNo);
}

void STAGE_GAKE::startIvyTorn() {
    stopAnim(dispSh);
    stopAnim(dispAkira);
    stopAnim(dispYuto);
    // The big branch stays: the ivy hangs from it.
    hideScenery(false);
    startEnding(endIvyTorn, ConstantTag::STICKER_BAD2, STAT_END_IVY_TURN, RESULT_SH_FALL);
    playSe("SE_MUSTER_STRENGTH");
    playSe("SE_HAVE");
}

void STAGE_GAKE::startFightIppatsu() {
    stopAnim(dispSh);
    stopAnim(dispAkira);
    stopAnim(dispYuto);
    hideScenery(true);
    // No result number is passed, because stateStep() gives the good ending its fixed 1.
    startEnding(endFightIppatsu, ConstantTag::STICKER_GOOD, STAT_END_FIGHT_IPPATSU);
}

// ---- drops ----

bool STAGE_GAKE::onDrop(ItemMC& item) {
    // True reports that the item had its effect, false that it landed where it does nothing.
    switch (item.itemNo()) {
        case ITEM_IVY:
            if (isDropOn(USE_ITEM_SH, item) || isDropOn(USE_ITEM_FRIEND, item)) {
                startIvyTorn();
                return true;
            }
            return false;
        case ITEM_BANANA:
            if (isDropOn(USE_BANANA_NEST, item)) {
                birdNest->setVisible(false);
                startAnim(monkeyAppears);
                changeAnimStat(STAT_MONKEY_APPEARS);
                playSe("SE_HAVE");
                return true;
            }
            return false;
        case ITEM_NUTRITION_DRINK:
            // The hero's area first: where the two overlap, he takes the drink himself.
            if (isDropOn(USE_ITEM_SH, item)) {
                startFall(endShMuscleFall, RESULT_SH_MUSCLE_FALL, ConstantTag::STICKER_BAD3);
                return true;
            }
            if (isDropOn(USE_ITEM_FRIEND, item)) {
                startFightIppatsu();
                return true;
            }
            return false;
        default:
            return false;
    }
}

void STAGE_GAKE::remove() {
    // shFallEndAnim has no row in kChildren; it is a second reference to one of the fall clips, so
    // it is let go by hand before the base class clears up.
    shFallEndAnim.reset();
    STAGE_BASE::remove();
}
