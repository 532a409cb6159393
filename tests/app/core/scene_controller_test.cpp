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
#include "rt/core/text_field.h"
#include "rt/raster/bitmap_data.h"
#include "system/SaveData/SaveErrorScreen.h"
#include "temp_runtime.h"
#include "system/AdManager.h"
#include "system/MainShori.h"
#include "system/SceneController.h"
#include "test_main.h"

namespace {

// The controller builds the scenes itself, without arguments, so they reach the running test's
// list through this global. It points into the fixture and is null outside a test.
std::vector<std::string>* g_calls = nullptr;

// A scene that does nothing but note which of its methods ran. Each Name gives a separate class
// with its own CLASS_NAME, so the controller can tell the scenes apart and the notes read like
// "SceneA._start".
template <const char* Name>
class RecordingScene : public rt::Sprite, public IFScene {
public:
    static constexpr const char* CLASS_NAME = Name;
    // Construction is noted as well, because the tests check that a scene is built on the covered
    // tick and started later, when the cover opens.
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
    // Throws while the controller is building the scene, so there is never a finished object to
    // add, start or delete.
    BrokenScene() { throw rt::AssetError("BrokenScene", "mc_missing"); }
    // These bodies cannot run, as no object survives the constructor. They are here because a
    // class that leaves pure virtual methods open could not be built at all.
    void _start() override {}
    void _remove() override {}
    void _delete() override {}
    void _taiki() override {}
    void _fukki() override {}
    void _chudan() override {}
    void _active() override {}
};

// Named arrays with static storage, because a string literal cannot be a template argument.
constexpr char kA[] = "SceneA";
constexpr char kB[] = "SceneB";
constexpr char kC[] = "SceneC";
using SceneA = RecordingScene<kA>;
using SceneB = RecordingScene<kB>;
using SceneC = RecordingScene<kC>;

// Runs a real SceneController on a real Main, with the interstitial rule replaced by a scripted
// answer. ruleCalls keeps the from and to classes the controller asked about, and calls keeps what
// the scenes did, so a test can check the order of a change tick by tick.
struct Controller : ::testing::Test {
    zvtest::TempRuntime rt{std::filesystem::path(ZV_SOURCE_DIR "/assets")};
    std::shared_ptr<Main> main;
    std::shared_ptr<SceneController> sc;
    std::vector<std::string> calls;
    std::vector<std::pair<std::string, std::string>> ruleCalls;
    // False by default, so a change goes without the interstitial wait unless a test asks for it.
    bool ruleAnswer = false;

    void SetUp() override {
        g_calls = &calls;
        main = zvtest::makeMain();
        sc = std::make_shared<SceneController>(main.get(), main->adManager, [this](const SceneClass& a, const SceneClass& b) {
            ruleCalls.emplace_back(a.printed(), b.printed());
            return ruleAnswer;
        });
        // The standing gate, 80 percent over 1 second, is what the tick counts in the tests rest
        // on. A test that changes either value has to work out its expected frames again.
        sc->set_fps_ok_per(80);
        sc->set_fps_ok_sec(1);
        sc->registScence(SceneClass::of<SceneA>());
        sc->registScence(SceneClass::of<SceneB>());
        main->sceneController = sc;
        rt->runFrame();  // start-up's frame: the cover has shown its first frame
    }
    void TearDown() override {
        // Main holds the controller too, so both pointers are dropped before Main, which the
        // controller knows by raw pointer. g_calls is cleared last, so a scene method called on
        // the way down still finds its list.
        sc.reset();
        main->sceneController.reset();
        main.reset();
        g_calls = nullptr;
    }
    // Runs frames until the cover has opened over a started scene; returns the count.
    int framesUntilStarted(int limit = 200) {
        // Runs a frame before it looks, so the count starts at 1, and a scene that has already
        // started also gives 1. Reaching the limit gives -1, which no expected count can match.
        for (int i = 1; i <= limit; ++i) {
            rt->runFrame();
            if (sc->is_start) return i;
        }
        return -1;
    }
    // Lets the cover play out so that the next change starts from a clean stage. The opening runs
    // from frame 11 to 18, about 7 ticks, so 20 is ample; with no cover shown it runs no frame.
    void finishOpening() {
        for (int i = 0; i < 20 && sc->loading->isShown(); ++i) rt->runFrame();
    }
};

}  // namespace

