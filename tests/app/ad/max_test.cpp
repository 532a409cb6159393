// The mediation wrapper's event parsing and its desktop simulation: the events each
// call answers with, the rewarded load delay, the dummy banner, MREC box and video.
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "ad_env.h"
#include "jp/quorvane/max/MaxAdViewPosition.h"
#include "jp/quorvane/tenjin/TenjinExtension.h"
#include "jp/quorvane/ump/UMP.h"

namespace {

using adtest::AdEnv;

// A level string is a list of key:value items split at commas. An item without a known key is
// dropped, so a comma inside an error message cuts it short: "bad, try later" reads as "bad". When
// a key comes twice, the later value wins.
TEST(MaxEventLevel, ItemsKeysAndRevenue) {
    struct Case {
        const char* level;
        const char* unit;
        const char* network;
        const char* message;
    };
    const Case cases[] = {
        {"AdUnitID:U1,AdNetworkName:Net", "U1", "Net", ""},
        {"AdUnitID:U1 ,  , AdNetworkName:Net,", "U1", "Net", ""},
        {"  AdUnitID:U1", "  U1", "", ""},  // blanks before the first key stay in the value
        {"AdUnitID:U1,ErrorMessage:bad, try later", "U1", "", "bad"},
        {"AdUnitID:U1,AdUnitID:U2", "U2", "", ""},
        {"nothing known here", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        MaxEvent e = MaxEvent::fromLevel("didLoad", c.level);
        EXPECT_EQ(e.type, "didLoad");
        EXPECT_EQ(e.adUnitID(), c.unit);
        EXPECT_EQ(e.adNetworkName(), c.network);
        EXPECT_EQ(e.errorMessage(), c.message);
    }
    // The white space around commas and an empty item change nothing.
    MaxEvent a = MaxEvent::fromLevel("x", "AdUnitID:U,Revenue:0.25,AdFormat:BANNER");
    MaxEvent b = MaxEvent::fromLevel("x", "AdUnitID:U ,\t, Revenue:0.25 ,AdFormat:BANNER,");
    EXPECT_EQ(a.adUnitID(), b.adUnitID());
    EXPECT_EQ(a.revenueText(), b.revenueText());
    EXPECT_EQ(a.adFormat(), b.adFormat());

    // Blanks around the number are ignored, and an empty or absent value reads as 0. Text that is
    // no number gives NaN, which equals nothing, itself included, so that case needs isnan.
    EXPECT_DOUBLE_EQ(MaxEvent::fromLevel("x", "Revenue: 1.5 ").revenue(), 1.5);
    EXPECT_EQ(MaxEvent::fromLevel("x", "Revenue:").revenue(), 0);
    EXPECT_EQ(MaxEvent::fromLevel("x", "AdUnitID:U").revenue(), 0);
    EXPECT_TRUE(std::isnan(MaxEvent::fromLevel("x", "Revenue:abc").revenue()));
    EXPECT_EQ(MaxAdViewPosition::BOTTOM_CENTER.getPosition(), "bottom_center");
}

// Records each event of MaxEvent::TYPES as one "type unit" string, so a test compares kind, unit
// and order in a single vector.
class Simulation : public AdEnv {
protected:
    std::vector<std::string> events;
    void SetUp() override {
        AdEnv::SetUp();
        pointAt("");
        launchAds();
        Max& max = Max::service();
        max.setup(runtime->stage());
        for (const char* t : MaxEvent::TYPES)
            max.addEventListener(t, [this](rt::Event& e) {
                // The cast is unchecked and holds only while events of these types are sent as
                // MaxEvent. An event about no unit is recorded with the text "null".
                events.push_back(e.type + " " + static_cast<MaxEvent&>(e).adUnitID());
            });
    }
    // The reverse of SetUp: the wrapper was set up on the environment's stage, so it is disposed
    // before the environment goes.
    void TearDown() override {
        Max::service().dispose();
        AdEnv::TearDown();
    }
    // Hands over the events since the last call and leaves the list empty; a bare take() discards
    // what the preparation caused.
    std::vector<std::string> take() { return std::exchange(events, {}); }
    // Taps the centre of the button's bounds in stage coordinates: x 100 and width 40 give 120.
    // Press and release each get a frame of their own, so both are handled before this returns.
    void press(const rt::DisplayObject& button) {
        rt::Rect b = button.getBounds(&runtime->stage());
        double x = b.x + b.width / 2, y = b.y + b.height / 2;
        runtime->input().push({rt::InputRecord::Kind::Press, x, y});
        frames(1);
        runtime->input().push({rt::InputRecord::Kind::Release, x, y});
        frames(1);
    }
};

// No frame runs in this test, so an event that waited for a tick would be missing from take().
TEST_F(Simulation, CallsAnswerInsideTheCall) {
    Max& max = Max::service();
    EXPECT_FALSE(max.isReadyInterstitialAd());
    max.initializeSdk();
    EXPECT_EQ(take(), (std::vector<std::string>{"didInitializeSdk null"}));
    max.initInterstitialAd("IS-1");
    EXPECT_TRUE(max.isReadyInterstitialAd()) << "the dummy interstitial needs no load";
    max.loadInterstitialAd();
    max.createBanner("BN-1", MaxAdViewPosition::BOTTOM_CENTER);
    max.createMRec("MR-1");
    max.hideBanner("BN-1");
    max.hideMRec("MR-1");
    max.showBanner("BN-1");
    // The comparison is exact, so an extra event fails too: initInterstitialAd and
    // loadInterstitialAd together give one didLoad. Hiding reports a collapse and showing an
    // expansion, in call order.
    EXPECT_EQ(take(), (std::vector<std::string>{"didLoad IS-1", "didLoad BN-1", "didLoad MR-1", "didAdCollapsed BN-1",
                                               "didAdCollapsed MR-1", "didAdExpanded BN-1"}));
    EXPECT_EQ(stub().adLayer()->name(), "Max_AdLayer");
    // The last child is drawn on top, so the ad layer must hold the highest index to cover the
    // game.
    EXPECT_EQ(runtime->stage().getChildIndex(stub().adLayer().get()), runtime->stage().numChildren() - 1);
    // It is the position that is refused, not the repeated unit: the loop below creates BN-1 again
    // three times without an exception.
    EXPECT_THROW(max.createBanner("BN-1", MaxAdViewPosition::TOP_LEFT), std::invalid_argument);
    struct Pos {
        const MaxAdViewPosition& p;
        double y;
    };
    // The banner is 100 high, so y 1020 puts its lower edge at 1120, and the middle position is
    // half of 1020, 510.
    for (Pos c : {Pos{MaxAdViewPosition::TOP_CENTER, 0}, Pos{MaxAdViewPosition::CENTERED, 510},
                  Pos{MaxAdViewPosition::BOTTOM_CENTER, 1020}}) {
        max.createBanner("BN-1", c.p);
        EXPECT_EQ(stub().banner()->y(), c.y) << c.p.getPosition();
    }
}

// The delay is counted in ticks, not in clock time: five seconds' worth of frames at the game's
// own rate.
TEST_F(Simulation, RewardedLoadsAfterFiveSecondsOfRunningFrames) {
    Max& max = Max::service();
    max.initializeSdk();
    max.initRewardedAd("RV-1");
    take();
    max.loadRewardedAd();
    int delay = stub().rewardedLoadDelayFrames();
    EXPECT_EQ(delay, main->fps * 5);
    // More frames than the whole delay pass at rate 0, and none of them may count towards it.
    runtime->stage().setFrameRate(0);
    frames(delay + 5);
    EXPECT_FALSE(max.isReadyRewardedAd()) << "ticks stop with the frame rate";
    runtime->stage().setFrameRate(main->fps);
    // One frame short of the full delay, then the last one. This pins the exact tick and shows
    // that the count begins only after the rate is restored.
    frames(delay - 1);
    EXPECT_FALSE(max.isReadyRewardedAd());
    frames(1);
    EXPECT_TRUE(max.isReadyRewardedAd());
    EXPECT_EQ(take(), (std::vector<std::string>{"didLoad RV-1"}));
}

TEST_F(Simulation, VideoButtonsChooseTheEnding) {
    struct Case {
        bool rewarded;
        const char* button;
        std::vector<std::string> events;
    };
    // Only button_watched earns the reward, and didHide comes before it. A failed display reports
    // didFailToDisplay without a didHide.
    const Case cases[] = {
        {false, "button_x", {"didHide IS-1"}},
        {false, "button_close", {"didHide IS-1"}},
        {false, "button_failed", {"didFailToDisplay IS-1"}},
        {true, "button_watched", {"didHide RV-1", "didRewardUser RV-1"}},
        {true, "button_cancel", {"didHide RV-1"}},
        {true, "button_x", {"didHide RV-1"}},
        {true, "button_failed", {"didFailToDisplay RV-1"}},
    };
    Max& max = Max::service();
    max.initializeSdk();
    max.initInterstitialAd("IS-1");
    max.initRewardedAd("RV-1");
    int deactivations = 0, activations = 0;
    runtime->application().addEventListener(rt::ev::DEACTIVATE, [&](rt::Event&) { ++deactivations; });
    runtime->application().addEventListener(rt::ev::ACTIVATE, [&](rt::Event&) { ++activations; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        take();
        // No load call is made for either unit, yet show must answer true here. ASSERT stops the
        // test on false, since the video view is dereferenced below.
        ASSERT_TRUE(c.rewarded ? max.showRewardedAd() : max.showInterstitialAd());
        EXPECT_EQ(take(), (std::vector<std::string>{std::string("didDisplay ") + (c.rewarded ? "RV-1" : "IS-1")}));
        auto& view = *stub().videoView();
        EXPECT_EQ(view.parent(), stub().adLayer().get());
        EXPECT_EQ(view.button_watched->visible(), c.rewarded);
        EXPECT_EQ(view.button_close->visible(), !c.rewarded);
        runtime->stage().setFrameRate(0);  // the app pauses around a video; taps still arrive
        auto button = view.getChildByName(c.button);
        press(*button);
        EXPECT_EQ(take(), c.events);
        EXPECT_EQ(view.parent(), nullptr);
        // The same button after its view has left the layer: a second ending could, for one,
        // reward the user twice for one video.
        press(*button);
        EXPECT_TRUE(take().empty()) << "one ending per show";
        runtime->stage().setFrameRate(main->fps);
    }
    // Seven rows, three interstitial and four rewarded, each give one deactivation and one
    // activation; the repeated taps add none.
    EXPECT_EQ(deactivations, 7);
    EXPECT_EQ(activations, 7);
}

TEST_F(Simulation, BannerRefreshesEveryFifteenSecondsUntilTapped) {
    Max& max = Max::service();
    max.initializeSdk();
    max.createBanner("BN-1", MaxAdViewPosition::BOTTOM_CENTER);
    max.showBanner("BN-1");
    auto& banner = *stub().banner();
    // The name carries 320x50 while the box measures twice that, 640 by 100. The MREC box has the
    // same factor, 300 to 600.
    EXPECT_EQ(banner.name(), "Max_320x50");
    EXPECT_EQ(banner.adWidth(), 640);
    EXPECT_EQ(banner.adHeight(), 100);
    EXPECT_EQ(banner.layout(), 1);
    EXPECT_TRUE(banner.isAutoRefreshing());
    std::set<int> seen;
    // Each round moves the clock by one interval and runs one frame for the banner to notice it.
    // Only the set of layouts is checked, not their order.
    for (int i = 0; i < 20; ++i) {
        runtime->clock().jump(15000);
        frames(1);
        seen.insert(banner.layout());
    }
    EXPECT_EQ(seen.size(), 3u) << "each of the three layouts comes up";
    int before = banner.layout();
    press(*banner.inner());
    // A tap moves to the next layout and wraps round: from 2 it goes to (2 + 1) % 3 = 0.
    EXPECT_EQ(banner.layout(), (before + 1) % 3);
    EXPECT_FALSE(banner.isAutoRefreshing());
    // Four intervals pass in one jump; the layout must stay, because the tap ended the refreshing.
    runtime->clock().jump(60000);
    frames(1);
    EXPECT_EQ(banner.layout(), (before + 1) % 3);
    max.hideBanner("BN-1");
    max.showBanner("BN-1");
    EXPECT_TRUE(banner.isAutoRefreshing()) << "the next show starts it again";
}

TEST_F(Simulation, MRecBoxIsResizedAndCentred) {
    Max& max = Max::service();
    max.initializeSdk();
    max.createMRec("MR-1");
    auto& box = *stub().mrec();
    EXPECT_EQ(box.name(), "Max_300x250");
    EXPECT_EQ(box.adWidth(), 600);
    max.updateMRecPosition("MR-1", 0.5, 320, 400);
    max.showMRec("MR-1");
    rt::Rect b = box.getBounds(&runtime->stage());
    EXPECT_DOUBLE_EQ(b.width, 320);
    // The height keeps the proportions of the 600 by 500 box: 500 * 320 / 600 is about 266.67. The
    // tolerance allows for rounding in the scaling.
    EXPECT_NEAR(b.height, 500 * 320 / 600.0, 1e-9);
    EXPECT_DOUBLE_EQ(b.x + b.width / 2, 320);
    EXPECT_DOUBLE_EQ(b.y + b.height / 2, 400);
}

// No extension here is installed from a package: on every platform each wrapper's version
// reads "ERROR", with the error and the stack on the debug console and none in the game's
// log. The frames name their functions, file and line.
class ExtensionVersion : public AdEnv {};

// Launching is enough to make the services ask for their versions. Each profile gets its own
// launch and shutdown, so one platform's lines cannot satisfy the check of another.
TEST_F(ExtensionVersion, IsAnErrorOnTheDebugConsoleOnly) {
    struct Case {
        const char* logged;    // the game's log line of the service that asks
        const char* prefix;    // the wrapper's own on the console
        const char* id;
        const char* function;  // the frame below the shared report
        const char* file;
    };
    const Case cases[] = {
        {"Max.extensionVersion: ERROR", "[Max] ", Max::EXTENSION_ID, "Max::extensionVersion()", "Max.cpp:"},
        // Asked before the consent wrapper is made, whose log has no class name until then.
        {"UMP.VERSION: ERROR", "[unknown] ", ump::UMP::EXTENSION_ID, "ump::UMP::VERSION()", "UMP.cpp:"},
        {"MyTenjin.VERSION: 1.5.0.1, TenjinExtension: ERROR", "[TenjinExtension] ", TenjinExtension::EXTENSION_ID,
         "TenjinExtension::extensionVersion()", "TenjinExtension.cpp:"},
    };
    for (const char* profile : {"desktop", "ios", "android"}) {
        ump::Log::className = "unknown";  // as in a new process
        launchAds(profile);
        const auto& log = runtime->log();
        const auto& console = log.consoleLines();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(profile) + " " + c.id);
            EXPECT_TRUE(log.contains(c.logged));
            EXPECT_FALSE(log.contains(std::string(c.prefix) + "<ERROR>"));
            const std::string error = std::string(c.prefix) +
                                      "<ERROR> getExtensionVersion() @ Error: the extension directory of " + c.id +
                                      " is not found";
            auto it = std::find(console.begin(), console.end(), error);
            ASSERT_NE(it, console.end());
            // The two lines after the error are read by index below, so a shorter console must
            // stop the test here.
            ASSERT_GE(console.end() - it, 3) << "the stack trace follows the error";
            // rfind with position 0 tests for a prefix. The line number that follows is left open,
            // so edits to the source do not break the check.
            EXPECT_EQ(it[1].rfind("\tat quorvane::extensionVersion(", 0), 0u) << it[1];
            EXPECT_EQ(it[2].rfind(std::string("\tat ") + c.function + " (", 0), 0u) << it[2];
            EXPECT_NE(it[2].find(c.file), std::string::npos) << it[2];
        }
        shutdown();
    }
}

}  // namespace
