#pragma once
// Captions on placeholder art: a text centred in a box, wrapped to its width.
#include <cstdint>
#include <string>

#include "rt/geom.h"
#include "rt/text/font.h"
#include "rt/text/layout.h"

namespace rt {
class BitmapData;
}

namespace rt::text {

// Draws `utf8` at `size` px in straight colour `argb`, centred horizontally and
// vertically in `box` (local space, mapped to pixels by `m`) and wrapped to the box
// width; a caption taller than the box overflows it evenly. Uses `fonts`, or the
// current FontLibrary; with neither it draws nothing.
void drawCaption(BitmapData& dst, const Rect& box, const std::string& utf8, double size, uint32_t argb,
                 const Matrix& m, const ColorTransform& ct, const Rect* clip, FontLibrary* fonts = nullptr);

// The lines drawCaption lays out for the text in a box of that width.
Layout captionLayout(FontLibrary& fonts, const Rect& box, const std::string& utf8, double size, uint32_t argb);

// Where drawCaption with the same text may paint, in the box's space (empty when it
// paints nothing).
Rect captionInkBounds(const Rect& box, const std::string& utf8, double size, uint32_t argb,
                      FontLibrary* fonts = nullptr);

}  // namespace rt::text
