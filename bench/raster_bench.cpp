// Rasteriser throughput. The headline case, BM_Frame, is a typical game screen at
// 640x1120: a full-screen opaque background, then 300 objects of 60..200 pixels
// (sprite blits, opaque and translucent rectangle fills, text masks, a few faded
// sprites). Target: well under 2 ms on one core. BM_FrameTransformed swaps 5% of
// the objects for rotated, scaled, smoothed sprites, the costliest path.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "rt/raster/bitmap_data.h"
#include "rt/raster/pixel_ops.h"
#include "rt/raster/raster.h"

namespace {

using rt::BitmapData;
using rt::ColorTransform;
using rt::Matrix;
using rt::Rect;

constexpr int kW = 640, kH = 1120;

// An opaque disc with a soft edge in a transparent square, like most sprite art.
std::shared_ptr<BitmapData> makeSprite(int size, uint32_t rgb) {
    // Starts fully clear; the loop then writes each pixel, so corners outside the disc end up with
    // alpha 0 but still carry rgb.
    auto b = std::make_shared<BitmapData>(size, size, true, 0);
    const double r = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance from the pixel's centre, hence the 0.5, to the centre of the square.
            double d = std::hypot(x + 0.5 - r, y + 0.5 - r);
            // The edge fades over one pixel. With size 60, pixel (0, 30) lies 29.504 from the
            // centre, so a is 0.496 and the alpha byte 126; pixel (0, 0) lies 41.7 away and clamps
            // to 0.
            double a = std::clamp(r - d, 0.0, 1.0);
            // The alpha is ORed in, so rgb must arrive with its top byte zero or it would spoil
            // the alpha.
            b->setPixel32(x, y, (uint32_t(a * 255) << 24) | rgb);
        }
    return b;
}

// An opaque picture of exactly the frame's size: red grows with x and green with y, each from 0 to
// 254, over a constant blue.
std::shared_ptr<BitmapData> makeBackground() {
    auto b = std::make_shared<BitmapData>(kW, kH, false, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) b->setPixel(x, y, uint32_t((x * 255 / kW) << 16 | (y * 255 / kH) << 8 | 0x40));
    return b;
}

// Glyph-like coverage: strokes with antialiased edges.
std::vector<uint8_t> makeTextMask(int w, int h) {
    std::vector<uint8_t> m(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Stepping by 7 modulo 11 visits each phase once in 11 neighbouring pixels: 3 full, 2
            // half and 6 empty. Row 0 begins with phases 0, 7, 3, 10, 6, 2, giving 255, 0, 128, 0,
            // 0, 255, so runs of equal coverage are short.
            int phase = (x * 7 + y * 3) % 11;
            m[size_t(y) * w + x] = phase < 3 ? 255 : phase < 5 ? 128 : 0;
        }
    return m;
}

// A scene fixed at construction. Objects refer to sprites by index, and render() is const, so one
// Frame can serve many runs.
struct Frame {
    enum class Kind { Sprite, FadedSprite, ScaledSprite, Fill, TranslucentFill, Text };
    struct Object {
        Kind kind;
        int sprite;
        Matrix m;
        Rect rect;
        uint32_t colour;
    };

    std::shared_ptr<BitmapData> background = makeBackground();
    std::vector<std::shared_ptr<BitmapData>> sprites;
    std::vector<uint8_t> text = makeTextMask(160, 24);
    std::vector<Object> objects;

