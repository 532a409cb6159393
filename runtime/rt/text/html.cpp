/*
 * Turns the HTML subset into styled runs and writes such runs back as HTML. Parser scans for tags,
 * decodes the text between them and appends it in the format on top of a stack; an opening tag
 * pushes a changed copy of that format and a closing tag drops it. Breaks after paragraphs are
 * held back until more content arrives. toHtml works the other way: it cuts the runs at line
 * breaks into paragraphs and writes each piece with its format spelled out, relying on those same
 * paragraph rules when the result is parsed.
 */
#include "rt/text/html.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace rt::text {

namespace {

// The cast matters: tolower is undefined for negative values, which bytes of multi-byte UTF-8 can
// be where char is signed.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':';
}

// Decodes the entity starting at s[i] == '&'; returns the code point and advances i,
// or nullopt (i untouched) when it is not one we know.
std::optional<char32_t> entity(std::string_view s, size_t& i) {
    size_t semi = s.find(';', i + 1);
    // A semicolon further than 12 bytes away is taken as ordinary punctuation, so a bare ampersand
    // in prose does not swallow the words after it.
    if (semi == std::string_view::npos || semi - i > 12) return std::nullopt;
    // Lower-casing also folds the X of a hexadecimal reference, so one test for 'x' below covers
    // both spellings.
    std::string name = lower(s.substr(i + 1, semi - i - 1));
    char32_t cp = 0;
    if (name == "lt") cp = U'<';
    else if (name == "gt") cp = U'>';
    else if (name == "amp") cp = U'&';
    else if (name == "quot") cp = U'"';
    else if (name == "apos") cp = U'\'';
    else if (name == "nbsp") cp = U'\u00A0';
    else if (name.size() > 1 && name[0] == '#') {
        bool hex = name[1] == 'x';
        std::string digits = name.substr(hex ? 2 : 1);
        if (digits.empty()) return std::nullopt;
        char* end = nullptr;
        unsigned long v = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
        // The whole digit string must be consumed. A number too large for strtoul comes back as
        // its maximum value, which the range test refuses as well.
        if (*end != '\0' || v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return std::nullopt;
        cp = char32_t(v);
    } else {
        return std::nullopt;
    }
    i = semi + 1;
    return cp;
}

// Text with entities decoded and breaks normalised.
std::u32string decodeText(std::string_view s) {
    std::u32string out;
    size_t start = 0, i = 0;
    while (i < s.size()) {
        if (s[i] != '&') {
            ++i;
            continue;
        }
        // `start` marks the first byte not yet copied, and `at` the ampersand that ends the plain
        // stretch. Cutting there cannot split a UTF-8 sequence, because an ampersand byte never
        // occurs inside one.
        size_t at = i;
        if (auto cp = entity(s, i)) {
            out += decodeUtf8(s.substr(start, at - start));
            out += *cp;
            // Scanning resumes after the semicolon, so decoded output is not decoded again:
            // "&amp;lt;" gives the four characters "&lt;".
            start = i;
        } else {
            ++i;
        }
    }
    out += decodeUtf8(s.substr(start));
    // Breaks are normalised after the entities, so a carriage return written as &#13; also becomes
    // a line break.
    return normalizeBreaks(out);
}

// One parsed tag. Names are lower-cased on parsing, so lookups must pass lower-case names.
struct Tag {
    std::string name;  // lower case, without the '/'
    bool closing = false;
    std::vector<std::pair<std::string, std::string>> attrs;  // names lower case, values decoded

    const std::string* attr(const char* n) const {
        // With a repeated attribute the first one wins.
        for (auto& a : attrs)
            if (a.first == n) return &a.second;
        return nullptr;
    }
};

// Parses the tag body between '<' and '>'.
Tag parseTag(std::string_view body) {
    Tag t;
    size_t i = 0;
    if (i < body.size() && body[i] == '/') {
        t.closing = true;
        ++i;
    }
    size_t n0 = i;
    while (i < body.size() && isNameChar(body[i])) ++i;
    t.name = lower(body.substr(n0, i - n0));
    while (i < body.size()) {
        while (i < body.size() && (isSpace(body[i]) || body[i] == '/')) ++i;
        size_t a0 = i;
        while (i < body.size() && isNameChar(body[i])) ++i;
        // Skipping one character guarantees progress when no name can start here, as with a stray
        // quote or the '!' of a declaration.
        if (i == a0) {
            ++i;  // stray character
            continue;
        }
        std::string name = lower(body.substr(a0, i - a0));
        while (i < body.size() && isSpace(body[i])) ++i;
        std::string value;
        if (i < body.size() && body[i] == '=') {
            ++i;
            while (i < body.size() && isSpace(body[i])) ++i;
            if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
                char q = body[i++];
                size_t v0 = i;
                while (i < body.size() && body[i] != q) ++i;
                // Decoding to UTF-32 and encoding again resolves entities and replaces malformed
                // bytes, so 'A&amp;B' is stored as "A&B". A missing closing quote lets the value
                // run to the end of the body.
                value = encodeUtf8(decodeText(body.substr(v0, i - v0)));
                if (i < body.size()) ++i;
            } else {
                // An unquoted value runs to the next space, so a slash inside it belongs to the
                // value.
                size_t v0 = i;
                while (i < body.size() && !isSpace(body[i])) ++i;
                value = encodeUtf8(decodeText(body.substr(v0, i - v0)));
            }
        }
        t.attrs.emplace_back(std::move(name), std::move(value));
    }
    return t;
}

