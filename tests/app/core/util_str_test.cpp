// Text utilities: per-line trimming, line-break normalisation, full-width conversion,
// number texts and the small format helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "rt/sys/dates.h"
#include "tessary/utility/Str.h"

namespace {

// Most tests here are tables of input and expected text, run through the static functions of Str
// in a loop, and this struct is one row of the trim table. Nothing is shared between tests and no
// runtime is needed; only the date test sets up a time zone. The rows concentrate on edges: empty
// text, broken UTF-8, values past a limit and text that looks like a placeholder.
struct TrimCase {
    const char* in;
    // When true, blanks inside the text are removed too, not just those at line ends.
    bool all;
    const char* out;
};

TEST(UtilStr, TrimRemovesBlanksAtEveryLineStartAndEnd) {
    const TrimCase cases[] = {
        {"  abc  ", false, "abc"},
        {" \t\u3000 \r\n ", false, ""},         // only blanks
        {"|abc|", false, "abc"},                 // a bar at either end is a blank
        {"| a b |", false, "a b"},               // inner blanks stay
        {"\u3000全角\u3000", false, "全角"},
        {" a \n b ", false, "a\nb"},             // anchored per line, the break kept
        {"a  \nb", false, "a\nb"},
        {"a\n  \n b", false, "a\nb"},            // a blank line between two lines
        {"a\n\n b", false, "ab"},                // a run from a line start takes its breaks too
        {"a|b", false, "a|b"},
        {" a b | c ", true, "abc"},
        {"x\n y\u3000z", true, "xyz"},
    };
    // The brackets in the message make leading and trailing blanks of a failing input visible.
    for (const auto& c : cases) EXPECT_EQ(Str::trim(c.in, c.all), c.out) << "input [" << c.in << "]";
}

TEST(UtilStr, TrimKeepsInvalidUtf8BytesUntouched) {
    // 0xFF is never valid in UTF-8, and E3 80 is a full-width space (E3 80 80) without its last
    // byte. Neither may be taken for a blank, while the plain spaces around them still go.
    const std::string raw = std::string(" a\xFF") + "\xE3\x80" + " ";
    EXPECT_EQ(Str::trim(raw), "a\xFF\xE3\x80");
}

TEST(UtilStr, SplitAndTrimTrimsEveryPiece) {
    EXPECT_EQ(Str::splitAndTrim(" a , b ,c,"), (std::vector<std::string>{"a", "b", "c", ""}));
    // Splitting comes before trimming. The other way round, the trim would remove the tab that
    // separates the pieces.
    EXPECT_EQ(Str::splitAndTrim("a b\tc d", "\t", true), (std::vector<std::string>{"ab", "cd"}));
    EXPECT_EQ(Str::split("", ","), (std::vector<std::string>{""}));
    // An empty separator splits into characters, not bytes: each of these takes three bytes in
    // UTF-8.
    EXPECT_EQ(Str::split("あい", ""), (std::vector<std::string>{"あ", "い"}));
}

TEST(UtilStr, NormalizeCrlfCountsEachBreakPairOnce) {
    const std::pair<const char*, const char*> cases[] = {
        {"\r\n\r\n", "\n\n"}, {"\n\r", "\n"}, {"a\rb", "a\nb"}, {"a\r\rb", "a\n\nb"}, {"a\n\r\nb", "a\n\nb"},
    };
    // A pair counts as one break in either order, but two equal characters count as two, so \r\r
    // gives \n\n.
    for (const auto& [in, out] : cases) EXPECT_EQ(Str::normalizeCRLF(in), out);
    EXPECT_EQ(Str::normalizeCRLF("a\r\nb\nc\rd", "<br>"), "a<br>b<br>c<br>d");
}

TEST(UtilStr, TrimLineBreaksKeepsTabsSoEmptyTrailingCellsSurvive) {
    // The two tabs at the end stand for empty cells: split at tabs, this row has four cells, and a
    // full trim would leave two.
    EXPECT_EQ(Str::trimLineBreaks("1\tA\t\t\r\n"), "1\tA\t\t");
    EXPECT_EQ(Str::trimLineBreaks("\t\tx"), "\t\tx");
    EXPECT_EQ(Str::trimLineBreaks("\u3000 \r\nabc \r\n\u3000"), "abc");
    EXPECT_EQ(Str::trimLineBreaks(" a | b \n"), "a | b");
}

TEST(UtilStr, HalfToFullConvertsPrintableAscii) {
    // Two rows do not give the plain full-width twin: a space becomes U+3000 and a backslash
    // becomes the full-width yen sign.
    const std::pair<const char*, const char*> cases[] = {
        {"12", "１２"},
        {"Stage 7!", "Ｓｔａｇｅ\u3000７！"},
        {"a.b", "ａ.ｂ"},                 // the full stop stays
        {"\\", "\uFFE5"},
        {"'\"~", "\uFF07\uFF02\uFF5E"},
        {"あ１\t", "あ１\t"},             // outside 32..126: unchanged
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(Str::halfToFull(in), out) << in;
}

TEST(UtilStr, PaddingCountsCharactersAndPutsPadInFront) {
    EXPECT_EQ(Str::zeroPadding(7, 3), "007");
    EXPECT_EQ(Str::zeroPadding(10000, 3), "10000");
    // The minus sign counts as a character and the padding goes before it, whereas
    // MyUtil::formatZero gives -005. Text longer than the width is kept whole.
    EXPECT_EQ(Str::zeroPadding(-5, 3), "0-5");
    EXPECT_EQ(Str::padding("あ", 3), "  あ");
    // The pad is added whole until the length is reached, so the result can overshoot: 2, 4, then
    // 6 characters for a width of 5. An empty pad would never get there, hence the exception
    // below.
    EXPECT_EQ(Str::padding("ab", 5, "xy"), "xyxyab");
    EXPECT_THROW(Str::padding("ab", 5, ""), std::logic_error);
}

TEST(UtilStr, NumberTextIsTheShortestDecimalForm) {
    // The form changes at the limits JavaScript uses: 1e20 is written out and 1e21 gets an
    // exponent, as does 1.5e-7, while 0.000001 does not. Negative zero loses its sign.
    const std::pair<double, const char*> cases[] = {
        {0, "0"},          {-0.0, "0"},       {42, "42"},          {-1.5, "-1.5"},
        {0.1 + 0.2, "0.30000000000000004"},   {1e20, "100000000000000000000"},
        {1e21, "1e+21"},   {1.5e-7, "1.5e-7"}, {0.000001, "0.000001"}, {123.456, "123.456"},
        {NAN, "NaN"},      {-INFINITY, "-Infinity"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(Str::numberToText(v), text);
}

TEST(UtilStr, NumberFormatSeparatesEveryRunOfDigits) {
    // Digits after the point are grouped from the right as well, so 5678 becomes 5,678 there too.
    const std::pair<double, const char*> cases[] = {
        {50000000, "50,000,000"}, {-30000, "-30,000"},   {999, "999"},
        {1000, "1,000"},          {0.123456, "0.123,456"}, {1234.5678, "1,234.5,678"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(Str::numberFormat(v), text);
}

TEST(UtilStr, SecToTimeStringDropsFullHoursWithoutHours) {
    EXPECT_EQ(Str::secToTimeString(3600), "01:00:00");
    // Without the hours field a full hour disappears: 3600 seconds read as 00:00. With it, hours
    // may grow past two digits, as 360000 / 3600 = 100 shows.
    EXPECT_EQ(Str::secToTimeString(3600, ":", false), "00:00");
    EXPECT_EQ(Str::secToTimeString(3725, "-", true, false), "01-02");
    EXPECT_EQ(Str::secToTimeString(59), "00:00:59");
    EXPECT_EQ(Str::secToTimeString(360000), "100:00:00");
}

TEST(UtilStr, NumToAlphabetFormatUsesOneLetterPerThousand) {
    // 1234567 is divided by 1000 twice, which gives the letter C, and 1.234567 is cut to two
    // decimals. Z is the last letter, so 1e90 stops at the largest text.
    const std::pair<double, const char*> cases[] = {
        {0, "0.00A"},       {999, "999.00A"},    {999.5, "999.99A"}, {1000, "1.00B"},
        {1234567, "1.23C"}, {50000000, "50.00C"}, {1.5, "1.50A"},     {1e90, "999.99Z"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(Str::numToAlphabetFormat(v), text) << v;
}

TEST(UtilStr, ColorTextsConvertBothWays) {
    // Numbers are truncated and wrap at 32 bits: -1 becomes 0xFFFFFFFF and 4294967296 becomes 0.
    // One bad digit rejects the whole text, so #12G gives 0, not 0x12.
    const std::pair<const char*, uint32_t> cases[] = {
        {"#FF0000", 0xFF0000}, {"#ff8800", 0xFF8800}, {"0x10", 16},        {"255", 255},
        {" 12 ", 12},          {"1.9", 1},            {"-1", 0xFFFFFFFF},  {"4294967296", 0},
        {"abc", 0},            {"", 0},               {"#", 0},            {"#12G", 0},
        {"Infinity", 0},       {"1e3", 1000},
    };
    for (const auto& [text, v] : cases) EXPECT_EQ(Str::colorToUint(text), v) << text;
    EXPECT_EQ(Str::uintToColor(0xFF), "#0000ff");
    EXPECT_EQ(Str::uintToColor(0x123ABC), "#123abc");
    // Six digits are the minimum, not a limit: a value with bits above the colour is written with
    // eight.
    EXPECT_EQ(Str::uintToColor(0xFF000000), "#ff000000");
}

TEST(UtilStr, FormatFillsNumberedPlaceholders) {
    EXPECT_EQ(Str::format(std::string("{0}-{1}-{0}"), "a", 2), "a-2-a");
    EXPECT_EQ(Str::format(std::nullopt, "a"), "");
    // An index without an argument and a name that is not a number both stay as they are.
    EXPECT_EQ(Str::format(std::string("{2}{x}"), "a"), "{2}{x}");
    // A value's own placeholder text is not replaced again.
    EXPECT_EQ(Str::format(std::string("{0}{1}"), "{1}", "x"), "{1}x");
    EXPECT_EQ(Str::format(std::string("{0}:{1}"), true, 0.5), "true:0.5");
}

TEST(UtilStr, ReplaceRepeatAndNullHelpers) {
    // The search continues behind each replacement, so the first two letters become b and one a is
    // left. In the next line this also keeps the inserted dots from being replaced again.
    EXPECT_EQ(Str::replaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(Str::replaceAll("a.b.c", ".", ".."), "a..b..c");
    EXPECT_THROW(Str::replaceAll("abc", "", "x"), std::logic_error);
    EXPECT_EQ(Str::repeat("ab", 3), "ababab");
    EXPECT_EQ(Str::repeat("ab", 0), "");
    EXPECT_EQ(Str::emptyToNull(""), std::nullopt);
    EXPECT_EQ(Str::nullToEmpty(std::nullopt), "");
}

TEST(UtilStr, DateFormatWritesLocalTimeAndRejectsNull) {
    // The object is not passed to dateFormat, but the expected texts are in its zone, nine hours
    // ahead of UTC.
    rt::Dates dates("Asia/Tokyo");
    EXPECT_EQ(Str::dateFormat(int64_t{0}), "1970-01-01 09:00:00");
    // 86399 seconds is 23:59:59 UTC on the first day, so nine hours later it is 08:59 on the
    // second.
    EXPECT_EQ(Str::dateFormat(int64_t{86399000}, "yyyy/MM/dd HH:mm"), "1970/01/02 08:59");
    EXPECT_THROW(Str::dateFormat(std::nullopt), std::logic_error);
}

}  // namespace
