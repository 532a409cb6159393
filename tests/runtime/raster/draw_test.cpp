// The compositing primitives: drawBitmap, fillRect, drawRectOutline, blendMask.
#include "rt/raster/raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "rt/raster/pixel_ops.h"

namespace rt {
namespace {

// Draws into small bitmaps and checks which pixels changed and to what value, under various
// matrices, colour transforms, clips and draw windows. Small cases compare with values worked out
// by hand; the broad ones run seeded random input against a reference, which is a double-precision
// inverse mapping, the same shape sent down another drawing path, or a full draw. The rule behind
// most expectations is that a pixel is painted when its centre, mapped back through the matrix,
// falls inside the source. The fixed seeds make a reported iteration repeatable, but adding or
// moving an rng call changes all the cases after it.
constexpr uint32_t kRed = 0xFFFF0000u, kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;

// Returns the largest difference in any of the four bytes, alpha included. It serves checks where
// converting between straight and premultiplied colour may be a step off.
int channelDistance(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

// Opaque pixel (x, y) = 0xFF0000xy, to see which source pixel went where.
uint32_t id(int x, int y) { return 0xFF000000u | uint32_t(x << 4 | y); }
// Coordinates stay readable only below 16, which suits the small sources used here.
BitmapData numbered(int w, int h) {
    BitmapData s(w, h, true, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.setPixel32(x, y, id(x, y));
    return s;
}

// Each rng() value supplies a whole pixel, so alpha is as random as the colour; with transparent =
// false the bitmap ignores that alpha. The same size, flag and seed give the same picture.
BitmapData randomBitmap(int w, int h, uint32_t seed, bool transparent = true) {
    std::mt19937 rng(seed);
    BitmapData b(w, h, transparent, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.setPixel32(x, y, rng());
    return b;
}

// Compares straight ARGB, so passing 0 counts fully clear pixels and passing an opaque colour
// finds only exact matches.
int countPixels(const BitmapData& b, uint32_t argb) {
    int n = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) n += b.getPixel32(x, y) == argb;
    return n;
}

// ---- drawBitmap ---------------------------------------------------------------------

TEST(RasterDrawBitmap, IdentityBlitIsPixelExact) {
    BitmapData src = randomBitmap(37, 23, 1);
    BitmapData dst(37, 23, true, 0);
    drawBitmap(dst, src, Matrix{});
    EXPECT_TRUE(dst.samePixels(src));  // anything over nothing is itself

    // An opaque source must replace whatever lies below it, even translucent pixels, without any
    // rounding.
    BitmapData opaque = randomBitmap(20, 20, 2, false);
    BitmapData under = randomBitmap(30, 30, 3);
    drawBitmap(under, opaque, Matrix::translation(5, 7));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(under.getPixel32(x + 5, y + 7), opaque.getPixel32(x, y));
}

TEST(RasterDrawBitmap, SourceOverWithHalfAlpha) {
    BitmapData src(1, 1, true, 0x80FF0000u);
    BitmapData dst(1, 1, true, kWhite);
    drawBitmap(dst, src, Matrix{});
    // Red is 128 + 255 * 127 / 255 = 255; green and blue get only the white share, 127 or 0x7F.
    EXPECT_EQ(dst.getPixel32(0, 0), 0xFFFF7F7Fu);

    BitmapData clear(1, 1, true, 0);
    drawBitmap(clear, src, Matrix{});
    drawBitmap(clear, src, Matrix{});  // two halves: alpha 128 + 127 * 128/255
    // The second layer adds 127 * 128 / 255, about 64, so alpha is 192 or 0xC0. Premultiplied red
    // grows by the same amount, and straight red therefore stays 0xFF.
    EXPECT_EQ(clear.getPixel32(0, 0), 0xC0FF0000u);
}

TEST(RasterDrawBitmap, WhiteOverAnythingIsWhiteAndClearChangesNothing) {
    BitmapData white(8, 8, true, kWhite);
    BitmapData clear(8, 8, true, 0);
    BitmapData dst = randomBitmap(8, 8, 4);
    auto before = dst.clone();
    drawBitmap(dst, clear, Matrix{});
    // Repeats the check with skew and smoothing, where interpolation at the borders could
    // otherwise leave faint traces.
    drawBitmap(dst, clear, Matrix{1.5, 0.2, -0.3, 0.9, 1, 1}, {}, nullptr, true);
    EXPECT_TRUE(dst.samePixels(*before));
    drawBitmap(dst, white, Matrix{});
    EXPECT_EQ(countPixels(dst, kWhite), 64);
}

TEST(RasterDrawBitmap, FractionalTranslationWithoutSmoothingSnaps) {
    BitmapData src = numbered(2, 1);
    BitmapData a(4, 2, true, 0);
    drawBitmap(a, src, Matrix::translation(0.4, 0.4));  // centres 0.5 map to 0.1: no shift
    EXPECT_EQ(a.getPixel32(0, 0), id(0, 0));
    EXPECT_EQ(a.getPixel32(1, 0), id(1, 0));
    // Centre 2.5 maps back to 2.1, past the source width of 2.
    EXPECT_EQ(a.getPixel32(2, 0), 0u);
    BitmapData b(4, 2, true, 0);
    drawBitmap(b, src, Matrix::translation(0.6, 0.6));  // centres map to -0.1: shifted one
    EXPECT_EQ(b.getPixel32(0, 0), 0u);
    EXPECT_EQ(b.getPixel32(0, 1), 0u);
    EXPECT_EQ(b.getPixel32(1, 1), id(0, 0));
    EXPECT_EQ(b.getPixel32(2, 1), id(1, 0));
    EXPECT_EQ(b.getPixel32(3, 1), 0u);
    // Identical to the same placement through the general (scaled) path.
    BitmapData c(4, 2, true, 0);
    // A scale that is not exactly 1 avoids the plain translation path. Over two pixels the error
    // is about 2e-7, too small to push a centre at -0.1 or 0.9 across a texel edge.
    drawBitmap(c, src, Matrix{1.0000001, 0, 0, 1, 0.6, 0.6});
    EXPECT_TRUE(c.samePixels(b));
}

TEST(RasterDrawBitmap, FractionalTranslationWithSmoothingInterpolates) {
    BitmapData src(3, 1, true, kBlack);
    src.setPixel32(1, 0, kWhite);
    BitmapData dst(4, 1, true, 0);
    drawBitmap(dst, src, Matrix::translation(0.5, 0), {}, nullptr, true);
    EXPECT_EQ(dst.getPixel32(0, 0), kBlack);       // edge clamps, not faded
    // Centre 1.5 maps back to 1.0, the border between texels 0 and 1, so each has half the weight:
    // 127.5 rounds to 128, or 0x80.
    EXPECT_EQ(dst.getPixel32(1, 0), 0xFF808080u);  // halfway black -> white
    EXPECT_EQ(dst.getPixel32(2, 0), 0xFF808080u);  // halfway white -> black
    EXPECT_EQ(dst.getPixel32(3, 0), 0u);           // centre 3.5 maps to 3: outside
    // A whole-pixel offset with smoothing is still an exact blit.
    BitmapData r = randomBitmap(9, 9, 5);
    BitmapData e(12, 12, true, 0), f(12, 12, true, 0);
    // With a whole-pixel offset each sample falls on a texel centre, so the neighbours have no
    // weight and smoothing must not alter a bit.
    drawBitmap(e, r, Matrix::translation(2, 3), {}, nullptr, true);
    drawBitmap(f, r, Matrix::translation(2, 3), {}, nullptr, false);
    EXPECT_TRUE(e.samePixels(f));
}

TEST(RasterDrawBitmap, ScaleTwoNearest) {
    BitmapData src = numbered(3, 2);
    BitmapData dst(10, 10, true, 0);
    Matrix m = Matrix::scaling(2, 2);
    // Applied after the scale, so the offset is in destination pixels: source (0, 0) starts at (1,
    // 2), not at (2, 4).
    m.translate(1, 2);
    drawBitmap(dst, src, m);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // The 3x2 source doubles to 6x4 pixels. Destination (4, 5), for example, comes from
            // source (3 / 2, 3 / 2) = (1, 1).
            bool inside = x >= 1 && x < 7 && y >= 2 && y < 6;
            EXPECT_EQ(dst.getPixel32(x, y), inside ? id((x - 1) / 2, (y - 2) / 2) : 0u) << x << "," << y;
        }
}

TEST(RasterDrawBitmap, Rotation90MapsCorners) {
    // rotate(90deg): (x, y) -> (-y, x); moved right by the source height.
    BitmapData src = numbered(4, 3);
    BitmapData dst(3, 4, true, 0);
    Matrix m;
    m.rotate(std::numbers::pi / 2);
    // After the rotation x runs from -3 to 0; without this shift the picture would lie entirely
    // left of the bitmap.
    m.translate(3, 0);
    drawBitmap(dst, src, m);
    EXPECT_EQ(dst.getPixel32(2, 0), id(0, 0));  // top-left corner goes top-right
    EXPECT_EQ(dst.getPixel32(2, 3), id(3, 0));  // top-right goes bottom-right
    EXPECT_EQ(dst.getPixel32(0, 0), id(0, 2));  // bottom-left goes top-left
    EXPECT_EQ(dst.getPixel32(0, 3), id(3, 2));
    // The inverse mapping: destination (2, 3) reads source (3, 0). The cosine of pi / 2 is not
    // exactly zero in floating point, but pixel centres lie half a pixel from any texel edge, so
    // no sample changes.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(dst.getPixel32(x, y), id(y, 2 - x));
    // And -90deg back restores the original.
    BitmapData back(4, 3, true, 0);
    Matrix n;
    n.rotate(-std::numbers::pi / 2);
    // The opposite turn puts y between -3 and 0, so this time the picture has to move down by 3.
    n.translate(0, 3);
    drawBitmap(back, dst, n);
    EXPECT_TRUE(back.samePixels(src));
}

TEST(RasterDrawBitmap, ClipRectRespected) {
    BitmapData src(6, 6, true, kRed);
    // Runs the same clip through the translation path and, with a scale of 1.0001, through the
    // general one.
    for (bool general : {false, true}) {
        BitmapData dst(8, 8, true, 0);
        // Covers x 2..4 and y 3..4. That lies well inside the picture drawn at 1..6, so the clip
        // alone decides the result.
        Rect clip{2, 3, 3, 2};
        Matrix m = general ? Matrix{1.0001, 0, 0, 1, 1, 1} : Matrix::translation(1, 1);
        drawBitmap(dst, src, m, {}, &clip);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(dst.getPixel32(x, y), clip.contains(x, y) ? kRed : 0u) << x << "," << y << general;
    }
    BitmapData dst(8, 8, true, 0);
    Rect outside{20, 20, 5, 5};
    drawBitmap(dst, src, Matrix{}, {}, &outside);
    EXPECT_EQ(countPixels(dst, 0), 64);
}

TEST(RasterDrawBitmap, OpaqueDestinationKeepsAlpha255) {
    // The fill has alpha 0, which an opaque bitmap turns into 255.
    BitmapData dst(16, 16, false, 0x336699);
    BitmapData src = randomBitmap(10, 10, 6);
    drawBitmap(dst, src, Matrix{1.3, 0.4, -0.2, 1.1, 2.2, 1.7}, {}, nullptr, true);
    // ColorTransform lists the red, green, blue and alpha multipliers first, then the four offsets
    // in the same order. Here alpha is halved and then raised by 40.
    drawBitmap(dst, src, Matrix::translation(3, 3), ColorTransform{1, 1, 1, 0.5, 0, 0, 0, 40});
    fillRect(dst, {0, 0, 9, 9}, 0x40FFFFFFu, Matrix{});
    // Checks the raw words of all 16 x 16 pixels after three kinds of translucent drawing.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(dst.data()[i] >> 24, 0xFFu);
}

TEST(RasterDrawBitmap, DrawIntoItself) {
    BitmapData b = numbered(4, 4);
    // Source and destination are the same buffer. Pixels must be read as they were before the
    // draw; copying left to right in place would smear column 0 along each row.
    drawBitmap(b, b, Matrix::translation(1, 0));
    EXPECT_EQ(b.getPixel32(0, 0), id(0, 0));
    for (int x = 1; x < 4; ++x) EXPECT_EQ(b.getPixel32(x, 2), id(x - 1, 2));
}

TEST(RasterDrawBitmap, SingularAndDisposedDrawNothing) {
    BitmapData src(4, 4, true, kRed), dst(4, 4, true, 0);
    // A zero scale has no inverse to map pixels back with, NaN spoils every comparison, and a
    // scale of 1e-9 gives a shape that reaches no pixel centre.
    drawBitmap(dst, src, Matrix::scaling(0, 1));
    drawBitmap(dst, src, Matrix{NAN, 0, 0, 1, 0, 0});
    drawBitmap(dst, src, Matrix::scaling(1e-9, 1e-9));
    EXPECT_EQ(countPixels(dst, 0), 16);
    src.dispose();
    drawBitmap(dst, src, Matrix{});
    fillRect(src, {0, 0, 4, 4}, kRed, Matrix{});
    blendMask(src, nullptr, 0, 0, 0, Matrix{}, kRed);
    EXPECT_EQ(countPixels(dst, 0), 16);
    dst.dispose();
    BitmapData other(2, 2);
    // From here the destination is disposed. There are no pixels left to compare, so the test asks
    // only that the calls return.
    drawBitmap(dst, other, Matrix{});
    fillRect(dst, {0, 0, 4, 4}, kRed, Matrix{});
    drawRectOutline(dst, {0, 0, 4, 4}, kRed, Matrix{});
}

// Reference for nearest sampling: map each destination pixel centre back in double
// precision. Pixels whose centre maps (almost) onto a texel edge are ambiguous and
// skipped; everything else must agree bit for bit.
TEST(RasterDrawBitmap, GeneralAffineMatchesReference) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> coef(-2.5, 2.5), off(-10, 40), ang(0, 2 * std::numbers::pi);
    BitmapData src = randomBitmap(13, 9, 7);
    for (int iter = 0; iter < 200; ++iter) {
        Matrix m = Matrix::scaling(coef(rng), coef(rng));
        m.rotate(ang(rng));
        m.translate(off(rng), off(rng));
        // Close to singular, the inverse is so large that tiny rounding errors move the sample to
        // another texel.
        if (std::abs(m.determinant()) < 0.05) continue;
        BitmapData dst = randomBitmap(40, 40, 100 + iter);
        // Keeps the old pixels, because the expected value is the source blended over what was
        // there.
        auto before = dst.clone();
        drawBitmap(dst, src, m);
        Matrix inv = m.inverted();
        int checked = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                Point p = inv.transformPoint({x + 0.5, y + 0.5});
                // Within 1e-6 of an integer the drawing code and this reference may round to
                // different texels, and neither would be wrong.
                auto nearEdge = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
                if (nearEdge(p.x) || nearEdge(p.y)) continue;
                uint32_t expect = before->data()[y * 40 + x];
                // The ranges are half-open, so 13 and 9 are already outside. As p is not negative
                // here, the int casts below round down to the texel index.
                if (p.x >= 0 && p.x < 13 && p.y >= 0 && p.y < 9)
                    expect = px::over(src.data()[int(p.y) * 13 + int(p.x)], expect);
                ASSERT_EQ(dst.data()[y * 40 + x], expect) << "iter " << iter << " at " << x << "," << y;
                ++checked;
            }
        // At least 1501 of the 1600 pixels must take part, so the ambiguity rule cannot quietly
        // skip a real mismatch.
        EXPECT_GT(checked, 1500);
    }
}

TEST(RasterDrawBitmap, BilinearStaysCloseToReference) {
    // An opaque gradient scaled by 1.7 and rotated slightly, against double maths.
    BitmapData src(16, 16, false, 0);
    // Red rises by 16 per column and blue by 16 per row. Bilinear sampling of a linear ramp gives
    // the ramp itself, so the expected value is easy to compute.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) src.setPixel(x, y, uint32_t(x * 16) << 16 | uint32_t(y * 16));
    Matrix m = Matrix::scaling(1.7, 1.7);
    m.rotate(0.1);
    m.translate(4, 2);
    BitmapData dst(40, 40, true, 0);
    drawBitmap(dst, src, m, {}, nullptr, true);
    Matrix inv = m.inverted();
    int drawn = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            Point p = inv.transformPoint({x + 0.5, y + 0.5});
            // Leaves out centres within 0.01 of the border, where it is uncertain whether the
            // pixel is drawn at all.
            if (!(p.x > 0.01 && p.x < 15.99 && p.y > 0.01 && p.y < 15.99)) continue;
            // Texel values sit at texel centres, hence the 0.5. The clamp repeats the edge texel
            // in the outer half pixel. For p.x = 8, u is 7.5 and the expected red is 120.
            double u = std::clamp(p.x - 0.5, 0.0, 15.0), v = std::clamp(p.y - 0.5, 0.0, 15.0);
            uint32_t got = dst.getPixel32(x, y);
            EXPECT_EQ(got >> 24, 0xFFu);
            // The margin of 1.5 leaves room for rounded weights and for rounding to whole channel
            // values.
            EXPECT_NEAR(double((got >> 16) & 0xFF), u * 16, 1.5) << x << "," << y;
            EXPECT_NEAR(double(got & 0xFF), v * 16, 1.5) << x << "," << y;
            ++drawn;
        }
    // The picture covers about 16 * 16 * 1.7 * 1.7 = 740 pixels, so a draw that misses much of its
    // area fails.
    EXPECT_GT(drawn, 500);
}

