/*
 * Turns a text script into a checked list of commands and plays it against a Runtime one frame at
 * a time. Loading splits each line into words and passes them through check(), and one bad line
 * rejects the whole script. play() then hands the commands to execute() in order. execute()
 * converts arguments without testing them again, so check() has to refuse whatever it could not
 * convert. Commands that take time go through step(), which counts frames and notes a game exit.
 * Log commands share a cursor into the captured lines. A failure travels up as an optional string,
 * where an empty optional means success.
 */
#include "rt/headless/script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <system_error>

#include "rt/core/runtime.h"
#include "rt/core/text_field.h"
#include "rt/raster/bitmap_data.h"

namespace rt {

namespace {

// Counted in frames, not seconds; used when wait-until-log carries no "max N".
constexpr uint64_t kDefaultLogWait = 2400;
constexpr uint64_t kDefaultDragMoves = 10;
// 30 * 365 days is 946,080,000 seconds. As milliseconds that is about 9.5e11, so the conversion
// for the clock stays far inside 64 bits.
constexpr double kMaxJumpSeconds = 30.0 * 365 * 24 * 3600;
// Scripts write positions with a few decimals; clip tweens leave long fractions.
constexpr double kTolerance = 1e-3;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The whole string has to be consumed, so "12px" and "1 " fail. from_chars takes no leading blank
// or '+', but it does accept "inf" and "nan", which is why the finite test is needed.
std::optional<double> parseNumber(std::string_view s) {
    double v = 0;
    if (s.empty()) return std::nullopt;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// from_chars on an unsigned type takes no minus sign, so "-1" fails here, as do "1.5" and a value
// too large for 64 bits.
std::optional<uint64_t> parseWhole(std::string_view s) {
    uint64_t v = 0;
    if (s.empty()) return std::nullopt;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Splits at the first comma: "10,20" gives {10, 20}, while "1,2,3" fails because "2,3" is not a
// number. A blank after the comma fails too.
std::optional<Point> parsePoint(std::string_view s) {
    size_t comma = s.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    auto x = parseNumber(s.substr(0, comma));
    auto y = parseNumber(s.substr(comma + 1));
    if (!x || !y) return std::nullopt;
    return Point{*x, *y};
}

// Together the three dot tests rule out empty path segments: "a.b" passes, while ".a", "a." and
// "a..b" do not.
bool validPath(std::string_view p) {
    if (p.empty() || p.front() == '.' || p.back() == '.') return false;
    return p.find("..") == std::string_view::npos;
}

std::string formatNumber(double v) {
    if (std::fabs(v) < 1e-12) v = 0;  // no "-0"
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

std::string formatPoint(Point p) { return "(" + formatNumber(p.x) + ", " + formatNumber(p.y) + ")"; }

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// Whether `s` is well-formed UTF-8 (scripts carry Japanese texts; a file saved in
// another encoding would otherwise fail later as a puzzling mismatch).
bool validUtf8(std::string_view s) {
    // The lead byte decides how many continuation bytes n must follow. 0x80 to 0xC1 cannot start a
    // character, and 0xF5 and above lie beyond the Unicode range.
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t n;
        if (c < 0x80)
            n = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            n = 1;
        else if ((c & 0xF0) == 0xE0)
            n = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            n = 3;
        else
            return false;
        // i is below s.size(), so the subtraction cannot wrap. With 5 bytes and a two-byte lead at
        // i = 4, 0 bytes remain and n = 1, so the cut-off character is refused before the loop
        // would read past the end.
        if (n > s.size() - i - 1) return false;
        for (size_t k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n + 1;
    }
    return true;
}

// The argument range is only the first filter. Counts inside it that still make no sense, such as
// four words for drag, are refused in check(), which answers with this same text.
struct Usage {
    size_t minArgs, maxArgs;
    const char* text;
};

// A new command needs a row here, a branch in check() if its arguments have a form to test, and a
// branch in execute(). Without the last one it loads and then fails with "has no action" when it
// is played.
const std::map<std::string, Usage>& builtins() {
    static const std::map<std::string, Usage> table = {
        {"wait", {1, 1, "wait N"}},
        {"wait-until-log", {1, 3, "wait-until-log \"text\" [max N]"}},
        {"tap", {1, 1, "tap PATH"}},
        {"tap-at", {2, 2, "tap-at X Y"}},
        {"press", {2, 2, "press X Y"}},
        {"move", {2, 2, "move X Y"}},
        {"release", {2, 2, "release X Y"}},
        {"drag", {3, 5, "drag FROM to TO [frames N]"}},
        {"back", {0, 0, "back"}},
        {"deactivate", {0, 0, "deactivate"}},
        {"activate", {0, 0, "activate"}},
        {"exiting", {0, 0, "exiting"}},
        {"jump", {1, 1, "jump SECONDS"}},
        {"fps", {1, 1, "fps N"}},
        {"snapshot", {1, 1, "snapshot NAME.png"}},
        {"expect-log", {1, 1, "expect-log \"text\""}},
        {"expect-log-next", {1, 1, "expect-log-next \"text\""}},
        {"expect-no-log", {1, 1, "expect-no-log \"text\""}},
        {"expect-no-log-next", {1, 1, "expect-no-log-next \"text\""}},
        {"expect", {2, 3, "expect PATH exists|missing|visible|hidden, or expect PATH.prop = VALUE"}},
        {"expect-frame", {1, 1, "expect-frame N"}},
        {"log", {1, 1, "log \"text\""}},
        {"end", {0, 0, "end"}},
    };
    return table;
}

// The type picks both the check on the expected value at load time and the comparison in
// expectProperty().
enum class PropType { Number, Whole, Bool, Text };

// A new entry also needs its own case in expectProperty(). The last choice there is a plain else,
// so an unhandled Number would read height(), an unhandled Whole totalFrames() and an unhandled
// Text the field's text.
const std::map<std::string, PropType>& properties() {
    static const std::map<std::string, PropType> table = {
        {"x", PropType::Number},          {"y", PropType::Number},           {"alpha", PropType::Number},
        {"scaleX", PropType::Number},     {"scaleY", PropType::Number},      {"rotation", PropType::Number},
        {"width", PropType::Number},      {"height", PropType::Number},      {"visible", PropType::Bool},
        {"currentFrame", PropType::Whole}, {"totalFrames", PropType::Whole}, {"numChildren", PropType::Whole},
        {"currentLabel", PropType::Text}, {"text", PropType::Text},
    };
    return table;
}

// The map is ordered by key, so the list in the error message comes out sorted, beginning "alpha,
// currentFrame".
std::string propertyList() {
    std::string s;
    for (auto& [name, type] : properties()) s += (s.empty() ? "" : ", ") + name;
    return s;
}

const char* kindName(const DisplayObject& o) {
    switch (o.kind()) {
        case DisplayKind::Object: return "object";
        case DisplayKind::Container: return "container";
        case DisplayKind::Clip: return "clip";
        case DisplayKind::Shape: return "shape";
        case DisplayKind::Bitmap: return "bitmap";
        case DisplayKind::Text: return "text field";
        case DisplayKind::Stage: return "stage";
    }
    return "object";
}

// Strict: the walk starts at the parent, so an object is not its own ancestor.
bool isAncestor(const DisplayObject* a, const DisplayObject* of) {
    for (const DisplayObject* p = of->parent(); p; p = p->parent())
        if (p == a) return true;
    return false;
}

// Whether a tap that the tree gives to `hit` reaches `obj`: the hit is the object or
// inside it, or an ancestor that takes the event on the object's behalf (a shape's
// container, or a container that keeps its children from taking taps).
bool tapReaches(const DisplayObject& obj, const DisplayObject& hit) {
    if (&hit == &obj) return true;
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&obj); c && c->contains(&hit)) return true;
    // From here the hit is neither the object nor inside it. Something unrelated, such as a panel
    // drawn over the object, means the tap is blocked; an ancestor may still count.
    if (!isAncestor(&hit, &obj)) return false;
    // A non-interactive object cannot be the target itself, so a hit on its direct parent is the
    // best a tap can do. A hit on a more distant ancestor counts only through the mouseChildren
    // test below.
    if (!obj.isInteractive() && obj.parent() == &hit) return true;
    auto* hc = dynamic_cast<const DisplayObjectContainer*>(&hit);
    return hc && !hc->mouseChildren();
}

}  // namespace

// One pass over the line, where each turn of the outer loop skips a blank, ends at a comment or
// collects one word. '#' is tested only where a word would start, so a#b stays a single word. An
// empty pair of quotes still yields a word, which lets a script expect an empty text.
std::optional<std::string> splitScriptLine(std::string_view line, std::vector<std::string>& words) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        if (isBlank(line[i])) {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    word += c;
                    continue;
                }
                // A backslash as the last character leaves closed false, so it is reported as an
                // unterminated string instead of reading past the line.
                if (i >= line.size()) break;
                char e = line[i++];
                switch (e) {
                    case '"': word += '"'; break;
                    case '\\': word += '\\'; break;
                    case 'n': word += '\n'; break;
                    case 't': word += '\t'; break;
                    default: return std::string("unknown escape \\") + e + " in a quoted string";
                }
            }
            if (!closed) return "unterminated quoted string";
            // Without this, "a"b would silently become two words.
            if (i < line.size() && !isBlank(line[i]))
                return "a quoted string must be followed by a blank or the end of the line";
        } else {
            while (i < line.size() && !isBlank(line[i])) {
                if (line[i] == '"') return "a quote inside a word (put the whole word in quotes)";
                word += line[i++];
            }
        }
        words.push_back(std::move(word));
    }
    return std::nullopt;
}

