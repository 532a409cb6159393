// Suspend and resume: the lifecycle keys, the restart after a long absence, the
// application's own pauses, the resume interstitial, play time and the exit.
#include <algorithm>
#include <functional>
#include <limits>

#include "ad_units.h"
#include "life_fixture.h"
#include "lib/Loading.h"
#include "system/MyNotifications.h"
#include "system/MyOptIn.h"
#include "src/scene/SceneBase.h"

namespace {

std::vector<std::string>* g_calls = nullptr;

// A title scene that records what the scene controller does with it.
class TitleProbe : public rt::Sprite, public IFScene {
public:
    static constexpr const char* CLASS_NAME = "TitleProbe";
    TitleProbe() { note("built"); }
    void _start() override { note("_start"); }
    void _remove() override {}
    void _delete() override {}
    void _taiki() override {}
    void _fukki() override {}
    void _chudan() override { note("_chudan"); }
    void _active() override { note("_active"); }

private:
    void note(const char* what) {
        if (g_calls) g_calls->push_back(std::string("Title.") + what);
    }
};

// A real scene on the scene base, whose loop writes play progress as the game's scenes do.
class SceneProbe : public SceneBase {
public:
    static constexpr const char* CLASS_NAME = "SceneProbe";
    SceneProbe() : SceneBase("StickerScene") {}
    void _start() override { registerLoop(); }

protected:
    void play_loop() override {
        if (Main* m = Main::getInstance(); m && m->pro) m->pro->play_loop();
    }
};

// A scene controller on the root, starting a change to the title probe.
template <class Title = TitleProbe>
std::shared_ptr<SceneController> titleController(Main& main) {
    main.titleSceneClass = SceneClass::of<Title>();
    auto sc = std::make_shared<SceneController>(&main, main.adManager,
                                                [](const SceneClass&, const SceneClass&) { return false; });
    sc->registScence(main.titleSceneClass);
    main.sceneController = sc;
    sc->toScene(main.titleSceneClass);
    return sc;
}

class LifeCycle : public life::LifeFixture {
protected:
    void SetUp() override {
        g_calls = &calls;
        boot();
        launch();
        main->titleSceneClass = SceneClass::of<TitleProbe>();
        auto* m = main.get();
        main->adManager->useInterAdMC([m](bool v, const std::string& k) { m->interAdStartCallback(v, k); },
                                      [m](bool v, const std::string& k) { m->interAdEndCallback(v, k); });
    }
    void TearDown() override {
        life::LifeFixture::TearDown();
        g_calls = nullptr;
    }
    // A scene controller showing the title, its cover gone.
    void withTitleScene() {
        auto sc = titleController(*main);
        frames(60);
        ASSERT_TRUE(sc->getStartClass() == main->titleSceneClass);
        ASSERT_FALSE(sc->loading->isShown());
        calls.clear();
    }
    // Everything the resume interstitial needs, so that only the case under test withholds it.
    void readyResumeInterstitial() {
        main->adManager->setChudanFukkiOn(true);
        zvtest::startAds(*main->adManager);
    }

    std::vector<std::string> calls;
};

}  // namespace

