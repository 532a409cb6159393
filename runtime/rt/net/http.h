#pragma once
// Asynchronous HTTP for the game's loaders, on the game's one thread.
//
// HttpClient wraps a libcurl multi handle. send() only queues a transfer; the
// runtime loop calls poll() once per frame, which advances every transfer without
// ever blocking and calls completion callbacks from inside poll(), so callbacks
// run on the thread that polls, never from send() and never from another thread.
//
// URLs are used exactly as given (base addresses come from EndpointConfig in
// rt/net/endpoints.h): the scheme is never rewritten, only http and https are
// allowed, redirects are followed (at most 5, never from https down to http, and
// only to the same origin where the request says so), a reply's headers are bounded
// (kMaxHeaderBytes) as its body is (HttpRequest::maxBodyBytes), and TLS peers are
// verified with curl's defaults, which this code never weakens.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rt {

using RequestId = std::uint64_t;  // 0 is never a valid id

enum class HttpError {
    None,
    Io,       // no connection, transport failure, or an HTTP status >= 400
    Timeout,  // the request's timeoutMs ran out (real or virtual, see HttpClient)
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    // Form fields. For GET, HEAD and DELETE they are appended to the URL's query
    // (after '&' if the URL already has one); for other methods they become the
    // body, sent as application/x-www-form-urlencoded. Encoded with formEncode().
    std::vector<std::pair<std::string, std::string>> form;
    // A raw body for other methods. A body on GET or HEAD, or form fields and a
    // body together on a method that sends the form as its body, is an error
    // (reported as Io, from poll()).
    std::string body;
    // Content-Type of the body; empty means the form type for form fields and
    // application/octet-stream for a raw body.
    std::string contentType;
    int timeoutMs = 0;  // 0 = no time-out
    // The largest reply body the caller takes, counted after any content encoding is
    // decoded (a small gzip body may stand for gigabytes); 0 = no limit. A reply that
    // announces or delivers more is abandoned as it arrives (never read to its end)
    // and reported as Io. Callers set what fits the reply they expect.
    static constexpr std::size_t kDefaultMaxBodyBytes = std::size_t(1) << 20;
    std::size_t maxBodyBytes = kDefaultMaxBodyBytes;
    // Redirects: Follow takes any the client allows (see HttpClient); SameOrigin
    // follows only those to the same scheme, host and port, and reports one elsewhere
    // as Io before anything is sent there (a POST's form would go along with it).
    enum class Redirects { Follow, SameOrigin };
    Redirects redirects = Redirects::Follow;
    std::vector<std::pair<std::string, std::string>> headers;
};

struct HttpResponse {
    // The final HTTP status, or 0 when no complete response arrived (connection
    // refused, transport failure, time-out).
    int status = 0;
    // The reply body. Kept for statuses >= 400 (servers explain errors there);
    // empty when the transfer itself failed, so a half-received body is never used.
    std::string body;
    // Headers of the final response, names lowercased; repeated names are joined
    // with ", ".
    std::map<std::string, std::string> headers;
    HttpError error = HttpError::None;
    std::string errorText;  // human-readable reason when error != None

    bool ok() const { return error == HttpError::None; }
};

class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    // The most header bytes taken from one response: more is a broken or hostile
    // server, abandoned and reported as Io.
    static constexpr std::size_t kMaxHeaderBytes = 64 * 1024;

    // nowMs, if given, is the runtime's (possibly virtual) clock. A request with a
    // timeoutMs then times out when EITHER that clock has advanced timeoutMs past
    // the moment of send() (checked in poll()) OR timeoutMs of real time passed
    // inside curl, whichever comes first. The virtual clock makes headless runs
    // time out deterministically even when a server never answers; the real one
    // still bounds a run whose virtual clock stands still. Without nowMs only the
    // real time-out applies.
    explicit HttpClient(std::function<std::int64_t()> nowMs = nullptr);
    // Aborts every pending request: no callback runs afterwards.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues a request. The callback runs exactly once, from a later poll(),
    // unless the request is aborted first. Requests that cannot even start (a bad
    // header, form and body together) are also reported from poll(), as Io.
    RequestId send(HttpRequest request, Callback done);
    // Forgets a request: its callback is never called afterwards, even if it had
    // already finished and was waiting to be delivered. Unknown ids are ignored.
    void abort(RequestId id);
    void abortAll();

    // Drives all transfers without blocking and delivers finished ones in order.
    // Callbacks may send() and abort() freely (also their own or another finished
    // request); requests sent from a callback are delivered by a later poll().
    // A poll() from inside a callback does nothing, and destroying the client from
    // a callback is not supported.
    void poll();

    bool isPending(RequestId id) const { return transfers_.count(id) != 0; }
    size_t pendingCount() const { return transfers_.size(); }

private:
    struct Transfer;
    void finish(Transfer& t, HttpResponse response);
    void release(Transfer& t);
    void deliverReady();

    void* multi_ = nullptr;  // CURLM*, kept out of this header
    std::function<std::int64_t()> nowMs_;
    RequestId nextId_ = 1;
    std::map<RequestId, std::unique_ptr<Transfer>> transfers_;
    std::deque<RequestId> ready_;  // finished, in finishing order, awaiting delivery
    bool polling_ = false;
};

}  // namespace rt
