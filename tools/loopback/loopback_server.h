#pragma once
// A tiny HTTP server on 127.0.0.1 for tests and local runs of the game: routes
// are plugged in by whoever uses it (tests, or the route sets that stand in for
// the game's real endpoints), and any path can be told to fail, stall or answer
// garbage on its next request.
//
// This is a test tool, not part of the game. It serves from its own background
// threads (cpp-httplib's pool), so route handlers may run concurrently and must
// guard shared state; the game's HttpClient stays single-threaded.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace loopback {

using Params = std::vector<std::pair<std::string, std::string>>;

// A request as a route sees it: everything already decoded.
struct Request {
    std::string method;  // as sent ("HEAD" requests are routed to "GET" handlers)
    std::string path;    // decoded, without the query
    Params query;        // decoded, in order ('+' is a space)
    Params form;         // decoded application/x-www-form-urlencoded body, in order
    std::string body;    // raw body bytes
    std::string contentType;
    std::multimap<std::string, std::string> headers;  // names as the client sent them

    // The last value of a name, form fields first, then the query; nullopt if absent.
    std::optional<std::string> param(const std::string& name) const;
    std::optional<std::string> header(const std::string& name) const;  // case-insensitive
};

struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain; charset=utf-8";
    // A long reply made as it is sent: `streamBytes` bytes repeating `body` (or 'a'),
    // with a Content-Length or, without announceLength, chunked. How much of it went
    // out before the client hung up is streamedBytes().
    size_t streamBytes = 0;
    bool announceLength = true;
    // Further response headers ("Location", "Content-Encoding"), sent as given.
    std::vector<std::pair<std::string, std::string>> headers = {};
};

class LoopbackServer {
public:
    using Handler = std::function<Reply(const Request&)>;

    // The longest delayNext() sleeps, so a mistaken delay cannot hang a test run.
    static constexpr int kMaxDelayMs = 10000;

    LoopbackServer();
    ~LoopbackServer();  // stops
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Listens on 127.0.0.1 only (0 = any free port) and returns the port actually
    // bound, or 0 if it could not bind or is already running. Routes, pending
    // faults and the log survive stop() and start().
    int start(int port = 0);
    // Closes the socket, wakes delayed requests (they then answer at once) and
    // waits for the server threads.
    void stop();
    bool running() const;
    int port() const { return port_; }
    std::string baseUrl() const;  // "http://127.0.0.1:<port>", no trailing slash

    // Adds or replaces the handler for an exact method and path ("/save/upload").
    // Unknown paths answer 404; a handler that throws answers 500.
    void handle(const std::string& method, const std::string& path, Handler handler);
    void removeHandler(const std::string& method, const std::string& path);

    // Fault injection. Faults queue up per path (any method) and each request to
    // the path consumes the oldest one:
    //  - failNext: answer `status` with a short text body; the handler is not run.
    //  - delayNext: sleep `ms` (capped at kMaxDelayMs, cut short by stop()), then
    //    handle the request normally; for client time-outs.
    //  - garbageNext: answer 200 with garbageBody(); the handler is not run.
    //  - answerNext: answer 200 with `body`; the handler is not run (a well-formed
    //    reply that says something else than the route would).
    void failNext(const std::string& path, int status);
    void delayNext(const std::string& path, int ms);
    void garbageNext(const std::string& path);
    void answerNext(const std::string& path, std::string body,
                    std::string contentType = "application/x-www-form-urlencoded");
    void clearFaults();
    // Bytes that are neither valid URL variables, Base64, JSON nor UTF-8.
    static const std::string& garbageBody();

    // Every request in arrival order (logged on arrival, before any delay), so a
    // test can check what the server saw even when the client gave up waiting.
    std::vector<Request> requests() const;
    size_t requestCount() const;
    size_t requestCount(const std::string& path) const;
    void clearLog();
    // The bytes of streamed replies written to clients so far.
    size_t streamedBytes() const { return streamed_->load(); }

private:
    struct Fault {
        enum Kind { Fail, Delay, Garbage, Answer } kind;
        int value;  // status for Fail, milliseconds for Delay
        std::string body = {}, contentType = {};  // for Answer
    };
    struct Impl;  // the cpp-httplib server, kept out of this header

    Reply dispatch(Request& request);
    std::optional<Fault> takeFault(const std::string& path);
    void sleepUnlessStopped(int ms);

    std::unique_ptr<Impl> impl_;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex mutex_;  // guards everything below
    std::condition_variable wake_;
    bool stopping_ = false;
    std::map<std::pair<std::string, std::string>, std::shared_ptr<const Handler>> routes_;
    std::map<std::string, std::vector<Fault>> faults_;
    std::vector<Request> log_;
    std::shared_ptr<std::atomic<size_t>> streamed_ = std::make_shared<std::atomic<size_t>>(0);
};

// Generic diagnostic routes (not game endpoints): GET and POST "/echo" answer the
// request as URL variables: method, path, then every query and form pair in order,
// and "body" with the raw body.
void addEchoRoutes(LoopbackServer& server);

}  // namespace loopback
