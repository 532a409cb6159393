// Exactness of the integer pixel maths, and that the SIMD spans match the scalar ones.
#include "rt/raster/pixel_ops.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace rt::px {
namespace {

TEST(RasterPixelOps, Mul255IsExactlyRounded) {
    for (uint32_t x = 0; x < 256; ++x)
        for (uint32_t a = 0; a < 256; ++a) ASSERT_EQ(mul255(x, a), (x * a * 2 + 255) / 510) << x << " * " << a;
}

TEST(RasterPixelOps, MulLanesMatchesPerChannel) {
    std::mt19937 rng(7);
    for (int i = 0; i < 100000; ++i) {
        uint32_t p = rng(), a = rng() & 0xFF;
        uint32_t expect = (mul255(p >> 24, a) << 24) | (mul255((p >> 16) & 0xFF, a) << 16) |
                          (mul255((p >> 8) & 0xFF, a) << 8) | mul255(p & 0xFF, a);
        ASSERT_EQ(mulLanes(p, a), expect);
    }
}

TEST(RasterPixelOps, PremultipliedRoundTripIsLossless) {
    // Every well-formed premultiplied value survives unpremultiply + premultiply,
    // which is what makes PNG round trips exact.
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t c = 0; c <= a; ++c) {
            uint32_t p = (a << 24) | (c << 16) | (c << 8) | c;
            ASSERT_EQ(premultiply(unpremultiply(p)), p) << a << " " << c;
        }
}

TEST(RasterPixelOps, OverEdgeCases) {
    EXPECT_EQ(over(0xFFFFFFFFu, 0x80102030u), 0xFFFFFFFFu);  // opaque white wins exactly
    EXPECT_EQ(over(0, 0x80102030u), 0x80102030u);            // nothing leaves dst alone
    EXPECT_EQ(over(0x80000000u, 0xFFFFFFFFu), 0xFF7F7F7Fu);  // half black over white
    // Over an opaque destination the result stays opaque for every source alpha.
    for (uint32_t a = 0; a < 256; ++a) EXPECT_EQ(over(a << 24, 0xFF123456u) >> 24, 255u);
}

// Random well-formed premultiplied pixels with plenty of 0 and 255 alphas, so the
// all-opaque and all-empty shortcuts of the vector spans are exercised too.
std::vector<uint32_t> randomPixels(std::mt19937& rng, int n) {
    std::vector<uint32_t> v(n);
    for (auto& p : v) {
        uint32_t pick = rng() % 4;
        uint32_t a = pick == 0 ? 0 : pick == 1 ? 255 : rng() & 0xFF;
        uint32_t s = (a << 24) | (rng() & 0xFFFFFF);
        p = premultiply(s);
    }
    // Some runs of 4 alike.
    for (int i = 0; i + 4 <= n; i += 16) {
        std::fill(v.begin() + i, v.begin() + i + 4, (i / 16) % 2 ? 0u : 0xFF336699u);
    }
    return v;
}

// Runs `body` once under each implementation this CPU offers, restoring the default.
template <class Fn>
void forEachSimd(Fn&& body) {
    const Simd saved = activeSimd();
    for (Simd level : {Simd::Scalar, Simd::Sse2, Simd::Avx2}) {
        if (!setSimd(level)) continue;
        SCOPED_TRACE(testing::Message() << "simd level " << int(level));
        body();
    }
    setSimd(saved);
}

TEST(RasterPixelOps, DefaultIsBestAvailable) {
    EXPECT_TRUE(simdAvailable(Simd::Scalar));
    EXPECT_TRUE(simdAvailable(activeSimd()));
    if (simdAvailable(Simd::Avx2)) {
        EXPECT_EQ(activeSimd(), Simd::Avx2);
    }
}

