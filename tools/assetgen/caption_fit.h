#pragma once
// The caption size that keeps a placeholder's text on its own lines and off the edges of
// its picture. The game's font sets every full-width character in a square of the size
// and every half-width one in half of it, so widths are counted in those units.
#include <algorithm>
#include <string>

namespace assetgen {

// Widths of the text's lines in units of the size (full width 1, ASCII and half-width
// katakana 0.5); `lines` gets the line count.
inline double widestLine(const std::string& utf8, int* lines) {
    double widest = 0, width = 0;
    int count = 1;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        for (int k = 1; k < n && i + size_t(k) < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + size_t(k)]) & 0x3F);
        i += size_t(n);
        if (cp == '\n') {
            widest = std::max(widest, width);
            width = 0;
            ++count;
            continue;
        }
        width += cp < 0x80 || (cp >= 0xFF61 && cp <= 0xFF9F) ? 0.5 : 1.0;
    }
    if (lines) *lines = count;
    return std::max(widest, width);
}

// The largest size up to `size` at which the caption fits a w x h picture with `margin`
// left on every side (at least 8).
inline int fittedCaptionSize(const std::string& utf8, double w, double h, int size, double margin = 8) {
    int lines = 1;
    const double widest = widestLine(utf8, &lines);
    int fit = size;
    if (widest > 0) fit = std::min(fit, int((w - 2 * margin) / widest));
    fit = std::min(fit, int((h - 2 * margin) / (lines * 1.05)));
    return std::max(8, fit);
}

}  // namespace assetgen
