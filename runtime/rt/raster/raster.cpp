#include "rt/raster/raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include "rt/raster/pixel_ops.h"

namespace rt {

namespace {

using px::IRect;

thread_local std::vector<DrawCall>* recorder = nullptr;

void record(DrawCall&& call) { recorder->push_back(std::move(call)); }

// Spans are processed through stack buffers of this many pixels.
constexpr int kChunk = 256;

// ---- Colour transforms ----------------------------------------------------------

// round(v) clamped to 0..255; NaN gives 0. No floor(): truncation equals it here.
inline uint8_t clampByte(double v) {
    const double r = v + 0.5;
    if (!(r >= 1)) return 0;
    if (r >= 255) return 255;
    return static_cast<uint8_t>(r);
}

inline uint8_t transformChannel(uint32_t c, double mul, double off) { return clampByte(double(c) * mul + off); }

// A ColorTransform turned into integer work, chosen once per draw call.
struct ColorOp {
    enum class Kind { Identity, Scale, Tint, Table };
    Kind kind = Kind::Identity;
    // Kind::Scale: offsets are zero and multipliers within 0..1, so transforming the
    // straight colour equals scaling the premultiplied channels.
    px::ChannelScale scale;
    // Kind::Table: straight channel -> transformed channel, indexed a, r, g, b.
    // Kind::Tint uses only the alpha table. Left unfilled for the other kinds.
    std::array<std::array<uint8_t, 256>, 4> table;
    // Kind::Tint: colour multipliers are zero, so every pixel takes this opaque
    // colour (the offsets) and only its alpha comes from the source: the source
    // alpha, through table[0], is a coverage mask.
    uint32_t tint = 0;
    bool invisible = false;  // every pixel would come out fully transparent