TEST(RasterDrawBitmap, Deterministic) {
    BitmapData src = randomBitmap(50, 40, 8);
    Matrix m = Matrix::scaling(1.37, 0.81);
    m.rotate(0.7);
    m.translate(30.3, 5.9);
    ColorTransform ct{0.8, 1.2, 0.5, 0.9, 10, -5, 3, 0};
    // Two separate, equally filled destinations: a difference could only come from something other
    // than the arguments.
    BitmapData a(100, 100, true, 0xFF202020u), b(100, 100, true, 0xFF202020u);
    drawBitmap(a, src, m, ct, nullptr, true);
    drawBitmap(b, src, m, ct, nullptr, true);
    EXPECT_TRUE(a.samePixels(b));
}

// Random and extreme placements: nothing may read or write outside either bitmap
// (run under ASan to make that checkable), and nothing outside the clip changes.
TEST(RasterDrawBitmap, RandomTransformsStayInBounds) {
    std::mt19937 rng(123);
    std::uniform_real_distribution<double> unit(-1, 1);
    BitmapData src = randomBitmap(7, 5, 9);
    BitmapData one(1, 1, true, kRed);
    // The 36 bytes are exactly the three rows of 12 passed to blendMask, so a read beyond the last
    // row leaves the buffer, where a sanitizer can see it.
    std::vector<uint8_t> mask(9 * 4, 200);
    auto pick = [&](std::initializer_list<double> v) { return *(v.begin() + rng() % v.size()); };
    for (int iter = 0; iter < 3000; ++iter) {
        // From far below a pixel to far beyond the bitmap; together with offsets up to 1e15 this
        // strains any conversion to integers or fixed point.
        const double scale = pick({1e-7, 0.01, 0.3, 1, 3.7, 50, 1e7});
        Matrix m{unit(rng) * scale, unit(rng) * scale, unit(rng) * scale, unit(rng) * scale,
                 unit(rng) * pick({1, 30, 1e6, 1e15}), unit(rng) * pick({1, 30, 1e6, 1e15})};
        if (iter % 3 == 0) m = Matrix{scale, 0, 0, pick({scale, -scale}), m.tx, m.ty};  // axis-aligned
        // Comes after the axis-aligned case and overrides it, so iteration 21, for example, is a
        // pure translation.
        if (iter % 7 == 0) m = Matrix::translation(unit(rng) * 30, unit(rng) * 30);
        // The clip has fractional edges, may start outside the bitmap and may be almost empty.
        const Rect clip{unit(rng) * 10 + 5, unit(rng) * 10 + 5, std::abs(unit(rng)) * 20, std::abs(unit(rng)) * 20};
        BitmapData dst(17, 13, iter % 2 == 0, 0xFF102030u);
        auto before = dst.clone();
        const bool smooth = rng() % 2;
        drawBitmap(dst, src, m, {}, &clip, smooth);
        drawBitmap(dst, one, m, ColorTransform{1, 1, 1, 1, 0, 0, 0, 10}, &clip, smooth);
        fillRect(dst, {unit(rng), unit(rng), 9, 4}, 0x80FFFFFFu, m, {}, &clip);
        drawRectOutline(dst, {0, 0, 9, 4}, 0x80FFFFFFu, m, {}, &clip, pick({0.5, 1, 3}));
        blendMask(dst, mask.data(), 9, 3, 12, m, 0xFF00FF00u, {}, &clip, smooth);
        // Stray memory access does not fail an assertion here; the loop checks only that pixels
        // whose centre lies outside the clip kept their value.
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 17; ++x)
                if (!clip.contains(x + 0.5, y + 0.5)) {
                    ASSERT_EQ(dst.data()[y * 17 + x], before->data()[y * 17 + x]) << iter;
                }
    }
}

