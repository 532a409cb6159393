#pragma once
// The shaved-ice stage: the hero is about to eat a bowl of shaved ice. Whatever stands
// on the coaster when he has eaten decides the ending: nothing gives him a headache,
// the cold barley tea a worse one; the tea warmed in the microwave lets him unwind.
// He eats when the ice is tapped, or by himself half a second after a tea is set on
// the coaster.
#include <string>
#include <vector>

#include "src/stage/base/STAGE_BASE.h"
#include "src/stage/base/StageSceneRules.h"

class STAGE_KAKIGORI : public STAGE_BASE {
public:
    static constexpr const char* CLASS_NAME = "STAGE_KAKIGORI";
    static std::vector<std::string> requiredNames();
    static StageScene::Rules sceneRules();

    static constexpr int STAT_SH_EAT_DELAY = 1;
    static constexpr int STAT_SH_EAT = 2;
    static constexpr int STAT_END_HEADACHE = 101;
    static constexpr int STAT_END_UNWIND = 201;

    static constexpr int ITEM_BARLEY_TEA_COLD = 1;
    static constexpr int ITEM_BARLEY_TEA_HOT = 2;

    static constexpr int TAP_MICROWAVE_OVEN = 1;
    static constexpr int TAP_ICE = 2;
    static constexpr int TAP_ITEM_BARLEY_TEA_COLD = 11;
    static constexpr int TAP_ITEM_BARLEY_TEA_HOT = 12;
    static constexpr int TAP_ITEM_BARLEY_TEA_ON_COASTER = 13;

    static constexpr int RESULT_SH_HEADACHE = 1;
    static constexpr int RESULT_SH_MOREOVER_HEADACHE = 2;

    static constexpr int MICROWAVE_CLOSE = 1;
    static constexpr int MICROWAVE_OPEN = 2;

    STAGE_KAKIGORI();

    void init() override;
    void playLoop() override { runFrame(); }
    void remove() override;

private:
    static const StageChild<STAGE_KAKIGORI> kChildren[];
    static constexpr const char* USE_BARLEY_TEA_COASTER = "hitArea_useBarleyTeaCoaster";
    static constexpr const char* USE_TEA_OVEN = "hitArea_useTeaOven";

    void stateStep(int state) override;
    void receptionStep() override;
    void onTap(int tap) override;
    bool onDrop(ItemMC& item) override;
    void toggleOven();
    void startEating();
    // The hero has eaten: the ending follows from what stands on the coaster.
    void finishEating();
    void startHeadache(const rt::MovieClipPtr& endAnim, int resultNo, int card, const char* sound);
    // A tea set on the coaster: the hero eats a moment later, and it cannot be taken back.
    void setTeaOnCoaster();

    int isSetTeaCold = 0;
    int isSetTeaHot = 0;
    // From the cold tea going into the oven until the warm-up clip has played out.
    int isOvenAnim = 0;

    rt::MovieClipPtr dispTeaOnCoaster, shHeadacheEndAnim;
    rt::MovieClipPtr eatingShavedIce, microwaveOven, ovenWarmUp, teaOnCoasterCold, teaOnCoasterHot, spoon,
        itemBarleyTeaCold, endShHeadache, endShMoreOverHeadache, endShUnwind;
    rt::DisplayObjectPtr hitMicrowaveOven, hitItemBarleyTeaCold, hitItemBarleyTeaHot, hitItemBarleyTeaOnCoaster;
};
