// The mediation adapter: what each get_max reply leads to, when the SDK starts, the
// video loads with their back-off, the outcome of every ending of a video, the MREC
// placement in device pixels, and refused play requests.
#include "../server/fake_extensions.h"
#include "ad_env.h"
#include "system/Ad/VideoAdResult.h"
#include "system/ServerAccess/ApiHelper.h"

namespace {

using adtest::AdEnv;
using loopback::AppRoutes;

// Adds a recording native side to the advertising environment. The desktop profile runs on the
// simulated SDK and does not need it; the phone profiles do, and nativeCalls then holds each
// call's name and JSON arguments in order.
class Adapter : public AdEnv {
protected:
    // A native side on a phone profile that answers the start as the SDK does.
    std::vector<std::string> nativeCalls;
    // Call it after launchAds, which boots the runtime that owns the extensions, and before
    // whatever completes the start conditions, or the SDK's first calls find no handlers.
    void nativeSide() {
        auto ext = runtime->natives().create(Max::EXTENSION_ID);
        // The handler is stored in the extension itself, so it holds a raw pointer; a shared one
        // would form a cycle and keep the extension alive.
        ext->define("jp.quorvane.Max.InitializeSdk", [this, e = ext.get()](const nlohmann::json& args) {
            nativeCalls.push_back("InitializeSdk " + args.dump());
            // The start is confirmed from inside the call, so a test sees the SDK initialised as
            // soon as the starting call returns.
            e->emitStatus(MaxEvent::DID_INITIALIZE_SDK, "AdUnitID:null");
            return nlohmann::json();
        });
        for (const char* f : {"InitInterstitialAd", "LoadInterstitialAd", "InitRewardedAd", "LoadRewardedAd",
                              "SetConsentFlowSettings", "CreateBanner", "HideBanner", "CreateMRec", "HideMRec"})
            ext->define(std::string("jp.quorvane.Max.") + f, [this, f](const nlohmann::json& args) {
                nativeCalls.push_back(std::string(f) + " " + args.dump());
                return nlohmann::json();
            });
    }
};

// Runs each reply through a fresh launch and checks whether the SDK starts, which units the
// adapter keeps and what it logs. Desktop and Android read the "_and" names and iOS the "_ios"
// ones, so units for the other platform count as missing. A start needs at least one non-empty
// unit, not all four.
TEST_F(Adapter, GetMaxReplyClassesStartTheSdkOrNot) {
    struct Case {
        const char* name;
        const char* profile;
        std::string reply;
        bool starts;
        const char* is;  // the interstitial unit, "" for none
        const char* rv;
        const char* line;  // a log line the case writes
    };
    const Case cases[] = {
        {"empty", "desktop", "", false, "", "", "apiSuccessHandler() @ 取得データが空のため終了。"},
        {"no ads marker", "desktop", "&chd=0", false, "", "", "apiSuccessHandler() @ 取得データが空のため終了。"},
        {"the four units", "desktop", adtest::kUnits, true, "IS-1", "RV-1", "initSDK() @ SDK 初期化開始..."},
        {"only the interstitial", "android", "max_in_and=IS-A", true, "IS-A", "", "isReadyRewardedAd() @ 利用不可"},
        {"all missing on Android", "android", "max_re_ios=R&max_in_ios=I&max_ban_ios=B&max_rec_ios=M", false, "", "",
         "apiSuccessHandler() @ AdUnitId が一つも含まれていないため終了。"},
        {"iOS reads its own names", "ios", "max_in_and=X&max_in_ios=IS-I", true, "IS-I", "", "SDK 初期化開始"},
        {"empty values", "desktop", "max_in_and=&max_re_and=", false, "", "", "AdUnitId が一つも含まれていない"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reply has to be in place before launchAds, which already sends the request.
        routes.setReply(AppRoutes::GET_MAX, c.reply);
        server.clearLog();
        launchAds(c.profile);
        if (std::string(c.profile) != "desktop") nativeSide();
        ad->setup(std::string("idfa"), true);
        // Twenty seconds would leave room for several retries at 5 s intervals, which gives the
        // single request counted below its meaning.
        run(20000);
        EXPECT_EQ(ad->maxAd->isInitializedSDK, c.starts);
        EXPECT_EQ(ad->maxAd->adUnitIdIS.value_or(""), c.is);
        EXPECT_EQ(ad->maxAd->adUnitIdRV.value_or(""), c.rv);
        // The line about an unavailable rewarded ad is written only on a query, and the case with
        // only an interstitial expects it.
        if (std::string(c.rv).empty()) ad->isReadyRewardedAd();
        EXPECT_TRUE(logged(c.line));
        if (std::string(c.profile) == "ios") {
            // No web host is configured: the SDK gets no privacy address, never "https:///...".
            EXPECT_TRUE(logged("initSDK() @ Web ホストが設定されていないため、プライバシーポリシーの URL を渡しません。"));
            // The whole list is compared, so the order counts, and so does the absence of
            // rewarded, banner and MREC calls when only an interstitial unit came.
            EXPECT_EQ(nativeCalls, (std::vector<std::string>{
                                       "SetConsentFlowSettings [false,\"\",\"\"]",
                                       "InitializeSdk [false]", "InitInterstitialAd [\"IS-I\"]", "LoadInterstitialAd []"}));
        }
        // The list belongs to the fixture and outlives each case's runtime.
        nativeCalls.clear();
        // A reply of any class ends the requests.
        EXPECT_EQ(requestsTo(AppRoutes::GET_MAX).size(), 1u);
        shutdown();
    }
}

TEST_F(Adapter, UndecodableReplyIsRequestedAgainFiveSecondsLater) {
    // "%zz" is no valid percent escape, so decoding fails. Only this one answer is bad; the next
    // request gets the server's usual reply and the SDK starts from it.
    server.answerNext(AppRoutes::GET_MAX, "max_in_and=%zz");
    launchAds();
    ad->setup(std::string(), true);
    run(1000);
    EXPECT_TRUE(logged("[AppLovinMax] <ERROR> apiSuccessHandler() @ 受信データが不正。リトライします。"));
    ASSERT_EQ(requestsTo(AppRoutes::GET_MAX).size(), 1u);
    EXPECT_FALSE(ad->maxAd->isInitializedSDK);
    // Brings the total to 4.9 s, just short of the retry; the 300 ms after it pass the 5 s mark.
    run(3900);
    EXPECT_EQ(requestsTo(AppRoutes::GET_MAX).size(), 1u) << "not before 5 s";
    run(300);
    ASSERT_EQ(requestsTo(AppRoutes::GET_MAX).size(), 2u);
    EXPECT_TRUE(ad->maxAd->isInitializedSDK);
    auto q = servertest::withoutRnd(requestsTo(AppRoutes::GET_MAX)[1]);
    EXPECT_EQ(q, (std::vector<std::pair<std::string, std::string>>{{"app_id", "241"}}));
}

// The start has three conditions, and the last can arrive through either apiSuccessHandler or
// setup, so both orders are tried. A missing identifier blocks the start while an empty string
// passes, which is why the two must not be merged into one value.
TEST_F(Adapter, StartNeedsIdsIdentifierAndConsentWhicheverComesLast) {
    struct Case {
        const char* name;
        std::optional<std::string> idfa;
        bool consent;
        bool setupFirst;
        bool starts;
    };
    const Case cases[] = {
        {"reply after setup", std::string("id"), true, true, true},
        {"reply before setup", std::string("id"), true, false, true},
        {"an empty identifier passes", std::string(), true, false, true},
        {"no identifier", std::nullopt, true, false, false},
        {"no consent", std::string("id"), false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With no server to answer, the test alone decides when the unit ids arrive.
        pointAt("");
        launchAds();
        // Undo what the opt-in chain's completion gave at start-up.
        ad->setup(std::nullopt, false);
        if (c.setupFirst) ad->setup(c.idfa, c.consent);
        // Even a complete setup must not start anything while the unit ids are missing.
        EXPECT_FALSE(ad->maxAd->isInitializedSDK);
        ad->maxAd->apiSuccessHandler(adtest::kUnits);
        if (!c.setupFirst) ad->setup(c.idfa, c.consent);
        EXPECT_EQ(ad->maxAd->isInitializedSDK, c.starts);
        // The simulation answers inside the calls: the units are there at once.
        EXPECT_EQ(ad->isReadyRectan(), c.starts);
        EXPECT_EQ(ad->isReadyFooter(), c.starts);
        shutdown();
    }
}

// Through the opt-in chain's completion on a phone: the identifier is handed over as the
// fetch left it, null before the fetch answers and after a failed one (the SDK waits),
// an empty one as it is (the SDK starts).
TEST_F(Adapter, TheLifecycleStartsTheSdkOnlyOnceAFetchDeliveredAnIdentifier) {
    // The fake holds on to the fetch callbacks, so the test chooses when a fetch answers and
    // whether it fails.
    auto tracking = std::make_shared<servertest::FakeTracking>();
    tracking->state = TrackingExtension::AUTHORIZED;
    PlatformExtensions::setTracking(tracking);
    // Consent has to be answerable before the services are built, and this hook runs between the
    // runtime's boot and their start.
    beforeServices = [this] {
        auto consent = runtime->natives().create(ump::UMP::EXTENSION_ID);
        consent->define(std::string(ump::UMP::EXTENSION_ID) + ".CanRequestAds",
                        [](const nlohmann::json&) { return nlohmann::json(true); });
    };
    pointAt("");
    launchAds("android");
    nativeSide();
    ad->maxAd->apiSuccessHandler(adtest::kUnits);
    ASSERT_TRUE(shori->ump->canRequestAds());
    const std::string waits = "initSDK() @ スキップ: IDFA を取得できていない。";

    shori->initAfterOptIn();
    EXPECT_FALSE(ad->maxAd->isInitializedSDK) << "no fetch has answered yet";
    int answers = 0;
    shori->idfa->getIDFA([&] { ++answers; });
    ASSERT_TRUE(tracking->fetchFailed);
    // Clearing here allows the exact comparison of the failure's lines, and also removes the skip
    // logged by the first attempt, so the count of one further down covers the second attempt
    // alone.
    runtime->log().clear();
    tracking->fetchFailed("no identifier");
    EXPECT_EQ(answers, 1) << "a failed fetch answers too";
    EXPECT_EQ(runtime->log().lines(), (std::vector<std::string>{"[MyIDFA] <ERROR> getIDFA() @ IDFA 取得エラー",
                                                                "[MyIDFA] <ERROR> no identifier"}))
        << "the error's text on a line of its own";
    shori->initAfterOptIn();
    EXPECT_FALSE(ad->maxAd->isInitializedSDK) << "a failed fetch leaves the identifier null";
    EXPECT_EQ(countLogged(waits), 1);

    shori->idfa->getIDFA([] {});
    tracking->fetched("", true);
    shori->initAfterOptIn();
    EXPECT_TRUE(ad->maxAd->isInitializedSDK) << "an empty identifier passes";
    // The SDK is already running here; this fetch shows only that a failure resets the stored
    // identifier from empty to null.
    shori->idfa->getIDFA([] {});
    runtime->log().clear();
    tracking->fetchFailed("");
    EXPECT_FALSE(shori->idfa->idfa().has_value()) << "a failure forgets the identifier an earlier fetch gave";
    EXPECT_EQ(runtime->log().lines(), std::vector<std::string>{"[MyIDFA] <ERROR> getIDFA() @ IDFA 取得エラー"})
        << "no line for an empty error text";
    shutdown();
    // The tracking extension is set statically, outside the runtime, so shutdown() does not undo
    // it and later tests would inherit the fake.
    PlatformExtensions::setTracking(nullptr);
}

TEST_F(Adapter, FailedLoadsBackOffAndWaitWhilePaused) {
    startAds();
    auto& max = *ad->maxAd;
    // The simulation's interstitial is always ready; fake a failure of the rewarded load.
    std::vector<int64_t> delays;
    // The delay doubles from 2 s and stops growing at 16 s. Four rounds reach that limit and two
    // more show that it holds.
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(max.isLoadingReward || max.rewardLoadRetryTimer->running());
        sdkEvent(MaxEvent::DID_FAIL_TO_LOAD, "RV-1");
        delays.push_back(max.rewardLoadRetryTimer->delay());
        // A query while the retry waits starts no load.
        EXPECT_FALSE(ad->isReadyRewardedAd());
        EXPECT_FALSE(max.isLoadingReward);
        // Jumping by exactly the reported delay makes the timer due, and the single frame lets it
        // fire.
        runtime->clock().jump(delays.back());
        frames(1);
        EXPECT_TRUE(max.isLoadingReward) << "the timer loads again";
    }
    EXPECT_EQ(delays, (std::vector<int64_t>{2000, 4000, 8000, 16000, 16000, 16000}));
    // A success resets the attempt count, so a later failure would begin again at 2 s.
    sdkEvent(MaxEvent::DID_LOAD, "RV-1");
    EXPECT_EQ(max.rewardLoadRetryAttempt, 0);
    // A failure while paused schedules nothing; the next resume loads.
    stub().loadRewarded();
    // Set by hand so that the next failure meets a load in progress, as it would in play.
    max.isLoadingReward = true;
    // Marks the app as paused without running the pause itself, so the failure handler's own check
    // is what gets tested.
    main->chudanFlg = 1;
    sdkEvent(MaxEvent::DID_FAIL_TO_LOAD, "RV-1");
    EXPECT_FALSE(max.rewardLoadRetryTimer->running());
    EXPECT_TRUE(max.isSuspendedRewardLoad);
    main->chudanFlg = 0;
    ad->onActivate();
    EXPECT_FALSE(max.isSuspendedRewardLoad);
    EXPECT_TRUE(max.isLoadingReward);
}

TEST_F(Adapter, PausesArePassedOnToTheUnitIdRequest) {
    // Holding the answer keeps the request pending, so there is still a helper to pass the pause
    // on to.
    server.holdNext(AppRoutes::GET_MAX);
    launchAds();
    ASSERT_TRUE(waitSeen(AppRoutes::GET_MAX, 1));
    ApiHelper& request = *ad->maxAd->apiHelper;
    // Goes to the adapter directly, while the return below goes through the facade; both have to
    // reach the helper's flag.
    ad->maxAd->onDeactivate();
    EXPECT_FALSE(request.isActive);
    ad->onActivate();  // the facade's, as at every return from a pause
    EXPECT_TRUE(ad->maxAd->isActive);
    EXPECT_TRUE(request.isActive);
}

TEST_F(Adapter, OutcomeOfEveryEnding) {
    struct Case {
        const char* name;
        bool rewarded;
        int64_t playMs;  // from the start to the ending
        std::vector<std::pair<const char*, int64_t>> events;  // type, ms after the previous one
        const char* result;
        bool delayed;  // decided 1000 ms after the close
    };
    // An interstitial is decided at once: hidden is finished, failed is not. A rewarded video's
    // close is decided 1000 ms later, so a reward reported 500 ms after it still counts. Without a
    // reward, a click or 15 s of play also finishes it: 14 s is cancelled, 15 s is finished. A
    // display failure is decided at once by the same 15 s, so 20 s finishes and 3 s fails.
    const Case cases[] = {
        {"interstitial hidden", false, 0, {{MaxEvent::DID_HIDE, 0}}, VideoAdResult::FINISHED, false},
        {"interstitial failed", false, 0, {{MaxEvent::DID_FAIL_TO_DISPLAY, 0}}, VideoAdResult::FAILED, false},
        {"interstitial clicked clears the reward", false, 0,
         {{MaxEvent::DID_REWARD_USER, 0}, {MaxEvent::DID_CLICK, 0}, {MaxEvent::DID_FAIL_TO_DISPLAY, 0}},
         VideoAdResult::FAILED, false},
        {"rewarded, reward 500 ms after the close", true, 3000,
         {{MaxEvent::DID_HIDE, 0}, {MaxEvent::DID_REWARD_USER, 500}}, VideoAdResult::FINISHED, true},
        {"rewarded closed at 14 s", true, 14000, {{MaxEvent::DID_HIDE, 0}}, VideoAdResult::CANCELED, true},
        {"rewarded closed at 15 s", true, 15000, {{MaxEvent::DID_HIDE, 0}}, VideoAdResult::FINISHED, true},
        {"rewarded clicked", true, 2000, {{MaxEvent::DID_CLICK, 0}, {MaxEvent::DID_HIDE, 0}}, VideoAdResult::FINISHED,
         true},
        {"rewarded fails at 20 s", true, 20000, {{MaxEvent::DID_FAIL_TO_DISPLAY, 0}}, VideoAdResult::FINISHED, false},
        {"rewarded fails at 3 s", true, 3000, {{MaxEvent::DID_FAIL_TO_DISPLAY, 0}}, VideoAdResult::FAILED, false},
    };
    // Each ending also on an app clock past 2^31 ms (25 days): the start of a rewarded
    // video is kept whole, so its 15 s count as at launch.
    for (int64_t clockAt : {int64_t(0), int64_t(25) * 24 * 3600 * 1000})
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (clockAt ? ", 25 days after the start" : ""));
        startAds();
        // 25 days are 2,160,000,000 ms, just above 2^31 = 2,147,483,648, so a start time cut to 32
        // bits would spoil the played time. The jump comes before the video so that its start lies
        // beyond the limit.
        runtime->clock().jump(clockAt);
        results.clear();
        if (c.rewarded) {
            // The simulated rewarded ad becomes ready only after its load delay, and playing it
            // earlier would be refused; the interstitial needs no wait.
            frames(stub().rewardedLoadDelayFrames() + 1);
            ad->playRewardedAd("StageHint", record(), requester);
        } else {
            ad->playInterstitial("SceneChange", record(), requester);
        }
        ASSERT_TRUE(ad->isPlayingVideoAd());
        EXPECT_EQ(main->chudanFlg, 1) << "the app pauses around the video";
        runtime->clock().jump(c.playMs);
        const char* unit = c.rewarded ? "RV-1" : "IS-1";
        // The video's view covered the app: the platform gives it back before the SDK's
        // report, as the simulated SDK's close does.
        runtime->activate();
        for (auto [type, after] : c.events) {
            runtime->clock().jump(after);
            frames(1);
            sdkEvent(type, unit);
        }
        if (c.delayed) {
            EXPECT_TRUE(results.empty()) << "decided later";
            // Counted from the last event, so in the late reward case the decision falls due 1500
            // ms after the close.
            runtime->clock().jump(1000);
            frames(2);
        }
        // Exactly one answer, so a case with several events must not report more than once.
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0], c.result);
        EXPECT_EQ(main->chudanFlg, 0) << "the pause has ended";
        EXPECT_FALSE(ad->isPlayingVideoAd());
        shutdown();
    }
}

