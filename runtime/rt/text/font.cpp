/*
 * Opens font faces with FreeType and turns characters into cached advances and coverage masks.
 * Face 0 is the default: it answers unknown names and face numbers out of range, and supplies
 * characters another face lacks. Measuring and drawing go through the same entry() function, which
 * fills a cache entry in up to two steps, the advance first and the mask once it is asked for.
 * Each library becomes the current one of its thread when built and restores the previous one when
 * destroyed, so libraries on a thread must be destroyed in reverse order.
 */
#include "rt/text/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace rt::text {

namespace {

// Per thread: a library is current only on the thread that built it.
thread_local FontLibrary* g_current = nullptr;

std::string ftErrorText(FT_Error err) {
    const char* s = FT_Error_String(err);
    std::string out = s ? s : "FreeType error";
    char code[16];
    std::snprintf(code, sizeof code, " (0x%02x)", unsigned(err));
    return out + code;
}

constexpr int32_t kMinSize = 64;         // 1 px in 26.6
constexpr int32_t kMaxSize = 2048 * 64;  // keeps the key in 18 bits
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

// Packs the code point in bits 0 to 20, the size in 21 to 38, bold in 39 and the face from 40 up.
// The largest size, 131072, needs all 18 of its bits; a wider field would run into its neighbour.
uint64_t glyphKey(int face, char32_t cp, int32_t size, bool bold) {
    return (uint64_t(face & 0xFF) << 40) | (uint64_t(bold) << 39) | (uint64_t(size) << 21) |
           uint64_t(cp & 0x1FFFFF);
}

}  // namespace

int32_t sizeKey(double sizePx) {
    if (!(sizePx > 0)) return kMinSize;  // also catches NaN
    // Sizes are told apart in steps of 1/64 px: 12.3 px gives 787.2 and is stored as 787. Clamping
    // comes before the cast, so a huge or infinite size cannot overflow the integer.
    double v = std::round(sizePx * 64.0);
    return int32_t(std::clamp(v, double(kMinSize), double(kMaxSize)));
}

struct FontLibrary::Impl {
    struct Face {
        FT_Face face = nullptr;
        std::string path;
        std::string family;
        int32_t size = 0;  // the char size currently set on the face
        double ascent = 0, descent = 0;  // in em
    };
    FT_Library lib = nullptr;
    std::vector<Face> faces;
    std::map<std::string, int> names;
    std::unordered_map<uint64_t, Glyph> cache;  // node-based: references stay valid
    GlyphCacheStats stats;

    ~Impl() {
        // Faces go first, since closing the library also frees the faces still open in it.
        for (auto& f : faces) FT_Done_Face(f.face);
        if (lib) FT_Done_FreeType(lib);
    }

    // Opens a scalable face; on failure returns false with a reason.
    bool open(const std::string& path, int index, std::string& why) {
        FT_Face f = nullptr;
        FT_Error err = FT_New_Face(lib, path.c_str(), index, &f);
        if (err) {
            why = "cannot open '" + path + "': " + ftErrorText(err);
            return false;
        }
        // Masks are rendered from outlines at any size, so a font with bitmaps only is turned
        // away. It is not in the list yet and has to be closed here.
        if (!FT_IS_SCALABLE(f)) {
            FT_Done_Face(f);
            why = "'" + path + "' has no scalable outlines";
            return false;
        }
        FT_Select_Charmap(f, FT_ENCODING_UNICODE);
        Face face;
        face.face = f;
        face.path = path;
        face.family = f->family_name ? f->family_name : "";
        // The larger of the hhea and Windows extents: the hhea descent of CJK fonts is
        // often shallower than their Latin descenders, which would then leave the box.
        double asc = f->ascender, desc = -f->descender;
        // Version 0xFFFF marks a font without this table.
        if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
            asc = std::max(asc, double(os2->usWinAscent));
            desc = std::max(desc, double(os2->usWinDescent));
        }
        // Stored per em so that metrics() only has to multiply: 880 of 1000 units is 0.88 em, or
        // 14.08 px at 16 px.
        double upem = f->units_per_EM ? f->units_per_EM : 1000;
        face.ascent = asc / upem;
        face.descent = desc / upem;
        faces.push_back(std::move(face));
        return true;
    }

    FT_Face sized(int face, int32_t size) {
        Face& f = faces[size_t(face)];
        // A FreeType face has one active size, so it is set again only when the wanted size
        // differs. Code that changes the size elsewhere must update this field too.
        if (f.size != size) {
            FT_Set_Char_Size(f.face, 0, size, 72, 72);  // 72 dpi: points are pixels
            f.size = size;
        }
        return f.face;
    }
};

