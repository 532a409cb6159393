/*
 * Runs the polled HTTP client against a real server on the loopback interface and checks what
 * reaches the server, what comes back and how failures are reported. The fixture starts the server
 * with a GET /hello route; tests add routes or queue faults for coming requests, send, and then
 * poll until the callback has stored the response. send() only starts the work: callbacks run
 * inside poll() on the polling thread, so the locals they capture by reference need no lock.
 * Failures arrive through the same callback as Io or Timeout, with status 0 where no HTTP reply
 * was received.
 */
#include "rt/net/http.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "loopback_server.h"
#include "net_test_util.h"
#include "rt/net/codec.h"

namespace {

using namespace std::chrono_literals;
using loopback::LoopbackServer;
using loopback::Reply;
using nettest::pollFor;
using nettest::pollUntil;

// The server is declared before the client in every test, so the client (and
// its connections) goes first and the server's stop() never waits for them.
class NetHttp : public ::testing::Test {
protected:
    // start() returns the port, or 0 on failure. A fatal failure in SetUp makes gtest skip the
    // test body, so no test runs without a server.
    void SetUp() override {
        ASSERT_GT(server.start(), 0);
        server.handle("GET", "/hello", [](const loopback::Request&) { return Reply{200, "hello"}; });
    }

    // The path must start with a slash, as baseUrl() ends with the port.
    std::string url(const std::string& path) const { return server.baseUrl() + path; }

    // Sends and polls until the callback ran; fails the test on a hang.
    std::optional<rt::HttpResponse> fetch(rt::HttpClient& c, rt::HttpRequest req) {
        // Stays empty when the polling gives up. The failure is only an EXPECT, because ASSERT
        // cannot be used in a function that returns a value, so callers assert on the result
        // before they read it.
        std::optional<rt::HttpResponse> got;
        c.send(std::move(req), [&](const rt::HttpResponse& r) { got = r; });
        EXPECT_TRUE(pollUntil(c, [&] { return got.has_value(); })) << "no reply";
        return got;
    }

    LoopbackServer server;
};

TEST_F(NetHttp, GetWithQueryReachesServerDecoded) {
    server.handle("GET", "/q", [](const loopback::Request& r) {
        return Reply{200, "name=" + r.param("name").value_or("?")};
    });
    rt::HttpClient client;
    rt::HttpRequest req;
    req.url = url("/q?fixed=1");  // form fields are appended after an existing query
    // The message holds the characters that have a meaning in a query. An unescaped & would split
    // it into two fields, and an unescaped + would be decoded as a space.
    req.form = {{"name", "ザルヴィク"}, {"msg", "こんにちは 世界&=+%"}};
    auto r = fetch(client, req);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok()) << r->errorText;
    EXPECT_EQ(r->status, 200);

    auto log = server.requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].method, "GET");
    EXPECT_EQ(log[0].path, "/q");
    // Compared as an ordered list, so this also fixes that the fields of the URL come before those
    // of the form.
    loopback::Params expected{{"fixed", "1"}, {"name", "ザルヴィク"}, {"msg", "こんにちは 世界&=+%"}};
    EXPECT_EQ(log[0].query, expected);
    // On a GET the form travels in the URL, so the server must find none in the body.
    EXPECT_TRUE(log[0].form.empty());
    EXPECT_EQ(r->body, "name=ザルヴィク");
}

