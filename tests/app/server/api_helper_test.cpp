// The HTTP request helper against the loopback server: cache-buster, failure classes,
// bounded and unbounded retries on the virtual clock, aborts and disposal.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostile_replies.h"
#include "server_env.h"
#include "system/ServerAccess/ApiHelper.h"

namespace servertest {
namespace {

// 1000 / 24 is 41.67 ms, rounded up. The timing checks use it as tolerance, since an event can
// only be seen on a frame.
constexpr int64_t kFrame = 42;  // one frame at 24 fps, the resolution of the timeline

class ApiHelperTest : public ServerEnv {
protected:
    // One call of the error handler: status is -1 when no HTTP reply came, count is the number of
    // retries already made, and at is the time of the call.
    struct Failure {
        std::string description;
        int status;
        int count;
        int64_t at;
    };
    std::shared_ptr<ApiHelper> api;
    std::vector<std::string> bodies;
    std::vector<Failure> failures;

    void SetUp() override {
        ServerEnv::SetUp();
        boot();
        api = std::make_shared<ApiHelper>("Test_API");
        // Only successes are recorded by default. A test that wants failures calls watchFailures
        // first; without it the helper still retries, but leaves no trace in failures.
        api->successHandler = [this](const std::string& b) { bodies.push_back(b); };
    }
    void beforeShutdown() override { api.reset(); }
    // Records failures; aborts when the count reaches limit (-1: never).
    void watchFailures(int limit = -1) {
        // limit is captured by value because the handler outlives this call. The count starts at
        // 0, so a limit of 2 aborts on the third failure, from inside the handler itself.
        api->errorHandler = [this, limit](const std::string& d, int s, int n) {
            failures.push_back({d, s, n, now()});
            if (limit >= 0 && n >= limit) api->abortRequest();
        };
    }
    std::string echo(const std::string& query = "") { return server.baseUrl() + "/echo" + query; }
};

TEST_F(ApiHelperTest, CacheBusterJoinsTheQueryAndIsDrawnAfreshForEveryAttempt) {
    struct Case {
        std::string query;
        bool addRnd;
        std::vector<std::pair<std::string, std::string>> expected;
    };
    const std::vector<Case> cases = {
        {"?a=1", true, {{"a", "1"}}},
        {"", true, {}},
        {"?a=1", false, {{"a", "1"}}},
    };
    for (const auto& c : cases) {
        // Clearing the log first lets each round expect exactly one request.
        server.clearLog();
        // The arguments after the address are: retry on or off, time-out in seconds, retry delay
        // in seconds, and whether to add the cache-buster.
        api->setUrl(echo(c.query), true, 10, 10, c.addRnd);
        api->sendRequest();
        ASSERT_TRUE(settle([&] { return api->isFinished; }));
        auto seen = requestsTo("/echo");
        ASSERT_EQ(seen.size(), 1u) << c.query;
        // -1 lies outside the range 0 to 999 of real numbers, so it can stand for "none found".
        int rnd = -1;
        EXPECT_EQ(withoutRnd(seen[0], &rnd), c.expected) << c.query;
        if (c.addRnd) {
            EXPECT_GE(rnd, 0);
            EXPECT_LE(rnd, 999);
        } else {
            EXPECT_EQ(rnd, -1) << "no cache-buster wanted";
        }
    }

    // A retried attempt: the same base, a new number, never two cache-busters.
    server.clearLog();
    // Six failures make the seventh attempt the first to succeed. Its body is the fourth in
    // bodies, after one from each of the three cases above.
    for (int i = 0; i < 6; ++i) server.failNext("/echo", 503);
    api->setUrl(echo("?a=1"));
    api->sendRequest();
    ASSERT_TRUE(settle([&] { return bodies.size() == 4; }, 24 * 80));
    std::vector<int> numbers;
    for (const auto& r : requestsTo("/echo")) {
        int rnd = -1;
        EXPECT_EQ(withoutRnd(r, &rnd), (std::vector<std::pair<std::string, std::string>>{{"a", "1"}}));
        numbers.push_back(rnd);
    }
    ASSERT_EQ(numbers.size(), 7u);
    std::sort(numbers.begin(), numbers.end());
    // unique only drops neighbours, hence the sort before it. The check asks for two different
    // numbers and not seven, because seven even draws out of 1000 would hold a repeat in about one
    // run in fifty.
    EXPECT_GT(std::unique(numbers.begin(), numbers.end()) - numbers.begin(), 1) << "the number is drawn again";
}

TEST_F(ApiHelperTest, WithoutUrlNothingIsSentAndNoHandlerRuns) {
    watchFailures();
    api->sendRequest();
    run(1000);
    // Exactly one log line also shows that the missing address is not retried during the second
    // that passes.
    EXPECT_EQ(countLogged("<ERROR> sendRequest() @ URL が指定されていません。"), 1);
    EXPECT_TRUE(bodies.empty());
    EXPECT_TRUE(failures.empty());
    // The advertising adapter of the root asks for its unit ids on its own.
    EXPECT_EQ(server.requestCount() - server.requestCount(loopback::AppRoutes::GET_MAX), 0u);
}

// Each failure class, with retry off: one error-handler call with count 0, then idle.
TEST_F(ApiHelperTest, FailureClassesReachTheErrorHandlerOnceWithRetryOff) {
    struct Case {
        const char* name;
        // Queues the fault for the next request to /echo, so it must run before that request is
        // sent.
        std::function<void()> inject;
        std::string description;  // prefix
        int status;
    } cases[] = {
        {"status 500", [this] { server.failNext("/echo", 500); }, "IOError: ", 500},
        {"status 404", [this] { server.failNext("/echo", 404); }, "IOError: ", 404},
        {"time-out", [this] { server.holdNext("/echo"); }, "Timeout.", -1},
    };
    watchFailures();
    for (auto& c : cases) {
        failures.clear();
        bodies.clear();
        c.inject();
        // The server's count carries on from case to case, so the arrival of this request is
        // recognised relative to the count before it.
        size_t before = server.requestCount("/echo");
        api->setUrl(echo(), false, 2);
        api->sendRequest();
        int64_t start = now();
        bool timeout = c.status == -1;
        if (timeout) {
            // The clock is virtual and can run ahead of the socket. Waiting until the server has
            // the request makes sure that the time-out hits an attempt it is really holding.
            ASSERT_TRUE(waitSeen("/echo", before + 1));
        }
        // Five seconds go well past the 2 s time-out, so a second failure call would show up here.
        // The second argument is false where a held reply keeps the request open.
        run(5000, !timeout);
        ASSERT_EQ(failures.size(), 1u) << c.name;
        // rfind from position 0 is a prefix test; the text after "IOError: " differs from cause to
        // cause.
        EXPECT_EQ(failures[0].description.rfind(c.description, 0), 0u) << c.name << ": " << failures[0].description;
        EXPECT_EQ(failures[0].status, c.status) << c.name;
        EXPECT_EQ(failures[0].count, 0) << c.name;
        if (timeout) {
            EXPECT_NEAR(failures[0].at - start, 2000, kFrame);
        }
        EXPECT_TRUE(bodies.empty()) << c.name << ": an error page is no success";
        EXPECT_TRUE(api->isFinished);
        EXPECT_FALSE(api->isRetryWaiting());
    }
    // The refused connection of a server that is down.
    failures.clear();
    api->setUrl(downBase() + "/echo", false);
    api->sendRequest();
    run(1000);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].description.rfind("IOError: ", 0), 0u);
    // A refused connection has status -1 just like a time-out, so only the description tells the
    // two apart.
    EXPECT_EQ(failures[0].status, -1);
}

