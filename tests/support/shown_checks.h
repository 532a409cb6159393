#pragma once
// Checks over what an assets folder shows a player: every text field and every caption
// of a picture or bitmap, measured with the runtime's own text layout and font, and the
// buttons of the screens that show the rectangle advertisement. Each returns its
// problems, one line each naming the file and the object.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "rt/core/assets.h"
#include "rt/core/runtime.h"
#include "rt/core/text_field.h"
#include "rt/raster/bitmap_data.h"
#include "rt/text/caption.h"
#include "rt/text/format.h"

namespace zvtest {

// One text the data shows: a text field's (built as the game builds it) or a caption.
struct ShownText {
    std::string where;  // file: object path
    std::string file;   // relative to the assets folder, with '/'
    std::string text;
    // A text field built from the data, or none for a caption.
    std::shared_ptr<rt::TextField> field;
    // A caption's box and size.
    rt::Rect box;
    double size = 0;
};

namespace shown_detail {

inline nlohmann::json readJson(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return nlohmann::json::parse(in, nullptr, false);
}

inline std::vector<std::filesystem::path> jsonFiles(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    if (!std::filesystem::is_directory(dir)) return out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

inline rt::Rect rectOf(const nlohmann::json& c) {
    auto r = c.value("rect", nlohmann::json::array());
    if (!r.is_array() || r.size() != 4) return {};
    return {r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()};
}

// Builds one text child alone, as the loader builds it in its symbol.
inline std::shared_ptr<rt::TextField> buildField(rt::AssetLibrary& assets, nlohmann::json child) {
    for (const char* k : {"present", "keys", "x", "y", "scale", "scaleX", "scaleY", "rotation"}) child.erase(k);
    child["name"] = "probe";
    assets.addSymbol("ShownTextProbe", {{"children", nlohmann::json::array({child})}});
    auto clip = assets.createClip("ShownTextProbe");
    if (!clip || clip->numChildren() == 0) return nullptr;
    return std::dynamic_pointer_cast<rt::TextField>(clip->getChildAt(0));
}

inline void walk(rt::AssetLibrary& assets, const nlohmann::json& node, const std::string& file, const std::string& path,
                 std::vector<ShownText>& out) {
    if (!node.is_object()) return;
    const std::string kind = node.value("kind", "");
    const std::string where = file + ": " + path;
    if (kind == "text") {
        auto field = buildField(assets, node);
        if (field && !field->text().empty()) out.push_back({where, file, field->text(), field, {}, 0});
    } else if (kind == "picture" && node.contains("caption") && node["caption"].is_string()) {
        out.push_back({where, file, node["caption"].get<std::string>(), nullptr, rectOf(node), node.value("captionSize", 20.0)});
    }
    if (node.contains("children") && node["children"].is_array())
        for (const auto& c : node["children"]) walk(assets, c, file, path + "." + c.value("name", "?"), out);
}

inline std::u32string codepoints(const std::string& s) { return rt::text::decodeUtf8(s); }

inline std::string utf8(char32_t cp) { return rt::text::encodeUtf8(std::u32string(1, cp)); }

inline int hardLines(const std::string& text) { return 1 + int(std::count(text.begin(), text.end(), '\n')); }

// The layout's lines, " / " between them, as a player reads them.
inline std::string shownLines(const std::string& text, const rt::text::Layout& l) {
    auto cps = codepoints(text);
    std::string out;
    for (size_t i = 0; i < l.lines.size(); ++i) {
        if (i) out += " / ";
        for (size_t k = l.lines[i].begin; k < l.lines[i].end && k < cps.size(); ++k) out += utf8(cps[k]);
    }
    return out;
}

// The pixels the glyphs of a layout cover, in the layout's space (empty without any).
inline rt::Rect glyphInk(rt::text::FontLibrary& fonts, const rt::text::Layout& l) {
    rt::Rect ink;
    for (const auto& line : l.lines)
        for (const auto& pg : line.glyphs) {
            const auto& f = l.formats[pg.format];
            const auto& g = fonts.glyph(l.faces[pg.format], pg.codepoint, f.size, f.bold);
            if (g.width <= 0 || g.height <= 0) continue;
            ink = ink.united({line.x + pg.x + g.left, line.baseline() - g.top, double(g.width), double(g.height)});
        }
    return ink;
}

}  // namespace shown_detail

// Every text field and picture caption of the symbols, and every bitmap caption.
inline std::vector<ShownText> shownTexts(rt::Runtime& runtime) {
    namespace fs = std::filesystem;
    using namespace shown_detail;
    const fs::path root = runtime.assets().root();
    std::vector<ShownText> out;
    for (const auto& p : jsonFiles(root / "symbols")) {
        const std::string file = fs::relative(p, root).generic_string();
        auto j = readJson(p);
        if (!j.is_object()) continue;
        const std::string name = p.stem().string();
        if (j.contains("children") && j["children"].is_array())
            for (const auto& c : j["children"]) walk(runtime.assets(), c, file, name + "." + c.value("name", "?"), out);
    }
    std::vector<fs::path> bitmapFiles = jsonFiles(root / "bitmaps");
    if (fs::exists(root / "bitmaps.json")) bitmapFiles.insert(bitmapFiles.begin(), root / "bitmaps.json");
    for (const auto& p : bitmapFiles) {
        const std::string file = fs::relative(p, root).generic_string();
        auto j = readJson(p);
        if (!j.is_object()) continue;
        for (const auto& [name, b] : j.items()) {
            if (!b.is_object() || !b.contains("caption") || !b["caption"].is_string()) continue;
            rt::Rect box{0, 0, b.value("w", 1.0), b.value("h", 1.0)};
            out.push_back({file + ": " + name, file, b["caption"].get<std::string>(), nullptr, box, b.value("captionSize", 20.0)});
        }
    }
    return out;
}

// How far inside its picture's edges a caption's ink must stay (off the outline and a
// little more).
constexpr double kCaptionMargin = 4;

// A text that does not fit its box: a line the layout breaks where the text has no line
// break, or lines taller (or, unwrapped, wider) than the box. A caption's ink must also
// keep kCaptionMargin from its picture's edges.
inline std::vector<std::string> textFitProblems(rt::Runtime& runtime) {
    using namespace shown_detail;
    std::vector<std::string> out;
    auto& fonts = runtime.fonts();
    for (const auto& t : shownTexts(runtime)) {
        if (t.field) {
            const auto& f = *t.field;
            const double g = 2 * rt::TextField::kGutter;
            if (f.numLines() > hardLines(t.text))
                out.push_back(t.where + ": \"" + shownLines(t.text, f.layout()) + "\" breaks where its text does not");
            else if (f.textHeight() + g > f.fieldHeight() + 0.5)
                out.push_back(t.where + ": \"" + t.text + "\" is " + std::to_string(int(f.textHeight() + g)) +
                              " high in a box of " + std::to_string(int(f.fieldHeight())));
            else if (!f.wordWrap() && f.textWidth() + g > f.fieldWidth() + 0.5)
                out.push_back(t.where + ": \"" + t.text + "\" is " + std::to_string(int(f.textWidth() + g)) +
                              " wide in a box of " + std::to_string(int(f.fieldWidth())));
            continue;
        }
        auto l = rt::text::captionLayout(fonts, t.box, t.text, t.size, 0xFF000000);
        if (int(l.lines.size()) > hardLines(t.text)) {
            out.push_back(t.where + ": caption \"" + shownLines(t.text, l) + "\" breaks where its text does not");
            continue;
        }
        // Placed as drawCaption places it: centred down the box.
        rt::Rect ink = glyphInk(fonts, l);
        if (ink.width <= 0) continue;
        ink.x += t.box.x;
        ink.y += t.box.y + (t.box.height - l.textHeight) / 2;
        // Small badges keep proportionally less.
        const double m = std::min(kCaptionMargin, std::min(t.box.width, t.box.height) / 8);
        if (ink.x < t.box.x + m || ink.y < t.box.y + m || ink.x + ink.width > t.box.x + t.box.width - m ||
            ink.y + ink.height > t.box.y + t.box.height - m)
            out.push_back(t.where + ": caption \"" + t.text + "\" reaches the edge of its " +
                          std::to_string(int(t.box.width)) + " x " + std::to_string(int(t.box.height)) + " picture");
    }
    return out;
}

// A character the font draws as its missing-glyph box.
inline std::vector<std::string> missingGlyphProblems(rt::Runtime& runtime) {
    using namespace shown_detail;
    std::vector<std::string> out;
    for (const auto& t : shownTexts(runtime))
        for (char32_t cp : codepoints(t.text))
            if (cp >= 0x20 && !runtime.fonts().hasGlyph(0, cp))
                out.push_back(t.where + ": \"" + utf8(cp) + "\" of \"" + t.text + "\" is in no font the game ships");
    return out;
}

// A word of Latin letters (half or full width; digits joined to it belong to the word)
// in a text a player sees, other than `allowed`.
inline std::vector<std::string> latinWordProblems(rt::Runtime& runtime, const std::set<std::string>& allowed) {
    using namespace shown_detail;
    auto latin = [](char32_t c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A);
    };
    auto digit = [](char32_t c) { return (c >= '0' && c <= '9') || (c >= 0xFF10 && c <= 0xFF19); };
    std::vector<std::string> out;
    for (const auto& t : shownTexts(runtime)) {
        auto cps = codepoints(t.text);
        for (size_t i = 0; i < cps.size();) {
            if (!latin(cps[i]) && !digit(cps[i])) {
                ++i;
                continue;
            }
            size_t j = i;
            bool letters = false;
            std::string word;
            while (j < cps.size() && (latin(cps[j]) || digit(cps[j]))) {
                letters = letters || latin(cps[j]);
                word += utf8(cps[j++]);
            }
            if (letters && !allowed.count(word))
                out.push_back(t.where + ": \"" + word + "\" in \"" + t.text + "\" is not Japanese");
            i = j;
        }
    }
    return out;
}

// The buttons of a screen shown with the rectangle advertisement that lie under the
// advertisement's drawn frame `mc_adFrame`. Buttons in `neverShown` are left out; those in
// `raised` are checked where drawn and `raise` higher too, where the code may move them.
inline std::vector<std::string> buttonsUnderAdFrame(rt::Runtime& runtime, const std::string& symbol,
                                                    const std::set<std::string>& neverShown = {},
                                                    const std::set<std::string>& raised = {}, double raise = 0) {
    std::vector<std::string> out;
    auto screen = runtime.assets().createClip(symbol);
    if (!screen) return {symbol + ": cannot be built"};
    auto frame = screen->getChildByName("mc_adFrame");
    if (!frame) return {symbol + ": has no mc_adFrame"};
    const rt::Rect under = frame->getBounds(screen.get());
    for (int i = 0; i < screen->numChildren(); ++i) {
        auto b = screen->getChildAt(i);
        const std::string name = b->name();
        if (name.rfind("button_", 0) != 0 || neverShown.count(name)) continue;
        rt::Rect r = b->getBounds(screen.get());
        auto check = [&](const rt::Rect& at, const std::string& where) {
            if (!at.intersected(under).isEmpty())
                out.push_back(symbol + "." + name + where + " lies under mc_adFrame (y " + std::to_string(int(under.y)) +
                              " to " + std::to_string(int(under.y + under.height)) + ")");
        };
        check(r, "");
        if (raised.count(name)) {
            r.y -= raise;
            check(r, " raised by " + std::to_string(int(raise)));
        }
    }
    return out;
}

// Whether the picture drawn for sharing is what the screen shows of `shown`: the object
// drawn from the top-left corner of its own bounds, pixel for pixel. Empty when it is.
inline std::string sharedPictureDiffers(const rt::DisplayObject& shown, const rt::BitmapData& shared) {
    const rt::Rect b = shown.getBounds(&shown);
    const int w = int(std::ceil(b.width)), h = int(std::ceil(b.height));
    if (shared.width() != w || shared.height() != h)
        return "the shared picture is " + std::to_string(shared.width()) + " x " + std::to_string(shared.height()) +
               ", the screen shows " + std::to_string(w) + " x " + std::to_string(h);
    // On the shared picture's own ground: white, or clear for a transparent one.
    rt::BitmapData screen(w, h, shared.transparent(), shared.transparent() ? 0 : 0xFFFFFFFF);
    rt::Rect clip{0, 0, double(w), double(h)};
    rt::drawInto(screen, shown, rt::Matrix{1, 0, 0, 1, -b.x, -b.y}, {}, &clip, true);
    int differ = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (screen.getPixel32(x, y) != shared.getPixel32(x, y) && differ++ == 0) firstX = x, firstY = y;
    if (differ == 0) return {};
    return std::to_string(differ) + " pixels of the shared picture differ from the screen, the first at (" +
           std::to_string(firstX) + ", " + std::to_string(firstY) + ")";
}

}  // namespace zvtest