// Reads hex digits after an optional '#' or "0x" and stops at the first other character. No
// digits, or more than eight, give nullopt, and the caller then keeps the colour it had.
std::optional<uint32_t> parseColor(const std::string& v) {
    std::string s = v;
    size_t p = 0;
    while (p < s.size() && isSpace(s[p])) ++p;
    if (p < s.size() && s[p] == '#') ++p;
    else if (p + 1 < s.size() && s[p] == '0' && (s[p + 1] == 'x' || s[p + 1] == 'X')) p += 2;
    std::string digits;
    while (p < s.size() && std::isxdigit(static_cast<unsigned char>(s[p]))) digits += s[p++];
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    // Short form: each digit is doubled, so F80 becomes FF8800.
    if (digits.size() == 3) digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    // Eight digits are accepted, but the mask drops the top byte: 80FF0000 gives FF0000.
    return uint32_t(std::strtoul(digits.c_str(), nullptr, 16) & 0xFFFFFF);
}

// The largest pixel size the font library draws.
constexpr double kMaxFontSize = 2048;

// Takes the leading number and ignores what follows, so "24px" reads as 24; nullopt means no
// number was found at the start.
std::optional<double> parseNumber(const std::string& v) {
    char* end = nullptr;
    double d = std::strtod(v.c_str(), &end);
    if (end == v.c_str()) return std::nullopt;
    return d;
}

// Holds the state of a single parse. run moves the result out, so a Parser serves one document.
class Parser {
public:
    explicit Parser(const TextFormat& base) : base_(base) {}

    StyledText run(std::string_view html) {
        size_t i = 0, textStart = 0;
        while (i < html.size()) {
            // A '<' opens markup only before a letter, '/' or '!'; elsewhere, as in "a < b", it
            // stays in the text.
            if (html[i] != '<' || i + 1 >= html.size() ||
                !(std::isalpha(static_cast<unsigned char>(html[i + 1])) || html[i + 1] == '/' || html[i + 1] == '!')) {
                ++i;
                continue;
            }
            // Text before the markup must be appended first, while the format stack still
            // describes it.
            text(html.substr(textStart, i - textStart));
            if (html.compare(i, 4, "<!--") == 0) {
                size_t e = html.find("-->", i + 4);
                // An unterminated comment hides the rest of the input.
                i = e == std::string_view::npos ? html.size() : e + 3;
                textStart = i;
                continue;
            }
            size_t e = tagEnd(html, i + 1);
            if (e == std::string_view::npos) {  // no closing '>': the rest is text
                textStart = i;
                break;
            }
            tag(parseTag(html.substr(i + 1, e - i - 1)));
            i = e + 1;
            textStart = i;
        }
        text(html.substr(std::min(textStart, html.size())));
        return std::move(out_);
    }

private:
    // Finds the '>' that ends a tag, passing over those inside quotes, so face='a>b' does not end
    // it early. A quote that is never closed leads to npos, and run then keeps the rest as text.
    static size_t tagEnd(std::string_view s, size_t i) {
        char q = 0;
        for (; i < s.size(); ++i) {
            if (q) {
                if (s[i] == q) q = 0;
            } else if (s[i] == '"' || s[i] == '\'') {
                q = s[i];
            } else if (s[i] == '>') {
                return i;
            }
        }
        return std::string_view::npos;
    }

    // Each stack entry holds a complete format rather than a change to one, so removing entries is
    // enough to restore the outer format.
    const TextFormat& current() const { return stack_.empty() ? base_ : stack_.back().second; }

    // A paragraph that ended is followed by a break only if something follows it.
    void flushPending() {
        if (!pendingBreak_) return;
        pendingBreak_ = false;
        // The break takes the format of the paragraph it ends, which also lets append merge it
        // into that run.
        const TextFormat& f = out_.runs.empty() ? current() : out_.runs.back().format;
        out_.append(U"\n", f);
    }

    void text(std::string_view raw) {
        if (raw.empty()) return;
        std::u32string s = decodeText(raw);
        if (s.empty()) return;
        flushPending();
        out_.append(s, current());
    }

