// Scene switching under the loading cover: the order of a change, the frame-rate gate,
// interrupted changes and the interstitial wait.
#include <gtest/gtest.h>

#include "ad_units.h"

#include <filesystem>
#include <stdexcept>

#include "Main.h"
#include "lib/Loading.h"
#include "rt/core/runtime.h"
#include "rt/core/symbol_clip.h"
#include "system/SaveData/SaveErrorScreen.h"
#include "temp_runtime.h"
#include "system/AdManager.h"
#include "system/SceneController.h"
#include "test_main.h"

namespace {

std::vector<std::string>* g_calls = nullptr;

template <const char* Name>
class RecordingScene : public rt::Sprite, public IFScene {
public:
    static constexpr const char* CLASS_NAME = Name;
    RecordingScene() { note("built"); }
    void _start() override { note("_start"); }
    void _remove() override { note("_remove"); }
    void _delete() override { note("_delete"); }
    void _taiki() override { note("_taiki"); }
    void _fukki() override { note("_fukki"); }
    void _chudan() override { note("_chudan"); }
    void _active() override { note("_active"); }

private:
    void note(const char* what) {
        if (g_calls) g_calls->push_back(std::string(Name) + "." + what);
    }
};

// A scene whose drawing lacks a child it needs, as a broken asset folder gives.
class BrokenScene : public rt::Sprite, public IFScene {
public:
    static constexpr const char* CLASS_NAME = "BrokenScene";
    BrokenScene() { throw rt::AssetError("BrokenScene", "mc_missing"); }
    void _start() override {}
    void _remove() override {}
    void _delete() override {}
    void _taiki() override {}
    void _fukki() override {}
    void _chudan() override {}
    void _active() override {}
};

constexpr char kA[] = "SceneA";
constexpr char kB[] = "SceneB";
constexpr char kC[] = "SceneC";
using SceneA = RecordingScene<kA>;
using SceneB = RecordingScene<kB>;
using SceneC = RecordingScene<kC>;

struct Controller : ::testing::Test {
    zvtest::TempRuntime rt{std::filesystem::path(ZV_SOURCE_DIR "/assets")};
    std::shared_ptr<Main> main;
    std::shared_ptr<SceneController> sc;
    std::vector<std::string> calls;
    std::vector<std::pair<std::string, std::string>> ruleCalls;
    bool ruleAnswer = false;

    void SetUp() override {
        g_calls = &calls;
        main = zvtest::makeMain();
        sc = std::make_shared<SceneController>(main.get(), main->adManager, [this](const SceneClass& a, const SceneClass& b) {
            ruleCalls.emplace_back(a.printed(), b.printed());
            return ruleAnswer;
        });
        sc->set_fps_ok_per(80);
        sc->set_fps_ok_sec(1);
        sc->registScence(SceneClass::of<SceneA>());
        sc->registScence(SceneClass::of<SceneB>());
        main->sceneController = sc;
        rt->runFrame();  // start-up's frame: the cover has shown its first frame
    }
    void TearDown() override {
        sc.reset();
        main->sceneController.reset();
        main.reset();
        g_calls = nullptr;
    }
    // Runs frames until the cover has opened over a started scene; returns the count.
    int framesUntilStarted(int limit = 200) {
        for (int i = 1; i <= limit; ++i) {
            rt->runFrame();
            if (sc->is_start) return i;
        }
        return -1;
    }
    void finishOpening() {
        for (int i = 0; i < 20 && sc->loading->isShown(); ++i) rt->runFrame();
    }
};

}  // namespace

TEST_F(Controller, FirstChangeUsesTheOneOffGateAndCountsEveryTickOfTheClosing) {
    sc->onetime_set_fps_ok_per(60);
    sc->onetime_set_fps_ok_sec(0.1);
    sc->toScene(SceneClass::of<SceneA>());
    EXPECT_EQ(sc->loading->currentFrame(), 2) << "the cover closes from frame 2";
    EXPECT_EQ(main->getChildAt(main->numChildren() - 1).get(), sc->loading.get()) << "on top of Main";
    EXPECT_EQ(ruleCalls.size(), 1u);
    EXPECT_EQ(ruleCalls[0].first, "null") << "nothing is left on the first change";
    // Frames 3..10 close the cover: the tick that shows frame 10 is the covered tick.
    int covered = 0;
    for (int i = 1; i <= 20 && !covered; ++i) {
        rt->runFrame();
        if (!calls.empty()) covered = i;
    }
    EXPECT_EQ(covered, 8);
    EXPECT_EQ(calls, (std::vector<std::string>{"SceneA.built"}));
    // The closing took longer than 0.1 s, so the window restarts; two ticks within
    // 100 ms then pass the gate, and the next tick opens the cover.
    EXPECT_EQ(framesUntilStarted(), 3);
    EXPECT_EQ(calls.back(), "SceneA._start");
    EXPECT_EQ(sc->onetime_fps_ok_per, 0) << "the one-off values are spent";
    EXPECT_EQ(sc->loading->currentFrame(), 11);
    finishOpening();
    EXPECT_FALSE(sc->loading->isShown()) << "at frame 18 the cover leaves Main";
}

TEST_F(Controller, RegularGateNeedsTwentyTicksWithinOneSecond) {
    sc->toScene(SceneClass::of<SceneA>());
    framesUntilStarted();
    finishOpening();
    calls.clear();
    sc->toScene(SceneClass::of<SceneB>());
    EXPECT_EQ(calls, (std::vector<std::string>{"SceneA._remove"}));
    EXPECT_FALSE(sc->getStartClass()) << "no scene takes the back key during a change";
    // int(24 x 1) x 0.8 = 19.2: the 20th counted tick passes, the next one opens.
    EXPECT_EQ(framesUntilStarted(), 21);
    EXPECT_EQ(calls, (std::vector<std::string>{"SceneA._remove", "SceneA._delete", "SceneB.built", "SceneB._start"}));
    EXPECT_EQ(sc->getStartClass(), SceneClass::of<SceneB>());
    EXPECT_EQ(ruleCalls.back(), (std::pair<std::string, std::string>{"[class SceneA]", "[class SceneB]"}));
}

