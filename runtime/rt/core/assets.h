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
    // `root` is the assets folder: symbols/**/*.json, bitmaps.json, sounds.json.
    explicit AssetLibrary(std::filesystem::path root);

    // Reads every *.json under `dir` and its subfolders as a symbol named by the file's
    // stem; the folders only group files. A stem met twice is a load error (see lint()).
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
    void addSymbol(const std::string& className, nlohmann::json def) { symbols_[className] = std::move(def); }

    // A new clip of the named symbol, or nullptr (logged) when there is none.
    MovieClipPtr createClip(const std::string& className);
    // Fills an existing clip (a game class bound to a symbol) from the named symbol.
    // Returns false (logged) when the symbol does not exist.
    bool populate(MovieClip& clip, const std::string& className);

    // Placeholder pixels, built once per name and shared (callers copy before drawing on them).
    std::shared_ptr<BitmapData> bitmapData(const std::string& name);
    std::optional<BitmapSpec> bitmapSpec(const std::string& name) const;
    std::optional<SoundSpec> soundSpec(const std::string& name) const;
    // A new sound object of the named placeholder, or nullptr (logged).
    std::shared_ptr<Sound> createSound(const std::string& name);

    // Code-side classes: when a symbol names a class registered here, children of
    // that symbol are made by the factory (the object is then populated from the
    // symbol's data), so a scene file can place game objects that carry code.
    using ClipFactory = std::function<MovieClipPtr()>;
    void registerClass(const std::string& className, ClipFactory f) { factories_[className] = std::move(f); }

    // Problems found in the asset files (empty when all is well).
    std::vector<std::string> lint() const;
    // Whether the symbol's data places a child at the dotted path on some frame,
    // following nested symbols; builds nothing.
    bool placesPath(const std::string& className, const std::string& path) const;
    // Names (dotted paths) a symbol must hold for its code; returns the missing ones.
    std::vector<std::string> missingNames(const std::string& className, const std::vector<std::string>& paths);

    static uint32_t parseColor(const nlohmann::json& v, uint32_t fallback);

private:
    const nlohmann::json* symbol(const std::string& className) const;
    void build(MovieClip& clip, const nlohmann::json& def, const std::string& where, int depth);
    DisplayObjectPtr makeChild(const nlohmann::json& c, const std::string& where, int depth);
    void lintSymbol(const std::string& where, const nlohmann::json& def, std::vector<std::string>& out,
                    int depth) const;
    void warn(const std::string& what) const;

    std::filesystem::path root_;
    std::map<std::string, nlohmann::json> symbols_;
    std::map<std::string, std::string> loadErrors_;
    nlohmann::json bitmaps_;
    nlohmann::json sounds_;
    std::map<std::string, std::shared_ptr<BitmapData>> bitmapCache_;
    std::map<std::string, ClipFactory> factories_;
};

}  // namespace rt
