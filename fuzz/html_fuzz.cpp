// The HTML subset of text fields, as asset files and data files write it. What it
// parses must survive toHtml and a second parse: the same text, every visible character
// in the same format (a line break has no format of its own to keep), and every
// paragraph with the same alignment.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "rt/text/html.h"

namespace {

using Styled = std::vector<std::pair<char32_t, rt::text::TextFormat>>;

// Alignment belongs to a paragraph: the layout takes its first character's.
Styled visible(const rt::text::StyledText& t) {
    Styled out;
    bool paragraphStart = true;
    for (const auto& r : t.runs)
        for (char32_t c : r.text) {
            if (c == U'\n') {
                paragraphStart = true;
                continue;
            }
            rt::text::TextFormat f = r.format;
            if (!paragraphStart) f.align = rt::text::TextFormat::Left;
            out.emplace_back(c, f);
            paragraphStart = false;
        }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view html(reinterpret_cast<const char*>(data), size);
    rt::text::TextFormat base;
    base.size = 24;
    rt::text::StyledText first = rt::text::parseHtml(html, base);
    rt::text::StyledText second = rt::text::parseHtml(rt::text::toHtml(first), base);
    if (first.plain() != second.plain()) std::abort();
    Styled a = visible(first), b = visible(second);
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].first != b[i].first || !(a[i].second == b[i].second)) std::abort();
    return 0;
}
