#pragma once
// Draws laid-out text into a bitmap as glyph coverage masks.
//
// Glyphs are rasterised at their size on screen (the format size times the matrix's
// scale), not scaled bitmaps, so scaled-up text stays sharp. When the matrix is a
// plain uniform scale plus translation every glyph lands on whole pixels; any other
// matrix (rotation, skew, unequal scales) samples the masks through the remainder.
#include <cstdint>

#include "rt/geom.h"
#include "rt/text/layout.h"

namespace rt {
class BitmapData;
}

namespace rt::text {

// `m` maps the layout's text-area coordinates to pixels of `dst`. Each glyph takes its
// format's colour with `alpha`, then `ct`.
// Where drawLayout may paint the layout's glyphs, in text-area coordinates (a
// generous box: overhangs included).
Rect inkBounds(const Layout& layout);

void drawLayout(BitmapData& dst, FontLibrary& fonts, const Layout& layout, const Matrix& m,
                const ColorTransform& ct = {}, const Rect* clip = nullptr, uint8_t alpha = 255);

}  // namespace rt::text
