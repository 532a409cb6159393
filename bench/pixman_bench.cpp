// The frame_bench scene's drawing, composited by our rasteriser and by pixman: the
// calls one frame makes (fills, bitmap blits, outlines, text masks at 640 x 1120),
// recorded once, replayed into a frame of the same format by each. BM_OursVsPixman
// times both in turn in every iteration, so load on the machine falls on both alike,
// and reports the medians and their ratio (goal: ours <= 0.8 x pixman's).
//
// Before timing, the replays are checked: ours gives exactly the frame the runtime
// drew, pixman the same within 2 per channel (its rounding differs).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "frame_scene.h"
#include "rt/raster/pixel_ops.h"
#include "rt/raster/raster.h"

namespace {

using rt::DrawCall;
using rt::px::IRect;

struct Recorded {
    zvbench::Scene scene;
    std::vector<DrawCall> calls;
    std::shared_ptr<rt::BitmapData> frame;  // the runtime's own frame
    uint32_t clearColour = 0;

    Recorded() {
        for (int i = 0; i < 3; ++i) scene.rt->runFrame();
        rt::recordDrawCalls(&calls);
        const rt::BitmapData& drawn = scene.rt->renderFrame();
        rt::recordDrawCalls(nullptr);
        frame = drawn.clone();
        clearColour = 0xFF000000u | scene.rt->stage().color();
        // Only what went into the frame; a bitmap drawn elsewhere is not part of it.
        std::erase_if(calls, [&](const DrawCall& c) { return c.target != &drawn; });
    }
};

const Recorded& recorded() {
    static const Recorded r;
    return r;
}

// Our side: the same primitives with the same arguments.
void drawOurs(rt::BitmapData& dst, const std::vector<DrawCall>& calls) {
    for (const DrawCall& c : calls) {
        const rt::Rect* clip = c.clip ? &*c.clip : nullptr;
        switch (c.kind) {
            case DrawCall::Kind::Bitmap: rt::drawBitmap(dst, *c.bitmap, c.matrix, c.color, clip, c.smoothing); break;
            case DrawCall::Kind::Fill: rt::fillRect(dst, c.rect, c.argb, c.matrix, c.color, clip); break;
            case DrawCall::Kind::Outline:
                rt::drawRectOutline(dst, c.rect, c.argb, c.matrix, c.color, clip, c.lineWidth);
                break;
            case DrawCall::Kind::Mask:
                rt::blendMask(dst, c.mask.data(), c.maskWidth, c.maskHeight, c.maskWidth, c.matrix, c.argb, c.color,
                              clip, c.smoothing);
                break;
        }
    }
}

// ---- pixman's side ----------------------------------------------------------------

struct ImageDeleter {
    void operator()(pixman_image_t* i) const { pixman_image_unref(i); }
};
using Image = std::unique_ptr<pixman_image_t, ImageDeleter>;

pixman_color_t pixmanColour(uint32_t premultiplied) {
    auto ch = [&](int shift) { return uint16_t(((premultiplied >> shift) & 0xFF) * 257); };
    return {ch(16), ch(8), ch(0), ch(24)};
}

Image solid(uint32_t premultiplied) {
    const pixman_color_t c = pixmanColour(premultiplied);
    return Image(pixman_image_create_solid_fill(&c));
}

// One pixman_image_composite32 call: src (and mask) at (sx, sy) onto dst's box.
struct Composite {
    pixman_image_t* src;
    pixman_image_t* mask;
    int sx, sy;
    IRect box;
};

// The frame's calls as pixman composites: each object's pixels are the box its
// translation puts it on, cut by the clip, as our pixel-centre rule gives them. The
// scene is drawn without rotation or scaling; anything else is refused.
class PixmanFrame {
public:
    // False, with `why`, for a call this translation does not cover.
    bool build(const std::vector<DrawCall>& calls, int w, int h, std::string& why) {
        for (const DrawCall& c : calls) {
            const rt::Matrix& m = c.matrix;
            if (m.a != 1 || m.b != 0 || m.c != 0 || m.d != 1) return why = "a call that is not a translation", false;
            IRect clipBox{0, 0, w, h};
            if (c.clip) clipBox = clipBox.intersected(rt::px::coveredPixels(*c.clip));
            const uint32_t colour = rt::px::premultiply(rt::transformColor(c.argb, c.color));
            switch (c.kind) {
                case DrawCall::Kind::Fill: {
                    const IRect box = rt::px::coveredPixels(m.transformRect(c.rect)).intersected(clipBox);
                    if (colour) add(solidOf(colour), nullptr, 0, 0, box);
                    break;
                }
                case DrawCall::Kind::Outline: {
                    const IRect outer = rt::px::coveredPixels(m.transformRect(c.rect));
                    const double t = c.lineWidth;
                    const IRect inner = rt::px::coveredPixels(
                        m.transformRect({c.rect.x + t, c.rect.y + t, c.rect.width - 2 * t, c.rect.height - 2 * t}));
                    if (!colour) break;
                    pixman_image_t* s = solidOf(colour);
                    add(s, nullptr, 0, 0, IRect{outer.x0, outer.y0, outer.x1, inner.y0}.intersected(clipBox));
                    add(s, nullptr, 0, 0, IRect{outer.x0, inner.y0, inner.x0, inner.y1}.intersected(clipBox));
                    add(s, nullptr, 0, 0, IRect{inner.x1, inner.y0, outer.x1, inner.y1}.intersected(clipBox));
                    add(s, nullptr, 0, 0, IRect{outer.x0, inner.y1, outer.x1, outer.y1}.intersected(clipBox));
                    break;
                }
                case DrawCall::Kind::Bitmap: {
                    const rt::BitmapData& b = *c.bitmap;
                    if (c.smoothing && (m.tx != std::floor(m.tx) || m.ty != std::floor(m.ty)))
                        return why = "a smoothed bitmap off whole pixels", false;
                    const auto& ct = c.color;
                    if (ct.redMultiplier != 1 || ct.greenMultiplier != 1 || ct.blueMultiplier != 1 ||
                        ct.redOffset != 0 || ct.greenOffset != 0 || ct.blueOffset != 0 || ct.alphaOffset != 0 ||
                        ct.alphaMultiplier > 1)
                        return why = "a bitmap with a colour transform beyond a fade", false;
                    const int ox = rt::px::snapEdge(m.tx), oy = rt::px::snapEdge(m.ty);
                    const IRect box = IRect{ox, oy, ox + b.width(), oy + b.height()}.intersected(clipBox);
                    pixman_image_t* fade = ct.alphaMultiplier < 1 ? solidOf(std::lround(ct.alphaMultiplier * 255) << 24)
                                                                  : nullptr;
                    add(bitmapOf(b), fade, box.x0 - ox, box.y0 - oy, box);
                    break;
                }
                case DrawCall::Kind::Mask: {
                    const int ox = rt::px::snapEdge(m.tx), oy = rt::px::snapEdge(m.ty);
                    const IRect box = IRect{ox, oy, ox + c.maskWidth, oy + c.maskHeight}.intersected(clipBox);
                    if (colour) add(solidOf(colour), maskOf(c), box.x0 - ox, box.y0 - oy, box);
                    break;
                }
            }
        }
        return true;
    }

