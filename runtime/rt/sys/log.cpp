#include "rt/sys/log.h"

#include <algorithm>
#include <cstdio>

namespace rt {

namespace {
thread_local LogSink* g_currentSink = nullptr;

void toStdout(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
}  // namespace

LogSink::LogSink() : previous_(g_currentSink) { g_currentSink = this; }

LogSink::~LogSink() {
    if (g_currentSink == this) g_currentSink = previous_;
}

void LogSink::write(const std::string& line) {
    if (echo_) toStdout(line);
    if (capture_) lines_.push_back(line);
}

bool LogSink::contains(std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

LogSink* LogSink::current() { return g_currentSink; }

void logLine(const std::string& line) {
    if (g_currentSink)
        g_currentSink->write(line);
    else
        toStdout(line);
}

}  // namespace rt
