// The loopback server's own behaviour, checked with the game's client.
#include "loopback_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>
#include <optional>

#include "net_test_util.h"
#include "rt/net/codec.h"
#include "rt/net/http.h"

namespace {

using namespace std::chrono_literals;
using loopback::LoopbackServer;
using loopback::Reply;
using nettest::fetch;
using nettest::pollUntil;

// Builds a plain GET for a path, which starts with a slash and may carry a query. Tests change the
// method or the time-out on the result where they need to.
rt::HttpRequest get(const LoopbackServer& s, const std::string& path) {
    rt::HttpRequest r;
    r.url = s.baseUrl() + path;
    return r;
}

TEST(NetLoopback, StartsOnLocalhostAndRestarts) {
    LoopbackServer server;
    EXPECT_FALSE(server.running());
    const int port = server.start();
    ASSERT_GT(port, 0);
    EXPECT_TRUE(server.running());
    EXPECT_EQ(server.port(), port);
    EXPECT_EQ(server.baseUrl(), "http://127.0.0.1:" + std::to_string(port));
    // 0 is the failure value of start(). The refusal must leave the running server alone, as the
    // port check below goes on using it.
    EXPECT_EQ(server.start(), 0) << "already running";

    // A second server cannot take the same port.
    LoopbackServer other;
    EXPECT_EQ(other.start(port), 0);

    server.stop();
    EXPECT_FALSE(server.running());
    server.stop();  // twice is harmless
    // The same object can be started again after a stop. The new port is not compared with the old
    // one, as it may differ.
    EXPECT_GT(server.start(), 0);
}

TEST(NetLoopback, StopRightAfterStartReturns) {
    // Repeated because the outcome depends on timing: stop() may come before the server has got
    // going. The failure looked for is a stop() that never returns.
    for (int i = 0; i < 20; ++i) {
        LoopbackServer server;
        ASSERT_GT(server.start(), 0);
        server.stop();
    }
}

TEST(NetLoopback, FaultsQueuePerPathAndAreConsumedInOrder) {
    LoopbackServer server;
    ASSERT_GT(server.start(), 0);
    server.handle("GET", "/a", [](const loopback::Request&) { return Reply{200, "a"}; });
    server.handle("GET", "/b", [](const loopback::Request&) { return Reply{200, "b"}; });
    // Two faults wait for /a and one for /b. The replies for /a are then 502, garbage with status
    // 200, and the route's own "a" once the queue is empty. /b still gives its 418 afterwards, so
    // requests to /a take nothing from its queue.
    server.failNext("/a", 502);
    server.garbageNext("/a");
    server.failNext("/b", 418);

    rt::HttpClient client;
    auto r1 = fetch(client, get(server, "/a"));
    auto r2 = fetch(client, get(server, "/a"));
    auto r3 = fetch(client, get(server, "/a"));
    auto r4 = fetch(client, get(server, "/b"));
    ASSERT_TRUE(r1 && r2 && r3 && r4);
    EXPECT_EQ(r1->status, 502);
    EXPECT_EQ(r2->status, 200);
    EXPECT_EQ(r2->body, LoopbackServer::garbageBody());
    EXPECT_EQ(r3->body, "a");
    EXPECT_EQ(r4->status, 418);

    server.failNext("/a", 500);
    // Drops the 500 queued just before, so the next request gets the route's answer.
    server.clearFaults();
    auto r5 = fetch(client, get(server, "/a"));
    ASSERT_TRUE(r5);
    EXPECT_EQ(r5->body, "a");
}

TEST(NetLoopback, DelayHoldsTheAnswerThenHandles) {
    LoopbackServer server;
    ASSERT_GT(server.start(), 0);
    server.handle("GET", "/slow", [](const loopback::Request&) { return Reply{200, "late"}; });
    server.delayNext("/slow", 150);
    rt::HttpClient client;
    const auto start = std::chrono::steady_clock::now();
    auto r = fetch(client, get(server, "/slow"));
    ASSERT_TRUE(r);
    // 10 ms under the delay that was asked for, to allow for clock and timer rounding.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 140ms);
    EXPECT_EQ(r->body, "late");
}

TEST(NetLoopback, StopCutsADelayShort) {
    // Atomic because the handler sets it on a server thread, and outside the block because it is
    // read after server and client are gone.
    std::atomic<bool> handled{false};
    {
        LoopbackServer server;
        ASSERT_GT(server.start(), 0);
        server.handle("GET", "/slow", [&](const loopback::Request&) {
            handled = true;
            return Reply{200, "late"};
        });
        server.delayNext("/slow", LoopbackServer::kMaxHoldMs);
        rt::HttpClient client;
        client.send(get(server, "/slow"), [](const rt::HttpResponse&) {});
        // The request has to be at the server before the clock starts; otherwise stop() would have
        // no delay to cut short.
        ASSERT_TRUE(pollUntil(client, [&] { return server.requestCount() == 1; }));
        const auto start = std::chrono::steady_clock::now();
        server.stop();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    }
    // Cutting the delay does not drop the request: its handler still runs.
    EXPECT_TRUE(handled);
}

// A path's standing behaviour answers every request once its queue is used up; the
// queue plays a sequence first. Each row: what is set up, then the replies to four
// requests in a row (0: no reply, the connection closed).
TEST(NetLoopback, StandingBehavioursAndSequencesPerPath) {
    using B = LoopbackServer::Behaviour;
    struct Case {
        const char* what;
        std::function<void(LoopbackServer&)> setUp;
        std::vector<int> statuses;
        std::vector<std::string> bodies;  // for the 200 replies, in order
    };
    // In the second row the queue gives route, 503 and garbage, and the fourth request finds it
    // empty and gets the route: 200, 503, 200, 200. In the third, one queued pass comes before the
    // standing 404, so the queue has priority over standing behaviour.
    const std::vector<Case> cases = {
        {"standing status", [](LoopbackServer& s) { s.setStanding("/p", {B::Status, 500}); }, {500, 500, 500, 500}, {}},
        {"sequence, then the route",
         [](LoopbackServer& s) {
             s.passNext("/p");
             s.failNext("/p", 503);
             s.garbageNext("/p");
         },
         {200, 503, 200, 200},
         {"route", LoopbackServer::garbageBody(), "route"}},
        {"sequence, then the standing status",
         [](LoopbackServer& s) {
             s.setStanding("/p", {B::Status, 404});
             s.passNext("/p");
         },
         {200, 404, 404, 404},
         {"route"}},
        {"closed at once", [](LoopbackServer& s) { s.setStanding("/p", {B::Close}); }, {0, 0, 0, 0}, {}},
        {"closed once, then answered", [](LoopbackServer& s) { s.closeNext("/p"); }, {0, 200, 200, 200},
         {"route", "route", "route"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackServer server;
        ASSERT_GT(server.start(), 0);
        server.handle("GET", "/p", [](const loopback::Request&) { return Reply{200, "route"}; });
        // Applied to a server that already has its route, so a row needs to state only how it
        // departs from that.
        c.setUp(server);
        rt::HttpClient client;
        std::vector<int> statuses;
        std::vector<std::string> bodies;
        for (int i = 0; i < 4; ++i) {
            auto r = fetch(client, get(server, "/p"));
            ASSERT_TRUE(r);
            statuses.push_back(r->status);
            // The client reports status 0 when the connection closes without a reply, which is how
            // the rows write a closed connection.
            if (r->status == 0) {
                EXPECT_FALSE(r->ok()) << "a closed connection is a failure";
            }
            // Only bodies of 200 replies are kept, so the list can be shorter than four and error
            // texts need not be spelled out in the rows.
            if (r->status == 200) bodies.push_back(r->body);
        }
        EXPECT_EQ(statuses, c.statuses);
        EXPECT_EQ(bodies, c.bodies);
        EXPECT_EQ(server.requestCount("/p"), 4u) << "every request is logged, answered or not";
    }
}

TEST(NetLoopback, AStandingDelayHoldsEveryRequestAndAHeldOneEndsAtStop) {
    using B = LoopbackServer::Behaviour;
    LoopbackServer server;
    ASSERT_GT(server.start(), 0);
    server.handle("GET", "/slow", [](const loopback::Request&) { return Reply{200, "late"}; });
    // Route with a 120 ms delay: the normal handler answers, only later.
    server.setStanding("/slow", {B::Route, 200, {}, {}, 120});
    rt::HttpClient client;
    // Twice, because a queued delay would be used up by the first request while a standing one
    // must hold the second as well.
    for (int i = 0; i < 2; ++i) {
        const auto start = std::chrono::steady_clock::now();
        auto r = fetch(client, get(server, "/slow"));
        ASSERT_TRUE(r);
        EXPECT_GE(std::chrono::steady_clock::now() - start, 110ms) << "request " << i;
        EXPECT_EQ(r->body, "late");
    }

    // A held request gets no answer: the client's own time-out ends it.
    server.setStanding("/held", {B::Hold});
    rt::HttpRequest req = get(server, "/held");
    req.timeoutMs = 300;
    auto r = fetch(client, req);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->error, rt::HttpError::Timeout);

    // One still held when the server stops: stop() ends it and the client sees the
    // connection close without a reply.
    std::optional<rt::HttpResponse> late;
    client.send(get(server, "/held"), [&](const rt::HttpResponse& x) { late = x; });
    // The count is 2 because the request that timed out above was logged too. Waiting for it makes
    // sure this one is being held when stop() is called.
    ASSERT_TRUE(pollUntil(client, [&] { return server.requestCount("/held") == 2; }));
    const auto start = std::chrono::steady_clock::now();
    server.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    // The closed connection is noticed by the client only while it is polled, so polling goes on
    // after the server has stopped.
    ASSERT_TRUE(pollUntil(client, [&] { return late.has_value(); }));
    EXPECT_FALSE(late->ok());
    EXPECT_EQ(late->status, 0);
}

TEST(NetLoopback, AHeldRequestWhoseClientGaveUpFreesItsServerThread) {
    LoopbackServer server;
    ASSERT_GT(server.start(), 0);
    server.handle("GET", "/p", [](const loopback::Request&) { return Reply{200, "route"}; });
    server.setStanding("/held", {LoopbackServer::Behaviour::Hold});
    rt::HttpClient client;
    // More held requests than the server has threads, each given up by its client.
    for (int i = 0; i < 40; ++i) {
        rt::HttpRequest req = get(server, "/held");
        // Kept short because the requests run one after another: 40 of them at 40 ms take about
        // 1.6 seconds.
        req.timeoutMs = 40;
        auto r = fetch(client, req);
        ASSERT_TRUE(r);
        ASSERT_EQ(r->error, rt::HttpError::Timeout);
    }
    rt::HttpRequest req = get(server, "/p");
    // If the held requests still occupied the server's threads, this one would find none, time out
    // and fail on its empty body.
    req.timeoutMs = 2000;
    auto r = fetch(client, req);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, "route") << "a server thread is free";
}

TEST(NetLoopback, ArrivalObserverSeesEachRequestBeforeItsDelay) {
    LoopbackServer server;
    ASSERT_GT(server.start(), 0);
    // The observer runs on server threads while the test reads the list, so both sides take this
    // lock.
    std::mutex m;
    std::vector<std::string> seen;
    server.onArrival([&](const loopback::Request& r) {
        std::lock_guard lock(m);
        seen.push_back(r.path + "?" + (r.query.empty() ? "" : r.query[0].second));
    });
    server.holdNext("/held");
    rt::HttpClient client;
    client.send(get(server, "/held?n=1"), [](const rt::HttpResponse&) {});
    // Waits for the first arrival before the second request goes out, which fixes the order
    // expected below. The request is held and gets no answer, so seeing it here proves that the
    // observer runs ahead of the hold.
    ASSERT_TRUE(pollUntil(client, [&] {
        std::lock_guard lock(m);
        return seen.size() == 1;
    })) << "a held request is observed as it arrives";
    const auto before = std::chrono::system_clock::now();
    // The reply is ignored: no route exists for this path, and the point is that the request is
    // observed all the same.
    fetch(client, get(server, "/missing?n=2"));
    std::lock_guard lock(m);
    EXPECT_EQ(seen, (std::vector<std::string>{"/held?1", "/missing?2"}));
    auto log = server.requests();
    ASSERT_EQ(log.size(), 2u);
    // One second of slack, since the system clock can be adjusted while the test runs.
    EXPECT_GE(log[1].arrived, before - 1s);
    EXPECT_LE(log[0].arrived, log[1].arrived);
}

TEST(NetLoopback, LogsDecodedRequestsAndHeaders) {
    LoopbackServer server;
    ASSERT_GT(server.start(), 0);
    server.handle("POST", "/log", [](const loopback::Request&) { return Reply{204, ""}; });
    rt::HttpClient client;
    rt::HttpRequest req;
    req.method = "POST";
    // dup is sent both here and in the form with different values, so the lookup below shows which
    // one wins, while query and form each keep their own copy.
    req.url = server.baseUrl() + "/log?via=query&dup=1";
    req.form = {{"dup", "2"}, {"text", "日本語 テキスト"}};
    req.headers = {{"X-Test", "yes"}};
    auto r = fetch(client, req);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 204);

