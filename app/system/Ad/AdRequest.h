#pragma once
// A GET to the maker's server that is repeated until a reply completes: each attempt
// carries the cache-buster "rnd" (0 to 999); an attempt that fails or gets no answer
// within the time-out is sent again after the retry delay, without limit. The reply
// text goes to the success handler, which may ask for one more attempt with
// retryRequest().
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "rt/net/http.h"
#include "rt/sys/context.h"
#include "tessary/core/BaseClass.h"

class AdRequest : public BaseClass {
public:
    AdRequest(std::string name, std::string url, int timeoutSec, int retryDelaySec, bool enableDebugLog = false);
    ~AdRequest() override;
    AdRequest(const AdRequest&) = delete;
    AdRequest& operator=(const AdRequest&) = delete;

    std::function<void(const std::string& reply)> successHandler;

    void sendRequest();
    // Another attempt after the retry delay.
    void retryRequest();
    void dispose();
    bool isDisposed() const { return disposed_; }
    int attempts() const { return attempts_; }
    bool isPending() const { return request_ != 0 || retryTimer_->running(); }

private:
    void attempt();
    void finished(const rt::HttpResponse& r);

    std::string url_;
    int timeoutMs_, retryDelayMs_;
    rt::RequestId request_ = 0;
    // Answers of earlier attempts, or of any after dispose(), are dropped when they come.
    uint64_t attempt_ = 0;
    std::shared_ptr<rt::Timer> retryTimer_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    int attempts_ = 0;
    bool disposed_ = false;
};
