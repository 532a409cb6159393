// The transfer's HTTP client: one form POST at a time with cache busters, the reply
// map, its 5000 ms time-out and its base address.
#include <regex>

#include "hostile_replies.h"
#include "rt/net/codec.h"
#include "system/MyHTTP.h"
#include "transfer_env.h"

using namespace transfertest;

namespace {

// Fixture for tests of the client by itself. Device "a" is launched first because requests run on
// the runtime's clock and their callbacks come as frames run, so a test must call settle() or
// frames() to see a reply.
class TransferHttp : public TransferEnv {
protected:
    void SetUp() override {
        TransferEnv::SetUp();
        launch("a");
    }
    // The host given to the constructor is replaced by the loopback server's address before a
    // request is made. The check is an EXPECT because ASSERT macros need a function that returns
    // void.
    std::unique_ptr<MyHTTP> client() {
        auto h = std::make_unique<MyHTTP>("unused.invalid");
        EXPECT_TRUE(h->setBaseAddress(server.baseUrl()));
        return h;
    }
};

}  // namespace

TEST_F(TransferHttp, RequestIsAFormPostWithCacheBustersAndTheReplyPairsFillTheMap) {
    auto http = client();
    std::optional<MyHTTP::Reply> got;
    // Read before the request and later compared with xtime for equality. That holds because no
    // frame runs between the two lines, and the clock moves at the end of a frame.
    int64_t sentAt = runtime->clock().epochMs();
    // "+", "/" and "=" have meanings of their own in a form body, so jsonStr shows whether values
    // are escaped. as_stat is sent so that the echoed body carries a pair with the name of a field
    // the client sets itself.
    ASSERT_TRUE(http->_request("echo", {{"app_id", "241"}, {"jsonStr", "a+b/c=="}, {"as_stat", "7"}},
                               [&](const MyHTTP::Reply& r) { got = r; }));
    EXPECT_TRUE(http->is_setuzokuchu());
    ASSERT_TRUE(settle([&] { return got.has_value(); }));
    EXPECT_FALSE(http->is_setuzokuchu());

    MyHTTP::Reply& r = *got;
    EXPECT_EQ(r["method"], "POST");
    EXPECT_EQ(r["path"], "/echo");
    EXPECT_EQ(r["app_id"], "241");
    EXPECT_EQ(r["jsonStr"], "a+b/c==") << "Base64 survives the form encoding both ways";
    EXPECT_EQ(r["as_stat"], "7") << "a pair of the body replaces as_stat";
    EXPECT_EQ(r["http_stat"], "complete");
    // The value of xram is not known in advance, so its range is checked here and the echoed text
    // is then used to rebuild the expected address.
    int xram = std::stoi(r["xram"]);
    EXPECT_GE(xram, 1);
    EXPECT_LE(xram, 10000);
    EXPECT_EQ(r["xtime"], std::to_string(sentAt));
    EXPECT_EQ(http->url, server.baseUrl() + "/echo?xram=" + r["xram"] + "&xtime=" + r["xtime"]);

    auto seen = server.requests().back();
    EXPECT_EQ(seen.contentType, "application/x-www-form-urlencoded");
    // The three are app_id, jsonStr and as_stat. If xram and xtime were sent in the body as well,
    // the count would be 5.
    EXPECT_EQ(seen.form.size(), 3u) << "the fields travel in the body, not the query";
}