TEST_F(Controller, FirstChangeUsesTheOneOffGateAndCountsEveryTickOfTheClosing) {
    // These values replace the standing gate for one change. By the same sum as the regular gate,
    // int(24 x 0.1) = 2 and 2 x 0.6 = 1.2, so the second tick of a fresh window passes.
    sc->onetime_set_fps_ok_per(60);
    sc->onetime_set_fps_ok_sec(0.1);
    sc->toScene(SceneClass::of<SceneA>());
    EXPECT_EQ(sc->loading->currentFrame(), 2) << "the cover closes from frame 2";
    EXPECT_EQ(main->getChildAt(main->numChildren() - 1).get(), sc->loading.get()) << "on top of Main";
    EXPECT_EQ(ruleCalls.size(), 1u);
    EXPECT_EQ(ruleCalls[0].first, "null") << "nothing is left on the first change";
    // Frames 3..10 close the cover: the tick that shows frame 10 is the covered tick.
    int covered = 0;
    // covered becomes the number of the first frame that leaves a note. Nothing is noted before
    // it, as there is no old scene to remove on the first change.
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
    // Back at 0, so the next change goes by the standing 80 percent again.
    EXPECT_EQ(sc->onetime_fps_ok_per, 0) << "the one-off values are spent";
    EXPECT_EQ(sc->loading->currentFrame(), 11);
    finishOpening();
    EXPECT_FALSE(sc->loading->isShown()) << "at frame 18 the cover leaves Main";
}

TEST_F(Controller, RegularGateNeedsTwentyTicksWithinOneSecond) {
    sc->toScene(SceneClass::of<SceneA>());
    framesUntilStarted();
    finishOpening();
    // Drops the notes of the first change, so the lists below show the second one alone: A is told
    // to go at the request, but is deleted, and B built, under the closed cover.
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
    // Cleared so that the warning found at the end comes from this change.
    rt->log().clear();
    sc->toScene(SceneClass::of<SceneB>());
    int frames = 0;
    // At about 100 ms a tick, 20 ticks take some 2 s, so a 1 s window is missed each time. Five
    // windows are about 100 frames; the limit of 1000 just keeps a cover that never opens from
    // hanging the test.
    while (!sc->is_start && frames < 1000) {
        rt->clock().jump(60);  // every tick takes about 100 ms
        rt->runFrame();
        ++frames;
    }
    EXPECT_TRUE(sc->is_start);
    EXPECT_TRUE(rt->log().contains("[SceneController] <WARNING> "));
}

TEST_F(Controller, ChangeRequestedDuringAChangeBuildsOnlyTheLatestTarget) {
    // The fixture registers A and B alone, and a class has to be registered before the covered
    // tick builds it.
    sc->registScence(SceneClass::of<SceneC>());
    sc->toScene(SceneClass::of<SceneA>());
    framesUntilStarted();
    finishOpening();
    calls.clear();
    sc->toScene(SceneClass::of<SceneB>());
    // Four ticks stop short of the eighth, on which the new scene would be built, so B has not
    // come into being when C replaces it.
    for (int i = 0; i < 4; ++i) rt->runFrame();  // still closing
    sc->toScene(SceneClass::of<SceneC>());
    EXPECT_EQ(sc->loading->currentFrame(), 2) << "the cover closes again from frame 2";
    EXPECT_EQ(ruleCalls.back().first, "[class SceneA]") << "the interrupted change's origin is still being left";
    framesUntilStarted();
    // A is removed and deleted once, although two changes were asked for while it was leaving.
    EXPECT_EQ(calls, (std::vector<std::string>{"SceneA._remove", "SceneA._delete", "SceneC.built", "SceneC._start"}));
}

