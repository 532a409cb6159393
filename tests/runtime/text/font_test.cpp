/*
 * Tests how font faces are opened, how glyphs are rendered and cached, and how sizes, weights and
 * face names are resolved. The first group builds its own FontLibrary objects and watches which
 * one is current; the rest use the library shared through fonts(). That library's cache persists
 * between lookups, so tests that count hits and misses clear it first. Several tests hold glyph
 * references across further lookups and rely on them staying valid.
 */
#include "rt/text/font.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "text_test_util.h"

namespace rt::text {
namespace {

using testing::FontSuite;

TEST(TextFontOpen, FindsAJapaneseFaceByDefault) {
    FontLibrary lib;
    EXPECT_FALSE(lib.defaultFontPath().empty());
    // Discovery is expected to pick this family, so the test depends on the font being installed
    // on the machine.
    EXPECT_EQ(lib.defaultFamily(), "IPAGothic");
    EXPECT_GT(lib.glyph(0, U'漢', 24, false).width, 0);
}

TEST(TextFontOpen, ExplicitPathOverridesDiscovery) {
    FontLibrary lib(FontLibrary::kFallbackPath);
    EXPECT_EQ(lib.defaultFontPath(), FontLibrary::kFallbackPath);
}

TEST(TextFontOpen, MissingOrInvalidFontIsAClearError) {
    // The current library may already be set or be null here, so the tests compare with this saved
    // value and assume neither.
    FontLibrary* before = FontLibrary::current();
    // The stream lives in its own block so that it is closed, and the text written out, before a
    // library tries to open the file.
    const auto junk = std::filesystem::temp_directory_path() / "rt_text_not_a_font.ttf";
    { std::ofstream(junk) << "this is not a font"; }
    for (std::string path : {std::string("/nonexistent/dir/missing-font.ttf"), junk.string()}) {
        SCOPED_TRACE(path);
        try {
            FontLibrary lib(path);
            ADD_FAILURE() << "opened " << path;
        } catch (const FontError& e) {
            // The message must name the path that was tried, for the missing file and the
            // unreadable one alike.
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
        // A failed library never became the current one.
        EXPECT_EQ(FontLibrary::current(), before);
    }
    std::filesystem::remove(junk);
}

TEST(TextFontOpen, CurrentIsTheInnermostLiveLibrary) {
    FontLibrary* before = FontLibrary::current();
    {
        FontLibrary outer(FontLibrary::kFallbackPath);
        EXPECT_EQ(FontLibrary::current(), &outer);
        {
            FontLibrary inner(FontLibrary::kFallbackPath);
            EXPECT_EQ(FontLibrary::current(), &inner);
        }
        // Libraries nest like a stack: construction makes one current, and destruction hands the
        // role back to the one before it.
        EXPECT_EQ(FontLibrary::current(), &outer);
    }
    EXPECT_EQ(FontLibrary::current(), before);
}

using TextFont = FontSuite;

TEST_F(TextFont, CacheHitsOnRepeatedGlyphs) {
    fonts().clearCache();
    const Glyph& first = fonts().glyph(0, U'語', 24, false);
    GlyphCacheStats s1 = fonts().cacheStats();
    EXPECT_EQ(s1.misses, 1u);
    EXPECT_EQ(s1.entries, 1u);
    const Glyph& again = fonts().glyph(0, U'語', 24, false);
    GlyphCacheStats s2 = fonts().cacheStats();
    // Equal addresses show that the second lookup returned the cached object and not a fresh
    // rendering that looks the same.
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(s2.hits, s1.hits + 1);
    EXPECT_EQ(s2.misses, s1.misses);
    EXPECT_EQ(s2.entries, 1u);

    // Size and weight are part of the key; an advance lookup is served by the same entry.
    fonts().glyph(0, U'語', 25, false);
    fonts().glyph(0, U'語', 24, true);
    fonts().advance(0, U'語', 24, false);
    GlyphCacheStats s3 = fonts().cacheStats();
    // The keys so far are 24 regular, 25 regular and 24 bold. The advance lookup at 24 regular
    // finds the first, so entries and misses both stop at 3.
    EXPECT_EQ(s3.entries, 3u);
    EXPECT_EQ(s3.misses, 3u);
}

TEST_F(TextFont, AdvanceLookupThenRenderFillsTheMask) {
    fonts().clearCache();
    EXPECT_GT(fonts().advance(0, U'字', 30, false), 0);
    // The advance lookup has already made an entry for this key, so glyph() must notice that it
    // lacks a mask and render it, not return it as it is.
    const Glyph& g = fonts().glyph(0, U'字', 30, false);
    EXPECT_TRUE(g.rendered);
    EXPECT_GT(g.width, 0);
    // One byte per pixel, with no padding at the row ends.
    EXPECT_EQ(g.coverage.size(), size_t(g.width) * size_t(g.height));
}

TEST_F(TextFont, RenderingIsRepeatable) {
    // The mask is copied, because clearing the cache drops the glyph that owns it.
    std::vector<uint8_t> before = fonts().glyph(0, U'あ', 24, false).coverage;
    fonts().clearCache();
    EXPECT_EQ(fonts().glyph(0, U'あ', 24, false).coverage, before);
}

TEST_F(TextFont, GlyphsScaleWithSize) {
    const Glyph& small = fonts().glyph(0, U'国', 24, false);
    const Glyph& big = fonts().glyph(0, U'国', 48, false);
    // Masks have whole-pixel sizes, so rounding can shift the doubled size by a pixel or two.
    // Advances are not rounded and must double exactly.
    EXPECT_NEAR(big.width, 2 * small.width, 2);
    EXPECT_NEAR(big.height, 2 * small.height, 2);
    EXPECT_DOUBLE_EQ(fonts().advance(0, U'国', 48, false), 2 * fonts().advance(0, U'国', 24, false));
    // The glyph sits on the baseline inside the em box.
    EXPECT_GT(small.top, 0);
    EXPECT_LE(small.top, 24);
    EXPECT_GE(small.left, 0);
}

TEST_F(TextFont, BoldIsWiderAndInkier) {
    auto ink = [](const Glyph& g) {
        long sum = 0;
        // Summed coverage measures how much a glyph darkens, independent of its mask size.
        for (uint8_t c : g.coverage) sum += c;
        return sum;
    };
    EXPECT_GT(fonts().advance(0, U'A', 24, true), fonts().advance(0, U'A', 24, false));
    EXPECT_GT(ink(fonts().glyph(0, U'木', 24, true)), ink(fonts().glyph(0, U'木', 24, false)));
}

TEST_F(TextFont, MetricsAreProportionalAndCoverTheEm) {
    FontMetrics m24 = fonts().metrics(0, 24), m12 = fonts().metrics(0, 12);
    EXPECT_GT(m24.ascent, 0);
    EXPECT_GT(m24.descent, 0);
    EXPECT_GE(m24.height(), 24);
    EXPECT_DOUBLE_EQ(m24.ascent, 2 * m12.ascent);
    // Descenders of Latin glyphs stay inside the line.
    const Glyph& g = fonts().glyph(0, U'g', 24, false);
    // top counts rows above the baseline, so height minus top is what hangs below it: height 18
    // and top 13 would leave 5. Half a pixel is allowed for rounding.
    EXPECT_LE(g.height - g.top, m24.descent + 0.5);
}

TEST_F(TextFont, SizesAreClampedNotRejected) {
    for (double s : {0.0, -5.0, 1e9}) {
        SCOPED_TRACE(s);
        EXPECT_GE(fonts().advance(0, U'a', s, false), 0);
    }
    // Sizes collapse onto the limits before they become a cache key: 0 gives the key of 1, and 1e9
    // the key of 2048.
    EXPECT_EQ(sizeKey(0), sizeKey(1));
    EXPECT_EQ(sizeKey(1e9), sizeKey(2048));
}

// What the face lacks draws as its missing-glyph box; a face index out of range is the
// default face, as everywhere else.
TEST_F(TextFont, HasGlyphTellsTheCharactersTheFaceLacks) {
    const struct {
        char32_t cp;
        bool has;
    } cases[] = {{U'あ', true}, {U'A', true}, {U'×', true}, {U'…', true}, {U'☝', false}, {U'\uE000', false}};
    for (const auto& c : cases) {
        EXPECT_EQ(fonts().hasGlyph(0, c.cp), c.has) << std::hex << uint32_t(c.cp);
        EXPECT_EQ(fonts().hasGlyph(99, c.cp), c.has) << std::hex << uint32_t(c.cp);
    }
}

TEST_F(TextFont, FaceNames) {
    EXPECT_EQ(fonts().resolveFace(""), 0);
    EXPECT_EQ(fonts().resolveFace("NoSuchFont"), 0);
    std::string why;
    // A failed addFont() reports the path through why and leaves the name unregistered, so
    // resolving it gives face 0 like any unknown name.
    EXPECT_FALSE(fonts().addFont("Broken", "/nonexistent/x.ttf", &why));
    EXPECT_NE(why.find("/nonexistent/x.ttf"), std::string::npos);
    EXPECT_EQ(fonts().resolveFace("Broken"), 0);

    const char* minchoPath = "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf";
    // The skip comes after the checks that need no second font, so those run on every machine.
    if (!std::filesystem::exists(minchoPath)) GTEST_SKIP() << "no second Japanese face installed";
    ASSERT_TRUE(fonts().addFont("Mincho", minchoPath));
    int mincho = fonts().resolveFace("Mincho");
    EXPECT_GT(mincho, 0);
    // Different masks for one character and size also show that the face is part of the cache key;
    // otherwise the second lookup would return the first face's glyph.
    EXPECT_NE(fonts().glyph(mincho, U'永', 24, false).coverage, fonts().glyph(0, U'永', 24, false).coverage);
}

}  // namespace
}  // namespace rt::text
