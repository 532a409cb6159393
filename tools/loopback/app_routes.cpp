#include "app_routes.h"

#include <chrono>
#include <functional>
#include <utility>

namespace loopback {

struct AppRoutes::State {
    std::mutex mutex;  // routes run on the server's threads
    std::map<std::string, std::pair<int, std::string>> replies;
    std::string nextUserId;
    int issued = 0;
    long long serverTime = 0;
};

namespace {

Reply html(const std::string& title) {
    return {200, "<html><head><title>" + title + "</title></head><body>" + title + "</body></html>",
            "text/html; charset=utf-8"};
}

Reply vars(std::string body) { return {200, std::move(body), "application/x-www-form-urlencoded"}; }

// The server's clock in seconds since 1970: the one set, else the real one.
long long serverClock(long long setTime) {
    if (setTime) return setTime;
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The server time alone and the debug-data upload, which only the maker's diagnostics use.
// `clock` reads the server's clock under the routes' lock.
template <class Route>
void installDiagnosticRoutes(Route& route, std::function<long long()> clock) {
    route("GET", AppRoutes::GET_TIME, [clock](const Request&) { return vars("time=" + std::to_string(clock())); });
    route("POST", AppRoutes::SEND_DEBUG_DATA, [](const Request&) { return vars("result=OK1"); });
}

}  // namespace

AppRoutes::AppRoutes(std::string firstUserId) : state_(std::make_shared<State>()) {
    state_->nextUserId = std::move(firstUserId);
}

void AppRoutes::setReply(const std::string& path, std::optional<std::string> body, int status) {
    std::lock_guard lock(state_->mutex);
    if (body) state_->replies[path] = {status, std::move(*body)};
    else state_->replies.erase(path);
}

std::vector<std::string> AppRoutes::paths() {
    return {APP_LAUNCH, GET_TIME, SEND_DEBUG_DATA, INSTALL, SEND_EVENT, TENJIN, SHINSEI, GET_MAX, HOUSE_AD, APP_WALL, PUSH_TOKEN};
}

void AppRoutes::setAllReplies(const std::string& body, int status) {
    for (const std::string& path : paths()) setReply(path, body, status);
}

void AppRoutes::setServerTime(long long epochSec) {
    std::lock_guard lock(state_->mutex);
    state_->serverTime = epochSec;
}

void AppRoutes::install(LoopbackServer& server) const {
    std::shared_ptr<State> st = state_;
    // A route whose standing reply a test may replace.
    auto route = [&server, st](const std::string& method, const std::string& path, auto fallback) {
        server.handle(method, path, [st, path, fallback](const Request& r) -> Reply {
            {
                std::lock_guard lock(st->mutex);
                if (auto it = st->replies.find(path); it != st->replies.end())
                    return {it->second.first, it->second.second, "text/plain; charset=utf-8"};
            }
            return fallback(r);
        });
    };

    route("GET", APP_LAUNCH, [st](const Request& r) {
        std::lock_guard lock(st->mutex);
        std::string id = r.param("qv_user_id").value_or("");
        if (id.empty()) {
            id = st->issued++ == 0 ? st->nextUserId : st->nextUserId + "-" + std::to_string(st->issued);
        }
        return vars("result=OK1&time=" + std::to_string(serverClock(st->serverTime)) + "&qv_user_id=" + id +
                    "&send_debug=0");
    });
    installDiagnosticRoutes(route, [st] {
        std::lock_guard lock(st->mutex);
        return serverClock(st->serverTime);
    });
    route("GET", INSTALL, [](const Request&) { return Reply{200, "OK"}; });
    route("GET", SEND_EVENT, [](const Request&) { return Reply{200, "OK"}; });
    route("GET", TENJIN, [](const Request&) { return Reply{200, "1"}; });
    route("GET", SHINSEI, [](const Request&) { return vars("sinsei_v_no=0.0.0"); });
    route("GET", GET_MAX, [](const Request&) {
        std::string body;
        for (const char* os : {"and", "ios"}) {
            for (const char* kind : {"re", "in", "ban", "rec"}) {
                if (!body.empty()) body += '&';
                body += std::string("max_") + kind + "_" + os + "=" + kind + "-unit-" + os;
            }
        }
        return vars(body);
    });
    route("GET", HOUSE_AD, [](const Request&) { return html("house ad"); });
    route("GET", APP_WALL, [](const Request&) { return html("app wall"); });
    route("POST", PUSH_TOKEN, [](const Request&) { return Reply{200, "OK"}; });
    for (const char* page : {"/api_v1/toiawase.php", "/api_v1/review.php", "/qv-friend", "/app_p/privacy.html"}) {
        route("GET", page, [page](const Request&) { return html(page); });
    }
}

}  // namespace loopback
