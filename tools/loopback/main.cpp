// zv-loopback: runs the loopback test server from the command line, for trying
// the game against local routes by hand or from scripts (usage() lists the options;
// tools/loopback/README.md explains them).
//
// Prints the bound port on stdout (the only thing it prints there, so a script
// can read it) and serves until SIGINT/SIGTERM, or until stdin reaches EOF so a
// parent that dies takes the server with it. --no-stdin ignores stdin, for
// starting it in the background where stdin is /dev/null.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "loopback_server.h"
#include "app_routes.h"
#include "hostile_replies.h"
#include "transfer_routes.h"

namespace {

// Global because a signal handler gets no context of its own. The handler writes to [1] and the
// poll loop in main watches [0]. Both stay -1 until main calls pipe(), which happens before the
// handlers are installed.
int gSignalPipe[2] = {-1, -1};

// Only async-signal-safe work here: wake the main loop through the pipe.
void onSignal(int) {
    const char byte = 1;
    // One byte is enough, since the main loop ends as soon as the read end is readable. The result
    // is stored only to quiet the unused-result warning; a handler could do nothing about a
    // failure.
    [[maybe_unused]] auto n = write(gSignalPipe[1], &byte, 1);
}

// Prints to stderr, so stdout still carries nothing but the port, and returns 2 so that callers
// can write "return usage(...)". Exit status 2 thus means a bad command line, and 1 a failure
// while setting up.
int usage(const char* argv0) {
    std::fprintf(stderr,
                 "usage: %s [--port N] [--no-stdin] [--transfer] [--transfer-codes KEY:CHECK[,KEY:CHECK...]]\n"
                 "       [--app] [--app-garbage] [--reply PATH BODY]... [--server-time EPOCH] [--every-value VALUE]\n"
                 "       [--log FILE]\n"
                 "       [--status PATH CODE]... [--hold PATH]... [--close PATH]... [--delay PATH MS]...\n"
                 "       [--sequence PATH STEP[,STEP...]]... [--gzip PATH BYTES]... [--stream PATH BYTES]...\n"
                 "       [--redirect PATH STATUS URL]...\n"
                 "  --port N            port on 127.0.0.1 (0, the default, picks a free one)\n"
                 "  --no-stdin          do not stop at EOF on stdin\n"
                 "  --transfer          serve the save-transfer endpoints under /ikou_ver2/\n"
                 "  --transfer-codes    the codes the first issues hand out (implies --transfer)\n"
                 "  --app               serve the app-API and push-token endpoints\n"
                 "  --app-garbage       the same, every one answering garbage\n"
                 "  --reply PATH BODY   the app-API route PATH answers BODY (implies --app)\n"
                 "  --server-time EPOCH the server clock the check-in reports, seconds since 1970 (implies --app)\n"
                 "  --every-value VALUE every app-API route answers its own reply with VALUE as each value\n"
                 "                      (implies --app)\n"
                 "  --log FILE          write each request to FILE as it arrives, one line with its time\n"
                 "  --status PATH CODE  every request to PATH is answered with status CODE\n"
                 "  --hold PATH         requests to PATH are never answered (held until the client hangs up)\n"
                 "  --close PATH        requests to PATH have their connection closed at once, unanswered\n"
                 "  --delay PATH MS     every request to PATH waits MS milliseconds first\n"
                 "  --sequence PATH STEPS  the first requests to PATH meet STEPS in order, then the above:\n"
                 "                      ok (the route), fail (500), a status code, garbage, hold or close\n"
                 "  --gzip PATH BYTES   PATH answers gzip decoding to BYTES (PATH all: every app-API route)\n"
                 "  --stream PATH BYTES PATH answers BYTES of plain text\n"
                 "  --redirect PATH STATUS URL  PATH answers a redirect to URL\n",
                 argv0);
    return 2;
}

// Accepts text only if it is a decimal number to its last character and lies within low..high,
// both included. For 0..65535, "8080" passes, while "", "80x" and "70000" give nullopt.
std::optional<long> numberIn(const char* text, long low, long high) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old value would make a
    // good number look bad.
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || v < low || v > high) return std::nullopt;
    return v;
}

