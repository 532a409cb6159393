#pragma once
// A stand-in for the maker's app-API host and push-token host, served by the loopback
// server from memory. Every route answers as the real server would by default; a test
// changes a route's standing reply with setReply() and injects one-off faults with the
// server's own failNext/delayNext/garbageNext/answerNext.
//
//   GET  /api_v1/app_launch.php        result=OK1&time=<epoch s>&qv_user_id=<id>&send_debug=0
//                                      (an id is issued when the query carries none)
//   GET  /api_v1/get_time.php          time=<epoch s> (no result: the client needs none)
//   POST /api_v1/send_debug_data.php   result=OK1 (the JSON body is kept in the log)
//   GET  /install/zarvik5_install.php  "OK" (the body is not read)
//   GET  /api_v1/send_event_ver2.php   "OK" (the body is not read)
//   GET  /tenjin/get_tenjin_stat.php   "1" (attribution on)
//   GET  /api_v1/get_shinsei.php       "sinsei_v_no=0.0.0" (a version never running)
//   GET  /api_v1/get_max.php           the four unit ids for each system
//   GET  /app_cm/300x250_disp_ver2.php, /prof/index_ver3.php   small HTML pages
//   POST /api/v1/firebase_token        "OK"
//   GET  /api_v1/toiawase.php, /api_v1/review.php, /qv-friend, /app_p/privacy.html  HTML pages
//
// Every request is in the server's log (requests()), so a test asserts on its exact query.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "loopback_server.h"

namespace loopback {

class AppRoutes {
public:
    static constexpr const char* APP_LAUNCH = "/api_v1/app_launch.php";
    static constexpr const char* GET_TIME = "/api_v1/get_time.php";
    static constexpr const char* SEND_DEBUG_DATA = "/api_v1/send_debug_data.php";
    static constexpr const char* INSTALL = "/install/zarvik5_install.php";
    static constexpr const char* SEND_EVENT = "/api_v1/send_event_ver2.php";
    static constexpr const char* TENJIN = "/tenjin/get_tenjin_stat.php";
    static constexpr const char* SHINSEI = "/api_v1/get_shinsei.php";
    static constexpr const char* GET_MAX = "/api_v1/get_max.php";
    static constexpr const char* HOUSE_AD = "/app_cm/300x250_disp_ver2.php";
    static constexpr const char* APP_WALL = "/prof/index_ver3.php";
    static constexpr const char* PUSH_TOKEN = "/api/v1/firebase_token";

    // The user id the first check-in without one is given.
    explicit AppRoutes(std::string firstUserId = "U00000001");

    // Adds the routes; they share this object's state for as long as the server keeps them.
    void install(LoopbackServer& server) const;

    // Replaces the standing reply of a route (the status too); nullopt restores the default.
    void setReply(const std::string& path, std::optional<std::string> body, int status = 200);
    // The paths of every route installed.
    static std::vector<std::string> paths();
    // The same standing reply on every route.
    void setAllReplies(const std::string& body, int status = 200);
    // The server's clock as the check-in reports it (seconds since 1970); 0: the real clock.
    void setServerTime(long long epochSec);
    // Every route answers its own reply with `value` (as it stands in the body) as each of
    // the reply's values: the check-in's time, user id and debug switch (its result stays
    // OK1), the server time, every unit id, the attribution switch, the review version,
    // and as the whole body of the replies that are not read. nullopt: the usual replies.
    // A reply set with setReply() goes first.
    void setEveryValue(std::optional<std::string> value);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace loopback