TEST_F(LifeCycle, RestartOnlyAfterFifteenMinutesAway) {
    withTitleScene();
    struct Case {
        double seconds;
        bool restarts;
    };
    // One platform suspension after another: each measures its own absence.
    const Case cases[] = {{899, false}, {900, true}, {0, false}, {899.9, false}, {3600, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        runtime->log().clear();
        calls.clear();
        main->pro->enableTitleEnd();
        main->adManager->setChudanFukkiOn(true);
        main->adManager->setHouchiOn(true);

        runtime->deactivate();
        // The lifecycle keys are written and flushed at the suspension itself.
        EXPECT_EQ(store->flushed("System.LastLaunch").toNumber(), double(nowSec()));
        EXPECT_FALSE(store->flushed("System.PlayTimeSec").isUndefined());
        away(c.seconds);
        runtime->activate();
        frames(60);

        EXPECT_EQ(logged(life::kRebootLine), c.restarts);
        const bool rebuilt = std::count(calls.begin(), calls.end(), "Title.built") == 1;
        EXPECT_EQ(rebuilt, c.restarts) << ::testing::PrintToString(calls);
        EXPECT_EQ(main->pro->isTitleEnd(), !c.restarts) << "the title opens on its title screen again";
        EXPECT_EQ(main->adManager->getChudanFukkiOn(), !c.restarts);
        EXPECT_EQ(main->adManager->getHouchiOn(), !c.restarts);
        EXPECT_EQ(main->chudanFlg, 0);
        EXPECT_EQ(runtime->stage().frameRate(), 24);
    }
}

TEST_F(LifeCycle, FirstSuspensionStoresTheTimeAndAMissingTimeNeverRestarts) {
    ASSERT_TRUE(store->get("System.LastLaunch").isNull() || store->get("System.LastLaunch").toInt() == 0)
        << "a fresh install";
    runtime->deactivate();
    EXPECT_EQ(store->flushed("System.LastLaunch").toNumber(), double(nowSec()));
    away(1000);
    runtime->activate();
    EXPECT_TRUE(logged(life::kRebootLine)) << "the first resume goes through the check as usual";

    // A missing or zero time never restarts, however long the absence.
    for (SaveValue lost : {SaveValue(), SaveValue(0)}) {
        runtime->log().clear();
        runtime->deactivate();
        store->data["System.LastLaunch"] = lost;
        away(100000);
        runtime->activate();
        EXPECT_FALSE(logged(life::kRebootLine));
    }
}

TEST_F(LifeCycle, AppCausedPauseHeldAnHourRestartsNothingAndOffersNoInterstitial) {
    readyResumeInterstitial();
    // A video advertisement: the facade pauses, the platform then suspends and resumes
    // the app around the video, and the facade resumes at its end.
    shori->deactivate();
    EXPECT_TRUE(MainShori::chudanSystemFlg);
    EXPECT_EQ(main->chudanFlg, 1);
    runtime->deactivate();
    away(3600);
    runtime->activate();
    EXPECT_EQ(main->chudanFlg, 1) << "the platform's resume waits for the app's own";
    EXPECT_EQ(runtime->stage().frameRate(), 0);
    EXPECT_FALSE(logged("[Main] activateCallback()"));
    shori->activate();

    EXPECT_EQ(main->chudanFlg, 0);
    EXPECT_FALSE(MainShori::chudanSystemFlg);
    EXPECT_FALSE(logged(life::kRebootLine));
    EXPECT_FALSE(main->adManager->isShownInterAdMC());
    EXPECT_FALSE(logged(life::kChudanInterLine));

    // The same absence caused by the platform alone does restart.
    runtime->deactivate();
    away(3600);
    runtime->activate();
    EXPECT_TRUE(logged(life::kRebootLine));
}

// Two application pauses at once (the share sheet opened from under a video): the app
// runs again only when both have ended, whichever ends first, and the platform's
// return in between changes nothing.
TEST_F(LifeCycle, ApplicationPausesNest) {
    readyResumeInterstitial();
    for (bool innerEndsFirst : {true, false}) {
        SCOPED_TRACE(innerEndsFirst ? "the inner pause ends first" : "the outer pause ends first");
        runtime->log().clear();
        shori->deactivate();
        shori->deactivate();
        shori->activate();
        EXPECT_EQ(main->chudanFlg, 1) << "one pause still holds the app";
        EXPECT_TRUE(MainShori::chudanSystemFlg);
        EXPECT_EQ(runtime->stage().frameRate(), 0);
        runtime->deactivate();
        away(90000);
        runtime->activate();
        EXPECT_EQ(main->chudanFlg, 1) << "the platform's return waits for the app's last pause";
        EXPECT_FALSE(logged("[Main] activateCallback()"));
        shori->activate();

        EXPECT_EQ(main->chudanFlg, 0);
        EXPECT_FALSE(MainShori::chudanSystemFlg);
        EXPECT_EQ(runtime->stage().frameRate(), 24);
        EXPECT_EQ(countLogged("[Main] activateCallback()"), 1);
        EXPECT_FALSE(logged(life::kRebootLine));
        EXPECT_FALSE(logged(life::kChudanInterLine));
        // An end without its start (a video refused before it showed) ends nothing more.
        shori->activate();
        runtime->deactivate();
        shori->activate();
        EXPECT_EQ(main->chudanFlg, 1) << "a stray end does not resume the platform's pause";
        runtime->activate();
        EXPECT_EQ(main->chudanFlg, 0);
    }
}

// The platform takes the app away during an application pause (the home button just as a
// video ends): the end of that pause leaves the app suspended, silent and without
// frames, until the platform gives it back; the absence counts from the pause's end.
TEST_F(LifeCycle, PlatformPauseDuringAnApplicationPauseIsRemembered) {
    withTitleScene();
    struct Case {
        double videoSeconds, awaySeconds;
        bool restarts;
    };
    const Case cases[] = {{30, 899, false}, {3600, 60, false}, {30, 900, true}, {0, 86400, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.videoSeconds) + " s of video, " +
                     ::testing::PrintToString(c.awaySeconds) + " s away");
        runtime->log().clear();
        calls.clear();
        shori->deactivate();
        away(c.videoSeconds);
        runtime->deactivate();
        shori->activate();
        EXPECT_EQ(main->chudanFlg, 1);
        EXPECT_EQ(runtime->stage().frameRate(), 0) << "no frames in the background";
        EXPECT_FALSE(MainShori::chudanSystemFlg);
        EXPECT_FALSE(logged("[Main] activateCallback()"));
        EXPECT_EQ(store->flushed("System.LastLaunch").toNumber(), double(nowSec()));
        frames(3);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "Title._active"), 0) << "the scene was not resumed";

        away(c.awaySeconds);
        runtime->activate();
        frames(60);
        EXPECT_EQ(main->chudanFlg, 0);
        EXPECT_EQ(runtime->stage().frameRate(), 24);
        EXPECT_EQ(logged(life::kRebootLine), c.restarts);
    }
}

