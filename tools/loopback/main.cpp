// zv-loopback: runs the loopback test server from the command line, for trying
// the game against local routes by hand or from scripts.
//
//   zv-loopback [--port N] [--no-stdin] [--transfer] [--transfer-codes KEY:CHECK[,KEY:CHECK...]] [--app]
//
// --app serves the app-API and push-token endpoints (app_routes.h); --app-garbage makes every
// one of them answer garbage. --log FILE writes every request received, one line each
// ("METHOD PATH name=value&..." with the values decoded), when the server stops.
// --reply PATH BODY changes the standing reply of one app-API route, --delay PATH MS
// holds the first answer to PATH back for MS milliseconds (one-off).
// --gzip PATH BYTES, --stream PATH BYTES and --redirect PATH STATUS URL make PATH answer
// a gzip body decoding to BYTES, a plain reply of BYTES, or a redirect; PATH "all" means
// every app-API route (for the clients' size caps and redirect rules).
// --transfer serves the save-transfer endpoints (transfer_routes.h) besides /echo;
// --transfer-codes makes their first issues hand out the given codes, in order, so a
// script on another device knows what to type.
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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "loopback_server.h"
#include "app_routes.h"
#include "hostile_replies.h"
#include "transfer_routes.h"

namespace {

int gSignalPipe[2] = {-1, -1};

// Only async-signal-safe work here: wake the main loop through the pipe.
void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] auto n = write(gSignalPipe[1], &byte, 1);
}

int usage(const char* argv0) {
    std::fprintf(stderr,
                 "usage: %s [--port N] [--no-stdin] [--transfer] [--transfer-codes KEY:CHECK[,KEY:CHECK...]] [--app] [--app-garbage] [--log FILE]\n"
                 "       [--reply PATH BODY]... [--delay PATH MS]...\n"
                 "  --port N          port on 127.0.0.1 (0, the default, picks a free one)\n"
                 "  --no-stdin        do not stop at EOF on stdin\n"
                 "  --transfer        serve the save-transfer endpoints under /ikou_ver2/\n"
                 "  --transfer-codes  the codes the first issues hand out (implies --transfer)\n"
                 "  --app             serve the app-API and push-token endpoints\n"
                 "  --app-garbage     the same, every one answering garbage\n"
                 "  --log FILE        write the requests received to FILE when stopping\n"
                 "  --reply PATH BODY the app-API route PATH answers BODY (implies --app)\n"
                 "  --delay PATH MS   the first request to PATH is answered MS later\n"
                 "  --gzip PATH BYTES    PATH answers gzip decoding to BYTES (PATH all: every app-API route)\n"
                 "  --stream PATH BYTES  PATH answers BYTES of plain text\n"
                 "  --redirect PATH STATUS URL  PATH answers a redirect to URL\n",
                 argv0);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    bool watchStdin = true;
    bool transfer = false;
    bool app = false;
    bool appGarbage = false;
    std::string logFile;
    std::vector<std::pair<std::string, std::string>> codes;
    std::vector<std::pair<std::string, std::string>> replies;
    std::vector<std::pair<std::string, int>> delays;
    std::vector<std::pair<std::string, loopback::Reply>> fixed;
    auto bytesOf = [](const char* text, size_t& out) {
        char* end = nullptr;
        unsigned long long v = std::strtoull(text, &end, 10);
        out = static_cast<size_t>(v);
        return *text != '\0' && *end == '\0';
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            char* end = nullptr;
            long v = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || v < 0 || v > 65535) return usage(argv[0]);
            port = static_cast<int>(v);
        } else if (arg == "--no-stdin") {
            watchStdin = false;
        } else if (arg == "--app") {
            app = true;
        } else if (arg == "--reply" && i + 2 < argc) {
            app = true;
            replies.emplace_back(argv[i + 1], argv[i + 2]);
            i += 2;
        } else if (arg == "--delay" && i + 2 < argc) {
            char* end = nullptr;
            long ms = std::strtol(argv[i + 2], &end, 10);
            if (*end != '\0' || ms < 0) return usage(argv[0]);
            delays.emplace_back(argv[i + 1], static_cast<int>(ms));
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
        } else if (arg == "--log" && i + 1 < argc) {
            logFile = argv[++i];
        } else if (arg == "--transfer") {
            transfer = true;
        } else if (arg == "--transfer-codes" && i + 1 < argc) {
            transfer = true;
            std::string list = argv[++i];
            for (size_t pos = 0; pos <= list.size();) {
                size_t comma = std::min(list.find(',', pos), list.size());
                std::string item = list.substr(pos, comma - pos);
                size_t colon = item.find(':');
                if (colon == std::string::npos || colon == 0 || colon + 1 == item.size()) return usage(argv[0]);
                codes.emplace_back(item.substr(0, colon), item.substr(colon + 1));
                pos = comma + 1;
            }
        } else {
            return usage(argv[0]);
        }
    }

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
    for (const auto& [path, body] : replies) appRoutes.setReply(path, body);
    for (const auto& [path, ms] : delays) server.delayNext(path, ms);
    if (appGarbage) appRoutes.setAllReplies(loopback::LoopbackServer::garbageBody());
    for (const auto& [path, reply] : fixed) {
        if (path != "all") {
            loopback::serveFixed(server, path, reply);
            continue;
        }
        for (const std::string& route : loopback::AppRoutes::paths()) loopback::serveFixed(server, route, reply);
    }
    const int bound = server.start(port);
    if (bound == 0) {
        std::fprintf(stderr, "zv-loopback: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("%d\n", bound);
    std::fflush(stdout);
    std::fprintf(stderr, "zv-loopback: serving %s (GET/POST /echo%s%s); stop with Ctrl-C%s\n", server.baseUrl().c_str(),
                 transfer ? ", POST /ikou_ver2/*.php" : "", app ? ", the app API" : "", watchStdin ? " or EOF on stdin" : "");

    pollfd fds[2] = {{gSignalPipe[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    const nfds_t count = watchStdin ? 2 : 1;
    for (;;) {
        if (poll(fds, count, -1) < 0) {
            if (errno == EINTR) continue;
            std::perror("poll");
            break;
        }
        if (fds[0].revents) break;  // a signal
        if (count > 1 && fds[1].revents) {
            char buf[256];
            ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) break;  // EOF: the parent is gone
        }
    }
    server.stop();
    if (!logFile.empty()) {
        std::FILE* out = std::fopen(logFile.c_str(), "w");
        if (!out) {
            std::perror(logFile.c_str());
        } else {
            for (const auto& r : server.requests()) {
                std::string pairs;
                for (const auto& [name, value] : r.query) pairs += (pairs.empty() ? "" : "&") + name + "=" + value;
                std::fprintf(out, "%s %s %s\n", r.method.c_str(), r.path.c_str(), pairs.c_str());
            }
            std::fclose(out);
        }
    }
    std::fprintf(stderr, "zv-loopback: stopped\n");
    return 0;
}
