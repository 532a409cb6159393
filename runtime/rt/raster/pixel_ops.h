#pragma once
// Pixel arithmetic shared by BitmapData and the compositing primitives.
//
// Pixels are premultiplied ARGB32 (0xAARRGGBB in a uint32_t). Every operation here
// is plain integer maths with exact rounding, so colours come out the same on every
// run and every machine, and the SIMD spans give the same bits as the scalar ones
// (the tests check this). Geometry (raster.cpp) turns doubles into fixed point once
// per row, which is deterministic for a given build. Internal to the rasteriser.
#include <array>
#include <cmath>
#include <cstdint>

#include "rt/geom.h"

namespace rt::px {

// round(x * a / 255) for x, a in 0..255, exact (Blinn's trick: no division).
constexpr uint32_t mul255(uint32_t x, uint32_t a) {
    uint32_t t = x * a + 128;
    return (t + (t >> 8)) >> 8;
}

// mul255 applied to every byte of `p` with the same factor `a`, two bytes per multiply.
// Each 16-bit lane holds at most 255*255 + 128 + 254 < 65536, so lanes never carry.
constexpr uint32_t mulLanes(uint32_t p, uint32_t a) {
    uint32_t rb = (p & 0x00FF00FFu) * a + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((p >> 8) & 0x00FF00FFu) * a + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

// Source-over of premultiplied pixels: s + d * (1 - sa). Never overflows a channel
// for well-formed input (every colour <= its alpha), so an opaque source gives
// exactly itself and a zero source leaves d untouched.
constexpr uint32_t over(uint32_t s, uint32_t d) { return s + mulLanes(d, 255 - (s >> 24)); }

constexpr uint32_t premultiply(uint32_t argb) {
    uint32_t a = argb >> 24;
    if (a == 255) return argb;
    if (a == 0) return 0;
    return (mulLanes(argb, a) & 0x00FFFFFFu) | (a << 24);
}

namespace detail {
constexpr std::array<uint8_t, 256 * 256> makeUnpremultiplyTable() {
    std::array<uint8_t, 256 * 256> t{};
    for (uint32_t a = 1; a < 256; ++a)
        for (uint32_t c = 0; c < 256; ++c) {
            uint32_t v = (c * 255 + a / 2) / a;
            t[a * 256 + c] = static_cast<uint8_t>(v > 255 ? 255 : v);
        }
    return t;
}
}  // namespace detail

// kUnpremultiply[a * 256 + c] = round(c * 255 / a), clamped; row 0 is all zero.
// A table rather than three divisions per pixel; one copy for the whole program.
inline constexpr std::array<uint8_t, 256 * 256> kUnpremultiply = detail::makeUnpremultiplyTable();

// Premultiplied -> straight. Premultiplying the result gives back `p` exactly, which
// is why PNG round trips are lossless. Fully transparent pixels come back as 0.
constexpr uint32_t unpremultiply(uint32_t p) {
    uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    const uint8_t* row = &kUnpremultiply[a * 256];
    return (a << 24) | (uint32_t(row[(p >> 16) & 0xFF]) << 16) | (uint32_t(row[(p >> 8) & 0xFF]) << 8) |
           row[p & 0xFF];
}

// Per-channel factors (0..255, meaning x/255) applied to a premultiplied pixel; used
// for colour transforms that only darken or fade, where scaling premultiplied values
// equals transforming the straight colour.
struct ChannelScale {
    uint32_t a = 255, r = 255, g = 255, b = 255;
};

constexpr uint32_t scaleChannels(uint32_t p, const ChannelScale& f) {
    return (mul255(p >> 24, f.a) << 24) | (mul255((p >> 16) & 0xFF, f.r) << 16) |
           (mul255((p >> 8) & 0xFF, f.g) << 8) | mul255(p & 0xFF, f.b);
}

// ---- Pixel rectangles ------------------------------------------------------------
// A pixel belongs to a shape when its centre does: on each axis the pixels i with
// lo <= i + 0.5 < hi, that is i in [ceil(lo - 0.5), ceil(hi - 0.5)). Integer edges
// give the obvious pixels; the same rule is used for clip rects and fills, so
// adjacent shapes never overlap or leave a gap.
inline int snapEdge(double v) {
    double e = std::ceil(v - 0.5);
    // Far-off coordinates are clamped rather than overflowing int; NaN snaps to 0.
    if (std::isnan(e)) return 0;
    return e < -1e9 ? -1000000000 : e > 1e9 ? 1000000000 : int(e);
}

// Integer pixel rectangle, half-open: [x0, x1) x [y0, y1).
struct IRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    IRect intersected(const IRect& o) const {
        return {x0 > o.x0 ? x0 : o.x0, y0 > o.y0 ? y0 : o.y0, x1 < o.x1 ? x1 : o.x1, y1 < o.y1 ? y1 : o.y1};
    }
};

// The pixels whose centres lie inside `r`.
inline IRect coveredPixels(const Rect& r) {
    return {snapEdge(r.x), snapEdge(r.y), snapEdge(r.x + r.width), snapEdge(r.y + r.height)};
}

// ---- Bilinear filtering -----------------------------------------------------------

// (a * (256 - f) + b * f + 128) / 256 per channel; f in 0..255. Interpolating valid
// premultiplied pixels gives a valid one.
constexpr uint32_t lerpPixel(uint32_t a, uint32_t b, uint32_t f) {
    uint32_t g = 256 - f;
    uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f + 0x00800080u) >> 8) & 0x00FF00FFu;
    uint32_t ag = (((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f + 0x00800080u) & 0xFF00FF00u;
    return rb | ag;
}

// The bilinear blend of a 2 x 2 block: vertically by fy down both columns, then
// horizontally by fx. The vector sampler follows the same order and rounding.
constexpr uint32_t bilinear(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fx, uint32_t fy) {
    return lerpPixel(lerpPixel(p00, p01, fy), lerpPixel(p10, p11, fy), fx);
}

// Sample positions are fixed point with this many fractional bits (in int64).
constexpr int kFracBits = 24;

// One bilinear sample per output pixel, stepping a fixed-point position by (du, dv)
// from (u, v), the position already shifted by half a texel. Every 2 x 2 block read
// must lie inside the image (`pix`, `stride`): the caller clamps at the edges.
void bilinearRunScalar(const uint32_t* pix, int stride, int64_t u, int64_t v, int64_t du, int64_t dv,
                       uint32_t* out, int n);
void bilinearRun(const uint32_t* pix, int stride, int64_t u, int64_t v, int64_t du, int64_t dv, uint32_t* out,
                 int n);

// ---- Spans: n pixels of one row -------------------------------------------------
// The plain names run the best implementation the CPU has: scalar (the portable
// reference, `*Scalar` below), SSE2 (all x86-64) or AVX2 (chosen at run time). All
// produce identical bits; the tests check each against the scalar form.

enum class Simd { Scalar, Sse2, Avx2 };
// The implementation in use, and whether one is available on this CPU and build.
Simd activeSimd();
bool simdAvailable(Simd level);
// Switches implementation (for tests and benchmarks); false, and no change, if unavailable.
bool setSimd(Simd level);

// dst[i] = colour: a plain store, vectorised (compilers at -O2 often leave it scalar).
void fillSpan(uint32_t* dst, uint32_t colour, int n);

// dst[i] = over(src[i], dst[i])
void blendSpan(uint32_t* dst, const uint32_t* src, int n);
void blendSpanScalar(uint32_t* dst, const uint32_t* src, int n);

// dst[i] = over(scaleChannels(src[i], f), dst[i])
void blendScaledSpan(uint32_t* dst, const uint32_t* src, int n, const ChannelScale& f);
void blendScaledSpanScalar(uint32_t* dst, const uint32_t* src, int n, const ChannelScale& f);

// dst[i] = over(colour, dst[i]) for one premultiplied colour.
void blendSolidSpan(uint32_t* dst, uint32_t colour, int n);
void blendSolidSpanScalar(uint32_t* dst, uint32_t colour, int n);

// blendSolidSpan over `rows` rows of `n` pixels, `stride` pixels apart: one call for a
// whole rectangle, and narrow ones (an outline's sides) without a call per row.
void blendSolidRect(uint32_t* dst, int stride, int n, int rows, uint32_t colour);
void blendSolidRectScalar(uint32_t* dst, int stride, int n, int rows, uint32_t colour);

// dst[i] = over(mulLanes(colour, coverage[i]), dst[i]): a coloured 8-bit mask.
// `colour` must be a valid premultiplied pixel.
void blendMaskSpan(uint32_t* dst, const uint8_t* coverage, uint32_t colour, int n);
void blendMaskSpanScalar(uint32_t* dst, const uint8_t* coverage, uint32_t colour, int n);

}  // namespace rt::px
