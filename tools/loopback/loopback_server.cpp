#include "loopback_server.h"

#include <dirent.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace loopback {

namespace {

constexpr size_t kWorkerThreads = 32;
// The largest request body read; a save file is far below it.
constexpr size_t kMaxBodyBytes = 64u * 1024 * 1024;

bool equalsNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// "a=1&b=2" into ordered, decoded pairs. This deliberately uses cpp-httplib's
// decoder rather than the game's codec, so the tests check one against the other.
Params parsePairs(const std::string& text) {
    Params out;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t amp = text.find('&', pos);
        if (amp == std::string::npos) amp = text.size();
        std::string piece = text.substr(pos, amp - pos);
        pos = amp + 1;
        if (piece.empty()) continue;
        size_t eq = piece.find('=');
        std::string name = piece.substr(0, eq);
        std::string value = (eq == std::string::npos) ? std::string() : piece.substr(eq + 1);
        out.emplace_back(httplib::detail::decode_url(name, true), httplib::detail::decode_url(value, true));
    }
    return out;
}

// The accepted socket of a request, which cpp-httplib does not hand to handlers: the
// descriptor of this process whose own end is the server's port and whose other end is
// the client's. -1 when none is found.
int socketOf(int serverPort, int clientPort) {
    DIR* fds = opendir("/proc/self/fd");
    if (!fds) return -1;
    int found = -1;
    while (dirent* e = readdir(fds)) {
        char* end = nullptr;
        long fd = std::strtol(e->d_name, &end, 10);
        if (end == e->d_name || *end != '\0') continue;
        sockaddr_in self{}, peer{};
        socklen_t selfLen = sizeof self, peerLen = sizeof peer;
        if (getsockname(int(fd), reinterpret_cast<sockaddr*>(&self), &selfLen) != 0 || self.sin_family != AF_INET) continue;
        if (getpeername(int(fd), reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0) continue;
        if (ntohs(self.sin_port) == serverPort && ntohs(peer.sin_port) == clientPort) {
            found = int(fd);
            break;
        }
    }
    closedir(fds);
    return found;
}

std::optional<std::string> lastValue(const Params& params, const std::string& name) {
    for (auto it = params.rbegin(); it != params.rend(); ++it) {
        if (it->first == name) return it->second;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> Request::param(const std::string& name) const {
    if (auto v = lastValue(form, name)) return v;
    return lastValue(query, name);
}

std::optional<std::string> Request::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (equalsNoCase(key, name)) return value;
    }
    return std::nullopt;
}

struct LoopbackServer::Impl {
    httplib::Server http;
    int listenSocket = -1;  // recorded when cpp-httplib creates it
};

LoopbackServer::LoopbackServer() = default;

LoopbackServer::~LoopbackServer() { stop(); }

int LoopbackServer::start(int port) {
    if (impl_) return 0;
    // The library writes with plain send(): a reply to a client that hung up, or to a
    // connection closed on purpose, must not end the process with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    auto impl = std::make_unique<Impl>();
    auto& http = impl->http;
    // Idle keep-alive connections hold a server thread; a short idle limit keeps
    // stop() quick even when a client still has a connection open.
    http.set_keep_alive_timeout(1);
    // cpp-httplib's default adds SO_REUSEPORT, which would let two servers share a
    // port and split the requests between them; a taken port must fail instead.
    http.set_socket_options([raw = impl.get()](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        raw->listenSocket = sock;
    });
    // More workers than any test opens connections, so none waits for an idle one.
    http.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };

    auto serve = [this](const httplib::Request& in, httplib::Response& out, const std::string& body) {
        Request req;
        req.method = in.method;
        req.path = in.path;
        req.body = body;
        req.contentType = in.get_header_value("Content-Type");
        req.clientPort = in.remote_port;
        for (const auto& [name, value] : in.headers) req.headers.emplace(name, value);
        // in.params mixes query and form fields; keep them apart for the tests.
        if (size_t q = in.target.find('?'); q != std::string::npos) req.query = parsePairs(in.target.substr(q + 1));
        if (req.contentType.rfind("application/x-www-form-urlencoded", 0) == 0) req.form = parsePairs(body);

        std::optional<Reply> answer = dispatch(req);
        if (!answer) {
            // Hung up without a reply: the client reads the end of the stream. The
            // library's own write of its default reply then fails and drops the socket.
            if (int fd = socketOf(in.local_port, in.remote_port); fd >= 0) ::shutdown(fd, SHUT_RDWR);
            out.status = 500;
            return;
        }
        Reply& reply = *answer;
        out.status = reply.status;
        for (const auto& [name, value] : reply.headers) out.set_header(name, value);
        if (reply.streamBytes == 0) {
            out.set_content(reply.body, reply.contentType.c_str());
            return;
        }
        // Written chunk by chunk as the client takes it; a client that hangs up ends it.
        auto chunk = std::make_shared<std::string>();
        std::string pattern = reply.body.empty() ? std::string("a") : reply.body;
        while (chunk->size() < 65536) *chunk += pattern;
        chunk->resize(65536);
        size_t total = reply.streamBytes;
        auto streamed = streamed_;
        bool chunked = !reply.announceLength;
        auto provide = [chunk, total, streamed, chunked](size_t offset, httplib::DataSink& sink) {
            if (offset >= total) {
                if (chunked) sink.done();
                return true;
            }
            size_t n = std::min(chunk->size(), total - offset);
            if (!sink.write(chunk->data(), n)) return false;
            *streamed += n;
            return true;
        };
        if (reply.announceLength) {
            out.set_content_provider(total, reply.contentType.c_str(),
                                     [provide](size_t offset, size_t, httplib::DataSink& sink) { return provide(offset, sink); });
        } else {
            out.set_chunked_content_provider(reply.contentType.c_str(), provide);
        }
    };
    // Methods with a body read it themselves: the library's own reading refuses a
    // form body over 8 KB (a compile-time limit of the packaged build), and the game
    // posts whole save files as forms.
    auto withoutBody = [serve](const httplib::Request& in, httplib::Response& out) { serve(in, out, in.body); };
    auto withBody = [serve](const httplib::Request& in, httplib::Response& out, const httplib::ContentReader& read) {
        std::string body;
        bool whole = read([&body](const char* data, size_t length) {
            if (body.size() + length > kMaxBodyBytes) return false;
            body.append(data, length);
            return true;
        });
        if (!whole) {
            out.status = 413;
            out.set_content("body too large or cut short", "text/plain; charset=utf-8");
            return;
        }
        serve(in, out, body);
    };
    const std::string any = ".*";
    http.Get(any, withoutBody);
    http.Post(any, withBody);
    http.Put(any, withBody);
    http.Patch(any, withBody);
    http.Delete(any, withBody);
    http.Options(any, withoutBody);

    const char* host = "127.0.0.1";  // never reachable from other machines
    int bound = 0;
    if (port == 0) {
        bound = http.bind_to_any_port(host);
    } else if (http.bind_to_port(host, port)) {
        bound = port;
    }
    if (bound <= 0) return 0;
    // The library listens with a backlog of 5, so a burst of connections (a game
    // frame sending twenty requests) loses SYNs and waits a second for the retry.
    // listen() again on the listening socket just raises the backlog.
    if (impl->listenSocket >= 0) ::listen(impl->listenSocket, SOMAXCONN);

    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    impl_ = std::move(impl);
    port_ = bound;
    // The socket already listens, so clients may connect before this thread runs.
    auto done = std::make_shared<std::atomic<bool>>(false);
    thread_ = std::thread([this, done] {
        impl_->http.listen_after_bind();
        *done = true;
    });
    // cpp-httplib's stop() does nothing until the accept loop runs, so a stop()
    // right after start() would otherwise leave the thread serving forever.
    while (!impl_->http.is_running() && !*done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (*done) {
        stop();
        return 0;
    }
    return bound;
}

void LoopbackServer::stop() {
    if (!impl_) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    impl_->http.stop();
    if (thread_.joinable()) thread_.join();
    impl_.reset();
    port_ = 0;
}

bool LoopbackServer::running() const { return impl_ != nullptr; }

std::string LoopbackServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

void LoopbackServer::handle(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    routes_[{method, path}] = std::make_shared<const Handler>(std::move(handler));
}

void LoopbackServer::removeHandler(const std::string& method, const std::string& path) {
    std::lock_guard lock(mutex_);
    routes_.erase({method, path});
}

void LoopbackServer::queue(const std::string& path, Behaviour behaviour) {
    behaviour.delayMs = std::clamp(behaviour.delayMs, 0, kMaxHoldMs);
    std::lock_guard lock(mutex_);
    faults_[path].push_back(std::move(behaviour));
}

void LoopbackServer::failNext(const std::string& path, int status) { queue(path, {Behaviour::Status, status}); }

void LoopbackServer::delayNext(const std::string& path, int ms) {
    queue(path, {Behaviour::Route, 200, {}, {}, ms});
}

void LoopbackServer::garbageNext(const std::string& path) { queue(path, {Behaviour::Garbage}); }

void LoopbackServer::answerNext(const std::string& path, std::string body, std::string contentType) {
    queue(path, {Behaviour::Answer, 200, std::move(body), std::move(contentType)});
}

void LoopbackServer::holdNext(const std::string& path) { queue(path, {Behaviour::Hold}); }

void LoopbackServer::closeNext(const std::string& path) { queue(path, {Behaviour::Close}); }

void LoopbackServer::passNext(const std::string& path) { queue(path, {Behaviour::Route}); }

void LoopbackServer::setStanding(const std::string& path, Behaviour behaviour) {
    behaviour.delayMs = std::clamp(behaviour.delayMs, 0, kMaxHoldMs);
    std::lock_guard lock(mutex_);
    standing_[path] = std::move(behaviour);
}

void LoopbackServer::clearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
    standing_.clear();
}

