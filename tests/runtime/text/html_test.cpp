/*
 * Checks the conversion between a small HTML dialect and styled runs, in both directions, along
 * with the UTF-8 and line-break helpers beneath it. A table of cases feeds parseHtml() and
 * compares each resulting run's text and format with an expected one. The round-trip test then
 * writes styled text with toHtml() and parses it back, comparing character by character because
 * the runs may be cut differently.
 */
#include "rt/text/html.h"

#include <gtest/gtest.h>

namespace rt::text {
namespace {

// The format every case starts from. Its values are unusual enough that an inherited 20, 0x111111
// or "Base" is easy to recognise in the expected runs.
TextFormat base() {
    TextFormat f;
    f.size = 20;
    f.color = 0x111111;
    f.font = "Base";
    return f;
}

// The defaults match base(), so a case spells out text, colour and size and then only what a tag
// changed.
struct RunExpect {
    std::string text;
    uint32_t color;
    double size;
    bool bold = false;
    TextFormat::Align align = TextFormat::Left;
    std::string font = "Base";
};

struct HtmlCase {
    const char* name;
    std::string html;
    std::vector<RunExpect> runs;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const HtmlCase& c, std::ostream* os) { *os << c.name; }

class TextHtmlRuns : public ::testing::TestWithParam<HtmlCase> {};

TEST_P(TextHtmlRuns, ParsesToRuns) {
    const HtmlCase& c = GetParam();
    StyledText t = parseHtml(c.html, base());
    // This must be an ASSERT: the loop indexes t.runs by the expected count and would read past
    // its end if fewer runs came back.
    ASSERT_EQ(t.runs.size(), c.runs.size()) << encodeUtf8(t.plain());
    for (size_t i = 0; i < c.runs.size(); ++i) {
        SCOPED_TRACE(i);
        const StyledRun& r = t.runs[i];
        const RunExpect& e = c.runs[i];
        EXPECT_EQ(encodeUtf8(r.text), e.text);
        EXPECT_EQ(r.format.color, e.color);
        EXPECT_DOUBLE_EQ(r.format.size, e.size);
        EXPECT_EQ(r.format.bold, e.bold);
        EXPECT_EQ(r.format.align, e.align);
        EXPECT_EQ(r.format.font, e.font);
    }
}

// A signed size is relative to the inherited 20: +4 gives 24 and -5 gives 15, while -20 would
// reach 0 and is ignored. Neighbouring runs with equal formats merge, which is why six font
// elements yield the single run "abcdef". A closing p adds a break only if more text follows, and
// that break belongs to the paragraph it ends. Unknown tags vanish but keep their content, whereas
// an unknown entity, a stray bracket or an unterminated tag stays as literal text.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextHtmlRuns,
    ::testing::Values(
        HtmlCase{"ColourRun", "<font color='#FA624E' size='24'>赤い</font>黒",
                 {{"赤い", 0xFA624E, 24}, {"黒", 0x111111, 20}}},
        HtmlCase{"UpperCaseDoubleQuotes", "<FONT COLOR=\"#00ff00\" SIZE=\"30\">緑</FONT>",
                 {{"緑", 0x00FF00, 30}}},
        HtmlCase{"MixedCaseUnquoted", "<Font Color=#123456 sIzE=18 FACE=\"Other\">x</fOnT>",
                 {{"x", 0x123456, 18, false, TextFormat::Left, "Other"}}},
        HtmlCase{"NestedFontsInherit", "<font size='30'><font color='#ff0000'>r</font>n</font>",
                 {{"r", 0xFF0000, 30}, {"n", 0x111111, 30}}},
        HtmlCase{"RelativeSize", "<font size='+4'>a</font><font size='-5'>b</font>",
                 {{"a", 0x111111, 24}, {"b", 0x111111, 15}}},
        // A size at or below zero, past what a font draws, or not a number keeps the inherited one.
        HtmlCase{"UnusableSizeKeepsInherited",
                 "<font size='-20'>a</font><font size='0'>b</font><font size='-4000000000000000'>c</font>"
                 "<font size='5000'>d</font><font size='nan'>e</font><font size='+inf'>f</font>",
                 {{"abcdef", 0x111111, 20}}},
        HtmlCase{"Bold", "a<b>B<font color='#0000FF'>C</font></b>d",
                 {{"a", 0x111111, 20}, {"B", 0x111111, 20, true}, {"C", 0x0000FF, 20, true}, {"d", 0x111111, 20}}},
        HtmlCase{"BreaksAndNewlines", "a<br>b<BR/>c<br />d\ne\r\nf\rg",
                 {{"a\nb\nc\nd\ne\nf\ng", 0x111111, 20}}},
        HtmlCase{"Paragraphs", "<p align='center'>中</p><P ALIGN=\"RIGHT\">右</P><p>左</p>",
                 {{"中\n", 0x111111, 20, false, TextFormat::Center},
                  {"右\n", 0x111111, 20, false, TextFormat::Right},
                  {"左", 0x111111, 20}}},
        HtmlCase{"EmptyParagraphKeepsItsLine", "<p>a</p><p></p><p>b</p>", {{"a\n\nb", 0x111111, 20}}},
        HtmlCase{"Entities", "&lt;a&gt; &amp; &quot;q&quot; &apos;s&apos;&nbsp;x &#12354;&#x3042; &AMP;",
                 {{"<a> & \"q\" 's'\u00A0x ああ &", 0x111111, 20}}},
        HtmlCase{"UnknownEntitiesStayLiteral", "a &bogus; &#xZZ; & b", {{"a &bogus; &#xZZ; & b", 0x111111, 20}}},
        HtmlCase{"EntityInAttribute", "<font face='A&amp;B'>x</font>",
                 {{"x", 0x111111, 20, false, TextFormat::Left, "A&B"}}},
        HtmlCase{"TextformatAndUnknownTagsAreTransparent",
                 "<textformat leading='9' indent='3'><i>it</i><span class='x'>s</span><u>!</u></textformat>",
                 {{"its!", 0x111111, 20}}},
        HtmlCase{"StrayAngleBrackets", "a < b > c <", {{"a < b > c <", 0x111111, 20}}},
        HtmlCase{"UnterminatedTagIsText", "x<font color='#ff0000'", {{"x<font color='#ff0000'", 0x111111, 20}}},
        HtmlCase{"UnmatchedCloseIgnored", "a</font></b>b", {{"ab", 0x111111, 20}}},
        HtmlCase{"QuotedGreaterThanInAttribute", "<font face='a>b'>x</font>",
                 {{"x", 0x111111, 20, false, TextFormat::Left, "a>b"}}},
        HtmlCase{"Comment", "<!-- <b>not bold</b> -->v", {{"v", 0x111111, 20}}},
        HtmlCase{"BadColourKeepsInherited", "<font color='red'>x</font>", {{"x", 0x111111, 20}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextHtml, ToHtmlRoundTrips) {
    TextFormat a = base(), b = base(), c = base();
    b.color = 0xFA624E;
    b.size = 24;
    b.bold = true;
    b.letterSpacing = 1.5;
    c.align = TextFormat::Center;
    c.font = "Other";
    c.letterSpacing = 1.0 / 3;  // no short decimal form: written to the last digit
    StyledText t;
    // The text mixes markup characters, both kinds of quote and breaks inside a run, so escaping
    // and paragraph handling are tested together.
    t.append(U"普通 <&> \"'\n", a);
    t.append(U"太字", b);
    t.append(U"\n\n", a);
    t.append(U"中央\n", c);
    t.append(U"最後", c);
    std::string html = toHtml(t);
    // Parsing starts from a default format, not from base(), so size, colour and font survive only
    // if toHtml() wrote them into the markup.
    StyledText back = parseHtml(html, TextFormat{});
    // Text and the format of every visible character survive; a line break may take
    // the format of the paragraph it ends.
    auto perChar = [](const StyledText& s) {
        // Flattens the runs to pairs of character and format, since the parser may split or join
        // runs differently without changing the look.
        std::vector<std::pair<char32_t, TextFormat>> v;
        for (auto& r : s.runs)
            for (char32_t ch : r.text)
                if (ch != U'\n') v.emplace_back(ch, r.format);
        return v;
    };
    // Breaks are left out of the pairs, so this comparison of the plain text is what checks their
    // number and position.
    EXPECT_EQ(encodeUtf8(back.plain()), encodeUtf8(t.plain())) << html;
    auto want = perChar(t), got = perChar(back);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].first, want[i].first);
        // Formats are compared exactly, so a spacing of 1/3 must return as the very same double.
        EXPECT_EQ(got[i].second, want[i].second);
    }
}

// The ampersand must not be escaped after the others, or the "&lt;" made from a bracket would turn
// into "&amp;lt;".
TEST(TextHtml, EscapeHtml) { EXPECT_EQ(escapeHtml("<a href=\"x\">&'"), "&lt;a href=&quot;x&quot;&gt;&amp;&apos;"); }

TEST(TextUtf8, DecodeEncode) {
    // The four characters take one, two, three and four bytes in UTF-8, so each sequence length is
    // covered.
    EXPECT_EQ(decodeUtf8("aé漢𠀋"), U"aé漢𠀋");
    EXPECT_EQ(encodeUtf8(U"aé漢𠀋"), "aé漢𠀋");
    // Malformed input: a stray continuation, a truncated sequence, an overlong form.
    EXPECT_EQ(decodeUtf8("a\x80z"), U"a\uFFFDz");
    // Each bad byte gives its own replacement character: the truncated pair E6 BC yields two, and
    // so does the overlong C0 AF.
    EXPECT_EQ(decodeUtf8("a\xE6\xBC"), U"a\uFFFD\uFFFD");
    EXPECT_EQ(decodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD");
    // "\r\n" is one break, but "\n\r" is two, because the carriage return there follows a break
    // that is already complete.
    EXPECT_EQ(normalizeBreaks(U"a\r\nb\rc\n\rd"), U"a\nb\nc\n\nd");
}

}  // namespace
}  // namespace rt::text
