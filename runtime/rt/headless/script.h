#pragma once
// Test scripts for the headless player: one command per line, played against a
// Runtime in virtual time. The whole file is parsed before anything runs, so a typo
// on the last line costs no run. The language is described in docs/headless-player.md.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rt/core/input.h"
#include "rt/geom.h"

namespace rt {

class DisplayObject;
class Runtime;

struct ScriptCommand {
    int line = 0;
    std::string name;
    std::vector<std::string> args;
};

// Splits one line into words: blanks separate them, a "double quoted" word keeps its
// blanks and takes the escapes \" \\ \n \t, and '#' outside quotes at the start of a
// word begins a comment. Returns the problem, if any; `words` then holds what came before.
std::optional<std::string> splitScriptLine(std::string_view line, std::vector<std::string>& words);

class ScriptPlayer {
public:
    // An application command: gets the words after its name, returns the failure text.
    using Command = std::function<std::optional<std::string>(const std::vector<std::string>& args)>;

    struct Result {
        bool ok = false;
        // 0 or the game's own exit code when ok; 1 for a failed run; 2 for a script that
        // could not be read or parsed.
        int exitCode = 0;
        // The line to report: "script FILE: ok (N frames)" or "script FILE:LINE: ...".
        std::string message;
    };

    explicit ScriptPlayer(Runtime& rt);
    ScriptPlayer(const ScriptPlayer&) = delete;
    ScriptPlayer& operator=(const ScriptPlayer&) = delete;

    Runtime& runtime() { return rt_; }

    // Adds a command before loading. The argument counts are checked when the script
    // is parsed. Throws std::invalid_argument for a built-in name or a bad name.
    void define(const std::string& name, Command fn, size_t minArgs = 0,
                size_t maxArgs = std::numeric_limits<size_t>::max());
    bool isCommand(const std::string& name) const;

    // Reads and parses a script; on failure the player holds no script and the error
    // is reported as a Result with exitCode 2 (also returned here).
    std::optional<Result> load(const std::filesystem::path& file);
    // The same for text in memory; `fileName` is what messages call it.
    std::optional<Result> loadText(std::string_view text, std::string fileName);
    bool loaded() const { return loaded_; }
    const std::vector<ScriptCommand>& commands() const { return commands_; }

    void setSnapshotDir(std::filesystem::path dir) { snapshotDir_ = std::move(dir); }
    const std::filesystem::path& snapshotDir() const { return snapshotDir_; }
    // Frames the player may run before a still running script fails.
    void setMaxFrames(uint64_t n) { maxFrames_ = n; }
    uint64_t maxFrames() const { return maxFrames_; }

    // Plays the loaded script from its first command.
    Result play();

    // ---- for application commands while a script plays ----
    // Runs up to n frames; stops early when the game asks to exit. Returns the
    // failure (the frame limit was reached).
    std::optional<std::string> runFrames(uint64_t n);
    uint64_t framesRun() const { return framesRun_; }
    bool gameExited() const { return exited_; }
    // The object at a dotted path from the stage, or the reason it is not there.
    DisplayObject* find(const std::string& path, std::string* why = nullptr);
    // A dotted path from the stage naming `obj` (unnamed objects as #index), and the
    // same followed by the object's kind, as failure messages show it.
    std::string pathOf(const DisplayObject* obj) const;
    std::string describe(const DisplayObject* obj) const;

private:
    struct AppCommand {
        Command fn;
        size_t minArgs, maxArgs;
    };

    std::optional<std::string> check(const ScriptCommand& c) const;
    std::optional<std::string> execute(const ScriptCommand& c);
    std::optional<std::string> step();
    std::optional<std::string> pointerAt(Point p, InputRecord::Kind kind);
    std::optional<std::string> tapAt(Point p);
    std::optional<std::string> tappablePoint(const std::string& path, Point& at);
    std::optional<std::string> endPoint(const std::string& word, bool checkCover, Point& at);
    std::optional<std::string> hiddenReason(const DisplayObject& obj) const;
    std::optional<std::string> waitUntilLog(const std::string& text, uint64_t maxFrames);
    std::optional<std::string> expectLogNext(const std::string& text);
    std::optional<std::string> expectState(const std::string& path, const std::string& state);
    std::optional<std::string> expectProperty(const std::string& target, const std::string& value);
    std::optional<std::string> snapshot(const std::string& name);
    // The first captured line at or after the cursor containing `text` (consumed).
    bool consume(const std::string& text);
    Result fail(int line, const std::string& message) const;

    Runtime& rt_;
    std::map<std::string, AppCommand> appCommands_;
    std::vector<ScriptCommand> commands_;
    std::string fileName_;
    bool loaded_ = false;
    std::filesystem::path snapshotDir_ = ".";
    uint64_t maxFrames_ = 100000;
    uint64_t framesRun_ = 0;
    bool exited_ = false;
    size_t logCursor_ = 0;
};

}  // namespace rt