void LoopbackServer::onArrival(std::function<void(const Request&)> observer) {
    std::lock_guard lock(observerMutex_);
    observer_ = std::move(observer);
}

const std::string& LoopbackServer::garbageBody() {
    // Invalid UTF-8, a '%' with no hex, a piece without '=', a '{' never closed and
    // characters outside Base64, so every decoder the game has must reject it.
    static const char raw[] = "\xff\xfe\x00{garbage%zz&&no-equals\x80";
    static const std::string body(raw, sizeof raw - 1);  // sizeof: keeps the NUL byte inside
    return body;
}

std::vector<Request> LoopbackServer::requests() const {
    std::lock_guard lock(mutex_);
    return log_;
}

size_t LoopbackServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return log_.size();
}

size_t LoopbackServer::requestCount(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(log_.begin(), log_.end(), [&](const Request& r) { return r.path == path; }));
}

void LoopbackServer::clearLog() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

LoopbackServer::Behaviour LoopbackServer::takeBehaviour(const std::string& path) {
    auto it = faults_.find(path);
    if (it == faults_.end() || it->second.empty()) {
        auto standing = standing_.find(path);
        return standing == standing_.end() ? Behaviour{} : standing->second;
    }
    Behaviour b = std::move(it->second.front());
    it->second.erase(it->second.begin());
    if (it->second.empty()) faults_.erase(it);
    return b;
}

