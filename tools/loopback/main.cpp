// zv-loopback: runs the loopback test server from the command line, for trying
// the game against local routes by hand or from scripts.
//
//   zv-loopback [--port N] [--no-stdin]
//
// Prints the bound port on stdout (the only thing it prints there, so a script
// can read it) and serves until SIGINT/SIGTERM, or until stdin reaches EOF so a
// parent that dies takes the server with it. --no-stdin ignores stdin, for
// starting it in the background where stdin is /dev/null.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "loopback_server.h"

namespace {

int gSignalPipe[2] = {-1, -1};

// Only async-signal-safe work here: wake the main loop through the pipe.
void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] auto n = write(gSignalPipe[1], &byte, 1);
}

int usage(const char* argv0) {
    std::fprintf(stderr, "usage: %s [--port N] [--no-stdin]\n  --port N    port on 127.0.0.1 (0, the default, picks a free one)\n  --no-stdin  do not stop at EOF on stdin\n", argv0);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    bool watchStdin = true;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            char* end = nullptr;
            long v = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || v < 0 || v > 65535) return usage(argv[0]);
            port = static_cast<int>(v);
        } else if (arg == "--no-stdin") {
            watchStdin = false;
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
    const int bound = server.start(port);
    if (bound == 0) {
        std::fprintf(stderr, "zv-loopback: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("%d\n", bound);
    std::fflush(stdout);
    std::fprintf(stderr, "zv-loopback: serving %s (GET/POST /echo); stop with Ctrl-C%s\n", server.baseUrl().c_str(),
                 watchStdin ? " or EOF on stdin" : "");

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
    std::fprintf(stderr, "zv-loopback: stopped\n");
    return 0;
}
