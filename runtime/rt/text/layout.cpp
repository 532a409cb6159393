/*
 * Breaks styled text into positioned lines. Builder flattens the runs into parallel arrays of
 * characters and format indices, splits them at line breaks, measures each paragraph and cuts it
 * where Breaker allows. Breaker combines ICU's line boundaries with the two lists of characters
 * that may not start or end a line. Once the lines exist, they are stacked from top to bottom and
 * aligned in the box, which needs their final heights and widths.
 */
#include "rt/text/layout.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <string_view>

namespace rt::text {

namespace {

// Closing punctuation, small kana, and iteration and sound marks must stay with the character
// before them.
constexpr std::u32string_view kNoStart =
    U"、。，．・：；！？‼⁇⁈⁉）］｝〕〉》」』】〙〗〟’”｠»"
    U"ーゝゞヽヾ々〻゠〜～‐゛゜"
    U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ"
    U"｡｣､･ｰｧｨｩｪｫｬｭｮｯﾞﾟ"
    U")]}!?,.:;%";
// Opening brackets and quotes must stay with the character after them.
constexpr std::u32string_view kNoEnd = U"「『（［｛〔〈《【〘〖〝‘“｟«｢([{";

// Advances need no tolerance beyond float noise: a line exactly as wide as the box fits.
constexpr double kFitEpsilon = 1e-6;
// Leading may be negative (tight lines), so a line's maximum starts below any value.
constexpr double kNoLeading = -1e300;

// Characters that may hang past the box edge at a wrap. The ideographic space counts, so Japanese
// text wraps like text with ASCII spaces.
bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }

bool isCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Opportunities before each character of a paragraph (index 0 is never one).
class Breaker {
public:
    void find(std::u32string_view s, std::vector<char>& opp) {
        // One entry more than there are characters, because ICU also reports the end of the text
        // as a boundary.
        opp.assign(s.size() + 1, 0);
        if (s.empty()) return;
        icu::BreakIterator* iter = lineIterator();
        if (iter) {
            icu::UnicodeString us = icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(s.data()),
                                                                  int32_t(s.size()));
            // UTF-16 offset -> character index.
            std::vector<int32_t> index(size_t(us.length()) + 1, -1);
            // ICU counts UTF-16 units and the layout counts characters. For U+20BB7 followed by
            // one kana the table is 0, -1, 1, 2; the -1 marks the middle of a surrogate pair,
            // where no break may fall.
            int32_t u = 0;
            for (size_t i = 0; i < s.size(); ++i) {
                index[size_t(u)] = int32_t(i);
                u += s[i] > 0xFFFF ? 2 : 1;
            }
            index[size_t(u)] = int32_t(s.size());
            iter->setText(us);
            for (int32_t b = iter->first(); b != icu::BreakIterator::DONE; b = iter->next())
                if (b > 0 && size_t(b) < index.size() && index[size_t(b)] > 0) opp[size_t(index[size_t(b)])] = 1;
        } else {
            // Without ICU data: between CJK characters and after spaces.
            for (size_t i = 1; i < s.size(); ++i)
                opp[i] = (isCjk(s[i - 1]) || isCjk(s[i]) || isSpace(s[i - 1])) && !isSpace(s[i]);
        }
        // Runs after either source of breaks, so the forbidden characters override both ICU and
        // the fallback.
        for (size_t i = 1; i < s.size(); ++i)
            if (isLineStartForbidden(s[i]) || isLineEndForbidden(s[i - 1])) opp[i] = 0;
    }

private:
    // Made on first use (unwrapped text never needs it) and kept: building one costs more
    // than laying out a caption, and captions are laid out every frame. One per thread,
    // as an iterator holds the text it walks; setText starts it afresh.
    static icu::BreakIterator* lineIterator() {
        thread_local std::unique_ptr<icu::BreakIterator> iter = [] {
            UErrorCode st = U_ZERO_ERROR;
            std::unique_ptr<icu::BreakIterator> it(
                icu::BreakIterator::createLineInstance(icu::Locale::getJapanese(), st));
            // A failure is remembered as a null iterator, so this thread stays on the simple rule
            // without trying again for every paragraph.
            if (U_FAILURE(st)) it.reset();
            return it;
        }();
        return iter.get();
    }
};

