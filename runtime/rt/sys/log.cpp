/*
 * Routes log lines and the debug console to the thread's current sink, which echoes them to a
 * standard stream, stores them, or both. Sinks nest: each remembers the one before it and puts it
 * back on destruction, so they must end in the reverse order of their creation. Captured stack
 * traces are stored as bare addresses first, and consoleLines swaps in the names.
 */
#include "rt/sys/log.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "rt/sys/stack_trace.h"

namespace rt {

namespace {
thread_local LogSink* g_currentSink = nullptr;

void writeTo(std::FILE* out, const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}
void toStdout(const std::string& line) { writeTo(stdout, line); }
void toStderr(const std::string& line) { writeTo(stderr, line); }

std::string frameLine(const std::string& frame) { return "\tat " + frame; }
}  // namespace

LogSink::LogSink() : previous_(g_currentSink) { g_currentSink = this; }

LogSink::~LogSink() {
    if (g_currentSink == this) g_currentSink = previous_;
}

void LogSink::write(const std::string& line) {
    if (echo_) toStdout(line);
    if (capture_) lines_.push_back(line);
}

void LogSink::writeConsole(const std::string& line) {
    if (consoleEcho_) toStderr(line);
    if (capture_) console_.push_back(line);
}

void LogSink::writeConsoleTrace(std::vector<void*> frames) {
    if (consoleEcho_) {
        std::vector<std::string> named = describeFrames(frames);
        for (const std::string& f : named) toStderr(frameLine(f));
        if (capture_)
            for (const std::string& f : named) console_.push_back(frameLine(f));
        return;
    }
    if (!capture_ || frames.empty()) return;
    // Lets consoleLines overwrite these lines in place: a trace of 3 frames added after 5 lines
    // takes indexes 5 to 7. console_ only grows, so the index stays valid.
    const size_t first = console_.size();
    for (void* pc : frames) {
        // Room for "0x", two hex digits a byte and the final NUL: 19 characters with 8-byte
        // pointers.
        char addr[2 + 2 * sizeof(uintptr_t) + 1];
        std::snprintf(addr, sizeof addr, "0x%jx", static_cast<uintmax_t>(reinterpret_cast<uintptr_t>(pc)));
        console_.push_back(frameLine(addr));
    }
    pending_.push_back({first, std::move(frames)});
}

const std::vector<std::string>& LogSink::consoleLines() const {
    for (const PendingTrace& t : pending_) {
        std::vector<std::string> named = describeFrames(t.frames);
        for (size_t i = 0; i < named.size(); ++i) console_[t.firstLine + i] = frameLine(named[i]);
    }
    // Each trace is named once; later reads return the stored lines.
    pending_.clear();
    return console_;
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

void consoleLine(const std::string& line) {
    if (g_currentSink) g_currentSink->writeConsole(line);
}

// Kept out of line so that it has a frame of its own to skip; if it were inlined, the skip would
// drop the caller instead.
__attribute__((noinline)) void consoleStackTrace() {
    LogSink* sink = g_currentSink;
    if (!sink || !sink->wantsConsole()) return;
    sink->writeConsoleTrace(captureStack(1));  // from the caller on
}

}  // namespace rt
