/*
 * Turns a folder of JSON files into clips, bitmaps and sounds, and reports what in those files
 * cannot be used or looks mistaken. The constructor lists the symbol files and parses the bitmap
 * and sound tables; a symbol's own text is parsed at its first lookup. Building recurses:
 * buildSymbol calls build, which calls makeChild, which returns to createClip for a named symbol
 * or to build for an inline one, with building_ as the shared stack that reveals cycles. The lint
 * walks the same JSON through the same field readers, so a change to a reader changes both.
 */
#include "rt/core/assets.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string_view>

#include "rt/core/text_field.h"
#include "rt/raster/bitmap_data.h"
#include "rt/raster/raster.h"
#include "rt/sound/engine.h"
#include "rt/sound/synth.h"
#include "rt/sys/log.h"
#include "rt/text/caption.h"

namespace rt {

using nlohmann::json;

namespace {

// The deepest nesting of arrays and objects in a JSON text (strings skipped), stopping
// once past `limit`: the parsed value is copied and walked recursively, so depth must
// be bounded before it is parsed.
int jsonDepth(const std::string& text, int limit) {
    // Counts brackets in the raw text, so it needs no parser and no recursion. For example
    // {"a":[1]} reaches 2, while {"a":"[[["} reaches 1 because brackets inside a string are passed
    // over. Unbalanced closers can take the count below zero; that does no harm here, since the
    // parser refuses such text afterwards.
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // The character after a backslash is skipped with it, so an escaped quote does not end
            // the string. Without this, the brackets after such a quote would be counted as
            // structure.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            // The result is then limit + 1, which is enough for the caller's comparison and spares
            // scanning the rest of a hostile or broken text.
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Gives the parsed value, or nothing with the reason in error. On success error is left as it was,
// so a caller that reuses one string must look at the result first and read error only after a
// failure.
std::optional<json> readJson(const std::filesystem::path& p, std::string& error) {
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        error = "cannot read " + p.string();
        return std::nullopt;
    }
    // In one read (character by character through a stream iterator took longer than
    // parsing).
    std::string text;
    std::error_code ec;
    // The size is just a first guess. If it cannot be had, text stays empty, the read below takes
    // nothing, and the stream iterators fetch the whole file instead.
    if (const auto size = std::filesystem::file_size(p, ec); !ec) text.resize(size);
    in.read(text.data(), std::streamsize(text.size()));
    // A file that shrank after its size was taken yields fewer bytes than asked for. Cutting to
    // the count really read keeps the zero bytes of the resize out of the parser.
    text.resize(size_t(in.gcount()));
    if (in) text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());  // it grew meanwhile
    // This has to come before json::parse, because a value that nests too deeply would already
    // exist once the parser returned.
    if (jsonDepth(text, AssetLibrary::kMaxJsonDepth) > AssetLibrary::kMaxJsonDepth) {
        error = p.filename().string() + ": nests deeper than " + std::to_string(AssetLibrary::kMaxJsonDepth) + " levels";
        return std::nullopt;
    }
    try {
        return json::parse(text);
    } catch (const std::exception& e) {
        error = p.filename().string() + ": " + e.what();
        return std::nullopt;
    }
}

// Every regular *.json file under the open folder `dirFd` (which this closes), links
// to files followed and links to folders not, as a path relative to the walk's start
// (`rel` names this folder). Stats relative to the folder: walking with std::filesystem
// paths took a tenth of a start. False (what was found kept) when a folder cannot be read.
bool jsonFilesUnder(int dirFd, const std::string& rel, std::vector<std::string>& out) {
    // From here the stream owns the descriptor and closedir closes both. If fdopendir fails,
    // ownership has not passed, which is why that branch closes dirFd itself.
    DIR* d = ::fdopendir(dirFd);
    if (!d) {
        ::close(dirFd);
        return false;
    }
    bool ok = true;
    // Testing ok in the loop condition, instead of returning from inside, makes the first
    // unreadable subfolder end the walk at each level while closedir still runs there.
    while (const dirent* e = ok ? ::readdir(d) : nullptr) {
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        // The entry itself is examined first, not what it links to, so a link to a folder is not
        // taken for a folder. An entry that vanished since it was listed is passed over and is no
        // failure.
        if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        std::string path = rel.empty() ? std::string(name) : rel + '/' + e->d_name;
        if (S_ISDIR(st.st_mode)) {
            const int sub = ::openat(::dirfd(d), e->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ok = sub >= 0 && jsonFilesUnder(sub, path, out);
            continue;
        }
        // For a link, st is filled again with the target's data. The folder branch is already
        // behind, so a linked folder matches neither test and is dropped, which keeps a link to a
        // parent folder from making the walk endless. A dangling link is skipped.
        if (S_ISLNK(st.st_mode) && ::fstatat(::dirfd(d), e->d_name, &st, 0) != 0) continue;
        if (S_ISREG(st.st_mode) && std::filesystem::path(name).extension() == ".json") out.push_back(std::move(path));
    }
    ::closedir(d);
    return ok;
}

// A field of an asset file that cannot be used. The text names the field; the
// entry points add the file, so every problem reads "FILE: PATH: field ...".
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A problem located in a symbol ("Scene.mc_a: ..."), passed up unchanged.
struct LocatedError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A problem that already names its file: a symbol inside another, or a cycle.
struct FiledError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Puts the field's name in quotes before the complaint: bad("alpha", "must lie between 0 and 1")
// gives "alpha" must lie between 0 and 1. The callers further up add the path and the file.
[[noreturn]] void bad(const std::string& field, const std::string& what) {
    throw FieldError("\"" + field + "\" " + what);
}

const json& object(const json& j, const std::string& what) {
    if (!j.is_object()) throw FieldError(what + " must be an object, not " + std::string(j.type_name()));
    return j;
}

// The field when present (nullptr otherwise); obj must be an object.
const json* field(const json& obj, const char* key) {
    // A field holding JSON null counts as present. The typed readers below therefore refuse null
    // and do not fall back to their default.
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// Infinity and NaN are refused here because positions, scales and sizes are computed from the
// result, and a value that is not finite would spread through all of them.
double numberOf(const json& v, const std::string& name) {
    if (!v.is_number()) bad(name, "must be a number, not " + std::string(v.type_name()));
    double d = v.get<double>();
    if (!std::isfinite(d)) bad(name, "must be a finite number");
    return d;
}

int wholeOf(const json& v, const std::string& name, int lo, int hi) {
    std::string range = "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    if (!v.is_number()) bad(name, "must be " + range + ", not " + std::string(v.type_name()));
    double d = v.get<double>();
    // The range is tested before the conversion to int, since converting a double outside int's
    // range is undefined. The test is written as a negation so that NaN fails it too. With the
    // range 1 to 10, 3 and 3.0 pass, while 3.5, 0 and 11 are refused.
    if (!(d >= lo && d <= hi) || d != std::floor(d)) bad(name, "must be " + range + ", not " + v.dump());
    return int(d);
}

// Absent gives the fallback, present but unusable throws: a mistyped value is never quietly
// replaced by the default. The readers for whole numbers, flags and texts keep the same rule.
double number(const json& obj, const char* key, double fallback) {
    const json* v = field(obj, key);
    return v ? numberOf(*v, key) : fallback;
}

// Frame numbers and other counts: whole and of a sane size (a number such as 1e12
// would overflow an int or make a loop run for ever).
constexpr int kMaxFrames = 100000;

// The bounds apply to a value from the file and not to the fallback, which is returned unchecked,
// so callers must pass one that already suits them.
int whole(const json& obj, const char* key, int fallback, int lo = -kMaxFrames, int hi = kMaxFrames) {
    const json* v = field(obj, key);
    return v ? wholeOf(*v, key, lo, hi) : fallback;
}

bool flag(const json& obj, const char* key, bool fallback) {
    const json* v = field(obj, key);
    if (!v) return fallback;
    if (!v->is_boolean()) bad(key, "must be true or false, not " + std::string(v->type_name()));
    return v->get<bool>();
}

std::string string(const json& obj, const char* key, const std::string& fallback = {}) {
    const json* v = field(obj, key);
    if (!v) return fallback;
    if (!v->is_string()) bad(key, "must be a text, not " + std::string(v->type_name()));
    return v->get<std::string>();
}

// Gives nullptr when the field is absent, so callers can tell a missing list from an empty one;
// only a value of another type throws.
const json* list(const json& obj, const char* key) {
    const json* v = field(obj, key);
    if (v && !v->is_array()) bad(key, "must be a list, not " + std::string(v->type_name()));
    return v;
}

// A missing rect gives an empty one at the origin. Zero and negative sizes are accepted here; the
// lint reports them for the kinds that need an area.
Rect rectOf(const json& c) {
    const json* r = field(c, "rect");
    if (!r) return {};
    if (!r->is_array() || r->size() != 4) bad("rect", "must be a list of 4 numbers [x, y, width, height]");
    return {numberOf((*r)[0], "rect"), numberOf((*r)[1], "rect"), numberOf((*r)[2], "rect"), numberOf((*r)[3], "rect")};
}

// A single number stands for a span of one frame: 5 becomes 5 to 5, and [2, 8] becomes 2 to 8.
// Whether first comes before last, and whether both lie in the clip, is left to the lint, because
// the clip's length is not known here.
std::vector<FrameSpan> spansOf(const json& c) {
    std::vector<FrameSpan> spans;
    if (const json* l = list(c, "present")) {
        for (auto& s : *l) {
            if (s.is_array() && s.size() == 2)
                spans.push_back({wholeOf(s[0], "present", -kMaxFrames, kMaxFrames),
                                 wholeOf(s[1], "present", -kMaxFrames, kMaxFrames)});
            else if (s.is_number())
                spans.push_back({wholeOf(s, "present", -kMaxFrames, kMaxFrames),
                                 wholeOf(s, "present", -kMaxFrames, kMaxFrames)});
            else
                bad("present", "holds frame numbers and [first, last] pairs, not " + s.dump());
        }
    }
    return spans;
}

// Each property of a key is optional and stays unset when the file does not give it. An unset x
// and an x of 0 are thus different things to whoever applies the key, so do not fill in defaults
// here.
std::vector<ChildKey> keysOf(const json& c) {
    std::vector<ChildKey> keys;
    if (const json* l = list(c, "keys")) {
        for (auto& k : *l) {
            object(k, "\"keys\" element");
            ChildKey key;
            key.frame = whole(k, "frame", 1);
            auto num = [&](const char* n, std::optional<double>& out) {
                // The fallback 0 is never used, because the field has just been found; number is
                // called for its type check.
                if (field(k, n)) out = number(k, n, 0);
            };
            num("x", key.x);
            num("y", key.y);
            num("scaleX", key.scaleX);
            num("scaleY", key.scaleY);
            num("rotation", key.rotation);
            num("alpha", key.alpha);
            if (field(k, "visible")) key.visible = flag(k, "visible", true);
            keys.push_back(key);
        }
    }
    return keys;
}

// A bare text acts on the clip itself and an object on something named: "stop" stops this clip,
// while {"stop": "mc_a"} stops its child mc_a. Unknown actions are passed over without an error,
// so that the clip still loads; the lint names them.
std::vector<ScriptAction> actionsOf(const json& list) {
    std::vector<ScriptAction> out;
    for (auto& a : list) {
        if (a.is_string()) {
            std::string s = a.get<std::string>();
            if (s == "stop") out.push_back({ScriptAction::Kind::Stop, {}, 0, {}});
            if (s == "play") out.push_back({ScriptAction::Kind::Play, {}, 0, {}});
            continue;
        }
        if (!a.is_object() || a.empty()) continue;
        // Just one entry of the object is read. The JSON library keeps object keys sorted, so of
        // several keys the alphabetically first one counts, whatever their order in the file.
        const std::string& key = a.begin().key();
        const json& val = a.begin().value();
        auto child = [&] {
            if (!val.is_string()) bad(key, "must name a child, not " + std::string(val.type_name()));
            return val.get<std::string>();
        };
        auto gotoAction = [&](ScriptAction::Kind k) {
            // A number goes into the frame slot and leaves the label empty; a text goes into the
            // label slot and leaves the frame at 0. Real frames start at 1, so 0 cannot be
            // mistaken for a target.
            if (val.is_number()) out.push_back({k, {}, wholeOf(val, key, 1, kMaxFrames), {}});
            else if (val.is_string()) out.push_back({k, {}, 0, val.get<std::string>()});
            else bad(key, "must be a frame number or a label, not " + std::string(val.type_name()));
        };
        if (key == "play") out.push_back({ScriptAction::Kind::PlayChild, child(), 0, {}});
        else if (key == "stop") out.push_back({ScriptAction::Kind::StopChild, child(), 0, {}});
        else if (key == "hide") out.push_back({ScriptAction::Kind::HideChild, child(), 0, {}});
        else if (key == "show") out.push_back({ScriptAction::Kind::ShowChild, child(), 0, {}});
        else if (key == "gotoAndPlay") gotoAction(ScriptAction::Kind::GotoAndPlay);
        else if (key == "gotoAndStop") gotoAction(ScriptAction::Kind::GotoAndStop);
    }
    return out;
}

// The lint tests names against these two sets, while makeChild and actionsOf compare the names
// directly. A new kind or action has to be added in both places, or the lint will call it unknown
// although it loads.
const std::set<std::string> kKinds = {"clip", "container", "picture", "tapArea", "text", "bitmap"};
const std::set<std::string> kActions = {"stop", "play", "hide", "show", "gotoAndPlay", "gotoAndStop"};

}  // namespace

// Loading does not throw for a broken file: the problem goes into loadErrors_ and the rest is
// still read. A missing bitmaps.json or sounds.json is no error at all, which is why existence is
// tested after a failed read.
AssetLibrary::AssetLibrary(std::filesystem::path root) : root_(std::move(root)) {
    loadSymbols(root_ / "symbols");
    std::string error;
    if (auto b = readJson(root_ / "bitmaps.json", error)) bitmaps_ = std::move(*b);
    else if (std::filesystem::exists(root_ / "bitmaps.json")) loadErrors_["bitmaps.json"] = error;
    // Further tables of bitmaps (a generator's output, say) in bitmaps/, merged by name.
    std::error_code ec;
    std::vector<std::filesystem::path> more;
    // With an error code given, a missing bitmaps folder yields an empty walk instead of an
    // exception, so the folder is optional.
    for (auto& entry : std::filesystem::directory_iterator(root_ / "bitmaps", ec))
        if (entry.path().extension() == ".json") more.push_back(entry.path());
    // The first definition of a name wins, so the merge order must not depend on the order the
    // file system lists. Entries of bitmaps.json are there already and win over all of these.
    std::sort(more.begin(), more.end());
    // Without a bitmaps.json the table is still null here. It becomes an empty object so that the
    // merge and the later name lookups have something to work on.
    if (!bitmaps_.is_object()) bitmaps_ = json::object();
    for (auto& path : more) {
        const std::string where = "bitmaps/" + path.filename().string();
        auto b = readJson(path, error);
        if (!b || !b->is_object()) {
            loadErrors_[where] = b ? "not an object" : error;
            continue;
        }
        for (auto& [name, desc] : b->items()) {
            if (bitmaps_.contains(name)) loadErrors_[where + " " + name] = "bitmap defined twice";
            else bitmaps_[name] = desc;
        }
    }
    if (auto s = readJson(root_ / "sounds.json", error)) sounds_ = std::move(*s);
    else if (std::filesystem::exists(root_ / "sounds.json")) loadErrors_["sounds.json"] = error;
}

// Lists the files and parses none of them. A symbol's name is its file name without folder or
// extension, so symbols/ui/Button.json defines Button, and a Button.json in another folder counts
// as a duplicate.
void AssetLibrary::loadSymbols(const std::filesystem::path& dir) {
    std::vector<std::string> files;  // relative to dir, '/' between folders
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) jsonFilesUnder(fd, "", files);
    // Directory order is unspecified; sorting makes which file counts as the duplicate
    // stable. Folder by folder, as paths compare: '/' before every other character.
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            // A plain comparison would put "a-b.json" before "a/b.json", because '-' sorts below
            // '/'. Mapping '/' to 0 and the others to 1 and up puts the contents of folder a
            // first. The cast to unsigned keeps bytes above 127 from turning negative and sorting
            // before the slash.
            auto key = [](char c) { return c == '/' ? 0 : int(static_cast<unsigned char>(c)) + 1; };
            return key(x) < key(y);
        });
    });
    const std::filesystem::path dirInRoot = dir.lexically_relative(root_);
    // Decides how files are named in messages. For a folder under the root the path is relative to
    // it, such as symbols/ui/Button.json; for a folder elsewhere the path is given as found, since
    // a chain of ".." would tell the reader little.
    const bool insideRoot = !dirInRoot.empty() && *dirInRoot.begin() != "..";
    const std::string prefix = !insideRoot || dirInRoot == "." ? "" : dirInRoot.generic_string() + "/";
    for (const auto& rel : files) {
        const std::filesystem::path file = dir / rel;
        std::string name = file.stem().string();
        // A name is taken whether its file is waiting, parsed or failed to parse. The duplicate's
        // error is stored under its full path and not under the name, so it cannot overwrite the
        // error of the file that came first.
        if (symbols_.count(name) || unread_.count(name) || loadErrors_.count(name)) {
            loadErrors_[file.string()] = "a second symbol named " + name;
            continue;
        }
        // Read when first asked for: a launch uses a fraction of the symbols.
        unread_[name] = file;
        files_[name] = insideRoot ? prefix + rel : file.generic_string();
    }
}

