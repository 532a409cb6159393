#pragma once
// A small HTTP client for the save transfer: one request at a time, a form POST whose
// reply body is a list of URL-encoded name=value pairs, and a 5000 ms time-out that
// runs from the start of each request. The reply reaches the callback as a map that
// always holds `as_stat` (1 the response arrived, 8 time-out, 9 I/O error) and
// `http_stat`, plus every pair of an arrived body.
//
// The base address is HTTPS on the given host; only an explicit base address (the
// loopback server of the tests) makes it plain HTTP. Redirects are followed only
// within that origin.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rt/net/http.h"
#include "rt/sys/context.h"
#include "tessary/core/BaseClass.h"

class MyHTTP : public BaseClass {
public:
    using Reply = std::map<std::string, std::string>;
    using Callback = std::function<void(const Reply&)>;
    using Fields = std::vector<std::pair<std::string, std::string>>;

    static constexpr int TIMEOUT_MS = 5000;
    static constexpr int AS_STAT_OK = 1;
    static constexpr int AS_STAT_TIMEOUT = 8;
    static constexpr int AS_STAT_ERROR = 9;

    // "https://" + domain + "/".
    explicit MyHTTP(const std::string& domain);
    // Abandons a request in progress: its callback is never called.
    ~MyHTTP() override;
    MyHTTP(const MyHTTP&) = delete;
    MyHTTP& operator=(const MyHTTP&) = delete;

    // False, and nothing else, while a request is in progress; otherwise sends the
    // fields as a form POST to the base address + url_usiro and returns true.
    bool _request(const std::string& url_usiro, const Fields& req_para, Callback call_func);
    bool _request_post(const std::string& url_usiro, const Fields& req_para, Callback call_func) {
        return _request(url_usiro, req_para, std::move(call_func));
    }
    // The GET form: the fields and the cache-busting keys go into the query.
    bool _request_get(const std::string& url_usiro, const Fields& req_para, Callback call_func);

    // A folder between host and path; the empty text removes it.
    void setRootDir(const std::string& folder);
    // Replaces scheme and host with a whole base address ("http://127.0.0.1:8080",
    // with or without a path); only http and https are accepted. False and no change
    // otherwise.
    bool setBaseAddress(const std::string& base);

    // The largest reply body taken, after decoding (0 takes any): a longer reply is
    // abandoned as it arrives and reported as an I/O error.
    void setMaxReplyBytes(size_t bytes) { maxReplyBytes_ = bytes; }
    size_t maxReplyBytes() const { return maxReplyBytes_; }

    std::string getRootURL() const;
    bool is_setuzokuchu() const { return setuzokuchu == 1; }

    // Whether a reply is a step's success: `as_stat` 1 and `res_stat` "ok".
    static bool isSuccess(const Reply& reply);

    // The address of the request in progress (or of the last one).
    std::string url;
    int setuzokuchu = 0;

private:
    bool start(const std::string& method, const std::string& url_usiro, const Fields& req_para, Callback call_func);
    void onResponse(const rt::HttpResponse& response);
    void onTimeout();
    // Clears busy, stops the time-out and abandons the transfer.
    void finish();
    void deliver(Reply reply);

    std::string base_;    // "https://host/"
    std::string rootDir_;
    size_t maxReplyBytes_ = rt::HttpRequest::kDefaultMaxBodyBytes;
    Callback callback_;
    rt::RequestId requestId_ = 0;
    rt::TimerId timer_ = 0;
    // Checked by queued callbacks, so none runs on a destroyed client.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
