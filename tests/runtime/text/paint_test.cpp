/*
 * Draws short texts into fully transparent bitmaps and judges the painter by the pixels left
 * behind. Layout tests pass the result of lay to drawLayout, while caption tests hand drawCaption
 * a box and leave the line breaking to it. Most then reduce the bitmap to its ink bounds with
 * inkOf. The font library is shared by the whole suite, so glyphs cached by one test can still be
 * there in the next.
 */
#include "rt/text/paint.h"

#include <gtest/gtest.h>

#include "rt/raster/bitmap_data.h"
#include "rt/text/caption.h"
#include "text_test_util.h"

namespace rt::text {
namespace {

struct Ink {
    // The start values are inverted so that the first pixel sets all four bounds. Without ink they
    // stay meaningless, so check any() before relying on them.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive bounds of drawn pixels
    long pixels = 0;
    bool any() const { return pixels > 0; }
    // The 1 turns inclusive pixel indices into edges: ink in columns 10 to 19 spans 10 to 20, so
    // the centre is 15.
    double cx() const { return (x0 + x1 + 1) / 2.0; }
    double cy() const { return (y0 + y1 + 1) / 2.0; }
};

// Any non-zero alpha counts, so faint antialiased edges widen the bounds and black text is still
// ink.
Ink inkOf(const BitmapData& b) {
    Ink k;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (b.getPixel32(x, y) >> 24) {
                k.x0 = std::min(k.x0, x);
                k.y0 = std::min(k.y0, y);
                k.x1 = std::max(k.x1, x);
                k.y1 = std::max(k.y1, y);
                ++k.pixels;
            }
    return k;
}

class TextPaint : public testing::FontSuite {
protected:
    // The colour is 0xRRGGBB without alpha; solid parts of the text come out with alpha 0xFF.
    static TextFormat coloured(double size, uint32_t rgb) {
        TextFormat f = sized(size);
        f.color = rgb;
        return f;
    }
};

TEST_F(TextPaint, DrawsInTheFormatColourInsideTheTextBox) {
    BitmapData b(200, 80, true, 0);
    Layout l = lay("漢字テスト", 1000, false, coloured(24, 0xFF0000));
    drawLayout(b, fonts(), l, Matrix::translation(10, 20));
    Ink k = inkOf(b);
    ASSERT_TRUE(k.any());
    EXPECT_GE(k.x0, 10);
    EXPECT_GE(k.y0, 20);
    EXPECT_LE(k.x1, 10 + l.textWidth);
    EXPECT_LE(k.y1, 20 + l.textHeight);
    // Solid stems are exactly the colour.
    bool solid = false;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) solid |= b.getPixel32(x, y) == 0xFFFF0000u;
    EXPECT_TRUE(solid);
}

TEST_F(TextPaint, ScaledTextIsRasterisedAtItsScreenSize) {
    // Drawing 24 px text through a 2x matrix gives the same pixels as 48 px text:
    // glyphs are rendered at the size they appear, not magnified.
    BitmapData viaMatrix(300, 120, true, 0), direct(300, 120, true, 0);
    drawLayout(viaMatrix, fonts(), lay("永あA", 1000, false, coloured(24, 0)), Matrix{2, 0, 0, 2, 5, 7});
    drawLayout(direct, fonts(), lay("永あA", 1000, false, coloured(48, 0)), Matrix::translation(5, 7));
    // Two blank bitmaps would also compare equal, so one must be shown to hold ink.
    EXPECT_TRUE(inkOf(direct).any());
    EXPECT_TRUE(viaMatrix.samePixels(direct));
}

TEST_F(TextPaint, RotatedTextStillDraws) {
    BitmapData b(120, 120, true, 0);
    Matrix m;
    m.rotate(0.5);
    m.translate(40, 20);
    drawLayout(b, fonts(), lay("回転", 1000, false, coloured(24, 0)), m);
    // A floor on the pixel count is enough here; the exact shape of the turned glyphs is not
    // checked.
    EXPECT_GT(inkOf(b).pixels, 40);
}

TEST_F(TextPaint, ColourTransformAndAlpha) {
    Layout l = lay("色", 1000, false, coloured(24, 0xFF0000));
    BitmapData tinted(40, 40, true, 0);
    drawLayout(tinted, fonts(), l, {}, ColorTransform::tint(0x00FF00));
    bool green = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            uint32_t p = tinted.getPixel32(x, y);
            // Clear pixels carry no text colour, so only drawn ones must be green.
            if (p >> 24) {
                EXPECT_EQ(p & 0xFFFFFF, 0x00FF00u);
            }
            green |= p == 0xFF00FF00u;
        }
    // The loop's colour check passes on a blank bitmap; this demands at least one opaque green
    // pixel.
    EXPECT_TRUE(green);

