/*
 * Runs named requests to the app API and turns their ends into callbacks, stored state and
 * dialogs. A call passes through sendToAppApi() or simpleRequest() to request(), which keeps a
 * ServerAccessRequest in a map under the call's name; that request reports back through
 * apiSuccessCallback() or apiFailureCallback(). The map entry is what marks a name as busy, and it
 * must stay until removeRequest(), also while the error dialog offers a retry. All requests share
 * one connecting indicator and one error dialog, both advanced by the frame tick. Replies to the
 * launch and time calls also set the server clock, which is then announced as an event.
 */
#include "system/ServerAccess/ServerAccessManager.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "Main.h"
#include "rt/core/runtime.h"
#include "system/MainShori.h"
#include "system/SceneController.h"
#include "system/ServerAccess/Api.h"
#include "system/ServerAccess/ReplyFieldRules.h"
#include "system/ServerAccess/ServerAccessEvent.h"
#include "tessary/pop/ConnectingPop.h"
#include "tessary/pop/ErrorPop.h"
#include "tessary/utility/Device.h"
#include "tessary/utility/FrameTick.h"
#include "tessary/utility/Str.h"

namespace {

int64_t appClockMs() {
    rt::Runtime* runtime = rt::Runtime::current();
    return runtime ? runtime->clock().nowMs() : 0;
}

// An empty value counts as absent, so callers need only one test for both cases.
std::optional<std::string> nonEmpty(const std::map<std::string, std::string>& m, const char* key) {
    auto it = m.find(key);
    if (it == m.end() || it->second.empty()) return std::nullopt;
    return it->second;
}

}  // namespace

// Reads main at once, so main must already hold its domain and app ID; both are copied, and later
// changes there aren't seen. An empty saved user ID is left as none, so that userId() looks again
// later.
ServerAccessManager::ServerAccessManager(bool enableDebugLog, IFLoggerPtr logger)
    : SystemBaseClass("ServerAccessManager", enableDebugLog, std::move(logger)) {
    _domain = main->domain;
    _appId = main->appID;
    _vNo = MainShori::vNo;
    _os = Device::isIos() ? 1 : Device::isAndroid() ? 2 : 3;
    _tick = std::make_unique<FrameTick>([this] { playLoop(); });
    _connectingPop = std::make_shared<ConnectingPop>(3, 3);
    _errorPop = std::make_shared<ErrorPop>(3);
    std::string saved = getFromDB("System.QVUserId", SaveValue("")).toText();
    if (!saved.empty()) _userId = saved;
}

// The handlers of the connection test capture this object by plain pointer, so the helper is
// disposed of here: no handler runs after that. The requests hold the same kind of pointer.
ServerAccessManager::~ServerAccessManager() {
    if (_connectionTest) _connectionTest->dispose();
    for (auto& [api, request] : _requestsDic) request->dispose();
}

ApiHelper::Query ServerAccessManager::baseQuery() const {
    return {{"app_id", std::to_string(_appId)}, {"app_ver", _vNo}, {"os", std::to_string(_os)}};
}

// The user ID is sent only when one is known, so a first launch goes out without it. The limit of
// 2 counts retries, not attempts: 1 first try + 2 retries = 3.
void ServerAccessManager::appLaunchApiRequest(SuccessCallback successCallback, FailureCallback failureCallback,
                                              bool useConnecting, bool useErrorPop) {
    ApiHelper::Query query = baseQuery();
    if (auto id = userId()) query.emplace_back("qv_user_id", *id);
    sendToAppApi(Api::APP_LAUNCH, "GET", "/api_v1/app_launch.php", query, std::nullopt, std::move(successCallback),
                 std::move(failureCallback), useConnecting, useErrorPop, 2);
}

void ServerAccessManager::getTimeApiRequest(SuccessCallback successCallback, FailureCallback failureCallback) {
    sendToAppApi(Api::GET_TIME, "GET", "/api_v1/get_time.php", {}, std::nullopt, std::move(successCallback),
                 std::move(failureCallback), false, false, 0);
}