ScriptPlayer::ScriptPlayer(Runtime& rt) : rt_(rt) {}

void ScriptPlayer::define(const std::string& name, Command fn, size_t minArgs, size_t maxArgs) {
    // execute() looks up application commands first, so accepting a built-in name here would
    // replace the built-in.
    if (builtins().count(name)) throw std::invalid_argument("script command '" + name + "' is built in");
    std::vector<std::string> words;
    // The name is run through the splitter and has to come back as the same single word, or no
    // script line could ever call it: "my cmd" gives two words and "#x" gives none. Defining a
    // valid name a second time replaces the earlier command.
    if (splitScriptLine(name, words) || words.size() != 1 || words[0] != name || !fn || minArgs > maxArgs)
        throw std::invalid_argument("bad script command definition '" + name + "'");
    appCommands_[name] = AppCommand{std::move(fn), minArgs, maxArgs};
}

bool ScriptPlayer::isCommand(const std::string& name) const {
    return builtins().count(name) != 0 || appCommands_.count(name) != 0;
}

std::optional<ScriptPlayer::Result> ScriptPlayer::load(const std::filesystem::path& file) {
    // A folder opens as a stream too, and its first read throws.
    std::error_code ec;
    // For a folder the stream stays unopened. Such a stream still tests as good, so the failure
    // test below has to ask is_open() as well.
    std::ifstream in;
    if (!std::filesystem::is_directory(file, ec)) in.open(file, std::ios::binary);
    std::string text;
    if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.is_open() || (!in && !in.eof())) {
        // A script loaded earlier is dropped too, so play() cannot run the old one after a failed
        // load.
        loaded_ = false;
        commands_.clear();
        fileName_ = file.string();
        return Result{false, 2, "script " + fileName_ + ": cannot read the file"};
    }
    return loadText(text, file.string());
}

