// The game scene's frame with a probe stage: what a button press does in the frame in
// which a dialog opens or the stage ends, a pan request that waits for its frame, the
// stage's last playLoop, the ripples, suspension.
#include <gtest/gtest.h>

#include <functional>

#include "src/game/IFGamePops.h"
#include "src/game/TapMC.h"
#include "src/scene/GameScene.h"
#include "stage_env.h"
#include "system/ClassCatalogue.h"
#include "system/SceneController.h"

namespace stagetest {
namespace {

// Counts its turns and runs what the test asks in the next one.
class TurnProbe : public ProbeStage {
public:
    static constexpr const char* CLASS_NAME = "STAGE_TURNPROBE";
    TurnProbe() : ProbeStage({}, "STAGE_PROBE") {}
    void playLoop() override {
        mcMove();
        ++turns;
        if (next) {
            auto fn = std::move(next);
            next = nullptr;
            fn(*this);
        }
        STAGE_BASE::playLoop();
    }
    void callBackItemGet(int itemNo) override { STAGE_BASE::callBackItemGet(itemNo); }
    int turns = 0;
    std::function<void(TurnProbe&)> next;
};

class GameSceneFrame : public StageEnv {
protected:
    void SetUp() override {
        StageEnv::SetUp();
        // Stage 1 plays the probe (the row stays for this program's later tests).
        auto row = ::row<TurnProbe>(ClassKind::Stage);
        row.name = "STAGE_RAIN";
        ClassCatalogue::get().add(row);
        main->pro->tutorialEnd();
        main->pro->setStageSelectNo(1);
        main->pro->enableRetry();  // no cut-in
        main->sceneController->toScene(SceneClass::named(GameScene::CLASS_NAME));
        for (int i = 0; i < 300 && !game(); ++i) frames(1);
        ASSERT_TRUE(game());
        frames(30);  // the header has arrived
        ASSERT_EQ(game()->headerMoveFlg, 0);
    }
    GameScene* game() const {
        auto* g = dynamic_cast<GameScene*>(main->sceneController->getStartScene().get());
        return g && g->gameMC ? g : nullptr;
    }
    TurnProbe& stage() const { return static_cast<TurnProbe&>(*game()->gameMC); }
};

TEST_F(GameSceneFrame, APressInTheFrameADialogOpensOrTheStageEndsIsDropped) {
    // The stage's pick-up opens the item dialog in the frame the player pressed the menu.
    stage().next = [](TurnProbe& s) {
        s.obtainItemNo = 1;
        s.obtainItemNum = 1;
    };
    game()->buttonFlg = ConstantTag::BUTTON_MENU;
    frames(1);
    ASSERT_TRUE(game()->itemGetPop && game()->itemGetPop->isOpen());
    EXPECT_FALSE(game()->menuPop);
    game()->itemGetPop->rewardCloseCommon();
    frames(1);
    EXPECT_EQ(stage().itemGetCloseFlg, 0);  // cleared by the turn after the close

    // The end tag served in the frame the settings were pressed.
    stage().next = [](TurnProbe& s) { s.gotoResult(ConstantTag::RESULT_GOOD); };
    game()->buttonFlg = ConstantTag::BUTTON_SETTING;
    frames(1);
    EXPECT_EQ(game()->gameEndTag, "GOOD");
    EXPECT_FALSE(game()->settingPop);
}

TEST_F(GameSceneFrame, APanRequestWaitsForAFrameWithoutAPressAndOutlivesADialog) {
    stage().next = [](TurnProbe& s) { s.moveCameraCheckFlg = ConstantTag::MOVE_RIGHT; };
    game()->buttonFlg = ConstantTag::BUTTON_START;
    frames(1);
    EXPECT_EQ(stage().moveCameraCheckFlg, ConstantTag::MOVE_RIGHT);
    frames(1);
    EXPECT_EQ(stage().moveCameraCheckFlg, 0);

    // Turned into an arrow press in the frame a pick-up opens the item dialog: kept.
    stage().next = [](TurnProbe& s) {
        s.moveCameraCheckFlg = ConstantTag::MOVE_LEFT;
        s.obtainItemNo = 2;
    };
    frames(1);
    ASSERT_TRUE(game()->itemGetPop->isOpen());
    EXPECT_EQ(stage().moveCameraCheckFlg, ConstantTag::MOVE_LEFT);
    const int turns = stage().turns;
    frames(5);
    EXPECT_EQ(stage().turns, turns);
    EXPECT_EQ(stage().allStopFlg(), 2);
    game()->itemGetPop->rewardCloseCommon();
    frames(1);
    EXPECT_EQ(stage().turns, turns + 1);
    EXPECT_EQ(stage().allStopFlg(), 0);
    EXPECT_EQ(stage().moveCameraCheckFlg, 0);
}

TEST_F(GameSceneFrame, TheStageHasNoTurnAfterTheFrameThatServedItsEnd) {
    stage().next = [](TurnProbe& s) {
        s.gotoResult(ConstantTag::RESULT_BAD, 4);
        s.moveCameraCheckFlg = ConstantTag::MOVE_RIGHT;
    };
    frames(1);
    const int turns = stage().turns;
    EXPECT_EQ(game()->gameEndTag, "BAD");
    EXPECT_TRUE(stage().endTag.empty());
    frames(80);
    EXPECT_EQ(stage().turns, turns);
    EXPECT_TRUE(game()->resultPop->isOpen());
    // The back key after the end opens nothing.
    game()->virtualityKeyDown();
    frames(2);
    EXPECT_FALSE(game()->menuPop);
}

TEST_F(GameSceneFrame, RipplesComeFromAPoolOfReusedViews) {
    for (int i = 0; i < 40; ++i) {
        game()->tapPoint = {double(10 * i), 100};
        game()->tapFlg = ConstantTag::TAP_UP;
        frames(1);
    }
    int made = 0, active = 0;
    for (auto& t : game()->tapEffects) {
        made += t ? 1 : 0;
        active += t && t->isActive() ? 1 : 0;
    }
    // A ripple is busy for fps + 1 steps, so one tap a frame needs that many views; at the
    // end of a frame the oldest has just gone idle for the next tap.
    EXPECT_EQ(made, main->fps + 1);
    EXPECT_EQ(active, main->fps);
    // Without a stage turn allowed, ripples still run: a dialog does not stop them.
    game()->buttonFlg = ConstantTag::BUTTON_MENU;
    frames(1);
    ASSERT_TRUE(game()->menuPop->isOpen());
    game()->tapFlg = ConstantTag::TAP_UP;
    frames(1);
    EXPECT_EQ(game()->tapFlg, 0);
}

TEST(TapMC, GrowsForFpsFramesFadesOverTheSecondHalfAndIdlesAfter) {
    zvtest::TempRuntime rt(std::filesystem::path(ZV_SOURCE_DIR) / "assets");
    auto main = zvtest::makeMain();
    TapMC t;
    t.animStart();
    std::vector<double> scale, alpha;
    for (int i = 0; i < 25; ++i) {
        t.enterFrame();
        scale.push_back(t.scaleCnt);
        alpha.push_back(t.alphaCnt);
    }
    EXPECT_NEAR(scale[23], 0.7, 1e-9);
    EXPECT_NEAR(alpha[10], 1, 1e-9);
    EXPECT_LT(alpha[11], 1);
    EXPECT_NEAR(alpha[22], 0, 1e-9);
    EXPECT_LT(alpha[23], 0);
    EXPECT_FALSE(t.isActive());
    EXPECT_FALSE(t.visible());
}

TEST_F(GameSceneFrame, SuspensionPausesTheStageOnceAndTheFirstTurnAfterResumes) {
    game()->_chudan();
    EXPECT_EQ(stage().allStopFlg(), 1);
    const int turns = stage().turns;
    frames(5);
    EXPECT_EQ(stage().turns, turns);
    game()->_chudan();
    EXPECT_EQ(stage().allStopFlg(), 1);
    game()->_active();
    frames(1);
    EXPECT_EQ(stage().turns, turns + 1);
    EXPECT_EQ(stage().allStopFlg(), 0);
}

}  // namespace
}  // namespace stagetest