TEST_F(NetHttp, PostFormReachesServerDecoded) {
    server.handle("POST", "/form", [](const loopback::Request& r) {
        // The echoed value is encoded again; otherwise its & and = would break up the reply when
        // it is parsed as URL variables below.
        return Reply{200, "result=ok&echo=" + rt::urlEncode(r.param("msg").value_or("")), "text/plain"};
    });
    rt::HttpClient client;
    rt::HttpRequest req;
    req.method = "POST";
    req.url = url("/form");
    // Covers a key outside ASCII, a value full of reserved characters and an empty value, which
    // must arrive as a field and not be dropped.
    req.form = {{"名前", "ザルヴィク"}, {"msg", "セーブ 完了 100%+a&b=c"}, {"empty", ""}};
    auto r = fetch(client, req);
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->ok()) << r->errorText;

    auto log = server.requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].method, "POST");
    EXPECT_EQ(log[0].contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(log[0].form, req.form);
    EXPECT_TRUE(log[0].query.empty());

    auto vars = rt::parseUrlVariablesMap(r->body);
    ASSERT_TRUE(vars);
    EXPECT_EQ(vars->at("result"), "ok");
    EXPECT_EQ(vars->at("echo"), "セーブ 完了 100%+a&b=c");
}

TEST_F(NetHttp, RawBodyHeadersAndResponseHeaders) {
    server.handle("PUT", "/raw", [](const loopback::Request& r) {
        return Reply{201, r.contentType + "|" + r.header("X-Game-Version").value_or("-") + "|" + r.body, "text/x-test"};
    });
    rt::HttpClient client;
    rt::HttpRequest req;
    req.method = "PUT";
    req.url = url("/raw");
    // The length is given because the data contains a NUL; built from the bare literal, the string
    // would end after "bin".
    req.body = std::string("bin\0ary", 7);
    req.contentType = "application/x-zv-save";
    req.headers = {{"X-Game-Version", "1.0.0"}};
    auto r = fetch(client, req);
    ASSERT_TRUE(r);
    // A 201 counts as ok() as well, so success is not tied to 200.
    ASSERT_TRUE(r->ok()) << r->errorText;
    EXPECT_EQ(r->status, 201);
    // 21 characters of content type, 5 of version, 7 of body and 2 separators make 35. The length
    // is again needed to get past the NUL.
    EXPECT_EQ(r->body, std::string("application/x-zv-save|1.0.0|bin\0ary", 35));
    EXPECT_EQ(r->headers.at("content-type"), "text/x-test");
}

TEST_F(NetHttp, CompletionIsDeliveredInsidePollOnTheCallingThread) {
    rt::HttpClient client;
    const auto testThread = std::this_thread::get_id();
    // Raised just around each poll() call below, so the callback can record whether it ran inside
    // one.
    bool inPoll = false;
    std::optional<std::thread::id> calledOn;
    bool calledInsidePoll = false;
    std::string body;
    rt::HttpRequest req;
    req.url = url("/hello");
    rt::RequestId id = client.send(req, [&](const rt::HttpResponse& r) {
        calledOn = std::this_thread::get_id();
        calledInsidePoll = inPoll;
        body = r.body;
    });
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(client.isPending(id));
    EXPECT_FALSE(calledOn) << "send() must not complete synchronously";

    // Written out instead of using pollUntil, because the flag has to be set and cleared around
    // every single poll(). The deadline turns a lost callback into a failure instead of a hang.
    const auto giveUp = std::chrono::steady_clock::now() + 5s;
    while (!calledOn && std::chrono::steady_clock::now() < giveUp) {
        inPoll = true;
        client.poll();
        inPoll = false;
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(calledOn);
    EXPECT_EQ(*calledOn, testThread);
    EXPECT_TRUE(calledInsidePoll);
    EXPECT_EQ(body, "hello");
    // Delivery also ends the request's bookkeeping: its id is no longer pending and the count is
    // back to 0.
    EXPECT_FALSE(client.isPending(id));
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST_F(NetHttp, ServerErrorIsIoCarryingStatusAndBody) {
    server.handle("GET", "/boom", [](const loopback::Request&) { return Reply{500, "result=error&reason=db"}; });
    rt::HttpClient client;
    rt::HttpRequest req;
    req.url = url("/boom");
    auto r = fetch(client, req);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok());
    // An HTTP error status is reported as Io, but status and body are kept, so a caller can still
    // read the server's reason from it.
    EXPECT_EQ(r->error, rt::HttpError::Io);
    EXPECT_EQ(r->status, 500);
    EXPECT_EQ(r->body, "result=error&reason=db");
    EXPECT_FALSE(r->errorText.empty());
}

TEST_F(NetHttp, InjectedFailureThenRecovery) {
    // The fault is used up by one request, so the second fetch with the same client reaches the
    // normal route. fetch() takes the request by value, which lets req be sent twice.
    server.failNext("/hello", 503);
    rt::HttpClient client;
    rt::HttpRequest req;
    req.url = url("/hello");
    auto first = fetch(client, req);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->error, rt::HttpError::Io);
    EXPECT_EQ(first->status, 503);
    auto second = fetch(client, req);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->ok());
    EXPECT_EQ(second->body, "hello");
}