std::optional<ScriptPlayer::Result> ScriptPlayer::loadText(std::string_view text, std::string fileName) {
    // The old script is cleared before parsing, and the new one is stored only once every line has
    // passed. A failed load therefore leaves loaded_ false. A text with no commands at all loads
    // successfully and plays as ok.
    fileName_ = std::move(fileName);
    commands_.clear();
    loaded_ = false;
    // A leading UTF-8 byte order mark would otherwise become part of the first word and make that
    // command unknown.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    // Every problem is reported, each with its line, so one edit round fixes them all.
    std::string errors;
    auto report = [&](int line, const std::string& msg) {
        if (!errors.empty()) errors += '\n';
        errors += "script " + fileName_ + ":" + std::to_string(line) + ": " + msg;
    };
    std::vector<ScriptCommand> parsed;
    int lineNo = 0;
    size_t pos = 0;
    // The <= lets the last line through when it has no newline; setting pos to size + 1 then ends
    // the loop. For "a\nb" (3 bytes) pos goes 0, 2, 4. A text ending in a newline gives one more
    // empty line, which is skipped.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        // Files with CRLF line ends leave a '\r' here, which would otherwise stick to the last
        // word.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Checking line by line is sound because a newline byte never occurs inside a multi-byte
        // UTF-8 character, and it gives the error a line number.
        if (!validUtf8(line)) {
            report(lineNo, "the line is not valid UTF-8");
            continue;
        }
        std::vector<std::string> words;
        if (auto e = splitScriptLine(line, words)) {
            report(lineNo, *e);
            continue;
        }
        if (words.empty()) continue;
        ScriptCommand c;
        c.line = lineNo;
        c.name = words[0];
        c.args.assign(words.begin() + 1, words.end());
        if (auto e = check(c)) {
            report(lineNo, *e);
            continue;
        }
        parsed.push_back(std::move(c));
    }
    if (!errors.empty()) return Result{false, 2, errors};
    commands_ = std::move(parsed);
    loaded_ = true;
    return std::nullopt;
}

