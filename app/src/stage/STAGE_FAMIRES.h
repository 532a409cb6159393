#pragma once
// Stage FAMIRES, the family restaurant. The drink bar's three switches each end the play:
// water and coffee badly; juice badly while the two brothers still stare (the hero ends up
// with coffee) or while the juice runs at full power, and well once the lever is set to
// normal in the output device behind the right sliding door. The hamburger, once its
// dialog has closed, makes the brothers and the serving robot withdraw; given to the uncle
// it sends him to the drink bar and frees the lever stuck in his chair.
#include <string>
#include <vector>

#include "src/stage/base/STAGE_BASE.h"
#include "src/stage/base/StageSceneRules.h"

class STAGE_FAMIRES : public STAGE_BASE {
public:
    static constexpr const char* CLASS_NAME = "STAGE_FAMIRES";
    static std::vector<std::string> requiredNames();
    static StageScene::Rules sceneRules();

    static constexpr int STAT_NO_MORE_DISTRACTIONS = 1;
    static constexpr int STAT_UNCLE_EAT = 2;
    static constexpr int STAT_END_NOT_PURPOSE_DRINK = 101;
    static constexpr int STAT_END_JUICE_FULL_POWER = 102;
    static constexpr int STAT_END_SH_DRINK_JUICE = 201;

    static constexpr int ITEM_HAMBURGER = 1;
    static constexpr int ITEM_LEVER = 2;
    static constexpr int TAP_SWITCH_COFFEE = 1;
    static constexpr int TAP_SWITCH_JUICE = 2;
    static constexpr int TAP_SWITCH_WATER = 3;
    static constexpr int TAP_SLIDING_DOOR_L = 4;
    static constexpr int TAP_SLIDING_DOOR_R = 5;
    static constexpr int TAP_DEVICE_LEVER = 6;
    static constexpr int TAP_ITEM_HAMBURGER = 11;
    static constexpr int TAP_ITEM_LEVER = 12;
    static constexpr int RESULT_SH_DRINK_WATER = 1;
    static constexpr int RESULT_SH_DRINK_COFFEE = 2;
    static constexpr int RESULT_SH_DRINK_JUICE_FULL_POWER = 3;
    static constexpr int LEVER_FULL_POWER = 1;
    static constexpr int LEVER_NORMAL = 2;

    STAGE_FAMIRES();

    void init() override;
    void playLoop() override { runFrame(); }
    void callBackItemGet(int itemNo) override;
    void remove() override;

    // ---- play state (public: read by tests and the headless checks) ----
    int isObstacleBrother = 1;
    int isOpenSlidingDoorR = 0;

private:
    static const StageChild<STAGE_FAMIRES> kChildren[];
    static constexpr const char* USE_HAMBURGER_UNCLE = "hitArea_useHamburgerUncle";
    static constexpr const char* USE_LEVER_DEVICE = "hitArea_useLeverDevice";

    void stateStep(int state) override;
    void onTap(int tap) override;
    bool onDrop(ItemMC& item) override;
    void switchJuice();
    void startDrinkEnding(const rt::MovieClipPtr& endAnim, int card, int state);
    // Hides the hero and the pieces of his corner that the drink endings draw again.
    void clearShCorner();
    void setLever(int frame);

    rt::MovieClipPtr dispTetsu, dispTomo, dispSevingRobot, dispUncle, drinkEndAnim, uncleDrawingWater;
    rt::MovieClipPtr anim_noMoreDistractions, anim_itemHamburger, anim_uncleEat, anim_slidingDoorL, anim_slidingDoorR;
    rt::MovieClipPtr mc_outputDevice, mc_deviveLever, mc_drinkBarSignboard;
    rt::MovieClipPtr endAnim_shDrinkWater, endAnim_shDrinkCoffee, endAnim_shDrinkCoffeeStared,
        endAnim_shDrinkJuiceFullPower, endAnim_shDrinkJuice;
    rt::DisplayObjectPtr wantBubble, partitionR, tableR, chairBack3, chairBack4, chairFront3, chairFront4,
        tableOnGlass, tableL, tableOnPlate, chairBack2Lever, chairBack2, hitSwitchWater,
        hitSlidingDoorL, hitSlidingDoorR, hitDeviceLever, hitItemHamburger, hitItemLever;
};
