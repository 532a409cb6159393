/*
 * Holds styled text in a box and keeps three things in step with it: a cached layout, the HTML it
 * was set from, and a version number. Setters that affect the text or its layout end in changed(),
 * which marks the layout stale, renews the version and, for an autosizing field, measures at once
 * and refits the box. Otherwise layout() rebuilds only when a metric or a draw asks for it. Edits
 * other than setHtmlText drop the stored HTML, so htmlText() then generates it from the styled
 * runs.
 */
#include "rt/core/text_field.h"

#include <algorithm>

#include "rt/core/render.h"
#include "rt/raster/bitmap_data.h"
#include "rt/raster/raster.h"
#include "rt/text/html.h"
#include "rt/text/paint.h"

namespace rt {

TextField::TextField() { changed(); }
TextField::~TextField() = default;

std::string TextField::text() const { return text::encodeUtf8(styled_.plain()); }

void TextField::setText(const std::string& utf8) {
    styled_ = text::StyledText::fromPlain(utf8, defaultFormat_);
    htmlSource_.reset();
    changed();
}

void TextField::appendText(const std::string& utf8) {
    const TextFormat& f = styled_.runs.empty() ? defaultFormat_ : styled_.runs.back().format;
    styled_.append(text::normalizeBreaks(text::decodeUtf8(utf8)), f);
    htmlSource_.reset();
    changed();
}

std::string TextField::htmlText() const { return htmlSource_ ? *htmlSource_ : text::toHtml(styled_); }

void TextField::setHtmlText(const std::string& html) {
    styled_ = text::parseHtml(html, defaultFormat_);
    htmlSource_ = html;
    changed();
}

void TextField::setDefaultTextFormat(const TextFormat& f) {
    defaultFormat_ = f;
    changed();  // an empty field's line takes its height from it
}

void TextField::setTextFormat(const TextFormat& f) {
    styled_.applyFormat(f);
    htmlSource_.reset();
    changed();
}

TextFormat TextField::textFormat() const { return styled_.runs.empty() ? defaultFormat_ : styled_.runs.front().format; }

void TextField::setTextColor(uint32_t rgb) {
    // Keeps the low 24 bits, so 0xFF112233 is stored as 0x112233.
    rgb &= 0xFFFFFF;
    defaultFormat_.color = rgb;
    text::StyledText recoloured;
    for (auto r : styled_.runs) {
        r.format.color = rgb;
        recoloured.append(r.text, r.format);
    }
    styled_ = std::move(recoloured);
    htmlSource_.reset();
    changed();
}

void TextField::setFieldWidth(double w) {
    // A negative width becomes 0, and so does NaN, because max keeps its first argument when the
    // comparison fails.
    boxWidth_ = std::max(0.0, w);
    changed();
}

void TextField::setFieldHeight(double h) {
    boxHeight_ = std::max(0.0, h);
    changed();
}

void TextField::setAutoSize(AutoSize a) {
    autoSize_ = a;
    changed();
}

void TextField::setWordWrap(bool v) {
    wordWrap_ = v;
    changed();
}

void TextField::setMultiline(bool v) {
    multiline_ = v;
    changed();
}

const text::Layout& TextField::layout() const {
    text::FontLibrary* fonts = text::FontLibrary::current();
    // The pointer alone is not enough: a new library could sit at the address of a destroyed one,
    // and the expired lifetime token tells them apart.
    const bool sameFonts = fonts == layoutFonts_ && (!fonts || !layoutFontsAlive_.expired());
    if (!dirty_ && sameFonts) return layout_;
    dirty_ = false;
    layoutFonts_ = fonts;
    layoutFontsAlive_ = fonts ? fonts->lifetime() : std::weak_ptr<void>();
    // The empty layout is cached too; it is replaced once a library appears, because the pointer
    // then differs.
    if (!fonts) {
        layout_ = {};
        return layout_;
    }
    text::LayoutOptions o;
    // Lines wrap inside both gutters: a box 100 wide leaves 96, and one narrower than 4 leaves 0.
    o.width = std::max(0.0, boxWidth_ - 2 * kGutter);
    o.wordWrap = wordWrap_;
    o.multiline = multiline_;
    o.emptyFormat = defaultFormat_;
    layout_ = text::layoutText(*fonts, styled_, o);
    return layout_;
}

void TextField::touch() { version_ = nextContentVersion(); }

void TextField::changed() {
    dirty_ = true;
    touch();
    if (autoSize_ == AutoSize::None) return;
    const text::Layout& l = layout();
    // Without a library the box keeps its size instead of collapsing to the bare gutters.
    if (!layoutFonts_) return;  // nothing to measure with
    boxHeight_ = l.textHeight + 2 * kGutter;
    if (wordWrap_) return;  // the width is the wrapping width: only the bottom moves
    const double w = l.textWidth + 2 * kGutter;
    double dx = 0;
    // With a box of 100 and text 56 wide, w is 60: Center moves the left edge by 20, Right by 40.
    if (autoSize_ == AutoSize::Center) dx = (boxWidth_ - w) / 2;
    else if (autoSize_ == AutoSize::Right) dx = boxWidth_ - w;
    if (dx != 0) {
        // The box's left edge moves in the parent's space, rotation and scale included.
        Point d = matrix().deltaTransformPoint({dx, 0});
        setPosition(x() + d.x, y() + d.y);
    }
    boxWidth_ = w;
    // The layout was made for the old box width and is no longer marked stale, so its lines are
    // realigned to the new inner width here.
    layout_.align(w - 2 * kGutter);
}

std::string TextField::lineText(int index) const {
    const text::Layout& l = layout();
    if (index < 0 || size_t(index) >= l.lines.size()) return {};
    std::u32string s;
    for (auto& g : l.lines[size_t(index)].glyphs) s += g.codepoint;
    return text::encodeUtf8(s);
}

bool TextField::userEdited() {
    htmlSource_.reset();
    changed();
    // Dispatched after changed(), so a listener reads the new text and the refitted box.
    Event e(ev::CHANGE, true);
    dispatchEvent(e);
    return true;
}

bool TextField::insertText(const std::string& utf8) {
    if (type_ != Type::Input) return false;
    std::u32string s = text::normalizeBreaks(text::decodeUtf8(utf8));
    // Runs after the breaks are normalised, so a "\r\n" goes completely.
    if (!multiline_) std::erase(s, U'\n');
    if (maxChars_ > 0) {
        // Compared before subtracting because the sizes are unsigned: 12 characters set by code
        // under a limit of 10 give room 0, not a huge number. With 7 present, "hello" is cut to
        // "hel".
        size_t room = size_t(maxChars_) > length() ? size_t(maxChars_) - length() : 0;
        if (s.size() > room) s.resize(room);
    }
    if (s.empty()) return false;
    const TextFormat& f = styled_.runs.empty() ? defaultFormat_ : styled_.runs.back().format;
    styled_.append(s, f);
    return userEdited();
}

bool TextField::backspace() {
    if (type_ != Type::Input || styled_.runs.empty()) return false;
    auto& last = styled_.runs.back().text;
    last.pop_back();
    // Dropping an emptied run lets the next backspace reach the run before it; once no run is
    // left, typing falls back to the default format.
    if (last.empty()) styled_.runs.pop_back();
    return userEdited();
}

void TextField::render(RenderState& rs) const {
    const Rect box = contentBounds();
    if (background_) rt::fillRect(rs.target, box, 0xFF000000u | backgroundColor_, rs.matrix, rs.color, rs.clipPtr());
    if (border_) rt::drawRectOutline(rs.target, box, 0xFF000000u | borderColor_, rs.matrix, rs.color, rs.clipPtr());

    const text::Layout& l = layout();
    text::FontLibrary* fonts = text::FontLibrary::current();
    // The background and border are already drawn, so an empty field still shows its box.
    if (!fonts || l.lines.empty()) return;
    // Text never spills out of the box.
    Rect clip = rs.matrix.transformRect(box);
    if (rs.clip) clip = clip.intersected(*rs.clip);
    if (clip.isEmpty()) return;
    // The gutter offset comes before the field's matrix and so scales with it: at scale 2 the text
    // starts 4 pixels in.
    text::drawLayout(rs.target, *fonts, l, Matrix::translation(kGutter, kGutter).then(rs.matrix), rs.color, &clip);
}

}  // namespace rt
