/*
 * Lays out a caption as wrapped, centred text, then either paints it or reports where its ink
 * falls. Both paths share the layout, the offset and the test for nothing to paint, so a change to
 * one belongs in the other.
 */
#include "rt/text/caption.h"

#include "rt/text/layout.h"
#include "rt/text/paint.h"

namespace rt::text {

Layout captionLayout(FontLibrary& fonts, const Rect& box, const std::string& utf8, double size, uint32_t argb) {
    TextFormat f;
    f.size = size;
    // The alpha byte is cut off here; drawCaption() hands it to drawLayout() separately.
    f.color = argb & 0xFFFFFF;
    f.align = TextFormat::Center;
    LayoutOptions o;
    o.width = box.width;
    o.wordWrap = true;
    o.multiline = true;
    o.emptyFormat = f;
    return layoutText(fonts, StyledText::fromPlain(utf8, f), o);
}

namespace {

Matrix toBox(const Rect& box, const Layout& l) {
    // A text 40 high in a box of 100 moves down 30; one of 140 starts 20 above the box.
    return Matrix::translation(box.x, box.y + (box.height - l.textHeight) / 2);
}

}  // namespace

void drawCaption(BitmapData& dst, const Rect& box, const std::string& utf8, double size, uint32_t argb,
                 const Matrix& m, const ColorTransform& ct, const Rect* clip, FontLibrary* fonts) {
    if (!fonts) fonts = FontLibrary::current();
    if (!fonts || utf8.empty() || (argb >> 24) == 0) return;
    Layout l = captionLayout(*fonts, box, utf8, size, argb);
    drawLayout(dst, *fonts, l, toBox(box, l).then(m), ct, clip, uint8_t(argb >> 24));
}

Rect captionInkBounds(const Rect& box, const std::string& utf8, double size, uint32_t argb, FontLibrary* fonts) {
    if (!fonts) fonts = FontLibrary::current();
    if (!fonts || utf8.empty() || (argb >> 24) == 0) return {};
    Layout l = captionLayout(*fonts, box, utf8, size, argb);
    return toBox(box, l).transformRect(inkBounds(l));
}

}  // namespace rt::text