void ServerAccessManager::sendDebugData(const std::string& event, const nlohmann::json& data,
                                        SuccessCallback successCallback, FailureCallback failureCallback) {
    // A skipped call runs neither callback, so a caller can't wait for one unless
    // enableSendDebugData() is true.
    if (!_enableSendDebug) {
        logDebug("sendDebugData() @ スキップ: サーバーから要求されていない。Event: " + event);
        return;
    }
    logWarning("sendDebugData() @ デバッグデータ送信 => Event: " + event);
    ApiHelper::Query query = baseQuery();
    query.emplace_back("event", event);
    if (auto id = userId()) query.emplace_back("qv_user_id", *id);
    sendToAppApi(Api::SEND_DEBUG_DATA, "POST", "/api_v1/send_debug_data.php", query, data.dump(),
                 std::move(successCallback), std::move(failureCallback), false, false, 10);
}

void ServerAccessManager::sendToAppApi(const std::string& api, const std::string& method, const std::string& path,
                                       const ApiHelper::Query& query, const std::optional<std::string>& body,
                                       SuccessCallback successCallback, FailureCallback failureCallback,
                                       bool useConnecting, bool useErrorPop, int autoRetryLimit) {
    std::string url = ApiHelper::appApiUrl(path, query);
    if (url.empty()) {
        // No app-API host is configured: the game runs offline, as without a network.
        logInfo("sendToAppApi() @ 接続先が未設定のため送信しません。API: " + api);
        // The callback runs before this method returns, with a record whose response code is still
        // -1. Neither the indicator nor the error dialog appears, even when asked for, and no map
        // entry is made.
        if (failureCallback) failureCallback(ApiResult::NETWORK_ERROR, ApiRequestInfo{});
        return;
    }
    simpleRequest(api, method, url, body, std::move(successCallback), std::move(failureCallback), useConnecting,
                  useErrorPop, autoRetryLimit);
}

std::string ServerAccessManager::connectivityUrl() {
    const char* v = std::getenv("ZARVIK5_CONNECTIVITY_URL");
    return v ? v : "";
}

void ServerAccessManager::connectionTest(std::function<void(bool)> done) {
    std::string url = connectivityUrl();
    if (url.empty()) {
        logInfo("connectionTest() @ 接続先が未設定のため確認しません。");
        if (done) done(false);
        return;
    }
    // One helper serves every test (a test under way starts over); it is idle once
    // its handler has run, so it is kept rather than freed from inside that handler.
    if (!_connectionTest) _connectionTest = std::make_shared<ApiHelper>("ServerAccess_ConnectionTest");
    // Holds its own copy of done, because the handlers outlive this call. Both handlers are set
    // anew for each test, before sendRequest(), so a reply reaches the latest caller.
    auto finish = [done](bool reachable) {
        if (done) done(reachable);
    };
    _connectionTest->successHandler = [this, finish](const std::string&) {
        logInfo("connectionTest() @ 接続確認成功。待機中のリトライを実行。");
        // Copied first: a forced retry may complete and leave the map at once.
        std::vector<std::shared_ptr<ServerAccessRequest>> waiting;
        for (auto& [api, request] : _requestsDic) waiting.push_back(request);
        for (auto& request : waiting) request->forceRetryRequest();
        finish(true);
    };
    _connectionTest->errorHandler = [this, finish](const std::string& why, int, int) {
        logInfo("connectionTest() @ 接続確認失敗: " + why);
        finish(false);
    };
    // Retry is off: one failed attempt already answers the question, and done gets false.
    _connectionTest->setUrl(url, false, 10, 10);
    _connectionTest->sendRequest();
}

void ServerAccessManager::simpleRequest(const std::string& api, const std::string& method, const std::string& url,
                                        const std::optional<std::string>& postData, SuccessCallback successCallback,
                                        FailureCallback failureCallback, bool useConnecting, bool useErrorPop,
                                        int autoRetryLimit, int timeoutSec, double retryDelaySec) {
    ApiUrlRequest req;
    req.url = url;
    req.method = method;
    if (postData) req.data = *postData;
    request(api, req, std::move(successCallback), std::move(failureCallback), useConnecting, useErrorPop,
            autoRetryLimit, timeoutSec, retryDelaySec);
}

