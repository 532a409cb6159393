#pragma once
// The runtime's log sink. Every line goes to stdout (flushed at once, so a crash or
// a killed headless run still shows the last line) and, when capture is on, into
// memory where tests and the headless player read it back. A LogSink installs itself
// as the thread's current one for its lifetime, like Context; with none installed,
// logLine() still writes to stdout.
//
// Beside the game's log there is the debug console: diagnostics of the platform layer
// that are not the game's own (an extension wrapper that cannot read its descriptor,
// with its stack trace). On a phone it goes to a debugger that no player sees; here it
// goes to stderr only when asked (--console), and a sink that captures keeps its lines
// apart from the log lines that scripts and tests read. A line that is neither echoed
// nor captured costs nothing: a stack trace is not even taken.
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
    // A stack trace on the console, "\tat FRAME" a line. Echoed, its frames are named at
    // once; captured, they are kept as addresses and named when consoleLines() is read.
    void writeConsoleTrace(std::vector<void*> frames);

    // Echo to stdout (default on). Tests turn it off to keep their output readable.
    void setEcho(bool on) { echo_ = on; }
    bool echo() const { return echo_; }
    // Keep written lines in memory (default on). A long windowed run turns it off.
    void setCapture(bool on) { capture_ = on; }
    bool capture() const { return capture_; }
    // Echo the debug console to stderr (default off).
    void setConsoleEcho(bool on) { consoleEcho_ = on; }
    bool consoleEcho() const { return consoleEcho_; }
    // Whether a console line goes anywhere.
    bool wantsConsole() const { return consoleEcho_ || capture_; }

    const std::vector<std::string>& lines() const { return lines_; }
    const std::vector<std::string>& consoleLines() const;
    void clear() { lines_.clear(); }
    // True when some captured line contains `text`.
    bool contains(std::string_view text) const;

    static LogSink* current();

private:
    // Captured traces whose frames are not named yet: their lines in console_ hold the
    // bare addresses until consoleLines() names them.
    struct PendingTrace {
        size_t firstLine;
        std::vector<void*> frames;
    };

    std::vector<std::string> lines_;
    mutable std::vector<std::string> console_;
    mutable std::vector<PendingTrace> pending_;
    bool echo_ = true;
    bool consoleEcho_ = false;
    bool capture_ = true;
    LogSink* previous_;
};

// Writes one line to the current sink, or to stdout when there is none.
void logLine(const std::string& line);

// Writes one line to the current sink's debug console; without a sink it goes nowhere.
void consoleLine(const std::string& line);
// Writes the caller's stack, a frame a line, to the debug console, when the console
// goes anywhere.
void consoleStackTrace();

}  // namespace rt
