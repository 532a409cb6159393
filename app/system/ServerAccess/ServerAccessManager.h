#pragma once
// The client of the maker's app API, created once by Main (Main.serverAccess).
//
// How it is called: appLaunchApiRequest() once per process start; other clients use
// simpleRequest(api, method, url, ...) with one call name per logical request (a second
// request under a name already in progress is refused with an error line and no
// callback). A request runs over its own ApiHelper; the reply is URL variables whose
// `result` gives the outcome (ApiResult); the success callback gets "success", the
// failure callback any other outcome and the ApiRequestInfo of the last attempt.
// The launch check-in keeps the user identifier ("System.QVUserId") and the server's
// clock, announced with ServerAccessEvent "server_time_updated". A reply number outside
// its rule (ReplyFieldRules) is ignored as if absent, with a warning.
// getTimeApiRequest(), sendDebugData() and connectionTest() exist for the maker's
// diagnostics; nothing in the game calls them.
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <memory>
#include <optional>
#include <string>

#include "rt/sys/event.h"
#include "system/ServerAccess/ApiHelper.h"
#include "system/ServerAccess/ServerAccessRequest.h"
#include "system/SystemBaseClass.h"

class ConnectingPop;
class ErrorPop;
class FrameTick;

class ServerAccessManager : public SystemBaseClass, public rt::EventDispatcher {
public:
    using SuccessCallback = ServerAccessRequest::SuccessCallback;
    using FailureCallback = ServerAccessRequest::FailureCallback;
    static constexpr int32_t UNSET_TIME = std::numeric_limits<int32_t>::min();

    explicit ServerAccessManager(bool enableDebugLog = false, IFLoggerPtr logger = nullptr);
    ~ServerAccessManager() override;

    // The launch check-in: at most three attempts, 10 s time-out, 10 s between them.
    void appLaunchApiRequest(SuccessCallback successCallback = nullptr, FailureCallback failureCallback = nullptr,
                             bool useConnecting = true, bool useErrorPop = true);
    // The server's clock alone: one attempt, no indicator, no dialog.
    void getTimeApiRequest(SuccessCallback successCallback = nullptr, FailureCallback failureCallback = nullptr);
    // Debug data for the event, as a JSON body; only once a check-in asked for it
    // (send_debug=1). Up to 10 retries, 10 s apart.
    void sendDebugData(const std::string& event, const nlohmann::json& data,
                       SuccessCallback successCallback = nullptr, FailureCallback failureCallback = nullptr);
    // A GET of a public web site (the ZARVIK5_CONNECTIVITY_URL setting); when it
    // answers, every app-API request waiting for a retry runs it at once. `done`, when
    // given, learns whether the site answered.
    void connectionTest(std::function<void(bool reachable)> done = nullptr);
    // The address connectionTest() asks; empty when none is configured.
    static std::string connectivityUrl();

    // postData, when given, is sent as the body (JSON text).
    void simpleRequest(const std::string& api, const std::string& method, const std::string& url,
                       const std::optional<std::string>& postData = std::nullopt,
                       SuccessCallback successCallback = nullptr, FailureCallback failureCallback = nullptr,
                       bool useConnecting = true, bool useErrorPop = true, int autoRetryLimit = 0,
                       int timeoutSec = 10, double retryDelaySec = 10);
    void request(const std::string& api, const ApiUrlRequest& request, SuccessCallback successCallback,
                 FailureCallback failureCallback, bool useConnecting, bool useErrorPop, int autoRetryLimit,
                 int timeoutSec, double retryDelaySec);

    // Epoch ms of the server's clock advanced by the application's own clock; none before
    // a reply carried a time.
    std::optional<int64_t> serverTime() const;
    std::optional<std::string> userId();
    bool enableSendDebugData() const { return _enableSendDebug; }
    bool isRequesting(const std::string& api) const { return _requestsDic.count(api) != 0; }

    // The connecting indicator. A show with keep makes it stay through the ends of
    // requests until a close without keep; while it stays, a further show only brings it
    // to the top.
    void showConnectingPop(bool keep = false);
    void closeConnectingPop(bool keep = true);

    // Called by ServerAccessRequest only.
    void apiSuccessCallback(ServerAccessRequest& request);
    void apiFailureCallback(ServerAccessRequest& request, bool invalidResponse = false);

    const std::string& domain() const { return _domain; }
    int os() const { return _os; }

private:
    ApiHelper::Query baseQuery() const;
    // A request to the app-API host; without a configured host, a network error at once.
    void sendToAppApi(const std::string& api, const std::string& method, const std::string& path,
                      const ApiHelper::Query& query, const std::optional<std::string>& body,
                      SuccessCallback successCallback, FailureCallback failureCallback, bool useConnecting,
                      bool useErrorPop, int autoRetryLimit);
    void appLaunchApiProcess(const std::map<std::string, std::string>& response);
    // A number of the reply under its field's rule; none when the field is absent or
    // empty, and none with a warning when its value is one the game cannot use.
    std::optional<int64_t> replyNumber(const std::string& api, const std::map<std::string, std::string>& response,
                                       const char* field);
    void takeServerTime(const std::string& api, const std::map<std::string, std::string>& response);
    void dispatchServerTime();
    void removeRequest(const std::string& api);
    void openErrorPop(const std::string& label, const std::string& api);
    void playLoop();

    std::map<std::string, std::shared_ptr<ServerAccessRequest>> _requestsDic;
    std::string _domain;
    int _appId = 0;
    std::string _vNo;
    int _os = 3;
    std::optional<std::string> _userId;
    int64_t _receivedServerTime = UNSET_TIME;
    int64_t _serverTimeReceivedTime = UNSET_TIME;
    bool _enableSendDebug = false;
    std::shared_ptr<ConnectingPop> _connectingPop;
    std::shared_ptr<ErrorPop> _errorPop;
    bool _keepConnecting = false;
    std::unique_ptr<FrameTick> _tick;
    std::shared_ptr<ApiHelper> _connectionTest;
};