// Two refusals are provoked during one video, through the facade and on the adapter itself. The
// second requester hears FAILED just once, and neither refusal may end the running video or lift
// its pause.
TEST_F(Adapter, RefusedPlayIsReportedToItsRequesterAndLeavesThePlayingVideo) {
    startAds();
    std::vector<std::string> first, second;
    ad->playInterstitial("SceneChange", [&](const std::string& r) { first.push_back(r); }, requester);
    ASSERT_TRUE(ad->isPlayingVideoAd());
    // Asked directly while it plays: refused, told to the new requester only.
    ad->playInterstitial("Other", [&](const std::string& r) { second.push_back(r); }, requester);
    ad->maxAd->playInterstitial();
    EXPECT_EQ(second, (std::vector<std::string>{VideoAdResult::FAILED}));
    EXPECT_TRUE(ad->isPlayingVideoAd()) << "the playing video is left alone";
    EXPECT_EQ(main->chudanFlg, 1) << "and so is its pause";
    // The app becomes active before the SDK reports the close, the same order as in the other
    // endings.
    runtime->activate();
    sdkEvent(MaxEvent::DID_HIDE, "IS-1");
    EXPECT_FALSE(ad->isPlayingVideoAd());
    EXPECT_EQ(main->chudanFlg, 0);
    EXPECT_TRUE(first.empty()) << "a replaced requester is never answered";
    // Refused plays do not count as views.
    EXPECT_EQ(ad->getInterstitialViewsCount(), 1);
}

