// The root object's decisions: the interstitial rule, the back key, the log format.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "Main.h"
#include "Tables.h"
#include "lib/ButtonManager.h"
#include "lib/Pro.h"
#include "rt/core/runtime.h"
#include "shipped_tables.h"
#include "temp_runtime.h"
#include "src/pop/InfoPop.h"
#include "src/scene/GameScene.h"
#include "src/scene/StickerScene.h"
#include "src/scene/TitleSelectScene.h"
#include "system/AdManager.h"
#include "system/SceneController.h"
#include "tessary/core/BaseClass.h"
#include "tessary/core/BaseClipClass.h"
#include "tessary/core/Log.h"
#include "test_main.h"

namespace {

// Fixture with a fresh Main on a temporary runtime for each test. rt is declared before main, so
// main is destroyed first even without TearDown. TearDown also lets the scene controller go before
// Main, because a controller is built on a raw pointer to it.
struct Root : ::testing::Test {
    zvtest::TempRuntime rt{std::filesystem::path(ZV_SOURCE_DIR "/assets")};
    std::shared_ptr<Main> main;

    void SetUp() override {
        main = zvtest::makeMain();
        // Play progress keeps its stage records by save slot, from the shipped stage table.
        zvtest::loadShippedTexts(*main->dataTables);
        main->pro->createPlayData();
        main->dataTables->loadStageData("test");
        main->pro->stageMax = 32;
        // The array is indexed by stage number, so 33 entries reach stage 32. The filler 3 does
        // not count as cleared: the table's case with two cleared stages still has thirty entries
        // of 3 and is refused.
        main->pro->stageStats.assign(33, 3);
    }
    void TearDown() override {
        main->sceneController.reset();
        main.reset();
    }
    // Marks stages 1 to n with 5 for odd and 4 for even numbers, so both values have to count as
    // cleared: n = 3 gives 5, 4, 5. n must not pass 32, the last index. Marks above n stay, so a
    // caller that wants fewer stages than before refills the array first.
    void clearStages(int n) {
        for (int i = 1; i <= n; ++i) main->pro->stageStats[size_t(i)] = i % 2 ? 5 : 4;
    }
    // Restarts the interstitial bookkeeping, then moves the clock. The reset has to come first, or
    // the jump would lie before the new starting point and not count as elapsed time. The clock
    // takes milliseconds: 120 s is a jump of 120000.
    void secondsSinceInterstitial(int s) {
        main->adManager->resetInterAdCondition();
        rt->clock().jump(int64_t(s) * 1000);
    }
};

const SceneClass kTitle = SceneClass::of<TitleSelectScene>();
const SceneClass kGame = SceneClass::of<GameScene>();
const SceneClass kSticker = SceneClass::of<StickerScene>();

}  // namespace