TEST_F(LifeCycle, ResumeInterstitialNeedsEveryCondition) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool shown;
    };
    const Case cases[] = {
        {"all conditions hold", [] {}, true},
        {"opt-in chain not completed", [this] { shori->optIn->setCompletedForTest(false); }, false},
        {"resume interstitial off", [this] { main->adManager->setChudanFukkiOn(false); }, false},
        {"no rectangle ready", [this] { main->adManager->enableAdFailureMode(); }, false},
        {"house full-screen advertisement on screen",
         [this] {
             main->domain = "ads.example.invalid";
             main->adManager->useJishaZengamen();
             main->adManager->showJishaZengamen();
             ASSERT_TRUE(main->adManager->isShownJishaZengamen());
         },
         false},
        {"loading cover on screen",
         [this] { main->addChild(main->sceneController->loading); }, false},
    };
    withTitleScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        readyResumeInterstitial();
        c.arrange();
        runtime->log().clear();
        runtime->deactivate();
        away(60);
        runtime->activate();
        EXPECT_EQ(main->adManager->isShownInterAdMC(), c.shown);
        EXPECT_EQ(logged(life::kChudanInterLine), c.shown);
        // Undo the case for the next one.
        main->adManager->closeInterAdMC();
        main->adManager->closeJishaZengamen();
        shori->optIn->setCompletedForTest(true);
        main->removeChild(main->sceneController->loading);
    }
}

TEST_F(LifeCycle, SuspendStopsTheFrameRateOnceAndResumeRestoresIt) {
    runtime->stage().setFrameRate(30);
    main->fps = 30;
    runtime->deactivate();
    EXPECT_EQ(main->chudanFlg, 1);
    EXPECT_EQ(runtime->stage().frameRate(), 0);
    runtime->deactivate();
    EXPECT_EQ(main->fps, 30) << "a second deactivate must not take the 0 of the suspension";
    EXPECT_EQ(countLogged("[Main] deactivateCallback() @ アプリ中断。"), 1);
    size_t flushes = store->flushes.size();
    shori->deactivate(false);
    EXPECT_EQ(store->flushes.size(), flushes) << "no second write of the lifecycle keys";

    runtime->activate();
    EXPECT_EQ(runtime->stage().frameRate(), 30);
    EXPECT_EQ(countLogged("[Main] activateCallback() @ アプリ復帰。"), 1);
    runtime->activate();
    EXPECT_EQ(countLogged("[Main] activateCallback() @ アプリ復帰。"), 1) << "running: only the active flag";
}

TEST_F(LifeCycle, SceneIsToldOfSuspendAndResume) {
    withTitleScene();
    runtime->deactivate();
    runtime->activate();
    EXPECT_EQ(calls, (std::vector<std::string>{"Title._chudan", "Title._active"}));
}