void LoopbackServer::sleepUnlessStopped(int ms) {
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
}

void LoopbackServer::hold(const Request& request) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMaxHoldMs);
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            if (wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopping_; })) return;
        }
        if (std::chrono::steady_clock::now() >= until) return;
        // A client that gave up frees the server thread it held (its socket reads as ended).
        int fd = socketOf(port_, request.clientPort);
        if (fd < 0) return;
        char byte;
        ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) return;
    }
}

std::optional<Reply> LoopbackServer::dispatch(Request& request) {
    request.arrived = std::chrono::system_clock::now();
    Behaviour behaviour;
    std::shared_ptr<const Handler> handler;
    {
        std::lock_guard lock(mutex_);
        log_.push_back(request);
        behaviour = takeBehaviour(request.path);
        // HEAD is a GET without the body; cpp-httplib strips the body itself.
        const std::string method = (request.method == "HEAD") ? "GET" : request.method;
        if (auto it = routes_.find({method, request.path}); it != routes_.end()) handler = it->second;
    }
    {
        std::lock_guard lock(observerMutex_);
        if (observer_) observer_(request);
    }

    if (behaviour.delayMs > 0) sleepUnlessStopped(behaviour.delayMs);
    switch (behaviour.kind) {
        case Behaviour::Status:
            return Reply{behaviour.status, "injected failure", "text/plain; charset=utf-8"};
        case Behaviour::Garbage:
            return Reply{200, garbageBody(), "application/octet-stream"};
        case Behaviour::Answer:
            return Reply{behaviour.status, behaviour.body, behaviour.contentType};
        case Behaviour::Hold:
            hold(request);
            return std::nullopt;
        case Behaviour::Close:
            return std::nullopt;
        case Behaviour::Route:
            break;
    }

    if (!handler) return Reply{404, "no route for " + request.method + " " + request.path, "text/plain; charset=utf-8"};
    // Handlers run outside the lock, so they may call back into the server.
    try {
        return (*handler)(request);
    } catch (const std::exception& e) {
        return Reply{500, std::string("handler threw: ") + e.what(), "text/plain; charset=utf-8"};
    } catch (...) {
        return Reply{500, "handler threw", "text/plain; charset=utf-8"};
    }
}

void addEchoRoutes(LoopbackServer& server) {
    auto echo = [](const Request& r) {
        Params out{{"method", r.method}, {"path", r.path}};
        out.insert(out.end(), r.query.begin(), r.query.end());
        out.insert(out.end(), r.form.begin(), r.form.end());
        out.emplace_back("body", r.body);
        std::string text;
        for (const auto& [name, value] : out) {
            if (!text.empty()) text += '&';
            text += httplib::detail::encode_query_param(name) + '=' + httplib::detail::encode_query_param(value);
        }
        return Reply{200, text, "application/x-www-form-urlencoded"};
    };
    server.handle("GET", "/echo", echo);
    server.handle("POST", "/echo", echo);
}

}  // namespace loopback