// ---- Colour transforms ------------------------------------------------------------

TEST(RasterColorTransform, LightnessHalvesColour) {
    BitmapData src(2, 1, true, 0xFF804020u);
    src.setPixel32(1, 0, 0x80FF8040u);
    BitmapData dst(2, 1, true, 0);
    ColorTransform ct{0.5, 0.5, 0.5, 1, 0, 0, 0, 0};
    drawBitmap(dst, src, Matrix{}, ct);
    // Halving 0x80, 0x40 and 0x20 gives 0x40, 0x20 and 0x10; one step is allowed for rounding.
    EXPECT_LE(channelDistance(dst.getPixel32(0, 0), 0xFF402010u), 1);
    EXPECT_EQ(dst.getPixel32(1, 0) >> 24, 0x80u);
    // The transform applies to the straight colour and leaves alpha alone. At alpha 0x80 the
    // stored channels are coarser, so two steps are allowed.
    EXPECT_LE(channelDistance(dst.getPixel32(1, 0), 0x80804020u), 2);
}

TEST(RasterColorTransform, BrighteningClamps) {
    BitmapData src(1, 1, true, 0xFF804020u);
    BitmapData dst(1, 1, true, 0);
    drawBitmap(dst, src, Matrix{}, ColorTransform{2, 2, 2, 1, 0, 0, 0, 0});
    // Red 128 * 2 = 256 is held at 255 and must not wrap to 0; green and blue double normally.
    EXPECT_EQ(dst.getPixel32(0, 0), 0xFFFF8040u);
    BitmapData off(1, 1, true, 0);
    drawBitmap(off, src, Matrix{}, ColorTransform{1, 1, 1, 1, 200, -100, 16, 0});
    // Red 128 + 200 is held at 255, green 64 - 100 at 0, and blue 32 + 16 gives 48, or 0x30.
    EXPECT_EQ(off.getPixel32(0, 0), 0xFFFF0030u);
}

