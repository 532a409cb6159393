#pragma once
// Fonts and glyphs through FreeType. One FontLibrary holds the faces and a glyph
// cache; it installs itself as the thread's current library for its lifetime (as
// rt::Context does) so text fields created anywhere find it, and a test simply
// builds its own.
//
// Glyphs are loaded unhinted from outlines (embedded bitmaps ignored) and rendered
// with FreeType's grayscale antialiasing, so the pixels depend only on the font file
// and the FreeType version, never on hinting engines or system settings.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace rt::text {

// Raised when no usable font can be opened; the message says which files were tried.
class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Vertical metrics of a face at a pixel size, unrounded.
struct FontMetrics {
    double ascent = 0;   // baseline to the top of the line, positive
    double descent = 0;  // baseline to the bottom of the line, positive
    double height() const { return ascent + descent; }
};

// One glyph at one pixel size: its advance and, once rendered, its coverage mask.
struct Glyph {
    double advance = 0;  // unhinted, in pixels, bold widening included
    bool rendered = false;
    // Coverage mask (0..255), `width` x `height`, rows `width` bytes apart. Its top-left
    // corner sits at (left, -top) from the pen position on the baseline.
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<uint8_t> coverage;
};

struct GlyphCacheStats {
    uint64_t hits = 0;
    uint64_t misses = 0;
    size_t entries = 0;
};

class FontLibrary {
public:
    // Opens the default face: `fontPath` when set (the only file tried then), else the
    // Debian path of IPAGothic, else what fontconfig finds for IPAGothic / lang ja.
    // Throws FontError saying what was tried.
    explicit FontLibrary(const std::string& fontPath = {});
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The innermost live library on this thread, or nullptr.
    static FontLibrary* current();

    // Where the default face was loaded from.
    const std::string& defaultFontPath() const;
    const std::string& defaultFamily() const;

    // Registers another face under `name` (a format's font name). Returns false, with
    // the reason in *error, when the file cannot be opened.
    bool addFont(const std::string& name, const std::string& path, std::string* error = nullptr);
    // The face for a format's font name; unknown names (and "") give the default face 0.
    int resolveFace(const std::string& name) const;

    // Whether the face, or the default face it falls back to, has a glyph for `cp`
    // (otherwise the character draws as the font's missing-glyph box).
    bool hasGlyph(int face, char32_t cp) const;

    // Sizes are in pixels and kept to 1/64 px; they are clamped to 1..2048.
    FontMetrics metrics(int face, double sizePx) const;
    // Advance only (no rendering); the glyph is cached either way.
    double advance(int face, char32_t cp, double sizePx, bool bold);
    // The glyph with its mask rendered. The reference stays valid until clearCache()
    // or the library's destruction.
    const Glyph& glyph(int face, char32_t cp, double sizePx, bool bold);

    GlyphCacheStats cacheStats() const;
    void clearCache();

    // Expires when this library is destroyed; layouts made with it check it.
    std::weak_ptr<void> lifetime() const { return alive_; }

    // The font file fontconfig picks for Japanese text, or "" (no check that it opens).
    static std::string findJapaneseFont();
    // Tried first: fontconfig's answer for IPAGothic wherever its package is installed.
    static constexpr const char* kFallbackPath = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

private:
    struct Impl;
    Glyph& entry(int face, char32_t cp, double sizePx, bool bold, bool needMask);

    std::unique_ptr<Impl> impl_;
    std::shared_ptr<int> alive_;
    FontLibrary* previous_ = nullptr;
};

// Quantises a pixel size the way the library does (1/64 px, clamped).
int32_t sizeKey(double sizePx);

}  // namespace rt::text