// The app API answers a few hundred bytes: a reply past the helper's cap, counted
// after gzip is decoded, is cut off as it arrives and fails like a transport error.
TEST_F(ApiHelperTest, RepliesPastTheCapFailAsTheyArrive) {
    constexpr size_t kCap = ApiHelper::kMaxReplyBytes;
    // The last two cases pin the limit from both sides: exactly kCap bytes are accepted and one
    // more is refused. For gzip it is the decoded size that counts, however small the reply is on
    // the wire.
    struct Case {
        const char* name;
        loopback::Reply reply;
        bool ok;
    } cases[] = {
        {"a gzip page decoding to 64 MB", loopback::gzipBombReply(size_t(64) << 20), false},
        {"a plain 3 GB reply", loopback::streamedReply(size_t(3) << 30), false},
        {"a chunked 3 GB reply", loopback::streamedReply(size_t(3) << 30, false), false},
        {"one byte past the cap", loopback::streamedReply(kCap + 1), false},
        {"gzip decoding to the cap exactly", loopback::gzipBombReply(kCap), true},
    };
    watchFailures();
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        failures.clear();
        bodies.clear();
        // The same path gets a new reply in each round, set before the request goes out.
        loopback::serveFixed(server, "/big", c.reply);
        api->setUrl(server.baseUrl() + "/big", false);
        api->sendRequest();
        ASSERT_TRUE(settle([&] { return api->isFinished; }));
        if (c.ok) {
            ASSERT_EQ(bodies.size(), 1u);
            EXPECT_EQ(bodies[0].size(), kCap);
            EXPECT_TRUE(failures.empty());
        } else {
            ASSERT_EQ(failures.size(), 1u);
            EXPECT_EQ(failures[0].description.rfind("IOError: ", 0), 0u) << failures[0].description;
            EXPECT_TRUE(bodies.empty());
        }
        // The bound lies above the cap because bytes can already sit in socket buffers when the
        // helper stops reading; a 3 GB reply read to its end would pass it many times over.
        EXPECT_LT(server.streamedBytes(), size_t(64) << 20) << "the reply was read far past the cap";
    }
}