TEST(RasterColorTransform, TintReplacesColourKeepsAlpha) {
    BitmapData src(2, 1, true, 0x80123456u);
    src.setPixel32(1, 0, 0xFFABCDEFu);
    BitmapData dst(2, 1, true, 0);
    drawBitmap(dst, src, Matrix{}, ColorTransform::tint(0x00FF00));
    EXPECT_EQ(dst.getPixel32(0, 0), 0x8000FF00u);
    EXPECT_EQ(dst.getPixel32(1, 0), 0xFF00FF00u);
    // With the object's alpha as well, and through the general path (rotated).
    BitmapData faded(2, 1, true, 0);
    drawBitmap(faded, src, Matrix{}, ColorTransform{0, 0, 0, 0.5, 255, 0, 0, 0});
    // Alpha 128 * 0.5 = 64, or 0x40; for the opaque pixel 127.5 rounds to 128, or 0x80. The colour
    // offset is not scaled by the alpha multiplier.
    EXPECT_EQ(faded.getPixel32(0, 0), 0x40FF0000u);
    EXPECT_EQ(faded.getPixel32(1, 0), 0x80FF0000u);
    BitmapData turned(1, 2, true, 0);
    Matrix m;
    m.rotate(std::numbers::pi / 2);
    // The 2x1 source turns into a 1x2 column left of x = 0; moving it by the source height of 1
    // brings it into view.
    m.translate(1, 0);
    drawBitmap(turned, src, m, ColorTransform::tint(0x0000FF));
    EXPECT_EQ(turned.getPixel32(0, 0), 0x800000FFu);
    EXPECT_EQ(turned.getPixel32(0, 1), 0xFF0000FFu);
}