void checkSpansAgainstScalar() {
    std::mt19937 rng(42);
    for (int n : {0, 1, 3, 4, 5, 7, 8, 9, 17, 64, 255}) {
        auto src = randomPixels(rng, n);
        auto dst = randomPixels(rng, n);
        std::vector<uint8_t> cov(n);
        for (auto& c : cov) c = uint8_t(rng() % 3 == 0 ? 0 : rng() % 3 == 0 ? 255 : rng());

        auto a = dst, b = dst;
        blendSpan(a.data(), src.data(), n);
        blendSpanScalar(b.data(), src.data(), n);
        EXPECT_EQ(a, b) << "blendSpan n=" << n;

        ChannelScale f{200, 100, 200, 3};  // colour factors <= alpha factor, as ColorOp makes them
        a = dst, b = dst;
        blendScaledSpan(a.data(), src.data(), n, f);
        blendScaledSpanScalar(b.data(), src.data(), n, f);
        EXPECT_EQ(a, b) << "blendScaledSpan n=" << n;

        for (uint32_t colour : {0u, 0xFF102030u, 0x80402010u, 0x01010000u}) {
            a = dst, b = dst;
            blendSolidSpan(a.data(), colour, n);
            blendSolidSpanScalar(b.data(), colour, n);
            EXPECT_EQ(a, b) << "blendSolidSpan n=" << n;

            // Rows of a wider image (narrow ones take a path of their own).
            auto ra = randomPixels(rng, (n + 3) * 5), rb = ra;
            blendSolidRect(ra.data() + 1, n + 3, n, 4, colour);
            blendSolidRectScalar(rb.data() + 1, n + 3, n, 4, colour);
            EXPECT_EQ(ra, rb) << "blendSolidRect n=" << n;

            a = dst, b = dst;
            blendMaskSpan(a.data(), cov.data(), colour, n);
            blendMaskSpanScalar(b.data(), cov.data(), colour, n);
            EXPECT_EQ(a, b) << "blendMaskSpan n=" << n;

            a = dst, b = dst;
            fillSpan(a.data(), colour, n);
            std::fill(b.begin(), b.end(), colour);
            EXPECT_EQ(a, b) << "fillSpan n=" << n;
        }
    }
}

TEST(RasterPixelOps, VectorSpansMatchScalar) { forEachSimd(checkSpansAgainstScalar); }

void checkBilinearAgainstScalar() {
    std::mt19937 rng(5);
    const int w = 23, h = 17;
    auto img = randomPixels(rng, w * h);
    for (int iter = 0; iter < 200; ++iter) {
        // Runs of up to 10 steps of at most half a texel from 6..10: inside [0, 16).
        const int64_t one = int64_t(1) << kFracBits;
        const int n = 1 + int(rng() % 10);
        std::uniform_int_distribution<int64_t> pos(6 * one, 10 * one), step(-one / 2, one / 2);
        int64_t u = pos(rng), v = pos(rng), du = step(rng), dv = step(rng);
        std::vector<uint32_t> a(n), b(n);
        bilinearRun(img.data(), w, u, v, du, dv, a.data(), n);
        bilinearRunScalar(img.data(), w, u, v, du, dv, b.data(), n);
        ASSERT_EQ(a, b) << iter;
    }
    // Weights 0 reproduce the texel exactly.
    uint32_t out = 0;
    bilinearRun(img.data(), w, 3 * (int64_t(1) << kFracBits), 2 * (int64_t(1) << kFracBits), 0, 0, &out, 1);
    EXPECT_EQ(out, img[2 * w + 3]);
}

TEST(RasterPixelOps, VectorBilinearMatchesScalar) { forEachSimd(checkBilinearAgainstScalar); }

TEST(RasterPixelOps, SnapEdgeFollowsPixelCentres) {
    EXPECT_EQ(snapEdge(0), 0);
    EXPECT_EQ(snapEdge(0.5), 0);  // pixel 0 has its centre at 0.5, so an edge there includes it
    EXPECT_EQ(snapEdge(0.51), 1);
    EXPECT_EQ(snapEdge(-0.5), -1);
    EXPECT_EQ(snapEdge(2.49), 2);
    IRect r = coveredPixels({0.2, 0.7, 2.0, 1.0});  // centres 0.5, 1.5 in x; 1.5 in y
    EXPECT_EQ(r.x0, 0);
    EXPECT_EQ(r.x1, 2);
    EXPECT_EQ(r.y0, 1);
    EXPECT_EQ(r.y1, 2);
}

}  // namespace
}  // namespace rt::px