TEST_F(Controller, UnregisteredSceneClassRaisesOnTheCoveredTick) {
    // The request itself is accepted: the class is looked up when the scene is to be built. The
    // error then comes out of runFrame on the eighth tick, within the 12 run here.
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
    // A class that is registered but fails to build must not throw out of the frame loop. The 40
    // frames go well past the 21 of an ordinary change, so is_start staying false below means the
    // change has stopped, not that it is still on its way.
    for (int i = 0; i < 40; ++i) ASSERT_NO_THROW(rt->runFrame());
    ASSERT_TRUE(sc->errorScreen());
    EXPECT_EQ(main->getChildAt(main->numChildren() - 1).get(), sc->errorScreen().get()) << "on top of everything";
    EXPECT_FALSE(sc->is_start);
}

TEST_F(Controller, InterstitialWaitThenStaticOverlayHoldsTheCover) {
    sc->toScene(SceneClass::of<SceneA>());
    framesUntilStarted();
    finishOpening();
    // Set after the first change, so that A opens without a wait and B's change alone meets the
    // rule's yes.
    ruleAnswer = true;
    main->adManager->useInterAdMC(nullptr, nullptr);
    zvtest::startAds(*main->adManager, "max_rec_and=MR-1");
    sc->toScene(SceneClass::of<SceneB>());
    // The choice is made at the request, from the rule's answer and a ready overlay together. The
    // wait itself begins after the gate.
    EXPECT_TRUE(sc->showInterFlg);
    // Gate (21 ticks to pass) + 1 to enter the wait + 10 waited (24 / 2.5 = 9.6) +
    // 1 to start the overlay, which then holds the cover.
    int n = 0;
    while (!main->adManager->isShownInterAdMC() && n < 100) {
        rt->runFrame();
        ++n;
    }
    EXPECT_EQ(n, 20 + 1 + 10 + 1);
    // Longer than a whole ordinary change, so it is the overlay that holds the cover and not a
    // tick count still running.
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
    // No advertising was started in this test, so the rule's yes alone does not bring the wait:
    // the cover shows its first face and opens after the usual 21 ticks.
    EXPECT_FALSE(sc->showInterFlg);
    EXPECT_EQ(sc->loading->innerMc->currentFrame(), 1);
    EXPECT_EQ(framesUntilStarted(), 21);
}

// A call to the controller's _chudan or _active runs the method of the same name on the started
// scene, once and in the order called.
TEST_F(Controller, SuspendAndResumeAreRelayedOnlyToTheStartedScene) {
    sc->toScene(SceneClass::of<SceneA>());
    sc->_chudan();  // during the change: nothing relayed
    framesUntilStarted();
    calls.clear();
    sc->_chudan();
    sc->_active();
    EXPECT_EQ(calls, (std::vector<std::string>{"SceneA._chudan", "SceneA._active"}));
}

TEST_F(Controller, AChangeGoesOnWithoutTheSound) {
    main->soundMaster.reset();
    sc->toScene(SceneClass::of<SceneA>());
    // A change that never finishes would give -1, so a positive count shows that the cover opened
    // with the sound master gone.
    EXPECT_GT(framesUntilStarted(), 0);
    EXPECT_EQ(calls.back(), "SceneA._start");
}

// ---- black bands ----

// The bands and the display height are process-wide: each band test puts them back.
struct BandsRestored {
    // Puts the two values back in its destructor, so they are restored even when a failed
    // assertion leaves the test early. It refers to Main and so must be a local of the test body,
    // which ends before TearDown drops Main.
    Main& m;
    ~BandsRestored() {
        MainShori::kuroobiFlg = false;
        m.displayHeight = Main::stageHeight;
    }
};

