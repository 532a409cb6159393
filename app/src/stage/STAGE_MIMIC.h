#pragma once
// Stage 18, the mimic: a dark treasure room whose chest is a mimic. The torch is lit at
// the left candlestick and lights the right one (the room brightens and the wall switch
// comes within reach); the lit torch in the hero's hand burns the dead leaves and drives
// the mimic off, leaving a burning hole; the switch floods the hole, and the hero dives
// into it: after a fade to black, a mountain of treasure (GOOD). Opening or poking the
// chest, the switch while the mimic is there, or the burning hole end badly.
#include <string>
#include <vector>

#include "src/stage/base/STAGE_BASE.h"
#include "src/stage/base/StageSceneRules.h"

class STAGE_MIMIC : public STAGE_BASE {
public:
    static constexpr const char* CLASS_NAME = "STAGE_MIMIC";
    static std::vector<std::string> requiredNames();
    static StageScene::Rules sceneRules();

    static constexpr int STAT_LIGHT_TORCH = 1;
    static constexpr int STAT_BECOME_BRIGHTER = 2;
    static constexpr int STAT_MIMIC_REPEL = 3;
    static constexpr int STAT_HOLE_FIRE_EXTINGUISHING = 4;
    static constexpr int STAT_END_SH_EATEN = 101;
    static constexpr int STAT_END_MIMIC_WATER_INJECTION = 102;
    static constexpr int STAT_END_CLOAK_CATCHES_FIRE = 103;
    static constexpr int STAT_END_SH_HOLE_DIVE = 201;
    static constexpr int STAT_END_MOUNTAIN_TREASURE = 202;

    static constexpr int ITEM_TORCH = 1;
    static constexpr int ITEM_TORCH_IGNITION = 2;

    static constexpr int TAP_TREASURE_CHEST = 1;
    static constexpr int TAP_WALL_SWITCH = 2;
    static constexpr int TAP_FLOOR_HOLE = 3;
    static constexpr int TAP_ITEM_TORCH = 11;
    static constexpr int TAP_ITEM_TORCH_IGNITION = 12;

    static constexpr int RESULT_SH_EATEN = 1;
    static constexpr int RESULT_MIMIC_WATER_INJECTION = 2;
    static constexpr int RESULT_IGNITION = 3;

    STAGE_MIMIC();

    void init() override;
    void playLoop() override { runFrame(); }
    void advanceMoveAnim() override;
    void remove() override;

    // ---- the puzzle's progress (public: read by tests and the headless checks) ----
    int isCandlestickIgnitionR = 0;
    int isShHaveTorch = 0;
    int isShHaveTorchIgnition = 0;
    int isMimicRanAway = 0;
    int isHoleFireExtinguishing = 0;

private:
    static const StageChild<STAGE_MIMIC> kChildren[];

    void onTap(int tap) override;
    bool onDrop(ItemMC& item) override;
    void stateStep(int state) override;
    void tapTreasureChest();
    void tapWallSwitch();
    void tapFloorHole();
    // The torch (unlit or lit) back from the hero's hand or the room: the hero stands empty-handed.
    void standEmptyHanded();
    // Hides the hero's clip (visibility only) and shows `hero` as the hero.
    void changeHero(const rt::MovieClipPtr& hero, bool start);
    void startEnding(const rt::MovieClipPtr& ending, int state, int card, int result = 0);
    // One frame of an ending clip: its sound; the result once it stands on its last frame.
    std::string endingFrame(const rt::MovieClipPtr& ending, const std::string& kind);
    // An interim clip done: true once it has stood on its last frame for `wait` frames.
    bool interimDone(const rt::MovieClipPtr& mc, int wait, bool sounds);
    bool onFadeDark(int from) override;
    void onFadeDelayEnd(int from) override;
    void onFadeCleared(int from) override;

    rt::MovieClipPtr shEatenEndAnim;  // the eaten ending chosen at the chest tap

    rt::MovieClipPtr mc_shStand, mc_shEquipTorch, anim_shEquipTorchIgnition, mc_treasureChestUsually, mc_deadLeavesF,
        mc_deadLeavesB, mc_floorHole, mc_burntScumF, mc_burntScumB, anim_deadLeavesBurningF, anim_deadLeavesBurningB,
        anim_mimicRepel, anim_holeFireExtinguishing, anim_trochFinishedRole, mc_wallSwitchOff, mc_wallSwitchOn,
        anim_candlestickIgnitionL, mc_candlestickR, anim_candlestickIgnitionR, anim_lightTorch, mc_darknessFilter1,
        mc_darknessFilter2, anim_becomeBrighter, mc_itemTorch;
    rt::MovieClipPtr endAnim_shEatenOpen, endAnim_shEatenStick, endAnim_mimicWaterInjection, endAnim_cloakCatchesFire,
        endAnim_shHoleDive, endAnim_mountainTreasure;
    rt::DisplayObjectPtr hitArea_treasureChest, hitArea_wallSwitch, hitArea_floorHole, hitArea_itemTorch,
        hitArea_itemTorchSh, hitArea_itemTorchIgnitionSh, hitArea_useTorchCandlestickL,
        hitArea_useTorchCandlestickIgnitionR, hitArea_useTorchSh;
};
