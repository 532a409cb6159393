#pragma once
// Stage 13, the crane game: the hero sits inside it among the prizes. One coin starts in
// the bar, a second lies behind the cover of the change return. A coin for Hitosi wins
// him the UFO on his game's screen; docked on the crane game, the UFO lifts the hero out
// with a single credit (GOOD). Other starts fail, and the prize hole or the UFO given to
// the brother end the play too. The crane game plays its own music from the accepted
// start until the ending hands back the stage's usual track.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "src/stage/base/STAGE_BASE.h"
#include "src/stage/base/StageSceneRules.h"

class STAGE_CATCHER : public STAGE_BASE {
public:
    static constexpr const char* CLASS_NAME = "STAGE_CATCHER";
    static std::vector<std::string> requiredNames();
    static StageScene::Rules sceneRules();

    static constexpr int STAT_HITOSI_RETRY = 1;
    static constexpr int STAT_UFO_DOCKING = 2;
    static constexpr int STAT_END_SH_CANT_GET_OUT = 101;
    static constexpr int STAT_END_FAILURE = 102;
    static constexpr int STAT_END_UFO_INHALE_EVERYTHING = 103;
    static constexpr int STAT_END_SH_RESCUE = 201;

    static constexpr int ITEM_MONEY = 1;
    static constexpr int ITEM_UFO = 2;
    static constexpr int TAP_CRANEGAME_HOLE = 1;
    static constexpr int TAP_CRANEGAME_MONEY_SLOT = 2;
    static constexpr int TAP_ITEM_UFO = 11;

    static constexpr int RESULT_SH_CANT_GET_OUT = 1;
    static constexpr int RESULT_FAILURE1 = 2;
    static constexpr int RESULT_FAILURE2 = 3;
    static constexpr int RESULT_UFO_INHALE = 4;

    static constexpr int MONEY_SLOT_COVER_CLOSE = 1;
    static constexpr int MONEY_SLOT_COVER_OPEN = 2;
    static constexpr int MAX_CREDIT = 2;

    STAGE_CATCHER();
    ~STAGE_CATCHER() override;

    void init() override;
    void playLoop() override { runFrame(); }
    bool goToStartGame() override;
    void remove() override;

    // ---- play state (public: read by tests) ----
    int creditNum = 0;
    int isOutletMoneyCollect = 0;
    int isUfoDocking = 0;
    int hitosiFlg = 0;

private:
    void stateStep(int state) override;
    void onTap(int tap) override;
    bool onDrop(ItemMC& item) override;
    void onMoneySlot();
    bool dropMoney(ItemMC& item);
    bool dropUfo(ItemMC& item);
    static const StageChild<STAGE_CATCHER> kChildren[];
    static constexpr const char* USE_MONEY_HITOSI = "hitArea_useMoneyHitosi";
    static constexpr const char* USE_MONEY_INLET = "hitArea_useMoneyInlet";
    static constexpr const char* USE_UFO_OUTLET = "hitArea_useUfoOutlet";
    static constexpr const char* USE_UFO_BROTHER = "hitArea_useUfoBrother";

    void hide(std::initializer_list<rt::DisplayObjectPtr> children);
    // The credit display's pictures, by credit.
    std::array<rt::MovieClipPtr, 3> craneGamePlays() const { return {craneGamePlay0, craneGamePlay1, craneGamePlay2}; }
    // The base's ending start, and its log line.
    void startEnding(const rt::MovieClipPtr& mc, int card, int state);
    void failureLoop();
    void rescueLoop();
    void inhaleLoop();

    rt::MovieClipPtr dispCraneGamePlayMC;
    rt::MovieClipPtr failureEndAnim;
    rt::MovieClipPtr hitosiDemoralized, arcadeGameLoseDisplay, hitosiRetry, itemUfo, moneySlotCover, ufoDocking;
    rt::MovieClipPtr holeCantGetOut, failureCredit1, failureCredit2, ufoInhaleEverything, ufoInhaleEverythingBrothrt,
        shRescue;
    rt::MovieClipPtr hitosiRetryUfo, craneGamePlay0, craneGamePlay1, craneGamePlay2;
    rt::DisplayObjectPtr craneGamePlayNum, craneGame, craneGameArm, craneGameCatcher, craneGameCatcherTop,
        craneGameHole, craneGameGlass, craneGameMoneySlot, brotherStand, arcadeGameTitleDisplay, itemMoney,
        craneGameCode, hitItemUfo;
};
