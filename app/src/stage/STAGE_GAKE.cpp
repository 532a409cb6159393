#include "src/stage/STAGE_GAKE.h"

#include <iterator>

#include "Main.h"
#include "src/game/ItemMC.h"
#include "system/MyClickManager.h"
#include "tessary/utility/McUtil.h"

namespace {
constexpr const char* kPictures[] = {
    "mc_bg", "mc_cliff", "mc_guardrail", "mc_branch", "mc_smallBranch", "mc_bicycle", "mc_birdNest", "mc_monkeyBag",
    "mc_itemIvy", "mc_itemBanana", "mc_itemNutritionDrink"
};
constexpr const char* kStillAnims[] = {
    "anim_monkeyAppears", "anim_monkeyEat", "endAnim_shFall", "endAnim_shMuscleFall", "endAnim_ivyTorn",
    "endAnim_fightIppatsu"
};
constexpr const char* kPeople[] = {"anim_shGuragura", "anim_akiraStand", "anim_yutoStand"};
constexpr const char* kDropTargets[] = {"hitArea_useBananaNest", "hitArea_useItemSh", "hitArea_useItemFriend"};

}  // namespace

std::vector<std::string> STAGE_GAKE::requiredNames() {
    std::vector<std::string> names{"mc_fade", "hitArea_shTap", "hitArea_itemIvy", "hitArea_itemBanana", "hitArea_bag",
                                   "hitArea_itemNutritionDrink"};
    names.insert(names.end(), std::begin(kPictures), std::end(kPictures));
    names.insert(names.end(), std::begin(kStillAnims), std::end(kStillAnims));
    names.insert(names.end(), std::begin(kPeople), std::end(kPeople));
    names.insert(names.end(), std::begin(kDropTargets), std::end(kDropTargets));
    return names;
}

STAGE_GAKE::STAGE_GAKE() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(ITEM_NUTRITION_DRINK); }

void STAGE_GAKE::init() {
    fadeMC = clip("mc_fade");
    fadeMC->setVisible(false);
    for (const char* name : kPictures) McUtil::disableTap(container(name));
    for (const char* name : kStillAnims) setStopAnim(clip(name));
    for (const char* name : kPeople) setStartAnim(clip(name));

    auto& clicks = *main->myClickManager;
    clicks.addEventListener(findByPath("hitArea_shTap"), [this](rt::MouseEvent&) { onShTap(); });
    clicks.addEventListener(findByPath("hitArea_bag"), [this](rt::MouseEvent&) { onBag(); });
    clicks.addEventListener(findByPath("hitArea_itemIvy"), [this](rt::MouseEvent&) { onItemIvy(); });
    clicks.addEventListener(findByPath("hitArea_itemBanana"), [this](rt::MouseEvent&) { onItemBanana(); });
    clicks.addEventListener(findByPath("hitArea_itemNutritionDrink"),
                            [this](rt::MouseEvent&) { onItemNutritionDrink(); });
    closeDropTargets(kDropTargets);

    monkeyAppears = clip("anim_monkeyAppears");
    monkeyBag = clip("mc_monkeyBag");
    monkeyBag->gotoAndStop(BAG_CLOSE);
    monkeyBag->setVisible(false);
    clip("mc_itemNutritionDrink")->setVisible(false);
    findByPath("hitArea_bag")->setVisible(false);
    findByPath("hitArea_itemNutritionDrink")->setVisible(false);

    dispSh = clip("anim_shGuragura");
    dispAkira = clip("anim_akiraStand");
    dispYuto = clip("anim_yutoStand");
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
            playSe(frameLabel(monkeyAppears));
            if (monkeyAppears->currentFrame() == monkeyAppears->totalFrames()) monkeyArrived();
            return;
        case STAT_END_SH_FALL:
            watchEnding(shFallEndAnim, ConstantTag::RESULT_BAD, resultType);
            return;
        case STAT_END_IVY_TURN:
            watchEnding(clip("endAnim_ivyTorn"), ConstantTag::RESULT_BAD, RESULT_SH_FALL);
            return;
        case STAT_END_FIGHT_IPPATSU:
            watchEnding(clip("endAnim_fightIppatsu"), ConstantTag::RESULT_GOOD, 1);
            return;
        default:
            return;
    }
}

