#pragma once
// Line breaking and glyph placement.
//
// Break opportunities come from ICU's Japanese line breaker, then kinsoku shori is
// enforced on top: no line starts with closing punctuation, small kana or the long
// vowel mark, and none ends with an opening bracket. A run with no opportunity that
// does not fit breaks at the width. Spaces at a wrapped line's end hang past it.
//
// Coordinates are in the text area (inside a field's gutter): x from its left, y from
// its top, baselines at line.y + line.ascent.
#include <cstdint>
#include <vector>

#include "rt/text/font.h"
#include "rt/text/format.h"
#include "rt/text/html.h"

namespace rt::text {

struct LayoutOptions {
    double width = 0;       // wrapping and alignment width
    bool wordWrap = false;  // wrap at `width`
    bool multiline = true;  // false: only the first line is kept
    TextFormat emptyFormat;  // gives an empty text's single line its height
};

struct PlacedGlyph {
    char32_t codepoint = 0;
    double x = 0;        // pen position from the line's left end
    double advance = 0;  // letter spacing included
    uint16_t format = 0;  // index into Layout::formats
};

struct Line {
    size_t begin = 0, end = 0;  // character range in the source text, break excluded
    double x = 0;               // left end, after alignment
    double y = 0;               // top
    double width = 0;           // advances up to the last visible glyph
    double ascent = 0, descent = 0, leading = 0;
    TextFormat::Align align = TextFormat::Left;
    std::vector<PlacedGlyph> glyphs;  // spaces included; line breaks not

    double height() const { return ascent + descent + leading; }
    double baseline() const { return y + ascent; }
};

struct Layout {
    std::vector<Line> lines;
    std::vector<TextFormat> formats;
    std::vector<int> faces;  // the FontLibrary face of each format
    double textWidth = 0;    // widest line
    double textHeight = 0;   // sum of line heights

    // Re-places lines for another alignment width (autosized fields).
    void align(double width);
};

Layout layoutText(FontLibrary& fonts, const StyledText& text, const LayoutOptions& options);

// Kinsoku classes, exposed for tests and input handling.
bool isLineStartForbidden(char32_t c);
bool isLineEndForbidden(char32_t c);

}  // namespace rt::text
