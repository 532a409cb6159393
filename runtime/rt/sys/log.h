#pragma once
// The runtime's log sink. Every line goes to stdout (flushed at once, so a crash or
// a killed headless run still shows the last line) and, when capture is on, into
// memory where tests and the headless player read it back. A LogSink installs itself
// as the thread's current one for its lifetime, like Context; with none installed,
// logLine() still writes to stdout.
//
// Beside the game's log there is the debug console: diagnostics of the platform layer
// that are not the game's own (an extension wrapper that cannot read its descriptor).
// It is stderr, echoed under the same switch as the log, and a sink captures its lines
// apart from the log lines that scripts and tests read.
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class LogSink {
public:
    LogSink();
    ~LogSink();
    LogSink(const LogSink&) = delete;
    LogSink& operator=(const LogSink&) = delete;

    void write(const std::string& line);
    void writeConsole(const std::string& line);

    // Echo to stdout (default on). Tests turn it off to keep their output readable.
    void setEcho(bool on) { echo_ = on; }
    bool echo() const { return echo_; }
    // Keep written lines in memory (default on). A long windowed run turns it off.
    void setCapture(bool on) { capture_ = on; }
    bool capture() const { return capture_; }

    const std::vector<std::string>& lines() const { return lines_; }
    const std::vector<std::string>& consoleLines() const { return console_; }
    void clear() { lines_.clear(); }
    // True when some captured line contains `text`.
    bool contains(std::string_view text) const;

    static LogSink* current();

private:
    std::vector<std::string> lines_;
    std::vector<std::string> console_;
    bool echo_ = true;
    bool capture_ = true;
    LogSink* previous_;
};

// Writes one line to the current sink, or to stdout when there is none.
void logLine(const std::string& line);

// Writes one line to the debug console.
void consoleLine(const std::string& line);
// Writes the calling thread's stack, a frame a line, to the debug console.
void consoleStackTrace();

}  // namespace rt