TEST(RasterColorTransform, AlphaMultiplierIsObjectAlpha) {
    BitmapData src(1, 1, true, kRed);
    BitmapData dst(1, 1, true, 0);
    drawBitmap(dst, src, Matrix{}, ColorTransform{1, 1, 1, 0.5, 0, 0, 0, 0});
    EXPECT_EQ(dst.getPixel32(0, 0), 0x80FF0000u);
    BitmapData none(1, 1, true, kWhite);
    // With a multiplier of 0 even an opaque source must leave the destination exactly as it was.
    drawBitmap(none, src, Matrix{}, ColorTransform{1, 1, 1, 0, 0, 0, 0, 0});
    EXPECT_EQ(none.getPixel32(0, 0), kWhite);
    // Through fills and masks as well.
    fillRect(none, {0, 0, 1, 1}, kRed, Matrix{}, ColorTransform{1, 1, 1, 0, 0, 0, 0, 0});
    EXPECT_EQ(none.getPixel32(0, 0), kWhite);
    BitmapData f(1, 1, true, 0);
    fillRect(f, {0, 0, 1, 1}, kRed, Matrix{}, ColorTransform{1, 1, 1, 0.5, 0, 0, 0, 0});
    EXPECT_EQ(f.getPixel32(0, 0), 0x80FF0000u);
}

TEST(RasterColorTransform, AlphaOffsetRevealsOnlyTheSourceArea) {
    BitmapData src(2, 2, true, 0);  // fully transparent
    BitmapData dst(4, 4, true, 0);
    // The offset makes clear source pixels opaque, which rules out skipping a source just because
    // it is transparent. It must act only where the source lies, so 2 x 2 pixels turn black.
    drawBitmap(dst, src, Matrix::translation(1, 1), ColorTransform{1, 1, 1, 1, 0, 0, 0, 255});
    EXPECT_EQ(countPixels(dst, 0xFF000000u), 4);  // black: transparent pixels have no colour
    EXPECT_EQ(countPixels(dst, 0), 12);
}

TEST(RasterColorTransform, TransformColor) {
    EXPECT_EQ(transformColor(0x80FF8040u, {}), 0x80FF8040u);
    // Alpha 128 * 2 is held at 255, red 255 * 0.5 rounds to 0x80, green stays 0x80 and blue
    // becomes 0x40 + 1.
    EXPECT_EQ(transformColor(0x80FF8040u, ColorTransform{0.5, 1, 1, 2, 0, 0, 1, 0}), 0xFF808041u);
    EXPECT_EQ(transformColor(0xFF000000u, ColorTransform::tint(0x123456)), 0xFF123456u);
}

// ---- fillRect -----------------------------------------------------------------------

TEST(RasterFillRect, AxisAlignedCoverageByPixelCentres) {
    BitmapData a(5, 5, true, 0);
    fillRect(a, {0.3, 0.3, 2, 2}, kRed, Matrix{});  // centres 0.5 and 1.5
    EXPECT_EQ(countPixels(a, kRed), 4);
    EXPECT_EQ(a.getPixel32(0, 0), kRed);
    EXPECT_EQ(a.getPixel32(1, 1), kRed);
    BitmapData b(5, 5, true, 0);
    fillRect(b, {0.6, 0.6, 2, 2}, kRed, Matrix{});  // centres 1.5 and 2.5
    EXPECT_EQ(countPixels(b, kRed), 4);
    EXPECT_EQ(b.getPixel32(1, 1), kRed);
    EXPECT_EQ(b.getPixel32(2, 2), kRed);
    // Scaled: one local unit is 3 x 2 pixels.
    BitmapData c(5, 5, true, 0);
    fillRect(c, {0, 0, 1, 1}, kRed, Matrix{3, 0, 0, 2, 1, 1});
    // The unit square lands on x 1..4, y 1..3, which is 3 * 2 = 6 pixels with (3, 2) as the
    // bottom-right one.
    EXPECT_EQ(countPixels(c, kRed), 6);
    EXPECT_EQ(c.getPixel32(3, 2), kRed);
    // Mirrored.
    BitmapData d(5, 5, true, 0);
    // The matrix maps x to 5 - x, so the left edge 0 lands at 5 and the right edge 2 at 3. The
    // fill must cope with edges that arrive in reverse order.
    fillRect(d, {0, 0, 2, 1}, kRed, Matrix{-1, 0, 0, 1, 5, 0});
    EXPECT_EQ(d.getPixel32(3, 0), kRed);
    EXPECT_EQ(d.getPixel32(4, 0), kRed);
    EXPECT_EQ(countPixels(d, kRed), 2);
}