    uint32_t apply(uint32_t p) const {
        uint32_t s = px::unpremultiply(p);
        uint32_t t = (uint32_t(table[0][s >> 24]) << 24) | (uint32_t(table[1][(s >> 16) & 0xFF]) << 16) |
                     (uint32_t(table[2][(s >> 8) & 0xFF]) << 8) | table[3][s & 0xFF];
        return px::premultiply(t);
    }
};

ColorOp makeColorOp(const ColorTransform& ct) {
    ColorOp op;
    if (ct.isIdentity()) return op;
    auto unit = [](double v) { return v >= 0 && v <= 1; };
    if (ct.redOffset == 0 && ct.greenOffset == 0 && ct.blueOffset == 0 && ct.alphaOffset == 0 &&
        unit(ct.redMultiplier) && unit(ct.greenMultiplier) && unit(ct.blueMultiplier) && unit(ct.alphaMultiplier)) {
        op.kind = ColorOp::Kind::Scale;
        const double am = ct.alphaMultiplier;
        op.scale = {clampByte(am * 255), clampByte(ct.redMultiplier * am * 255),
                    clampByte(ct.greenMultiplier * am * 255), clampByte(ct.blueMultiplier * am * 255)};
        op.invisible = op.scale.a == 0;
        return op;
    }
    op.kind = ct.redMultiplier == 0 && ct.greenMultiplier == 0 && ct.blueMultiplier == 0 ? ColorOp::Kind::Tint
                                                                                          : ColorOp::Kind::Table;
    op.tint = 0xFF000000u | transformColor(0, ct);
    const double mul[4] = {ct.alphaMultiplier, ct.redMultiplier, ct.greenMultiplier, ct.blueMultiplier};
    const double off[4] = {ct.alphaOffset, ct.redOffset, ct.greenOffset, ct.blueOffset};
    for (int ch = 0; ch < 4; ++ch)
        for (uint32_t v = 0; v < 256; ++v) op.table[ch][v] = transformChannel(v, mul[ch], off[ch]);
    op.invisible = std::all_of(op.table[0].begin(), op.table[0].end(), [](uint8_t a) { return a == 0; });
    return op;
}

// Blends n premultiplied source pixels through the colour op. `opaque`: every source
// pixel has alpha 255, so without a transform the blend is a copy.
void compositeSpan(uint32_t* dst, const uint32_t* src, int n, const ColorOp& op, bool opaque) {
    switch (op.kind) {
        case ColorOp::Kind::Identity:
            if (opaque) std::memcpy(dst, src, size_t(n) * sizeof(uint32_t));
            else px::blendSpan(dst, src, n);
            return;
        case ColorOp::Kind::Tint: {
            uint8_t coverage[kChunk];
            for (int i = 0; i < n; i += kChunk) {
                int len = std::min(kChunk, n - i);
                for (int k = 0; k < len; ++k) coverage[k] = op.table[0][src[i + k] >> 24];
                px::blendMaskSpan(dst + i, coverage, op.tint, len);
            }
            return;
        }
        case ColorOp::Kind::Scale:
            px::blendScaledSpan(dst, src, n, op.scale);
            return;
        case ColorOp::Kind::Table: {
            uint32_t tmp[kChunk];
            for (int i = 0; i < n; i += kChunk) {
                int len = std::min(kChunk, n - i);
                for (int k = 0; k < len; ++k) tmp[k] = op.apply(src[i + k]);
                px::blendSpan(dst + i, tmp, len);
            }
            return;
        }
    }
}

// ---- Geometry ---------------------------------------------------------------------

// Where a draw may touch `dst`: `layout` is the bitmap within the clip, and decides
// where a row's arithmetic starts; `box` is that within the bitmap's draw window, the
// pixels actually written. Starting from `layout` whatever the window, a pixel gets
// the same value with and without one.
struct DestBox {
    IRect layout;
    IRect box;
    bool empty() const { return box.empty(); }
};

DestBox destinationBox(const BitmapData& dst, const Rect* clip) {
    IRect layout{0, 0, dst.width(), dst.height()};
    if (clip) layout = layout.intersected(px::coveredPixels(*clip));
    IRect box = layout;
    if (const auto& w = dst.drawWindow()) box = box.intersected({w->x, w->y, w->x + w->w, w->y + w->h});
    return {layout, box};
}

bool finite(const Matrix& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

bool finite(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

bool isPureTranslation(const Matrix& m) { return m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1; }

// Local coordinates in fixed point with 24 fractional bits, in int64: sub-pixel
// precision far beyond what sampling needs, and stepping along a row by a constant
// integer keeps every row's arithmetic exact and deterministic.
using px::kFracBits;
constexpr int64_t kOne = int64_t(1) << kFracBits;
constexpr int64_t kHalf = kOne / 2;

// Magnitude limits keeping U0 + DU * x (x < kMaxDimension) far inside int64. A
// matrix whose inverse exceeds them shrinks the source below a millionth: invisible.
constexpr double kMaxInverseCoef = double(1 << 20);
constexpr double kMaxCoord = 137438953472.0;  // 2^37 pixels

// Clamped so that absurd sizes saturate instead of overflowing.
inline int64_t toFixed(double v) { return std::llround(std::clamp(v, -kMaxCoord, kMaxCoord) * double(kOne)); }

inline int64_t floorDiv(int64_t a, int64_t b) {  // b > 0
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
inline int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }  // b > 0

inline int clampToInt(int64_t v) { return int(std::clamp<int64_t>(v, -1, int64_t(1) << 30)); }

// Narrows [lo, hi) to the x for which lo <= x < hi and minU <= u0 + du*x < maxU.
void constrain(int64_t u0, int64_t du, int64_t minU, int64_t maxU, int& lo, int& hi) {
    if (du == 0) {
        if (u0 < minU || u0 >= maxU) hi = lo;
        return;
    }
    int64_t first, last;  // inclusive
    if (du > 0) {
        first = ceilDiv(minU - u0, du);
        last = floorDiv(maxU - 1 - u0, du);
    } else {
        first = ceilDiv(u0 - (maxU - 1), -du);
        last = floorDiv(u0 - minU, -du);
    }
    lo = std::max(lo, clampToInt(first));
    hi = std::min(hi, clampToInt(last + 1));
}

// Destination pixels mapped back to local space, one row at a time.
class InverseMapper {
public:
    // False when `m` is singular, not finite or degenerate (nothing to draw).
    bool init(const Matrix& m, double originX = 0, double originY = 0) {
        if (!finite(m) || m.determinant() == 0) return false;
        inv_ = m.inverted().then(Matrix::translation(-originX, -originY));
        if (!finite(inv_)) return false;
        for (double v : {inv_.a, inv_.b, inv_.c, inv_.d})
            if (std::abs(v) > kMaxInverseCoef) return false;
        du_ = toFixed(inv_.a);
        dv_ = toFixed(inv_.b);
        return true;
    }

    // Local (u, v) of the centre of destination pixel (x, y); false if far outside
    // anything drawable.
    bool rowStart(int x, int y, int64_t& u, int64_t& v) const {
        double cx = x + 0.5, cy = y + 0.5;
        double fu = inv_.a * cx + inv_.c * cy + inv_.tx;
        double fv = inv_.b * cx + inv_.d * cy + inv_.ty;
        if (!(std::abs(fu) < kMaxCoord && std::abs(fv) < kMaxCoord)) return false;
        u = toFixed(fu);
        v = toFixed(fv);
        return true;
    }

    int64_t du() const { return du_; }
    int64_t dv() const { return dv_; }
    const Matrix& inverse() const { return inv_; }

private:
    Matrix inv_;
    int64_t du_ = 0, dv_ = 0;
};

// One row's run of destination pixels whose centres map into a local rectangle.
struct Span {
    int x = 0;      // first destination pixel
    int n = 0;      // pixel count
    int64_t u = 0;  // local fixed-point coordinates of pixel x's centre
    int64_t v = 0;
};

// Pixels possibly covered by `local` drawn through `m`: `box` within the pixels to
// write, and `startX`, the column each row's fixed-point coordinates are computed at
// (the left edge of the same bounds within the layout box, which no draw window moves).
// One pixel of slack each side: the exact test happens per row in fixed point.
struct SpanBox {
    IRect box;
    int startX = 0;
};

SpanBox boundsBox(const Matrix& m, const Rect& local, const DestBox& dest) {
    Rect r = m.transformRect(local);
    IRect b = px::coveredPixels(r);
    b = {b.x0 - 1, b.y0 - 1, b.x1 + 1, b.y1 + 1};
    return {b.intersected(dest.box), b.intersected(dest.layout).x0};
}

// The pixels of `sb.box` whose centres map inside [0, limitU) x [0, limitV) (fixed
// point), row by row: fn(y, span). A convex shape gives one run per row.
template <class Fn>
void forEachSpan(const InverseMapper& map, const SpanBox& sb, int64_t limitU, int64_t limitV, Fn&& fn) {
    const IRect& box = sb.box;
    if (box.empty()) return;
    for (int y = box.y0; y < box.y1; ++y) {
        int64_t u, v;
        if (!map.rowStart(sb.startX, y, u, v)) continue;
        int lo = box.x0 - sb.startX, hi = box.x1 - sb.startX;
        constrain(u, map.du(), 0, limitU, lo, hi);
        constrain(v, map.dv(), 0, limitV, lo, hi);
        if (lo >= hi) continue;
        fn(y, Span{sb.startX + lo, hi - lo, u + map.du() * lo, v + map.dv() * lo});
    }
}

// ---- Sampling -------------------------------------------------------------------

// Bilinear taps around a fixed-point sample position, edges clamped. Sampling at
// (u - 0.5, v - 0.5) puts texel centres at whole coordinates.
struct BilinearTaps {
    int x0, x1, y0, y1;
    uint32_t fx, fy;  // 0..255

    BilinearTaps(int64_t u, int64_t v, int w, int h) {
        int64_t su = u - kHalf, sv = v - kHalf;
        int ix = int(su >> kFracBits), iy = int(sv >> kFracBits);
        fx = uint32_t(su >> (kFracBits - 8)) & 0xFF;
        fy = uint32_t(sv >> (kFracBits - 8)) & 0xFF;
        x0 = std::clamp(ix, 0, w - 1);
        x1 = std::clamp(ix + 1, 0, w - 1);
        y0 = std::clamp(iy, 0, h - 1);
        y1 = std::clamp(iy + 1, 0, h - 1);
    }
};

void sampleNearest(const BitmapData& src, const Span& s, int64_t du, int64_t dv, uint32_t* out) {
    const uint32_t* pix = src.data();
    const int w = src.width();
    int64_t u = s.u, v = s.v;
    if (dv == 0) {  // axis-aligned: one source row for the whole run
        const uint32_t* row = pix + (v >> kFracBits) * w;
        for (int i = 0; i < s.n; ++i, u += du) out[i] = row[u >> kFracBits];
        return;
    }
    for (int i = 0; i < s.n; ++i, u += du, v += dv) out[i] = pix[(v >> kFracBits) * w + (u >> kFracBits)];
}

// Bilinear with clamped taps, for the pixels whose 2 x 2 block crosses an edge.
void bilinearClamped(const BitmapData& src, int64_t u, int64_t v, int64_t du, int64_t dv, uint32_t* out, int n) {
    const uint32_t* pix = src.data();
    const int w = src.width(), h = src.height();
    for (int i = 0; i < n; ++i, u += du, v += dv) {
        BilinearTaps t(u, v, w, h);
        const uint32_t* r0 = pix + t.y0 * w;
        const uint32_t* r1 = pix + t.y1 * w;
        out[i] = px::bilinear(r0[t.x0], r0[t.x1], r1[t.x0], r1[t.x1], t.fx, t.fy);
    }
}

void sampleBilinear(const BitmapData& src, const Span& s, int64_t du, int64_t dv, uint32_t* out) {
    // The middle of the run reads whole 2 x 2 blocks inside the source and takes the
    // fast sampler; only the ends need clamping.
    const int w = src.width(), h = src.height();
    const int64_t u = s.u - kHalf, v = s.v - kHalf;
    int lo = 0, hi = s.n;
    constrain(u, du, 0, int64_t(w - 1) << kFracBits, lo, hi);
    constrain(v, dv, 0, int64_t(h - 1) << kFracBits, lo, hi);
    if (lo >= hi) {
        bilinearClamped(src, s.u, s.v, du, dv, out, s.n);
        return;
    }
    bilinearClamped(src, s.u, s.v, du, dv, out, lo);
    px::bilinearRun(src.data(), w, u + du * lo, v + dv * lo, du, dv, out + lo, hi - lo);
    bilinearClamped(src, s.u + du * hi, s.v + dv * hi, du, dv, out + hi, s.n - hi);
}

void sampleMask(const uint8_t* mask, int mw, int mh, int pitch, bool smoothing, const Span& s, int64_t du,
                int64_t dv, uint8_t* out) {
    int64_t u = s.u, v = s.v;
    for (int i = 0; i < s.n; ++i, u += du, v += dv) {
        if (!smoothing) {
            out[i] = mask[(v >> kFracBits) * pitch + (u >> kFracBits)];
            continue;
        }
        BilinearTaps t(u, v, mw, mh);
        const uint8_t* r0 = mask + t.y0 * pitch;
        const uint8_t* r1 = mask + t.y1 * pitch;
        uint32_t gx = 256 - t.fx, gy = 256 - t.fy;
        uint32_t top = r0[t.x0] * gx + r0[t.x1] * t.fx;
        uint32_t bottom = r1[t.x0] * gx + r1[t.x1] * t.fx;
        out[i] = uint8_t((top * gy + bottom * t.fy + 32768) >> 16);
    }
}

// Runs `fn(span)` on consecutive pieces of at most kChunk pixels of `s`.
template <class Fn>
void forEachChunk(const Span& s, int64_t du, int64_t dv, Fn&& fn) {
    for (int i = 0; i < s.n; i += kChunk) {
        Span c{s.x + i, std::min(kChunk, s.n - i), s.u + du * i, s.v + dv * i};
        fn(c);
    }
}

// ---- Rectangles -------------------------------------------------------------------

void fillSolid(BitmapData& dst, const Rect& local, uint32_t colour, const Matrix& m, const DestBox& clipBox) {
    uint32_t* pix = dst.data();
    const int w = dst.width();
    if (m.b == 0 && m.c == 0) {  // axis-aligned: the covered pixels are a rectangle
        IRect box = px::coveredPixels(m.transformRect(local)).intersected(clipBox.box);
        if (!box.empty()) px::blendSolidRect(pix + size_t(box.y0) * w + box.x0, w, box.width(), box.height(), colour);
        return;
    }
    InverseMapper map;
    if (!map.init(m, local.x, local.y)) return;
    forEachSpan(map, boundsBox(m, local, clipBox), toFixed(local.width), toFixed(local.height),
                [&](int y, const Span& s) { px::blendSolidSpan(pix + y * w + s.x, colour, s.n); });
}


void blendSolidBox(uint32_t* pix, int stride, const IRect& r, uint32_t colour) {
    if (!r.empty()) px::blendSolidRect(pix + size_t(r.y0) * stride + r.x0, stride, r.width(), r.height(), colour);
}

// The rows of `box` whose centres' v, computed exactly as rowStart computes it, lies in
// [lo, hi), for a map without rotation or skew. There v depends on y alone and every
// step of that arithmetic rounds monotonically, so v never turns back: the rows inside
// form one run, whose ends are found from a first guess by stepping a row or two.
// A row too far off to map counts as beyond the end it lies past.
struct RowRun {
    int y0 = 0, y1 = 0;
    bool empty() const { return y1 <= y0; }
};

RowRun rowsWithin(const InverseMapper& map, const IRect& box, int64_t lo, int64_t hi) {
    const Matrix& inv = map.inverse();
    const bool rising = inv.d > 0;
    const double cx = box.x0 + 0.5;
    // 0 before the run, 1 inside, 2 after it, in the order of growing y.
    auto rank = [&](int y) {
        const double fv = inv.b * cx + inv.d * (y + 0.5) + inv.ty;
        const int64_t v = toFixed(fv);
        return std::abs(fv) < kMaxCoord && v >= lo && v < hi ? 1 : (v < lo) == rising ? 0 : 2;
    };
    // The first row of rank >= k, stepping from the row where v crosses `edge` in exact maths.
    auto firstAtLeast = [&](int k, int64_t edge) {
        const double guess = std::ceil((double(edge) / double(kOne) - inv.ty) / inv.d - 0.5);
        int y = std::isfinite(guess) ? int(std::clamp(guess, double(box.y0), double(box.y1))) : box.y0;
        while (y > box.y0 && rank(y - 1) >= k) --y;
        while (y < box.y1 && rank(y) < k) ++y;
        return y;
    };
    const int y0 = firstAtLeast(1, rising ? lo : hi);
    return {y0, std::max(y0, firstAtLeast(2, rising ? hi : lo))};
}

// An axis-aligned outline as four strips. Without rotation or skew, u depends on x
// alone and v on y alone, so the per-pixel test of the general path splits into one
// column range, tested once, and one row range (rowsWithin). u is computed at the
// column every row starts from (sb.startX), which no draw window moves.
void outlineStrips(uint32_t* pix, int stride, const InverseMapper& map, const SpanBox& sb, int64_t limitU,
                   int64_t limitV, int64_t innerU0, int64_t innerU1, int64_t innerV0, int64_t innerV1,
                   uint32_t colour) {
    const IRect& box = sb.box;
    if (box.empty()) return;
    // u is the same on every row (as rowStart computes it); far off, no row maps.
    const Matrix& inv = map.inverse();
    const int sx = sb.startX;
    const double fu = inv.a * (sx + 0.5) + inv.c * (box.y0 + 0.5) + inv.tx;
    if (!(std::abs(fu) < kMaxCoord)) return;
    const int64_t u = toFixed(fu);
    const RowRun outer = rowsWithin(map, box, 0, limitV);
    if (outer.empty()) return;
    const RowRun inner = rowsWithin(map, box, innerV0, innerV1);
    const int outerY0 = outer.y0, outerY1 = outer.y1, innerY0 = inner.y0, innerY1 = inner.y1;
    const bool anyInner = !inner.empty();
    int lo = box.x0 - sx, hi = box.x1 - sx;
    constrain(u, map.du(), 0, limitU, lo, hi);
    if (lo >= hi) return;
    int innerLo = lo, innerHi = hi;
    constrain(u, map.du(), innerU0, innerU1, innerLo, innerHi);
    const int x0 = sx + lo, x1 = sx + hi;
    if (!anyInner || innerLo >= innerHi) {
        blendSolidBox(pix, stride, {x0, outerY0, x1, outerY1}, colour);
        return;
    }
    blendSolidBox(pix, stride, {x0, outerY0, x1, innerY0}, colour);
    blendSolidBox(pix, stride, {x0, innerY0, sx + innerLo, innerY1}, colour);
    blendSolidBox(pix, stride, {sx + innerHi, innerY0, x1, innerY1}, colour);
    blendSolidBox(pix, stride, {x0, innerY1, x1, outerY1}, colour);
}

}  // namespace

uint32_t transformColor(uint32_t argb, const ColorTransform& ct) {
    if (ct.isIdentity()) return argb;
    return (uint32_t(transformChannel(argb >> 24, ct.alphaMultiplier, ct.alphaOffset)) << 24) |
           (uint32_t(transformChannel((argb >> 16) & 0xFF, ct.redMultiplier, ct.redOffset)) << 16) |
           (uint32_t(transformChannel((argb >> 8) & 0xFF, ct.greenMultiplier, ct.greenOffset)) << 8) |
           transformChannel(argb & 0xFF, ct.blueMultiplier, ct.blueOffset);
}

void recordDrawCalls(std::vector<DrawCall>* calls) { recorder = calls; }

void drawBitmap(BitmapData& dst, const BitmapData& src, const Matrix& m, const ColorTransform& ct, const Rect* clip,
                bool smoothing) {
    if (recorder) {
        DrawCall c;
        c.kind = DrawCall::Kind::Bitmap;
        c.target = &dst, c.bitmap = &src, c.matrix = m, c.color = ct, c.smoothing = smoothing;
        if (clip) c.clip = *clip;
        record(std::move(c));
    }
    if (!dst.data() || !src.data() || !finite(m)) return;
    if (&src == &dst) {  // reading while writing would smear: draw from a snapshot
        auto copy = src.clone();
        auto* const recording = std::exchange(recorder, nullptr);
        drawBitmap(dst, *copy, m, ct, clip, smoothing);
        recorder = recording;
        return;
    }
    const ColorOp op = makeColorOp(ct);
    if (op.invisible) return;
    const DestBox clipBox = destinationBox(dst, clip);
    if (clipBox.empty()) return;

    uint32_t* out = dst.data();
    const uint32_t* in = src.data();
    const int dw = dst.width(), sw = src.width(), sh = src.height();
    const bool opaque = !src.transparent();  // and so is every sample of it

    // Pure translation: nearest sampling of pixel centres is exactly a blit by the
    // snapped offset, and bilinear is too when the offset is whole.
    if (isPureTranslation(m) && (!smoothing || (m.tx == std::floor(m.tx) && m.ty == std::floor(m.ty)))) {
        const int ox = px::snapEdge(m.tx), oy = px::snapEdge(m.ty);
        const IRect box = IRect{ox, oy, ox + sw, oy + sh}.intersected(clipBox.box);
        if (box.empty()) return;  // beside the window, the rows would have a negative width
        for (int y = box.y0; y < box.y1; ++y)
            compositeSpan(out + y * dw + box.x0, in + (y - oy) * sw + (box.x0 - ox), box.width(), op, opaque);
        return;
    }

    InverseMapper map;
    if (!map.init(m)) return;
    const Rect local{0, 0, double(sw), double(sh)};
    forEachSpan(map, boundsBox(m, local, clipBox), int64_t(sw) << kFracBits, int64_t(sh) << kFracBits,
                [&](int y, const Span& span) {
                    forEachChunk(span, map.du(), map.dv(), [&](const Span& c) {
                        uint32_t buf[kChunk];
                        if (smoothing) sampleBilinear(src, c, map.du(), map.dv(), buf);
                        else sampleNearest(src, c, map.du(), map.dv(), buf);
                        compositeSpan(out + y * dw + c.x, buf, c.n, op, opaque);
                    });
                });
}

void fillRect(BitmapData& dst, const Rect& local, uint32_t argb, const Matrix& m, const ColorTransform& ct,
              const Rect* clip) {
    if (recorder) {
        DrawCall c;
        c.kind = DrawCall::Kind::Fill;
        c.target = &dst, c.rect = local, c.argb = argb, c.matrix = m, c.color = ct;
        if (clip) c.clip = *clip;
        record(std::move(c));
    }
    if (!dst.data() || local.isEmpty() || !finite(local) || !finite(m)) return;
    const uint32_t colour = px::premultiply(transformColor(argb, ct));
    if (colour == 0) return;
    const DestBox clipBox = destinationBox(dst, clip);
    if (clipBox.empty()) return;
    fillSolid(dst, local, colour, m, clipBox);
}

void drawRectOutline(BitmapData& dst, const Rect& local, uint32_t argb, const Matrix& m, const ColorTransform& ct,
                     const Rect* clip, double lineWidth) {
    if (recorder) {
        DrawCall c;
        c.kind = DrawCall::Kind::Outline;
        c.target = &dst, c.rect = local, c.argb = argb, c.matrix = m, c.color = ct, c.lineWidth = lineWidth;
        if (clip) c.clip = *clip;
        record(std::move(c));
    }
    if (!dst.data() || local.isEmpty() || !finite(local) || !finite(m) || !(lineWidth > 0)) return;
    const uint32_t colour = px::premultiply(transformColor(argb, ct));
    if (colour == 0) return;
    const DestBox clipBox = destinationBox(dst, clip);
    if (clipBox.empty()) return;

    // Line thickness in local units along each axis: lineWidth pixels divided by
    // how many pixels one local unit spans on that axis.
    const double unitX = std::hypot(m.a, m.b), unitY = std::hypot(m.c, m.d);
    if (unitX == 0 || unitY == 0) return;
    const double lx = lineWidth / unitX, ly = lineWidth / unitY;
    if (2 * lx >= local.width || 2 * ly >= local.height) {
        fillSolid(dst, local, colour, m, clipBox);
        return;
    }

    // The outer rectangle minus the inner one, both tested in the same local
    // coordinates, so the four sides neither overlap nor leave gaps.
    InverseMapper map;
    if (!map.init(m, local.x, local.y)) return;
    uint32_t* pix = dst.data();
    const int w = dst.width();
    const int64_t innerU0 = toFixed(lx), innerU1 = toFixed(local.width - lx);
    const int64_t innerV0 = toFixed(ly), innerV1 = toFixed(local.height - ly);
    const SpanBox box = boundsBox(m, local, clipBox);
    if (m.b == 0 && m.c == 0) {
        outlineStrips(pix, w, map, box, toFixed(local.width), toFixed(local.height), innerU0, innerU1, innerV0,
                      innerV1, colour);
        return;
    }
    forEachSpan(map, box, toFixed(local.width), toFixed(local.height), [&](int y, const Span& s) {
        int lo = 0, hi = s.n;
        constrain(s.u, map.du(), innerU0, innerU1, lo, hi);
        constrain(s.v, map.dv(), innerV0, innerV1, lo, hi);
        uint32_t* row = pix + y * w + s.x;
        if (lo >= hi) {
            px::blendSolidSpan(row, colour, s.n);
            return;
        }
        px::blendSolidSpan(row, colour, lo);
        px::blendSolidSpan(row + hi, colour, s.n - hi);
    });
}

void blendMask(BitmapData& dst, const uint8_t* mask, int mw, int mh, int pitch, const Matrix& m, uint32_t argb,
               const ColorTransform& ct, const Rect* clip, bool smoothing) {
    if (recorder && mask && mw > 0 && mh > 0 && pitch >= mw && mw <= BitmapData::kMaxDimension &&
        mh <= BitmapData::kMaxDimension) {
        DrawCall c;
        c.kind = DrawCall::Kind::Mask;
        c.target = &dst, c.maskWidth = mw, c.maskHeight = mh, c.argb = argb, c.matrix = m, c.color = ct;
        c.smoothing = smoothing;
        c.mask.resize(size_t(mw) * mh);
        for (int y = 0; y < mh; ++y) std::memcpy(&c.mask[size_t(y) * mw], mask + size_t(y) * pitch, size_t(mw));
        if (clip) c.clip = *clip;
        record(std::move(c));
    }
    if (!dst.data() || !mask || mw <= 0 || mh <= 0 || pitch < mw || !finite(m)) return;
    if (mw > BitmapData::kMaxDimension || mh > BitmapData::kMaxDimension) return;
    const uint32_t colour = px::premultiply(transformColor(argb, ct));
    if (colour == 0) return;
    const DestBox clipBox = destinationBox(dst, clip);
    if (clipBox.empty()) return;
    uint32_t* pix = dst.data();
    const int w = dst.width();

    if (isPureTranslation(m)) {  // glyphs land on whole pixels
        const int ox = px::snapEdge(m.tx), oy = px::snapEdge(m.ty);
        const IRect box = IRect{ox, oy, ox + mw, oy + mh}.intersected(clipBox.box);
        if (box.empty()) return;
        for (int y = box.y0; y < box.y1; ++y)
            px::blendMaskSpan(pix + y * w + box.x0, mask + size_t(y - oy) * pitch + (box.x0 - ox), colour,
                              box.width());
        return;
    }

    InverseMapper map;
    if (!map.init(m)) return;
    const Rect local{0, 0, double(mw), double(mh)};
    forEachSpan(map, boundsBox(m, local, clipBox), int64_t(mw) << kFracBits, int64_t(mh) << kFracBits,
                [&](int y, const Span& span) {
                    forEachChunk(span, map.du(), map.dv(), [&](const Span& c) {
                        uint8_t cov[kChunk];
                        sampleMask(mask, mw, mh, pitch, smoothing, c, map.du(), map.dv(), cov);
                        px::blendMaskSpan(pix + y * w + c.x, cov, colour, c.n);
                    });
                });
}

}  // namespace rt