TEST_F(Adapter, MRecPlacementExamples) {
    struct Case {
        const char* name;
        AppLovinMax::Screen screen;
        int32_t x, y;
    };
    const Case cases[] = {
        {"iOS", {true, 640, 640, 1120, 640, 1385, 1.828125, 0, 0, 0, 0}, 585, 1338},
        {"Android", {false, 640, 640, 1120, 0, 0, 1.6875, 1080, 2400, 1080, 2274}, 540, 1204},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The width share is 600 / 640 = 0.9375, which a double holds exactly. The expected
        // centres agree with 320 times each screen's scale: 320 × 1.828125 = 585 and 320 × 1.6875
        // = 540.
        auto p = AppLovinMax::placeMRec(600, 320, 600, c.screen);
        EXPECT_DOUBLE_EQ(p.pctWidth, 0.9375);
        EXPECT_EQ(p.centerX, c.x);
        EXPECT_EQ(p.centerY, c.y);
    }
}

TEST_F(Adapter, MRecOnTheDesktopCoversItsTarget) {
    startAds();
    ad->showRectan();
    auto& box = *stub().mrec();
    // No target yet: width 0 at the origin.
    EXPECT_EQ(ad->maxAd->pctMrecWidth, 0);
    auto target = std::make_shared<rt::Sprite>();
    auto face = std::make_shared<rt::Shape>();
    face->graphics().beginFill(0);
    face->graphics().drawRect(0, 0, 600, 500);
    target->addChild(face);
    target->setPosition(20, 310);
    // The target joins the display tree before it is passed on, so that its position can be
    // expressed in stage coordinates.
    main->addChild(target);
    ad->showRectan(target.get());
    // Measured against the stage, the box must match the target's offset of 20, 310 and its drawn
    // 600 by 500.
    rt::Rect b = box.getBounds(&runtime->stage());
    EXPECT_DOUBLE_EQ(b.x, 20);
    EXPECT_DOUBLE_EQ(b.y, 310);
    EXPECT_DOUBLE_EQ(b.width, 600);
    EXPECT_DOUBLE_EQ(b.height, 500);
    // The box only copies the target's place and size; it stays in the simulation's own ad layer
    // and does not become a child of the target.
    EXPECT_EQ(box.parent(), stub().adLayer().get());
}

}  // namespace