    explicit Frame(bool transformed) {
        const int sizes[] = {60, 80, 100, 120, 150, 200};
        // The largest product, 0x204060 * 6 = 0xC18240, still fits 24 bits, which keeps the top
        // byte zero as makeSprite needs.
        for (int i = 0; i < 6; ++i) sprites.push_back(makeSprite(sizes[i], 0x204060u * uint32_t(i + 1) & 0xFFFFFF));
        // The fixed seed gives the same scene on each run, so timings can be compared. The
        // standard leaves the distribution's algorithm open, so another standard library may lay
        // out a different scene.
        std::mt19937 rng(2024);
        auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        for (int i = 0; i < 300; ++i) {
            Object o{};
            // Out of 100: 40 sprites, 5 faded, 5 scaled, 20 opaque fills, 15 translucent fills and
            // 15 texts, on average.
            const int roll = uni(0, 99);
            o.kind = roll < 40 ? Kind::Sprite
                     : roll < 45 ? Kind::FadedSprite
                     : roll < 50 ? Kind::ScaledSprite
                     : roll < 70 ? Kind::Fill
                     : roll < 85 ? Kind::TranslucentFill
                                 : Kind::Text;
            // Each object draws a sprite, position, size and colour whatever its kind. That keeps
            // the random sequence in step, so the plain and transformed scenes differ only in
            // their scaled sprites.
            o.sprite = uni(0, 5);
            // Positions run from 50 pixels before the left and top edges to 50 short of the right
            // and bottom ones, so some objects are cut by the frame.
            o.m = Matrix::translation(uni(-50, kW - 50), uni(-50, kH - 50));
            if (o.kind == Kind::ScaledSprite && !transformed) o.kind = Kind::Sprite;
            // A scale of about 0.81 with a turn of about 7 degrees; the added 0.3 and 0.7 keep the
            // sprite off whole pixels.
            if (o.kind == Kind::ScaledSprite) o.m = Matrix{0.8, 0.1, -0.1, 0.8, o.m.tx + 0.3, o.m.ty + 0.7};
            o.rect = {0, 0, double(uni(60, 200)), double(uni(60, 200))};
            o.colour = (o.kind == Kind::TranslucentFill ? 0x80000000u : 0xFF000000u) | (rng() & 0xFFFFFF);
            objects.push_back(o);
        }
    }

    // The opaque background covers the whole frame first, so dst needs no clearing between
    // iterations and each one yields the same picture.
    void render(BitmapData& dst) const {
        rt::drawBitmap(dst, *background, Matrix{});
        const ColorTransform faded{1, 1, 1, 0.6, 0, 0, 0, 0};
        for (const Object& o : objects) {
            switch (o.kind) {
                case Kind::Sprite: rt::drawBitmap(dst, *sprites[o.sprite], o.m); break;
                case Kind::FadedSprite: rt::drawBitmap(dst, *sprites[o.sprite], o.m, faded); break;
                case Kind::ScaledSprite: rt::drawBitmap(dst, *sprites[o.sprite], o.m, {}, nullptr, true); break;
                case Kind::Fill:
                case Kind::TranslucentFill: rt::fillRect(dst, o.rect, o.colour, o.m); break;
                // The 160 and 24 must match the size given to makeTextMask for this mask.
                case Kind::Text: rt::blendMask(dst, text.data(), 160, 24, 160, o.m, o.colour); break;
            }
        }
    }
};