TEST_F(Controller, SlowFramesRestartTheGateWindow) {
    sc->toScene(SceneClass::of<SceneA>());
    framesUntilStarted();
    finishOpening();
    sc->toScene(SceneClass::of<SceneB>());
    for (int i = 0; i < 8; ++i) rt->runFrame();  // to the covered tick
    // A stall of more than a second: the 20th tick comes too late, the count restarts.
    rt->clock().jump(1500);
    int n = framesUntilStarted();
    EXPECT_EQ(n, 12 + 20 + 1) << "12 more ticks reach the count late; then a fresh window of 20";
}

TEST_F(Controller, ADeviceThatNeverSettlesStillOpensAfterFiveMissedWindows) {
    sc->toScene(SceneClass::of<SceneA>());
    framesUntilStarted();
    finishOpening();
    rt->log().clear();
    sc->toScene(SceneClass::of<SceneB>());
    int frames = 0;
    while (!sc->is_start && frames < 1000) {
        rt->clock().jump(60);  // every tick takes about 100 ms
        rt->runFrame();
        ++frames;
    }
    EXPECT_TRUE(sc->is_start);
    EXPECT_TRUE(rt->log().contains("[SceneController] <WARNING> "));
}

TEST_F(Controller, ChangeRequestedDuringAChangeBuildsOnlyTheLatestTarget) {
    sc->registScence(SceneClass::of<SceneC>());
    sc->toScene(SceneClass::of<SceneA>());
    framesUntilStarted();
    finishOpening();
    calls.clear();
    sc->toScene(SceneClass::of<SceneB>());
    for (int i = 0; i < 4; ++i) rt->runFrame();  // still closing
    sc->toScene(SceneClass::of<SceneC>());
    EXPECT_EQ(sc->loading->currentFrame(), 2) << "the cover closes again from frame 2";
    EXPECT_EQ(ruleCalls.back().first, "[class SceneA]") << "the interrupted change's origin is still being left";
    framesUntilStarted();
    EXPECT_EQ(calls, (std::vector<std::string>{"SceneA._remove", "SceneA._delete", "SceneC.built", "SceneC._start"}));
}

TEST_F(Controller, UnregisteredSceneClassRaisesOnTheCoveredTick) {
    sc->toScene(SceneClass::of<SceneC>());
    try {
        for (int i = 0; i < 12; ++i) rt->runFrame();
        FAIL() << "no error raised";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "★ERROR:[class SceneC]はシーンコントローラーに登録されていません！！");
    }
}

TEST_F(Controller, ASceneThatCannotBeBuiltStopsTheChangeUnderTheDataFileErrorScreen) {
    sc->registScence(SceneClass::of<BrokenScene>());
    sc->toScene(SceneClass::of<SceneA>());
    framesUntilStarted();
    finishOpening();
    sc->toScene(SceneClass::of<BrokenScene>());
    for (int i = 0; i < 40; ++i) ASSERT_NO_THROW(rt->runFrame());
    ASSERT_TRUE(sc->errorScreen());
    EXPECT_EQ(main->getChildAt(main->numChildren() - 1).get(), sc->errorScreen().get()) << "on top of everything";
    EXPECT_FALSE(sc->is_start);
}

TEST_F(Controller, InterstitialWaitThenStaticOverlayHoldsTheCover) {
    sc->toScene(SceneClass::of<SceneA>());
    framesUntilStarted();
    finishOpening();
    ruleAnswer = true;
    main->adManager->useInterAdMC(nullptr, nullptr);
    zvtest::startAds(*main->adManager, "max_rec_and=MR-1");
    sc->toScene(SceneClass::of<SceneB>());
    EXPECT_TRUE(sc->showInterFlg);
    // Gate (21 ticks to pass) + 1 to enter the wait + 10 waited (24 / 2.5 = 9.6) +
    // 1 to start the overlay, which then holds the cover.
    int n = 0;
    while (!main->adManager->isShownInterAdMC() && n < 100) {
        rt->runFrame();
        ++n;
    }
    EXPECT_EQ(n, 20 + 1 + 10 + 1);
    for (int i = 0; i < 30; ++i) rt->runFrame();
    EXPECT_FALSE(sc->is_start) << "held while the overlay is on screen";
    main->adManager->closeInterAdMC();
    EXPECT_EQ(framesUntilStarted(), 1);
}

TEST_F(Controller, RuleAllowsButNothingReadyShowsTheLoadingFace) {
    sc->toScene(SceneClass::of<SceneA>());
    framesUntilStarted();
    finishOpening();
    ruleAnswer = true;
    sc->toScene(SceneClass::of<SceneB>());
    EXPECT_FALSE(sc->showInterFlg);
    EXPECT_EQ(sc->loading->innerMc->currentFrame(), 1);
    EXPECT_EQ(framesUntilStarted(), 21);
}

TEST_F(Controller, SuspendAndResumeAreRelayedOnlyToTheStartedScene) {
    sc->toScene(SceneClass::of<SceneA>());
    sc->_chudan();  // during the change: nothing relayed
    framesUntilStarted();
    calls.clear();
    sc->_chudan();
    sc->_active();
    EXPECT_EQ(calls, (std::vector<std::string>{"SceneA._chudan", "SceneA._active"}));
}