    void tag(const Tag& t) {
        if (t.closing) {
            // Searches from the innermost tag outwards and drops the match with everything opened
            // inside it: closing b in `<b><font>` ends both. A closing tag with no match changes
            // nothing.
            for (size_t k = stack_.size(); k-- > 0;) {
                if (stack_[k].first != t.name) continue;
                stack_.resize(k);
                if (t.name == "p") pendingBreak_ = true;
                break;
            }
            return;
        }
        TextFormat f = current();
        if (t.name == "br") {
            // The pending paragraph break comes out before this one, so `<p>a</p><br>b` gives "a",
            // an empty line and "b".
            flushPending();
            out_.append(U"\n", f);
        } else if (t.name == "b") {
            f.bold = true;
            stack_.emplace_back(t.name, f);
        } else if (t.name == "font") {
            if (auto* v = t.attr("color"))
                if (auto c = parseColor(*v)) f.color = *c;
            if (auto* v = t.attr("size")) {
                if (auto n = parseNumber(*v)) {
                    // A leading sign makes the size relative to the enclosing format: "+4" inside
                    // size 12 gives 16, while "4" gives 4.
                    bool relative = !v->empty() && ((*v)[0] == '+' || (*v)[0] == '-');
                    // A size no font draws is refused: written back, a negative one
                    // would read as relative.
                    const double size = relative ? f.size + *n : *n;
                    // A refused size leaves the inherited one in place. NaN fails the comparison
                    // too, so it never reaches the format.
                    if (size > 0 && size <= kMaxFontSize) f.size = size;
                }
            }
            if (auto* v = t.attr("face")) f.font = *v;
            if (auto* v = t.attr("letterspacing"))
                if (auto n = parseNumber(*v)) f.letterSpacing = *n;
            stack_.emplace_back(t.name, f);
        } else if (t.name == "p") {
            bool hadText = !out_.empty();
            // A new paragraph starts on a fresh line. A pending break supplies it, even when the
            // paragraph before was empty; otherwise one is added only if text precedes without a
            // break, so "abc<p>d" gives two lines and "abc<br><p>d" also gives two.
            if (pendingBreak_) {
                flushPending();
            } else if (hadText && out_.runs.back().text.back() != U'\n') {
                out_.append(U"\n", out_.runs.back().format);
            }
            // Without the attribute the enclosing alignment is inherited; an unrecognised value
            // means left.
            if (auto* v = t.attr("align")) {
                std::string a = lower(*v);
                if (a == "center") f.align = TextFormat::Center;
                else if (a == "right") f.align = TextFormat::Right;
                else f.align = TextFormat::Left;
            }
            stack_.emplace_back(t.name, f);
        }
        // Everything else (textformat, span, i, u, ...) is a transparent wrapper.
    }

    TextFormat base_;
    std::vector<std::pair<std::string, TextFormat>> stack_;
    StyledText out_;
    bool pendingBreak_ = false;
};

// The shortest text that reads back to the same number.
std::string numberText(double v) {
    // The buffer has room for the longest shortest-form double, so the empty-string result is only
    // a guard.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, ec == std::errc() ? end : buf);
}

const char* alignName(TextFormat::Align a) {
    switch (a) {
        case TextFormat::Center: return "CENTER";
        case TextFormat::Right: return "RIGHT";
        default: return "LEFT";
    }
}

}  // namespace

StyledText parseHtml(std::string_view html, const TextFormat& base) { return Parser(base).run(html); }

// One pass over the input, so the ampersands it adds are not escaped again. Working on bytes is
// sound because the five characters are ASCII and never occur inside a multi-byte sequence.
std::string escapeHtml(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string toHtml(const StyledText& text) {
    // One <P> per paragraph, a <FONT> per run piece; the break between paragraphs is
    // what </P><P> reads back as.
    struct Piece {
        // Pieces own their text but point at formats inside `text`, which must stay unchanged
        // until the output is built.
        std::u32string s;
        const TextFormat* f;
    };
    std::vector<std::vector<Piece>> paras(1);
    for (auto& r : text.runs) {
        size_t start = 0;
        // The loop runs one step past the end to flush the last piece. "ab\ncd" yields "ab" at 2,
        // opens a paragraph, and yields "cd" at 5. The end of a run opens no paragraph, so the
        // next run continues the same one.
        for (size_t i = 0; i <= r.text.size(); ++i) {
            if (i < r.text.size() && r.text[i] != U'\n') continue;
            if (i > start) paras.back().push_back({r.text.substr(start, i - start), &r.format});
            if (i < r.text.size()) paras.emplace_back();
            start = i + 1;
        }
    }
    std::string out;
    for (auto& p : paras) {
        // Alignment belongs to the paragraph, so its first piece decides it.
        TextFormat::Align a = p.empty() ? TextFormat::Left : p.front().f->align;
        out += "<P ALIGN=\"";
        out += alignName(a);
        out += "\">";
        for (auto& piece : p) {
            const TextFormat& f = *piece.f;
            char color[8];
            // The mask keeps this to six digits, which with the terminator fit the eight-byte
            // buffer.
            std::snprintf(color, sizeof color, "%06X", unsigned(f.color & 0xFFFFFF));
            out += "<FONT FACE=\"" + escapeHtml(f.font) + "\" SIZE=\"" + numberText(f.size) + "\" COLOR=\"#" + color +
                   "\" LETTERSPACING=\"" + numberText(f.letterSpacing) + "\">";
            if (f.bold) out += "<B>";
            out += escapeHtml(encodeUtf8(piece.s));
            if (f.bold) out += "</B>";
            out += "</FONT>";
        }
        out += "</P>";
    }
    return out;
}

}  // namespace rt::text