TEST_F(ApiHelperTest, GarbageWithStatus200IsASuccessForTheOwnerToJudge) {
    server.garbageNext("/echo");
    api->setUrl(echo());
    api->sendRequest();
    ASSERT_TRUE(settle([&] { return !bodies.empty(); }));
    // The body reaches the success handler unchanged: the helper looks at the transport and the
    // status, not at the content.
    EXPECT_EQ(bodies[0], loopback::LoopbackServer::garbageBody());
    EXPECT_EQ(api->httpStatusCode, 200);
}

TEST_F(ApiHelperTest, AnOwnerThatAbortsAtTwoSeesThreeFailuresOneRetryDelayApart) {
    pointAt("");
    api->setUrl(downBase() + "/x", true, 10, 10);
    watchFailures(2);
    api->sendRequest();
    int64_t start = now();
    // Attempts fall at about 0, 10 and 20 s. The minute leaves room for more at 30, 40 and 50 s,
    // so exactly three failures prove that the abort ended the series.
    run(60000);
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_LE(failures[0].at - start, kFrame);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(failures[i].count, i);
    // Each retry starts one delay after the failure before it.
    for (int i = 1; i < 3; ++i) {
        // The delay is measured from the failure and not from the start of the attempt, so the
        // logged retry is compared with the failure just before it.
        auto retry = timesOf("retryHandler() @ Retrying... (" + std::to_string(i) + ")");
        ASSERT_EQ(retry.size(), 1u);
        EXPECT_NEAR(retry[0] - failures[i - 1].at, 10000, kFrame) << "retry " << i;
    }
    EXPECT_TRUE(api->isFinished);
    // The abort resets the count, although the last failure was reported with 2.
    EXPECT_EQ(api->retryCount, 0);
}