    BitmapData faded(40, 40, true, 0);
    ColorTransform invisible;
    invisible.alphaMultiplier = 0;
    drawLayout(faded, fonts(), l, {}, invisible);
    EXPECT_FALSE(inkOf(faded).any());
    // The final 0 must hide the text by itself, with a default colour transform. The bitmap can be
    // reused because the check above found it blank.
    drawLayout(faded, fonts(), l, {}, {}, nullptr, 0);
    EXPECT_FALSE(inkOf(faded).any());
}

TEST_F(TextPaint, ClipLimitsThePixels) {
    BitmapData full(200, 40, true, 0), clipped(200, 40, true, 0);
    Layout l = lay("あいうえおかき", 1000, false, coloured(24, 0));
    drawLayout(full, fonts(), l, {});
    Rect clip{0, 0, 50, 40};
    drawLayout(clipped, fonts(), l, {}, {}, &clip);
    Ink k = inkOf(clipped);
    ASSERT_TRUE(k.any());
    EXPECT_LT(k.x1, 50);
    // The unclipped text runs past x = 50, which proves that the clip cut it and not a short line.
    EXPECT_GT(inkOf(full).x1, 50);
}

TEST_F(TextPaint, OffscreenLinesRenderNoGlyphs) {
    BitmapData b(100, 30, true, 0);
    Layout l = lay("上\n下の行", 1000, false, coloured(24, 0));
    // Cleared after the layout is made, so that the count below covers the drawing alone.
    fonts().clearCache();
    drawLayout(b, fonts(), l, Matrix::translation(0, -200));
    EXPECT_EQ(fonts().cacheStats().entries, 0u);
}

TEST_F(TextPaint, CaptionIsCentredAndWrapped) {
    BitmapData b(200, 200, true, 0);
    Rect box{20, 30, 120, 100};
    drawCaption(b, box, "ボタン", 20, 0xFF000000, {}, {}, nullptr, &fonts());
    Ink k = inkOf(b);
    ASSERT_TRUE(k.any());
    EXPECT_NEAR(k.cx(), box.x + box.width / 2, 2);
    EXPECT_NEAR(k.cy(), box.y + box.height / 2, 3);

    BitmapData w(200, 200, true, 0);
    drawCaption(w, box, "とても長いキャプションは箱の幅で折り返す", 20, 0xFF000000, {}, {}, nullptr, &fonts());
    Ink kw = inkOf(w);
    EXPECT_GE(kw.x0, box.x);
    EXPECT_LE(kw.x1, box.right());
    // One line of 20 px text cannot be this tall, so the caption must have wrapped.
    EXPECT_GT(kw.y1 - kw.y0, 40);  // several lines
    EXPECT_NEAR(kw.cy(), box.y + box.height / 2, 3);
}

TEST_F(TextPaint, CaptionFollowsTheMatrixAndColour) {
    BitmapData b(300, 300, true, 0);
    Rect box{0, 0, 100, 50};
    drawCaption(b, box, "中", 20, 0x800000FF, Matrix{2, 0, 0, 2, 10, 10}, {}, nullptr, &fonts());
    Ink k = inkOf(b);
    ASSERT_TRUE(k.any());
    // The box centre (50, 25) doubles to (100, 50), then moves by 10 each way to (110, 60).
    EXPECT_NEAR(k.cx(), 10 + 100, 2);
    EXPECT_NEAR(k.cy(), 10 + 50, 3);
    EXPECT_GE(k.x1 - k.x0, 30);  // drawn at 40 px
    uint32_t maxAlpha = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x) maxAlpha = std::max(maxAlpha, b.getPixel32(x, y) >> 24);
    // The colour's top byte 0x80 is 128. The maximum is used because glyph edges are fainter than
    // solid strokes.
    EXPECT_NEAR(double(maxAlpha), 128, 1);
}

TEST_F(TextPaint, CaptionUsesTheCurrentLibrary) {
    // The call below names no library, so this first makes sure the current one is the suite's.
    ASSERT_EQ(FontLibrary::current(), &fonts());
    BitmapData b(100, 100, true, 0);
    drawCaption(b, {0, 0, 100, 100}, "現", 20, 0xFF000000, {}, {}, nullptr);
    EXPECT_TRUE(inkOf(b).any());
}

}  // namespace
}  // namespace rt::text