// Returns the problem with one command, or nothing if it may run. It looks only at the words,
// never at the stage, so a path that names no object passes here and fails during play.
std::optional<std::string> ScriptPlayer::check(const ScriptCommand& c) const {
    const auto& a = c.args;
    auto app = appCommands_.find(c.name);
    // Only the argument count is known for application commands; what the words mean is left to
    // the command's own function.
    if (app != appCommands_.end()) {
        if (a.size() < app->second.minArgs || a.size() > app->second.maxArgs)
            return c.name + ": wrong number of arguments (" + std::to_string(a.size()) + ")";
        return std::nullopt;
    }
    auto it = builtins().find(c.name);
    if (it == builtins().end()) return "unknown command '" + c.name + "'";
    const Usage& u = it->second;
    std::string usage = std::string("usage: ") + u.text;
    // The branches below index a[0], a[1] and so on, relying on this test for the minimum count.
    if (a.size() < u.minArgs || a.size() > u.maxArgs) return usage;

    const std::string& n = c.name;
    // Zero is fine for "wait 0" or "expect-frame 0", but a limit or a number of drag moves must be
    // positive, since drag divides by it.
    auto needWhole = [&](const std::string& w, bool positive) -> std::optional<std::string> {
        auto v = parseWhole(w);
        if (!v || (positive && *v == 0))
            return n + ": '" + w + "' is not a " + (positive ? "positive " : "") + "whole number";
        return std::nullopt;
    };
    auto needNumber = [&](const std::string& w) -> std::optional<std::string> {
        if (!parseNumber(w)) return n + ": '" + w + "' is not a number";
        return std::nullopt;
    };
    auto needPath = [&](const std::string& w) -> std::optional<std::string> {
        if (!validPath(w)) return n + ": '" + w + "' is not a dotted path of names";
        return std::nullopt;
    };
    auto needText = [&](const std::string& w) -> std::optional<std::string> {
        if (w.empty()) return n + ": the text is empty (it would match every line)";
        return std::nullopt;
    };

    if (n == "wait" || n == "expect-frame") return needWhole(a[0], false);
    if (n == "wait-until-log") {
        // The table allows one to three words, but two would be a "max" without its number or a
        // stray word.
        if (a.size() == 2 || (a.size() == 3 && a[1] != "max")) return usage;
        if (a.size() == 3)
            if (auto e = needWhole(a[2], true)) return e;
        return needText(a[0]);
    }
    if (n == "tap") return needPath(a[0]);
    if (n == "tap-at" || n == "press" || n == "move" || n == "release") {
        if (auto e = needNumber(a[0])) return e;
        return needNumber(a[1]);
    }
    if (n == "drag") {
        if (a[1] != "to" || a.size() == 4 || (a.size() == 5 && a[3] != "frames")) return usage;
        for (const std::string* w : {&a[0], &a[2]}) {
            // A comma marks the word as a point, the same way endPoint() decides later. A name
            // containing a comma therefore cannot be used as an end of a drag.
            if (w->find(',') != std::string::npos) {
                if (!parsePoint(*w)) return n + ": '" + *w + "' is not a point X,Y";
            } else if (auto e = needPath(*w)) {
                return e;
            }
        }
        if (a.size() == 5) return needWhole(a[4], true);
        return std::nullopt;
    }
    if (n == "jump") {
        auto v = parseNumber(a[0]);
        if (!v || *v < 0) return "jump: '" + a[0] + "' is not a number of at least 0";
        if (*v > kMaxJumpSeconds) return "jump: " + a[0] + " seconds is more than 30 years";
        return std::nullopt;
    }
    if (n == "fps") {
        // The loop's clock runs at whole rates.
        if (auto e = needWhole(a[0], false)) return e;
        // The dereference holds because needWhole() has just accepted the same word.
        if (*parseWhole(a[0]) > 1000) return "fps: " + a[0] + " is more than 1000";
        return std::nullopt;
    }
    if (n == "snapshot") {
        const std::string& f = a[0];
        // At least five characters, so there is a name in front of ".png".
        if (f.size() < 5 || f.substr(f.size() - 4) != ".png") return "snapshot: the name must end in .png";
        // Both kinds of separator are refused on every platform, so the name cannot lead into
        // another folder.
        if (f.find('/') != std::string::npos || f.find('\\') != std::string::npos)
            return "snapshot: give a file name; the folder is --snapshots";
        return std::nullopt;
    }
    if (n == "expect-log" || n == "expect-log-next" || n == "expect-no-log" || n == "expect-no-log-next")
        return needText(a[0]);
    if (n == "expect") {
        if (a.size() == 2) {
            static const std::set<std::string> states = {"exists", "missing", "visible", "hidden"};
            if (!states.count(a[1])) return usage;
            return needPath(a[0]);
        }
        if (a[1] != "=") return usage;
        // The last dot separates the property: "menu.title.text" is property "text" of the object
        // "menu.title". A word without a dot has no object part and is refused.
        size_t dot = a[0].rfind('.');
        if (dot == std::string::npos) return "expect: '" + a[0] + "' names no property (PATH.prop)";
        if (auto e = needPath(a[0].substr(0, dot))) return e;
        auto prop = properties().find(a[0].substr(dot + 1));
        if (prop == properties().end())
            return "expect: unknown property '" + a[0].substr(dot + 1) + "' (one of " + propertyList() + ")";
        const std::string& v = a[2];
        // expectProperty() parses the value again without testing the result, so numbers and whole
        // numbers have to be settled here. Text takes anything, including an empty word.
        switch (prop->second) {
            case PropType::Number: return needNumber(v);
            case PropType::Whole: return needWhole(v, false);
            case PropType::Bool:
                if (v != "true" && v != "false") return "expect: '" + v + "' is not true or false";
                return std::nullopt;
            case PropType::Text: return std::nullopt;
        }
    }
    return std::nullopt;
}

// Code 1 marks a script that loaded but did not hold, as against code 2 for one that could not be
// loaded.
ScriptPlayer::Result ScriptPlayer::fail(int line, const std::string& message) const {
    return Result{false, 1, "script " + fileName_ + ":" + std::to_string(line) + ": " + message};
}