// A reply past the caller's limit is abandoned as it arrives, whether its length is
// announced or not; one of exactly the limit arrives whole.
TEST_F(NetHttp, ReplyPastTheCallersLimitIsAbandonedAsItArrives) {
    // kLimit is 65536, the number expected in the error text below; the huge reply is 100 MiB,
    // 1600 times as much.
    constexpr size_t kHuge = size_t(100) << 20, kLimit = 64 * 1024;
    auto serve = [&](size_t bytes, bool announce) {
        // Captures by value, since the handler runs on later requests, after serve() has returned.
        // Registering the path again replaces the route before it.
        server.handle("GET", "/big", [bytes, announce](const loopback::Request&) {
            Reply r;
            r.streamBytes = bytes;
            r.announceLength = announce;
            return r;
        });
    };
    for (bool announce : {true, false}) {
        SCOPED_TRACE(announce ? "with a length" : "chunked");
        serve(kHuge, announce);
        // The counter runs on over all replies of this server, so the check needs the difference
        // from here.
        size_t before = server.streamedBytes();
        rt::HttpClient client;
        rt::HttpRequest req;
        req.url = url("/big");
        req.maxBodyBytes = kLimit;
        auto r = fetch(client, req);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->error, rt::HttpError::Io);
        EXPECT_TRUE(r->body.empty());
        EXPECT_NE(r->errorText.find("larger than 65536"), std::string::npos) << r->errorText;
        // A quarter, 25 MiB, leaves room for what was already in socket buffers when the client
        // gave up, yet a reply read to its end would exceed it.
        EXPECT_LT(server.streamedBytes() - before, kHuge / 4) << "the reply was read to its end";

        // The same request and client are used again, so this also shows that a client still works
        // after it has abandoned a reply.
        serve(kLimit, announce);
        auto whole = fetch(client, req);
        ASSERT_TRUE(whole);
        EXPECT_TRUE(whole->ok()) << whole->errorText;
        EXPECT_EQ(whole->body, std::string(kLimit, 'a'));
    }
}

TEST_F(NetHttp, UnknownPathIs404Io) {
    rt::HttpClient client;
    rt::HttpRequest req;
    req.url = url("/nothing-here");
    auto r = fetch(client, req);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->error, rt::HttpError::Io);
    EXPECT_EQ(r->status, 404);
}

TEST_F(NetHttp, GarbageReplyArrivesAsOkButDoesNotParse) {
    // ok() speaks for the transfer alone. The garbage comes as a complete reply, so it is up to
    // the strict parsers to turn it down, and both must.
    server.garbageNext("/hello");
    rt::HttpClient client;
    rt::HttpRequest req;
    req.url = url("/hello");
    auto r = fetch(client, req);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok());
    EXPECT_EQ(r->body, LoopbackServer::garbageBody());
    EXPECT_FALSE(rt::parseUrlVariables(r->body));
    EXPECT_FALSE(rt::base64DecodeStrict(r->body));
}

