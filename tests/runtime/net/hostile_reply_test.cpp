// What a hostile or broken server can make the HTTP client pay: bodies past the cap
// (counted after gzip is decoded), floods of headers, and redirects that would take a
// request elsewhere.
#include <gtest/gtest.h>

#include <optional>

#include "hostile_replies.h"
#include "loopback_server.h"
#include "net_test_util.h"
#include "rt/net/http.h"

namespace {

using loopback::LoopbackServer;
using loopback::Reply;
// Forwards to nettest::fetch with 20 seconds given in one place, because the replies here run to
// gigabytes. Both tests check that the optional holds a response before they read it.
std::optional<rt::HttpResponse> fetch(rt::HttpClient& c, rt::HttpRequest req) {
    return nettest::fetch(c, std::move(req), std::chrono::seconds(20));
}

// Builds a 200 reply whose headers add up to at least the given number of bytes. A header is at
// least 9 characters of name and 90 of value, and the colon, space and line end take it past 100,
// so one is added per 100 bytes or part of it: 250 gives three headers, 0 gives none. The body
// stays "ok", the 2 bytes expected by the row under the header cap.
Reply headerFlood(size_t bytes) {
    Reply r{200, "ok"};
    for (size_t n = 0; n * 100 < bytes; ++n) r.headers.emplace_back("X-Flood-" + std::to_string(n), std::string(90, 'h'));
    return r;
}

}  // namespace