TEST_F(Controller, BlackBandsOverlapTheCappedHeightByOneUnitAndStayOnTop) {
    BandsRestored restore{*main};
    struct Case {
        int blackTest;
        uint32_t colour;
    };
    for (const Case c : {Case{0, 0xFF000000u}, Case{1, 0xFFCCFF00u}}) {
        SCOPED_TRACE(c.blackTest);
        MainShori::kuroobiFlg = false;
        // A new controller for each colour, because a controller makes its bands once and a later
        // change of blackTest would not repaint them.
        auto bands = std::make_shared<SceneController>(main.get(), main->adManager, nullptr);
        EXPECT_EQ(bands->blackMCAddFlg, 0) << "no bands while they are off";
        EXPECT_FALSE(bands->blackTopMC);

        MainShori::kuroobiFlg = true;
        // The height is set before blackObiDisplay because the bands are placed from it.
        main->displayHeight = Main::displayHeightMax;  // m = (1270 - 1120) / 2 = 75
        bands->blackTest = c.blackTest;
        bands->blackObiDisplay();
        EXPECT_EQ(bands->blackMCAddFlg, 1);
        ASSERT_TRUE(bands->blackTopB && bands->blackBottomB);
        for (const auto& b : {bands->blackTopB, bands->blackBottomB}) {
            EXPECT_EQ(b->bitmapData()->width(), 50);
            EXPECT_EQ(b->bitmapData()->getPixel32(25, 25), c.colour);
        }
        EXPECT_EQ(bands->blackTopB->parent(), bands->blackTopMC.get());
        // A band is 150 high. The top one runs from -224 to -74, one unit past the edge of the
        // capped area at -75; the bottom one starts at 1194, one unit before the edge at 1195. The
        // overlap leaves no gap along the edge.
        EXPECT_DOUBLE_EQ(bands->blackTopMC->y(), -75 - 149);
        EXPECT_DOUBLE_EQ(bands->blackBottomMC->y(), 1120 + 75 - 1);
        for (const auto& mc : {bands->blackTopMC, bands->blackBottomMC}) {
            EXPECT_DOUBLE_EQ(mc->x(), 0);
            // The 50-pixel picture is stretched to the full width and to the band's height: 640 /
            // 50 = 12.8 and 150 / 50 = 3.
            EXPECT_DOUBLE_EQ(mc->scaleX() * 50, 640);
            EXPECT_DOUBLE_EQ(mc->scaleY() * 50, 150);
        }

        // Every later call only brings the same two bands back to the top.
        auto top = bands->blackTopMC;
        // Put on top of the bands on purpose, so the next call has something to lift them over.
        main->addChild(std::make_shared<rt::Sprite>());
        bands->blackObiDisplay();
        EXPECT_EQ(bands->blackTopMC, top);
        const int n = main->numChildren();
        EXPECT_EQ(main->getChildAt(n - 2).get(), bands->blackTopMC.get());
        EXPECT_EQ(main->getChildAt(n - 1).get(), bands->blackBottomMC.get());
        // Main is shared by both rounds, so this round's bands are taken off before the next
        // controller adds its own.
        main->removeChild(bands->blackTopMC.get());
        main->removeChild(bands->blackBottomMC.get());
    }
}

TEST_F(Controller, BlackBandsLieAboveTheCoverThroughAChange) {
    BandsRestored restore{*main};
    MainShori::kuroobiFlg = true;
    main->displayHeight = Main::displayHeightMax;
    sc->toScene(SceneClass::of<SceneA>());
    // Looks the bands up at the moment of the call, since the controller makes them during
    // toScene. The bottom band is expected last and the top band just before it.
    auto bandsOnTop = [&] {
        const int n = main->numChildren();
        return main->getChildAt(n - 2).get() == sc->blackTopMC.get() &&
               main->getChildAt(n - 1).get() == sc->blackBottomMC.get();
    };
    // The cover is added to Main at the request, and the new scene on the covered tick. Either
    // would bury the bands if they were not lifted again each time.
    EXPECT_TRUE(bandsOnTop()) << "at the request, above the cover";
    for (int i = 0; i < 8; ++i) rt->runFrame();  // to the covered tick: the new scene and the cover go on top
    ASSERT_EQ(calls, (std::vector<std::string>{"SceneA.built"}));
    EXPECT_TRUE(bandsOnTop()) << "on the covered tick, above the new scene and the cover";
    main->removeChild(sc->blackTopMC.get());
    main->removeChild(sc->blackBottomMC.get());
}