TEST(RasterFillRect, BlendsAndClips) {
    BitmapData dst(6, 6, true, kWhite);
    Rect clip{1, 1, 2, 2};
    fillRect(dst, {0, 0, 6, 6}, 0x80000000u, Matrix{}, {}, &clip);
    // Half-transparent black leaves 255 * 127 / 255 = 127 of the white.
    EXPECT_EQ(dst.getPixel32(1, 1), 0xFF7F7F7Fu);
    EXPECT_EQ(dst.getPixel32(2, 2), 0xFF7F7F7Fu);
    EXPECT_EQ(dst.getPixel32(0, 0), kWhite);
    EXPECT_EQ(dst.getPixel32(3, 3), kWhite);
    // The clip lets 4 of the 36 pixels change.
    EXPECT_EQ(countPixels(dst, kWhite), 32);
    fillRect(dst, {0, 0, 6, 6}, 0x00FF0000u, Matrix{});  // alpha 0: nothing
    EXPECT_EQ(countPixels(dst, kWhite), 32);
}

TEST(RasterFillRect, RotatedDiamond) {
    BitmapData dst(100, 100, true, 0);
    Matrix m;
    m.rotate(std::numbers::pi / 4);
    m.translate(50, 50);
    fillRect(dst, {-10, -10, 20, 20}, kRed, m);
    int n = countPixels(dst, kRed);
    // Rotation keeps the area at 20 * 20 = 400. Deciding by pixel centres makes the count along
    // the slanted edges vary a little, hence the margin.
    EXPECT_NEAR(n, 400, 30);
    // The diamond |dx| + |dy| <= 14.14 around (50, 50).
    EXPECT_EQ(dst.getPixel32(50, 50), kRed);
    // The half diagonal is 10 * sqrt(2) = 14.14, so a sum of 14 is inside and, on the next line,
    // 15 is outside.
    EXPECT_EQ(dst.getPixel32(63, 49), kRed);  // centre at 13.5 + 0.5 = 14
    EXPECT_EQ(dst.getPixel32(64, 49), 0u);    // 14.5 + 0.5 = 15
    EXPECT_EQ(dst.getPixel32(49, 36), kRed);
    EXPECT_EQ(dst.getPixel32(49, 35), 0u);
    // The centre is 10.5 + 10.5 = 21 away, although it would be near the corner of an unrotated
    // square of similar extent.
    EXPECT_EQ(dst.getPixel32(60, 60), 0u);
}

TEST(RasterFillRect, RotatedPathAgreesWithAxisAligned) {
    // A rotation too small to matter must cover exactly the axis-aligned pixels.
    BitmapData a(30, 30, true, 0), b(30, 30, true, 0);
    Matrix tiny;
    // Not exactly zero, so the matrix counts as rotated. Across 30 pixels the shift is about
    // 3e-11, while the rectangle's edges stay about 0.1 or more from the nearest centre.
    tiny.rotate(1e-12);
    tiny.translate(3.2, 4.7);
    fillRect(a, {1.1, 0.4, 17.3, 11.5}, kRed, Matrix::translation(3.2, 4.7));
    fillRect(b, {1.1, 0.4, 17.3, 11.5}, kRed, tiny);
    EXPECT_TRUE(a.samePixels(b));
    Rect clip{5, 5, 10, 3};
    BitmapData c(30, 30, true, 0), d(30, 30, true, 0);
    fillRect(c, {1.1, 0.4, 17.3, 11.5}, kRed, Matrix::translation(3.2, 4.7), {}, &clip);
    fillRect(d, {1.1, 0.4, 17.3, 11.5}, kRed, tiny, {}, &clip);
    EXPECT_TRUE(c.samePixels(d));
    // The clip lies wholly inside the rectangle, so all 10 * 3 of its pixels are painted.
    EXPECT_EQ(countPixels(c, kRed), 30);
}

// ---- drawRectOutline ------------------------------------------------------------------

TEST(RasterOutline, OnePixelBorderInside) {
    BitmapData dst(8, 8, true, 0);
    // The half-transparent colour exposes overlap: a corner drawn twice would reach alpha 0xC0
    // instead of 0x80.
    drawRectOutline(dst, {1, 1, 5, 4}, 0x80FF0000u, Matrix{});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool inRect = x >= 1 && x < 6 && y >= 1 && y < 5;
            bool border = inRect && (x == 1 || x == 5 || y == 1 || y == 4);
            // Translucent and the same everywhere: corners are not drawn twice.
            EXPECT_EQ(dst.getPixel32(x, y), border ? 0x80FF0000u : 0u) << x << "," << y;
        }
}

TEST(RasterOutline, WidthIsInDestinationPixels) {
    BitmapData dst(10, 10, true, 0);
    // The 4x4 rectangle covers 8x8 pixels. If the line width were scaled as well, the border would
    // be two pixels thick and 48 pixels would be red, not 28.
    drawRectOutline(dst, {0, 0, 4, 4}, kRed, Matrix::scaling(2, 2), {}, nullptr, 1);
    EXPECT_EQ(countPixels(dst, kRed), 28);  // 8x8 minus the 6x6 inside
    EXPECT_EQ(dst.getPixel32(1, 1), 0u);
    BitmapData thick(10, 10, true, 0);
    drawRectOutline(thick, {0, 0, 8, 8}, kRed, Matrix{}, {}, nullptr, 2);
    // Two pixels on each side leave a 4x4 hole in the 8x8 square.
    EXPECT_EQ(countPixels(thick, kRed), 64 - 16);
    BitmapData thin(10, 10, true, 0);
    drawRectOutline(thin, {0, 0, 3, 1}, kRed, Matrix{});  // thinner than two lines: filled
    EXPECT_EQ(countPixels(thin, kRed), 3);
}