void ServerAccessManager::request(const std::string& api, const ApiUrlRequest& req, SuccessCallback successCallback,
                                  FailureCallback failureCallback, bool useConnecting, bool useErrorPop,
                                  int autoRetryLimit, int timeoutSec, double retryDelaySec) {
    // The name is tested before the indicator opens; a refused duplicate would otherwise show it
    // with no request of its own to close it.
    if (_requestsDic.count(api)) {
        logError("既に同じ API が実行中です。API: " + api);
        return;
    }
    if (useConnecting) showConnectingPop();
    auto r = std::make_shared<ServerAccessRequest>(this);
    // Stored before doRequest(), so that an end reported during that call would already find its
    // entry to keep alive and remove.
    _requestsDic[api] = r;
    r->doRequest(api, req, std::move(successCallback), std::move(failureCallback), useConnecting, useErrorPop,
                 autoRetryLimit, timeoutSec, retryDelaySec);
}

std::optional<int64_t> ServerAccessManager::serverTime() const {
    if (_receivedServerTime == UNSET_TIME || _serverTimeReceivedTime == UNSET_TIME) return std::nullopt;
    // The server sends seconds, the rest is in milliseconds. With 1700000000 received at clock
    // 5000 and the clock now at 8000, the result is 1700000000000 + 3000 = 1700000003000.
    // UNSET_TIME can't be mistaken for a received time, as the rules accept none below 946684800.
    return _receivedServerTime * 1000 + (appClockMs() - _serverTimeReceivedTime);
}

// Only an ID that is found gets cached; while none is saved, each call reads the save data again.
std::optional<std::string> ServerAccessManager::userId() {
    if (_userId) return _userId;
    std::string saved = getFromDB("System.QVUserId", SaveValue("")).toText();
    if (!saved.empty()) _userId = saved;
    return _userId;
}

// ---- outcomes ------------------------------------------------------------------------

void ServerAccessManager::apiSuccessCallback(ServerAccessRequest& request) {
    if (request.useConnecting()) closeConnectingPop();  // a kept indicator stays
    std::string api = request.api();
    std::string result = request.apiResult().value_or(ApiResult::INVALID_RESPONSE);
    auto keep = _requestsDic.count(api) ? _requestsDic[api] : nullptr;  // alive through the callbacks
    if (result == ApiResult::SUCCESS) {
        const auto& response = *request.apiResponse();
        if (api == Api::APP_LAUNCH) {
            appLaunchApiProcess(response);
        } else if (api == Api::GET_TIME) {
            takeServerTime(api, response);
            logInfo("サーバー時刻取得成功: " +
                    (_receivedServerTime == UNSET_TIME ? std::string("null") : std::to_string(_receivedServerTime)));
            dispatchServerTime();
        } else if (api != Api::SEND_DEBUG_DATA) {
            // Turned into invalid_response by the request.
            throw std::runtime_error("unknown api " + api);
        }
        if (request.successCallback()) request.successCallback()(result);
    } else if (request.failureCallback()) {
        request.failureCallback()(result, request.getLastRequestInfo().value_or(ApiRequestInfo{}));
    }
    removeRequest(api);
}

// The failure callback runs first, then one of three ends follows. Without the dialog the entry is
// dropped. After an invalid response it's dropped too, and the dialog leads only to the title.
// Otherwise the entry stays, since the retry button needs it; a retry that fails comes through
// here again and repeats the callback.
void ServerAccessManager::apiFailureCallback(ServerAccessRequest& request, bool invalidResponse) {
    if (request.useConnecting()) closeConnectingPop();  // a kept indicator stays
    std::string api = request.api();
    auto keep = _requestsDic.count(api) ? _requestsDic[api] : nullptr;
    std::string result = request.apiResult().value_or(ApiResult::NETWORK_ERROR);
    if (request.failureCallback())
        request.failureCallback()(result, request.getLastRequestInfo().value_or(ApiRequestInfo{}));
    if (!request.useErrorPop()) {
        removeRequest(api);
    } else if (invalidResponse) {
        removeRequest(api);
        openErrorPop(ErrorPop::ERR_GO_TITLE, api);
    } else {
        openErrorPop(ErrorPop::ERR_RETRY_OR_TITLE, api);
    }
}

void ServerAccessManager::removeRequest(const std::string& api) {
    auto it = _requestsDic.find(api);
    if (it == _requestsDic.end()) return;
    auto request = it->second;
    // Erased before dispose(), so a nested call for the same name finds nothing and returns. The
    // local pointer keeps the request alive until dispose() is done.
    _requestsDic.erase(it);
    request->dispose();
}