ScriptPlayer::Result ScriptPlayer::play() {
    if (!loaded_) return Result{false, 2, "script " + fileName_ + ": no script is loaded"};
    // Only the player's own state starts over. The Runtime keeps its stage, frame number and log,
    // so lines captured before this call can still match, because the cursor goes back to 0.
    framesRun_ = 0;
    exited_ = false;
    logCursor_ = 0;
    rt_.log().setCapture(true);  // the expectations read the captured lines
    auto exitedMessage = [&] { return "the game exited at frame " + std::to_string(rt_.frameNumber()); };
    for (size_t i = 0; i < commands_.size(); ++i) {
        const ScriptCommand& c = commands_[i];
        if (c.name == "end") break;
        // Catches a game that had already asked to exit before the first command, as no command
        // could do anything useful then.
        if (rt_.platform().exitRequested()) return fail(c.line, exitedMessage());
        if (auto e = execute(c)) return fail(c.line, *e);
        // A lifecycle command may make the game exit without a frame.
        if (rt_.platform().exitRequested()) exited_ = true;
        if (exited_) {
            // Leaving the game is a success only if nothing was left to do: an exit during the
            // last command, or with "end" next, passes. Any other command after it would have gone
            // untested, so the run fails.
            bool more = i + 1 < commands_.size() && commands_[i + 1].name != "end";
            if (more) return fail(c.line, exitedMessage());
            break;
        }
    }
    // A script that passes hands on the exit code the game asked for, so ok can be true with a
    // code other than 0.
    int code = rt_.platform().exitRequested() ? rt_.platform().exitCode() : 0;
    return Result{true, code, "script " + fileName_ + ": ok (" + std::to_string(framesRun_) + " frames)"};
}

// Every frame the player runs passes through here, which keeps the frame count and the exit flag
// right. After an exit it does nothing and reports no failure, so callers that go on to queue
// input or loop must look at exited_ themselves.
std::optional<std::string> ScriptPlayer::step() {
    if (exited_) return std::nullopt;
    // Tested before the frame runs: with a limit of 100, frames 1 to 100 run and the next call
    // fails.
    if (framesRun_ >= maxFrames_)
        return "reached the frame limit (--max-frames " + std::to_string(maxFrames_) + ") with the script still running";
    rt_.runFrame();
    ++framesRun_;
    if (rt_.platform().exitRequested()) exited_ = true;
    return std::nullopt;
}

std::optional<std::string> ScriptPlayer::runFrames(uint64_t n) {
    for (uint64_t i = 0; i < n && !exited_; ++i)
        if (auto e = step()) return e;
    return std::nullopt;
}

// The record is queued before the frame runs, so that frame can take it. Each pointer action
// therefore costs one frame.
std::optional<std::string> ScriptPlayer::pointerAt(Point p, InputRecord::Kind kind) {
    InputRecord r{kind};
    r.x = p.x;
    r.y = p.y;
    rt_.input().push(r);
    return step();
}

// Press and release go into separate frames, so a tap takes two. If the press makes the game exit,
// the release is left out and play() judges the exit.
std::optional<std::string> ScriptPlayer::tapAt(Point p) {
    if (auto e = pointerAt(p, InputRecord::Kind::Press)) return e;
    if (exited_) return std::nullopt;
    return pointerAt(p, InputRecord::Kind::Release);
}

// Built from the object upwards, putting each name in front, for example "menu.#2" for an unnamed
// third child of menu. find() looks children up by name, so the #index parts are for reading and
// are not a general way to address an object.
std::string ScriptPlayer::pathOf(const DisplayObject* obj) const {
    if (!obj) return "nothing";
    if (obj->kind() == DisplayKind::Stage) return "the stage";
    std::string path;
    for (const DisplayObject* o = obj; o && o->kind() != DisplayKind::Stage; o = o->parent()) {
        std::string part = o->name();
        if (part.empty()) part = "#" + std::to_string(o->parent() ? o->parent()->getChildIndex(o) : 0);
        path = path.empty() ? part : part + "." + path;
        // The walk stops below the stage, so a missing parent means a detached tree. This is then
        // the last turn of the loop, and the note ends up in front of the finished path.
        if (!o->parent()) path = "(off the stage) " + path;
    }
    return path;
}

std::string ScriptPlayer::describe(const DisplayObject* obj) const {
    if (!obj || obj->kind() == DisplayKind::Stage) return pathOf(obj);
    return pathOf(obj) + " (" + kindName(*obj) + ")";
}

