#pragma once
// A text field: a box holding plain or HTML text, laid out with the current
// FontLibrary. Text sits inside a 2 px gutter on every side, so an autosized box is
// the text size plus 4. The box is the object's content bounds; resizing it never
// changes the scale.
#include <optional>
#include <string>

#include "rt/core/display.h"
#include "rt/text/format.h"
#include "rt/text/layout.h"

namespace rt {

using TextFormat = text::TextFormat;

class TextField : public DisplayObject {
public:
    enum class AutoSize { None, Left, Center, Right };
    enum class Type { Dynamic, Input };
    enum class AntiAlias { Normal, Advanced };
    static constexpr double kGutter = 2;

    TextField();
    ~TextField() override;

    DisplayKind kind() const override { return DisplayKind::Text; }
    bool isInteractive() const override { return true; }

    // Plain text in UTF-8; line breaks read back as "\n" ("\r\n" and "\r" become "\n").
    // Setting it gives the whole text the default format.
    std::string text() const;
    void setText(const std::string& utf8);
    void appendText(const std::string& utf8);  // in the format of the last character
    // The HTML last set, or HTML generated from the text and its formats.
    std::string htmlText() const;
    void setHtmlText(const std::string& html);
    size_t length() const { return styled_.length(); }  // code points
    const text::StyledText& styledText() const { return styled_; }

    // The format of text set later (and of an empty field's line).
    const TextFormat& defaultTextFormat() const { return defaultFormat_; }
    void setDefaultTextFormat(const TextFormat& f);
    // Gives the whole current text `f`; the default format is unchanged.
    void setTextFormat(const TextFormat& f);
    // The format of the first character, or the default format when empty.
    TextFormat textFormat() const;
    uint32_t textColor() const { return textFormat().color; }
    // Recolours the whole text and the default format.
    void setTextColor(uint32_t rgb);

    // The box, in the field's own space.
    double fieldWidth() const { return boxWidth_; }
    double fieldHeight() const { return boxHeight_; }
    void setFieldWidth(double w);
    void setFieldHeight(double h);
    // A text field's width and height are its box, not a rescaling.
    void setWidth(double w) override { setFieldWidth(w); }
    void setHeight(double h) override { setFieldHeight(h); }

    // Autosizing fits the box to the text whenever the text or its layout changes:
    // the height always, the width only without word wrap, keeping the left edge,
    // the centre or the right edge in place (the field's x moves for the latter two).
    // Setting the width of such a field moves the anchor; the box then snaps back
    // to the text around it.
    AutoSize autoSize() const { return autoSize_; }
    void setAutoSize(AutoSize a);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool v);
    // A single-line field shows only the first line.
    bool multiline() const { return multiline_; }
    void setMultiline(bool v);

    bool selectable() const { return selectable_; }
    void setSelectable(bool v) { selectable_ = v; }
    Type type() const { return type_; }
    void setType(Type t) { type_ = t; }
    // The most characters user input may bring the text to (0 = no limit); text set
    // by code is not limited.
    int maxChars() const { return maxChars_; }
    void setMaxChars(int n) { maxChars_ = n < 0 ? 0 : n; }
    // Kept for the game's settings: every field draws the same system font.
    bool embedFonts() const { return embedFonts_; }
    void setEmbedFonts(bool v) { embedFonts_ = v; }
    AntiAlias antiAliasType() const { return antiAlias_; }
    void setAntiAliasType(AntiAlias a) { antiAlias_ = a; }

    bool background() const { return background_; }
    void setBackground(bool v) {
        background_ = v;
        touch();
    }
    uint32_t backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(uint32_t rgb) {
        backgroundColor_ = rgb & 0xFFFFFF;
        touch();
    }
    bool border() const { return border_; }
    void setBorder(bool v) {
        border_ = v;
        touch();
    }
    uint32_t borderColor() const { return borderColor_; }
    void setBorderColor(uint32_t rgb) {
        borderColor_ = rgb & 0xFFFFFF;
        touch();
    }

    // Text metrics without the gutter: the widest line and the sum of line heights.
    double textWidth() const { return layout().textWidth; }
    double textHeight() const { return layout().textHeight; }
    int numLines() const { return int(layout().lines.size()); }
    std::string lineText(int index) const;  // "" out of range
    const text::Layout& layout() const;

    // User editing of input fields (ignored by dynamic ones): text goes in at the
    // end, within maxChars, without line breaks in a single-line field. Each call
    // that changes the text dispatches a bubbling CHANGE event. Returns whether
    // the text changed.
    bool insertText(const std::string& utf8);
    bool backspace();

    Rect contentBounds() const override { return {0, 0, boxWidth_, boxHeight_}; }
    void render(RenderState& rs) const override;
    // A new number whenever what the field draws may have changed (nextContentVersion).
    uint64_t version() const { return version_; }

private:
    void changed();  // the text or a layout setting changed: relayout and autosize
    void touch();
    bool userEdited();

    text::StyledText styled_;
    std::optional<std::string> htmlSource_;  // as set, while the text is unchanged since
    TextFormat defaultFormat_;
    double boxWidth_ = 100, boxHeight_ = 100;
    AutoSize autoSize_ = AutoSize::None;
    bool wordWrap_ = false;
    bool multiline_ = false;
    bool selectable_ = true;
    Type type_ = Type::Dynamic;
    int maxChars_ = 0;
    bool embedFonts_ = false;
    AntiAlias antiAlias_ = AntiAlias::Normal;
    bool background_ = false;
    uint32_t backgroundColor_ = 0xFFFFFF;
    bool border_ = false;
    uint32_t borderColor_ = 0x000000;

    // The layout is made with the current FontLibrary and redone when that changes.
    mutable text::Layout layout_;
    mutable bool dirty_ = true;
    mutable const text::FontLibrary* layoutFonts_ = nullptr;
    mutable std::weak_ptr<void> layoutFontsAlive_;
    uint64_t version_ = 0;
};

}  // namespace rt
