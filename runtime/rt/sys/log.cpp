#include "rt/sys/log.h"

#include <algorithm>
#include <cstdio>

namespace rt {

namespace {
thread_local LogSink* g_current = nullptr;

void toStdout(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
}  // namespace

LogSink::LogSink() : previous_(g_current) { g_current = this; }

LogSink::~LogSink() {
    if (g_current == this) g_current = previous_;
}

void LogSink::write(const std::string& line) {
    if (echo_) toStdout(line);
    if (capture_) lines_.push_back(line);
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

}  // namespace rt
