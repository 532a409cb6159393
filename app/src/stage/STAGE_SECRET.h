#pragma once
// Stage 32, the bonus stage: the hero bakes a birthday cake in five steps and asks, in a
// wish bubble, for the next thing: flour, egg (then he mixes the batter), the bake with
// the start button as the oven (mittens on, low fire), cream, sugar. The sugar finishes
// the cake (GOOD); salt in its place, baking bare-handed or on the high fire, or a
// snack of the strawberry at any step end BAD. A thing he does not want yet makes him
// shake his head and goes back to the bar. Column 1 is the kitchen counter, column 2
// holds the mittens, the sugar and the salt; everything acts on its own column only.
#include <string>
#include <vector>

#include "src/stage/base/MULTI_STAGE_BASE.h"

class STAGE_SECRET : public MULTI_STAGE_BASE {
public:
    static constexpr const char* CLASS_NAME = "STAGE_SECRET";
    static StageScene::Rules sceneRules();
    static std::vector<std::string> requiredNames();

    STAGE_SECRET();

    void init() override;
    bool goToStartGame() override;
    void remove() override;

    // ---- play state (public: read by tests and the headless checks) ----
    int shWantStat = 0;  // the recipe step, WANT_1_FLOUR .. WANT_5_SUGAR
    int firePower = 0;
    int isShEquipMittens = 0;
    int isCakeInSugar = 0;
    int isOvenPopUp = 0;  // once opened, never cleared
    int storageInEgg = 0;

    static constexpr int ITEM_FLOUR = 1;
    static constexpr int ITEM_EGG = 2;
    static constexpr int ITEM_MITTENS = 3;
    static constexpr int ITEM_CREAM = 4;
    static constexpr int ITEM_SUGAR = 5;
    static constexpr int ITEM_SALT = 6;
    static constexpr int MAX_ITEM = 6;

    static constexpr int WANT_1_FLOUR = 1;
    static constexpr int WANT_2_EGG = 2;
    static constexpr int WANT_3_BAKING = 3;
    static constexpr int WANT_4_CREAM = 4;
    static constexpr int WANT_5_SUGAR = 5;

    static constexpr int FIRE_POWER_HIGH = 1;
    static constexpr int FIRE_POWER_LOW = 2;

    static constexpr int STAT_ADD_FLOUR = 1;
    static constexpr int STAT_ADD_EGG = 2;
    static constexpr int STAT_MIX_FLOUR_EGG = 3;
    static constexpr int STAT_OVEN_IN = 4;
    static constexpr int STAT_GOOD_BAKE = 5;
    static constexpr int STAT_ADD_CREAM = 6;
    static constexpr int STAT_ADD_SUGAR = 7;
    static constexpr int STAT_ADD_SALT = 8;
    static constexpr int STAT_MIX_CREAM_SUGAR = 9;
    static constexpr int STAT_SH_SHAKE_HEAD = 50;
    static constexpr int STAT_END_SNACKING1 = 101;
    static constexpr int STAT_END_SNACKING2 = 102;
    static constexpr int STAT_END_BURN = 103;
    static constexpr int STAT_END_OVERCOOCKED = 104;
    static constexpr int STAT_END_CAKE_SALTY = 105;
    static constexpr int STAT_END_CAKE_DELICIOUS = 201;

