/*
 * Builds styled text as runs and converts it between UTF-8 and UTF-32. Plain input goes through
 * decodeUtf8, then normalizeBreaks, then StyledText::append, which keeps neighbouring runs in
 * different formats and never stores an empty run. Parsers and layout rely on both rules when they
 * look at the last character of a run or walk the runs as one text. The conversions replace bad
 * input with U+FFFD instead of failing.
 */
#include "rt/text/format.h"

namespace rt::text {

void StyledText::append(std::u32string_view s, const TextFormat& f) {
    if (s.empty()) return;
    // Comparing with the last run is enough, since text is added only at the end.
    if (!runs.empty() && runs.back().format == f)
        runs.back().text += s;
    else
        runs.push_back({std::u32string(s), f});
}

std::u32string StyledText::plain() const {
    std::u32string out;
    for (auto& r : runs) out += r.text;
    return out;
}

size_t StyledText::length() const {
    size_t n = 0;
    for (auto& r : runs) n += r.text.size();
    return n;
}

void StyledText::applyFormat(const TextFormat& f) {
    // The text is copied out first because clearing the runs destroys it; empty text ends with no
    // runs.
    std::u32string all = plain();
    runs.clear();
    append(all, f);
}

StyledText StyledText::fromPlain(std::string_view utf8, const TextFormat& f) {
    StyledText t;
    t.append(normalizeBreaks(decodeUtf8(utf8)), f);
    return t;
}

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int n = 0;
        char32_t cp = 0, min = 0;
        // The lead byte gives the count of continuation bytes and the smallest code point that
        // needs that length. E3 81 82 starts with 3, then becomes 0xC1, then U+3042.
        if (c < 0x80) { cp = c; n = 0; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; n = 1; min = 0x80; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; n = 2; min = 0x800; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; n = 3; min = 0x10000; }
        else { out += U'\uFFFD'; ++i; continue; }
        if (i + size_t(n) >= s.size()) {  // truncated sequence
            out += U'\uFFFD';
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= n; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((cc & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Rejects overlong forms, surrogates and values past Unicode. C0 80 decodes to 0, below
        // its minimum of 0x80, so each of its two bytes becomes U+FFFD.
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        out += cp;
        i += size_t(n) + 1;
    }
    return out;
}

std::string encodeUtf8(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t cp : s) {
        // Surrogates and out-of-range values have no UTF-8 form, so they are written as EF BF BD.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::u32string normalizeBreaks(std::u32string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == U'\r') {
            out += U'\n';
            if (i + 1 < s.size() && s[i + 1] == U'\n') ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace rt::text
