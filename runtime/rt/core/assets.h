#pragma once
// Named assets made from data. There is no drawn art: every symbol (a clip or a
// whole scene) is a JSON file naming the children the code looks up, with their
// kinds, rectangles, colours and captions, the clip's frames, labels, child spans
// and data frame scripts. Bitmaps and sounds are placeholders described by size,
// colour and caption, or by length in ms. The format is documented in docs/assets.md.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "rt/core/movie_clip.h"

namespace rt {

class BitmapData;
class Sound;

struct BitmapSpec {
    int width = 1, height = 1;
    uint32_t argb = 0xFFCCCCCC;
    std::string caption;
    uint32_t captionArgb = 0xFF000000;
    double captionSize = 20;
    bool outline = true;
};

struct SoundSpec {
    int lengthMs = 0;
    std::string kind = "effect";  // effect, music or silence
};

class AssetLibrary {
public:
    // `root` is the assets folder: symbols/**/*.json, bitmaps.json (and bitmaps/*.json), sounds.json.
    explicit AssetLibrary(std::filesystem::path root);

    // Takes every *.json under `dir` and its subfolders as a symbol named by the file's
    // stem; the folders only group files. A stem met twice is a load error (see lint()).
    // A file is read when its symbol is first asked for (or by lint() and unusable()); one
    // that does not parse is then no symbol, and a load error.
    void loadSymbols(const std::filesystem::path& dir);

    const std::filesystem::path& root() const { return root_; }
    bool hasSymbol(const std::string& className) const;
    bool hasBitmap(const std::string& name) const;
    bool hasSound(const std::string& name) const;
    std::vector<std::string> symbolNames() const;
    // The data of a symbol as its file holds it, or nullptr (for lints of the game's own).
    const nlohmann::json* definition(const std::string& className) const { return symbol(className); }
    // Adds (or replaces) a symbol from its definition: fixtures and tools that bring
    // scenes of their own next to the shipped ones.
    void addSymbol(const std::string& className, nlohmann::json def);

    // A new clip of the named symbol, or nullptr (logged) when there is none, when its
    // file cannot be used (the message names the file and the field) or when the
    // symbol would contain itself.
    MovieClipPtr createClip(const std::string& className);
    // Fills an existing clip (a game class bound to a symbol) from the named symbol.
    // Returns false (logged) when the symbol does not exist or cannot be used; the
    // clip may then hold the children built before the problem.
    bool populate(MovieClip& clip, const std::string& className);
    // Why the last symbol that could not be built was refused, naming its file (empty
    // before any).
    const std::string& lastProblem() const { return lastProblem_; }

    // Placeholder pixels, built once per name and shared (callers copy before drawing on them).
    std::shared_ptr<BitmapData> bitmapData(const std::string& name);
    std::optional<BitmapSpec> bitmapSpec(const std::string& name) const;
    // Whether bitmapData(name) has built its pixels already.
    bool bitmapBuilt(const std::string& name) const { return bitmapCache_.count(name) != 0; }
    std::optional<SoundSpec> soundSpec(const std::string& name) const;
    // A new sound object of the named placeholder, or nullptr (logged).
    std::shared_ptr<Sound> createSound(const std::string& name);

    // Code-side classes: when a symbol names a class registered here, children of
    // that symbol are made by the factory (the object is then populated from the
    // symbol's data), so a scene file can place game objects that carry code.
    using ClipFactory = std::function<MovieClipPtr()>;
    void registerClass(const std::string& className, ClipFactory f) { factories_[className] = std::move(f); }

    // Problems found in the asset files, each naming the file (empty when all is well):
    // everything the loader would refuse, symbol cycles, and mistakes it would build.
    std::vector<std::string> lint() const;
    // The part of lint() the loader refuses (files that do not parse, fields of the
    // wrong type or range, symbol cycles): what leaves a symbol, bitmap or sound unusable.
    std::vector<std::string> unusable() const;
    // Further files the game opens, checked with the rest by unusable() and lint():
    // `check` gets the text of the file at `path` (relative to the assets folder) and
    // returns its problems, each naming the row or field; a file that cannot be read
    // is a problem itself.
    using TextCheck = std::function<std::vector<std::string>(const std::string& text)>;
    void checkTextFile(const std::string& path, TextCheck check);
    // A symbol the game builds by name, with the dotted paths its code looks up:
    // unusable() reports it when it is missing or its data places one of them on no
    // frame.
    void requireSymbol(const std::string& className, std::vector<std::string> paths = {});
    // Whether the symbol's data places a child at the dotted path on some frame,
    // following nested symbols; builds nothing.
    bool placesPath(const std::string& className, const std::string& path) const;
    // Names (dotted paths) a symbol must hold for its code; returns the missing ones.
    std::vector<std::string> missingNames(const std::string& className, const std::vector<std::string>& paths);

    static uint32_t parseColor(const nlohmann::json& v, uint32_t fallback);

    // Limits of the placeholder files: larger values are refused as unusable.
    static constexpr int kMaxBitmapSide = 4096;
    static constexpr int kMaxSoundMs = 10 * 60 * 1000;
    // How deep a file's JSON may nest, and symbols inside symbols (inline or by name):
    // deeper data is refused before anything recurses through it.
    static constexpr int kMaxJsonDepth = 100;
    static constexpr int kMaxSymbolDepth = 32;

private:
    const nlohmann::json* symbol(const std::string& className) const;
    // Reads a file taken by loadSymbols into a symbol or a load error.
    void read(std::map<std::string, std::filesystem::path>::iterator unread) const;
    void readAll() const;
    // The symbol's file as problems name it, relative to the assets folder.
    std::string symbolFile(const std::string& className) const;
    // Builds a symbol into a clip; false (logged with the file and field) when the
    // file cannot be used or the symbol would contain itself.
    bool buildSymbol(MovieClip& clip, const std::string& className);
    // The message when building className now would close a cycle of symbols.
    std::optional<std::string> cycleThrough(const std::string& className) const;
    static BitmapSpec readBitmap(const nlohmann::json& b);
    static SoundSpec readSound(const nlohmann::json& s);
    void symbolRefs(const nlohmann::json& def, std::vector<std::string>& out, int depth) const;
    void build(MovieClip& clip, const nlohmann::json& def, const std::string& where, int depth);
    DisplayObjectPtr makeChild(const nlohmann::json& c, const std::string& where, int depth);
    struct Findings {
        std::vector<std::string> unusable, mistakes;
    };
    Findings check() const;
    void lintSymbol(const std::string& where, const nlohmann::json& def, Findings& out, int depth) const;
    void warn(const std::string& what) const;

    std::filesystem::path root_;
    // Symbols are read on first use, so these change under const lookups.
    mutable std::map<std::string, nlohmann::json> symbols_;
    mutable std::map<std::string, std::filesystem::path> unread_;  // symbol name -> its file, not read yet
    std::map<std::string, std::string> files_;  // symbol name -> its file
    mutable std::map<std::string, std::string> loadErrors_;
    nlohmann::json bitmaps_;
    nlohmann::json sounds_;
    std::map<std::string, std::shared_ptr<BitmapData>> bitmapCache_;
    std::map<std::string, ClipFactory> factories_;
    std::vector<std::pair<std::string, TextCheck>> textChecks_;
    std::map<std::string, std::vector<std::string>> requiredSymbols_;
    std::vector<std::string> building_;  // the symbols being built, outermost first
    std::string lastProblem_;
};

}  // namespace rt
