#pragma once
// Text trimming, conversion and formatting. Texts are UTF-8; every operation that
// counts or converts characters works on code points.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class Str {
public:
    static constexpr const char* VERSION = "1.1.0";

    static std::optional<std::string> emptyToNull(const std::string& text);
    static std::string nullToEmpty(const std::optional<std::string>& text);

    // Every occurrence of search, found from the left without overlap, replaced.
    // Throws std::logic_error for an empty search text.
    static std::string replaceAll(const std::string& text, const std::string& search, const std::string& replacement);
    static std::string repeat(const std::string& text, int count);

    // Leading and trailing blanks (space, tab, LF, FF, CR, U+3000, "|") of every line
    // removed; with all, every blank anywhere.
    static std::string trim(const std::string& text, bool all = false);
    static std::vector<std::string> splitAndTrim(const std::string& text, const std::string& delimiter = ",",
                                                 bool all = false);
    // CR LF, then LF CR, then lone CR, then LF, each replaced by `replace`.
    static std::string normalizeCRLF(const std::string& text, const std::string& replace = "\n");
    // The leading and trailing runs of space, U+3000, LF and CR removed; tabs stay.
    static std::string trimLineBreaks(const std::string& text);
    // Printable ASCII to its full-width form: space to U+3000, backslash to U+FFE5,
    // the full stop kept, the rest (the apostrophe, double quote and tilde included) + 0xFEE0.
    static std::string halfToFull(const std::string& text);

    // pad put in front until the text has at least digit characters.
    // Throws std::logic_error for an empty pad.
    static std::string padding(const std::string& text, int digit, const std::string& pad = " ");
    static std::string zeroPadding(double number, int digit);
    // The number's decimal text with "," before every group of three digits.
    static std::string numberFormat(double number);
    // epochMs in local time through the runtime's ja_JP formatter. A null date throws
    // std::logic_error.
    static std::string dateFormat(std::optional<int64_t> epochMs, const std::string& pattern = "yyyy-MM-dd HH:mm:ss");
    static std::string secToTimeString(uint32_t seconds, const std::string& delimiter = ":", bool useHour = true,
                                       bool useSec = true);
    // Thousands as unit letters: 999 -> "999.00A", 1000 -> "1.00B", up to "Z".
    static std::string numToAlphabetFormat(double number);
    // "#rrggbb" or a decimal or "0x" text to a 32-bit colour; 0 for a text that is no number.
    static uint32_t colorToUint(const std::string& text);
    static std::string uintToColor(uint32_t value);

    // {0}, {1}, ... replaced by the values' texts; a null text gives "".
    static std::string format(const std::optional<std::string>& text, const std::vector<std::string>& values);
    template <class... Values>
    static std::string format(const std::optional<std::string>& text, const Values&... values) {
        return format(text, std::vector<std::string>{toText(values)...});
    }

    // The shortest decimal text of a number, as the game's number-to-text rules write
    // it: whole numbers below 1e21 as plain digits, "1e+21" above, "NaN", "Infinity".
    static std::string numberToText(double number);
    // Splits at every delimiter; an empty delimiter splits into characters.
    static std::vector<std::string> split(const std::string& text, const std::string& delimiter);
    // Number of code points (an invalid byte counts as one).
    static size_t length(const std::string& text);

private:
    static std::string toText(const std::string& v) { return v; }
    static std::string toText(std::string_view v) { return std::string(v); }
    static std::string toText(const char* v) { return v ? v : "null"; }
    static std::string toText(bool v) { return v ? "true" : "false"; }
    template <class T>
        requires std::is_arithmetic_v<T>
    static std::string toText(T v) {
        return numberToText(static_cast<double>(v));
    }
};