TEST_F(NetHttp, ConnectionRefusedIsIoWithStatusZero) {
    // A port that was just ours and is now closed: nothing listens there.
    LoopbackServer gone;
    const int port = gone.start();
    ASSERT_GT(port, 0);
    gone.stop();

    rt::HttpClient client;
    rt::HttpRequest req;
    req.url = "http://127.0.0.1:" + std::to_string(port) + "/hello";
    auto r = fetch(client, req);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->error, rt::HttpError::Io);
    // Status 0 is what separates having no reply at all from an HTTP error such as the 404 above,
    // as both are Io.
    EXPECT_EQ(r->status, 0);
    EXPECT_TRUE(r->body.empty());
    EXPECT_FALSE(r->errorText.empty());
}

TEST_F(NetHttp, HttpsIsNotDowngradedToPlainHttp) {
    // The loopback server speaks plain HTTP; an https URL must fail the TLS
    // handshake rather than quietly talk plain text.
    rt::HttpClient client;
    rt::HttpRequest req;
    req.url = "https://127.0.0.1:" + std::to_string(server.port()) + "/hello";
    // A server waiting for plain HTTP may just sit on the handshake bytes, so the wait is bounded.
    // For the same reason the test asks for a failure without saying whether it is Io or Timeout.
    req.timeoutMs = 2000;
    auto r = fetch(client, req);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok());
    EXPECT_EQ(r->status, 0);
}

TEST_F(NetHttp, OtherSchemesAreRefused) {
    rt::HttpClient client;
    rt::HttpRequest req;
    req.url = "file:///etc/hostname";
    auto r = fetch(client, req);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->error, rt::HttpError::Io);
    // Nothing of a local file may come back, not even next to an error.
    EXPECT_TRUE(r->body.empty());
}

TEST_F(NetHttp, RealTimeoutIsTimeoutNotIo) {
    server.delayNext("/hello", 2000);
    rt::HttpClient client;
    rt::HttpRequest req;
    req.url = url("/hello");
    req.timeoutMs = 200;
    const auto start = std::chrono::steady_clock::now();
    auto r = fetch(client, req);
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(r);
    EXPECT_EQ(r->error, rt::HttpError::Timeout);
    EXPECT_EQ(r->status, 0);
    // The bounds allow for timer slack below 200 ms and for a slow machine above it. The upper one
    // stays under the server's 2000 ms delay, so the client cannot have waited for the answer.
    EXPECT_GE(took, 150ms);
    EXPECT_LT(took, 1500ms);
    EXPECT_EQ(server.requestCount("/hello"), 1u);  // it did reach the server
}

TEST_F(NetHttp, VirtualClockTimeoutIsDeterministic) {
    // The server stalls far longer than the real time-out would matter here: only
    // the virtual clock, advanced 100 ms per frame, decides.
    server.delayNext("/hello", 3000);
    int64_t virtualNow = 1000;
    // The clock returns milliseconds and is read through the reference, so changing virtualNow is
    // all it takes to move the client's time.
    rt::HttpClient client([&] { return virtualNow; });
    rt::HttpRequest req;
    req.url = url("/hello");
    req.timeoutMs = 1500;
    std::optional<rt::HttpResponse> got;
    int64_t firedAt = -1;
    client.send(req, [&](const rt::HttpResponse& r) {
        got = r;
        firedAt = virtualNow;
    });
    // No sleep between frames, so hardly any real time passes and the real time-out of 1500 ms
    // stays out of play. Frame 15 brings the clock to 1000 + 15 * 100 = 2500, and the limit of 100
    // frames ends the loop if nothing fires.
    for (int frame = 0; frame < 100 && !got; ++frame) {
        virtualNow += 100;
        client.poll();
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(got->error, rt::HttpError::Timeout);
    EXPECT_EQ(firedAt, 2500);  // sent at 1000, timeout 1500: the first frame at or past 2500
}

TEST_F(NetHttp, RealTimeoutStillAppliesWhenVirtualClockStandsStill) {
    server.delayNext("/hello", 2000);
    const int64_t frozen = 0;
    // On this clock the deadline of 200 is never reached, so the time-out can only come from real
    // time. Without that second limit, a paused game clock would leave requests open for as long
    // as the server stalls.
    rt::HttpClient client([&] { return frozen; });
    rt::HttpRequest req;
    req.url = url("/hello");
    req.timeoutMs = 200;
    auto r = fetch(client, req);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->error, rt::HttpError::Timeout);
}

