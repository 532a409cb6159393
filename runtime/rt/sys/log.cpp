#include "rt/sys/log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <cxxabi.h>
#include <execinfo.h>

namespace rt {

namespace {
thread_local LogSink* g_current = nullptr;

void writeTo(std::FILE* out, const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}
void toStdout(const std::string& line) { writeTo(stdout, line); }
void toStderr(const std::string& line) { writeTo(stderr, line); }
}  // namespace

LogSink::LogSink() : previous_(g_current) { g_current = this; }

LogSink::~LogSink() {
    if (g_current == this) g_current = previous_;
}

void LogSink::write(const std::string& line) {
    if (echo_) toStdout(line);
    if (capture_) lines_.push_back(line);
}

void LogSink::writeConsole(const std::string& line) {
    if (echo_) toStderr(line);
    if (capture_) console_.push_back(line);
}

bool LogSink::contains(std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

LogSink* LogSink::current() { return g_current; }

void logLine(const std::string& line) {
    if (g_current)
        g_current->write(line);
    else
        toStdout(line);
}

void consoleLine(const std::string& line) {
    if (g_current)
        g_current->writeConsole(line);
    else
        toStderr(line);
}

namespace {
// "file(mangled+0x1a) [addr]" with the function's name demangled where it can be.
std::string readableFrame(const char* frame) {
    std::string f = frame;
    const size_t open = f.find('('), plus = f.find('+', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return f;
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(f.substr(open + 1, plus - open - 1).c_str(), nullptr, nullptr, &status), &std::free);
    if (status != 0 || !name) return f;
    return f.substr(0, open + 1) + name.get() + f.substr(plus);
}
}  // namespace

void consoleStackTrace() {
    void* frames[64];
    const int n = backtrace(frames, 64);
    std::unique_ptr<char*, decltype(&std::free)> names(backtrace_symbols(frames, n), &std::free);
    // Frame 0 is this function.
    for (int i = 1; i < n; ++i)
        consoleLine("\tat " + (names ? readableFrame(names.get()[i]) : std::string("?")));
}

}  // namespace rt
