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
    std::chrono::system_clock::time_point arrived;
    int clientPort = 0;  // the client's end of the connection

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

    // The longest a request is delayed or held (a delay or hold asked for longer is cut
    // to it), so that a mistaken one cannot hang a run; stop() ends both at once.
    static constexpr int kMaxHoldMs = 10 * 60 * 1000;

    LoopbackServer();
    ~LoopbackServer();  // stops
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Listens on 127.0.0.1 only (0 = any free port) and returns the port actually
    // bound, or 0 if it could not bind or is already running. Routes, pending
    // faults and the log survive stop() and start().
    int start(int port = 0);
    // Closes the socket, wakes delayed requests (they then answer at once), closes held
    // connections and waits for the server threads.
    void stop();
    bool running() const;
    int port() const { return port_; }
    std::string baseUrl() const;  // "http://127.0.0.1:<port>", no trailing slash

    // Adds or replaces the handler for an exact method and path ("/save/upload").
    // Unknown paths answer 404; a handler that throws answers 500.
    void handle(const std::string& method, const std::string& path, Handler handler);
    void removeHandler(const std::string& method, const std::string& path);

    // What a request to a path meets instead of its route, or before it.
    struct Behaviour {
        enum Kind {
            Route,    // the route answers as usual
            Status,   // answers `status` with a short text body; the route is not run
            Garbage,  // answers 200 with garbageBody()
            Answer,   // answers 200 with `body` (a well-formed reply the route would not give)
            Hold,     // never answers: holds the connection until the client hangs up, stop() or
                      // kMaxHoldMs, then closes it
            Close,    // closes the connection at once, without a reply
        } kind = Route;
        int status = 200;
        std::string body = {}, contentType = {};
        int delayMs = 0;  // waited before acting, cut short by stop()
    };

    // Fault injection. Behaviours queue up per path (any method) and each request to
    // the path consumes the oldest one; with none queued it meets the path's standing
    // behaviour (the route, unless setStanding chose another):
    //  - failNext: Status; delayNext: the route `ms` later (for client time-outs);
    //    garbageNext, answerNext, holdNext, closeNext: the kinds above;
    //    passNext: the route (a placeholder in a sequence).
    void queue(const std::string& path, Behaviour behaviour);
    void failNext(const std::string& path, int status);
    void delayNext(const std::string& path, int ms);
    void garbageNext(const std::string& path);
    void answerNext(const std::string& path, std::string body,
                    std::string contentType = "application/x-www-form-urlencoded");
    void holdNext(const std::string& path);
    void closeNext(const std::string& path);
    void passNext(const std::string& path);
    // What every request to the path meets once its queue is empty; a Route with a
    // delay delays every request.
    void setStanding(const std::string& path, Behaviour behaviour);
    // Forgets the queued and the standing behaviours of every path.
    void clearFaults();
    // Bytes that are neither valid URL variables, Base64, JSON nor UTF-8.
    static const std::string& garbageBody();

    // Called on the server's thread as each request arrives, before any delay, one call
    // at a time (for a log written as requests come).
    void onArrival(std::function<void(const Request&)> observer);

    // Every request in arrival order (logged on arrival, before any delay), so a
    // test can check what the server saw even when the client gave up waiting.
    std::vector<Request> requests() const;
    size_t requestCount() const;
    size_t requestCount(const std::string& path) const;
    void clearLog();
    // The bytes of streamed replies written to clients so far.
    size_t streamedBytes() const { return streamed_->load(); }

private:
    struct Impl;  // the cpp-httplib server, kept out of this header

    // The reply, or nullopt when the connection is to be closed without one.
    std::optional<Reply> dispatch(Request& request);
    Behaviour takeBehaviour(const std::string& path);
    void sleepUnlessStopped(int ms);
    // Waits until the client hangs up, stop() or kMaxHoldMs.
    void hold(const Request& request);

    std::unique_ptr<Impl> impl_;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex mutex_;  // guards everything below
    std::condition_variable wake_;
    bool stopping_ = false;
    std::map<std::pair<std::string, std::string>, std::shared_ptr<const Handler>> routes_;
    std::map<std::string, std::vector<Behaviour>> faults_;
    std::map<std::string, Behaviour> standing_;
    std::vector<Request> log_;
    std::mutex observerMutex_;  // one observer call at a time
    std::function<void(const Request&)> observer_;
    std::shared_ptr<std::atomic<size_t>> streamed_ = std::make_shared<std::atomic<size_t>>(0);
};

// Generic diagnostic routes (not game endpoints): GET and POST "/echo" answer the
// request as URL variables: method, path, then every query and form pair in order,
// and "body" with the raw body.
void addEchoRoutes(LoopbackServer& server);

}  // namespace loopback