    void draw(pixman_image_t* dst) const {
        for (const Composite& c : ops_)
            pixman_image_composite32(PIXMAN_OP_OVER, c.src, c.mask, dst, c.sx, c.sy, c.sx, c.sy, c.box.x0, c.box.y0,
                                     c.box.width(), c.box.height());
    }

    size_t size() const { return ops_.size(); }

private:
    void add(pixman_image_t* src, pixman_image_t* mask, int sx, int sy, const IRect& box) {
        if (!box.empty()) ops_.push_back({src, mask, sx, sy, box});
    }
    pixman_image_t* keep(Image i) {
        images_.push_back(std::move(i));
        return images_.back().get();
    }
    pixman_image_t* solidOf(uint32_t premultiplied) { return keep(solid(premultiplied)); }
    // Our bitmaps are premultiplied ARGB32, pixman's a8r8g8b8; an opaque one is x8r8g8b8,
    // which lets pixman copy it as we do.
    pixman_image_t* bitmapOf(const rt::BitmapData& b) {
        return keep(Image(pixman_image_create_bits(b.transparent() ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, b.width(),
                                                   b.height(), const_cast<uint32_t*>(b.data()), b.width() * 4)));
    }
    // pixman wants rows a multiple of four bytes apart.
    pixman_image_t* maskOf(const DrawCall& c) {
        const int stride = (c.maskWidth + 3) & ~3;
        auto& bytes = masks_.emplace_back(size_t(stride) * c.maskHeight / 4 + 1, 0);
        auto* p = reinterpret_cast<uint8_t*>(bytes.data());
        for (int y = 0; y < c.maskHeight; ++y)
            std::copy_n(&c.mask[size_t(y) * c.maskWidth], c.maskWidth, p + size_t(y) * stride);
        return keep(Image(pixman_image_create_bits(PIXMAN_a8, c.maskWidth, c.maskHeight, bytes.data(), stride)));
    }