TEST(RasterOutline, RotatedOutlineIsAFrame) {
    BitmapData fill(60, 60, true, 0), frame(60, 60, true, 0);
    Matrix m;
    m.rotate(0.5);
    m.translate(30, 10);
    fillRect(fill, {0, 0, 25, 20}, kRed, m);
    drawRectOutline(frame, {0, 0, 25, 20}, kRed, m, {}, nullptr, 2);
    int f = countPixels(fill, kRed), o = countPixels(frame, kRed);
    // The perimeter of 90 times the width of 2 is 180; the four 2x2 corners would be counted
    // twice, so 16 come off, giving 164.
    EXPECT_NEAR(o, 2 * (25 + 20) * 2 - 16, 20);
    // Every outline pixel lies within the filled shape.
    for (int i = 0; i < 3600; ++i) {
        // A nonzero word marks a painted pixel, since the frame started out clear.
        if (frame.data()[i]) {
            EXPECT_EQ(fill.data()[i], frame.data()[i]);
        }
    }
    // The frame must have a hole; a plain fill would pass the check above.
    EXPECT_LT(o, f);
}

// Axis-aligned outlines take a path of their own (strips); a rotation too small to move
// any pixel centre takes the general one. Both must give the same bits for every
// placement: scales, flips, fractional offsets, clips, line widths, translucency.
TEST(RasterOutline, AxisAlignedStripsMatchTheGeneralPath) {
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> unit(0, 1);
    // Picks one entry at random. Repeating a value in the list, as with the scale of 1 below,
    // makes it come up more often.
    auto pick = [&](std::initializer_list<double> v) { return *(v.begin() + rng() % v.size()); };
    const BitmapData background = randomBitmap(40, 30, 5, false);
    for (int iter = 0; iter < 2000; ++iter) {
        const double sx = pick({1, 1, 2, 0.5, 1.37, 3.1}) * (rng() % 4 == 0 ? -1 : 1);
        const double sy = pick({1, 1, 2, 0.5, 0.83, 2.6}) * (rng() % 4 == 0 ? -1 : 1);
        // A negative scale makes the shape extend to the left of its origin, so 30 is added to
        // keep most of it in the picture; ty does the same with 25.
        const double tx = pick({0, 3, 7.5, 12.25}) + unit(rng) * (rng() % 2) + (sx < 0 ? 30 : 0);
        const double ty = pick({0, 2, 6.5, 9.75}) + unit(rng) * (rng() % 2) + (sy < 0 ? 25 : 0);
        Rect local{pick({0, -2, 1.5}), pick({0, -1, 0.25}), 2 + unit(rng) * 20, 2 + unit(rng) * 15};
        if (iter % 10 == 0) {  // larger than the image, its edges beyond it on some sides
            local.height += 60;
            local.y -= pick({0, 20, 40});
        }
        const double lineWidth = pick({1, 1, 2, 0.5, 1.5, 3});
        // Thinner than two lines it is a fill, which has paths of its own.
        if (2 * lineWidth / std::abs(sx) >= local.width || 2 * lineWidth / std::abs(sy) >= local.height) continue;
        // Includes alpha 1, where blending the same pixel twice or rounding differently shows as a
        // one-step change.
        const uint32_t colours[] = {kRed, 0x80FF8040u, 0x01FFFFFFu};
        const uint32_t colour = colours[rng() % 3];
        const Rect clip{unit(rng) * 10, unit(rng) * 8, 10 + unit(rng) * 30, 10 + unit(rng) * 25};
        const bool clipped = rng() % 3 == 0;
        auto strips = background.clone(), general = background.clone();
        drawRectOutline(*strips, local, colour, Matrix{sx, 0, 0, sy, tx, ty}, {}, clipped ? &clip : nullptr,
                        lineWidth);
        // The 1e-300 makes the matrix not strictly axis-aligned, which selects the general path,
        // yet it is far too small to alter any coordinate.
        drawRectOutline(*general, local, colour, Matrix{sx, 1e-300, 0, sy, tx, ty}, {}, clipped ? &clip : nullptr,
                        lineWidth);
        ASSERT_TRUE(strips->samePixels(*general))
            << "iter " << iter << ": scale " << sx << " x " << sy << " at " << tx << ", " << ty << ", rect "
            << local.x << "," << local.y << " " << local.width << " x " << local.height << ", line " << lineWidth;
    }
}

// ---- The draw window ----------------------------------------------------------------