void STAGE_GAKE::onTap(int tap) {
    switch (tap) {
        case TAP_SH:
            startFall(clip("endAnim_shFall"), RESULT_SH_FALL, ConstantTag::STICKER_BAD1);
            playSe("SE_WOOD_MISIMISI");
            break;
        case TAP_BAG:
            toggleItemSwitch(monkeyBag, ITEM_NUTRITION_DRINK, "mc_itemNutritionDrink", "hitArea_itemNutritionDrink",
                             "SE_BAG_OPEN", "SE_BAG_CLOSE");
            break;
        case TAP_ITEM_IVY:
            pickUpItem(ITEM_IVY, "mc_itemIvy", "hitArea_itemIvy");
            break;
        case TAP_ITEM_BANANA:
            pickUpItem(ITEM_BANANA, "mc_itemBanana", "hitArea_itemBanana");
            break;
        case TAP_ITEM_NUTRITION_DRINK:
            pickUpItem(ITEM_NUTRITION_DRINK, "mc_itemNutritionDrink", "hitArea_itemNutritionDrink");
            break;
        default:
            break;
    }
}

void STAGE_GAKE::monkeyArrived() {
    stopAnim(monkeyAppears);
    monkeyBag->setVisible(true);
    clip("mc_birdNest")->setVisible(true);
    startAnim(clip("anim_monkeyEat"));
    findByPath("hitArea_bag")->setVisible(true);
    changeAnimStat(STAT_RECEPTION);
}

void STAGE_GAKE::hideScenery(bool branchToo) {
    if (branchToo) clip("mc_branch")->setVisible(false);
    clip("mc_smallBranch")->setVisible(false);
    clip("mc_bicycle")->setVisible(false);
}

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
    startEnding(clip("endAnim_ivyTorn"), ConstantTag::STICKER_BAD2, STAT_END_IVY_TURN, RESULT_SH_FALL);
    playSe("SE_MUSTER_STRENGTH");
    playSe("SE_HAVE");
}

void STAGE_GAKE::startFightIppatsu() {
    stopAnim(dispSh);
    stopAnim(dispAkira);
    stopAnim(dispYuto);
    hideScenery(true);
    startEnding(clip("endAnim_fightIppatsu"), ConstantTag::STICKER_GOOD, STAT_END_FIGHT_IPPATSU);
}

// ---- drops ----

bool STAGE_GAKE::hitCheck(ItemMC& item) {
    if (animStat != STAT_RECEPTION) return false;
    switch (item.itemNo()) {
        case ITEM_IVY:
            if (isDropOn("hitArea_useItemSh", item) || isDropOn("hitArea_useItemFriend", item)) {
                startIvyTorn();
                return true;
            }
            return false;
        case ITEM_BANANA:
            if (isDropOn("hitArea_useBananaNest", item)) {
                clip("mc_birdNest")->setVisible(false);
                startAnim(monkeyAppears);
                changeAnimStat(STAT_MONKEY_APPEARS);
                playSe("SE_HAVE");
                return true;
            }
            return false;
        case ITEM_NUTRITION_DRINK:
            // The hero's area first: where the two overlap, he takes the drink himself.
            if (isDropOn("hitArea_useItemSh", item)) {
                startFall(clip("endAnim_shMuscleFall"), RESULT_SH_MUSCLE_FALL, ConstantTag::STICKER_BAD3);
                return true;
            }
            if (isDropOn("hitArea_useItemFriend", item)) {
                startFightIppatsu();
                return true;
            }
            return false;
        default:
            return false;
    }
}

void STAGE_GAKE::remove() {
    shFallEndAnim.reset();
    monkeyAppears.reset();
    monkeyBag.reset();
    STAGE_BASE::remove();
}