TEST_F(Root, InterstitialRuleTable) {
    struct Case {
        const char* what;
        int cleared;
        SceneClass from, to;
        int seconds;
        int stage;
        bool clearInter;
        bool rewardRetry;
        bool allowed;
        bool clearFlagAfter;
    };
    // The rows sit in pairs around each limit: 2 against 3 cleared stages, 119 against 120 s, and
    // 59 against 60 s once the clear flag is set. The last column matters as much as the answer,
    // since a refusal for lack of time still uses the flag up, while a refusal because of the
    // scenes or of stage 31 or 32 keeps it.
    const Case cases[] = {
        {"first change after launch", 30, {}, kTitle, 500, 1, false, false, false, false},
        {"two stages cleared", 2, kGame, kTitle, 500, 1, false, false, false, false},
        {"three stages cleared, 120 s", 3, kGame, kTitle, 120, 1, false, false, true, false},
        {"119 s is too soon", 3, kGame, kTitle, 119, 1, false, false, false, false},
        {"leaving the title", 3, kTitle, kGame, 500, 1, false, false, false, false},
        {"leaving the title keeps the clear flag", 3, kTitle, kGame, 500, 1, true, false, false, true},
        {"into the album", 3, kGame, kSticker, 500, 1, true, false, false, true},
        {"out of the album", 3, kSticker, kTitle, 500, 1, false, false, false, false},
        {"after a GOOD ending 60 s pass, flag cleared", 3, kGame, kTitle, 60, 1, true, false, true, false},
        {"after a GOOD ending 59 s do not, flag cleared", 3, kGame, kTitle, 59, 1, true, false, false, false},
        {"stage 31 cleared back to title", 3, kGame, kTitle, 500, 31, true, false, false, true},
        {"stage 32 cleared back to title", 3, kGame, kTitle, 500, 32, true, false, false, true},
        {"retry of stage 31 after a reward", 3, kGame, kGame, 500, 31, false, true, false, false},
        {"retry of an ordinary stage", 3, kGame, kGame, 120, 5, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one Main, so each input is written again here. Without the refill, a row
        // with 2 cleared stages would inherit the 30 of the first row.
        main->pro->stageStats.assign(33, 3);
        clearStages(c.cleared);
        main->pro->setStageSelectNo(c.stage);
        main->pro->setClearInterForTest(c.clearInter);
        c.rewardRetry ? main->pro->enableRewardRetry() : main->pro->disableRewardRetry();
        secondsSinceInterstitial(c.seconds);
        // The call comes before the flag is read because the rule itself may clear the flag.
        EXPECT_EQ(main->interAdCheckCallback(c.from, c.to), c.allowed);
        EXPECT_EQ(main->pro->isClearInter(), c.clearFlagAfter);
    }
}

// The GOOD ending shortens the gap to 60 s for one change. At 61 s the first call passes and uses
// up the flag; no time passes before the second call, which again needs 120 s and is refused.
TEST_F(Root, SecondChangeAfterAGoodEndingNeedsTheFullGapAgain) {
    clearStages(3);
    main->pro->setStageSelectNo(4);
    main->pro->setClearInterForTest(true);
    secondsSinceInterstitial(61);
    EXPECT_TRUE(main->interAdCheckCallback(kGame, kTitle));
    EXPECT_FALSE(main->interAdCheckCallback(kGame, kTitle)) << "no new GOOD ending: 120 s again";
}

TEST_F(Root, RuleLogsItsLinesAndTheTimingLinesOnlyAtTheTimingStep) {
    clearStages(3);
    rt->log().clear();
    main->interAdCheckCallback(kTitle, kGame);
    const auto lines = rt->log().lines();
    // An assertion that ends the test, because the indexing below needs three lines. Leaving the
    // title is refused before the timing step, so no elapsed seconds are logged here.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "[Main] ************** interAdCheckCallback ***************");
    EXPECT_EQ(lines[1], "[Main] 前回のシーンのクラス:[class TitleSelectScene]");
    EXPECT_EQ(lines[2], "[Main] 次のシーンのクラス:[class GameScene]");
    rt->log().clear();
    secondsSinceInterstitial(42);
    main->interAdCheckCallback(kGame, kTitle);
    EXPECT_TRUE(rt->log().contains("[Main] 前回インステ表示してから経過した秒数: 42"));
    EXPECT_TRUE(rt->log().contains("[Main] 前回インステ表示してからのシーンチェンジ数: 0"));
}

TEST_F(Root, BackKeyClosesOverlaysFirstThenReachesTheStartedSceneAndNothingDuringAChange) {
    main->buttonManager = std::make_shared<ButtonManager>();
    main->sceneController = std::make_shared<SceneController>(main.get(), main->adManager, nullptr);
    main->sceneController->registScence(kTitle);
    rt->runFrame();
    // Hands the event straight to Main's handler instead of dispatching it on the stage, and
    // returns whether the handler cancelled the default action.
    auto press = [&](int code) {
        rt::KeyboardEvent e(rt::ev::KEY_DOWN, true);
        e.keyCode = code;
        main->keyDown(e);
        return e.isDefaultPrevented();
    };
    main->sceneController->toScene(kTitle);
    EXPECT_TRUE(press(rt::key::BACK)) << "during the change: default cancelled, no scene reached";
    for (int i = 0; i < 200 && !main->sceneController->is_start; ++i) rt->runFrame();
    auto title = std::dynamic_pointer_cast<TitleSelectScene>(main->sceneController->getStartScene());
    ASSERT_TRUE(title);
    EXPECT_FALSE(title->infoPop) << "nothing reached the scene during the change";

    // The ready flag is set by hand, so the overlay can be shown without loading an advertisement.
    main->adManager->useInterAdMC(nullptr, nullptr);
    main->adManager->isReadyInterAdRectan = true;
    ASSERT_TRUE(main->adManager->showInterAdMC());
    press(rt::key::BACK);
    EXPECT_FALSE(main->adManager->isShownInterAdMC());
    EXPECT_FALSE(title->infoPop) << "the press that closed the overlay goes no further";
    // With the overlay gone, the same key now reaches the title scene, which answers by opening
    // its pop-up of type 3.
    press(rt::key::BACK);
    ASSERT_TRUE(title->infoPop);
    EXPECT_TRUE(title->infoPop->isOpen());
    EXPECT_EQ(title->infoPop->infoType, 3);
    EXPECT_TRUE(press(65)) << "other keys have their default cancelled too";
}

// The three flags are switched on first, so the checks after the callback can fail if the restart
// leaves one of them alone.
TEST_F(Root, RestartTurnsTheInterstitialsOffAndTheTitleBack) {
    main->pro->enableTitleEnd();
    main->adManager->setHouchiOn(true);
    main->adManager->setChudanFukkiOn(true);
    main->rebootCallback();
    EXPECT_FALSE(main->pro->isTitleEnd());
    EXPECT_FALSE(main->adManager->houchiOn());
    EXPECT_FALSE(main->adManager->getChudanFukkiOn());
    EXPECT_TRUE(rt->log().contains("[Main] rebootCallback() @ ゲーム再起動。"));
}

namespace {
// Keeps each call as text that starts with the level it came in on, so a test can tell a debug
// call from a debug message sent on as info. The last three levels also append the name, or "-"
// when there is none.
struct RecordingLogger : IFLogger {
    std::vector<std::string> calls;
    void log(const std::string&, const std::string& m, const Name&) override { calls.push_back("log " + m); }
    void debug(const std::string& m, const Name&) override { calls.push_back("debug " + m); }
    void info(const std::string& m, const Name& n) override { calls.push_back("info " + m + " " + n.value_or("-")); }
    void warning(const std::string& m, const Name& n) override { calls.push_back("warning " + m + " " + n.value_or("-")); }
    void error(const std::string& m, const Name& n) override { calls.push_back("error " + m + " " + n.value_or("-")); }
};

// The using declarations make the inherited log methods callable from the test body.
struct Service : BaseClass {
    using BaseClass::BaseClass;
    using BaseClass::logDebug;
    using BaseClass::logError;
    using BaseClass::logInfo;
    using BaseClass::logWarning;
};

struct Overlay : BaseClipClass {
    using BaseClipClass::BaseClipClass;
    using BaseClipClass::logInfo;
};
}  // namespace

TEST_F(Root, LogLinesAndDebugSwitch) {
    rt->log().clear();
    Log::logInfo("Name", "text");
    Log::logWarning("Name", "text");
    Log::logError("Name", "text");
    EXPECT_EQ(rt->log().lines(),
              (std::vector<std::string>{"[Name] text", "[Name] <WARNING> text", "[Name] <ERROR> text"}));

    rt->log().clear();
    auto logger = std::make_shared<RecordingLogger>();
    Service quiet("Quiet", false, logger);
    quiet.logDebug("hidden");
    quiet.exit();
    // Called twice in a row: the second call must leave the object inactive and, like the first,
    // write nothing while debug lines are off.
    quiet.onDeactivate();
    EXPECT_FALSE(quiet.isActive);
    quiet.onDeactivate();
    EXPECT_FALSE(quiet.isActive);
    EXPECT_TRUE(rt->log().lines().empty()) << "debug lines off: nothing written";
    quiet.logInfo("i");
    quiet.logWarning("w");
    quiet.logError("e");
    EXPECT_EQ(rt->log().lines(),
              (std::vector<std::string>{"[Quiet] i", "[Quiet] <WARNING> w", "[Quiet] <ERROR> e"}));

    Service loud("Loud", true, logger);
    // quiet uses the same logger, so the list is emptied once loud is built and holds just the one
    // debug call when it is compared.
    logger->calls.clear();
    loud.logDebug("shown");
    EXPECT_EQ(logger->calls, (std::vector<std::string>{"info shown Loud"})) << "debug goes to the logger's info";

    rt->log().clear();
    auto overlay = std::make_shared<Overlay>("First");
    // The name is looked up when a line is written, so a line logged after the renaming carries
    // the new name, not the one given at construction.
    overlay->setName("Renamed");
    overlay->logInfo("after");
    EXPECT_EQ(rt->log().lines(), (std::vector<std::string>{"[Renamed] after"}));
}
