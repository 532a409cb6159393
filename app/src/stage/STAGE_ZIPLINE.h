#pragma once
// Stage 14: the hero stands on a platform (column 1) at the top of a zip wire whose far
// end (column 3) is padded with a sponge. He starts with the adult harness; the child's
// harness lies on column 3 and a spring on column 1. The start button sends him down the
// wire in what he wears: nothing, the adult harness, or the child's harness into the
// sponge end BAD; the child's harness after the spring has replaced the sponge is GOOD.
// The arrows jump straight between columns 1 and 3.
#include <string>
#include <vector>

#include "src/stage/base/MULTI_STAGE_BASE.h"

class STAGE_ZIPLINE : public MULTI_STAGE_BASE {
public:
    static constexpr const char* CLASS_NAME = "STAGE_ZIPLINE";
    static StageScene::Rules sceneRules();
    static std::vector<std::string> requiredNames();

    STAGE_ZIPLINE();

    void init() override;
    bool goToStartGame() override;
    void remove() override;

    static constexpr int ITEM_SPRINGS = 1;
    static constexpr int ITEM_HARNESSES_ADULT = 2;
    static constexpr int ITEM_HARNESSES_CHILDREN = 3;
    static constexpr int MAX_ITEM = 3;

    static constexpr int STAT_END_BAD = 101;
    static constexpr int STAT_END_GOOD = 201;

    static constexpr int RESULT_SH_MUSCLE = 1;
    static constexpr int RESULT_SH_ADULT_HARNESSES = 2;
    static constexpr int RESULT_SH_NO_SPRING = 3;

    // Constant-speed pan lengths of the ride, in frames: one tile at a time, or straight
    // to the far end.
    static constexpr int PAN_FRAMES_ONE_TILE = 48;
    static constexpr int PAN_FRAMES_MOST = 80;

    // ---- play state ----
    int isShHarnessEquip = 0;  // the harness the hero wears (its item number), 0 for none
    int isSpringSetRight = 0;

protected:
    void stateStep(int state) override;
    void onTap(int tapCode) override;
    bool onDrop(ItemMC& item) override;

private:
    static constexpr int TAP_ITEM_SPRINGS = 11;
    static constexpr int TAP_ITEM_CHILD_HARNESS = 13;
    static constexpr int TAP_ITEM_SH_EQUIP_HARNESS = 14;

    static const StageChild<STAGE_ZIPLINE> kChildren[];
    static constexpr const char* END_MUSCLE = "endAnim_shMuscle";
    static constexpr const char* END_ADULT_HARNESS = "endAnim_shAdultHarness";
    static constexpr const char* END_NO_SPRING = "endAnim_shNoSpring";
    static constexpr const char* END_ARRIVED = "endAnim_shArrived";
    static constexpr const char* USE_SPRING_WIRE = "hitArea_useSpringWire";
    static constexpr const char* USE_HARNESS_HANDRAIL = "hitArea_useHarnessHandrail";

    void wearHarness(int itemNo);

    rt::MovieClipPtr endAnim, treeR, wire, handrail, shStand, shAdultHarness, shChildHarness, spongeR, springR,
        itemSpringL, itemChildHarness, endMuscle, endAdultHarness, endNoSpring, endArrived;
};
