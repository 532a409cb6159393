// The app-API client's launch check-in against the loopback server: the exact query,
// every reply class with its outcome and retries, and what a success keeps.
#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostile_replies.h"
#include "server_env.h"
#include "system/ServerAccess/Api.h"
#include "system/ServerAccess/ServerAccessEvent.h"
#include "system/ServerAccess/ServerAccessManager.h"
#include "tessary/pop/ConnectingPop.h"
#include "tessary/pop/ErrorPop.h"

namespace servertest {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;
// The one route key for the whole check-in: replies and faults are set under it, and requests are
// read back and counted by it.
constexpr const char* kLaunch = loopback::AppRoutes::APP_LAUNCH;

// Each test sets replies or faults first, then calls start and checkIn and waits with settle until
// a callback has filled outcome. Everything the client hands back lands in the fields below, so
// the assertions read fields and never run inside a callback.
class CheckInTest : public ServerEnv {
protected:
    std::shared_ptr<ServerAccessManager> client;
    // Empty until one of the two callbacks has run; both write it, so a wait on it ends on success
    // and on failure alike.
    std::optional<std::string> outcome;
    // Filled by the failure callback only, so it must be checked before it is read.
    std::optional<ApiRequestInfo> info;
    // The data text of each ServerTimeUpdated event since the last start, in order of arrival.
    std::vector<std::string> announced;