using Behaviour = loopback::LoopbackServer::Behaviour;

// One step of --sequence.
std::optional<Behaviour> stepNamed(const std::string& step) {
    // Words are tried before numbers. Delays are left at 0 here, and main fills them in once all
    // options are known.
    if (step == "ok") return Behaviour{Behaviour::Route};
    if (step == "fail") return Behaviour{Behaviour::Status, 500};
    if (step == "garbage") return Behaviour{Behaviour::Garbage};
    if (step == "hold") return Behaviour{Behaviour::Hold};
    if (step == "close") return Behaviour{Behaviour::Close};
    // "503" becomes a Status step with 503. "99", an empty step or an unknown word ends in
    // nullopt, which main answers with the usage text.
    if (auto code = numberIn(step.c_str(), 100, 599)) return Behaviour{Behaviour::Status, int(*code)};
    return std::nullopt;
}

// Keeps empty pieces, so "a,,b" gives "a", "" and "b", and an empty list gives one empty string.
// Both callers then reject an empty piece instead of skipping it silently.
std::vector<std::string> splitCommas(const std::string& list) {
    std::vector<std::string> out;
    // With <= a trailing comma still yields its last, empty piece: for "a," the second round
    // starts at pos 2, which equals the size.
    for (size_t pos = 0; pos <= list.size();) {
        // find() gives npos when no comma is left; min() cuts that to the end of the text, and pos
        // then moves past the size and ends the loop.
        size_t comma = std::min(list.find(',', pos), list.size());
        out.push_back(list.substr(pos, comma - pos));
        pos = comma + 1;
    }
    return out;
}