// Holds the state of one layout; build moves the result out, so each layout needs a new Builder.
// Positions in cps_ and fmt_ are indices into the whole text, while adv_ and opp_ start at zero in
// each paragraph.
class Builder {
public:
    Builder(FontLibrary& fonts, const LayoutOptions& o) : fonts_(fonts), opt_(o) {}

    Layout build(const StyledText& text, const TextFormat& emptyFormat) {
        for (auto& r : text.runs) {
            uint16_t f = formatIndex(r.format);
            for (char32_t c : r.text) {
                cps_.push_back(c);
                fmt_.push_back(f);
            }
        }
        if (cps_.empty()) {
            // Empty text still gets one line, so it has a height.
            uint16_t f = formatIndex(emptyFormat);
            emptyLine(0, f);
        } else {
            size_t ps = 0;
            while (ps <= cps_.size() && !done_) {
                size_t pe = ps;
                while (pe < cps_.size() && cps_[pe] != U'\n') ++pe;
                paragraph(ps, pe);
                if (pe >= cps_.size()) break;
                ps = pe + 1;
                // "a\n" has two lines. Nothing follows the break to supply a format, so the empty
                // line takes the format of the break itself.
                if (ps == cps_.size()) {  // a trailing break opens an empty last line
                    emptyLine(ps, fmt_[ps - 1]);
                    break;
                }
            }
        }
        // Offsets are assigned only now, because a line's height depends on the tallest format in
        // it.
        double y = 0;
        for (auto& l : out_.lines) {
            l.y = y;
            y += l.height();
            out_.textWidth = std::max(out_.textWidth, l.width);
        }
        out_.textHeight = y;
        out_.align(opt_.width);
        return std::move(out_);
    }

private:
    // Returns the index of an equal format or adds it, resolving its face once. formats and faces
    // grow together, so one index serves both.
    uint16_t formatIndex(const TextFormat& f) {
        for (size_t i = 0; i < out_.formats.size(); ++i)
            if (out_.formats[i] == f) return uint16_t(i);
        if (out_.formats.size() == 0xFFFF) return 0xFFFE;  // absurdly many formats: reuse the last
        out_.formats.push_back(f);
        out_.faces.push_back(fonts_.resolveFace(f.font));
        return uint16_t(out_.formats.size() - 1);
    }

    void emptyLine(size_t at, uint16_t f) {
        if (done_) return;
        Line l;
        l.begin = l.end = at;
        // Starting below any real value lets a negative leading survive the maximum taken in
        // metricsOf.
        l.leading = kNoLeading;
        metricsOf(l, f);
        l.align = out_.formats[f].align;
        push(std::move(l));
    }

    // Raises the line's extents to cover format `f`. Called for every glyph, it leaves the line as
    // tall as its largest ascent plus its largest descent needs, even when these come from
    // different formats.
    void metricsOf(Line& l, uint16_t f) {
        const TextFormat& tf = out_.formats[f];
        FontMetrics m = fonts_.metrics(out_.faces[f], tf.size);
        l.ascent = std::max(l.ascent, m.ascent);
        l.descent = std::max(l.descent, m.descent);
        l.leading = std::max(l.leading, tf.leading);
    }

    void push(Line&& l) {
        out_.lines.push_back(std::move(l));
        // In single-line mode the first line ends the work: the loops in build and paragraph test
        // this flag.
        if (!opt_.multiline) done_ = true;
    }