    auto log = server.requests();
    ASSERT_EQ(log.size(), 1u);
    const auto& seen = log[0];
    EXPECT_EQ(seen.query, (loopback::Params{{"via", "query"}, {"dup", "1"}}));
    EXPECT_EQ(seen.form, (loopback::Params{{"dup", "2"}, {"text", "日本語 テキスト"}}));
    EXPECT_EQ(seen.param("dup"), "2") << "form fields shadow the query";
    EXPECT_EQ(seen.param("via"), "query");
    EXPECT_EQ(seen.param("missing"), std::nullopt);
    // Sent as X-Test and asked for in lower case, so the lookup must ignore case.
    EXPECT_EQ(seen.header("x-test"), "yes");
    EXPECT_EQ(server.requestCount("/log"), 1u);
    EXPECT_EQ(server.requestCount("/other"), 0u);
    server.clearLog();
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST(NetLoopback, ThrowingHandlerAnswers500) {
    LoopbackServer server;
    ASSERT_GT(server.start(), 0);
    // The return type is written out because a lambda that only throws would be deduced to return
    // void and would not fit a handler. The exception must end in a reply with its message and not
    // take down the server.
    server.handle("GET", "/throw", [](const loopback::Request&) -> Reply { throw std::runtime_error("nope"); });
    rt::HttpClient client;
    auto r = fetch(client, get(server, "/throw"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 500);
    EXPECT_NE(r->body.find("nope"), std::string::npos);
}

TEST(NetLoopback, HandlersAreReplacedAndRemovedAndMethodsMatter) {
    LoopbackServer server;
    ASSERT_GT(server.start(), 0);
    server.handle("GET", "/x", [](const loopback::Request&) { return Reply{200, "one"}; });
    // The same method and path again replaces the first handler, so the answer is "two".
    server.handle("GET", "/x", [](const loopback::Request&) { return Reply{200, "two"}; });
    rt::HttpClient client;
    EXPECT_EQ(fetch(client, get(server, "/x"))->body, "two");

    rt::HttpRequest post = get(server, "/x");
    post.method = "POST";
    // The method is part of the route: a path known only for GET answers a POST with 404, just
    // like an unknown path.
    EXPECT_EQ(fetch(client, post)->status, 404);

    server.removeHandler("GET", "/x");
    EXPECT_EQ(fetch(client, get(server, "/x"))->status, 404);
}

TEST(NetLoopback, EchoRoutesReturnUrlVariables) {
    LoopbackServer server;
    ASSERT_GT(server.start(), 0);
    loopback::addEchoRoutes(server);
    rt::HttpClient client;
    rt::HttpRequest req;
    req.method = "POST";
    req.url = server.baseUrl() + "/echo?q=1";
    req.form = {{"name", "ザルヴィク"}};
    auto r = fetch(client, req);
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->ok()) << r->errorText;
    auto vars = rt::parseUrlVariables(r->body);
    ASSERT_TRUE(vars) << r->body;
    // The echo lists method, path, query fields, form fields and last the raw body, and the order
    // counts. The body holds the form as it was sent, still encoded, so it must equal what
    // formEncode makes of the same fields.
    rt::UrlPairs expected{{"method", "POST"}, {"path", "/echo"}, {"q", "1"}, {"name", "ザルヴィク"}, {"body", rt::formEncode(req.form)}};
    EXPECT_EQ(*vars, expected);
}

}  // namespace
