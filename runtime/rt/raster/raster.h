#pragma once
// Compositing primitives: everything the display tree draws goes through these.
//
// Common rules:
//  - Source-over blending into `dst`, in premultiplied integer maths with exact
//    rounding: results are deterministic, an opaque source gives exactly its colour
//    and a fully transparent one leaves `dst` untouched.
//  - `m` maps the source's local space to destination pixels (x' = a*x + c*y + tx).
//  - A destination pixel is drawn when its centre (x + 0.5, y + 0.5), mapped back
//    through `m`, falls inside the source (half-open on the right and bottom), so
//    edges are hard-edged and adjacent shapes tile without gaps or overlap.
//  - `ct` applies to straight colour before blending (multipliers, then offsets,
//    clamped 0..255); its alphaMultiplier is the object's alpha. Fades and
//    darkening (no offsets, multipliers within 0..1) scale premultiplied colour in
//    1/255 steps; anything else goes through per-channel tables.
//  - `clip`, in destination pixels, limits the pixels touched (same centre rule);
//    nullptr means the whole of `dst`.
//  - A singular or non-finite matrix, an empty or disposed bitmap draws nothing.
//  - No shared mutable state: different destinations may be drawn from different
//    threads at once (px::setSimd aside, which is for tests and benchmarks).
#include <cstdint>
#include <optional>
#include <vector>

#include "rt/geom.h"
#include "rt/raster/bitmap_data.h"

namespace rt {

// Draws `src` through `m`: nearest-neighbour sampling, or bilinear with `smoothing`
// (edges clamp; they are not faded). A pure translation without smoothing (or by
// whole pixels with it) is a straight row blit, pixel exact. Drawing a bitmap into
// itself works (the source is copied first).
void drawBitmap(BitmapData& dst, const BitmapData& src, const Matrix& m, const ColorTransform& ct = {},
                const Rect* clip = nullptr, bool smoothing = false);

// A filled rectangle `local` (in local space) of straight colour `argb`, which may be
// rotated or scaled by `m`. No antialiasing.
void fillRect(BitmapData& dst, const Rect& local, uint32_t argb, const Matrix& m, const ColorTransform& ct = {},
              const Rect* clip = nullptr);

// The border of `local`, drawn inside the rectangle, `lineWidth` destination pixels
// thick measured along each local axis (so a scaled placeholder keeps a visible
// 1-pixel border). A rectangle thinner than two lines is filled.
void drawRectOutline(BitmapData& dst, const Rect& local, uint32_t argb, const Matrix& m,
                     const ColorTransform& ct = {}, const Rect* clip = nullptr, double lineWidth = 1.0);

// An 8-bit coverage mask (mw x mh, rows `pitch` bytes apart: a glyph) painted in
// straight colour `argb`. The mask's pixel (0,0) has its top-left corner at local
// (0,0). With a pure translation the mask lands on whole pixels at the rounded
// (tx, ty) (halves round down, as the pixel-centre rule gives); otherwise coverage
// is sampled back through `m`, bilinear with `smoothing`, else nearest.
void blendMask(BitmapData& dst, const uint8_t* mask, int mw, int mh, int pitch, const Matrix& m, uint32_t argb,
               const ColorTransform& ct = {}, const Rect* clip = nullptr, bool smoothing = true);

// Straight colour through a colour transform (multipliers, offsets, clamped).
uint32_t transformColor(uint32_t argb, const ColorTransform& ct);

// One call of the primitives above, as it was made: benchmarks replay a frame's drawing
// through other compositors. Bitmaps are referenced (valid while the drawn objects
// are); masks are copied, in rows `maskWidth` bytes apart.
struct DrawCall {
    enum class Kind { Bitmap, Fill, Outline, Mask } kind = Kind::Fill;
    const BitmapData* target = nullptr;
    const BitmapData* bitmap = nullptr;
    std::vector<uint8_t> mask;
    int maskWidth = 0, maskHeight = 0;
    Rect rect;  // Fill, Outline: the local rectangle
    uint32_t argb = 0;
    Matrix matrix;
    ColorTransform color;
    std::optional<Rect> clip;
    bool smoothing = false;
    double lineWidth = 1;
};

// While set, every call of the primitives on this thread is appended to `calls`, then
// drawn as usual; nullptr stops recording.
void recordDrawCalls(std::vector<DrawCall>* calls);

}  // namespace rt