TEST_F(TransferHttp, RequestWhileOneIsInProgressIsRefusedAndTheFirstGoesOn) {
    auto http = client();
    // second is shared by the two refused calls and the later accepted one. It must still be 0
    // before the last request, which proves that neither refused callback ran.
    int first = 0, second = 0;
    ASSERT_TRUE(http->_request("echo", {{"n", "1"}}, [&](const MyHTTP::Reply& r) {
        ++first;
        EXPECT_EQ(r.at("n"), "1");
    }));
    EXPECT_FALSE(http->_request("echo", {{"n", "2"}}, [&](const MyHTTP::Reply&) { ++second; }));
    EXPECT_FALSE(http->_request_get("echo", {{"n", "3"}}, [&](const MyHTTP::Reply&) { ++second; }));
    ASSERT_TRUE(settle([&] { return first > 0; }));
    // Some frames more after the first reply, so that a callback kept from a refused call would
    // have time to show up.
    frames(3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(server.requestCount("/echo"), 1u);
    // Free again once the reply arrived.
    EXPECT_TRUE(http->_request("echo", {}, [&](const MyHTTP::Reply&) { ++second; }));
    ASSERT_TRUE(settle([&] { return second > 0; }));
}

// The time-out runs 5000 ms from the start of each request: one started from the
// previous one's callback gets its full time too.
TEST_F(TransferHttp, TimeOutComesFiveSecondsAfterEachRequestStarts) {
    auto http = client();
    // One hold for each of the two requests, so neither gets a reply and the time-out alone can
    // end them.
    server.holdNext("/echo");
    server.holdNext("/echo");
    std::vector<std::pair<int64_t, MyHTTP::Reply>> replies;
    // The function captures itself by reference to pass itself on, so it has to stay in scope
    // until both requests end. The size check stops the chain at two: the second reply starts
    // nothing.
    std::function<void(const MyHTTP::Reply&)> onReply = [&](const MyHTTP::Reply& r) {
        replies.emplace_back(runtime->clock().nowMs(), r);
        if (replies.size() == 1) {
            EXPECT_TRUE(http->_request("echo", {}, onReply));
        }
    };
    int64_t start = runtime->clock().nowMs();
    ASSERT_TRUE(http->_request("echo", {}, onReply));
    // 24 frames a second, the clock advancing at the end of each: the 121st frame
    // after the start runs at 5000 ms.
    frames(120);
    // The 120th frame runs after 119 advances, at 119 x 1000 / 24, or about 4958 ms, which is
    // still short of the limit.
    EXPECT_TRUE(replies.empty());
    frames(1);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].first - start, 5000);
    EXPECT_EQ(replies[0].second.at("as_stat"), "8");
    EXPECT_EQ(replies[0].second.at("http_stat"), "timeout");
    // One frame fewer than before, because the second request starts inside a frame, at 5000 ms,
    // and that frame's own advance counts towards its time. The 119th frame from here is at about
    // 9958 ms, the 120th at 10000 ms.
    frames(119);
    EXPECT_EQ(replies.size(), 1u) << "the second request has its own 5000 ms";
    frames(1);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[1].first - replies[0].first, 5000);
    EXPECT_EQ(replies[1].second.at("as_stat"), "8");
    EXPECT_EQ(runtime->http().pendingCount(), 0u) << "a timed-out request is abandoned";
}