// "2027-01-01T00:00:00.000Z"
std::string utcText(std::chrono::system_clock::time_point t) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    const std::time_t sec = std::time_t(ms / 1000);
    std::tm tm{};
    // The reentrant form, because this runs on the server's threads by way of the log observer.
    gmtime_r(&sec, &tm);
    char buf[96];
    // tm_year counts from 1900 and tm_mon from 0. For example, 1500 ms after the epoch prints as
    // 1970-01-01T00:00:01.500Z.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms % 1000));
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    bool watchStdin = true;
    bool transfer = false;
    bool app = false;
    bool appGarbage = false;
    std::optional<long long> serverTime;
    std::optional<std::string> everyValue;
    std::string logFile;
    std::vector<std::pair<std::string, std::string>> codes;
    std::vector<std::pair<std::string, std::string>> replies;
    // Per path: the standing behaviour, its delay, and the queued sequence.
    std::map<std::string, Behaviour> standing;
    // A list and not a map, so steps keep their command-line order and a second --sequence for the
    // same path adds to the first.
    std::vector<std::pair<std::string, Behaviour>> sequence;
    std::vector<std::pair<std::string, loopback::Reply>> fixed;
    // Refuses empty text and trailing characters. It writes to out even when it returns false, so
    // callers test the result before using the value.
    auto bytesOf = [](const char* text, size_t& out) {
        char* end = nullptr;
        unsigned long long v = std::strtoull(text, &end, 10);
        out = static_cast<size_t>(v);
        return *text != '\0' && *end == '\0';
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Whether one or two more arguments follow. An option that lacks its values matches no
        // branch and falls through to usage().
        const bool one = i + 1 < argc, two = i + 2 < argc;
        if (arg == "--port" && one) {
            auto v = numberIn(argv[++i], 0, 65535);
            if (!v) return usage(argv[0]);
            port = int(*v);
        } else if (arg == "--no-stdin") {
            watchStdin = false;
        } else if (arg == "--app") {
            app = true;
        } else if (arg == "--reply" && two) {
            app = true;
            replies.emplace_back(argv[i + 1], argv[i + 2]);
            i += 2;
        } else if (arg == "--server-time" && one) {
            auto v = numberIn(argv[++i], 1, 253402300799);  // up to the year 9999
            if (!v) return usage(argv[0]);
            app = true;
            serverTime = *v;
        } else if (arg == "--every-value" && one) {
            app = true;
            everyValue = argv[++i];
        } else if (arg == "--status" && two) {
            auto code = numberIn(argv[i + 2], 100, 599);
            if (!code) return usage(argv[0]);
            // The lookup creates a default entry or finds the existing one, so --status and
            // --delay for one path combine in either order: 503 and 200 ms together mean a 503
            // after 200 ms. Among --status, --hold and --close, the last one given decides the
            // kind.
            Behaviour& b = standing[argv[i + 1]];
            b.kind = Behaviour::Status;
            b.status = int(*code);
            i += 2;
        } else if ((arg == "--hold" || arg == "--close") && one) {
            standing[argv[++i]].kind = arg == "--hold" ? Behaviour::Hold : Behaviour::Close;
        } else if (arg == "--delay" && two) {
            auto ms = numberIn(argv[i + 2], 0, loopback::LoopbackServer::kMaxHoldMs);
            if (!ms) return usage(argv[0]);
            // Leaves the kind alone, so a path given only --delay keeps Route and its handler
            // answers late.
            standing[argv[i + 1]].delayMs = int(*ms);
            i += 2;
        } else if (arg == "--sequence" && two) {
            for (const std::string& step : splitCommas(argv[i + 2])) {
                auto b = stepNamed(step);
                if (!b) return usage(argv[0]);
                sequence.emplace_back(argv[i + 1], *b);
            }
            i += 2;
        } else if ((arg == "--gzip" || arg == "--stream") && i + 2 < argc) {
            size_t bytes = 0;
            if (!bytesOf(argv[i + 2], bytes)) return usage(argv[0]);
            fixed.emplace_back(argv[i + 1], arg == "--gzip" ? loopback::gzipBombReply(bytes) : loopback::streamedReply(bytes));
            i += 2;
        } else if (arg == "--redirect" && i + 3 < argc) {
            size_t status = 0;
            if (!bytesOf(argv[i + 2], status) || status < 300 || status > 399) return usage(argv[0]);
            fixed.emplace_back(argv[i + 1], loopback::redirectReply(static_cast<int>(status), argv[i + 3]));
            i += 3;
        } else if (arg == "--app-garbage") {
            app = appGarbage = true;
        } else if (arg == "--log" && one) {
            logFile = argv[++i];
        } else if (arg == "--transfer") {
            transfer = true;
        } else if (arg == "--transfer-codes" && one) {
            transfer = true;
            for (const std::string& item : splitCommas(argv[++i])) {
                // Splits at the first colon, so "K:a:b" gives the key "K" and the check "a:b". An
                // empty key or check is refused.
                size_t colon = item.find(':');
                if (colon == std::string::npos || colon == 0 || colon + 1 == item.size()) return usage(argv[0]);
                codes.emplace_back(item.substr(0, colon), item.substr(colon + 1));
            }
        } else {
            return usage(argv[0]);
        }
    }

    // The log is written as requests come, so it holds what arrived even when the
    // server is killed or a request is held for good.
    std::FILE* log = nullptr;
    // Opened before the server starts, so a bad file name ends the run before any port is printed.
    // Mode "w" empties the log of an earlier run.
    if (!logFile.empty()) {
        log = std::fopen(logFile.c_str(), "w");
        if (!log) {
            std::perror(logFile.c_str());
            return 1;
        }
    }

    // Must come before sigaction, or an early signal would make the handler write to descriptor
    // -1.
    if (pipe(gSignalPipe) != 0) {
        std::perror("pipe");
        return 1;
    }
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);  // a client hanging up must not kill the server

    loopback::LoopbackServer server;
    loopback::addEchoRoutes(server);
    loopback::TransferRoutes transferRoutes;
    if (transfer) {
        for (const auto& [key, check] : codes) transferRoutes.queueCodes(key, check);
        transferRoutes.install(server);
    }
    loopback::AppRoutes appRoutes;
    if (app) appRoutes.install(server);
    // These calls run in this fixed order, whatever the order of the options on the command line.
    if (appGarbage) appRoutes.setAllReplies(loopback::LoopbackServer::garbageBody());
    for (const auto& [path, body] : replies) appRoutes.setReply(path, body);
    if (serverTime) appRoutes.setServerTime(*serverTime);
    if (everyValue) appRoutes.setEveryValue(*everyValue);
    for (const auto& [path, b] : standing) server.setStanding(path, b);
    for (const auto& [path, b] : sequence) {
        // Copied because the loop's element is const. With "--delay /a 200 --sequence /a fail,ok",
        // the first request gets a 500 after 200 ms and the second gets the route after 200 ms.
        Behaviour step = b;
        // A step waits as long as the path's standing delay says, as every request does.
        if (auto it = standing.find(path); it != standing.end()) step.delayMs = it->second.delayMs;
        server.queue(path, step);
    }
    if (log) {
        // Runs on a server thread, but the server makes one observer call at a time, so lines
        // cannot mix and the file needs no lock here.
        server.onArrival([log](const loopback::Request& r) {
            std::string pairs;
            // Pairs are joined as "a=1&b=2" from decoded text and are not encoded again. Form
            // fields are not logged.
            for (const auto& [name, value] : r.query) pairs += (pairs.empty() ? "" : "&") + name + "=" + value;
            std::fprintf(log, "%s %s %s %s\n", utcText(r.arrived).c_str(), r.method.c_str(), r.path.c_str(), pairs.c_str());
            // Without the flush, stdio could keep lines in its buffer and a killed process would
            // lose them.
            std::fflush(log);
        });
    }
    for (const auto& [path, reply] : fixed) {
        if (path != "all") {
            loopback::serveFixed(server, path, reply);
            continue;
        }
        // "all" is expanded to each path AppRoutes lists, whether or not --app was given.
        for (const std::string& route : loopback::AppRoutes::paths()) loopback::serveFixed(server, route, reply);
    }
    // Started only after routes, faults and observer are in place, so the very first request meets
    // the full setup. The returned port is the one to report, as the requested one may be 0.
    const int bound = server.start(port);
    if (bound == 0) {
        std::fprintf(stderr, "zv-loopback: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("%d\n", bound);
    // stdout is fully buffered when it is a pipe, so a script waiting for the port would otherwise
    // wait until exit.
    std::fflush(stdout);
    std::fprintf(stderr, "zv-loopback: serving %s (GET/POST /echo%s%s); stop with Ctrl-C%s\n", server.baseUrl().c_str(),
                 transfer ? ", POST /ikou_ver2/*.php" : "", app ? ", the app API" : "", watchStdin ? " or EOF on stdin" : "");

    pollfd fds[2] = {{gSignalPipe[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    // Stdin is the second entry, so a count of 1 leaves it out of the poll.
    const nfds_t count = watchStdin ? 2 : 1;
    for (;;) {
        if (poll(fds, count, -1) < 0) {
            // A signal can interrupt poll itself; the next round then finds the handler's byte in
            // the pipe.
            if (errno == EINTR) continue;
            std::perror("poll");
            break;
        }
        if (fds[0].revents) break;  // a signal
        // Tests for any event and not just POLLIN, since a closed pipe may report only a hang-up.
        // The read then tells EOF from data, and data is thrown away so that poll does not keep
        // returning for it.
        if (count > 1 && fds[1].revents) {
            char buf[256];
            ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) break;  // EOF: the parent is gone
        }
    }
    // Waits for the server threads, so no observer call can still be writing when the log is
    // closed next.
    server.stop();
    if (log) std::fclose(log);
    std::fprintf(stderr, "zv-loopback: stopped\n");
    return 0;
}