// Moves one name out of unread_ and into either symbols_ or loadErrors_, so a file is parsed once
// even if it fails. It runs from const lookups and changes the shared maps without a lock; callers
// on several threads must take turns themselves.
void AssetLibrary::read(std::map<std::string, std::filesystem::path>::iterator it) const {
    std::string error;
    if (auto j = readJson(it->second, error)) symbols_[it->first] = std::move(*j);
    else loadErrors_[it->first] = error;
    // The erase comes last because the iterator's key and path are used until then.
    unread_.erase(it);
}

void AssetLibrary::readAll() const {
    while (!unread_.empty()) read(unread_.begin());
}

// Replaces whatever the name stood for. If the file were left unread, the next lookup would parse
// it and overwrite the definition given here.
void AssetLibrary::addSymbol(const std::string& className, nlohmann::json def) {
    // A file of the same name is read first, so its load error (if any) is kept as before.
    if (auto it = unread_.find(className); it != unread_.end()) read(it);
    symbols_[className] = std::move(def);
}

void AssetLibrary::warn(const std::string& what) const { logLine("[Assets] <WARNING> " + what); }

// The first call for a name may read from disk. Nullptr covers both a name that has no file and a
// file that could not be parsed; loadErrors_ tells the two apart.
const json* AssetLibrary::symbol(const std::string& className) const {
    if (auto u = unread_.find(className); u != unread_.end()) read(u);
    auto it = symbols_.find(className);
    return it == symbols_.end() ? nullptr : &it->second;
}