// ---- the immediate interstitial ----

TEST_F(Controller, ShowInterNowHoldsTheCoverForTheOverlayAndTouchesNoScene) {
    sc->toScene(SceneClass::of<SceneA>());
    framesUntilStarted();
    finishOpening();
    calls.clear();
    // Without a ready overlay the call does nothing visible. The same call is made again below
    // once the advertising has started.
    sc->showInterNow("Houchi");
    EXPECT_FALSE(sc->loading->isShown()) << "nothing ready: no cover";

    main->adManager->useInterAdMC(nullptr, nullptr);
    zvtest::startAds(*main->adManager, "max_rec_and=MR-1");
    sc->showInterNow("Houchi");
    EXPECT_EQ(sc->loading->innerMc->currentFrame(), 2) << "the pre-advertisement face";
    EXPECT_EQ(main->getChildAt(main->numChildren() - 1).get(), sc->loading.get());
    // 8 ticks close the cover; the closed tick enters the wait and counts 1; the
    // overlay starts on the tick that counts 24 / 1.2 = 20. No frame-rate gate.
    int n = 0;
    while (!main->adManager->isShownInterAdMC() && n < 100) {
        rt->runFrame();
        ++n;
    }
    // The eighth tick both closes the cover and counts 1, so 19 more bring the count to 20.
    EXPECT_EQ(n, 8 + 19);
    for (int i = 0; i < 30; ++i) rt->runFrame();
    EXPECT_EQ(sc->loading->currentFrame(), 11) << "held closed while the overlay is on screen";
    main->adManager->closeInterAdMC();
    rt->runFrame();
    EXPECT_TRUE(sc->loading->isPlaying()) << "the cover opens on the next tick";
    finishOpening();
    EXPECT_FALSE(sc->loading->isShown());
    EXPECT_TRUE(calls.empty()) << "no scene is removed, built or started";
    // Unlike a scene change, this leaves the current scene started throughout: the cover closes
    // and opens over it.
    EXPECT_TRUE(sc->is_start);
    EXPECT_EQ(sc->inter_hairu_flg, 0);
}

TEST_F(Controller, ShowInterNowPausesWhileSuspended) {
    sc->toScene(SceneClass::of<SceneA>());
    framesUntilStarted();
    finishOpening();
    main->adManager->useInterAdMC(nullptr, nullptr);
    zvtest::startAds(*main->adManager, "max_rec_and=MR-1");
    sc->showInterNow("Houchi");
    // Ten ticks take the sequence past the closing and into the wait, 17 short of the 27 it needs.
    for (int i = 0; i < 10; ++i) rt->runFrame();
    main->chudanFlg = 1;
    // Fifty frames are far more than the 17 still owed, so the overlay would have appeared here if
    // suspended ticks counted.
    for (int i = 0; i < 50; ++i) rt->runFrame();
    EXPECT_FALSE(main->adManager->isShownInterAdMC());
    main->chudanFlg = 0;
    int n = 0;
    while (!main->adManager->isShownInterAdMC() && n < 100) {
        rt->runFrame();
        ++n;
    }
    EXPECT_EQ(n, 27 - 10) << "the wait goes on where it stood";
}

// ---- the scene of a display object ----