std::string FontLibrary::findJapaneseFont() {
    FcConfig* cfg = FcInitLoadConfigAndFonts();
    if (!cfg) return {};
    std::string path;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic:lang=ja"));
    if (pat) {
        FcConfigSubstitute(cfg, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult res = FcResultNoMatch;
        if (FcPattern* m = FcFontMatch(cfg, pat, &res)) {
            FcChar8* file = nullptr;
            FcLangSet* langs = nullptr;
            // A match always comes back; only take it if it really covers Japanese.
            if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch &&
                FcPatternGetLangSet(m, FC_LANG, 0, &langs) == FcResultMatch &&
                FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual)
                path = reinterpret_cast<const char*>(file);
            // The file name and language set belong to the match, so the path is copied out before
            // this.
            FcPatternDestroy(m);
        }
        FcPatternDestroy(pat);
    }
    FcConfigDestroy(cfg);
    return path;
}

FontLibrary::FontLibrary(const std::string& fontPath) : impl_(std::make_unique<Impl>()) {
    if (FT_Error err = FT_Init_FreeType(&impl_->lib))
        throw FontError("rt::text: FreeType failed to start: " + ftErrorText(err));

    std::string why;
    if (!fontPath.empty()) {
        // A path given explicitly has no fallback: failing to open it throws.
        if (!impl_->open(fontPath, 0, why)) throw FontError("rt::text: font path setting: " + why);
    } else {
        std::vector<std::string> tried;
        // Leaves the face in the list only if it is usable; otherwise the reason is kept for the
        // final error message.
        auto tryJapanese = [&](const std::string& path) {
            if (path.empty()) return false;
            if (!impl_->open(path, 0, why)) {
                tried.push_back(why);
                return false;
            }
            if (FT_Get_Char_Index(impl_->faces.back().face, U'\u3042') == 0) {
                tried.push_back("'" + path + "' has no Japanese glyphs");
                // Face has no destructor of its own, so the handle is closed before its entry is
                // removed.
                FT_Done_Face(impl_->faces.back().face);
                impl_->faces.pop_back();
                return false;
            }
            return true;
        };
        // The packaged font where its package puts it is what fontconfig answers for
        // IPAGothic; asking it first would read every configuration file at each start.
        if (!tryJapanese(kFallbackPath)) {
            std::string found = findJapaneseFont();
            if (found.empty()) tried.push_back("fontconfig knows no font for IPAGothic / lang ja");
            else if (found != kFallbackPath) tryJapanese(found);
        }
        if (impl_->faces.empty()) {
            std::string msg = "rt::text: no Japanese font could be opened";
            for (auto& t : tried) msg += "; " + t;
            msg += ". Install fonts-ipafont-gothic or set the font path.";
            throw FontError(msg);
        }
    }
    // The empty name and the font's own family name both lead to the default face.
    impl_->names[""] = 0;
    impl_->names[impl_->faces[0].family] = 0;
    alive_ = std::make_shared<int>(0);
    // Done last, so a constructor that throws leaves the current library unchanged.
    previous_ = g_current;
    g_current = this;
}

FontLibrary::~FontLibrary() {
    if (g_current == this) g_current = previous_;
}

FontLibrary* FontLibrary::current() { return g_current; }

const std::string& FontLibrary::defaultFontPath() const { return impl_->faces[0].path; }
const std::string& FontLibrary::defaultFamily() const { return impl_->faces[0].family; }

bool FontLibrary::addFont(const std::string& name, const std::string& path, std::string* error) {
    // Keeps face numbers within the 8 bits glyphKey() has for them.
    if (impl_->faces.size() >= 255) {
        if (error) *error = "too many faces";
        return false;
    }
    std::string why;
    if (!impl_->open(path, 0, why)) {
        if (error) *error = why;
        return false;
    }
    // A name already in use now points to the new face. The old one stays open in its place, so
    // face numbers handed out earlier remain valid.
    impl_->names[name] = int(impl_->faces.size() - 1);
    return true;
}

int FontLibrary::resolveFace(const std::string& name) const {
    auto it = impl_->names.find(name);
    return it == impl_->names.end() ? 0 : it->second;
}

FontMetrics FontLibrary::metrics(int face, double sizePx) const {
    if (face < 0 || size_t(face) >= impl_->faces.size()) face = 0;
    const auto& f = impl_->faces[size_t(face)];
    // Goes through the same rounding as the glyphs, so line metrics and glyphs agree on the size.
    double px = sizeKey(sizePx) / 64.0;
    return {f.ascent * px, f.descent * px};
}