    std::vector<Image> images_;
    std::vector<std::vector<uint32_t>> masks_;
    std::vector<Composite> ops_;
};

struct Compositors {
    const Recorded& rec = recorded();
    const int w = rec.frame->width(), h = rec.frame->height();
    rt::BitmapData ours{w, h, false, 0};
    rt::BitmapData theirs{w, h, false, 0};
    Image theirsImage{pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, theirs.data(), w * 4)};
    PixmanFrame pixman;
    std::string problem;

    Compositors() {
        if (!pixman.build(rec.calls, w, h, problem)) return;
        clear();
        drawOursOnce();
        drawPixmanOnce();
        if (!ours.samePixels(*rec.frame)) {
            problem = "our replay differs from the frame the runtime drew";
            return;
        }
        int worst = 0;
        for (int i = 0; i < w * h; ++i)
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int((ours.data()[i] >> shift) & 0xFF) -
                                                 int((theirs.data()[i] >> shift) & 0xFF)));
        if (worst > 2) problem = "pixman's frame differs from ours by " + std::to_string(worst) + " in a channel";
    }

    // Each replay starts from the cleared frame, as the runtime's does; the clear is
    // not timed (the runtime skips it when the first drawing covers the frame).
    void clear() {
        rt::px::fillSpan(ours.data(), rec.clearColour, w * h);
        rt::px::fillSpan(theirs.data(), rec.clearColour, w * h);
    }
    void drawOursOnce() { drawOurs(ours, rec.calls); }
    void drawPixmanOnce() { pixman.draw(theirsImage.get()); }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void BM_OursVsPixman(benchmark::State& state) {
    static Compositors c;
    if (!c.problem.empty()) {
        state.SkipWithError(c.problem.c_str());
        return;
    }
    using Clock = std::chrono::steady_clock;
    std::vector<double> oursMs, pixmanMs;
    bool oursFirst = true;
    for (auto _ : state) {
        auto time = [](auto&& fn) {
            const auto t0 = Clock::now();
            fn();
            return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        };
        c.clear();
        double a = 0, b = 0;
        // In turn, each going first every other time: neither always meets a warm cache.
        if (oursFirst) {
            a = time([&] { c.drawOursOnce(); });
            b = time([&] { c.drawPixmanOnce(); });
        } else {
            b = time([&] { c.drawPixmanOnce(); });
            a = time([&] { c.drawOursOnce(); });
        }
        oursFirst = !oursFirst;
        benchmark::DoNotOptimize(c.ours.data());
        benchmark::DoNotOptimize(c.theirs.data());
        benchmark::ClobberMemory();
        oursMs.push_back(a);
        pixmanMs.push_back(b);
        state.SetIterationTime((a + b) / 1000);
    }
    const double ours = median(oursMs), pixman = median(pixmanMs);
    state.counters["ours_ms"] = ours;
    state.counters["pixman_ms"] = pixman;
    state.counters["ratio"] = pixman > 0 ? ours / pixman : 0;
    state.counters["calls"] = double(c.rec.calls.size());
    state.SetLabel(std::string("median per frame; SIMD ") +
                   (rt::px::activeSimd() == rt::px::Simd::Avx2   ? "AVX2"
                    : rt::px::activeSimd() == rt::px::Simd::Sse2 ? "SSE2"
                                                                  : "scalar"));
}
BENCHMARK(BM_OursVsPixman)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
