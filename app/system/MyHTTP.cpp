#include "system/MyHTTP.h"

#include "rt/core/runtime.h"
#include "rt/net/codec.h"
#include "rt/net/endpoints.h"
#include "tessary/utility/Random.h"
#include "tessary/utility/Str.h"

MyHTTP::MyHTTP(const std::string& domain) : BaseClass("MyHTTP"), base_("https://" + domain + "/") {}

MyHTTP::~MyHTTP() {
    callback_ = nullptr;
    finish();
}

bool MyHTTP::setBaseAddress(const std::string& base) {
    rt::EndpointConfig check;
    if (!check.set("base", base)) return false;
    base_ = base;
    if (base_.back() != '/') base_ += '/';
    return true;
}

void MyHTTP::setRootDir(const std::string& folder) { rootDir_ = folder; }

std::string MyHTTP::getRootURL() const { return rootDir_.empty() ? base_ : base_ + rootDir_ + "/"; }

bool MyHTTP::isSuccess(const Reply& reply) {
    auto as = reply.find("as_stat");
    auto res = reply.find("res_stat");
    return as != reply.end() && as->second == std::to_string(AS_STAT_OK) && res != reply.end() && res->second == "ok";
}

bool MyHTTP::_request(const std::string& url_usiro, const Fields& req_para, Callback call_func) {
    return start("POST", url_usiro, req_para, std::move(call_func));
}

bool MyHTTP::_request_get(const std::string& url_usiro, const Fields& req_para, Callback call_func) {
    return start("GET", url_usiro, req_para, std::move(call_func));
}

bool MyHTTP::start(const std::string& method, const std::string& url_usiro, const Fields& req_para,
                   Callback call_func) {
    if (setuzokuchu == 1) return false;
    rt::Runtime* runtime = rt::Runtime::current();
    if (!runtime) {
        logError("no runtime to send a request with");
        return false;
    }
    setuzokuchu = 1;
    callback_ = std::move(call_func);

    // Cache busters: a random number and the time, so no proxy answers from a cache.
    url = getRootURL() + url_usiro + "?xram=" + std::to_string(Random::range(1, 10000)) +
          "&xtime=" + std::to_string(runtime->clock().epochMs());

    rt::HttpRequest request;
    request.method = method;
    request.url = url;
    request.form = req_para;
    // The game's timer below decides; this only bounds a run whose clock stands still.
    request.timeoutMs = TIMEOUT_MS;
    request.maxBodyBytes = maxReplyBytes_;
    // The form carries the transfer codes (and on a send the whole save): it goes to
    // the transfer host and nowhere a redirect points.
    request.redirects = rt::HttpRequest::Redirects::SameOrigin;
    std::weak_ptr<int> alive = alive_;
    requestId_ = runtime->http().send(std::move(request), [this, alive](const rt::HttpResponse& r) {
        if (alive.expired()) return;
        onResponse(r);
    });
    timer_ = runtime->timers().setTimeout(TIMEOUT_MS, [this, alive] {
        if (alive.expired()) return;
        timer_ = 0;
        onTimeout();
    });
    return true;
}

void MyHTTP::finish() {
    setuzokuchu = 0;
    rt::Runtime* runtime = rt::Runtime::current();
    if (timer_ && runtime) runtime->timers().clear(timer_);
    timer_ = 0;
    if (requestId_ && runtime) runtime->http().abort(requestId_);
    requestId_ = 0;
}

void MyHTTP::deliver(Reply reply) {
    Callback cb = std::move(callback_);
    callback_ = nullptr;
    if (cb) cb(reply);
}

void MyHTTP::onResponse(const rt::HttpResponse& response) {
    if (setuzokuchu != 1) return;
    requestId_ = 0;  // delivered: nothing left to abandon
    finish();
    if (response.error == rt::HttpError::Timeout) {
        deliver({{"as_stat", std::to_string(AS_STAT_TIMEOUT)}, {"http_stat", "timeout"}});
        return;
    }
    if (response.error != rt::HttpError::None) {
        logWarning("the request failed: " + response.errorText);
        deliver({{"as_stat", std::to_string(AS_STAT_ERROR)}, {"http_stat", "error"}});
        return;
    }
    Reply reply{{"as_stat", std::to_string(AS_STAT_OK)}, {"http_stat", "complete"}};
    std::string body = Str::trim(response.body);
    if (!body.empty()) {
        // A body that is not a list of pairs adds nothing, so it carries no res_stat and
        // every caller treats it as a failed step.
        if (auto pairs = rt::parseUrlVariables(body)) {
            for (auto& [name, value] : *pairs) reply[name] = value;
        } else {
            logWarning("the reply is not a list of name=value pairs");
        }
    }
    deliver(std::move(reply));
}

void MyHTTP::onTimeout() {
    if (setuzokuchu != 1) return;
    finish();
    deliver({{"as_stat", std::to_string(AS_STAT_TIMEOUT)}, {"http_stat", "timeout"}});
}