TEST_F(NetHttp, VirtualClockDoesNotCutShortAnAnswerThatArrives) {
    int64_t virtualNow = 0;
    rt::HttpClient client([&] { return virtualNow; });
    rt::HttpRequest req;
    req.url = url("/hello");
    req.timeoutMs = 1000;
    auto r = fetch(client, req);  // the clock never moves: no virtual time-out
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok()) << r->errorText;
}

TEST_F(NetHttp, AbortedRequestNeverCallsBack) {
    server.delayNext("/hello", 300);
    rt::HttpClient client;
    rt::HttpRequest req;
    req.url = url("/hello");
    bool called = false;
    rt::RequestId id = client.send(req, [&](const rt::HttpResponse&) { called = true; });
    // Abort once the server has it, i.e. mid-transfer.
    ASSERT_TRUE(pollUntil(client, [&] { return server.requestCount("/hello") == 1; }));
    client.abort(id);
    EXPECT_FALSE(client.isPending(id));
    client.abort(id);      // twice is harmless
    client.abort(424242);  // so is an unknown id
    // Polls on well past the 300 ms delay, so that an answer to the aborted request would have had
    // time to arrive.
    pollFor(client, 500ms);
    EXPECT_FALSE(called);
}

TEST_F(NetHttp, AbortBeforeFirstPollAndDestructionNeverCallBack) {
    // Declared outside the block, because it is checked after the client is gone and a callback
    // from the destructor would write to it.
    bool called = false;
    rt::HttpRequest req;
    req.url = url("/hello");
    {
        rt::HttpClient client;
        rt::RequestId id = client.send(req, [&](const rt::HttpResponse&) { called = true; });
        client.abort(id);
        // Gives the aborted request the chance to run after all, before the second one is sent and
        // left unfinished.
        pollFor(client, 100ms);
        client.send(req, [&](const rt::HttpResponse&) { called = true; });
        client.poll();
    }  // destroyed with a request in flight
    EXPECT_FALSE(called);
}

TEST_F(NetHttp, ReentrantSendFromCallback) {
    rt::HttpClient client;
    rt::HttpRequest req;
    req.url = url("/hello");
    std::vector<std::string> bodies;
    rt::RequestId second = 0;
    // The callback uses the client that is calling it, so poll() must cope with a request being
    // added while it delivers results.
    client.send(req, [&](const rt::HttpResponse& r) {
        bodies.push_back("first:" + r.body);
        rt::HttpRequest next;
        next.url = url("/hello");
        second = client.send(next, [&](const rt::HttpResponse& r2) { bodies.push_back("second:" + r2.body); });
        client.poll();  // a nested poll is a no-op, not a recursion
    });
    ASSERT_TRUE(pollUntil(client, [&] { return bodies.size() == 2; }));
    EXPECT_NE(second, 0u);
    EXPECT_EQ(bodies, (std::vector<std::string>{"first:hello", "second:hello"}));
}