bool AssetLibrary::hasSymbol(const std::string& c) const { return symbol(c) != nullptr; }
bool AssetLibrary::hasBitmap(const std::string& n) const { return bitmaps_.is_object() && bitmaps_.contains(n); }
bool AssetLibrary::hasSound(const std::string& n) const { return sounds_.is_object() && sounds_.contains(n); }

// Asking for the names parses every remaining file, because a file that fails to parse defines no
// symbol and must not be listed.
std::vector<std::string> AssetLibrary::symbolNames() const {
    readAll();
    std::vector<std::string> out;
    for (auto& [k, v] : symbols_) out.push_back(k);
    return out;
}

// Numbers and six-digit texts are taken as opaque, and eight digits carry alpha first. So 255
// gives 0xFF0000FF, "#336699" gives 0xFF336699 and "#80336699" gives 0x80336699. A number cannot
// carry alpha, as its upper byte is masked off. Null, other types and other lengths give the
// fallback without an error.
uint32_t AssetLibrary::parseColor(const json& v, uint32_t fallback) {
    if (v.is_number_unsigned() || v.is_number_integer()) return 0xFF000000u | (v.get<uint32_t>() & 0xFFFFFF);
    if (!v.is_string()) return fallback;
    std::string s = v.get<std::string>();
    if (!s.empty() && s[0] == '#') s = s.substr(1);
    if (s.size() != 6 && s.size() != 8) return fallback;
    try {
        uint32_t c = uint32_t(std::stoul(s, nullptr, 16));
        return s.size() == 6 ? (0xFF000000u | c) : c;
    } catch (...) {
        return fallback;
    }
}