// A changed area is redrawn alone through the window: every primitive must leave the
// pixels outside it as they were and give those inside exactly the full draw's bits,
// for any placement (rotations and scales step through fixed point from the row's
// start, which no window may move), clip, sampling and colour transform.
TEST(RasterDrawWindow, InsideItThePixelsOfAFullDrawOutsideNoneTouched) {
    std::mt19937 rng(91);
    std::uniform_real_distribution<double> unit(0, 1);
    constexpr int W = 160, H = 64;
    const BitmapData background = randomBitmap(W, H, 8, false);
    // One translucent and one opaque picture, used in turn, because opaque sources may be drawn in
    // a different way.
    const BitmapData pictures[] = {randomBitmap(13, 9, 9), randomBitmap(13, 9, 10, false)};
    std::vector<uint8_t> glyph(11 * 7);
    for (auto& g : glyph) g = uint8_t(rng());
    // Identity, reduced alpha, and a colour change with offsets.
    const ColorTransform transforms[] = {{}, {1, 1, 1, 0.6, 0, 0, 0, 0}, {0.5, 1, 0.2, 1, 40, -10, 0, 0}};
    for (int iter = 0; iter < 3000; ++iter) {
        // Up to large scales, so that rows run far from where their arithmetic starts.
        const double big = rng() % 2 ? 8 : 2.5;
        Matrix m = Matrix::scaling(0.4 + big * unit(rng), 0.4 + big * unit(rng));
        if (rng() % 3) m.rotate(unit(rng) * 7);
        if (rng() % 4 == 0) m.c += unit(rng) - 0.5;  // a skew
        m.translate(-20 + 150 * unit(rng), -10 + 60 * unit(rng));
        // The replacements come last on purpose: one case in five drops scale and rotation, and
        // one in eight is then rounded to whole pixels, so the simpler paths are tested too.
        if (rng() % 5 == 0) m = Matrix::translation(-10 + 150 * unit(rng), -10 + 60 * unit(rng));
        if (rng() % 8 == 0) m = Matrix::translation(std::round(m.tx), std::round(m.ty));  // a straight blit
        const ColorTransform& ct = transforms[rng() % 3];
        const Rect clip{unit(rng) * 60 - 5, unit(rng) * 20 - 5, 10 + unit(rng) * 100, 10 + unit(rng) * 50};
        const Rect* clipped = rng() % 3 == 0 ? &clip : nullptr;
        const Rect local{unit(rng) * 4 - 2, unit(rng) * 4 - 2, 3 + unit(rng) * 40, 3 + unit(rng) * 15};
        const bool smoothing = rng() % 2;
        const double lineWidth = 1 + unit(rng) * 2;
        const int kind = int(rng() % 4);
        // Takes all its inputs from values fixed above and calls rng() nowhere, so both draws
        // below get identical arguments.
        auto draw = [&](BitmapData& dst) {
            switch (kind) {
                case 0: drawBitmap(dst, pictures[iter % 2], m, ct, clipped, smoothing); break;
                case 1: fillRect(dst, local, 0xC0308050u, m, ct, clipped); break;
                case 2: drawRectOutline(dst, local, kRed, m, ct, clipped, lineWidth); break;
                default: blendMask(dst, glyph.data(), 11, 7, 11, m, 0xFF2040FFu, ct, clipped, smoothing); break;
            }
        };
        // The window always starts inside the bitmap but may run past its right or bottom edge: x
        // can be 149 with a width of 60 in a bitmap 160 wide.
        const PixelRect window{int(rng() % (W - 10)), int(rng() % (H - 10)), 1 + int(rng() % 60), 1 + int(rng() % 30)};
        auto full = background.clone();
        draw(*full);
        auto part = background.clone();
        // Has to be set before the draw and only on this copy; the full draw stays unrestricted
        // and serves as the reference.
        part->setDrawWindow(window);
        draw(*part);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const bool inside = x >= window.x && x < window.x + window.w && y >= window.y && y < window.y + window.h;
                // Outside the window the untouched background is expected, even where the full
                // draw painted.
                const uint32_t want = inside ? full->getPixel32(x, y) : background.getPixel32(x, y);
                ASSERT_EQ(part->getPixel32(x, y), want)
                    << "iter " << iter << ", kind " << kind << ", pixel " << x << "," << y << (inside ? " inside" : " outside");
            }
    }
}

// ---- blendMask ----------------------------------------------------------------------

TEST(RasterMask, TranslationRoundsToWholePixels) {
    // 3 x 2 mask in rows of 4 bytes; the padding byte must never be read.
    const uint8_t mask[] = {255, 128, 0, 77, 0, 255, 255, 77};
    BitmapData dst(8, 8, true, 0);
    // The offsets 2.4 and 3.6 round to 2 and 4, so mask bytes map one to one onto pixels and are
    // not resampled.
    blendMask(dst, mask, 3, 2, 4, Matrix::translation(2.4, 3.6), kRed);
    EXPECT_EQ(dst.getPixel32(2, 4), kRed);
    // A mask byte scales the colour's alpha: 128 gives 0x80.
    EXPECT_EQ(dst.getPixel32(3, 4), 0x80FF0000u);
    EXPECT_EQ(dst.getPixel32(4, 4), 0u);
    EXPECT_EQ(dst.getPixel32(2, 5), 0u);
    EXPECT_EQ(dst.getPixel32(3, 5), kRed);
    EXPECT_EQ(dst.getPixel32(4, 5), kRed);
    // Column 5 is where the padding bytes of 77 would appear if the row length were mistaken for
    // the mask width.
    EXPECT_EQ(dst.getPixel32(5, 4), 0u);
    EXPECT_EQ(dst.getPixel32(5, 5), 0u);
    // Only the four nonzero bytes within the 3x2 mask leave a mark.
    EXPECT_EQ(countPixels(dst, 0), 64 - 4);
}

TEST(RasterMask, ColourAlphaTransformAndClip) {
    const uint8_t mask[] = {255, 255, 255, 255};
    BitmapData dst(4, 1, true, kWhite);
    Rect clip{1, 0, 2, 1};
    blendMask(dst, mask, 4, 1, 4, Matrix{}, 0xFF000000u, ColorTransform{1, 1, 1, 0.5, 0, 0, 0, 0}, &clip);
    EXPECT_EQ(dst.getPixel32(0, 0), kWhite);
    // Full coverage times the alpha multiplier 0.5 gives 128, and black at 128 over white leaves
    // 127, or 0x7F.
    EXPECT_EQ(dst.getPixel32(1, 0), 0xFF7F7F7Fu);
    EXPECT_EQ(dst.getPixel32(2, 0), 0xFF7F7F7Fu);
    EXPECT_EQ(dst.getPixel32(3, 0), kWhite);
}

TEST(RasterMask, ScaledNearestAndBilinear) {
    const uint8_t mask[] = {255, 0, 0, 255};
    BitmapData dst(6, 6, true, 0);
    blendMask(dst, mask, 2, 2, 2, Matrix{2, 0, 0, 2, 1, 1}, kRed, {}, nullptr, false);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            // Each mask byte covers 2x2 pixels, and only the two on the diagonal are set, so both
            // block indices must be equal.
            bool on = x >= 1 && x < 5 && y >= 1 && y < 5 && ((x - 1) / 2 == (y - 1) / 2);
            EXPECT_EQ(dst.getPixel32(x, y), on ? kRed : 0u) << x << "," << y;
        }
    // Bilinear: a solid mask rotated stays solid inside, total coverage ~ its area.
    std::vector<uint8_t> solid(20 * 10, 255);
    BitmapData rot(60, 60, true, 0);
    Matrix m;
    m.rotate(0.3);
    m.translate(20, 10);
    blendMask(rot, solid.data(), 20, 10, 20, m, kRed, {}, nullptr, true);
    // The area is 20 * 10 = 200. Only fully solid pixels are counted, so a mask whose borders
    // faded out under smoothing would fall short; the margin is for the slanted edges.
    EXPECT_NEAR(countPixels(rot, kRed), 200, 20);
}

}  // namespace
}  // namespace rt
