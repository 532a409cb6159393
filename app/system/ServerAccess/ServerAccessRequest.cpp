/*
 * Carries one app-API call through an ApiHelper and turns its outcome into a result string and a
 * map of reply fields. doRequest() keeps the callbacks and options, then sends; the helper answers
 * into apiSuccessHandler() or apiErrorHandler(). Both fill the result members first and then pass
 * the request itself to the manager, so the callbacks kept here are only stored, not called. After
 * dispose() the helper and the manager are null, which is why the methods test them.
 */
#include "system/ServerAccess/ServerAccessRequest.h"

#include <stdexcept>

#include "rt/net/codec.h"
#include "system/ServerAccess/Api.h"
#include "system/ServerAccess/ServerAccessManager.h"

ServerAccessRequest::ServerAccessRequest(ServerAccessManager* manager)
    : SystemBaseClass("ServerAccessRequest"), _manager(manager) {
    _apiHelper = std::make_shared<ApiHelper>("ServerAccess_API");
    // The handlers hold a bare this, so the helper must not call them once this object is gone;
    // dispose(), which the destructor also runs, disposes the helper before letting go of it.
    _apiHelper->successHandler = [this](const std::string& body) { apiSuccessHandler(body); };
    _apiHelper->errorHandler = [this](const std::string& d, int s, int n) { apiErrorHandler(d, s, n); };
}

// Inside a destructor the call binds to this class's dispose(), not to an override further down.
ServerAccessRequest::~ServerAccessRequest() { dispose(); }

void ServerAccessRequest::doRequest(const std::string& api, const ApiUrlRequest& request,
                                    SuccessCallback successCallback, FailureCallback failureCallback,
                                    bool useConnecting, bool useErrorPop, int autoRetryLimit, int timeoutSec,
                                    double retryDelaySec) {
    // The helper is null after dispose(), and the sending below uses it without a test.
    if (isDisposed) return;
    _api = api;
    _successCallback = std::move(successCallback);
    _failureCallback = std::move(failureCallback);
    _useConnecting = useConnecting;
    _useErrorPop = useErrorPop;
    _autoRetryLimit = autoRetryLimit;
    _apiHelper->setCustomURLRequest(request, true, timeoutSec, retryDelaySec);
    _apiHelper->sendRequest();
}

void ServerAccessRequest::retryRequest() {
    if (_apiHelper) _apiHelper->retryRequest();
}

void ServerAccessRequest::forceRetryRequest() {
    if (_apiHelper) _apiHelper->forceRetryRequest();
}

std::optional<ApiRequestInfo> ServerAccessRequest::getLastRequestInfo(bool maskUrlDomain) const {
    if (!_apiHelper) return std::nullopt;
    return _apiHelper->getLastRequestInfo(maskUrlDomain);
}

void ServerAccessRequest::apiErrorHandler(const std::string&, int status, int count) {
    // With a limit of 2, counts 0 and 1 return here and count 2 goes on to report the failure;
    // with a limit of 0 the first error is final.
    if (_autoRetryLimit == -1 || count < _autoRetryLimit) return;  // the helper retries
    _apiHelper->abortRequest();
    _apiResult = ApiResult::NETWORK_ERROR;
    _response.reset();
    _httpStatusCode = status;
    _retryCount = count;
    if (_manager) _manager->apiFailureCallback(*this);
}

void ServerAccessRequest::apiSuccessHandler(const std::string& body) {
    try {
        if (body.empty()) throw std::runtime_error("empty reply");
        auto vars = rt::parseUrlVariablesMap(body);
        if (!vars) throw std::runtime_error("the reply is not URL variables");
        // The time call is given a result whatever its reply holds, so it passes the test for a
        // missing one below.
        if (_api == Api::GET_TIME) (*vars)["result"] = "OK1";
        auto result = vars->find("result");
        // A reply without a result still reaches the manager's success callback, carrying
        // INVALID_RESPONSE and no map; only exceptions take the failure path.
        if (result == vars->end()) {
            logError(std::string("getApiResultFromResponse() @ 取得データに result が存在しない。Api: ") + _api);
            _apiResult = ApiResult::INVALID_RESPONSE;
            _response.reset();
        } else {
            _apiResult = ApiResult::fromResultCode(result->second);
            if (*_apiResult == ApiResult::OTHER_ERROR && result->second != "NG1")
                logWarning("getApiResultFromResponse() @ 予期せぬ result: " + result->second);
            // The iterator result points into this map, so its last use has to come before the
            // move.
            _response = std::move(*vars);
        }
        if (_manager) _manager->apiSuccessCallback(*this);
    } catch (const std::exception& e) {
        failInvalid(e.what());
    }
}

// The true passed to the manager sets this case apart from a network failure, where
// apiErrorHandler() leaves that argument out. The HTTP status and retry count keep their earlier
// values.
void ServerAccessRequest::failInvalid(const std::string& why) {
    logError(std::string("apiSuccessCallback() @ 受信データが不正。Api: ") + _api + " (" + why + ")");
    _apiResult = ApiResult::INVALID_RESPONSE;
    _response.reset();
    if (_manager) _manager->apiFailureCallback(*this, true);
}

void ServerAccessRequest::dispose() {
    if (isDisposed) return;
    if (_apiHelper) _apiHelper->dispose();
    _apiHelper.reset();
    // With the manager null, a handler that still ran would report to nobody.
    _manager = nullptr;
    _response.reset();
    _successCallback = nullptr;
    _failureCallback = nullptr;
    SystemBaseClass::dispose();
}