// Argument: the span implementation (0 scalar, 1 SSE2, 2 AVX2); skipped if unavailable.
void renderFrames(benchmark::State& state, const Frame& frame) {
    const auto level = static_cast<rt::px::Simd>(state.range(0));
    // The level outlives this benchmark, so it is put back at the end; the cases below that take
    // no level run at whatever is active.
    const rt::px::Simd saved = rt::px::activeSimd();
    if (!rt::px::setSimd(level)) {
        state.SkipWithError("instruction set not available");
        return;
    }
    BitmapData dst(kW, kH, false, 0);
    for (auto _ : state) {
        frame.render(dst);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    rt::px::setSimd(saved);
}

void BM_Frame(benchmark::State& state) {
    // Static, because the library may call this function several times while settling the
    // iteration count, and once more for each Arg; the scene is built only once.
    static const Frame frame(false);
    renderFrames(state, frame);
}
BENCHMARK(BM_Frame)->Arg(2)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_FrameTransformed(benchmark::State& state) {
    static const Frame frame(true);
    renderFrames(state, frame);
}
BENCHMARK(BM_FrameTransformed)->Arg(2)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BackgroundBlit(benchmark::State& state) {
    auto bg = makeBackground();
    BitmapData dst(kW, kH, false, 0);
    for (auto _ : state) {
        rt::drawBitmap(dst, *bg, Matrix{});
        benchmark::ClobberMemory();
    }
    // 640 * 1120 * 4 = 2,867,200 bytes an iteration, widened to 64 bits before multiplying.
    state.SetBytesProcessed(state.iterations() * int64_t(kW) * kH * 4);
}
BENCHMARK(BM_BackgroundBlit)->Unit(benchmark::kMicrosecond);

void BM_SpriteBlit(benchmark::State& state) {
    auto sprite = makeSprite(int(state.range(0)), 0x336699);
    BitmapData dst(kW, kH, false, 0);
    for (auto _ : state) {
        rt::drawBitmap(dst, *sprite, Matrix::translation(100, 100));
        benchmark::ClobberMemory();
    }
    // Items are pixels of the sprite's square, clear corners included: 3,600 for size 60 and
    // 40,000 for 200.
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}
BENCHMARK(BM_SpriteBlit)->Arg(60)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_FadedSpriteBlit(benchmark::State& state) {
    auto sprite = makeSprite(200, 0x336699);
    BitmapData dst(kW, kH, false, 0);
    const ColorTransform ct{1, 1, 1, 0.5, 0, 0, 0, 0};
    for (auto _ : state) {
        rt::drawBitmap(dst, *sprite, Matrix::translation(100, 100), ct);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 200 * 200);
}
BENCHMARK(BM_FadedSpriteBlit)->Unit(benchmark::kMicrosecond);

void BM_TintedSpriteBlit(benchmark::State& state) {  // the general colour-table path
    auto sprite = makeSprite(200, 0x336699);
    BitmapData dst(kW, kH, false, 0);
    const ColorTransform ct = ColorTransform::tint(0xFF8000);
    for (auto _ : state) {
        rt::drawBitmap(dst, *sprite, Matrix::translation(100, 100), ct);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 200 * 200);
}
BENCHMARK(BM_TintedSpriteBlit)->Unit(benchmark::kMicrosecond);

void BM_RotatedSprite(benchmark::State& state) {
    auto sprite = makeSprite(200, 0x336699);
    BitmapData dst(kW, kH, false, 0);
    Matrix m;
    // Turned about the origin first, then moved; the other order would swing the offset round too.
    // The turned square spans about 262 pixels each way and stays inside the frame.
    m.rotate(0.4);
    m.translate(200, 200);
    const bool smoothing = state.range(0) != 0;
    for (auto _ : state) {
        rt::drawBitmap(dst, *sprite, m, {}, nullptr, smoothing);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 200 * 200);
}
BENCHMARK(BM_RotatedSprite)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FillRect(benchmark::State& state) {
    BitmapData dst(kW, kH, false, 0);
    // Arg 0 fills with an opaque colour, Arg 1 with the same colour at alpha 0x80, which has to
    // blend.
    const uint32_t colour = state.range(0) ? 0x80336699u : 0xFF336699u;
    for (auto _ : state) {
        rt::fillRect(dst, {0, 0, 200, 200}, colour, Matrix::translation(50, 50));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 200 * 200);
}
BENCHMARK(BM_FillRect)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_TextMask(benchmark::State& state) {
    const auto mask = makeTextMask(160, 24);
    BitmapData dst(kW, kH, false, 0);
    for (auto _ : state) {
        rt::blendMask(dst, mask.data(), 160, 24, 160, Matrix::translation(40, 40), 0xFF202020u);
        benchmark::ClobberMemory();
    }
    // Counts the mask's 3,840 pixels, those with zero coverage included.
    state.SetItemsProcessed(state.iterations() * 160 * 24);
}
BENCHMARK(BM_TextMask)->Unit(benchmark::kMicrosecond);

}  // namespace