std::optional<int64_t> ServerAccessManager::replyNumber(const std::string& api,
                                                        const std::map<std::string, std::string>& response,
                                                        const char* field) {
    auto text = nonEmpty(response, field);
    if (!text) return std::nullopt;
    const ReplyFieldRules::Rule* rule = ReplyFieldRules::find(api, field);
    std::optional<int64_t> n = rule ? ReplyFieldRules::read(*rule, *text) : std::nullopt;
    if (!n)
        logWarning("replyNumber() @ 受信した値が使えないため無視します。Api: " + api + ", " + field + ": " +
                   ReplyFieldRules::shown(*text));
    return n;
}

void ServerAccessManager::takeServerTime(const std::string& api, const std::map<std::string, std::string>& response) {
    if (auto t = replyNumber(api, response, "time")) {
        // Both values change together or not at all: a refused time leaves the earlier pair, and
        // so the running clock, as it was.
        _receivedServerTime = *t;
        _serverTimeReceivedTime = appClockMs();
    }
}

void ServerAccessManager::appLaunchApiProcess(const std::map<std::string, std::string>& response) {
    // An exception is logged and goes no further, so apiSuccessCallback() still runs the success
    // callback and removes the entry. Whatever was stored before the exception stays.
    try {
        takeServerTime(Api::APP_LAUNCH, response);
        if (auto id = nonEmpty(response, "qv_user_id")) {
            _userId = *id;
            setForDB("System.QVUserId", SaveValue(*id), true);
        }
        // A missing or refused number compares unequal to 1. The flag is only ever switched on: a
        // later send_debug=0 doesn't clear it.
        if (replyNumber(Api::APP_LAUNCH, response, "send_debug") == 1) _enableSendDebug = true;
        auto time = serverTime();
        logInfo("appLaunchApiProcess() @ サーバー時刻: " + (time ? Str::dateFormat(time) : std::string("null")) +
                ", ユーザーID: " + _userId.value_or("null") +
                ", デバッグ送信: " + (_enableSendDebug ? "true" : "false"));
        dispatchServerTime();
    } catch (const std::exception& e) {
        logError(std::string("appLaunchApiProcess() @ 何らかの問題発生。") + e.what());
    }
}

// Listeners get the text "null" when no time has been received yet, so the event alone doesn't
// prove that the clock is set.
void ServerAccessManager::dispatchServerTime() {
    auto time = serverTime();
    ServerAccessEvent e(ServerAccessEvent::ServerTimeUpdated, time ? Str::dateFormat(time) : "null");
    dispatchEvent(e);
}

// ---- indicator and error dialog --------------------------------------------------------

void ServerAccessManager::showConnectingPop(bool keep) {
    if (keep) _keepConnecting = true;
    main->addChild(_connectingPop);  // on top, also when it already shows
    if (!_connectingPop->isShown()) _connectingPop->show();
}

void ServerAccessManager::closeConnectingPop(bool keep) {
    // Here keep means "respect an earlier keep", not "start one". Requests close with the default
    // true and so leave a kept indicator open; closeConnectingPop(false) clears the flag and
    // closes it.
    if (!keep) _keepConnecting = false;
    if (_keepConnecting || !_connectingPop->isShown()) return;
    // Removal from the parent waits for the close callback, so the indicator stays in the display
    // tree while it closes.
    _connectingPop->setCloseCallback([this] {
        if (_connectingPop->parent()) _connectingPop->parent()->removeChild(_connectingPop.get());
    });
    _connectingPop->close();
}

void ServerAccessManager::openErrorPop(const std::string& label, const std::string& api) {
    main->addChild(_errorPop);
    _errorPop->show(label, [this, api](const std::optional<std::string>& button, const std::any&) {
        if (_errorPop->parent()) _errorPop->parent()->removeChild(_errorPop.get());
        auto it = _requestsDic.find(api);
        // The entry is looked up when the button is pressed, as it may have gone since the dialog
        // opened. A retry without an entry, like any other answer, ends at the title scene.
        if (button && *button == ErrorPop::BTN_RETRY && it != _requestsDic.end()) {
            // The failure closed the indicator, so a retry has to open it again.
            if (it->second->useConnecting()) showConnectingPop();
            it->second->retryRequest();
            return;
        }
        removeRequest(api);
        main->sceneController->toScene(main->titleSceneClass);
    });
}

void ServerAccessManager::playLoop() {
    _connectingPop->playLoop();
    _errorPop->playLoop();
}