// A symbol added from code has no file, so messages about it use the path its file would have by
// default.
std::string AssetLibrary::symbolFile(const std::string& className) const {
    auto it = files_.find(className);
    return it != files_.end() ? it->second : "symbols/" + className + ".json";
}

// Looks for the name among the symbols now being built. With building_ holding Scene, Panel and
// Icon, asking for Panel gives the chain Panel → Icon → Panel; Scene is left out because it is not
// part of the loop.
std::optional<std::string> AssetLibrary::cycleThrough(const std::string& className) const {
    auto at = std::find(building_.begin(), building_.end(), className);
    if (at == building_.end()) return std::nullopt;
    std::string chain;
    for (auto it = at; it != building_.end(); ++it) chain += *it + " → ";
    return "symbol " + className + " contains itself (" + chain + className + ")";
}

// Fills the caller's clip in place. After a failure the clip may already hold labels, scripts and
// the children made before the bad one, so a caller that gets false should not go on using it. A
// symbol that does not exist is milder than a broken one: it warns and returns false, but does not
// throw.
bool AssetLibrary::buildSymbol(MovieClip& clip, const std::string& className) {
    const json* def = symbol(className);
    if (!def) {
        warn("no symbol named " + className);
        return false;
    }
    // Tested before the push, so the throw leaves building_ as it was. A throw after the push
    // without the matching pop would make later builds see cycles that are not there.
    if (building_.size() >= size_t(kMaxSymbolDepth)) {
        // Symbols placed in symbols, each in its own file: refused like inline nesting.
        throw FiledError(symbolFile(className) + ": symbols nest deeper than " + std::to_string(kMaxSymbolDepth));
    }
    building_.push_back(className);
    std::string problem;
    try {
        // Inline depth starts again at 0 for each named symbol; nesting across files is bounded by
        // the size of building_ instead.
        build(clip, *def, className, 0);
    } catch (const FiledError& e) {
        // The text names its file already, so it is kept as it is. Adding the outer symbol's file
        // would send the reader to the wrong one.
        problem = e.what();
    } catch (const std::exception& e) {  // a LocatedError, or a field no reader checks
        problem = symbolFile(className) + ": " + e.what();
    }
    building_.pop_back();
    if (problem.empty()) return true;
    // A symbol placed in another fails that one too, so it is reported once, outermost.
    if (!building_.empty()) throw FiledError(problem);
    lastProblem_ = problem;
    warn(problem);
    return false;
}

MovieClipPtr AssetLibrary::createClip(const std::string& className) {
    // The definition is required even when a factory is registered, so a class whose file is
    // missing or broken yields nullptr and its factory does not run.
    if (!symbol(className)) {
        warn("no symbol named " + className);
        return nullptr;
    }
    if (auto f = factories_.find(className); f != factories_.end()) return f->second();  // the class populates itself
    auto mc = std::make_shared<MovieClip>();
    return buildSymbol(*mc, className) ? mc : nullptr;
}

bool AssetLibrary::populate(MovieClip& clip, const std::string& className) { return buildSymbol(clip, className); }

