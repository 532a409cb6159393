#pragma once
// Stage ONSEN, the monkeys' hot spring. The hero holds the soap from the start. The
// faucet's close-up, once opened, turns the water cold → just right → hot → just right →
// cold … one step per tap on its handle. The soap on the hero washes the boss monkey at
// the water's temperature: cold and hot end badly; just right makes the boss a friend,
// and then a tap on the spring lets the hero bathe (GOOD). The spring tapped before that
// brings out the monkeys (BAD 1).
#include <string>
#include <vector>

#include "src/stage/base/STAGE_BASE.h"
#include "src/stage/base/StageSceneRules.h"

class STAGE_ONSEN : public STAGE_BASE {
public:
    static constexpr const char* CLASS_NAME = "STAGE_ONSEN";
    static std::vector<std::string> requiredNames();
    static StageScene::Rules sceneRules();

    static constexpr int STAT_END_MONKEY_THREAT = 101;
    static constexpr int STAT_END_BOSS_MONKEY_SHOWER = 102;
    static constexpr int STAT_END_GOOD_FRIEND = 201;  // the wash at the right temperature; play goes on
    static constexpr int STAT_END_BATHING = 202;

    static constexpr int ITEM_SOAP = 1;
    static constexpr int TAP_HANDLE_EXPANSION = 1;
    static constexpr int TAP_HANDLE = 2;
    static constexpr int TAP_ONSEN = 3;
    static constexpr int RESULT_MONKEY_THREAT = 1;
    static constexpr int RESULT_SHOWER_COLD = 2;
    static constexpr int RESULT_SHOWER_HOT = 3;
    // Also the frames of the close-ups' temperature picture.
    static constexpr int TEMPERATURE_COLD = 1;
    static constexpr int TEMPERATURE_JUST_RIGHT = 2;
    static constexpr int TEMPERATURE_HOT = 3;

    STAGE_ONSEN();

    void init() override;
    void playLoop() override { runFrame(); }
    void advanceMoveAnim() override;
    void remove() override;

    // ---- play state (public: read by tests and the headless checks) ----
    int waterTemperature = 0;
    int isTemperatureRising = 0;
    int isExpansionHandle = 0;
    int isBossMonkeyBathing = 0;

private:
    static const StageChild<STAGE_ONSEN> kChildren[];
    static constexpr const char* USE_SOAP_SH = "hitArea_useSoapSh";

    void changeWaterTemperature();
    void stateStep(int state) override;
    void onTap(int tap) override;
    bool onDrop(ItemMC& item) override;
    void tapOnsen();
    void closeHandlePopup();

    rt::MovieClipPtr handlePopInFrame, handlePopOutFrame;
    rt::MovieClipPtr monkeyThreatEndAnim, bossMonkeyShowerEndAnim;
    rt::MovieClipPtr anim_monkeyBack, anim_bossMonkeySit, anim_hotSpringSteam, anim_handlePopIn, anim_handlePopOut;
    rt::MovieClipPtr endAnim_bossMonkeyFreezing, endAnim_bossMonkeyBurn, endAnim_bossMonkeyBathing, endAnim_shBathing;
    rt::DisplayObjectPtr monkeyInFront, monkeyTakingBath, hotSpringInFront, hotSpringBack;
    rt::DisplayObjectPtr hitHandleExpansion, hitHandle;
};