TEST(HostileReply, BodiesPastTheCapAreCutOffAfterDecoding) {
    constexpr size_t kMiB = size_t(1) << 20;
    const size_t kDefault = rt::HttpRequest::kDefaultMaxBodyBytes;
    struct Case {
        const char* name;
        Reply reply;
        size_t cap;  // what the request asks for; SIZE_MAX = leaves the default
        bool ok;
        size_t bodyBytes;  // when ok
        // Text that errorText must contain; read only when ok is false. The cap failures share the
        // code Io, so this is what tells a body cut off from headers cut off.
        const char* error;
    };
    // The rows come in pairs around a limit. A body decoding to exactly the default cap is
    // accepted, so the limit itself is allowed and only more than it fails. The "larger than 4096"
    // row also shows that the caller's own cap is the one applied and reported. The 3 GiB streams
    // come with and without a length, so the cap cannot rest on Content-Length alone.
    const Case cases[] = {
        {"a gzip bomb, default cap", loopback::gzipBombReply(64 * kMiB), SIZE_MAX, false, 0, "larger than"},
        {"a gzip bomb, caller's cap", loopback::gzipBombReply(8 * kMiB), 4096, false, 0, "larger than 4096"},
        {"a small gzip body is decoded", loopback::gzipBombReply(3000), 4096, true, 3000, ""},
        {"gzip decoding to the default cap exactly", loopback::gzipBombReply(kDefault), SIZE_MAX, true, kDefault, ""},
        {"a plain stream, announced", loopback::streamedReply(size_t(3) << 30), SIZE_MAX, false, 0, "larger than"},
        {"a plain stream, chunked", loopback::streamedReply(size_t(3) << 30, false), SIZE_MAX, false, 0, "larger than"},
        {"headers past the header cap", headerFlood(rt::HttpClient::kMaxHeaderBytes + 4096), SIZE_MAX, false, 0,
         "headers are larger than"},
        {"headers under the header cap", headerFlood(rt::HttpClient::kMaxHeaderBytes / 2), SIZE_MAX, true, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server and client per row, so the streamed byte count below belongs to this row
        // and no connection is carried over.
        LoopbackServer server;
        ASSERT_GT(server.start(), 0);
        loopback::serveFixed(server, "/reply", c.reply);
        rt::HttpClient client;
        rt::HttpRequest req;
        req.url = server.baseUrl() + "/reply";
        // SIZE_MAX marks rows that must leave the field untouched; assigning it would lift the cap
        // instead of testing the default.
        if (c.cap != SIZE_MAX) req.maxBodyBytes = c.cap;
        auto r = fetch(client, req);
        ASSERT_TRUE(r);
        if (c.ok) {
            EXPECT_TRUE(r->ok()) << r->errorText;
            EXPECT_EQ(r->body.size(), c.bodyBytes);
        } else {
            EXPECT_EQ(r->error, rt::HttpError::Io);
            // What was read before the cap was hit is dropped, so a caller cannot take a cut-off
            // body for a whole one.
            EXPECT_TRUE(r->body.empty());
            EXPECT_NE(r->errorText.find(c.error), std::string::npos) << r->errorText;
        }
        // The server counts what it sent, which can run ahead of what the client read because of
        // socket buffers. 256 MiB leaves room for that and is still a small part of the 3 GiB
        // stream.
        EXPECT_LT(server.streamedBytes(), size_t(256) << 20) << "a stream was read far past the cap";
    }
}

// Two servers on different ports stand for two origins. The client posts a form to /moved on the
// first, and the redirect it gets back either stays within scheme, host and port or changes one of
// them.
TEST(HostileReply, SameOriginRequestsFollowNoRedirectElsewhere) {
    LoopbackServer home, elsewhere;
    const int port = home.start();
    ASSERT_GT(port, 0);
    ASSERT_GT(elsewhere.start(), 0);
    // Echoes method and body, so a followed redirect shows whether the POST and its form survived:
    // "POST code=1234".
    auto target = [](const loopback::Request& q) { return Reply{200, q.method + " " + q.body}; };
    // Registered for GET as well, since a client may turn a redirected POST into a GET, as is
    // common for 302.
    for (const char* m : {"GET", "POST"}) {
        home.handle(m, "/target", target);
        elsewhere.handle(m, "/target", target);
    }
    const std::string here = "http://127.0.0.1:" + std::to_string(port);
    using Redirects = rt::HttpRequest::Redirects;
    struct Case {
        const char* name;
        int status;
        std::string location;
        Redirects policy;
        bool followed;
        const char* body;  // what the target answered, when followed
    };
    const Case cases[] = {
        {"307 within the origin, relative", 307, "/target", Redirects::SameOrigin, true, "POST code=1234"},
        {"308 within the origin, absolute", 308, here + "/target", Redirects::SameOrigin, true, "POST code=1234"},
        {"307 to another port", 307, elsewhere.baseUrl() + "/target", Redirects::SameOrigin, false, ""},
        {"308 to another port", 308, elsewhere.baseUrl() + "/target", Redirects::SameOrigin, false, ""},
        {"302 to another port", 302, elsewhere.baseUrl() + "/target", Redirects::SameOrigin, false, ""},
        {"307 to another host name", 307, "http://localhost:" + std::to_string(port) + "/target", Redirects::SameOrigin,
         false, ""},
        {"307 to another scheme", 307, "https://127.0.0.1:" + std::to_string(port) + "/target", Redirects::SameOrigin,
         false, ""},
        {"307 to another host, protocol-relative", 307, "//" + elsewhere.baseUrl().substr(7) + "/target",
         Redirects::SameOrigin, false, ""},
        {"307 elsewhere, where any redirect is taken", 307, elsewhere.baseUrl() + "/target", Redirects::Follow, true,
         "POST code=1234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The servers are shared by the rows, so the logs are emptied for the request counts below
        // to cover this row alone.
        home.clearLog();
        elsewhere.clearLog();
        loopback::serveFixed(home, "/moved", loopback::redirectReply(c.status, c.location));
        rt::HttpClient client;
        rt::HttpRequest req;
        req.method = "POST";
        req.url = here + "/moved";
        req.form = {{"code", "1234"}};
        req.redirects = c.policy;
        req.timeoutMs = 3000;
        auto r = fetch(client, req);
        ASSERT_TRUE(r);
        if (c.followed) {
            EXPECT_TRUE(r->ok()) << r->errorText;
            EXPECT_EQ(r->body, c.body);
        } else {
            EXPECT_EQ(r->error, rt::HttpError::Io);
            EXPECT_NE(r->errorText.find("redirect to another origin was refused"), std::string::npos) << r->errorText;
            EXPECT_EQ(elsewhere.requestCount(), 0u) << "the form went to the other server";
            // The localhost row points back at this server's own port, so a redirect wrongly
            // followed there would show up here and not at the other server.
            EXPECT_EQ(home.requestCount("/target"), 0u);
        }
    }
}