// where is the path used in messages and grows with inline nesting. A bad x in child bg of the
// inline clip mc_a in Scene is reported as Scene.mc_a.bg, and buildSymbol puts the file in front.
// FieldErrors become LocatedErrors at the innermost level, and outer levels pass those on
// untouched, so the path is added once.
void AssetLibrary::build(MovieClip& clip, const json& def, const std::string& where, int depth) {
    if (depth > kMaxSymbolDepth) throw LocatedError(where + ": symbols nest too deep");
    std::vector<std::pair<json const*, DisplayObjectPtr>> children;
    try {
        object(def, "a symbol");
        // The frame count is at least 1, so a clip without the field has a single frame.
        clip.setTotalFrames(whole(def, "frames", 1, 1, kMaxFrames));
        if (const json* labels = field(def, "labels")) {
            object(*labels, "\"labels\"");
            for (auto& [name, frame] : labels->items()) clip.addLabel(wholeOf(frame, "labels", 1, kMaxFrames), name);
        }
        if (const json* scripts = list(def, "scripts"))
            for (auto& sc : *scripts) {
                object(sc, "a \"scripts\" element");
                const json* actions = list(sc, "do");
                clip.addDataScript(whole(sc, "frame", 1, 1, kMaxFrames), actions ? actionsOf(*actions) : std::vector<ScriptAction>{});
            }
    } catch (const FieldError& e) {
        throw LocatedError(where + ": " + e.what());
    }
    if (const json* list = field(def, "children")) {
        if (!list->is_array()) throw LocatedError(where + ": \"children\" must be a list");
        for (auto& c : *list) {
            // The name is read leniently here, because it only serves the message. If it has the
            // wrong type, makeChild refuses it, and the report can still say where.
            auto n = c.is_object() ? c.find("name") : c.end();
            std::string at = where + "." + (n != c.end() && n->is_string() ? n->get<std::string>() : "(unnamed)");
            try {
                auto child = makeChild(c, where, depth);
                // A null child was reported already and is left out, while its siblings are still
                // added. A field error in the spans or keys, on the other hand, fails the whole
                // symbol.
                if (child) clip.addTimelineChild(child, spansOf(c), keysOf(c));
            } catch (const FieldError& e) {
                throw LocatedError(at + ": " + e.what());
            }
        }
    }
    try {
        // Read after the children are in place. Clips play unless the file says otherwise, so true
        // needs no call.
        if (!flag(def, "playing", true)) clip.stop();
    } catch (const FieldError& e) {
        throw LocatedError(where + ": " + e.what());
    }
}

// Returns nullptr for a child that can be left out, such as an unknown kind or a missing symbol,
// and throws for a field that makes the symbol unusable. The fields common to all kinds are
// applied at the end, once the object exists.
DisplayObjectPtr AssetLibrary::makeChild(const json& c, const std::string& where, int depth) {
    object(c, "a child");
    std::string kind = string(c, "kind", "picture");
    std::string name = string(c, "name");
    Rect r = rectOf(c);
    DisplayObjectPtr obj;
    if (kind == "clip" || kind == "container") {
        MovieClipPtr mc;
        std::string sym = string(c, "symbol");
        if (!sym.empty()) {
            // Checked before createClip, which would otherwise recurse until the depth limit and
            // report the depth instead of the loop.
            if (auto cycle = cycleThrough(sym)) throw FiledError(symbolFile(sym) + ": " + *cycle);
            mc = createClip(sym);
            if (!mc) return nullptr;
        } else {
            mc = std::make_shared<MovieClip>();
            // The child's own JSON object doubles as the definition of the inline clip, so frames,
            // labels, scripts and children stand beside name and x in the same object.
            build(*mc, c, where + "." + name, depth + 1);
        }
        obj = mc;
    } else if (kind == "picture" || kind == "tapArea") {
        auto sh = std::make_shared<Shape>();
        bool tap = kind == "tapArea";
        // The default colour of a tap area has alpha 0 and that of a picture is opaque, so an area
        // is invisible unless the file asks for a visible one.
        uint32_t color = parseColor(c.value("color", json()), tap ? 0x00FF00FF : 0xFFCCCCCC);
        double alpha = number(c, "alpha", tap ? 0.0 : 1.0);
        // The colour's alpha and the alpha field multiply. With "#80FF0000" and an alpha of 0.5
        // the fill gets 0.5 * 128 / 255, about 0.25.
        sh->graphics().beginFill(color & 0xFFFFFF, alpha * double(color >> 24) / 255.0);
        sh->graphics().drawRect(r.x, r.y, r.width, r.height);
        if (!tap && flag(c, "outline", true)) {
            sh->graphics().lineStyle(2, 0x333333, 0.6 * alpha);
            sh->graphics().drawOutline(r.x, r.y, r.width, r.height);
        }
        if (auto cap = string(c, "caption"); !cap.empty())
            sh->graphics().drawCaption(r, cap, number(c, "captionSize", 20.0),
                                       parseColor(c.value("captionColor", json()), 0xFF000000));
        if (tap) {
            // A tap area is a clip holding an invisible fill: it takes taps itself.
            auto mc = std::make_shared<MovieClip>();
            mc->addChild(sh);
            obj = mc;
        } else {
            obj = sh;
        }
    } else if (kind == "text") {
        auto tf = std::make_shared<TextField>();
        TextFormat fmt;
        fmt.size = number(c, "size", 24.0);
        fmt.color = parseColor(c.value("color", json()), 0xFF000000) & 0xFFFFFF;
        std::string align = string(c, "align", "left");
        // An unknown alignment falls back to left without a warning.
        fmt.align = align == "center" ? TextFormat::Center : align == "right" ? TextFormat::Right : TextFormat::Left;
        tf->setDefaultTextFormat(fmt);
        tf->setWordWrap(flag(c, "wordWrap", false));
        tf->setMultiline(flag(c, "multiline", true));
        tf->setFieldWidth(r.width);
        tf->setFieldHeight(r.height);
        // When both fields are given, html wins, even if it is empty.
        if (field(c, "html")) tf->setHtmlText(string(c, "html"));
        else tf->setText(string(c, "text"));
        tf->setPosition(r.x, r.y);
        r = {};
        obj = tf;
    } else if (kind == "bitmap") {
        // The pixels come from the cache, so several children naming one bitmap share them.
        auto bd = bitmapData(string(c, "bitmap"));
        obj = std::make_shared<Bitmap>(bd, flag(c, "smoothing", true));
    } else {
        warn(where + ": unknown kind " + kind);
        return nullptr;
    }
    obj->setName(name);
    // A text field got its position from the rect above; setting x and y here would move it back
    // to 0, 0 when the file gives just a rect. For the other kinds the rect is in the object's own
    // coordinates, and x and y place the object.
    if (kind != "text") obj->setPosition(number(c, "x", 0.0), number(c, "y", 0.0));
    // The common scale goes first, so that scaleX and scaleY can override one axis: a scale of 2
    // with a scaleX of 3 gives 3 across and 2 down. In the other order scale would wipe them out.
    if (field(c, "scale")) obj->setScale(number(c, "scale", 1.0));
    obj->setScaleX(number(c, "scaleX", obj->scaleX()));
    obj->setScaleY(number(c, "scaleY", obj->scaleY()));
    obj->setRotation(number(c, "rotation", 0.0));
    // For pictures and tap areas alpha is part of the fill already, and setting it on the object
    // too would apply it twice: 0.5 would show as 0.25.
    if (kind != "picture" && kind != "tapArea") obj->setAlpha(number(c, "alpha", 1.0));
    obj->setVisible(flag(c, "visible", true));
    return obj;
}