// Goes down one name at a time; `at` is the container to search next and is null once the object
// found is not a container. The result is a plain pointer into the tree, so use it before running
// another frame, which may remove the object.
DisplayObject* ScriptPlayer::find(const std::string& path, std::string* why) {
    DisplayObjectContainer* at = &rt_.stage();
    DisplayObject* found = nullptr;
    std::string walked;
    size_t start = 0;
    while (start <= path.size()) {
        size_t dot = path.find('.', start);
        std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (part.empty()) {
            // An empty name would match an unnamed child.
            if (why) *why = "'" + path + "' is not a dotted path of names";
            return nullptr;
        }
        // Cannot happen on the first turn, where `at` is the stage, so found is set here. For
        // "menu.icon.x" with a shape as icon, the message says that menu.icon is a shape.
        if (!at) {
            if (why) *why = path + " is missing: " + walked + " is a " + kindName(*found) + ", not a container";
            return nullptr;
        }
        DisplayObjectPtr child = at->getChildByName(part);
        if (!child) {
            if (why) {
                std::string names;
                int shown = 0;
                // Listing the siblings helps to spot a misspelt name. Unnamed children are left
                // out, and after 12 names the list is cut with "...".
                for (auto& ch : at->children()) {
                    if (ch->name().empty()) continue;
                    if (++shown > 12) {
                        names += ", ...";
                        break;
                    }
                    names += (names.empty() ? "" : ", ") + ch->name();
                }
                *why = path + " is missing: " + (walked.empty() ? "the stage" : walked) + " has no child \"" + part +
                       "\"" + (names.empty() ? " (it has no named children)" : " (it has " + names + ")");
            }
            return nullptr;
        }
        found = child.get();
        at = dynamic_cast<DisplayObjectContainer*>(found);
        walked += (walked.empty() ? "" : ".") + part;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return found;
}

// Looks at the object and then at its ancestors, since a hidden parent hides its children, and
// names the nearest one that is switched off. Only the visible flag counts: an object with alpha 0
// is not hidden by this test.
std::optional<std::string> ScriptPlayer::hiddenReason(const DisplayObject& obj) const {
    for (const DisplayObject* o = &obj; o && o->kind() != DisplayKind::Stage; o = o->parent()) {
        if (!o->visible()) return pathOf(o) + ".visible is false";
    }
    return std::nullopt;
}

// Finds the point a tap on the object would use, going from the simplest obstacle to the subtlest
// so the message names the real cause. `at` is written only on success.
std::optional<std::string> ScriptPlayer::tappablePoint(const std::string& path, Point& at) {
    std::string why;
    DisplayObject* obj = find(path, &why);
    if (!obj) return why;
    if (auto h = hiddenReason(*obj)) return path + " is hidden: " + *h;
    Stage& stage = rt_.stage();
    Rect b = obj->getBounds(&stage);
    if (b.isEmpty()) return path + " has empty bounds, so there is nothing to tap";
    // Bounds at (100, 40) with size 50 by 20 give the centre (125, 50), in stage coordinates
    // because the bounds were asked for relative to the stage.
    Point c{b.x + b.width / 2, b.y + b.height / 2};
    // The right and bottom edges are outside: on a stage 800 wide, x = 799.5 is on it and x = 800
    // is not.
    if (c.x < 0 || c.y < 0 || c.x >= stage.stageWidth() || c.y >= stage.stageHeight())
        return path + " is off the stage (the centre of its bounds is at " + formatPoint(c) + ")";
    DisplayObject* hit = stage.hitTarget(c.x, c.y);
    if (!hit) hit = &stage;  // the pointer gives the stage what nothing else takes
    if (!tapReaches(*obj, *hit)) {
        // An ancestor does not lie over the object, so "covered by" would mislead; the tap simply
        // fell through to it.
        if (isAncestor(hit, obj))
            return path + " takes no tap at the centre of its bounds " + formatPoint(c) + ": the tap lands on " +
                   describe(hit);
        return path + " is covered by " + describe(hit) + " at " + formatPoint(c);
    }
    at = c;
    return std::nullopt;
}

// A literal point is taken as it is, with no look at the stage. For a path, checkCover asks for
// the full test of a tap; without it the object only has to exist and be visible, so it may be
// covered or off the stage.
std::optional<std::string> ScriptPlayer::endPoint(const std::string& word, bool checkCover, Point& at) {
    if (auto p = parsePoint(word)) {
        at = *p;
        return std::nullopt;
    }
    if (checkCover) return tappablePoint(word, at);
    std::string why;
    DisplayObject* obj = find(word, &why);
    if (!obj) return why;
    if (auto h = hiddenReason(*obj)) return word + " is hidden: " + *h;
    Rect b = obj->getBounds(&rt_.stage());
    at = Point{b.x + b.width / 2, b.y + b.height / 2};
    return std::nullopt;
}

// On a match the cursor moves just past that line, so the next search cannot find it again: a
// match at index 5 sets it to 6. Lines skipped on the way are passed over for good. Without a
// match the cursor stays, apart from the clamp.
bool ScriptPlayer::consume(const std::string& text) {
    const auto& lines = rt_.log().lines();
    if (logCursor_ > lines.size()) logCursor_ = lines.size();  // the sink was cleared
    for (size_t i = logCursor_; i < lines.size(); ++i) {
        if (lines[i].find(text) != std::string::npos) {
            logCursor_ = i + 1;
            return true;
        }
    }
    return false;
}

std::optional<std::string> ScriptPlayer::waitUntilLog(const std::string& text, uint64_t maxFrames) {
    // The log is read before each frame, so a line already there costs no frame. With a limit of 3
    // there are four looks and three frames. The exit test comes after the look, so a line written
    // in the frame that ended the game still counts.
    for (uint64_t i = 0;; ++i) {
        if (consume(text)) return std::nullopt;
        if (exited_)
            return "the game exited at frame " + std::to_string(rt_.frameNumber()) + " before a log line containing " +
                   inQuotes(text);
        if (i == maxFrames) return "no log line containing " + inQuotes(text) + " within " + std::to_string(maxFrames) + " frames";
        if (auto e = step()) return e;
    }
}

std::optional<std::string> ScriptPlayer::expectLogNext(const std::string& text) {
    // Kept from before the search for use in the message. It can exceed the number of lines if the
    // log was cleared, which the test below guards against.
    size_t from = logCursor_;
    if (consume(text)) return std::nullopt;
    const auto& lines = rt_.log().lines();
    std::string msg = "no log line containing " + inQuotes(text);
    if (from > 0 && from <= lines.size())
        msg += " after log line " + std::to_string(from) + " (" + inQuotes(lines[from - 1]) + ")";
    // Finding the text before the cursor tells a wrong order from a line that was never written.
    // Line numbers in messages count from 1.
    for (size_t i = 0; i < from && i < lines.size(); ++i) {
        if (lines[i].find(text) != std::string::npos) {
            msg += "; it appears earlier, at log line " + std::to_string(i + 1);
            break;
        }
    }
    return msg;
}

std::optional<std::string> ScriptPlayer::expectState(const std::string& path, const std::string& state) {
    std::string why;
    DisplayObject* obj = find(path, &why);
    // Any reason for find() to fail satisfies "missing", including an absent parent. The other
    // states need the object, so for them, "hidden" included, an absent one is a failure.
    if (state == "missing") {
        if (obj) return path + " exists: " + describe(obj);
        return std::nullopt;
    }
    if (!obj) return why;
    auto hidden = hiddenReason(*obj);
    if (state == "visible" && hidden) return path + " is hidden: " + *hidden;
    if (state == "hidden" && !hidden) return path + " is visible";
    return std::nullopt;
}

std::optional<std::string> ScriptPlayer::expectProperty(const std::string& target, const std::string& value) {
    size_t dot = target.rfind('.');
    std::string path = target.substr(0, dot), prop = target.substr(dot + 1);
    std::string why;
    DisplayObject* obj = find(path, &why);
    if (!obj) return why;
    // The casts are null when the object is of another kind, and a property that needs that kind
    // then fails with a message instead of comparing.
    auto* clip = dynamic_cast<MovieClip*>(obj);
    auto* container = dynamic_cast<DisplayObjectContainer*>(obj);
    auto* field = dynamic_cast<TextField*>(obj);
    auto notA = [&](const char* what) { return path + " is a " + kindName(*obj) + ", not a " + what; };
    auto mismatch = [&](const std::string& actual, const std::string& expected) {
        return target + " is " + actual + ", expected " + expected;
    };

    // check() has already looked the property up, so at() finds it.
    switch (properties().at(prop)) {
        case PropType::Number: {
            double actual = prop == "x"          ? obj->x()
                            : prop == "y"        ? obj->y()
                            : prop == "alpha"    ? obj->alpha()
                            : prop == "scaleX"   ? obj->scaleX()
                            : prop == "scaleY"   ? obj->scaleY()
                            : prop == "rotation" ? obj->rotation()
                            : prop == "width"    ? obj->width()
                                                 : obj->height();
            double expected = *parseNumber(value);
            // An actual 12.3456 matches an expected 12.346, as they differ by 0.0004; 12.35 does
            // not match.
            if (std::fabs(actual - expected) > kTolerance) return mismatch(formatNumber(actual), value);
            return std::nullopt;
        }
        case PropType::Whole: {
            uint64_t expected = *parseWhole(value);
            int64_t actual = 0;
            if (prop == "numChildren") {
                if (!container) return notA("container");
                actual = container->numChildren();
            } else {
                if (!clip) return notA("clip");
                actual = prop == "currentFrame" ? clip->currentFrame() : clip->totalFrames();
            }
            // The sign is tested first, because -1 cast to an unsigned type would become a huge
            // number.
            if (actual < 0 || uint64_t(actual) != expected) return mismatch(std::to_string(actual), value);
            return std::nullopt;
        }
        case PropType::Bool: {
            bool actual = obj->visible();
            if (actual != (value == "true")) return mismatch(actual ? "true" : "false", value);
            return std::nullopt;
        }
        case PropType::Text: {
            std::string actual;
            if (prop == "currentLabel") {
                if (!clip) return notA("clip");
                actual = clip->currentLabel();
            } else {
                if (!field) return notA("text field");
                actual = field->text();
            }
            // Texts must match exactly, blanks and line breaks included; a line break is written
            // \n in a quoted word.
            if (actual != value) return mismatch(inQuotes(actual), inQuotes(value));
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<std::string> ScriptPlayer::snapshot(const std::string& name) {
    std::error_code ec;
    // The error is not looked at here: an existing folder is fine, and one that cannot be made
    // shows up when the file is written.
    std::filesystem::create_directories(snapshotDir_, ec);
    std::filesystem::path file = snapshotDir_ / name;
    // Renders directly and not through step(), so a snapshot does not count towards the frame
    // limit.
    const BitmapData& frame = rt_.renderFrame();
    // Fast: a snapshot is looked at or compared, and encoding took a third of a replay.
    if (!frame.writePNG(file.string(), true)) return "cannot write the snapshot " + file.string();
    return std::nullopt;
}

// Runs one command and returns the failure text, if any. A game exit during a command is not a
// failure here; the branches just stop early and leave the verdict to play().
std::optional<std::string> ScriptPlayer::execute(const ScriptCommand& c) {
    const std::string& n = c.name;
    const auto& a = c.args;
    // Both helpers dereference without a test, which holds because check() parsed the same words.
    auto num = [&](size_t i) { return *parseNumber(a[i]); };
    auto whole = [&](size_t i) { return *parseWhole(a[i]); };

    if (auto app = appCommands_.find(n); app != appCommands_.end()) return app->second.fn(a);

    if (n == "wait") return runFrames(whole(0));
    if (n == "wait-until-log") return waitUntilLog(a[0], a.size() == 3 ? whole(2) : kDefaultLogWait);
    if (n == "tap") {
        Point p;
        if (auto e = tappablePoint(a[0], p)) return e;
        return tapAt(p);
    }
    if (n == "tap-at") return tapAt({num(0), num(1)});
    if (n == "press") return pointerAt({num(0), num(1)}, InputRecord::Kind::Press);
    if (n == "move") return pointerAt({num(0), num(1)}, InputRecord::Kind::Move);
    if (n == "release") return pointerAt({num(0), num(1)}, InputRecord::Kind::Release);
    if (n == "drag") {
        Point from, to;
        // Both ends are worked out before the press, so a target that moves once the drag has
        // begun is not followed. Only the start has to be open to a tap.
        if (auto e = endPoint(a[0], true, from)) return e;
        if (auto e = endPoint(a[2], false, to)) return e;
        uint64_t moves = a.size() == 5 ? whole(4) : kDefaultDragMoves;
        if (auto e = pointerAt(from, InputRecord::Kind::Press)) return e;
        for (uint64_t i = 1; i <= moves && !exited_; ++i) {
            // Evenly spaced moves that end exactly on the target: from (0, 0) to (100, 50) in 10
            // moves gives (10, 5) first and (100, 50) at i = 10. With the press and the release,
            // that drag takes 12 frames.
            double t = double(i) / double(moves);
            Point p{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
            if (auto e = pointerAt(p, InputRecord::Kind::Move)) return e;
        }
        if (exited_) return std::nullopt;
        return pointerAt(to, InputRecord::Kind::Release);
    }
    // Key down and key up each get a frame of their own, as with a tap.
    if (n == "back") {
        InputRecord down{InputRecord::Kind::KeyDown};
        down.keyCode = key::BACK;
        rt_.input().push(down);
        if (auto e = step()) return e;
        if (exited_) return std::nullopt;
        InputRecord up{InputRecord::Kind::KeyUp};
        up.keyCode = key::BACK;
        rt_.input().push(up);
        return step();
    }
    // The three lifecycle commands run no frame; their effects on the stage appear once a later
    // command runs one.
    if (n == "deactivate") {
        rt_.deactivate();
        return std::nullopt;
    }
    if (n == "activate") {
        rt_.activate();
        return std::nullopt;
    }
    if (n == "exiting") {
        rt_.exiting();
        return std::nullopt;
    }
    if (n == "jump") {
        // The clock takes whole milliseconds, so the seconds are rounded: 1.5 becomes 1500, and
        // 0.0004 becomes 0.
        rt_.clock().jump(std::llround(num(0) * 1000));
        return std::nullopt;
    }
    if (n == "fps") {
        rt_.stage().setFrameRate(double(whole(0)));
        return std::nullopt;
    }
    if (n == "snapshot") return snapshot(a[0]);
    // Searches without the cursor, so it neither depends on lines already consumed nor consumes
    // any.
    if (n == "expect-log") {
        if (!rt_.log().contains(a[0])) return "no log line contains " + inQuotes(a[0]);
        return std::nullopt;
    }
    if (n == "expect-log-next") return expectLogNext(a[0]);
    if (n == "expect-no-log" || n == "expect-no-log-next") {
        // The whole log, or from the cursor on (which stays where it is): what came after
        // the lines consumed.
        const auto& lines = rt_.log().lines();
        // The cursor may lie past the end if the log was cleared, in which case there is nothing
        // to search.
        const size_t from = n == "expect-no-log" ? 0 : std::min(logCursor_, lines.size());
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].find(a[0]) != std::string::npos)
                return "log line " + std::to_string(i + 1) + " contains " + inQuotes(a[0]) + ": " + inQuotes(lines[i]);
        return std::nullopt;
    }
    // check() lets through only two forms here: two words are a state, and three are a property
    // with "=" in the middle.
    if (n == "expect") return a.size() == 2 ? expectState(a[0], a[1]) : expectProperty(a[0], a[2]);
    if (n == "expect-frame") {
        // Compares the Runtime's own frame number, which can differ from framesRun_ if frames ran
        // before the script started.
        if (rt_.frameNumber() != whole(0))
            return "the frame is " + std::to_string(rt_.frameNumber()) + ", expected " + a[0];
        return std::nullopt;
    }
    if (n == "log") {
        rt_.log().write(a[0]);
        return std::nullopt;
    }
    return "command '" + n + "' has no action";  // check() admits only known names
}

}  // namespace rt