TEST_F(Controller, GetParentSceneFindsTheCurrentSceneAmongTheAncestors) {
    sc->toScene(SceneClass::of<SceneA>());
    framesUntilStarted();
    auto scene = std::dynamic_pointer_cast<rt::Sprite>(sc->getStartScene());
    ASSERT_TRUE(scene);
    auto holder = std::make_shared<rt::Sprite>();
    auto inner = std::make_shared<rt::Sprite>();
    scene->addChild(holder);
    // inner is two levels below the scene, so the search has to climb through holder and cannot
    // stop at the first parent.
    holder->addChild(inner);
    auto outside = std::make_shared<rt::Sprite>();
    main->addChild(outside);

    EXPECT_EQ(sc->getParentScene(inner.get()), sc->getStartScene());
    EXPECT_EQ(sc->getParentScene(holder.get()), sc->getStartScene());
    EXPECT_EQ(sc->getParentScene(outside.get()), nullptr);
    EXPECT_EQ(sc->getParentScene(scene.get()), nullptr) << "only ancestors count";
    EXPECT_EQ(sc->getParentScene(nullptr), nullptr);
    sc->toScene(SceneClass::of<SceneB>());
    // No frame has run since the request, so inner still hangs below A. The answer is null because
    // A stopped being the current scene at the request.
    EXPECT_EQ(sc->getParentScene(inner.get()), nullptr) << "no current scene during a change";
}

// ---- deep tear-down of a deleted scene ----

TEST_F(Controller, DeepTearDownEmptiesTheDeletedSceneOnlyWhenSwitchedOn) {
    // Holds a share in each piece, so the pieces can still be examined after the controller has
    // let the scene go.
    struct Tree {
        std::shared_ptr<rt::Sprite> scene;
        std::shared_ptr<rt::MovieClip> clip;
        std::shared_ptr<rt::Bitmap> bitmap;
        std::shared_ptr<rt::BitmapData> picture;
    };
    auto enter = [&](const SceneClass& cls) {
        sc->toScene(cls);
        framesUntilStarted();
        finishOpening();
        Tree t;
        t.scene = std::dynamic_pointer_cast<rt::Sprite>(sc->getStartScene());
        t.clip = std::make_shared<rt::MovieClip>();
        // Several frames make it a clip that can play, so that a stopped clip after the tear-down
        // can be told from an untouched one.
        t.clip->setTotalFrames(5);
        t.picture = std::make_shared<rt::BitmapData>(4, 4, false, 0xFF00FF00);
        t.bitmap = std::make_shared<rt::Bitmap>(t.picture);
        t.clip->addChild(t.bitmap);
        t.scene->addChild(t.clip);
        return t;
    };
    struct Case {
        bool autoDel, dispose;
    };
    // The settings build on each other: with both off the tree is left as it was, autoDel stops
    // the clips and empties the containers, and dispose on top of that destroys the picture data
    // too.
    for (Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(::testing::Message() << "autoDel " << c.autoDel << " dispose " << c.dispose);
        // Set before A is entered, so in the later rounds they also govern the deletion of the B
        // left over from the round before.
        sc->autoDelFlg = c.autoDel;
        sc->set_scene_change_dispose(c.dispose);
        Tree t = enter(SceneClass::of<SceneA>());
        enter(SceneClass::of<SceneB>());  // deletes A
        EXPECT_EQ(t.scene->parent(), nullptr);
        EXPECT_EQ(t.scene->numChildren(), c.autoDel ? 0 : 1);
        EXPECT_EQ(t.clip->isPlaying(), !c.autoDel);
        EXPECT_EQ(t.clip->numChildren(), c.autoDel ? 0 : 1);
        // The bitmap lets go of its picture in both rounds with autoDel on, but the picture itself
        // survives without dispose, so other holders can go on using it.
        EXPECT_EQ(t.bitmap->bitmapData() == nullptr, c.autoDel);
        EXPECT_EQ(t.picture->isDisposed(), c.dispose);
    }
}

