/*
 * Keeps the whole state of a call between sending and reporting, so that the manager can be handed
 * the request alone. doRequest() writes the callbacks and options, the private handlers write the
 * outcome, and the const accessors let the manager read both.
 */
#pragma once
// One app-API call in progress, over an ApiHelper of its own: bounds the retries,
// parses the URL-variable reply into a result and a map, and reports to its manager.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "system/ServerAccess/ApiHelper.h"
#include "system/SystemBaseClass.h"

class ServerAccessManager;

class ServerAccessRequest : public SystemBaseClass {
public:
    using SuccessCallback = std::function<void(const std::string& apiResult)>;
    using FailureCallback = std::function<void(const std::string& apiResult, const ApiRequestInfo& info)>;

    // The manager is held as a plain pointer and not owned; it must outlive this request or its
    // dispose().
    explicit ServerAccessRequest(ServerAccessManager* manager);
    ~ServerAccessRequest() override;

    // autoRetryLimit: retries allowed after the first attempt; -1 means without limit.
    void doRequest(const std::string& api, const ApiUrlRequest& request, SuccessCallback successCallback,
                   FailureCallback failureCallback, bool useConnecting, bool useErrorPop, int autoRetryLimit,
                   int timeoutSec, double retryDelaySec);
    void retryRequest();
    void forceRetryRequest();
    // Gives nullopt once the request is disposed, as the helper that knows the answer is gone.
    std::optional<ApiRequestInfo> getLastRequestInfo(bool maskUrlDomain = true) const;
    void dispose() override;

    const std::string& api() const { return _api; }
    // Empty until a handler has recorded an outcome.
    const std::optional<std::string>& apiResult() const { return _apiResult; }
    // Holds a map only after a reply that had a result, error results included; each failure path
    // empties it.
    const std::optional<std::map<std::string, std::string>>& apiResponse() const { return _response; }
    const SuccessCallback& successCallback() const { return _successCallback; }
    const FailureCallback& failureCallback() const { return _failureCallback; }
    // Written only when an error ends the call, so it stays -1 for a request that has not failed
    // that way.
    int httpStatusCode() const { return _httpStatusCode; }
    int retryCount() const { return _retryCount; }
    bool useConnecting() const { return _useConnecting; }
    bool useErrorPop() const { return _useErrorPop; }

private:
    void apiSuccessHandler(const std::string& body);
    void apiErrorHandler(const std::string& description, int status, int count);
    void failInvalid(const std::string& why);

    ServerAccessManager* _manager;
    // Created in the constructor and reset by dispose(); null therefore marks a request that can
    // no longer send or retry.
    std::shared_ptr<ApiHelper> _apiHelper;
    std::string _api;
    std::optional<std::string> _apiResult;
    std::optional<std::map<std::string, std::string>> _response;
    int _httpStatusCode = -1;
    int _retryCount = 0;
    int _autoRetryLimit = -1;
    bool _useConnecting = false;
    bool _useErrorPop = false;
    SuccessCallback _successCallback;
    FailureCallback _failureCallback;
};
