/*
 * Runs an ice-fishing scene in which a rod dropped on the hero, or a tap on the hole, starts one
 * of four endings. onTap() handles the bag and the pick-ups, callBackItemGet() turns bait and rod
 * into a third item, and onDrop() picks the ending from the rod used. The endings start through
 * startSeatedEnding(), which clears the seated scene and sets the state that stateStep() then
 * watches. The ending without a catch has two parts, joined by a fade whose dark and delay steps
 * are extended here.
 */
#include "src/stage/STAGE_FISHING.h"

#include <algorithm>

#include "Main.h"
#include "lib/SoundMaster.h"
#include "src/game/ItemMC.h"
#include "system/MyClickManager.h"
#include "tessary/core/Log.h"
#include "tessary/utility/McUtil.h"

using S = STAGE_FISHING;
using enum Prep;
// requiredNames() is built from this table as well, so names are kept in one place. The bait and
// its tap area both start hidden, since they belong to the closed bag, and must be shown and
// hidden as a pair.
const StageChild<S> S::kChildren[] = {
    {"mc_fade", Fade}, {"mc_bg", Still}, {"mc_hut", Still, &S::hut}, {"mc_mob", Still, &S::mob},
    {"mc_cloud", Still, &S::cloud}, {"mc_shSit", Still, &S::dispSh}, {"mc_stoolChair", Still, &S::stoolChair},
    {"mc_fishingHole", Still, &S::fishingHole}, {"mc_bucket", Still, &S::bucket},
    {"mc_itemBait", Hidden, &S::itemBait}, {"mc_itemKentaRod", Still, &S::itemKentaRod}, {"mc_bag", Find, &S::bag},
    {"mc_itemRod", Find, &S::itemRod}, {"anim_snowFall", Playing, &S::snowFall},
    {"endAnim_stickHandInHole", Stopped, &S::endStickHandInHole},
    {"endAnim_noCatchFirst", Stopped, &S::endNoCatchFirst}, {"endAnim_noCatchLatter", Stopped, &S::endNoCatchLatter},
    {"endAnim_catchKenta", Stopped, &S::endCatchKenta}, {"endAnim_fishBigCatch", Stopped, &S::endFishBigCatch},
    {"hitArea_useRodSh", Target, &S::hitUseRodSh}, {"hitArea_bag", TAP_BAG},
    {"hitArea_fishingHole", TAP_FISHING_HOLE}, {"hitArea_itemBait", TAP_ITEM_BAIT, &S::hitItemBait, HiddenTap},
    {"hitArea_itemRod", TAP_ITEM_ROD, &S::hitItemRod},
    {"hitArea_itemKentaRod", TAP_ITEM_KENTA_ROD, &S::hitItemKentaRod}};

// The sounds given to startSeatedEnding() must agree with these pairs: a new sound for an ending
// has to be changed in both places. The wind has its playSE() in onFadeDelayEnd(), and the bag's
// two sounds belong to no clip.
StageScene::Rules STAGE_FISHING::sceneRules() {
    // The sounds played as a clip starts; its labels do not play them again.
    return {.codeSounds = {{"SE_WATER_DROP", "endAnim_stickHandInHole"},
                           {"SE_WATER_DROP", "endAnim_noCatchFirst"},
                           {"SE_WATER_DROP", "endAnim_fishBigCatch"},
                           {"SE_LANDING_WATER", "endAnim_catchKenta"},
                           {"SE_WIND_BLOWING", "endAnim_noCatchLatter"},
                           {"SE_BAG_OPEN"},
                           {"SE_BAG_CLOSE"}},
            // The second part, started in the dark.
            .unreadStarts = {{"endAnim_noCatchLatter"}}};
}

std::vector<std::string> STAGE_FISHING::requiredNames() { return namesOf(kChildren); }

STAGE_FISHING::STAGE_FISHING() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(ITEM_MAX); }
STAGE_FISHING::~STAGE_FISHING() = default;

void STAGE_FISHING::init() {
    bindChildren(kChildren);
    // The clips are passed by their members, so this call has to come after bindChildren() has
    // filled them.
    fadeToSecondPart(STAT_END_NO_CATCH_FIRST, endNoCatchFirst, endNoCatchLatter, STAT_END_NO_CATCH_LATER);
    // onTap() recognises only the open and closed frames, so the bag has to stand on one of them
    // before the first tap.
    bag->gotoAndStop(BAG_CLOSE);
}

void STAGE_FISHING::advanceMoveAnim() { startAnim(snowFall); }

// ---- the frame ----

void STAGE_FISHING::stateStep(int state) {
    switch (state) {
        case STAT_END_STICK_HAND_IN_HOLE:
            watchEnding(endStickHandInHole, ConstantTag::RESULT_BAD, RESULT_SH_FALLING_WATER);
            return;
        case STAT_END_NO_CATCH_FIRST:
            // The first part does not report a result. Its FADE_START label only starts the fade,
            // and the result comes from the second part's state, STAT_END_NO_CATCH_LATER.
            if (labelSound(endNoCatchFirst) == "FADE_START") {
                fadeStart();
                logStage("playLoop() @ ボウズ: 暗転。");
            }
            return;
        case STAT_END_NO_CATCH_LATER:
            watchEnding(endNoCatchLatter, ConstantTag::RESULT_BAD, RESULT_SH_NO_CATCH);
            return;
        case STAT_END_CATCH_KENTA:
            watchEnding(endCatchKenta, ConstantTag::RESULT_BAD, RESULT_CATCH_KENTA);
            return;
        case STAT_END_FISH_BIG_CATCH:
            watchEnding(endFishBigCatch, ConstantTag::RESULT_GOOD, 1);
            return;
        default:
            return;
    }
}