    // Lays out characters ps up to, but not including, pe, where the break or the end of the text
    // lies.
    void paragraph(size_t ps, size_t pe) {
        if (ps == pe) {
            emptyLine(ps, pe < fmt_.size() ? fmt_[pe] : fmt_[ps - 1]);
            return;
        }
        const size_t n = pe - ps;
        adv_.resize(n);
        for (size_t i = 0; i < n; ++i) {
            uint16_t f = fmt_[ps + i];
            const TextFormat& tf = out_.formats[f];
            // A tab is measured as a space, though the glyph record keeps the original character.
            char32_t c = cps_[ps + i] == U'\t' ? U' ' : cps_[ps + i];
            adv_[i] = fonts_.advance(out_.faces[f], c, tf.size, tf.bold) + tf.letterSpacing;
        }
        const std::u32string_view para(cps_.data() + ps, n);
        if (opt_.wordWrap) breaker_.find(para, opp_);

        // The first character's format sets the alignment for all lines of the paragraph.
        const TextFormat::Align align = out_.formats[fmt_[ps]].align;
        size_t s = 0;
        while (s < n && !done_) {
            size_t e = s;
            double x = 0;
            if (opt_.wordWrap) {
                // Takes characters while they fit. The first is accepted even if it is wider than
                // the box, so every line advances. With advances of 10 and a width of 25, the
                // third would reach 30, so e stops at 2.
                while (e < n) {
                    // Spaces never overflow: they hang at the end of the line.
                    if (e > s && !isSpace(para[e]) && x + adv_[e] > opt_.width + kFitEpsilon) break;
                    x += adv_[e];
                    ++e;
                }
            } else {
                e = n;
            }
            if (e >= n) {
                line(ps, s, n, align, false);
                break;
            }
            // opp_[b] allows a break before character b, so e itself is tried first and then
            // earlier places. Reaching s means no usable break, as cutting there would give an
            // empty line.
            size_t b = e;
            while (b > s && !opp_[b]) --b;
            if (b == s) {
                // Nothing to break at: cut at the width, backing off so the cut itself
                // keeps kinsoku when the line leaves room for it.
                b = e;
                while (b > s + 1 && (isLineStartForbidden(para[b]) || isLineEndForbidden(para[b - 1]))) --b;
                // No position back to the first character satisfies the rules, so the full width
                // is used after all. In the usual case, with room for three in "abc)", the cut
                // moves from 3 to 2 and the next line starts with "c)".
                if (b == s + 1 && (isLineStartForbidden(para[b]) || isLineEndForbidden(para[b - 1]))) b = e;
            }
            line(ps, s, b, align, true);
            s = b;
        }
    }

    // Emits characters s to e of the paragraph as one line. Glyph positions start at zero for the
    // line; align later moves the line as a whole.
    void line(size_t ps, size_t s, size_t e, TextFormat::Align align, bool wrapped) {
        Line l;
        l.leading = kNoLeading;
        l.begin = ps + s;
        l.end = ps + e;
        l.align = align;
        double x = 0;
        size_t visibleEnd = e;
        // Spaces hanging at a wrap keep their glyphs but do not count in the width, so centred and
        // right-aligned lines line up by their visible text. The last line of a paragraph counts
        // its trailing spaces.
        if (wrapped)
            while (visibleEnd > s && isSpace(cps_[ps + visibleEnd - 1])) --visibleEnd;
        for (size_t i = s; i < e; ++i) {
            uint16_t f = fmt_[ps + i];
            l.glyphs.push_back({cps_[ps + i], x, adv_[i], f});
            metricsOf(l, f);
            x += adv_[i];
            if (i + 1 == visibleEnd) l.width = x;
        }
        push(std::move(l));
    }

    FontLibrary& fonts_;
    LayoutOptions opt_;
    Breaker breaker_;
    std::vector<char32_t> cps_;
    std::vector<uint16_t> fmt_;
    std::vector<double> adv_;
    std::vector<char> opp_;
    Layout out_;
    bool done_ = false;
};

}  // namespace

bool isLineStartForbidden(char32_t c) { return kNoStart.find(c) != std::u32string_view::npos; }
bool isLineEndForbidden(char32_t c) { return kNoEnd.find(c) != std::u32string_view::npos; }

// Sets only the horizontal offsets, so it can be repeated for another width without breaking lines
// again. In a box of 200, a line of 150 starts at 25 when centred and at 50 when right-aligned; a
// line wider than the box starts at 0.
void Layout::align(double width) {
    for (auto& l : lines) {
        double free = std::max(0.0, width - l.width);
        switch (l.align) {
            case TextFormat::Center: l.x = free / 2; break;
            case TextFormat::Right: l.x = free; break;
            default: l.x = 0;
        }
    }
}

// The empty format matters only when the text has no characters.
Layout layoutText(FontLibrary& fonts, const StyledText& text, const LayoutOptions& options) {
    return Builder(fonts, options).build(text, options.emptyFormat);
}

}  // namespace rt::text
