#pragma once
// Stage 2, ice fishing: the bait from the bag and the rod combine in the item bar into
// the baited rod, which the hero needs for his big catch (GOOD). The rod without bait
// ends in a two-part BAD ending joined by a fade to black; the fishing hole and the
// flower-and-strawberry gag rod end badly too.
#include <string>
#include <vector>

#include "src/stage/base/STAGE_BASE.h"
#include "src/stage/base/StageSceneRules.h"

class STAGE_FISHING : public STAGE_BASE {
public:
    static constexpr const char* CLASS_NAME = "STAGE_FISHING";
    static std::vector<std::string> requiredNames();
    static StageScene::Rules sceneRules();

    static constexpr int STAT_END_STICK_HAND_IN_HOLE = 101;
    static constexpr int STAT_END_NO_CATCH_FIRST = 102;
    static constexpr int STAT_END_NO_CATCH_LATER = 103;
    static constexpr int STAT_END_CATCH_KENTA = 104;
    static constexpr int STAT_END_FISH_BIG_CATCH = 201;

    static constexpr int ITEM_BAIT = 1;
    static constexpr int ITEM_FISHING_ROD = 2;
    static constexpr int ITEM_FISHING_ROD_BAIT = 3;  // made by combination only
    static constexpr int ITEM_FISHING_ROD_KENTA = 4;
    static constexpr int ITEM_MAX = 4;

    static constexpr int TAP_BAG = 1;
    static constexpr int TAP_FISHING_HOLE = 2;
    static constexpr int TAP_ITEM_BAIT = 11;
    static constexpr int TAP_ITEM_ROD = 12;
    static constexpr int TAP_ITEM_KENTA_ROD = 13;

    static constexpr int RESULT_SH_NO_CATCH = 1;
    static constexpr int RESULT_SH_FALLING_WATER = 2;
    static constexpr int RESULT_CATCH_KENTA = 3;

    static constexpr int BAG_CLOSE = 1;
    static constexpr int BAG_OPEN = 2;

    STAGE_FISHING();
    ~STAGE_FISHING() override;

    void init() override;
    void playLoop() override { runFrame(); }
    void callBackItemGet(int itemNo) override;
    void advanceMoveAnim() override;

private:
    static const StageChild<STAGE_FISHING> kChildren[];

    void stateStep(int state) override;
    void onTap(int tap) override;
    bool onDrop(ItemMC& item) override;
    bool onFadeDark(int from) override;
    void onFadeDelayEnd(int from) override;
    // Hides the hero and his seat, starts the ending and sends the bar down.
    void startSeatedEnding(const rt::MovieClipPtr& endClip, int card, int state, const char* sound);

    rt::MovieClipPtr hut, mob, cloud, stoolChair, fishingHole, bucket, bag, itemBait, itemRod, itemKentaRod, snowFall;
    rt::MovieClipPtr endStickHandInHole, endNoCatchFirst, endNoCatchLatter, endCatchKenta, endFishBigCatch;
    rt::DisplayObjectPtr hitItemBait, hitItemRod, hitItemKentaRod, hitUseRodSh;
};