bool FontLibrary::hasGlyph(int face, char32_t cp) const {
    if (face < 0 || size_t(face) >= impl_->faces.size()) face = 0;
    // Follows the fallback in entry(): a character counts as present if the chosen face or the
    // default one has it.
    return FT_Get_Char_Index(impl_->faces[size_t(face)].face, FT_ULong(cp)) != 0 ||
           FT_Get_Char_Index(impl_->faces[0].face, FT_ULong(cp)) != 0;
}

double FontLibrary::advance(int face, char32_t cp, double sizePx, bool bold) {
    // Asks for no mask, so measuring text does not render it.
    return entry(face, cp, sizePx, bold, false).advance;
}

// The reference points into the cache and holds until clearCache() or the end of the library.
const Glyph& FontLibrary::glyph(int face, char32_t cp, double sizePx, bool bold) {
    return entry(face, cp, sizePx, bold, true);
}

Glyph& FontLibrary::entry(int face, char32_t cp, double sizePx, bool bold, bool needMask) {
    if (face < 0 || size_t(face) >= impl_->faces.size()) face = 0;
    const int32_t size = sizeKey(sizePx);
    const uint64_t key = glyphKey(face, cp, size, bold);
    auto it = impl_->cache.find(key);
    // An entry that advance() created has no mask yet. A later glyph() call counts as a miss and
    // completes that same entry.
    if (it != impl_->cache.end() && (it->second.rendered || !needMask)) {
        ++impl_->stats.hits;
        return it->second;
    }
    ++impl_->stats.misses;
    Glyph& g = impl_->cache[key];

    // A character the chosen face lacks comes from the default face.
    int use = face;
    FT_UInt index = FT_Get_Char_Index(impl_->faces[size_t(use)].face, FT_ULong(cp));
    // Index 0 is the font's missing-glyph shape. If the default face lacks the character too, the
    // chosen face's own shape is used. The key keeps the requested face, so a repeat is found
    // without another search.
    if (index == 0 && use != 0) {
        FT_UInt fallback = FT_Get_Char_Index(impl_->faces[0].face, FT_ULong(cp));
        if (fallback != 0) {
            use = 0;
            index = fallback;
        }
    }
    FT_Face f = impl_->sized(use, size);
    if (FT_Load_Glyph(f, index, kLoadFlags) != 0 && FT_Load_Glyph(f, 0, kLoadFlags) != 0) {
        g.rendered = true;  // nothing drawable; keep the empty entry
        return g;
    }
    FT_GlyphSlot slot = f->glyph;
    // Faux bold: widen the outline by 1/24 em, as FreeType's own emboldening does.
    const FT_Pos strength = bold ? FT_Pos(size / 24) : 0;
    // At 24 px the size is 1536 and the strength 64, which makes the advance 1 px wider.
    if (strength && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_Outline_EmboldenXY(&slot->outline, strength, strength);
    // The linear advance is 16.16 fixed point, so 655360 means 10 px; the strength is in 1/64 px.
    g.advance = slot->linearHoriAdvance / 65536.0 + strength / 64.0;
    if (!needMask) return g;

    // Set before rendering, so a glyph that fails to render keeps its advance and an empty mask
    // and is not tried again.
    g.rendered = true;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& bm = slot->bitmap;
    g.width = int(bm.width);
    g.height = int(bm.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.coverage.assign(size_t(g.width) * size_t(g.height), 0);
    for (int y = 0; y < g.height; ++y) {
        // Rows can be padded, and a negative pitch stores them bottom up: with 3 rows and a pitch
        // of -8, the top row is read at offset 16. The copy is top down and without padding.
        const unsigned char* row = bm.pitch >= 0 ? bm.buffer + ptrdiff_t(y) * bm.pitch
                                                 : bm.buffer + ptrdiff_t(g.height - 1 - y) * -bm.pitch;
        std::memcpy(g.coverage.data() + size_t(y) * size_t(g.width), row, size_t(g.width));
    }
    return g;
}

GlyphCacheStats FontLibrary::cacheStats() const {
    GlyphCacheStats s = impl_->stats;
    s.entries = impl_->cache.size();
    return s;
}

void FontLibrary::clearCache() {
    // Frees the entries, so glyph references obtained earlier must not be used after this.
    impl_->cache.clear();
    impl_->stats = {};
}

}  // namespace rt::text