// Checks a whole entry before anything is allocated; the limit on both sides bounds the pixels
// bitmapData will ask for. A missing size counts as 1.
BitmapSpec AssetLibrary::readBitmap(const json& b) {
    object(b, "a bitmap");
    BitmapSpec s;
    s.width = whole(b, "w", 1, 1, kMaxBitmapSide);
    s.height = whole(b, "h", 1, 1, kMaxBitmapSide);
    s.argb = parseColor(b.value("color", json()), 0xFFCCCCCC);
    if (field(b, "alpha")) {
        double a = number(b, "alpha", 1.0);
        if (a < 0 || a > 1) bad("alpha", "must lie between 0 and 1");
        // An alpha field replaces the colour's own alpha, it does not multiply with it. The 0.5
        // rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. The range test above must come
        // first, as converting a negative double to unsigned is undefined.
        s.argb = (uint32_t(a * 255 + 0.5) << 24) | (s.argb & 0xFFFFFF);
    }
    s.caption = string(b, "caption");
    s.captionArgb = parseColor(b.value("captionColor", json()), 0xFF000000);
    s.captionSize = number(b, "captionSize", 20.0);
    s.outline = flag(b, "outline", true);
    return s;
}

SoundSpec AssetLibrary::readSound(const json& s) {
    object(s, "a sound");
    // A missing length gives 0, which is accepted here and listed as a mistake by the lint, so
    // such a sound does not count as unusable.
    SoundSpec sound{whole(s, "ms", 0, 0, kMaxSoundMs), string(s, "kind", "effect")};
    if (sound.kind != "effect" && sound.kind != "music" && sound.kind != "silence")
        bad("kind", "must be effect, music or silence, not \"" + sound.kind + "\"");
    return sound;
}

// Gives nothing both for an unknown name and for a bad entry, but warns just for the latter.
// Callers use hasBitmap to tell the two apart and add their own warning for an unknown name, so
// each case is logged once.
std::optional<BitmapSpec> AssetLibrary::bitmapSpec(const std::string& name) const {
    if (!hasBitmap(name)) return std::nullopt;
    try {
        return readBitmap(bitmaps_[name]);
    } catch (const FieldError& e) {
        warn("bitmaps.json: " + name + ": " + e.what());
        return std::nullopt;
    }
}

// Draws a bitmap at its first use and hands out the same object after that, so pixels changed
// through one pointer change for all holders. Failures are not cached, and each further request
// warns again.
std::shared_ptr<BitmapData> AssetLibrary::bitmapData(const std::string& name) {
    if (auto it = bitmapCache_.find(name); it != bitmapCache_.end()) return it->second;
    auto desc = bitmapSpec(name);
    if (!desc) {
        if (!hasBitmap(name)) warn("no bitmap named " + name);
        return nullptr;
    }
    auto bd = std::make_shared<BitmapData>(desc->width, desc->height, true, desc->argb);
    Rect box{0, 0, double(bd->width()), double(bd->height())};
    // A fully transparent bitmap gets no outline, because the frame would be the one visible thing
    // on it.
    if (desc->outline && (desc->argb >> 24) != 0)
        rt::drawRectOutline(*bd, box, 0x99333333, Matrix{}, ColorTransform{}, nullptr, 2);
    if (!desc->caption.empty())
        text::drawCaption(*bd, box, desc->caption, desc->captionSize, desc->captionArgb, Matrix{}, ColorTransform{},
                          nullptr);
    bitmapCache_[name] = bd;
    return bd;
}

std::optional<SoundSpec> AssetLibrary::soundSpec(const std::string& name) const {
    if (!hasSound(name)) return std::nullopt;
    try {
        return readSound(sounds_[name]);
    } catch (const FieldError& e) {
        warn("sounds.json: " + name + ": " + e.what());
        return std::nullopt;
    }
}

// Unlike bitmaps, sounds are not cached: each call reads the entry again and asks the synthesiser
// for a sound.
std::shared_ptr<Sound> AssetLibrary::createSound(const std::string& name) {
    auto desc = soundSpec(name);
    if (!desc) {
        if (!hasSound(name)) warn("no sound named " + name);
        return nullptr;
    }
    return SoundSynth::make(name, desc->lengthMs, desc->kind);
}

// ---- lint ---------------------------------------------------------------------