TEST_F(TransferHttp, TransportFailuresAnswerNine) {
    struct Case {
        const char* name;
        std::function<void(MyHTTP&)> arrange;
    } cases[] = {
        {"an error status", [&](MyHTTP&) { server.failNext("/echo", 500); }},
        {"a refused connection", [&](MyHTTP& h) { ASSERT_TRUE(h.setBaseAddress("http://127.0.0.1:1")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new client for each case, since the refused-connection case points its client at
        // another address for good.
        auto http = client();
        c.arrange(*http);
        std::optional<MyHTTP::Reply> got;
        ASSERT_TRUE(http->_request("echo", {}, [&](const MyHTTP::Reply& r) { got = r; }));
        ASSERT_TRUE(settle([&] { return got.has_value(); }));
        // The codes tell the endings apart: "9" with "error" for a failed transport, "8" with
        // "timeout" when time runs out, and "1" when a response arrived.
        EXPECT_EQ(got->at("as_stat"), "9");
        EXPECT_EQ(got->at("http_stat"), "error");
        EXPECT_FALSE(MyHTTP::isSuccess(*got));
        EXPECT_FALSE(http->is_setuzokuchu());
    }
}

TEST_F(TransferHttp, OnlyAnArrivedOkReplyIsASuccess) {
    // Success needs both an arrived response and res_stat=ok. Blanks around the body are
    // tolerated. With "as_stat=9&res_stat=ok" the body's pair replaces the client's as_stat, so
    // the reply counts as failed, and one broken escape such as "%zz" spoils the reply although a
    // good pair follows it.
    struct Case {
        std::string body;
        bool success;
    } cases[] = {
        {"res_stat=ok", true},
        {"  res_stat=ok&savekey=A\n", true},
        {"res_stat=ng", false},
        {"savekey=K7ZQ2M4P&rand_id=4821", false},
        {"as_stat=9&res_stat=ok", false},
        {"", false},
        {"%zz=broken&res_stat=ok", false},
    };
    auto http = client();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        server.answerNext("/echo", c.body);
        std::optional<MyHTTP::Reply> got;
        ASSERT_TRUE(http->_request("echo", {}, [&](const MyHTTP::Reply& r) { got = r; }));
        ASSERT_TRUE(settle([&] { return got.has_value(); }));
        EXPECT_EQ(MyHTTP::isSuccess(*got), c.success);
    }
    // Unreadable content is not a transport failure: as_stat still says that a response came. The
    // missing res_stat is what makes isSuccess() false, so a caller must not go by as_stat alone.
    server.garbageNext("/echo");
    std::optional<MyHTTP::Reply> got;
    ASSERT_TRUE(http->_request("echo", {}, [&](const MyHTTP::Reply& r) { got = r; }));
    ASSERT_TRUE(settle([&] { return got.has_value(); }));
    EXPECT_EQ(got->at("as_stat"), "1") << "the response arrived";
    EXPECT_EQ(got->count("res_stat"), 0u);
    EXPECT_FALSE(MyHTTP::isSuccess(*got));
}

TEST_F(TransferHttp, BaseAddressIsHttpsUnlessSetOtherwise) {
    MyHTTP http("api.example.com");
    EXPECT_EQ(http.getRootURL(), "https://api.example.com/");
    http.setRootDir("v2");
    EXPECT_EQ(http.getRootURL(), "https://api.example.com/v2/");
    http.setRootDir("");
    EXPECT_EQ(http.getRootURL(), "https://api.example.com/");
    // Two schemes that are not HTTP, an address with no scheme and an empty one. A refused address
    // must leave the earlier root in place, which the check inside the loop confirms after each.
    for (const char* bad : {"ftp://127.0.0.1", "javascript:alert(1)", "127.0.0.1:8080", ""}) {
        EXPECT_FALSE(http.setBaseAddress(bad)) << bad;
        EXPECT_EQ(http.getRootURL(), "https://api.example.com/");
    }
    EXPECT_TRUE(http.setBaseAddress("http://127.0.0.1:8080"));
    EXPECT_EQ(http.getRootURL(), "http://127.0.0.1:8080/");
}

// The store makes its client from the root object's host, over HTTPS, unless the
// setting names another base address.
TEST_F(TransferHttp, StoreClientUsesTheSettingOrTheMakersHostOverHttps) {
    // A cancel is used here just to make the store create its client. The codes and the outcome do
    // not matter, so the callback is empty.
    store->sendSaveCan("AAAAAAAA", "1111", [](int) {});
    ASSERT_NE(store->transferClient(), nullptr);
    EXPECT_EQ(store->transferClient()->getRootURL(), server.baseUrl() + "/");
    // Lets the first cancel finish before the device is launched again with the setting removed.
    ASSERT_TRUE(settle([&] { return !store->transferClient()->is_setuzokuchu(); }));

    ::unsetenv(MySqlLite::TRANSFER_BASE_SETTING);
    launch("a");
    main->domain = "127.0.0.1:1";
    store->sendSaveCan("AAAAAAAA", "1111", [](int) {});
    EXPECT_EQ(store->transferClient()->getRootURL(), "https://127.0.0.1:1/");
    // Reads the address as soon as the call returns, so nothing has to answer at that host. Digits
    // stand for the two cache busters, whose values vary.
    EXPECT_TRUE(std::regex_match(store->transferClient()->url,
                                 std::regex(R"(https://127\.0\.0\.1:1/ikou_ver2/save_can\.php\?xram=\d+&xtime=\d+)")));
}

TEST_F(TransferHttp, DestroyedClientNeverCallsBack) {
    server.delayNext("/echo", 300);
    int calls = 0;
    {
        auto http = client();
        // The client is destroyed at the end of this block with its request still waiting for the
        // delayed reply.
        ASSERT_TRUE(http->_request("echo", {}, [&](const MyHTTP::Reply&) { ++calls; }));
    }
    // 150 frames are 6.25 s at 24 a second, past the 5000 ms limit, so neither the late reply nor
    // the time-out may call back.
    frames(150);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(runtime->http().pendingCount(), 0u);
}

// A transfer host that answers with a redirect elsewhere gets nothing sent on: the
// step fails as a transport error, and neither the codes nor the save reach the other
// server, whatever kind of redirect it is.
TEST_F(TransferHttp, RedirectsToAnotherHostOrSchemeAreNotFollowed) {
    // A second server with a working echo route, so a redirect that was followed would arrive
    // there and be counted instead of failing unnoticed.
    loopback::LoopbackServer elsewhere;
    ASSERT_GT(elsewhere.start(), 0);
    loopback::addEchoRoutes(elsewhere);
    const std::string other = elsewhere.baseUrl() + "/echo";
    const std::string port = std::to_string(server.port());
    // 307 and 308 ask a client to repeat the POST with its body, which would carry the codes or
    // the save along. 301, 302 and 303 commonly turn it into a GET. Two locations keep the
    // server's port and change just the scheme or the host name.
    struct Case {
        const char* step;
        const char* path;
        int status;
        std::string location;
    } cases[] = {
        {"send", "/ikou_ver2/save_json.php", 307, other},
        {"send", "/ikou_ver2/save_json.php", 308, other},
        {"send", "/ikou_ver2/save_json.php", 302, other},
        {"send", "/ikou_ver2/get_savekey.php", 301, other},
        {"send", "/ikou_ver2/get_savekey.php", 307, "https://127.0.0.1:" + port + "/echo"},
        {"receive", "/ikou_ver2/save_get.php", 307, other},
        {"receive", "/ikou_ver2/save_get.php", 303, "http://localhost:" + port + "/echo"},
        {"cancel", "/ikou_ver2/save_can.php", 308, other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.step) + " " + c.path + " " + std::to_string(c.status) + " " + c.location);
        launch("a");
        // A send asks for codes before it uploads, so codes must be waiting for it to get as far
        // as the redirect on save_json.php.
        routes.queueCodes(kKey, kCheck);
        elsewhere.clearLog();
        server.clearLog();
        loopback::serveFixed(server, c.path, loopback::redirectReply(c.status, c.location));
        std::optional<int> ok;
        if (std::string(c.step) == "send")
            store->sendSaveData([&](int o, const std::string&, const std::string&) { ok = o; });
        else if (std::string(c.step) == "receive")
            store->getSaveData(kKey, kCheck, [&](int o) { ok = o; });
        else
            store->sendSaveCan(kKey, kCheck, [&](int o) { ok = o; });
        ASSERT_TRUE(settle([&] { return ok.has_value(); }));
        EXPECT_EQ(*ok, 0);
        EXPECT_EQ(elsewhere.requestCount(), 0u) << "the transfer's form went to another host";
        EXPECT_EQ(server.requestCount("/echo"), 0u) << "the transfer's form went to another host name or scheme";
        routes.install(server);  // the route's own handler back for the next case
    }
}
