/*
 * Answers the app's API requests from memory, with replies a test can change while the server
 * runs. install() registers handlers that look first for a reply stored for their path and
 * otherwise build the usual one, with the standing value put in its fields if one is set. Setters
 * and handlers meet in one shared State behind one mutex, so a change counts from the next request
 * on. The mutex isn't recursive: whatever takes it must not call something else that does.
 */
#include "app_routes.h"

#include <chrono>
#include <functional>
#include <utility>

namespace loopback {

// Owned jointly by the AppRoutes object and the installed handlers, so it outlives whichever goes
// first.
struct AppRoutes::State {
    std::mutex mutex;  // routes run on the server's threads
    std::map<std::string, std::pair<int, std::string>> replies;
    std::string nextUserId;
    int issued = 0;
    long long serverTime = 0;
    std::optional<std::string> everyValue;
};

namespace {

Reply html(const std::string& title) {
    return {200, "<html><head><title>" + title + "</title></head><body>" + title + "</body></html>",
            "text/html; charset=utf-8"};
}

Reply vars(std::string body) { return {200, std::move(body), "application/x-www-form-urlencoded"}; }

// The server's clock in seconds since 1970: the one set, else the real one.
long long serverClock(long long setTime) {
    // Zero is the mark for "not set", so a test can't set the clock to 1970 itself.
    if (setTime) return setTime;
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The server time alone and the debug-data upload, which only the maker's diagnostics use.
// `clock` reads the server's clock under the routes' lock, as text.
template <class Route>
void installDiagnosticRoutes(Route& route, std::function<std::string()> clock) {
    // clock is called for each request, not once at install, so a later setServerTime() still
    // shows. Route is a template parameter because the caller passes a generic lambda.
    route("GET", AppRoutes::GET_TIME, [clock](const Request&) { return vars("time=" + clock()); });
    route("POST", AppRoutes::SEND_DEBUG_DATA, [](const Request&) { return vars("result=OK1"); });
}

// The four unit ids for each system, each `value` when given.
std::string unitIds(const std::optional<std::string>& value) {
    std::string body;
    for (const char* os : {"and", "ios"}) {
        for (const char* kind : {"re", "in", "ban", "rec"}) {
            if (!body.empty()) body += '&';
            // Without a value the first field reads max_re_and=re-unit-and; with the value -1 it
            // reads max_re_and=-1. The value goes in unencoded.
            body += std::string("max_") + kind + "_" + os + "=" + value.value_or(std::string(kind) + "-unit-" + os);
        }
    }
    return body;
}

}  // namespace

AppRoutes::AppRoutes(std::string firstUserId) : state_(std::make_shared<State>()) {
    state_->nextUserId = std::move(firstUserId);
}

void AppRoutes::setReply(const std::string& path, std::optional<std::string> body, int status) {
    std::lock_guard lock(state_->mutex);
    // This tests whether a body is present, not whether it has text: an empty string is stored as
    // an empty reply, and only nullopt brings the default back.
    if (body) state_->replies[path] = {status, std::move(*body)};
    else state_->replies.erase(path);
}

std::vector<std::string> AppRoutes::paths() {
    return {APP_LAUNCH, GET_TIME, SEND_DEBUG_DATA, INSTALL, SEND_EVENT, TENJIN, SHINSEI, GET_MAX, HOUSE_AD, APP_WALL, PUSH_TOKEN};
}

void AppRoutes::setAllReplies(const std::string& body, int status) {
    // setReply() takes the lock for each path, so it must not be held here. A request served
    // midway may find some paths changed and others not yet.
    for (const std::string& path : paths()) setReply(path, body, status);
}

void AppRoutes::setServerTime(long long epochSec) {
    std::lock_guard lock(state_->mutex);
    state_->serverTime = epochSec;
}

void AppRoutes::setEveryValue(std::optional<std::string> value) {
    std::lock_guard lock(state_->mutex);
    state_->everyValue = std::move(value);
}

void AppRoutes::install(LoopbackServer& server) const {
    // The handlers capture this pointer and not the object, so they keep working after the
    // AppRoutes is gone.
    std::shared_ptr<State> st = state_;
    // A route whose standing reply a test may replace.
    auto route = [&server, st](const std::string& method, const std::string& path, auto fallback) {
        server.handle(method, path, [st, path, fallback](const Request& r) -> Reply {
            {
                // The inner block releases the lock before fallback runs, because the fallbacks
                // lock the same mutex and would otherwise deadlock.
                std::lock_guard lock(st->mutex);
                if (auto it = st->replies.find(path); it != st->replies.end())
                    return {it->second.first, it->second.second, "text/plain; charset=utf-8"};
            }
            return fallback(r);
        });
    };

    // The standing value of every field when one is set, else `usual`; under the lock.
    auto value = [st](const std::string& usual) { return st->everyValue.value_or(usual); };
    route("GET", APP_LAUNCH, [st, value](const Request& r) {
        std::lock_guard lock(st->mutex);
        std::string id = r.param("qv_user_id").value_or("");
        // A missing and an empty id count alike. The first such request gets U00000001 by default,
        // the second U00000001-2, since issued has risen to 2 by the time it is appended. An id
        // the client sends is returned unchanged and uses up no number.
        if (id.empty()) {
            id = st->issued++ == 0 ? st->nextUserId : st->nextUserId + "-" + std::to_string(st->issued);
        }
        // The result is written directly, not through value(), so the check-in still succeeds when
        // every other field is replaced.
        return vars("result=OK1&time=" + value(std::to_string(serverClock(st->serverTime))) + "&qv_user_id=" + value(id) +
                    "&send_debug=" + value("0"));
    });
    installDiagnosticRoutes(route, [st, value] {
        std::lock_guard lock(st->mutex);
        return value(std::to_string(serverClock(st->serverTime)));
    });
    // A route whose whole reply is one value.
    auto plain = [&route, st, value](const std::string& method, const char* path, std::string usual) {
        // The handler holds its own copies; route is borrowed only while install() runs.
        route(method, path, [st, value, usual](const Request&) {
            std::lock_guard lock(st->mutex);
            return Reply{200, value(usual)};
        });
    };
    plain("GET", INSTALL, "OK");
    plain("GET", SEND_EVENT, "OK");
    plain("GET", TENJIN, "1");  // attribution on
    plain("POST", PUSH_TOKEN, "OK");
    route("GET", SHINSEI, [st, value](const Request&) {
        std::lock_guard lock(st->mutex);
        return vars("sinsei_v_no=" + value("0.0.0"));
    });
    route("GET", GET_MAX, [st](const Request&) {
        std::lock_guard lock(st->mutex);
        // The optional is passed on whole because each unit id has its own usual text.
        return vars(unitIds(st->everyValue));
    });
    auto page = [&route, st](const char* path, const std::string& title) {
        route("GET", path, [st, title](const Request&) {
            std::lock_guard lock(st->mutex);
            return html(st->everyValue.value_or(title));
        });
    };
    page(HOUSE_AD, "house ad");
    page(APP_WALL, "app wall");
    // These pages use their own path as title and text.
    for (const char* p : {"/api_v1/toiawase.php", "/api_v1/review.php", "/qv-friend", "/app_p/privacy.html"}) page(p, p);
}

}  // namespace loopback