void AssetLibrary::lintSymbol(const std::string& where, const json& def, Findings& out, int depth) const {
    // Collects findings and does not throw. Unusable ones stop the loader or break a field's type;
    // mistakes are things it would load as they stand, such as a label beyond the last frame.
    if (depth > kMaxSymbolDepth) {
        out.unusable.push_back(where + ": nests too deep");
        return;
    }
    // The loader's own reading of the clip's fields: the first it cannot use ends the check.
    try {
        object(def, "a symbol");
        (void)whole(def, "frames", 1, 1, kMaxFrames);
        if (const json* labels = field(def, "labels"))
            for (auto& [n, f] : object(*labels, "\"labels\"").items()) (void)wholeOf(f, "labels", 1, kMaxFrames);
        if (const json* scripts = list(def, "scripts"))
            for (auto& sc : *scripts) {
                object(sc, "a \"scripts\" element");
                (void)whole(sc, "frame", 1, 1, kMaxFrames);
                if (const json* actions = list(sc, "do")) (void)actionsOf(*actions);
            }
        (void)flag(def, "playing", true);
        if (const json* children = field(def, "children"); children && !children->is_array())
            throw LocatedError("\"children\" must be a list");
    } catch (const std::runtime_error& e) {
        out.unusable.push_back(where + ": " + e.what());
        return;
    }
    // The fields read from here on passed the checks above, so the plain conversions to int below
    // can neither throw nor overflow.
    int frames = def.value("frames", 1);
    auto inClip = [&](int f) { return f >= 1 && f <= frames; };
    if (auto it = def.find("labels"); it != def.end())
        for (auto& [n, f] : it->items())
            if (!inClip(f.get<int>())) out.mistakes.push_back(where + ": label " + n + " lies outside the clip");
    if (auto it = def.find("scripts"); it != def.end()) {
        for (auto& s : *it) {
            int f = s.value("frame", 0);
            if (!inClip(f)) out.mistakes.push_back(where + ": script on frame " + std::to_string(f) + " lies outside the clip");
            for (auto& a : s.value("do", json::array())) {
                std::string key = a.is_string() ? a.get<std::string>() : (a.is_object() && !a.empty() ? a.begin().key() : "");
                if (!kActions.count(key)) out.mistakes.push_back(where + ": unknown script action " + a.dump());
                if (a.is_object() && (key == "gotoAndPlay" || key == "gotoAndStop")) {
                    auto v = a.begin().value();
                    if (v.is_number() && !inClip(v.get<int>()))
                        out.mistakes.push_back(where + ": " + key + " to a frame outside the clip");
                    // The test for "labels" must come first, since indexing a constant JSON object
                    // with a key it lacks is undefined.
                    if (v.is_string() && !(def.contains("labels") && def["labels"].contains(v.get<std::string>())))
                        out.mistakes.push_back(where + ": " + key + " to an unknown label " + v.get<std::string>());
                }
            }
        }
    }
    std::set<std::string> names;
    for (auto& c : def.value("children", json::array())) {
        std::string at = where + ".(unnamed)";
        // One try for each child, so a bad field ends the check of that child and its siblings are
        // still looked at.
        try {
            object(c, "a child");
            std::string name = string(c, "name");
            if (!name.empty()) at = where + "." + name;
            // insert reports false when the name is there already. Unnamed children are exempt and
            // may occur any number of times.
            if (!name.empty() && !names.insert(name).second) out.mistakes.push_back(where + ": two children named " + name);
            std::string kind = string(c, "kind", "picture");
            if (!kKinds.count(kind)) out.mistakes.push_back(at + ": unknown kind " + kind);
            Rect r = rectOf(c);
            if ((kind == "picture" || kind == "tapArea" || kind == "text") && (r.width <= 0 || r.height <= 0))
                out.mistakes.push_back(at + ": needs a rect with a positive size");
            if (kind == "bitmap" && !hasBitmap(string(c, "bitmap"))) out.mistakes.push_back(at + ": unknown bitmap");
            for (auto& s : spansOf(c))
                if (s.first > s.last || !inClip(s.first) || !inClip(s.last))
                    out.mistakes.push_back(at + ": frame span outside the clip");
            for (auto& k : keysOf(c))
                if (!inClip(k.frame)) out.mistakes.push_back(at + ": key frame outside the clip");
            // The values are thrown away; the calls are made for their type checks. All these
            // fields are tested whatever the kind, so a text in "size" is reported on a bitmap
            // too.
            for (const char* n : {"x", "y", "scale", "scaleX", "scaleY", "rotation", "alpha", "size", "captionSize"})
                (void)number(c, n, 0);
            for (const char* n : {"visible", "outline", "wordWrap", "multiline", "smoothing"}) (void)flag(c, n, true);
            for (const char* n : {"caption", "text", "html", "align", "symbol"}) (void)string(c, n);
            if (kind == "clip" || kind == "container") {
                std::string sym = string(c, "symbol");
                if (!sym.empty()) {
                    // A named symbol is not entered from here, because check lints each symbol
                    // under its own name. Going in would repeat its findings for every place that
                    // uses it.
                    if (!hasSymbol(sym)) out.mistakes.push_back(at + ": unknown symbol " + sym);
                } else {
                    lintSymbol(at, c, out, depth + 1);
                }
            }
        } catch (const FieldError& e) {
            out.unusable.push_back(at + ": " + e.what());
        }
    }
}

// The symbols a symbol's children name, inline clips included; unreadable parts are
// the lint's other findings.
void AssetLibrary::symbolRefs(const json& def, std::vector<std::string>& out, int depth) const {
    // Lenient on purpose: it runs over symbols the lint may have found broken, so anything of an
    // unexpected type is passed over and no exception is thrown.
    if (depth > kMaxSymbolDepth || !def.is_object()) return;
    auto it = def.find("children");
    if (it == def.end() || !it->is_array()) return;
    for (auto& c : *it) {
        if (!c.is_object()) continue;
        if (auto s = c.find("symbol"); s != c.end() && s->is_string()) out.push_back(s->get<std::string>());
        else symbolRefs(c, out, depth + 1);
    }
}

