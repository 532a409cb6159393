// The game scene's frame with a probe stage: what a button press does in the frame in
// which a dialog opens or the stage ends, a pan request that waits for its frame, the
// stage's last playLoop, the ripples, suspension, the items-full clip under an
// advertisement.
#include <gtest/gtest.h>

#include <functional>

#include "ad_units.h"
#include "rt/core/movie_clip.h"
#include "src/game/IFGamePops.h"
#include "src/game/StageCutIn.h"
#include "src/game/TapMC.h"
#include "src/scene/TitleSelectScene.h"
#include "src/scene/GameScene.h"
#include "stage_env.h"
#include "system/AdManager.h"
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
    // Forces the dialog closed and runs the frames of its close animation, up to the
    // frame on which it ends.
    void closeAndRun(IFGamePop& pop) {
        pop.rewardCloseCommon();
        for (int i = 0; i < 30 && pop.isOpen(); ++i) frames(1);
        ASSERT_FALSE(pop.isOpen());
    }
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
    closeAndRun(*game()->itemGetPop);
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
    closeAndRun(*game()->itemGetPop);
    EXPECT_EQ(stage().turns, turns);
    frames(1);
    EXPECT_EQ(stage().turns, turns + 1);
    EXPECT_EQ(stage().allStopFlg(), 0);
    EXPECT_EQ(stage().moveCameraCheckFlg, 0);
}

// The menu's retry and stage select end the play: every effect stops, the one click is
// their own, and no later tap in the menu is taken. Retry comes back without the cut-in.
TEST_F(GameSceneFrame, MenuRetryAndStageSelectLeaveThePlayWithOneClick) {
    for (const char* button : {"button_retry", "button_stage"}) {
        SCOPED_TRACE(button);
        const bool retry = std::string(button) == "button_retry";
        main->pro->disableRetry();
        if (!game()) {  // back from the select: a new play
            main->pro->enableRetry();
            main->sceneController->toScene(SceneClass::named(GameScene::CLASS_NAME));
            for (int i = 0; i < 300 && !game(); ++i) frames(1);
            ASSERT_TRUE(game());
            frames(30);
            main->pro->disableRetry();
        }
        game()->buttonFlg = ConstantTag::BUTTON_MENU;
        frames(12);
        ASSERT_TRUE(game()->menuPop && game()->menuPop->isOpen());
        auto menu = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(game()->menuPop->display());
        auto target = menu->findByPath(std::string("mc_dialog.") + button);
        ASSERT_TRUE(target);
        const auto b = target->getBounds(nullptr);
        const auto c = target->localToGlobal({b.x + b.width / 2, b.y + b.height / 2});
        sounds.clear();
        (*runtime)->input().push({rt::InputRecord::Kind::Press, c.x, c.y});
        frames(1);
        (*runtime)->input().push({rt::InputRecord::Kind::Release, c.x, c.y});
        frames(2);
        EXPECT_EQ(soundLines("play SE_BUTTON "), 1);
        EXPECT_EQ(main->pro->isRetry(), retry);
        // The new play is a new scene, without the menu.
        auto arrived = [&] {
            if (retry) return game() && !game()->menuPop;
            return dynamic_cast<TitleSelectScene*>(main->sceneController->getStartScene().get()) != nullptr;
        };
        for (int i = 0; i < 300 && !arrived(); ++i) frames(1);
        ASSERT_TRUE(arrived());
        if (retry) {
            EXPECT_EQ(game()->anim_cutIn->cutInAnim, 0);
        }
    }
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

TEST_F(GameSceneFrame, TheItemsFullClipLeavesTheScreenByItselfWhileAnAdvertisementHoldsTheLoop) {
    auto full = std::dynamic_pointer_cast<rt::MovieClip>(game()->getChildByName("anim_itemFull"));
    ASSERT_TRUE(full);
    // Six pick-ups without the dialog in one turn: the sixth finds the bar full.
    stage().next = [](TurnProbe& s) { s.obtainNoPopItemNos.assign(6, 1); };
    frames(1);
    ASSERT_TRUE(full->visible());
    ASSERT_TRUE(full->isPlaying());
    main->adManager->useInterAdMC(nullptr, nullptr);
    zvtest::startAds(*main->adManager);
    ASSERT_TRUE(main->adManager->showInterAdMC());
    const int turns = stage().turns;
    frames(full->totalFrames());
    EXPECT_EQ(stage().turns, turns) << "the overlay holds the loop";
    EXPECT_EQ(full->currentFrame(), full->totalFrames());
    EXPECT_FALSE(full->isPlaying());
    EXPECT_FALSE(full->visible());
    main->adManager->closeInterAdMC();
    frames(2);
    EXPECT_GT(stage().turns, turns);
    EXPECT_FALSE(full->visible());
}

}  // namespace
}  // namespace stagetest
