#pragma once
// Stage 19, the one scene of two columns by two rows: the wind god on his cloud (2,1)
// dries his hair and makes the storm that nearly blows the hero away (2,2). His extension
// cord, pulled off the cloud, comes down at the laundromat (1,2) on the next arrival
// there; the vending machine's plug in it lights the laundromat, a visitor does his
// washing, and the washed towel given to the wind god stops the storm (GOOD). The
// umbrella, the hanging cord or the towel given to the hero end the stage BAD.
#include <string>
#include <vector>

#include "src/stage/base/MULTI_STAGE_BASE.h"

class STAGE_STORM : public MULTI_STAGE_BASE {
public:
    static constexpr const char* CLASS_NAME = "STAGE_STORM";
    static StageScene::Rules sceneRules();
    static std::vector<std::string> requiredNames();

    STAGE_STORM();
    void init() override;
    void advanceMoveAnim() override;
    void cameraMoveEnd() override;
    void remove() override;

    static constexpr int ITEM_TOWEL = 1, ITEM_PLUG = 2, MAX_ITEM = 2;

    static constexpr int STAT_EXTENSION_CORD_TOOK_DOWN = 1, STAT_EXTENSION_CORD_COMES_DOWN = 2;
    static constexpr int STAT_LAUNDRY_LIGHT_UP = 3, STAT_HANDSOME_VISITOR = 4, STAT_HANDSOME_WASHING = 5;
    static constexpr int STAT_END_SH_BAD = 101, STAT_END_WIND_GOD_TOWEL_DRY = 201, STAT_END_RAIN_STOP = 202;
    static constexpr int RESULT_SH_BLOWN_AWAY = 1, RESULT_SH_TOWEL = 2, RESULT_SH_ELECTRIC_SHOCK = 3;

private:
    void stateStep(int state) override;
    void onTap(int tapCode) override;
    bool onDrop(ItemMC& item) override;

    static constexpr int TAP_CLOUD_EXTENSION_CORD = 1, TAP_SH_UMBRELLA = 2, TAP_LEAKAGE_CODE = 3;
    static constexpr int TAP_ITEM_TOWEL = 11, TAP_ITEM_PLUG = 12;
    static constexpr int EXTENSION_CODE_TOOK_DOWN = 1, EXTENSION_CODE_COMES_DOWN = 2;

    static const StageChild<STAGE_STORM> kChildren[];
    static constexpr const char* USE_PLUG = "hitArea_usePlugExtensionCode";
    static constexpr const char* USE_TOWEL_WIND_GOD = "hitArea_useTowelWindGod";
    static constexpr const char* USE_TOWEL_SH = "hitArea_useTowelSh";

    void startShBadEnding(const rt::MovieClipPtr& endClip, int card, int resultNo);
    // An ending with the arrows hidden, its sound and its log line.
    void startStormEnding(const rt::MovieClipPtr& endClip, int card, int state, int resultNo, const char* se);

    int extensionCodeComesDown = 0;
    rt::MovieClipPtr dispWashingMachine, shBadEndAnim;
    rt::MovieClipPtr windGodHairDry, treeSwaying, electrostaticCharge, effectStrongWinds, effectRain, cordTookDown,
        cordComesDown, laundryLightUp, handsomeVisitor, handsomeWashing, endBlownAway, endElectricShock, endTowel,
        endWindGodTowelDry, endWindStopHappy;
    rt::MovieClipPtr vendingLightOn, vendingLightOff, itemPlug, laundryLightOff, laundryLightOn, laundryDoor,
        laundryExterior, washingEmpty, washingAfter, cordAbove, connectedPlug, overheadCord, tree;
};