TEST_F(ApiHelperTest, TimeOutsRetryOneDelayAfterEachFailureUntilASuccessResetsTheCount) {
    // Two held requests cover the first attempt and the first retry; the third is answered.
    for (int i = 0; i < 2; ++i) server.holdNext("/echo");
    watchFailures();
    // With a time-out of 3 s and a delay of 1.5 s the events fall at 3, 4.5, 7.5 and 9 s.
    api->setUrl(echo(), true, 3, 1.5);
    api->sendRequest();
    int64_t start = now();
    ASSERT_TRUE(waitSeen("/echo", 1));
    run(3000, false);                 // first attempt times out at 3 s
    // The extra 100 ms carry the clock safely over the frame on which the retry at 4.5 s starts.
    run(1600, false);                 // retry at 4.5 s
    ASSERT_TRUE(waitSeen("/echo", 2));
    run(3000, false);                 // second time-out at 7.5 s, retry at 9 s answered
    ASSERT_TRUE(settle([&] { return !bodies.empty(); }));
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NEAR(failures[0].at - start, 3000, kFrame);
    EXPECT_NEAR(failures[1].at - start, 7500, kFrame);
    EXPECT_EQ(failures[1].count, 1);
    EXPECT_EQ(server.requestCount("/echo"), 3u);
    EXPECT_EQ(api->retryCount, 0);

    // The next request starts again at count 0.
    failures.clear();
    server.failNext("/echo", 500);
    // The address and its settings stay in force after a success, so no new setUrl is needed.
    api->sendRequest();
    // Half a second is shorter than the 1.5 s delay, so only the first failure can have happened.
    run(500);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].count, 0);
}

TEST_F(ApiHelperTest, SendAndForceRetryWhileARetryWaits) {
    watchFailures();
    api->setUrl(echo(), true, 10, 10);

    // sendRequest cancels the wait, resets the count and starts at once.
    server.failNext("/echo", 500);
    // One failure is for the first send and one for the second, which leaves the forced retry to
    // succeed.
    server.failNext("/echo", 500);
    api->sendRequest();
    run(500);
    ASSERT_TRUE(api->isRetryWaiting());
    api->sendRequest();
    // The retry delay is 10 s, so a second request within this half second can only come from the
    // new send.
    run(500);
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[1].count, 0);
    EXPECT_EQ(server.requestCount("/echo"), 2u);

    // forceRetryRequest runs the waiting retry at once and keeps the count.
    api->forceRetryRequest();
    run(500);
    EXPECT_EQ(server.requestCount("/echo"), 3u);
    ASSERT_EQ(bodies.size(), 1u);
    // The failure before it had count 0, so the forced retry is number 1. A reset count would have
    // logged 0.
    EXPECT_EQ(timesOf("Retrying... (1)").size(), 1u);

    // With nothing waiting, or an attempt in flight, it does nothing.
    api->forceRetryRequest();
    server.holdNext("/echo");
    api->sendRequest();
    ASSERT_TRUE(waitSeen("/echo", 4));
    // Request four is held by the server, so an attempt is in flight here. A forced retry that
    // started another would raise the count to five.
    api->forceRetryRequest();
    run(500, false);
    EXPECT_EQ(server.requestCount("/echo"), 4u);
}

TEST_F(ApiHelperTest, RetryAfterASuccessStartsOneDelayLaterWithTheCountAtZero) {
    api->setUrl(echo(), true, 10, 2);
    api->sendRequest();
    ASSERT_TRUE(settle([&] { return bodies.size() == 1; }));
    api->retryRequest();
    int64_t start = now();
    // 1.9 s stop just short of the 2 s delay, which shows that the retry waits even though nothing
    // failed.
    run(1900);
    EXPECT_EQ(server.requestCount("/echo"), 1u);
    ASSERT_TRUE(settle([&] { return bodies.size() == 2; }));
    // Two frames of tolerance leave one for the timer and one for the reply to be handed over.
    EXPECT_NEAR(now() - start, 2000, 2 * kFrame);
    // The success had reset the count and asking for a retry by hand does not raise it, so the log
    // shows 0.
    EXPECT_EQ(countLogged("Retrying... (0)"), 1);
}