    void SetUp() override {
        ServerEnv::SetUp();
        // 1800000000 s is 2027-01-15 08:00:00 UTC. The tests expect 17:00:00, so they depend on a
        // local time nine hours ahead of UTC.
        routes.setServerTime(1800000000);
    }
    void beforeShutdown() override { client.reset(); }
    // Stands for one launch of the application and may be called several times in a test. Replies,
    // the server's request log and the stored values are not reset here, which is how a second
    // launch can find the identifier of the first. The log counts expected in the loops below hold
    // only because countLogged starts over with each launch.
    void start(const std::string& profile = "desktop") {
        boot(profile);
        client = std::make_shared<ServerAccessManager>();
        client->addEventListener(ServerAccessEvent::ServerTimeUpdated, [this](rt::Event& e) {
            announced.push_back(static_cast<ServerAccessEvent&>(e).data);
        });
        // Without these resets a wait after a second start would return at once on the outcome of
        // the launch before.
        outcome.reset();
        info.reset();
        announced.clear();
    }
    void checkIn() {
        // Both flags are off here: the indicator tests below switch on the first, and the dialog
        // test switches on both.
        client->appLaunchApiRequest([this](const std::string& r) { outcome = r; },
                                    [this](const std::string& r, const ApiRequestInfo& i) {
                                        outcome = r;
                                        info = i;
                                    },
                                    false, false);
    }
};

TEST_F(CheckInTest, FirstLaunchSendsNoUserIdAndTheNextLaunchSendsTheOneIssued) {
    start();
    checkIn();
    ASSERT_TRUE(settle([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, ApiResult::SUCCESS);
    auto seen = requestsTo(kLaunch);
    ASSERT_EQ(seen.size(), 1u);
    // Starts outside the accepted range, so a request without the parameter fails the range check
    // below instead of passing with 0.
    int rnd = -1;
    EXPECT_EQ(withoutRnd(seen[0], &rnd), (Pairs{{"app_id", "241"}, {"app_ver", "1.2.3"}, {"os", "3"}}));
    EXPECT_EQ(seen[0].query.back().first, "rnd") << "the cache-buster comes last";
    EXPECT_TRUE(rnd >= 0 && rnd <= 999);
    EXPECT_EQ(store->text("System.QVUserId"), "U00000001");
    // The count is exact: a second flush during the launch would fail as well.
    EXPECT_EQ(store->flushes.size(), 1u) << "the identifier is flushed at once";
    EXPECT_EQ(client->userId().value_or(""), "U00000001");
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], "2027-01-15 17:00:00") << "the server's time, in local time";

    // The next launch on another system, with the identifier kept.
    start("android");
    checkIn();
    ASSERT_TRUE(settle([&] { return outcome.has_value(); }));
    // The request log still holds the first launch, so the new request is at index 1. The pairs
    // are compared in order, which also fixes the identifier's place after os.
    seen = requestsTo(kLaunch);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(withoutRnd(seen[1]),
              (Pairs{{"app_id", "241"}, {"app_ver", "1.2.3"}, {"os", "2"}, {"qv_user_id", "U00000001"}}));
}

// One table of reply classes: what the server answers, the outcome, the attempts made,
// and whether the reply's identifier was kept.
TEST_F(CheckInTest, EveryReplyClassEndsAsItShould) {
    // Several failing replies carry an identifier on purpose: with keepsId false they prove that
    // it is taken from a successful reply only.
    struct Case {
        const char* name;
        // Runs after the defaults are restored and before the client is created, so it can replace
        // the reply, add a fault or change the address.
        std::function<void()> inject;
        std::string outcome;
        // Counted at the loopback server. "down" therefore expects 0: its attempts go to another
        // address and never arrive here.
        size_t attempts;
        bool keepsId;
        // Null means that no log line is checked for the case.
        const char* logLine = nullptr;
    } cases[] = {
        {"OK1 only", [this] { routes.setReply(kLaunch, "result=OK1"); }, ApiResult::SUCCESS, 1, false},
        {"OK1 with id", [this] { routes.setReply(kLaunch, "result=OK1&qv_user_id=ABC"); }, ApiResult::SUCCESS, 1, true},
        {"NG0", [this] { routes.setReply(kLaunch, "result=NG0&qv_user_id=ABC"); }, ApiResult::INVALID_PARAMS, 1, false},
        {"NG5", [this] { routes.setReply(kLaunch, "result=NG5&qv_user_id=ABC"); }, ApiResult::MAINTENANCE, 1, false},
        {"NG1", [this] { routes.setReply(kLaunch, "result=NG1"); }, ApiResult::OTHER_ERROR, 1, false},
        {"unknown code", [this] { routes.setReply(kLaunch, "result=ZZ9"); }, ApiResult::OTHER_ERROR, 1, false,
         "<WARNING> getApiResultFromResponse() @ 予期せぬ result: ZZ9"},
        {"no result", [this] { routes.setReply(kLaunch, "time=5&qv_user_id=ABC"); }, ApiResult::INVALID_RESPONSE, 1, false,
         "<ERROR> getApiResultFromResponse() @ 取得データに result が存在しない。Api: app_launch"},
        {"empty", [this] { routes.setReply(kLaunch, ""); }, ApiResult::INVALID_RESPONSE, 1, false,
         "<ERROR> apiSuccessCallback() @ 受信データが不正。Api: app_launch"},
        {"garbage", [this] { server.garbageNext(kLaunch); }, ApiResult::INVALID_RESPONSE, 1, false,
         "<ERROR> apiSuccessCallback() @ 受信データが不正。Api: app_launch"},
        {"status 500", [this] { routes.setReply(kLaunch, "result=OK1&qv_user_id=ABC", 500); }, ApiResult::NETWORK_ERROR, 3, false},
        {"500 then OK", [this] { server.failNext(kLaunch, 500); routes.setReply(kLaunch, "result=OK1&qv_user_id=ABC"); },
         ApiResult::SUCCESS, 2, true},
        {"down", [this] { pointAt(downBase()); }, ApiResult::NETWORK_ERROR, 0, false},
    };
    for (auto& c : cases) {
        // Each pass starts from nothing. If the store kept its data, the "ABC" saved by "OK1 with
        // id" would still be there in "NG0" and look like an identifier wrongly taken.
        store->data.clear();
        server.clearLog();
        server.clearFaults();
        // No value puts the route back to its default reply, which the cases using only a fault or
        // another address rely on.
        routes.setReply(kLaunch, std::nullopt);
        // Undoes an address set by an earlier case; it has to come before inject, which may set
        // its own.
        pointAt(server.baseUrl());
        c.inject();
        start();
        checkIn();
        // The larger limit leaves room for the waits between attempts in the cases that end only
        // after retries.
        ASSERT_TRUE(settle([&] { return outcome.has_value(); }, 24 * 60)) << c.name;
        EXPECT_EQ(*outcome, c.outcome) << c.name;
        EXPECT_EQ(server.requestCount(kLaunch), c.attempts) << c.name;
        // The store's text gives "-" for a key that was never written.
        EXPECT_EQ(store->text("System.QVUserId"), c.keepsId ? "ABC" : "-") << c.name;
        EXPECT_EQ(client->isRequesting(Api::APP_LAUNCH), false) << c.name << ": the request is gone";
        if (c.logLine) {
            EXPECT_EQ(countLogged(c.logLine), 1) << c.name;
        }
        // The event comes exactly with success, even when the reply has no time, as in "OK1 only".
        // A failed check-in announces nothing.
        EXPECT_TRUE(announced.empty() == (c.outcome != ApiResult::SUCCESS)) << c.name;
        if (c.outcome != ApiResult::SUCCESS) {
            ASSERT_TRUE(info.has_value()) << c.name;
        }
        // "down" is a NETWORK_ERROR too but has no HTTP status; the attempt count singles out the
        // case where the server really answered 500.
        if (c.outcome == ApiResult::NETWORK_ERROR && c.attempts == 3) {
            EXPECT_EQ(info->responseCode, 500) << c.name;
            EXPECT_EQ(info->url->find(server.baseUrl()), std::string::npos) << "the host is masked in reports";
        }
    }
}

// The 50 seconds are made up of three timeouts and the two waits between the attempts.
TEST_F(CheckInTest, ThreeTimedOutAttemptsEndSilentlyFiftySecondsAfterTheFirst) {
    // One hold is used up per request, so three are needed; a fourth attempt would get a normal
    // reply and show up as a success.
    for (int i = 0; i < 3; ++i) server.holdNext(kLaunch);
    start();
    checkIn();
    int64_t begin = now();
    // Waiting for the n-th request to arrive before stepping on keeps the application's clock from
    // running ahead of the real connection. The inner loop then steps until the next request is
    // counted or the outcome is known, and its 60000 ms bound stops it if neither happens.
    for (size_t n = 1; n <= 3; ++n) {
        ASSERT_TRUE(waitSeen(kLaunch, n));
        while (!outcome && server.requestCount(kLaunch) == n && now() - begin < 60000) step(false);
    }
    EXPECT_EQ(outcome.value_or(""), ApiResult::NETWORK_ERROR);
    EXPECT_NEAR(double(now() - begin), 50000, 84);
    EXPECT_EQ(server.requestCount(kLaunch), 3u);
    // The check-in's own lines: frames run ahead of real replies, so on a loaded machine
    // another service's request (the advertising configuration) may time out as well.
    EXPECT_EQ(countLogged("[ServerAccess_API] <ERROR> error() @ Timeout."), 3);
    // A check-in that fails leaves the client without a server time, not with a guess from the
    // device clock.
    EXPECT_TRUE(announced.empty());
    EXPECT_FALSE(client->serverTime().has_value());
}

TEST_F(CheckInTest, ServerTimeAdvancesWithTheApplicationClock) {
    start();
    EXPECT_FALSE(client->serverTime().has_value());
    // The reply gives seconds while serverTime gives milliseconds, hence the factor of 1000 in the
    // expected value.
    routes.setReply(kLaunch, "result=OK1&time=1800000000");
    checkIn();
    ASSERT_TRUE(settle([&] { return outcome.has_value(); }));
    int64_t at = *client->serverTime();
    EXPECT_NEAR(double(at), 1800000000000.0, 42);
    run(90000);
    EXPECT_NEAR(double(*client->serverTime() - at), 90000, 42);
    // A change of the device clock does not move it.
    runtime->clock().setEpochStart(runtime->clock().epochMs() + 3600000);
    EXPECT_NEAR(double(*client->serverTime() - at), 90000, 42);
}

TEST_F(CheckInTest, SendDebugTurnsTheFlagOnOnlyForOne) {
    // Every pass builds a new client, so the flag starts off each time. A missing send_debug
    // counts the same as 0.
    for (const auto& [reply, on] : std::vector<std::pair<std::string, bool>>{
             {"result=OK1&send_debug=0", false}, {"result=OK1", false}, {"result=OK1&send_debug=1", true}}) {
        routes.setReply(kLaunch, reply);
        start();
        checkIn();
        ASSERT_TRUE(settle([&] { return outcome.has_value(); }));
        EXPECT_EQ(client->enableSendDebugData(), on) << reply;
    }
}

// ---- numbers in the replies ---------------------------------------------------------

TEST_F(CheckInTest, ReplyValuesThatAreNoUsableNumberAreIgnoredAsIfAbsent) {
    constexpr const char* kTime = loopback::AppRoutes::GET_TIME;
    // The common start of the warning; the API name, the field and the refused value follow it.
    const std::string warning = "<WARNING> replyNumber() @ 受信した値が使えないため無視します。Api: ";
    // Asks the current client again without a new start, so a server time it already holds stays
    // in play. True means that the request settled and ended in SUCCESS; the order of the two
    // tests keeps an empty outcome from being read.
    auto getTime = [this] {
        outcome.reset();
        client->getTimeApiRequest([this](const std::string& r) { outcome = r; },
                                  [this](const std::string& r, const ApiRequestInfo&) { outcome = r; });
        return settle([&] { return outcome.has_value(); }) && *outcome == ApiResult::SUCCESS;
    };
    for (const std::string& v : loopback::hostileNumbers()) {
        SCOPED_TRACE(v);
        // The bad value stands on both sides of the identifier, so the test fails if reading the
        // reply stops at the first unusable field.
        routes.setReply(kLaunch, "result=OK1&time=" + v + "&qv_user_id=U9&send_debug=" + v);
        routes.setReply(kTime, "time=" + v);
        start();
        checkIn();
        ASSERT_TRUE(settle([&] { return outcome.has_value(); }));
        EXPECT_EQ(*outcome, ApiResult::SUCCESS);
        EXPECT_FALSE(client->serverTime().has_value());
        EXPECT_FALSE(client->enableSendDebugData());
        EXPECT_EQ(store->text("System.QVUserId"), "U9") << "the rest of the reply is taken";
        EXPECT_EQ(countLogged("[ServerAccessManager] appLaunchApiProcess() @ サーバー時刻: null, ユーザーID: U9"), 1);
        // Matched without the value, because the log may show it differently from how it was sent,
        // as the %XX case below proves.
        EXPECT_EQ(countLogged(warning + "app_launch, time: "), 1);
        EXPECT_EQ(countLogged(warning + "app_launch, send_debug: "), 1);
        if (v == "%FF%FE") {
            EXPECT_EQ(countLogged(warning + "app_launch, time: %FF%FE"), 1) << "bytes shown as %XX";
        }

        // The server time alone: ignored too, and a clock received before it is kept.
        ASSERT_TRUE(getTime());
        EXPECT_FALSE(client->serverTime().has_value());
        EXPECT_EQ(countLogged("[ServerAccessManager] サーバー時刻取得成功: null"), 1);
        // A good time followed by a bad one: the second reply must leave the clock set by the
        // first untouched.
        routes.setReply(kTime, "time=1800000000");
        ASSERT_TRUE(getTime());
        routes.setReply(kTime, "time=" + v);
        ASSERT_TRUE(getTime());
        ASSERT_TRUE(client->serverTime().has_value());
        // The clock keeps running while the last request settles, so the tolerance is wider than
        // in the plain clock test.
        EXPECT_NEAR(double(*client->serverTime()), 1800000000000.0, 2000);
        // Two warnings for three requests: the first and the last carried the bad value, the
        // middle one a good time.
        EXPECT_EQ(countLogged(warning + "get_time, time: "), 2);
        // One event each for the check-in and the three time requests. The first two say "null"
        // because no time was known yet; the fourth, though its own reply was unusable, carries
        // the clock kept from the third.
        ASSERT_EQ(announced.size(), 4u);
        EXPECT_EQ(announced[0], "null");
        EXPECT_EQ(announced[1], "null");
        // Compares only up to the hour, since the kept clock has moved on by the time it is
        // announced.
        EXPECT_EQ(announced[3].substr(0, 14), "2027-01-15 17:") << announced[3];
    }
}

TEST_F(CheckInTest, ReplyNumbersAtTheEdgesOfTheirRules) {
    struct Case {
        const char* time;
        // Empty when the time must be ignored, with the warning and the "null" log line that go
        // with it.
        std::optional<int64_t> takenSec;
        const char* debug;
        // debugWarned is separate from debugOn because 0 is a valid value: it leaves the flag off
        // without a warning, while 2 leaves it off with one.
        bool debugOn, debugWarned;
    };
    // A time is taken when it is a whole number of seconds from 946684800 to 4102444799, however
    // it is written: 1.8e9 passes and 1800000000.5 does not. send_debug is judged by its numeric
    // value in the same way, so 1.0 and 0x1 switch it on, -0 counts as 0, and 2, -1 and 0.5 are
    // refused. The two fields are independent, so one reply tests both.
    const Case cases[] = {
        {"946684800", 946684800, "1", true, false},  // 2000-01-01T00:00:00Z, the earliest
        {"946684799", std::nullopt, "0", false, false},
        {"4102444799", 4102444799, "1.0", true, false},  // the last second of 2099
        {"4102444800", std::nullopt, "2", false, true},
        {"2147483648", 2147483648, "-0", false, false},  // past 32 bits (2038)
        {"0", std::nullopt, "-1", false, true},
        {"1.8e9", 1800000000, "0x1", true, false},
        {"1800000000.5", std::nullopt, "0.5", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        routes.setReply(kLaunch, std::string("result=OK1&time=") + c.time + "&send_debug=" + c.debug);
        start();
        checkIn();
        ASSERT_TRUE(settle([&] { return outcome.has_value(); }));
        EXPECT_EQ(client->serverTime().has_value(), c.takenSec.has_value());
        if (c.takenSec) {
            EXPECT_NEAR(double(*client->serverTime()), double(*c.takenSec) * 1000, 1000);
        }
        EXPECT_EQ(countLogged("appLaunchApiProcess() @ サーバー時刻: null"), c.takenSec ? 0 : 1);
        EXPECT_EQ(countLogged("replyNumber() @ 受信した値が使えないため無視します。Api: app_launch, time: "),
                  c.takenSec ? 0 : 1);
        EXPECT_EQ(client->enableSendDebugData(), c.debugOn) << c.debug;
        EXPECT_EQ(countLogged("Api: app_launch, send_debug: "), c.debugWarned ? 1 : 0) << c.debug;
    }
}

TEST_F(CheckInTest, ASecondRequestOfTheSameCallIsRefusedWithoutCallback) {
    start();
    // Keeps the first request open long enough for the second call to meet it.
    server.delayNext(kLaunch, 200);
    checkIn();
    int refused = 0;
    // Either callback would raise the counter; a refused call reports only through the log, so a
    // caller must not wait for it.
    client->appLaunchApiRequest([&](const std::string&) { ++refused; },
                                [&](const std::string&, const ApiRequestInfo&) { ++refused; }, false, false);
    ASSERT_TRUE(settle([&] { return outcome.has_value(); }));
    // Gives a late callback time to arrive before the counter is checked.
    run(1000);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(countLogged("<ERROR> 既に同じ API が実行中です。API: app_launch"), 1);
    EXPECT_EQ(server.requestCount(kLaunch), 1u);
}

TEST_F(CheckInTest, TheErrorDialogOffersARetryWithTheFullNumberOfAttempts) {
    // Set before the request is made, because a request keeps the address it started with.
    pointAt(downBase());
    start();
    // Both callbacks may be null. With no outcome to wait for, the test runs for fixed times long
    // enough for three attempts.
    client->appLaunchApiRequest(nullptr, nullptr, true, true);
    EXPECT_NE(main->getChildByName("ConnectingPop"), nullptr) << "the indicator shows while the request runs";
    run(25000);
    auto pop = std::dynamic_pointer_cast<ErrorPop>(main->getChildByName("ErrorPop"));
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(pop->isShown());
    EXPECT_TRUE(client->isRequesting(Api::APP_LAUNCH)) << "kept for the player's choice";
    EXPECT_EQ(countLogged("[ServerAccess_API] <ERROR> error() @ IOError"), 3);

    pointAt(server.baseUrl());  // the server is back; the request keeps its address
    pop->close(std::string(ErrorPop::BTN_RETRY));
    run(35000);  // the first new attempt comes one retry delay after the choice
    // The count tells the two addresses apart: had the retry moved to the running server, it would
    // have been answered and no further IOError logged.
    EXPECT_EQ(countLogged("[ServerAccess_API] <ERROR> error() @ IOError"), 6) << "three more attempts, still to the address it had";
    // The new attempts are used up as well, and the request is again held open instead of being
    // dropped.
    EXPECT_TRUE(client->isRequesting(Api::APP_LAUNCH));
    EXPECT_EQ(main->getChildByName("ConnectingPop"), nullptr) << "the indicator is gone once the result is known";
}

TEST_F(CheckInTest, AKeptIndicatorStaysThroughTheEndsOfRequestsUntilClosedWithoutKeep) {
    start();
    // The assertion inside ends only this lambda, not the test, so callers check the outcome
    // themselves.
    auto withIndicator = [this] {
        outcome.reset();
        client->appLaunchApiRequest([this](const std::string& r) { outcome = r; },
                                    [this](const std::string& r, const ApiRequestInfo&) { outcome = r; }, true, false);
        ASSERT_TRUE(settle([&] { return outcome.has_value(); }, 24 * 60));
        run(1000);  // well past the indicator's fade-out
    };
    // The argument marks the indicator as kept, so the requests that follow may neither close it
    // nor take it off the root.
    client->showConnectingPop(true);
    // The test holds its own reference, so the indicator can still be examined after it has left
    // the root.
    auto pop = std::dynamic_pointer_cast<ConnectingPop>(main->getChildByName("ConnectingPop"));
    ASSERT_NE(pop, nullptr);
    withIndicator();
    EXPECT_EQ(*outcome, ApiResult::SUCCESS);
    EXPECT_TRUE(pop->isShown()) << "a reply does not close a kept indicator";
    routes.setReply(kLaunch, "down", 500);
    withIndicator();
    EXPECT_EQ(*outcome, ApiResult::NETWORK_ERROR);
    EXPECT_TRUE(pop->isShown()) << "nor does a failure";
    // Called without an argument, closing respects the keep mark; only the call with false further
    // down releases it.
    client->closeConnectingPop();
    run(1000);
    EXPECT_TRUE(pop->isShown()) << "nor a close that keeps";
    ASSERT_EQ(pop->parent(), main.get());

    // A further show brings it to the top and starts nothing again: its panel stays faded in.
    const double faded = pop->pop->alpha();
    // A panel at alpha 0 would make the comparison in the loop below pass for the wrong reason.
    ASSERT_GT(faded, 0);
    // Covers the indicator with another child, so that being last among the children proves it was
    // raised again.
    main->addChild(std::make_shared<rt::Sprite>());
    client->showConnectingPop();
    EXPECT_EQ(main->getChildAt(main->numChildren() - 1), pop);
    // A fade-in started over would change the alpha within these frames.
    for (int i = 0; i < 12; ++i) {
        step();
        EXPECT_DOUBLE_EQ(pop->pop->alpha(), faded) << "frame " << i;
    }

    client->closeConnectingPop(false);
    run(1000);
    EXPECT_FALSE(pop->isShown());
    EXPECT_EQ(pop->parent(), nullptr) << "off the root once faded out";

    // Released, it goes again at the end of the next request.
    routes.setReply(kLaunch, std::nullopt);
    // Shown without the keep mark this time, so the end of the request closes it.
    client->showConnectingPop();
    withIndicator();
    EXPECT_EQ(pop->parent(), nullptr);
}

// With an empty address the request ends as a network error without an <ERROR> line in the log.
// The count without a route covers every request to the server, not just the check-in.
TEST_F(CheckInTest, WithoutAConfiguredHostNothingIsSent) {
    pointAt("");
    start();
    checkIn();
    run(1000);
    EXPECT_EQ(outcome.value_or(""), ApiResult::NETWORK_ERROR);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(countLogged("<ERROR>"), 0);
}

// ---- the server time alone, debug data and the connectivity test ----------------------

class DiagnosticsTest : public CheckInTest {
protected:
    // The variable belongs to the whole process, so an address left set would reach the tests that
    // run afterwards.
    void TearDown() override {
        ::unsetenv("ZARVIK5_CONNECTIVITY_URL");
        CheckInTest::TearDown();
    }
    // A client whose check-in asked for debug data.
    void startWithDebugOn() {
        routes.setReply(kLaunch, "result=OK1&qv_user_id=U7&send_debug=1");
        start();
        checkIn();
        ASSERT_TRUE(settle([&] { return outcome.has_value(); }));
        ASSERT_TRUE(client->enableSendDebugData());
        // The check-in has filled outcome and the request log; both are cleared so that later
        // waits and counts concern the debug data alone.
        outcome.reset();
        server.clearLog();
    }
    void sendDebug(const std::string& event, const nlohmann::json& data) {
        client->sendDebugData(event, data, [this](const std::string& r) { outcome = r; },
                              [this](const std::string& r, const ApiRequestInfo& i) {
                                  outcome = r;
                                  info = i;
                              });
    }
};

// Unlike the check-in, this call takes any reply with readable data as a success: even result=NG5
// does not count. It makes one attempt only, so a status 500 is final.
TEST_F(DiagnosticsTest, ServerTimeAloneIsOneGetWhoseReplyNeedsNoResult) {
    constexpr const char* kTime = loopback::AppRoutes::GET_TIME;
    struct Case {
        const char* name;
        std::function<void()> inject;
        std::string outcome;
    } cases[] = {
        {"time", [] {}, ApiResult::SUCCESS},
        {"a result is overruled", [this] { routes.setReply(kTime, "result=NG5&time=1800000000"); }, ApiResult::SUCCESS},
        {"empty", [this] { routes.setReply(kTime, ""); }, ApiResult::INVALID_RESPONSE},
        {"garbage", [this] { server.garbageNext(kTime); }, ApiResult::INVALID_RESPONSE},
        {"status 500, no retry", [this] { server.failNext(kTime, 500); }, ApiResult::NETWORK_ERROR},
    };
    for (auto& c : cases) {
        server.clearLog();
        server.clearFaults();
        routes.setReply(kTime, std::nullopt);
        c.inject();
        start();
        client->getTimeApiRequest([this](const std::string& r) { outcome = r; },
                                  [this](const std::string& r, const ApiRequestInfo&) { outcome = r; });
        // Checked while the request is still open, the only moment at which an indicator would
        // show.
        EXPECT_EQ(main->getChildByName("ConnectingPop"), nullptr) << c.name << ": no indicator";
        ASSERT_TRUE(settle([&] { return outcome.has_value(); })) << c.name;
        // Leaves time for a retry to go out, so that the single request counted below really means
        // there was none.
        run(15000);
        EXPECT_EQ(*outcome, c.outcome) << c.name;
        auto seen = requestsTo(kTime);
        ASSERT_EQ(seen.size(), 1u) << c.name << ": one attempt";
        EXPECT_EQ(seen[0].method, "GET");
        EXPECT_TRUE(withoutRnd(seen[0]).empty()) << c.name << ": nothing but the cache-buster";
        bool ok = c.outcome == ApiResult::SUCCESS;
        EXPECT_EQ(client->serverTime().has_value(), ok) << c.name;
        EXPECT_EQ(announced, ok ? std::vector<std::string>{"2027-01-15 17:00:00"} : std::vector<std::string>{})
            << c.name;
        EXPECT_EQ(countLogged("[ServerAccessManager] サーバー時刻取得成功: 1800000000"), ok ? 1 : 0) << c.name;
        EXPECT_EQ(main->getChildByName("ErrorPop"), nullptr) << c.name << ": no dialog";
    }
}

TEST_F(DiagnosticsTest, DebugDataGoesOnlyWhenAskedForAsAJsonPost) {
    start();
    // No check-in has run, so the flag is still off: the data is dropped without a request and
    // without either callback.
    sendDebug("crash", {{"stage", 3}});
    run(1000);
    EXPECT_EQ(server.requestCount(loopback::AppRoutes::SEND_DEBUG_DATA), 0u) << "the check-in did not ask for it";
    EXPECT_FALSE(outcome.has_value());

    startWithDebugOn();
    sendDebug("crash", {{"stage", 3}, {"note", "落下"}});
    ASSERT_TRUE(settle([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, ApiResult::SUCCESS);
    EXPECT_EQ(countLogged("[ServerAccessManager] <WARNING> sendDebugData() @ デバッグデータ送信 => Event: crash"), 1);
    auto seen = requestsTo(loopback::AppRoutes::SEND_DEBUG_DATA);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    // The identifying values and the event name travel in the query; the data itself is the body.
    EXPECT_EQ(withoutRnd(seen[0]),
              (Pairs{{"app_id", "241"}, {"app_ver", "1.2.3"}, {"os", "3"}, {"event", "crash"}, {"qv_user_id", "U7"}}));
    // Compared after parsing, so key order and spacing in the body do not matter.
    EXPECT_EQ(nlohmann::json::parse(seen[0].body), (nlohmann::json{{"stage", 3}, {"note", "落下"}}));
}

TEST_F(DiagnosticsTest, DebugDataGivesUpAfterTenRetriesTenSecondsApart) {
    startWithDebugOn();
    // A set reply stays in force, unlike failNext, so every attempt meets the 503.
    routes.setReply(loopback::AppRoutes::SEND_DEBUG_DATA, "busy", 503);
    int64_t begin = now();
    sendDebug("crash", nlohmann::json::object());
    ASSERT_TRUE(settle([&] { return outcome.has_value(); }, 24 * 200));
    EXPECT_EQ(*outcome, ApiResult::NETWORK_ERROR);
    // The first attempt plus ten retries.
    EXPECT_EQ(server.requestCount(loopback::AppRoutes::SEND_DEBUG_DATA), 11u);
    EXPECT_NEAR(double(now() - begin), 100000, 500) << "ten waits of 10 s";
    EXPECT_EQ(info->responseCode, 503);
    EXPECT_FALSE(client->isRequesting(Api::SEND_DEBUG_DATA));
    EXPECT_EQ(main->getChildByName("ErrorPop"), nullptr);
}

// A successful connectivity test shows that the network is back, so requests waiting for their
// next attempt need not sit out the delay.
TEST_F(DiagnosticsTest, AReachableSiteRunsTheWaitingRetriesAtOnce) {
    struct Case {
        const char* name;
        std::function<std::string()> site;  // the connectivity address; "" for none
        bool reachable;
    } cases[] = {
        {"site answers", [this] { return server.baseUrl() + "/echo"; }, true},
        {"site down", [] { return downBase() + "/"; }, false},
        {"no site configured", [] { return std::string(); }, false},
    };
    for (auto& c : cases) {
        startWithDebugOn();
        // Fails the first attempt only, so the retry succeeds and its moment can be read from the
        // outcome.
        server.failNext(loopback::AppRoutes::SEND_DEBUG_DATA, 500);
        sendDebug("crash", nlohmann::json::object());
        ASSERT_TRUE(waitSeen(loopback::AppRoutes::SEND_DEBUG_DATA, 1)) << c.name;
        // Lets the failure get back to the client, so the retry is already waiting when the test
        // begins; it also uses up about 1 s of the 10 s wait.
        run(1000);
        ASSERT_TRUE(client->isRequesting(Api::SEND_DEBUG_DATA)) << c.name << ": a retry waits";
        std::string site = c.site();
        // Set after the client was created, so the address has to be read when the connectivity
        // test is run.
        if (site.empty()) ::unsetenv("ZARVIK5_CONNECTIVITY_URL");
        else ::setenv("ZARVIK5_CONNECTIVITY_URL", site.c_str(), 1);
        // Empty until the callback runs, which keeps "no answer yet" apart from "not reachable".
        std::optional<bool> reachable;
        client->connectionTest([&](bool r) { reachable = r; });
        ASSERT_TRUE(settle([&] { return reachable.has_value(); })) << c.name;
        EXPECT_EQ(*reachable, c.reachable) << c.name;
        // About 9 s of the retry's wait remain here, less what the connectivity test took. That is
        // why an unforced retry must take more than 7000 ms and a forced one less than 500 ms.
        int64_t tested = now();
        ASSERT_TRUE(settle([&] { return outcome.has_value(); }, 24 * 30)) << c.name;
        EXPECT_EQ(*outcome, ApiResult::SUCCESS) << c.name;
        // Forced, the retry goes out at once; otherwise it keeps its 10 s wait.
        if (c.reachable) EXPECT_LT(now() - tested, 500) << c.name;
        else EXPECT_GT(now() - tested, 7000) << c.name;
        // The forced attempt takes the place of the waiting one, so there are two requests, not
        // three.
        EXPECT_EQ(server.requestCount(loopback::AppRoutes::SEND_DEBUG_DATA), 2u) << c.name;
    }
}

}  // namespace
}  // namespace servertest