// The fade joins the two parts of the no-catch ending: behind the black, evening at an
// empty field, and a second later the second part.
bool STAGE_FISHING::onFadeDark(int from) {
    // The scenery is touched only when the base class accepts the dark step; otherwise false is
    // passed on and the winter scene stays as it was.
    if (!STAGE_BASE::onFadeDark(from)) return false;
    for (const auto& gone : {mob, hut, cloud}) gone->setVisible(false);
    stopAnim(snowFall);
    return true;
}

void STAGE_FISHING::onFadeDelayEnd(int from) {
    STAGE_BASE::onFadeDelayEnd(from);
    // The wind is played here because the second part does not go through startSeatedEnding(),
    // which plays the sound for the other clips.
    main->soundMaster->playSE("SE_WIND_BLOWING");
    logStage("playLoop() @ ボウズ: 後半。");
}

void STAGE_FISHING::startSeatedEnding(const rt::MovieClipPtr& endClip, int card, int state, const char* sound) {
    stopAnim(dispSh);
    stoolChair->setVisible(false);
    fishingHole->setVisible(false);
    // The bucket goes only for the big catch; in the other endings it stays in view beside the
    // clip.
    if (state == STAT_END_FISH_BIG_CATCH) bucket->setVisible(false);
    startEnding(endClip, card, state);
    main->soundMaster->playSE(sound);
}

void STAGE_FISHING::onTap(int tap) {
    switch (tap) {
        case TAP_BAG:
            // The bag's frame is its only open or closed flag, so the picture and the logic cannot
            // drift apart.
            if (bag->currentFrame() == BAG_CLOSE) {
                bag->gotoAndStop(BAG_OPEN);
                // Bait already taken must not reappear: after the pick-up, closing and reopening
                // the bag changes only the bag's frame. Closing can hide both pieces without
                // asking, as hiding them twice changes nothing.
                if (!isItemObtained(ITEM_BAIT)) {
                    itemBait->setVisible(true);
                    hitItemBait->setVisible(true);
                }
                main->soundMaster->playSE("SE_BAG_OPEN");
            } else if (bag->currentFrame() == BAG_OPEN) {
                bag->gotoAndStop(BAG_CLOSE);
                itemBait->setVisible(false);
                hitItemBait->setVisible(false);
                main->soundMaster->playSE("SE_BAG_CLOSE");
            }
            break;
        case TAP_FISHING_HOLE:
            // Tapping the hole ends the play at once, whatever items have been collected.
            resultType = RESULT_SH_FALLING_WATER;
            startSeatedEnding(endStickHandInHole, ConstantTag::STICKER_BAD2, STAT_END_STICK_HAND_IN_HOLE, "SE_WATER_DROP");
            break;
        case TAP_ITEM_BAIT:
            pickUpItem(ITEM_BAIT, itemBait, hitItemBait);
            break;
        case TAP_ITEM_ROD:
            pickUpItem(ITEM_FISHING_ROD, itemRod, hitItemRod);
            break;
        case TAP_ITEM_KENTA_ROD:
            pickUpItem(ITEM_FISHING_ROD_KENTA, itemKentaRod, hitItemKentaRod);
            break;
        default:
            break;
    }
}

// A pick-up the bar refuses leaves the item and its tap area in the scene.
bool STAGE_FISHING::onDrop(ItemMC& item) {
    const int itemNo = item.itemNo();
    // Bait alone is refused before its position is tested, so it has no effect on the hero; it
    // counts only as part of the baited rod.
    if (itemNo == ITEM_BAIT || !isDropOn(hitUseRodSh, item)) return false;
    switch (itemNo) {
        case ITEM_FISHING_ROD:
            resultType = RESULT_SH_NO_CATCH;
            startSeatedEnding(endNoCatchFirst, ConstantTag::STICKER_BAD1, STAT_END_NO_CATCH_FIRST, "SE_WATER_DROP");
            return true;
        case ITEM_FISHING_ROD_KENTA:
            resultType = RESULT_CATCH_KENTA;
            startSeatedEnding(endCatchKenta, ConstantTag::STICKER_BAD3, STAT_END_CATCH_KENTA, "SE_LANDING_WATER");
            return true;
        case ITEM_FISHING_ROD_BAIT:
            // No resultType is set for the good ending; stateStep() passes its number to
            // watchEnding() directly.
            startSeatedEnding(endFishBigCatch, ConstantTag::STICKER_GOOD, STAT_END_FISH_BIG_CATCH, "SE_WATER_DROP");
            return true;
        default:
            return false;
    }
}

// Each time the item dialog has closed: once the bar holds both the bait and the rod,
// they become the baited rod.
void STAGE_FISHING::callBackItemGet(int itemNo) {
    STAGE_BASE::callBackItemGet(itemNo);
    // Checking both parts after every pick-up makes their order irrelevant. With the rod taken
    // first, the missing bait returns here; once the bait follows, both are present and the code
    // goes on. The first test stops a second baited rod from being made, and Kenta's rod never
    // counts as a part.
    if (isItemObtained(ITEM_FISHING_ROD_BAIT) || !isFooterHaveItem(ITEM_BAIT) || !isFooterHaveItem(ITEM_FISHING_ROD))
        return;
    addItemNum(ITEM_FISHING_ROD_BAIT);
    resetItemCombineList();
    // The result stands first, followed by the two parts it is made from. The list is reset just
    // before, so entries from an earlier combination are not mixed in.
    itemCombineLists = {ITEM_FISHING_ROD_BAIT, ITEM_BAIT, ITEM_FISHING_ROD};
    logStage("callBackItemGet() @ エサと竿を組み合わせる。");
}