TEST_F(LifeCycle, EverySoundStaysStoppedWhileSuspended) {
    auto sound = runtime->assets().createSound("SE_BUTTON");
    ASSERT_TRUE(sound);
    runtime->sound().play(sound, 0, 100);
    runtime->deactivate();
    EXPECT_EQ(runtime->sound().activeChannels(), 0);
    // A sound started behind the game's back is stopped at the next tick that comes.
    runtime->sound().play(sound, 0, 100);
    runtime->stage().setFrameRate(24);
    frames(1);
    EXPECT_EQ(runtime->sound().activeChannels(), 0);
    runtime->stage().setFrameRate(0);

    runtime->activate();
    runtime->sound().play(sound, 0, 100);
    frames(2);
    EXPECT_EQ(runtime->sound().activeChannels(), 1) << "the silencing ends with the suspension";
}

TEST_F(LifeCycle, PlayTimeCountsEachStayInTheForeground) {
    away(100);  // launch to the first suspension
    runtime->deactivate();
    EXPECT_EQ(store->flushed("System.PlayTimeSec").toInt(), 100);
    away(5000);
    runtime->deactivate();  // already suspended: nothing added
    runtime->activate();
    EXPECT_EQ(store->flushed("System.PlayTimeSec").toInt(), 100);
    away(50.9);
    runtime->deactivate();
    EXPECT_EQ(store->flushed("System.PlayTimeSec").toInt(), 150);
    // The clock went back during the stay: nothing is added.
    runtime->activate();
    away(-30);
    runtime->deactivate();
    EXPECT_EQ(store->flushed("System.PlayTimeSec").toInt(), 150);
}

// Stored numbers past the 64-bit range (a damaged or foreign save) saturate: the play
// time stays at the limit, and a launch time far off in either direction is handled.
TEST_F(LifeCycle, StoredNumbersBeyondTheLimitsSaturate) {
    const double kMax = double(std::numeric_limits<int64_t>::max());
    const double kMin = double(std::numeric_limits<int64_t>::min());
    struct Case {
        const char* stored;
        double expected;
    } cases[] = {{"9223372036854775807", kMax}, {"1e300", kMax}, {"-1e300", kMin}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        store->data["System.PlayTimeSec"] = SaveValue(std::string(c.stored));
        runtime->activate();
        away(100);
        runtime->deactivate();
        EXPECT_EQ(store->flushed("System.PlayTimeSec").toNumber(), c.expected);
    }
    for (const char* last : {"-9.3e18", "9.3e18"}) {
        SCOPED_TRACE(last);
        runtime->log().clear();
        store->data["System.LastLaunch"] = SaveValue(std::string(last));
        away(1);
        runtime->activate();
        EXPECT_EQ(logged(life::kRebootLine), last[0] == '-') << "a launch time in the far past is a long absence";
        runtime->deactivate();
    }
}

TEST_F(LifeCycle, ExitWritesPendingProgressAndVolumeThenEnds) {
    main->soundMaster = std::make_shared<SoundMaster>();
    SoundDG::regist();
    main->soundMaster->initMasterVolume();
    frames(30);
    // The last frame's progress (written lazily by the scene loops) and a volume
    // change made just before quitting (written Main::fps frames later).
    main->pro->tutorialEnd();
    main->soundMaster->bgmVol(0.3);
    ASSERT_TRUE(main->pro->isDirty());
    runtime->exiting();

    EXPECT_EQ(store->flushed("tutorial").toInt(), 1);
    EXPECT_DOUBLE_EQ(store->flushed("bgmVol").toNumber(), 0.3);
    EXPECT_FALSE(main->pro->isDirty());
    EXPECT_TRUE(logged("[Main] exitCallback() @ アプリ終了。"));
    EXPECT_TRUE(shori->notification->isDisposed);
    EXPECT_EQ(shori->main, nullptr);
    EXPECT_TRUE(runtime->platform().exitRequested());
    EXPECT_EQ(runtime->platform().exitCode(), 0);
}

using LifeStartup = life::LifeFixture;

