#pragma once
// Stage 12, the hip-bump bout on the floating islands. The start button begins the bout
// at any moment; its outcome depends only on how many balls the hero carries: none or
// one and he is knocked into the water, two and he wins. Akira hands over the first
// ball; the second sits on the ice cream the coin buys Yuto. The coin given to the hero
// distracts him and ends in the water too. All three BAD endings share result 1; the
// card tells them apart.
#include <memory>
#include <string>
#include <vector>

#include "src/stage/base/STAGE_BASE.h"
#include "src/stage/base/StageSceneRules.h"

class STAGE_HIP : public STAGE_BASE {
public:
    static constexpr const char* CLASS_NAME = "STAGE_HIP";
    static std::vector<std::string> requiredNames();
    static StageScene::Rules sceneRules();

    static constexpr int STAT_YUTO_RECEIVE_ICE = 1;
    static constexpr int STAT_SH_BALL_PUTTING_ON = 2;
    static constexpr int STAT_END_SH_FALL_WATER = 101;
    static constexpr int STAT_END_SH_HIP_WIN = 201;

    static constexpr int ITEM_MONEY = 1;
    static constexpr int ITEM_BALL = 2;
    static constexpr int TAP_ITEM_MONEY = 11;
    static constexpr int TAP_ITEM_BALL1 = 12;
    static constexpr int TAP_ITEM_BALL2 = 13;
    static constexpr int RESULT_SH_FALL_WATER = 1;

    static constexpr int BALL_0 = 0;
    static constexpr int BALL_1 = 1;
    static constexpr int BALL_2 = 2;
    static constexpr int MAX_BALL_NUM = 2;

    STAGE_HIP();
    ~STAGE_HIP() override;

    void init() override;
    void playLoop() override { runFrame(); }
    bool goToStartGame() override;
    void remove() override;

    // Balls on the hero: only ever rises, up to MAX_BALL_NUM.
    int shHaveBallNum = BALL_0;

private:
    static const StageChild<STAGE_HIP> kChildren[];
    static constexpr const char* USE_MONEY_YUTO = "hitArea_useMoneyYuto";
    static constexpr const char* USE_MONEY_SH = "hitArea_useMoneySh";
    static constexpr const char* USE_BALL1_SH = "hitArea_useBall1Sh";
    static constexpr const char* USE_BALL2_SH = "hitArea_useBall2Sh";

    void stateStep(int state) override;
    void onTap(int tap) override;
    bool onDrop(ItemMC& item) override;
    bool dropMoney(ItemMC& item);
    bool dropBall(ItemMC& item);
    void startEnding(const rt::MovieClipPtr& clip, int card, int state);
    void endingLoop();

    rt::MovieClipPtr endAnim;
    rt::MovieClipPtr shDontHave, shHaveBall1, shHaveBall2, shBallPuttingOn;
    rt::MovieClipPtr akiraHaveBall, akiraDontHave;
    rt::MovieClipPtr yutoWaitingLines, yutoWantedBalloon, yutoReceiveIce, yutoHaveIce, yutoConeEat;
    rt::MovieClipPtr loseBall0, loseBall1, distractedMoney, hipWin;
    rt::DisplayObjectPtr debStand, mobStarter, floatingIslands, shop, mobClerk, itemMoney, hitItemMoney,
        hitItemBall1, hitItemBall2;
};