TEST_F(Controller, DeepTearDownGivesUpAfterFiveHundredRemovalsPerContainer) {
    sc->autoDelFlg = true;
    sc->USE_TRACE_FLG = true;
    sc->toScene(SceneClass::of<SceneA>());
    framesUntilStarted();
    auto scene = std::dynamic_pointer_cast<rt::Sprite>(sc->getStartScene());
    auto crowd = std::make_shared<rt::Sprite>();
    // The name is what the warning prints, which ties the message to this container.
    crowd->setName("crowd");
    // One child more than the limit, so 500 removals leave exactly one behind. With just 500 the
    // giving up could not be seen.
    for (int i = 0; i < SceneController::TEAR_DOWN_MAX + 1; ++i) crowd->addChild(std::make_shared<rt::Sprite>());
    scene->addChild(crowd);
    rt->log().clear();
    sc->toScene(SceneClass::of<SceneB>());
    framesUntilStarted();
    EXPECT_EQ(crowd->numChildren(), 1);
    // The limit counts per container: stopping inside crowd does not keep the scene from letting
    // go of crowd itself.
    EXPECT_EQ(scene->numChildren(), 0) << "the scene's own walk goes on";
    EXPECT_TRUE(rt->log().contains("[SceneController] <WARNING> crowd の子を 500 個外したところで打ち切ります。"));
}

// ---- development aids ----

TEST_F(Controller, DebugOverlayStaysAboveTheCoverAndShowsTheFrameRate) {
    sc->set_debug_on(10, 20);
    ASSERT_TRUE(sc->statsmc);
    EXPECT_EQ(sc->statsmc->parent(), main.get());
    EXPECT_DOUBLE_EQ(sc->statsmc->x(), 10);
    EXPECT_DOUBLE_EQ(sc->statsmc->y(), 20);
    sc->toScene(SceneClass::of<SceneA>());
    // The new scene and the cover are both put on top on this tick, so it is the one that would
    // bury the overlay.
    for (int i = 0; i < 8; ++i) rt->runFrame();  // to the covered tick
    EXPECT_EQ(main->getChildAt(main->numChildren() - 1).get(), sc->statsmc.get()) << "kept above the cover";
    // Sixty frames are 2.5 s at 24 a second, enough for a measured rate to appear beside the
    // target rate.
    for (int i = 0; i < 60; ++i) rt->runFrame();
    // The overlay is held under a more general type, so it is cast to a container before its text
    // field is looked up by name.
    auto text = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(sc->statsmc)->child<rt::TextField>("txt_stats");
    ASSERT_TRUE(text);
    EXPECT_NE(text->text().find("FPS 24 / 24"), std::string::npos) << text->text();
    EXPECT_NE(text->text().find(" MB"), std::string::npos);
}

TEST_F(Controller, ChudanMCStopsAndRecordsThePlayingClipsOfATree) {
    auto root = std::make_shared<rt::MovieClip>();
    auto playing = std::make_shared<rt::MovieClip>();
    auto stopped = std::make_shared<rt::MovieClip>();
    auto deep = std::make_shared<rt::MovieClip>();
    auto holder = std::make_shared<rt::Sprite>();
    // Already stopped before the walk, so it must not be recorded: the record holds just the clips
    // that the walk itself stopped.
    stopped->stop();
    root->addChild(playing);
    root->addChild(stopped);
    root->addChild(holder);
    holder->addChild(deep);
    sc->chudanMCAll(root.get());
    // The walk goes depth first, with a parent before its children and the root included. holder
    // is a plain sprite and is not recorded, but the walk passes through it to reach deep.
    EXPECT_EQ(sc->chudanMC, (std::vector<std::shared_ptr<rt::MovieClip>>{root, playing, deep}));
    for (auto& mc : {root, playing, stopped, deep}) EXPECT_FALSE(mc->isPlaying());
    sc->clearChudanMC();
    EXPECT_TRUE(sc->chudanMC.empty());
}