    static constexpr int RESULT_SNACKING_BOWL_EMPTY = 1;
    static constexpr int RESULT_SNACKING_BOWL_FLOUR = 2;
    static constexpr int RESULT_SNACKING_MOLDS_EMPTY = 3;
    static constexpr int RESULT_SNACKING_BOWL_CREAM = 4;
    static constexpr int RESULT_BURN = 5;
    static constexpr int RESULT_OVERCOOCKED = 6;
    static constexpr int RESULT_CAKE_SALTY = 7;

protected:
    void stateStep(int state) override;
    void onTap(int tapCode) override;
    bool onDrop(ItemMC& item) override;
    bool onFadeDark(int from) override;
    void onFadeDelayEnd(int from) override;
    void onFadeCleared(int from) override;

private:
    static constexpr int TAP_UPPER_DOOR = 1;
    static constexpr int TAP_LOWER_DOOR = 2;
    static constexpr int TAP_OVEN = 3;
    static constexpr int TAP_OVEN_SWITCH = 4;
    static constexpr int TAP_STRAWBERRY = 5;
    static constexpr int TAP_ITEM_FLOUR = 11;
    static constexpr int TAP_ITEM_EGG = 12;
    static constexpr int TAP_ITEM_MITTENS = 13;
    static constexpr int TAP_ITEM_CREAM = 14;
    static constexpr int TAP_ITEM_SUGAR = 15;
    static constexpr int TAP_ITEM_SALT = 16;

    static constexpr int DOOR_CLOSE = 1;
    static constexpr int DOOR_OPEN = 2;

    // Waits after a reaction clip's last frame, as parts of a second.
    static constexpr double WAIT_ADD = 0.6;
    static constexpr double WAIT_MIX_FLOUR_EGG = 0.4;
    static constexpr double WAIT_OVEN_IN = 2;
    static constexpr double WAIT_SHAKE_HEAD = 0.5;

    static constexpr const char* USE_ITEM_SH = "hitArea_useItemSh";
    static const StageChild<STAGE_SECRET> kChildren[];
    // The wish bubble of each recipe step (none at the bake).
    static rt::MovieClipPtr STAGE_SECRET::* const kWantBubbles[WANT_5_SUGAR];

    void startWantBubble();
    void ovenSwitching();
    void setStep(int step);
    // An adding reaction done: the hero back, the bowl and the used packet shown, the next step's wish.
    void addDone(const rt::MovieClipPtr& anim, const rt::DisplayObjectPtr& inBowl, const rt::DisplayObjectPtr& used,
                 int nextStep);
    // A mixing reaction begins: the adding clip gone, the packet used, the arrows kept hidden.
    void startMix(const rt::MovieClipPtr& added, const rt::DisplayObjectPtr& used, const rt::MovieClipPtr& mix,
                  int state);
    bool pickUp(int itemNo, const rt::DisplayObjectPtr& picture, int tapCode);
    void closeOvenBubble();
    void startShakeHead(const rt::MovieClipPtr& anim);
    void shakeHeadAtStep();
    void toggleDoor(const rt::MovieClipPtr& door, bool upper);
    void startSnacking();
    void bake();

    rt::MovieClipPtr dispWantBubbleAnim, ovenInAnim, snackingEndAnim1, snackingEndAnim2, burnEndAnim, shakeHeadAnim;
    rt::MovieClipPtr ovenOpenSwitchHigh, ovenOpenSwitchLow, ovenCloseSwitchHigh, ovenCloseSwitchLow;
    rt::MovieClipPtr shWaitingBaking, shWaitingBakingMittens, shWantItem, upperDoor, lowerDoor;
    rt::MovieClipPtr addFlour, addEgg, addCream, addSugar, addSalt, mixFlourEgg, goodBaked, mixCreamSugar,
        shakeHeadBowl, shakeHeadSponge, shakeHeadSpongeMittens, wantBubble1, wantBubble2, wantBubble4, wantBubble5;
    rt::MovieClipPtr endSnackingBowl1, endSnackingBowl2, endSnackingSponge1, endSnackingSponge2, endBurn,
        endBurnOvercooked, endOvercooked, endCakeSalty, endCakeDelicious;
    rt::MovieClipPtr ovenInMaterial, ovenInMaterialMittens, ovenBubbleOpen, ovenBubbleClose;
    rt::DisplayObjectPtr strawberry, whisk, cakeMolds, eggStorage, ovenClose, bowlInFlour, bowlInCream, whiskUsed,
        bowlUsed, mittensUsed, flourUsed, eggUsed, creamUsed, sugarUsed, saltUsed, bakingSponge, itemFlour, itemEgg,
        itemCream, itemMittens, itemSugar, itemSalt;
};