TEST_F(ApiHelperTest, AbortAndDisposeSilenceEverythingThatStillArrives) {
    watchFailures();
    api->setUrl(echo(), true, 10, 10);
    server.delayNext("/echo", 300);
    api->sendRequest();
    // The abort has to meet a request that the server already has; its reply, 300 ms late, then
    // arrives within the 3 s that follow.
    ASSERT_TRUE(waitSeen("/echo", 1));
    api->abortRequest();
    run(3000);
    EXPECT_TRUE(bodies.empty());
    EXPECT_TRUE(failures.empty());
    EXPECT_FALSE(api->lastRequestTime.has_value());

    server.failNext("/echo", 500);
    api->sendRequest();
    run(500);
    ASSERT_TRUE(api->isRetryWaiting());
    api->dispose();
    api->dispose();  // a second call does nothing
    // 15 s outlast the 10 s delay, so a retry that survived dispose would have been sent by now.
    run(15000);
    // The one failure was reported before dispose, and the two requests are the aborted one and
    // the failed one.
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_TRUE(bodies.empty());
    EXPECT_EQ(server.requestCount("/echo"), 2u) << "no retry after dispose";
    ApiRequestInfo info = api->getLastRequestInfo();
    // dispose also clears the record of the last attempt, leaving no address and -1 as the code.
    EXPECT_FALSE(info.url.has_value());
    EXPECT_EQ(info.responseCode, -1);
}

TEST_F(ApiHelperTest, LastRequestInfoRecordsTheAttemptAndCanMaskTheHost) {
    server.failNext("/echo", 503);
    api->setUrl(echo("?a=1"), false);
    api->sendRequest();
    run(500);
    ApiRequestInfo info = api->getLastRequestInfo(true);
    ASSERT_TRUE(info.url.has_value());
    // Only the host is masked; path and query stay readable. The comparison stops at "rnd="
    // because the number after it is random.
    EXPECT_EQ(info.url->rfind("http://***/echo?a=1&rnd=", 0), 0u) << *info.url;
    EXPECT_EQ(info.method.value_or(""), "GET");
    EXPECT_EQ(info.responseCode, 503);
    // The body of a failed reply is kept in the record, although the success handler never sees
    // it.
    EXPECT_EQ(info.responseData.value_or(""), "injected failure");
    // Asking again without the mask gives the real host, so masking changes only the copy handed
    // out and not the stored address.
    EXPECT_EQ(api->getLastRequestInfo(false).url->rfind(server.baseUrl(), 0), 0u);
}

TEST(ApiHelperQuery, ValuesArePercentEncodedAndUnreservedTextStaysByteIdentical) {
    // Letters, digits and - . _ ~ pass unchanged. A space becomes %20 and a plus %2B, so the two
    // can't be confused. Other text is encoded byte by byte from UTF-8: the three characters of
    // ゲーム take three bytes each and give nine escapes.
    struct Case {
        std::string value, sent;
    } cases[] = {
        {"241", "241"},
        {"2027-01-01", "2027-01-01"},
        {"Stage-First-007-Begin", "Stage-First-007-Begin"},
        {"a.b_c~d", "a.b_c~d"},
        {"a&b=c", "a%26b%3Dc"},
        {"x+y z", "x%2By%20z"},
        {"#frag", "%23frag"},
        {"ゲーム", "%E3%82%B2%E3%83%BC%E3%83%A0"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ApiHelper::joinQuery({{"k", c.value}}), "k=" + c.sent) << c.value;
    EXPECT_EQ(ApiHelper::joinQuery({{"a", "1"}, {"b", "2"}}), "a=1&b=2");
    // With no parameters the address ends at the path, without a dangling question mark.
    EXPECT_EQ(ApiHelper::buildUrl("https://h", "/p.php", {}), "https://h/p.php");
    EXPECT_EQ(ApiHelper::buildUrl("", "/p.php", {{"a", "1"}}), "") << "no host: no address";
}

}  // namespace
}  // namespace servertest
