/*
 * Keeps the state shared with the host (descriptor fields, clipboard text, exit code, keep-awake
 * flag) in memory and passes changes on to hooks when they are set, so the same calls work without
 * a window. URLs have two separate routes: one logs the text and calls a hook, the other checks
 * the text and spawns a program with it. Spawned children are tracked by pid until a wait that
 * never blocks collects them.
 */
#include "rt/sys/platform.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "rt/sys/log.h"

extern char** environ;

namespace rt {

size_t processMemoryBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // The kernel counts in pages: 2560 resident pages of 4096 bytes give 10485760.
    return pageSize > 0 ? resident * size_t(pageSize) : 0;
}

bool Platform::loadDescriptor(const std::filesystem::path& file) {
    // Reset first, so a failed load leaves nothing of an earlier descriptor behind.
    version_ = "ERROR";
    appId_.clear();
    descriptor_ = nlohmann::json::object();
    // A folder opens as a stream too, and its first read throws.
    std::error_code ec;
    std::ifstream in;
    if (std::filesystem::is_regular_file(file, ec)) in.open(file, std::ios::binary);
    if (!in) {
        logLine("[Platform] cannot read the application descriptor " + file.string());
        return false;
    }
    // The last argument turns exceptions off; a syntax error comes back as a discarded value.
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        logLine("[Platform] the application descriptor is not a JSON object: " + file.string());
        return false;
    }
    descriptor_ = std::move(j);
    // A version that is not a string stays "ERROR", yet the load still succeeds.
    if (auto v = descriptor_.find("versionNumber"); v != descriptor_.end() && v->is_string())
        version_ = v->get<std::string>();
    if (auto id = descriptor_.find("id"); id != descriptor_.end() && id->is_string()) appId_ = id->get<std::string>();
    return true;
}

void Platform::setClipboardText(const std::string& text) {
    // Kept even with a backend, because clipboardText() falls back to it.
    clipboard_ = text;
    if (clipboardBackend_.set) clipboardBackend_.set(text);
}

std::string Platform::clipboardText() const {
    if (clipboardBackend_.get)
        if (auto t = clipboardBackend_.get()) return *t;
    return clipboard_;
}

void Platform::openUrl(const std::string& url) {
    logLine("openURL " + url);
    if (openUrlHook_) openUrlHook_(url);
}

void Platform::exit(int code) {
    // An optional tells a requested 0 from no request: after exit(0), exit(3) changes nothing.
    if (!exitCode_) exitCode_ = code;
}

void Platform::setKeepAwake(bool on) {
    keepAwake_ = on;
    if (keepAwakeHook_) keepAwakeHook_(on);
}

UrlLauncher::~UrlLauncher() { reap(); }

bool UrlLauncher::isOpenableUrl(std::string_view url) {
    // RFC 3986 scheme, then a colon; no control characters or spaces anywhere.
    auto colon = url.find(':');
    if (colon == 0 || colon == std::string_view::npos) return false;
    auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!alpha(url[0])) return false;
    for (size_t i = 1; i < colon; ++i)
        if (!alpha(url[i]) && !digit(url[i]) && url[i] != '+' && url[i] != '-' && url[i] != '.') return false;
    // Unsigned, so the bytes of UTF-8 text above 0x7F do not turn negative and count as control
    // characters.
    return std::none_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; });
}

bool UrlLauncher::open(const std::string& url) {
    if (!isOpenableUrl(url)) {
        logLine("[Platform] refused to open a URL without a scheme: " + url);
        return false;
    }
    reap();
    // argv wants writable strings, so both are copied into locals that outlive the call.
    std::string prog = program_;
    std::string arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int err = ::posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ);
    if (err != 0) {
        logLine("[Platform] cannot start " + program_ + ": " + std::strerror(err));
        return false;
    }
    running_.push_back(pid);
    return true;
}

size_t UrlLauncher::reap() {
    running_.erase(std::remove_if(running_.begin(), running_.end(),
                                  [](pid_t pid) {
                                      int status = 0;
                                      pid_t r = ::waitpid(pid, &status, WNOHANG);
                                      // Zero means still running, and the pid stays. ECHILD means
                                      // there is no such child left to wait for, so keeping the
                                      // pid would never end.
                                      return r == pid || (r < 0 && errno == ECHILD);
                                  }),
                   running_.end());
    return running_.size();
}

}  // namespace rt
