#pragma once
// Shared helpers for the text tests: one font library for a whole suite (opening
// fontconfig per test would dominate the run time) and line readers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "rt/text/layout.h"

namespace rt::text::testing {

class FontSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fonts_ = std::make_unique<FontLibrary>(); }
    static void TearDownTestSuite() { fonts_.reset(); }
    static FontLibrary& fonts() { return *fonts_; }

    // Advance of one glyph of the default face.
    static double adv(char32_t c, double size = 24, bool bold = false) { return fonts_->advance(0, c, size, bold); }

    static Layout lay(const std::string& utf8, double width, bool wrap = true, TextFormat f = sized(24)) {
        LayoutOptions o;
        o.width = width;
        o.wordWrap = wrap;
        o.emptyFormat = f;
        return layoutText(*fonts_, StyledText::fromPlain(utf8, f), o);
    }

    static TextFormat sized(double size) {
        TextFormat f;
        f.size = size;
        return f;
    }

private:
    static inline std::unique_ptr<FontLibrary> fonts_;
};

inline std::string lineString(const Line& l) {
    std::u32string s;
    for (auto& g : l.glyphs) s += g.codepoint;
    return encodeUtf8(s);
}

// Lines as strings, trailing hanging spaces dropped.
inline std::vector<std::string> lineStrings(const Layout& l) {
    std::vector<std::string> out;
    for (auto& line : l.lines) {
        std::string s = lineString(line);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        out.push_back(s);
    }
    return out;
}

}  // namespace rt::text::testing