AssetLibrary::Findings AssetLibrary::check() const {
    // Everything is parsed first, for two reasons: loadErrors_ must be complete before it is
    // listed, and the loops over symbols_ below call symbol(), which must no longer add entries
    // while they run.
    readAll();
    Findings out;
    for (auto& [name, err] : loadErrors_) out.unusable.push_back(name + ": " + err);
    for (auto& [name, def] : symbols_) {
        Findings found;
        lintSymbol(name, def, found, 0);
        for (auto& f : found.unusable) out.unusable.push_back(symbolFile(name) + ": " + f);
        for (auto& f : found.mistakes) out.mistakes.push_back(symbolFile(name) + ": " + f);
    }
    // Cycles of symbols that contain each other: a walk that meets a symbol still on its path.
    std::map<std::string, int> state;  // 1 on the path, 2 done
    // The symbols from the start of the walk down to the current one. When a reference leads back
    // to a symbol in it, the part from there on is the loop.
    std::vector<std::string> path;
    std::function<void(const std::string&)> visit = [&](const std::string& name) {
        state[name] = 1;
        path.push_back(name);
        // Besides finding deep nesting, this bounds the recursion of visit itself. Marking the
        // symbol as done keeps the walk from reporting it again through another parent.
        if (path.size() > size_t(kMaxSymbolDepth)) {
            out.unusable.push_back(symbolFile(path.front()) + ": symbols nest deeper than " +
                                   std::to_string(kMaxSymbolDepth) + " (" + path.front() + " → … → " + name + ")");
            path.pop_back();
            state[name] = 2;
            return;
        }
        std::vector<std::string> refs;
        symbolRefs(*symbol(name), refs, 0);
        for (auto& r : refs) {
            // A name without a usable symbol is a finding of lintSymbol already, and symbol(name)
            // would be null if the walk went into it.
            if (!hasSymbol(r)) continue;
            if (state[r] == 1) {
                std::string chain;
                for (auto p = std::find(path.begin(), path.end(), r); p != path.end(); ++p) chain += *p + " → ";
                // Reported under the symbol the loop returns to. If A holds B, B holds C and C
                // holds B, the text is "symbol B contains itself (B → C → B)" and A is not blamed.
                out.unusable.push_back(symbolFile(r) + ": symbol " + r + " contains itself (" + chain + r + ")");
            } else if (state[r] == 0) {
                visit(r);
            }
        }
        path.pop_back();
        state[name] = 2;
    };
    for (auto& [name, def] : symbols_)
        if (state[name] == 0) visit(name);

    auto entries = [&](const json& file, const char* fileName, auto check) {
        // A null table means that its file was missing or could not be parsed; the first is
        // allowed and the second is listed among the load errors.
        if (file.is_null()) return;
        if (!file.is_object()) {
            out.unusable.push_back(std::string(fileName) + ": must be an object of names");
            return;
        }
        for (auto& [name, e] : file.items()) {
            try {
                check(e);
            } catch (const FieldError& err) {
                out.unusable.push_back(std::string(fileName) + ": " + name + ": " + err.what());
            }
        }
    };
    for (const auto& [path, check] : textChecks_) {
        std::error_code ec;
        std::ifstream in(root_ / path, std::ios::binary);
        // Opening is not proof enough, because a folder can open as a stream on some systems and
        // would then pass as an empty text.
        if (!std::filesystem::is_regular_file(root_ / path, ec) || !in) {
            out.unusable.push_back(path + ": cannot be read");
            continue;
        }
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (auto& problem : check(text)) out.unusable.push_back(path + ": " + problem);
    }
    for (const auto& [name, paths] : requiredSymbols_) {
        if (!hasSymbol(name)) {
            // A symbol whose file failed to parse has been listed with its load error, and calling
            // it missing as well would mislead.
            if (!loadErrors_.count(name)) out.unusable.push_back(symbolFile(name) + ": the symbol " + name + " is missing");
            continue;
        }
        for (const auto& p : paths)
            if (!placesPath(name, p)) out.unusable.push_back(symbolFile(name) + ": " + name + " places no " + p);
    }
    entries(bitmaps_, "bitmaps.json", [](const json& b) { (void)readBitmap(b); });
    entries(sounds_, "sounds.json", [&](const json& s) { (void)readSound(s); });
    // A second pass for lengths of 0. An entry that cannot be read throws here again and is
    // ignored, so it appears once in the report.
    if (sounds_.is_object())
        for (auto& [name, s] : sounds_.items()) {
            try {
                if (readSound(s).lengthMs <= 0) out.mistakes.push_back("sounds.json: " + name + ": needs a length in ms");
            } catch (const FieldError&) {  // unusable, reported above
            }
        }
    return out;
}

std::vector<std::string> AssetLibrary::lint() const {
    // Merges both lists with the unusable entries first. Code that should refuse to start over
    // broken files, but not over mistakes, asks unusable() instead.
    Findings f = check();
    f.unusable.insert(f.unusable.end(), f.mistakes.begin(), f.mistakes.end());
    return f.unusable;
}

std::vector<std::string> AssetLibrary::unusable() const { return check().unusable; }



// One check is kept for each path, and registering a path again replaces the earlier one. The
// check runs later, inside check(), on the whole text of the file, and returns one text for each
// problem; an empty list means the file is accepted.
void AssetLibrary::checkTextFile(const std::string& path, TextCheck check) {
    for (auto& [p, c] : textChecks_)
        if (p == path) {
            c = std::move(check);
            return;
        }
    textChecks_.emplace_back(path, std::move(check));
}

// Just records the demand; it is tested when check() runs, so the order of this call and the
// loading does not matter. A second call for the same class replaces its paths.
void AssetLibrary::requireSymbol(const std::string& className, std::vector<std::string> paths) {
    requiredSymbols_[className] = std::move(paths);
}

// Follows a dotted path through the JSON without building anything. For "txt.value" it finds the
// child txt, moves to the symbol that txt names or, without one, to its inline children, and looks
// for value there. Each round uses up one part of the path, so symbols that contain each other
// cannot make it loop.
bool AssetLibrary::placesPath(const std::string& className, const std::string& path) const {
    const json* def = symbol(className);
    auto textOf = [](const json& c, const char* key) {
        auto it = c.find(key);
        return it != c.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    size_t start = 0;
    while (def) {
        size_t dot = path.find('.', start);
        std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        const json* found = nullptr;
        if (auto it = def->find("children"); it != def->end() && it->is_array())
            for (const auto& c : *it)
                if (c.is_object() && textOf(c, "name") == part) {
                    found = &c;
                    break;
                }
        if (!found) return false;
        if (dot == std::string::npos) return true;
        std::string sym = textOf(*found, "symbol");
        // symbol() gives null for a name that cannot be loaded, which ends the loop and counts as
        // not placed.
        def = sym.empty() ? found : symbol(sym);
        start = dot + 1;
    }
    return false;
}

// Asks the built clip where placesPath asks the file, so it also sees what a child's registered
// class adds. A symbol that is missing or cannot be built returns all paths, and the result keeps
// the order of the request.
std::vector<std::string> AssetLibrary::missingNames(const std::string& className, const std::vector<std::string>& paths) {
    std::vector<std::string> missing;
    if (!hasSymbol(className)) return paths;
    // Build a throwaway instance and look every path up on every frame's children,
    // since a child may be present on some frames only.
    auto mc = std::make_shared<MovieClip>();
    // Goes to buildSymbol and not createClip, so the class's own factory does not run and the
    // answer for the top level reflects the file.
    if (!buildSymbol(*mc, className)) return paths;
    std::set<std::string> found;
    for (int f = 1; f <= mc->totalFrames(); ++f) {
        mc->gotoAndStop(f);
        for (auto& p : paths)
            if (mc->findByPath(p)) found.insert(p);
    }
    for (auto& p : paths)
        if (!found.count(p)) missing.push_back(p);
    return missing;
}

}  // namespace rt
