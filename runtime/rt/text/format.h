#pragma once
// Character formats and styled text: the model both plain and HTML text turn into.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rt::text {

struct TextFormat {
    std::string font;  // a face name registered with the FontLibrary; "" = the default face
    double size = 12;  // pixels
    uint32_t color = 0x000000;  // 0xRRGGBB
    bool bold = false;
    double letterSpacing = 0;  // pixels added after every glyph
    enum Align { Left, Center, Right } align = Left;  // per paragraph
    double leading = 0;  // pixels added below every line

    bool operator==(const TextFormat&) const = default;
};

struct StyledRun {
    std::u32string text;  // line breaks are '\n'
    TextFormat format;
};

// Text as runs of one format each; adjacent runs never share a format.
struct StyledText {
    std::vector<StyledRun> runs;

    // Appends, merging with the last run when the format is the same.
    void append(std::u32string_view s, const TextFormat& f);
    std::u32string plain() const;
    size_t length() const;
    bool empty() const { return length() == 0; }
    // Every run takes `f` (the whole text in one format).
    void applyFormat(const TextFormat& f);
    // Plain text (UTF-8) in one format, "\r\n" and "\r" read as "\n".
    static StyledText fromPlain(std::string_view utf8, const TextFormat& f);
};

// UTF-8 <-> UTF-32. Malformed bytes decode to U+FFFD one byte at a time.
std::u32string decodeUtf8(std::string_view s);
std::string encodeUtf8(std::u32string_view s);
// Line breaks "\r\n" and "\r" become "\n".
std::u32string normalizeBreaks(std::u32string_view s);

}  // namespace rt::text
