/*
 * Turns each visible glyph into a coverage mask and hands it to blendMask with a matrix from mask
 * pixels to bitmap pixels. lineBox is the shared bound: inkBounds unites the boxes, and drawLayout
 * skips lines whose transformed box misses the visible area before asking the font library for
 * glyphs.
 */
#include "rt/text/paint.h"

#include <cmath>

#include "rt/raster/bitmap_data.h"
#include "rt/raster/raster.h"

namespace rt::text {

namespace {

bool isBlank(char32_t c) { return c <= 0x20 || c == 0x3000 || c == 0xA0 || (c >= 0x7F && c < 0xA0); }

// A box holding every glyph of the line: padded by a line height for glyphs that
// overhang their advances.
Rect lineBox(const Line& line) {
    const double pad = line.height();
    // With height 20, ascent 15 and width 100 the box is 155 wide and 60 high.
    return {line.x - pad, line.y - pad, line.width + 2 * pad + line.ascent, line.height() + 2 * pad};
}

}  // namespace

Rect inkBounds(const Layout& layout) {
    Rect r;
    for (const Line& line : layout.lines) r = r.united(lineBox(line));
    return r;
}

void drawLayout(BitmapData& dst, FontLibrary& fonts, const Layout& layout, const Matrix& m,
                const ColorTransform& ct, const Rect* clip, uint8_t alpha) {
    if (dst.width() <= 0 || dst.height() <= 0 || alpha == 0) return;
    const double det = m.determinant();
    if (!std::isfinite(det) || std::abs(det) < 1e-12) return;
    // The uniform scale of equal area: a matrix scaling by 2 and 8 has determinant 16, so glyphs
    // are rasterised at 4 times their size and the remainder stretches them by 0.5 and 2.
    const double s = std::sqrt(std::abs(det));
    // Uniform positive scale without rotation: glyphs are drawn pixel-aligned.
    const double tol = 1e-9 * s;
    const bool aligned = std::abs(m.a - m.d) <= tol && m.a > 0 && std::abs(m.b) <= tol && std::abs(m.c) <= tol;

    Rect visible = dst.rect();
    if (clip) visible = visible.intersected(*clip);
    if (visible.isEmpty()) return;

    for (const Line& line : layout.lines) {
        // Lines wholly outside the visible area render (and cache) nothing.
        if (m.transformRect(lineBox(line)).intersected(visible).isEmpty()) continue;

        for (const PlacedGlyph& pg : line.glyphs) {
            if (isBlank(pg.codepoint)) continue;
            const TextFormat& f = layout.formats[pg.format];
            const int face = layout.faces[pg.format];
            const Glyph& g = fonts.glyph(face, pg.codepoint, f.size * s, f.bold);
            if (g.width <= 0 || g.height <= 0) continue;
            const uint32_t argb = (uint32_t(alpha) << 24) | (f.color & 0xFFFFFF);
            const double ox = line.x + pg.x, oy = line.baseline();
            Matrix mm;
            if (aligned) {
                Point p = m.transformPoint({ox, oy});
                // Rounding the pen rather than the mask's corner keeps a line's glyphs on one
                // baseline row, whatever their individual top offsets.
                mm = Matrix::translation(std::round(p.x) + g.left, std::round(p.y) - g.top);
            } else {
                // Mask pixels shrink by s back to text-area units first, because m applies the
                // full scale again.
                mm = Matrix{1 / s, 0, 0, 1 / s, ox + g.left / s, oy - g.top / s}.then(m);
            }
            blendMask(dst, g.coverage.data(), g.width, g.height, g.width, mm, argb, ct, clip, true);
        }
    }
}

}  // namespace rt::text
