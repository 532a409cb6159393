#pragma once
// The cliff stage: the hero wobbles at the edge while his friends Akira and Yuto stand
// by. A banana put into the bird's nest brings a monkey whose bag holds a nutrition
// drink; the drink handed to the friends lets them pull him back. A tap on the hero,
// the ivy given to anyone, or the drink given to the hero himself ends in a fall.
#include <string>
#include <vector>

#include "src/stage/base/STAGE_BASE.h"
#include "src/stage/base/StageSceneRules.h"

class STAGE_GAKE : public STAGE_BASE {
public:
    static constexpr const char* CLASS_NAME = "STAGE_GAKE";
    static std::vector<std::string> requiredNames();
    static StageScene::Rules sceneRules();

    static constexpr int STAT_MONKEY_APPEARS = 1;
    static constexpr int STAT_END_SH_FALL = 101;
    static constexpr int STAT_END_IVY_TURN = 102;
    static constexpr int STAT_END_FIGHT_IPPATSU = 201;

    static constexpr int ITEM_IVY = 1;
    static constexpr int ITEM_BANANA = 2;
    static constexpr int ITEM_NUTRITION_DRINK = 3;

    static constexpr int TAP_SH = 1;
    static constexpr int TAP_BAG = 2;
    static constexpr int TAP_ITEM_IVY = 11;
    static constexpr int TAP_ITEM_BANANA = 12;
    static constexpr int TAP_ITEM_NUTRITION_DRINK = 13;

    // Two pictures for three BAD endings: the ivy shows the fall picture too.
    static constexpr int RESULT_SH_FALL = 1;
    static constexpr int RESULT_SH_MUSCLE_FALL = 2;

    static constexpr int BAG_CLOSE = 1;
    static constexpr int BAG_OPEN = 2;

    STAGE_GAKE();

    void init() override;
    void playLoop() override { runFrame(); }
    void advanceMoveAnim() override;
    void remove() override;

private:
    static const StageChild<STAGE_GAKE> kChildren[];
    static constexpr const char* USE_BANANA_NEST = "hitArea_useBananaNest";
    static constexpr const char* USE_ITEM_SH = "hitArea_useItemSh";
    static constexpr const char* USE_ITEM_FRIEND = "hitArea_useItemFriend";

    void stateStep(int state) override;
    void onTap(int tap) override;
    bool onDrop(ItemMC& item) override;
    void monkeyArrived();
    // The hero falls alone (the friends keep standing): the tap ending and the drink on him.
    void startFall(const rt::MovieClipPtr& endAnim, int resultNo, int card);
    void startIvyTorn();
    void startFightIppatsu();
    // Takes the pieces of the cliff that the ending clips draw again.
    void hideScenery(bool branchToo);

    rt::MovieClipPtr shFallEndAnim;
    rt::MovieClipPtr monkeyAppears, monkeyBag, monkeyEat, branch, smallBranch, bicycle, birdNest, itemIvy, itemBanana,
        itemNutritionDrink, endShFall, endShMuscleFall, endIvyTorn, endFightIppatsu;
    rt::DisplayObjectPtr hitBag, hitItemIvy, hitItemBanana, hitItemNutritionDrink;
};
