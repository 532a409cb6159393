/*
 * Sends a GET-style ad request and repeats it after a fixed delay until one succeeds or the object
 * is disposed. Each failure starts a one-shot timer whose event calls attempt again; a success
 * passes the body to successHandler and schedules nothing more.
 */
#include "system/Ad/AdRequest.h"

#include "common/MyUtil.h"
#include "rt/core/runtime.h"

AdRequest::AdRequest(std::string name, std::string url, int timeoutSec, int retryDelaySec, bool enableDebugLog)
    : BaseClass(std::move(name), enableDebugLog), url_(std::move(url)), timeoutMs_(timeoutSec * 1000),
      retryDelayMs_(retryDelaySec * 1000), retryTimer_(std::make_shared<rt::Timer>(retryDelaySec * 1000, 1)) {
    retryTimer_->addEventListener(rt::ev::TIMER, [this](rt::Event&) { attempt(); });
}

AdRequest::~AdRequest() { dispose(); }

void AdRequest::sendRequest() {
    if (disposed_) return;
    attempt();
}

void AdRequest::attempt() {
    auto* rt = rt::Runtime::current();
    if (!rt) return;
    ++attempts_;
    rt::HttpRequest req;
    // The random value varies the address between attempts; it is joined with & when the url
    // already has a query, otherwise with ?.
    req.url = url_ + (url_.find('?') == std::string::npos ? "?" : "&") + "rnd=" + std::to_string(MyUtil::xGetRandom(0, 999));
    req.timeoutMs = timeoutMs_;
    logDebug("sendRequest() @ " + req.url);
    uint64_t n = ++attempt_;
    std::weak_ptr<int> alive = alive_;
    request_ = rt->http().send(std::move(req), [this, n, alive](const rt::HttpResponse& r) {
        // The alive test comes first because the other two read members of an object that may be
        // gone. The number drops replies to superseded attempts.
        if (!alive.expired() && n == attempt_ && !disposed_) finished(r);
    });
}

void AdRequest::finished(const rt::HttpResponse& r) {
    request_ = 0;
    if (!r.ok()) {
        logDebug("requestFailed() @ " + r.errorText);
        retryRequest();
        return;
    }
    if (successHandler) successHandler(r.body);
}

void AdRequest::retryRequest() {
    if (disposed_) return;
    retryTimer_->reset();
    retryTimer_->start();
}

void AdRequest::dispose() {
    if (disposed_) return;
    disposed_ = true;
    // Moving the number on makes a reply still under way fail its check.
    ++attempt_;
    request_ = 0;
    retryTimer_->stop();
}
