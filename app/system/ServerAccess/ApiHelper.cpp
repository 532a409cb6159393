/*
 * Sends one HTTP request at a time with a timeout and optional retries, and reports to a success
 * or an error handler. sendRequest drops whatever is under way and starts an attempt; onResponse
 * either completes it or passes it to fail, which calls the error handler and arms a timer leading
 * through retryStep to the next attempt. The transfer, its timeout and the retry wait each have a
 * handle that is 0 when idle. Callbacks hold a weak reference to alive_ and do nothing once
 * dispose has reset it.
 */
#include "system/ServerAccess/ApiHelper.h"

#include <cmath>
#include <cstdlib>

#include "Main.h"
#include "rt/core/runtime.h"
#include "rt/net/codec.h"
#include "rt/net/endpoints.h"
#include "tessary/utility/Random.h"

namespace {

std::string setting(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// An explicit base address (the loopback server of the tests), checked as the HTTP
// layer checks every base: http or https only.
std::string baseFrom(const char* settingName, const std::string& host) {
    std::string explicitBase = setting(settingName);
    if (!explicitBase.empty()) {
        rt::EndpointConfig check;
        // A base that the check refuses is ignored, and the host decides as if nothing had been
        // set.
        if (check.set("base", explicitBase)) {
            while (!explicitBase.empty() && explicitBase.back() == '/') explicitBase.pop_back();
            return explicitBase;
        }
    }
    // No host gives an empty base, which buildUrl turns into an empty address instead of a bare
    // scheme.
    return host.empty() ? std::string() : "https://" + host;
}

}  // namespace

ApiHelper::ApiHelper(std::string name, bool enableDebugLog, IFLoggerPtr logger)
    : SystemBaseClass(std::move(name), enableDebugLog, std::move(logger)) {}

ApiHelper::~ApiHelper() { dispose(); }

// ---- addresses -------------------------------------------------------------------

std::string ApiHelper::joinQuery(const Query& query) {
    std::string out;
    for (const auto& [key, value] : query) {
        if (!out.empty()) out += '&';
        // Only values are encoded, so keys must be plain names. The pairs a, 1 and b, 2 give
        // a=1&b=2.
        out += key + "=" + rt::urlEncode(value);
    }
    return out;
}

std::string ApiHelper::appApiBase() {
    Main* m = Main::getInstance();
    return baseFrom("ZARVIK5_API_BASE", m ? m->domain : std::string());
}

std::string ApiHelper::pushBase() {
    Main* m = Main::getInstance();
    return baseFrom("ZARVIK5_PUSH_BASE", m ? m->push_domain : std::string());
}

std::string ApiHelper::buildUrl(const std::string& base, const std::string& path, const Query& query) {
    if (base.empty()) return "";
    std::string q = joinQuery(query);
    return base + path + (q.empty() ? "" : "?" + q);
}

// ---- configuration -----------------------------------------------------------------

void ApiHelper::setUrl(const std::string& u, bool retry, int timeoutSec, double retryDelaySec, bool addRnd) {
    // url keeps the address as given, since startAttempt overwrites the one in request_ with the
    // random number added.
    url = u;
    if (request_) request_->url = u;
    enableRetry = retry;
    isEnabledAddRnd = addRnd;
    retryCount = 0;
    timeoutMs_ = timeoutSec * 1000;
    retryDelayMs_ = int(std::lround(retryDelaySec * 1000));
}

void ApiHelper::setMethod(const std::string& method) {
    if (request_) request_->method = method;
}

void ApiHelper::setData(const std::string& data) {
    if (request_) request_->data = data;
}

void ApiHelper::setCustomURLRequest(const ApiUrlRequest& request, bool retry, int timeoutSec, double retryDelaySec) {
    if (isDisposed) return;
    request_ = request;
    url = request.url;
    enableRetry = retry;
    retryCount = 0;
    timeoutMs_ = timeoutSec * 1000;
    retryDelayMs_ = int(std::lround(retryDelaySec * 1000));
}

void ApiHelper::resetURLRequest() {
    if (isDisposed) return;
    request_ = ApiUrlRequest{};
    if (url) request_->url = *url;
}

// ---- requests ----------------------------------------------------------------------

void ApiHelper::sendRequest() {
    if (isDisposed) return;
    if (!url) {
        logError("sendRequest() @ URL が指定されていません。");
        return;
    }
    resetRequest();
}

void ApiHelper::resetRequest() {
    if (isDisposed) return;
    // Stops the transfer and both timers first, so the old attempt cannot answer for the new one.
    abortRequest();
    retryCount = 0;
    startAttempt();
}

void ApiHelper::startAttempt() {
    rt::Runtime* runtime = rt::Runtime::current();
    if (!runtime || !request_) return;
    isFinished = false;
    httpStatusCode = -1;
    received_.reset();
    std::weak_ptr<int> alive = alive_;
    stopTimeout();
    timeoutTimer_ = runtime->timers().setTimeout(timeoutMs_, [this, alive] {
        if (alive.expired()) return;
        timeoutTimer_ = 0;
        fail("Timeout.");
    });

    // Built from url and not from request_->url, so a retry does not pile up a second rnd. A
    // random value of 0.25 gives rnd=250.
    std::string full = url.value_or("");
    if (isEnabledAddRnd) {
        int rnd = int(std::floor(Random::random() * 1000));
        full += (full.find('?') != std::string::npos ? "&rnd=" : "?rnd=") + std::to_string(rnd);
    }
    request_->url = full;

    rt::HttpRequest http;
    http.method = request_->method;
    http.url = full;
    http.body = request_->data;
    // The timer above decides; this only bounds a transfer whose clock stands still.
    http.timeoutMs = timeoutMs_;
    http.maxBodyBytes = kMaxReplyBytes;
    isRequestProcessing = true;
    lastRequestTime = runtime->clock().epochMs();
    logDebug("startAttempt() @ " + http.method + " " + full);
    requestId_ = runtime->http().send(std::move(http), [this, alive](const rt::HttpResponse& r) {
        if (alive.expired()) return;
        // Cleared first, so closeLoader does not abort a transfer that has already ended.
        requestId_ = 0;
        onResponse(r);
    });
}

void ApiHelper::onResponse(const rt::HttpResponse& response) {
    // Without a status the -1 from startAttempt stays, and the error handler receives that.
    if (response.status > 0) httpStatusCode = response.status;
    if (response.error == rt::HttpError::Timeout) {
        fail("Timeout.");
        return;
    }
    if (response.error != rt::HttpError::None) {
        received_ = response.body;
        fail("IOError: " + response.errorText);
        return;
    }
    if (isFinished) return;  // aborted meanwhile
    stopTimeout();
    // The state is settled before the handler runs; set afterwards, it would mark a request
    // started inside the handler as finished.
    isFinished = true;
    isRequestProcessing = false;
    retryCount = 0;
    received_ = response.body;
    if (successHandler) {
        SuccessHandler handler = successHandler;  // the handler may reset or dispose this helper
        handler(response.body);
    }
}

void ApiHelper::fail(const std::string& description) {
    logError("error() @ " + description);
    isRequestProcessing = false;
    // Whichever of the transfer and the timer failed, the other is stopped too, so one attempt is
    // reported once.
    closeLoader();
    stopTimeout();
    if (isFinished) return;
    if (errorHandler) {
        std::weak_ptr<int> alive = alive_;
        ErrorHandler handler = errorHandler;
        handler(description, httpStatusCode, retryCount);
        // The handler may have destroyed this helper. The local alive is tested before isDisposed,
        // a member that could then no longer be read.
        if (alive.expired() || isDisposed) return;
    }
    // The handler can end the retries by calling abortRequest, which sets isFinished.
    if (isFinished || !enableRetry) {
        abortRequest();
        retryCount = 0;
        return;
    }
    // Raised after the handler, which thus sees 0 on the first failure. No limit applies here:
    // retries go on until a success, an abort or dispose.
    retryCount += 1;
    armRetry();
}

void ApiHelper::armRetry() {
    stopRetry();
    rt::Runtime* runtime = rt::Runtime::current();
    if (!runtime) return;
    std::weak_ptr<int> alive = alive_;
    retryTimer_ = runtime->timers().setTimeout(retryDelayMs_, [this, alive] {
        if (alive.expired()) return;
        retryTimer_ = 0;
        retryStep();
    });
}

void ApiHelper::retryStep() {
    logInfo("retryHandler() @ Retrying... (" + std::to_string(retryCount) + ")");
    // Unlike resetRequest, this path keeps retryCount; startAttempt takes back the isFinished mark
    // set here.
    abortRequest();
    startAttempt();
}

void ApiHelper::abortRequest() {
    if (isDisposed) return;
    isFinished = true;
    isRequestProcessing = false;
    lastRequestTime.reset();
    closeLoader();
    stopTimeout();
    stopRetry();
}

void ApiHelper::retryRequest() {
    // Tries again after the retry delay even when enableRetry is false, and does not raise
    // retryCount.
    if (isDisposed) return;
    abortRequest();
    // Waiting for the retry counts as a request under way.
    isFinished = false;
    armRetry();
}

void ApiHelper::forceRetryRequest() {
    // Only cuts short a retry wait that is already armed; otherwise nothing happens.
    if (isDisposed || !enableRetry || isRequestProcessing || !retryTimer_) return;
    stopRetry();
    retryStep();
}

ApiRequestInfo ApiHelper::getLastRequestInfo(bool maskUrlDomain) const {
    if (!request_) return {};
    ApiRequestInfo info;
    info.date = lastRequestTime;
    info.method = request_->method;
    std::string u = request_->url;
    if (maskUrlDomain) {
        size_t scheme = u.find("://");
        if (scheme != std::string::npos) {
            size_t hostEnd = u.find_first_of("/?", scheme + 3);
            u = u.substr(0, scheme + 3) + "***" + (hostEnd == std::string::npos ? "" : u.substr(hostEnd));
        }
    }
    info.url = u;
    info.responseCode = httpStatusCode;
    info.responseData = received_;
    return info;
}

void ApiHelper::dispose() {
    if (isDisposed) return;
    enableRetry = false;
    closeLoader();
    stopTimeout();
    stopRetry();
    // From here on, a callback still to come finds its reference expired and returns before
    // touching a member.
    alive_.reset();
    successHandler = nullptr;
    errorHandler = nullptr;
    request_.reset();
    SystemBaseClass::dispose();
}

void ApiHelper::closeLoader() {
    if (!requestId_) return;
    if (rt::Runtime* runtime = rt::Runtime::current()) runtime->http().abort(requestId_);
    requestId_ = 0;
}

void ApiHelper::stopTimeout() {
    if (!timeoutTimer_) return;
    if (rt::Runtime* runtime = rt::Runtime::current()) runtime->timers().clear(timeoutTimer_);
    timeoutTimer_ = 0;
}

void ApiHelper::stopRetry() {
    if (!retryTimer_) return;
    if (rt::Runtime* runtime = rt::Runtime::current()) runtime->timers().clear(retryTimer_);
    retryTimer_ = 0;
}
