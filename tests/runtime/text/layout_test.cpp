/*
 * Checks how styled text is broken into lines and measured. Text is laid out at a width usually
 * given as a multiple of a real glyph advance, so the expected breaks can be counted in characters
 * whatever the pixel size. One parameterised suite covers the Japanese rules on which characters
 * may not start or end a line, another covers ordinary wrapping, and the remaining tests check
 * line metrics, spacing, alignment and source ranges. Expected sizes come from the font itself,
 * not from fixed pixel numbers.
 */
#include "rt/text/layout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "text_test_util.h"

namespace rt::text {
namespace {

using testing::lineStrings;
using Strings = std::vector<std::string>;

class TextLayout : public testing::FontSuite {};

// ---- Kinsoku ---------------------------------------------------------------------

struct KinsokuCase {
    const char* name;
    std::string text;
    int columns;  // the width in full-width characters
    Strings lines;
};
void PrintTo(const KinsokuCase& c, std::ostream* os) { *os << c.name; }

// FontSuite already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class TextLayoutKinsoku : public testing::FontSuite, public ::testing::WithParamInterface<KinsokuCase> {};

TEST_P(TextLayoutKinsoku, MovesForbiddenCharactersAcrossTheBreak) {
    const KinsokuCase& c = GetParam();
    // The width is an exact multiple of one kana's advance, so with 4 columns a fourth full-width
    // glyph just fits and a fifth does not.
    Layout l = lay(c.text, c.columns * adv(U'あ'));
    Strings got = lineStrings(l);
    EXPECT_EQ(got, c.lines);
    // Whatever the break positions, the rules hold and nothing is lost.
    std::string all;
    for (size_t i = 0; i < l.lines.size(); ++i) {
        const auto& g = l.lines[i].glyphs;
        all += testing::lineString(l.lines[i]);
        // An empty line has no first or last glyph to inspect.
        if (g.empty()) continue;
        // The first line's start and the last line's end are not made by wrapping, so the rules
        // are not applied to them.
        if (i > 0) {
            EXPECT_FALSE(isLineStartForbidden(g.front().codepoint)) << "line " << i;
        }
        if (i + 1 < l.lines.size()) {
            EXPECT_FALSE(isLineEndForbidden(g.back().codepoint)) << "line " << i;
        }
    }
    // These cases contain no spaces or line breaks, which would be missing from the lines, so
    // joining the lines must give back the source exactly.
    EXPECT_EQ(all, c.text);
}

// In FullStop four kana fill the line and the full stop would begin the next, so え moves down with
// it: "あいう", "え。かき", "く". The opening bracket is the reverse: it fits as the fourth glyph but may
// not end a line, so it moves down alone. In HardBreakBacksOff four full-width columns hold eight
// Latin letters, yet "h" is given up so that ")" does not start a line.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextLayoutKinsoku,
    ::testing::Values(
        KinsokuCase{"FullStop", "あいうえ。かきく", 4, {"あいう", "え。かき", "く"}},
        KinsokuCase{"LongVowelMark", "あいうえーかきく", 4, {"あいう", "えーかき", "く"}},
        KinsokuCase{"SmallTsu", "あいうえっかきく", 4, {"あいう", "えっかき", "く"}},
        KinsokuCase{"SmallKatakana", "アイウエォカキク", 4, {"アイウ", "エォカキ", "ク"}},
        KinsokuCase{"ClosingBracket", "あいうえ」かきく", 4, {"あいう", "え」かき", "く"}},
        KinsokuCase{"TwoForbiddenInARow", "あいうえ、。かき", 4, {"あいう", "え、。か", "き"}},
        KinsokuCase{"OpeningBracketNeverEndsALine", "あいう「えおかき", 4, {"あいう", "「えおか", "き"}},
        KinsokuCase{"FullWidthPunctuation", "あいうえ！？かき", 4, {"あいう", "え！？か", "き"}},
        KinsokuCase{"FitsExactly", "あいう。", 4, {"あいう。"}},
        // Latin closing punctuation behind a run that must break hard.
        KinsokuCase{"HardBreakBacksOff", "abcdefgh)ij", 4, {"abcdefg", "h)ij"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextLayout, KinsokuClasses) {
    for (char32_t c : std::u32string(U"、。，．」』）］｝！？ー・ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ)]}!?,."))
        EXPECT_TRUE(isLineStartForbidden(c)) << encodeUtf8(std::u32string(1, c));
    for (char32_t c : std::u32string(U"「『（［｛")) EXPECT_TRUE(isLineEndForbidden(c));
    // The opening bracket is in this list because it may start a line though it may not end one;
    // the closing bracket in the next list is the opposite.
    for (char32_t c : std::u32string(U"あア漢a「")) EXPECT_FALSE(isLineStartForbidden(c));
    for (char32_t c : std::u32string(U"あ。」a")) EXPECT_FALSE(isLineEndForbidden(c));
}

// ---- Wrapping --------------------------------------------------------------------

struct WrapCase {
    const char* name;
    std::string text;
    double columns;  // the width in half-width characters
    Strings lines;
};
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class TextLayoutWrap : public testing::FontSuite, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(TextLayoutWrap, BreaksWhereExpected) {
    const WrapCase& c = GetParam();
    EXPECT_EQ(lineStrings(lay(c.text, c.columns * adv(U'a'))), c.lines);
}

// "hello world" needs 11 columns and breaks at 10, while "world foo" needs 9 and fits. In the
// mixed case これは takes 6 of 8 columns, and "test" moves down whole although two letters would fit;
// with です it then fills 8 exactly. A word longer than the line starts on a fresh line and is cut
// at the width. Widths of zero or half a glyph still place one glyph per line, without which the
// layout would never finish.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextLayoutWrap,
    ::testing::Values(
        WrapCase{"LatinWordsAtSpaces", "hello world foo bar", 10, {"hello", "world foo", "bar"}},
        WrapCase{"SpacesHangPastTheWidth", "hello     world", 5, {"hello", "world"}},
        WrapCase{"LongWordBreaksHard", "abcdefghijklmnopqrstuvwxyz", 8, {"abcdefgh", "ijklmnop", "qrstuvwx", "yz"}},
        WrapCase{"LongWordAfterShortOne", "ab cdefghijkl", 6, {"ab", "cdefgh", "ijkl"}},
        WrapCase{"JapaneseAndLatinMixed", "これはtestです", 8, {"これは", "testです"}},
        WrapCase{"NarrowerThanOneGlyph", "abc", 0.5, {"a", "b", "c"}},
        WrapCase{"ExplicitBreaksStillApply", "ab\ncd ef", 20, {"ab", "cd ef"}},
        WrapCase{"ZeroWidthStillProgresses", "あい", 0, {"あ", "い"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextLayout, JapaneseParagraphAt540) {
    // Running kana and kanji without punctuation or small kana: every character is a
    // break opportunity and kinsoku never applies, so each full line holds as many
    // characters as their advances fit into 540 px.
    const std::u32string text =
        U"吾輩は猫である名前はまだ無いどこで生れたかとんと見当がつかぬ何でも薄暗いじめじめした所で"
        U"猫が泣いていた事だけは記憶している吾輩はここで始めて人間というものを見た";
    std::vector<size_t> expected;  // characters per line
    double x = 0;
    size_t count = 0;
    for (char32_t c : text) {
        double a = adv(c);
        // The test fills lines greedily by itself for comparison. The check on count means that a
        // line always takes at least one character, even one wider than the limit.
        if (count > 0 && x + a > 540) {
            expected.push_back(count);
            x = 0;
            count = 0;
        }
        x += a;
        ++count;
    }
    expected.push_back(count);
    // Guards the test itself: with fewer than three lines it would hardly exercise wrapping.
    ASSERT_GE(expected.size(), 3u);
    Layout l = lay(encodeUtf8(text), 540);
    ASSERT_EQ(l.lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(l.lines[i].glyphs.size(), expected[i]) << i;
    EXPECT_LE(l.textWidth, 540);
}

TEST_F(TextLayout, NoWrapKeepsOneLinePerParagraph) {
    Layout l = lay("a long line that would wrap\nsecond", 50, false);
    EXPECT_EQ(lineStrings(l), (Strings{"a long line that would wrap", "second"}));
    // Without wrapping the width limits nothing, and textWidth reports the full length of the
    // longest line.
    EXPECT_GT(l.textWidth, 50);
}

TEST_F(TextLayout, LineBreakForms) {
    // "\r\n" counts as one break, so three breaks give four lines and none is empty.
    EXPECT_EQ(lineStrings(lay("a\nb\r\nc\rd", 500)), (Strings{"a", "b", "c", "d"}));
    // Empty paragraphs and a trailing break each give an empty line.
    EXPECT_EQ(lineStrings(lay("a\n\nb\n", 500)), (Strings{"a", "", "b", ""}));
    LayoutOptions o;
    o.width = 500;
    EXPECT_EQ(lineStrings(layoutText(fonts(), parseHtml("x<br>y<br/>z", sized(24)), o)), (Strings{"x", "y", "z"}));
}

TEST_F(TextLayout, SingleLineShowsOnlyTheFirstLine) {
    LayoutOptions o;
    o.width = 3 * adv(U'a');
    o.multiline = false;
    EXPECT_EQ(lineStrings(layoutText(fonts(), StyledText::fromPlain("ab\ncd", sized(24)), o)), (Strings{"ab"}));
    o.wordWrap = true;
    // Wrapping would give "abc" and "def" at three columns; in single-line mode the second is
    // dropped just like text after an explicit break.
    Layout l = layoutText(fonts(), StyledText::fromPlain("abc def", sized(24)), o);
    EXPECT_EQ(lineStrings(l), (Strings{"abc"}));
    // The height covers only the line that is kept.
    EXPECT_DOUBLE_EQ(l.textHeight, l.lines[0].height());
}

// ---- Measurement -----------------------------------------------------------------

TEST_F(TextLayout, MetricsUseTheFont) {
    Layout l = lay("漢字\nかな", 1000);
    FontMetrics m = fonts().metrics(0, 24);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_DOUBLE_EQ(l.lines[0].ascent, m.ascent);
    EXPECT_DOUBLE_EQ(l.lines[0].descent, m.descent);
    EXPECT_DOUBLE_EQ(l.textWidth, adv(U'漢') + adv(U'字'));
    EXPECT_DOUBLE_EQ(l.textHeight, 2 * m.height());
    // y is the top of a line, so the second starts one line height down and its baseline lies a
    // further ascent below.
    EXPECT_DOUBLE_EQ(l.lines[1].y, m.height());
    EXPECT_DOUBLE_EQ(l.lines[1].baseline(), m.height() + m.ascent);
}

TEST_F(TextLayout, LetterSpacingAddsAfterEveryGlyph) {
    TextFormat f = sized(24);
    Layout plain = lay("あいうabc", 1000, false, f);
    f.letterSpacing = 3;
    Layout spaced = lay("あいうabc", 1000, false, f);
    // Six glyphs add 6 times 3, or 18, so the last glyph carries its spacing too.
    EXPECT_DOUBLE_EQ(spaced.textWidth, plain.textWidth + 6 * 3);
    EXPECT_DOUBLE_EQ(spaced.lines[0].glyphs[1].x, adv(U'あ') + 3);
    // Spacing counts when wrapping: 4 glyphs fit without it, 3 with it.
    f.letterSpacing = 0;
    EXPECT_EQ(lay("あいうえお", 4 * adv(U'あ'), true, f).lines[0].glyphs.size(), 4u);
    f.letterSpacing = 3;
    // With an advance of 24 the width is 96: three spaced glyphs take 81, while four need at least
    // 105.
    EXPECT_EQ(lay("あいうえお", 4 * adv(U'あ'), true, f).lines[0].glyphs.size(), 3u);
}

TEST_F(TextLayout, MixedSizesShareALine) {
    LayoutOptions o;
    o.width = 1000;
    Layout l = layoutText(fonts(), parseHtml("a<font size='48'>B</font>c", sized(24)), o);
    ASSERT_EQ(l.lines.size(), 1u);
    // The largest format on a line sets its ascent, even for a single character.
    EXPECT_DOUBLE_EQ(l.lines[0].ascent, fonts().metrics(0, 48).ascent);
    EXPECT_DOUBLE_EQ(l.textWidth, adv(U'a') + adv(U'B', 48) + adv(U'c'));
    // There are three runs but two formats, because "a" and "c" share one entry.
    EXPECT_EQ(l.formats.size(), 2u);
}

TEST_F(TextLayout, BoldIsMeasuredBold) {
    TextFormat f = sized(24);
    f.bold = true;
    EXPECT_DOUBLE_EQ(lay("AB", 1000, false, f).textWidth, adv(U'A', 24, true) + adv(U'B', 24, true));
}

TEST_F(TextLayout, LeadingAddsToEveryLine) {
    TextFormat f = sized(24);
    f.leading = 5;
    Layout l = lay("a\nb", 1000, false, f);
    // Both lines grow by the leading, the last one included.
    EXPECT_DOUBLE_EQ(l.textHeight, 2 * (fonts().metrics(0, 24).height() + 5));
    f.leading = -4;  // tightened lines
    EXPECT_DOUBLE_EQ(lay("a\nb", 1000, false, f).textHeight, 2 * (fonts().metrics(0, 24).height() - 4));
}

TEST_F(TextLayout, EmptyTextHasOneLineOfTheEmptyFormat) {
    // With no glyph to take metrics from, the line's height has to come from the format passed in,
    // here size 30.
    Layout l = lay("", 100, true, sized(30));
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_EQ(l.textWidth, 0);
    EXPECT_DOUBLE_EQ(l.textHeight, fonts().metrics(0, 30).height());
}

TEST_F(TextLayout, AlignmentPerParagraph) {
    const double w = 400;
    LayoutOptions o;
    o.width = w;
    Layout l = layoutText(fonts(),
                          parseHtml("<p align='left'>ab</p><p align='center'>abc</p><p align='right'>abcd</p>", sized(24)),
                          o);
    // The final closing p adds no fourth, empty line.
    ASSERT_EQ(l.lines.size(), 3u);
    EXPECT_EQ(l.lines[0].x, 0);
    EXPECT_DOUBLE_EQ(l.lines[1].x, (w - l.lines[1].width) / 2);
    EXPECT_DOUBLE_EQ(l.lines[2].x, w - l.lines[2].width);
    // Realigning to another width (what autosizing does) moves only the offsets.
    l.align(200);
    // The line's own width is unchanged and only x is computed again from the new width.
    EXPECT_DOUBLE_EQ(l.lines[2].x, 200 - l.lines[2].width);
    // A line wider than the width starts at the left edge.
    l.align(10);
    // Centring in 10 pixels would give a negative offset, which is held at 0 so that the beginning
    // of the text stays visible.
    EXPECT_EQ(l.lines[1].x, 0);
}

TEST_F(TextLayout, WrappedLineWidthExcludesHangingSpaces) {
    Layout l = lay("abc   def", 5 * adv(U'a'));
    ASSERT_EQ(l.lines.size(), 2u);
    // Three letters and two of the spaces fill the five columns and the third space hangs over.
    // None of the three counts towards the width, or centred and right-aligned lines would look
    // shifted.
    EXPECT_DOUBLE_EQ(l.lines[0].width, 3 * adv(U'a'));
    EXPECT_DOUBLE_EQ(l.textWidth, 3 * adv(U'a'));
}

TEST_F(TextLayout, LineRangesIndexTheSource) {
    Layout l = lay("ab\ncd ef", 4 * adv(U'a'));
    ASSERT_EQ(l.lines.size(), 3u);
    // Ranges are half-open offsets into the source text, which counts the break at 2 and the space
    // at 5. The first line is therefore 0 to 2 without its break, and the last, after a wrap at
    // the space, is 6 to 8.
    EXPECT_EQ(l.lines[0].begin, 0u);
    EXPECT_EQ(l.lines[0].end, 2u);
    EXPECT_EQ(l.lines[1].begin, 3u);
    EXPECT_EQ(l.lines[2].begin, 6u);
    EXPECT_EQ(l.lines[2].end, 8u);
}

}  // namespace
}  // namespace rt::text
