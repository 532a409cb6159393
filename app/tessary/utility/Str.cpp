/*
 * Converts, trims, pads and formats UTF-8 texts. Work that judges single characters decodes the
 * text to code points and encodes the result, while replaceAll, format and split with a delimiter
 * search the bytes directly. Numbers become text through numberToText, and the grouping, padding
 * and unit-letter methods then edit that text. In the other direction colorToUint reads a text as
 * a double and reduces it to 32 bits. Nothing is carried over from one call to the next.
 */
#include "tessary/utility/Str.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "rt/sys/dates.h"
#include "tessary/core/Log.h"

namespace {

// Code points, with each byte of an invalid UTF-8 sequence kept as kRawByte + byte so
// that encoding gives back the exact input.
constexpr char32_t kRawByte = 0x110000;

// Reads one sequence at a time. A sequence that fails a test gives up only its first byte and
// reading resumes at the next, so a good character after a broken lead is still found: the bytes
// E3 41 give kRawByte + 0xE3, then "A".
std::u32string decode(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the sequence length; 0 marks a byte that cannot start one,
        // such as a stray continuation byte.
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            auto c = static_cast<unsigned char>(s[i + k]);
            if ((c >> 6) != 2) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (ok) {
            static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
            // An overlong form must fail here: C0 80 would decode to 0 and be written back as one
            // byte, changing the text. Values above 0x10FFFF would also collide with the range
            // used for raw bytes.
            ok = cp >= kMin[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        if (!ok) {
            out.push_back(kRawByte + b);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

// The raw-byte test comes first because those values lie above every code point and would
// otherwise take the four-byte branch. U+3042 takes the three-byte one and gives E3 81 82.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp >= kRawByte) {
        out.push_back(static_cast<char>(cp - kRawByte));
    } else if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Encodes the half-open range [from, to). The end is clamped, so the default npos means up to the
// end, and an empty range gives "".
std::string encode(const std::u32string& cps, size_t from = 0, size_t to = std::u32string::npos) {
    std::string out;
    if (to > cps.size()) to = cps.size();
    for (size_t i = from; i < to; ++i) appendUtf8(out, cps[i]);
    return out;
}

bool isTrimBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\f' || c == U'\r' || c == U'\u3000' || c == U'|';
}

bool isLineBreakBlank(char32_t c) { return c == U' ' || c == U'\u3000' || c == U'\n' || c == U'\r'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The blanks the number reader skips around a text.
bool isNumberSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\v' || c == U'\f' || c == U'\r' || c == U'\u00A0' ||
           c == U'\u1680' || (c >= U'\u2000' && c <= U'\u200A') || c == U'\u2028' || c == U'\u2029' ||
           c == U'\u202F' || c == U'\u205F' || c == U'\u3000' || c == U'\uFEFF';
}

// A text read as a number: surrounding blanks ignored, "" is 0, "0x" hexadecimal,
// otherwise a decimal literal or "Infinity"; anything else is NaN.
double textToNumber(const std::string& text) {
    std::u32string cps = decode(text);
    size_t b = 0, e = cps.size();
    while (b < e && isNumberSpace(cps[b])) ++b;
    while (e > b && isNumberSpace(cps[e - 1])) --e;
    std::string s = encode(cps, b, e);
    if (s.empty()) return 0;
    const double nan = std::nan("");
    // A bare "0x" is too short for this branch and ends as NaN in the decimal check below. So does
    // a signed form such as "-0x10", since the sign is only read after this test.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        double v = 0;
        for (size_t i = 2; i < s.size(); ++i) {
            char c = s[i];
            int d = isDigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
            if (d < 0) return nan;
            // Summed as a double, so a long digit string loses precision instead of overflowing an
            // integer.
            v = v * 16 + d;
        }
        return v;
    }
    size_t i = 0;
    bool negative = false;
    if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
    std::string_view body(s.data() + i, s.size() - i);
    if (body == "Infinity") return negative ? -INFINITY : INFINITY;
    // Shape check first: from_chars alone would also take "inf", "nan" and hex forms.
    size_t j = 0, intDigits = 0, fracDigits = 0;
    while (j < body.size() && isDigit(body[j])) ++j, ++intDigits;
    if (j < body.size() && body[j] == '.') {
        ++j;
        while (j < body.size() && isDigit(body[j])) ++j, ++fracDigits;
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, while "." or a lone
    // sign is NaN.
    if (intDigits + fracDigits == 0) return nan;
    if (j < body.size() && (body[j] == 'e' || body[j] == 'E')) {
        ++j;
        if (j < body.size() && (body[j] == '+' || body[j] == '-')) ++j;
        size_t expDigits = 0;
        while (j < body.size() && isDigit(body[j])) ++j, ++expDigits;
        if (expDigits == 0) return nan;
    }
    if (j != body.size()) return nan;
    std::string literal(body);
    if (literal[0] == '.') literal.insert(literal.begin(), '0');
    double v = 0;
    auto r = std::from_chars(literal.data(), literal.data() + literal.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Too large gives infinity, too small 0: what the literal's value rounds to.
        bool tiny = literal.find("e-") != std::string::npos || literal.find("E-") != std::string::npos;
        v = tiny ? 0.0 : INFINITY;
    } else if (r.ec != std::errc()) {
        return nan;
    }
    return negative ? -v : v;
}

// Reduction modulo 2^32 of the truncated number; NaN and infinities give 0.
uint32_t toUint32(double v) {
    if (!std::isfinite(v)) return 0;
    double t = std::fmod(std::trunc(v), 4294967296.0);
    // fmod keeps the sign of its input, and casting a negative double to unsigned is undefined.
    // With the shift, -1 becomes 4294967295.
    if (t < 0) t += 4294967296.0;
    return static_cast<uint32_t>(t);
}

std::string twoDigits(uint32_t v) { return (v < 10 ? "0" : "") + std::to_string(v); }

constexpr std::array<const char*, 26> kUnitLetters = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                                      "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                                      "S", "T", "U", "V", "W", "X", "Y", "Z"};

}  // namespace

std::optional<std::string> Str::emptyToNull(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return text;
}

std::string Str::nullToEmpty(const std::optional<std::string>& text) { return text.value_or(""); }

std::string Str::replaceAll(const std::string& text, const std::string& search, const std::string& replacement) {
    // An empty search text would match at every position without moving from forward, so the loop
    // would never end.
    if (search.empty()) throw std::logic_error("Str.replaceAll: the search text is empty");
    std::string out;
    size_t from = 0;
    // The search runs over the input only, so a replacement that contains the search text is not
    // replaced again.
    for (size_t at; (at = text.find(search, from)) != std::string::npos; from = at + search.size()) {
        out.append(text, from, at - from);
        out += replacement;
    }
    out.append(text, from, std::string::npos);
    return out;
}

// A count of zero or less gives "".
std::string Str::repeat(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

// Without all, the text is walked run by run, a run being a stretch of neighbouring blanks, line
// feeds included. A run that spans several line feeds between two words shrinks to the last one:
// "a \n\n b" becomes "a\nb". Blanks between two words on the same line stay.
std::string Str::trim(const std::string& text, bool all) {
    const std::u32string in = decode(text);
    const size_t n = in.size();
    std::u32string out;
    out.reserve(n);
    if (all) {
        for (char32_t c : in)
            if (!isTrimBlank(c)) out.push_back(c);
        return encode(out);
    }
    // Both anchors are judged on the input text, before anything is removed.
    auto lineStart = [&](size_t i) { return i == 0 || in[i - 1] == U'\n'; };
    // The current run of blanks [.., runEnd) and its last line feed (npos: none),
    // found once per run so long runs stay linear.
    size_t runEnd = 0, runLastLf = std::u32string::npos;
    size_t i = 0;
    while (i < n) {
        if (!isTrimBlank(in[i])) {
            out.push_back(in[i++]);
            continue;
        }
        if (i >= runEnd) {
            runEnd = i;
            runLastLf = std::u32string::npos;
            for (; runEnd < n && isTrimBlank(in[runEnd]); ++runEnd)
                if (in[runEnd] == U'\n') runLastLf = runEnd;
        }
        // A run that begins at a line start goes as a whole with its line feeds, so empty lines at
        // the start of the text disappear too.
        if (lineStart(i)) {
            i = runEnd;
            continue;
        }
        // The longest part of the run from i that ends at a line end: the end of the
        // text, or else just before the run's last line feed.
        size_t cut = i;
        if (runEnd == n)
            cut = n;
        else if (runLastLf != std::u32string::npos && runLastLf > i)
            cut = runLastLf;
        if (cut > i) {
            i = cut;
        } else {
            // The blank stays: it either stands inside a line or is the run's last line feed,
            // which still has to separate the two lines. The loop then looks at the next position
            // of the same run.
            out.push_back(in[i++]);
        }
    }
    return encode(out);
}

std::vector<std::string> Str::splitAndTrim(const std::string& text, const std::string& delimiter, bool all) {
    // Splitting comes first, so trimming never changes the number of pieces: "a, ,b" gives "a", ""
    // and "b".
    std::vector<std::string> pieces = split(text, delimiter);
    for (auto& p : pieces) p = trim(p, all);
    return pieces;
}

std::string Str::normalizeCRLF(const std::string& text, const std::string& replace) {
    // The two-character breaks must go before the single ones, or one CR LF would come out as two
    // breaks.
    std::string s = replaceAll(text, "\r\n", replace);
    s = replaceAll(s, "\n\r", replace);
    s = replaceAll(s, "\r", replace);
    return replaceAll(s, "\n", replace);
}

std::string Str::trimLineBreaks(const std::string& text) {
    const std::u32string in = decode(text);
    size_t b = 0, e = in.size();
    while (b < e && isLineBreakBlank(in[b])) ++b;
    while (e > b && isLineBreakBlank(in[e - 1])) --e;
    return encode(in, b, e);
}

std::string Str::halfToFull(const std::string& text) {
    std::u32string cps = decode(text);
    for (char32_t& c : cps) {
        if (c == U' ')
            c = U'\u3000';
        else if (c == U'\\')
            c = U'\uFFE5';
        else if (c >= 33 && c <= 126 && c != U'.')
            c += 0xFEE0;
    }
    return encode(cps);
}

// Whole pads are added, so a longer pad can overshoot: "7" padded to 4 with "ab" becomes "ab7",
// then "abab7". A text that is already long enough comes back unchanged, and a negative digit
// counts as 0. The pad must not be empty, as the length would then never grow.
std::string Str::padding(const std::string& text, int digit, const std::string& pad) {
    if (pad.empty()) throw std::logic_error("Str.padding: the pad text is empty");
    std::string out = text;
    const size_t padLength = length(pad);
    for (size_t len = length(out); len < static_cast<size_t>(std::max(digit, 0)); len += padLength) out = pad + out;
    return out;
}

std::string Str::zeroPadding(double number, int digit) { return padding(numberToText(number), digit, "0"); }

std::string Str::numberFormat(double number) {
    const std::string s = numberToText(number);
    std::string out;
    out.reserve(s.size() + s.size() / 3);
    for (size_t i = 0; i < s.size(); ++i) {
        out.push_back(s[i]);
        if (!isDigit(s[i])) continue;
        size_t following = 0;
        while (i + 1 + following < s.size() && isDigit(s[i + 1 + following])) ++following;
        // The comma depends on how many digits still follow in the same run: in 1234567 six follow
        // the 1 and three follow the 4, which gives "1,234,567".
        if (following > 0 && following % 3 == 0) out.push_back(',');
    }
    return out;
}

std::string Str::dateFormat(std::optional<int64_t> epochMs, const std::string& pattern) {
    if (!epochMs) throw std::logic_error("Str.dateFormat: the date is null");
    return rt::formatDate(*epochMs, pattern);
}

// 3725 seconds give "01:02:05". Hours are not wrapped at a day, so 90000 gives "25:00:00". Minutes
// are always the rest within the hour, so with useHour off the hours are dropped, not added to the
// minutes: 3725 then gives "02:05".
std::string Str::secToTimeString(uint32_t seconds, const std::string& delimiter, bool useHour, bool useSec) {
    std::string out;
    if (useHour) out = twoDigits(seconds / 3600) + delimiter;
    out += twoDigits(seconds % 3600 / 60);
    if (useSec) out += delimiter + twoDigits(seconds % 60);
    return out;
}

std::string Str::numToAlphabetFormat(double number) {
    size_t count = 0;
    // Each division by 1000 moves one letter on, and the limit of 25 keeps count a valid index
    // into the 26 letters. 1234567 is divided twice and ends as "1.23C".
    while (number / 1000 >= 1 && count < 25) {
        number /= 1000;
        ++count;
    }
    // Cut down to two decimals, not rounded, so 1999 shows as "1.99B" and never as more than there
    // is.
    number = std::floor(number * 100) / 100;
    std::string out;
    if (number > 999) {
        out = "999.99";
    } else {
        // A whole number has no second part, so its fraction starts empty and is filled to "00";
        // for 1.5 the "5" becomes "50".
        std::vector<std::string> parts = split(numberToText(number), ".");
        std::string fraction = parts.size() > 1 ? parts[1] : "";
        while (fraction.size() < 2) fraction += "0";
        out = parts[0] + "." + fraction;
    }
    if (count >= kUnitLetters.size()) {
        Log::logError("Str", "numToAlphabetFormat: no unit letter for " + std::to_string(count));
        return out;
    }
    return out + kUnitLetters[count];
}

uint32_t Str::colorToUint(const std::string& text) {
    std::string s = text;
    // The "#" turns into the prefix that textToNumber reads as hexadecimal: "#ff8000" becomes
    // "0xff8000", which is 16744448. A text that is no number yields NaN, which toUint32 turns
    // into 0.
    if (size_t at = s.find('#'); at != std::string::npos) s.replace(at, 1, "0x");
    return toUint32(textToNumber(s));
}

std::string Str::uintToColor(uint32_t value) {
    static const char* kHex = "0123456789abcdef";
    std::string hex;
    // Digits are taken from the lowest four bits and put in front. Six is only a minimum: a value
    // above 0xffffff keeps its extra digits, so 0x80ff0000 gives "#80ff0000".
    do {
        hex.insert(hex.begin(), kHex[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    while (hex.size() < 6) hex.insert(hex.begin(), '0');
    return "#" + hex;
}

std::string Str::format(const std::optional<std::string>& text, const std::vector<std::string>& values) {
    if (!text) return "";
    // One pass, so a value's own "{n}" is never replaced again.
    const std::string& s = *text;
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '{') {
            size_t j = i + 1;
            while (j < s.size() && isDigit(s[j])) ++j;
            // At least one digit and a closing brace are required. The limit of nine digits keeps
            // stoul within range, so a longer number is left in the text as written.
            if (j > i + 1 && j < s.size() && s[j] == '}' && j - i - 1 <= 9) {
                size_t index = std::stoul(s.substr(i + 1, j - i - 1));
                // An index without a value is left as it stands: with two values, "{2}" is copied
                // through character by character.
                if (index < values.size()) {
                    out += values[index];
                    i = j + 1;
                    continue;
                }
            }
        }
        out.push_back(s[i++]);
    }
    return out;
}

std::string Str::numberToText(double number) {
    if (std::isnan(number)) return "NaN";
    if (std::isinf(number)) return number < 0 ? "-Infinity" : "Infinity";
    // Also catches negative zero, which compares equal to 0 and so loses its sign.
    if (number == 0) return "0";
    std::string sign = number < 0 ? "-" : "";
    // Shortest round-trip digits and their decimal exponent.
    char buf[64];
    // For 123.45 this writes "1.2345e+02", from which the lines below take the digits "12345", k =
    // 5 and n = 3.
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(number), std::chars_format::scientific);
    std::string sci(buf, r.ptr);
    size_t e = sci.find('e');
    std::string digits;
    for (size_t i = 0; i < e; ++i)
        if (isDigit(sci[i])) digits.push_back(sci[i]);
    const int k = static_cast<int>(digits.size());
    const int n = std::stoi(sci.substr(e + 1)) + 1;  // value = 0.digits x 10^n
    // The position of the point, n, picks the layout. 1500 has digits "15" and n = 4, so two zeros
    // are appended; 123.45 has n = 3 and is cut after three digits; 0.00012 has n = -3 and gets
    // three zeros after "0.".
    if (k <= n && n <= 21) return sign + digits + std::string(n - k, '0');
    if (0 < n && n <= 21) return sign + digits.substr(0, n) + "." + digits.substr(n);
    if (-6 < n && n <= 0) return sign + "0." + std::string(-n, '0') + digits;
    // Reached when n is above 21 or at most -6: 0.000001 is still written out, while a tenth of it
    // becomes "1e-7".
    std::string exp = (n - 1 >= 0 ? "+" : "-") + std::to_string(std::abs(n - 1));
    std::string mantissa = k == 1 ? digits : digits.substr(0, 1) + "." + digits.substr(1);
    return sign + mantissa + "e" + exp;
}

// With a delimiter there is one piece more than there are matches, so a delimiter at either end
// yields an empty piece and an empty text yields one empty piece. With an empty delimiter an empty
// text yields no pieces, and an invalid byte forms a piece of its own.
std::vector<std::string> Str::split(const std::string& text, const std::string& delimiter) {
    std::vector<std::string> out;
    if (delimiter.empty()) {
        std::u32string cps = decode(text);
        for (size_t i = 0; i < cps.size(); ++i) out.push_back(encode(cps, i, i + 1));
        return out;
    }
    size_t from = 0;
    for (size_t at; (at = text.find(delimiter, from)) != std::string::npos; from = at + delimiter.size())
        out.push_back(text.substr(from, at - from));
    out.push_back(text.substr(from));
    return out;
}

size_t Str::length(const std::string& text) { return decode(text).size(); }