TEST_F(LifeStartup, NewUserMarkerWhileTheInstallBeaconHasNotSucceeded) {
    struct Case {
        const char* what;
        SaveValue install;
        bool marked;
    };
    const Case cases[] = {
        {"no install key", SaveValue(), true},
        {"install 0", SaveValue(0), true},
        {"install as text \"0\"", SaveValue("0"), true},
        {"install 1", SaveValue(1), false},
        {"install as text \"1\"", SaveValue("1"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boot();
        if (!c.install.isUndefined()) store->data["install"] = c.install;
        store->data["System.EventUserKubun"] = SaveValue(0);
        launch();
        EXPECT_EQ(store->flushed("System.EventUserKubun").toInt(), c.marked ? 1 : 0);
        TearDown();
    }
}

TEST_F(LifeStartup, SuspendAndResumeGoOnWithoutAMissingManager) {
    // What follows the return: nothing more, a scene change started as the select starts
    // one (with its sound), the application's exit, or the end of the opt-in chain (which
    // a step run at the return may complete at once).
    enum class Then { Nothing, SceneChange, Exit, OptInCompletes };
    struct Case {
        const char* what;
        void (*drop)(Main&);
        double awaySeconds;
        Then then = Then::Nothing;
    };
    auto pointer = [](Main& m) { m.myClickManager.reset(); };
    auto ads = [](Main& m) { m.adManager.reset(); };
    auto sound = [](Main& m) { m.soundMaster.reset(); };
    auto progress = [](Main& m) { m.pro.reset(); };
    auto saves = [](Main& m) { m.so.reset(); };
    auto buttons = [](Main& m) { m.buttonManager.reset(); };
    const Case cases[] = {
        {"pointer input", pointer, 60},
        {"advertising facade", ads, 60},
        {"sound", sound, 60},
        // The restart stops the music and effects only when the sound exists.
        {"sound, then a restart", sound, 3600},
        // The restart's scene change drops the leaving title's pointer registrations.
        {"pointer input, then a restart", pointer, 3600},
        // The restart turns the interstitials off and the title screen on through them.
        {"advertising facade, then a restart", ads, 3600},
        {"play progress, then a restart", progress, 3600},
        {"sound, then a scene change", sound, 60, Then::SceneChange},
        {"pointer input, then a scene change", pointer, 60, Then::SceneChange},
        // Without a store nothing is remembered: no time of leaving, so no restart.
        {"save store, then a restart and a scene change", saves, 3600, Then::SceneChange},
        {"play progress, then the exit", progress, 60, Then::Exit},
        {"save store, then the exit", saves, 60, Then::Exit},
        {"buttons, then a restart", buttons, 3600},
        {"advertising facade, then the end of the opt-in chain", ads, 60, Then::OptInCompletes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boot();
        launch();
        // A real scene, as the restart's change removes and deletes the scene it leaves.
        auto sc = titleController<SceneProbe>(*main);
        frames(60);
        ASSERT_FALSE(sc->loading->isShown());
        // Progress not yet written, as after any change made since the last frame.
        main->pro->tutorialEnd();
        c.drop(*main);
        const bool stores = bool(main->so);
        runtime->deactivate();
        EXPECT_EQ(main->chudanFlg, 1);
        EXPECT_EQ(runtime->stage().frameRate(), 0);
        if (stores) {
            EXPECT_EQ(store->flushed("System.LastLaunch").toNumber(), double(nowSec())) << "the other steps still run";
        }
        EXPECT_TRUE(logged("[Main] deactivateCallback() @ アプリ中断。"));
        away(c.awaySeconds);
        runtime->activate();
        EXPECT_EQ(main->chudanFlg, 0);
        EXPECT_EQ(runtime->stage().frameRate(), 24);
        EXPECT_TRUE(logged("[Main] activateCallback() @ アプリ復帰。"));
        const bool restarts = stores && c.awaySeconds >= 900;
        EXPECT_EQ(logged(life::kRebootLine), restarts);
        if (c.then == Then::SceneChange) {
            sc->toScene(main->titleSceneClass);
            Main::playSE("SE_UI_KIRIKAE");
        }
        if (c.then == Then::OptInCompletes) shori->initAfterOptIn();
        if (c.then == Then::Exit) {
            runtime->exiting();
            EXPECT_TRUE(logged("[Main] exitCallback() @ アプリ終了。"));
            EXPECT_TRUE(runtime->platform().exitRequested());
        } else {
            // The change, the restart's included, runs to its end: the title under an open cover.
            EXPECT_EQ(sc->loading->isShown(), restarts || c.then == Then::SceneChange);
            frames(60);
            EXPECT_TRUE(sc->getStartClass() == main->titleSceneClass);
            EXPECT_FALSE(sc->loading->isShown());
        }
        TearDown();
    }
}
