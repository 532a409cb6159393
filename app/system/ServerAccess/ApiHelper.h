#pragma once
// One HTTP request at a time for its owner, with a time-out, retries after a fixed
// delay and a random cache-buster ("rnd", 0 to 999) appended to the query.
//
// How an owner calls it:
//   auto api = std::make_shared<ApiHelper>("Owner_API");
//   api->successHandler = [](const std::string& body) { ... };          // every completed load
//   api->errorHandler = [](const std::string& why, int status, int n) {  // optional, every failure
//       if (n >= 2) api->abortRequest();                                 // bounds the retries (3 attempts)
//   };
//   api->setUrl(ApiHelper::appApiUrl("/api_v1/x.php", {{"app_id", "241"}}), true, 10, 10);
//   api->sendRequest();
// Without an error handler that aborts, a failed request is retried for ever, one retry
// delay after each failure. A reply with an HTTP status of 400 or more is a failure
// ("IOError: HTTP status N", the status passed to the error handler), never a success.
// Handlers run on the game's thread, from the frame loop; none runs after dispose().
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rt/net/http.h"
#include "rt/sys/context.h"
#include "system/SystemBaseClass.h"

// The record of the last attempt, handed to the app-API client's failure callbacks.
struct ApiRequestInfo {
    std::optional<int64_t> date;  // epoch ms of the attempt's start; none after an abort
    std::optional<std::string> method;
    std::optional<std::string> url;  // the full URL of the attempt, cache-buster included
    int responseCode = -1;
    std::optional<std::string> responseData;
};

// What is sent: the URL (without the cache-buster), the method and a body.
struct ApiUrlRequest {
    std::string url;
    std::string method = "GET";
    std::string data;
};

class ApiHelper : public SystemBaseClass {
public:
    using SuccessHandler = std::function<void(const std::string& body)>;
    using ErrorHandler = std::function<void(const std::string& description, int httpStatus, int retryCount)>;
    using Query = std::vector<std::pair<std::string, std::string>>;

    explicit ApiHelper(std::string name = "API", bool enableDebugLog = false, IFLoggerPtr logger = nullptr);
    ~ApiHelper() override;
    ApiHelper(const ApiHelper&) = delete;
    ApiHelper& operator=(const ApiHelper&) = delete;

    SuccessHandler successHandler;
    ErrorHandler errorHandler;

    // The largest reply taken (after decoding): the app API answers a few hundred
    // bytes of JSON or text; anything longer fails like a transport error.
    static constexpr size_t kMaxReplyBytes = 64 * 1024;

    void setUrl(const std::string& url, bool retry = true, int timeoutSec = 10, double retryDelaySec = 10,
                bool addRnd = true);
    void setMethod(const std::string& method);
    void setData(const std::string& data);
    void setCustomURLRequest(const ApiUrlRequest& request, bool retry = true, int timeoutSec = 10,
                             double retryDelaySec = 10);
    void resetURLRequest();

    // Aborts whatever is in flight or waiting and starts anew with the count at 0.
    void sendRequest();
    void resetRequest();
    void abortRequest();
    // Aborts, then starts a new attempt one retry delay later; the count stays.
    void retryRequest();
    // Runs a waiting retry at once; nothing when none waits or an attempt is in flight.
    void forceRetryRequest();
    // With maskUrlDomain the URL's host is shown as "***".
    ApiRequestInfo getLastRequestInfo(bool maskUrlDomain = false) const;
    void dispose() override;

    std::optional<std::string> url;  // the base URL, without the cache-buster
    bool enableRetry = true;
    int httpStatusCode = -1;
    int retryCount = 0;
    std::optional<int64_t> lastRequestTime;
    bool isEnabledAddRnd = true;
    bool isFinished = true;
    bool isRequestProcessing = false;
    int timeoutMs() const { return timeoutMs_; }
    int retryDelayMs() const { return retryDelayMs_; }
    bool isRetryWaiting() const { return retryTimer_ != 0; }

    // ---- addresses of the maker's servers ----
    // The query "k1=v1&k2=v2" with every value percent-encoded as UTF-8; unreserved
    // characters (letters, digits, "-._~") pass unchanged.
    static std::string joinQuery(const Query& query);
    // The app-API base address: the ZARVIK5_API_BASE setting, else "https://" + Main.domain;
    // empty when neither is configured (the game is offline).
    static std::string appApiBase();
    // The push-token host's base address: ZARVIK5_PUSH_BASE, else "https://" + Main.push_domain.
    static std::string pushBase();
    // base + path + "?" + the joined query (no "?" for an empty query); empty when base is.
    static std::string buildUrl(const std::string& base, const std::string& path, const Query& query);
    static std::string appApiUrl(const std::string& path, const Query& query = {}) {
        return buildUrl(appApiBase(), path, query);
    }

private:
    void startAttempt();
    void onResponse(const rt::HttpResponse& response);
    void fail(const std::string& description);
    void retryStep();
    // Starts the retry timer: one retry delay from now.
    void armRetry();
    void closeLoader();
    void stopTimeout();
    void stopRetry();

    std::optional<ApiUrlRequest> request_ = ApiUrlRequest{};
    std::optional<std::string> received_;  // the body the loader last received
    int timeoutMs_ = 10000;
    int retryDelayMs_ = 10000;
    rt::RequestId requestId_ = 0;
    rt::TimerId timeoutTimer_ = 0;
    rt::TimerId retryTimer_ = 0;
    // Checked by queued completions and timers, so none reaches a destroyed helper.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