TEST_F(NetHttp, CallbackMayAbortAnotherFinishedRequest) {
    // Both time out on the same virtual frame, so both are ready in one poll();
    // the first callback aborts the second, which must then never be called.
    server.delayNext("/hello", 2000);
    server.delayNext("/hello", 2000);
    int64_t virtualNow = 0;
    rt::HttpClient client([&] { return virtualNow; });
    rt::HttpRequest req;
    req.url = url("/hello");
    req.timeoutMs = 500;
    int calls = 0;
    // Declared before the first send because the callback reads it by reference. It is set only
    // after the second send, which works because send() does not call back.
    rt::RequestId b = 0;
    client.send(req, [&](const rt::HttpResponse&) {
        ++calls;
        client.abort(b);
    });
    b = client.send(req, [&](const rt::HttpResponse&) { ++calls; });
    // At time 0 nothing is due yet. At 600 both requests are past their 500 ms.
    client.poll();
    virtualNow = 600;
    client.poll();
    // The count also rests on results being delivered in the order sent: if the second came first,
    // both callbacks would have run and the count would be 2.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(client.pendingCount(), 0u);
    pollFor(client, 50ms);
    EXPECT_EQ(calls, 1);
}

TEST_F(NetHttp, CallbackMayAbortItselfAndAll) {
    rt::HttpClient client;
    rt::HttpRequest req;
    req.url = url("/hello");
    int calls = 0;
    // Captured by reference, so that the callback sees the id assigned when send() returns and not
    // the 0 from here.
    rt::RequestId self = 0;
    self = client.send(req, [&](const rt::HttpResponse&) {
        ++calls;
        client.abort(self);  // already delivered: a no-op
        // Clears the client's requests while poll() is still at work on them, which must neither
        // upset that poll() nor bring the callback a second time.
        client.abortAll();
    });
    ASSERT_TRUE(pollUntil(client, [&] { return calls == 1; }));
    pollFor(client, 50ms);
    EXPECT_EQ(calls, 1);
}

TEST_F(NetHttp, BadRequestsAreReportedFromPoll) {
    rt::HttpClient client;
    std::vector<rt::HttpResponse> got;
    auto record = [&](const rt::HttpResponse& r) { got.push_back(r); };

    rt::HttpRequest both;
    both.method = "POST";
    both.url = url("/hello");
    both.form = {{"a", "1"}};
    // Form and raw body are two sources for the same content, so a request that sets both is
    // refused instead of one being picked.
    both.body = "raw";
    client.send(both, record);

    rt::HttpRequest injected;
    injected.url = url("/hello");
    // Sent as it stands, the line break would end this header and start a second one, so the value
    // has to be refused.
    injected.headers = {{"X-Evil", "a\r\nX-Injected: 1"}};
    client.send(injected, record);

    EXPECT_TRUE(got.empty()) << "never from inside send()";
    // A single poll is enough, as both requests are turned down before any network traffic; the
    // request count below confirms that.
    client.poll();
    ASSERT_EQ(got.size(), 2u);
    for (const auto& r : got) {
        EXPECT_EQ(r.error, rt::HttpError::Io);
        EXPECT_EQ(r.status, 0);
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(NetHttp, ManyConcurrentRequests) {
    server.handle("GET", "/n", [](const loopback::Request& r) { return Reply{200, r.param("i").value_or("")}; });
    rt::HttpClient client;
    constexpr int kCount = 20;
    // Sized up front, so each callback writes to its own slot whatever order the replies arrive
    // in.
    std::vector<std::string> bodies(kCount);
    int done = 0;
    std::vector<rt::RequestId> ids;
    for (int i = 0; i < kCount; ++i) {
        rt::HttpRequest req;
        req.url = url("/n");
        req.form = {{"i", std::to_string(i)}};
        // i is captured by value, because the loop has moved on by the time the callback runs; the
        // rest outlives the polling below.
        ids.push_back(client.send(req, [&, i](const rt::HttpResponse& r) {
            bodies[static_cast<size_t>(i)] = r.body;
            ++done;
        }));
    }
    for (size_t i = 1; i < ids.size(); ++i) EXPECT_NE(ids[i], ids[i - 1]);
    ASSERT_TRUE(pollUntil(client, [&] { return done == kCount; }));
    // The server echoes the number it was asked for, so a reply handed to the wrong callback shows
    // up as a mismatch.
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(bodies[static_cast<size_t>(i)], std::to_string(i));
}

}  // namespace
