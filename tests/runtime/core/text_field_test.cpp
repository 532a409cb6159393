// Text fields: the box and autosizing, text and HTML, input editing, drawing.
#include "rt/core/text_field.h"

#include <gtest/gtest.h>

#include "rt/core/render.h"
#include "rt/raster/bitmap_data.h"
#include "rt/sys/context.h"
#include "rt/text/font.h"

using namespace rt;

namespace {

// One FontLibrary serves all the tests of a suite and is dropped when the suite ends. The aliases
// below are this same class under other names, so each suite builds its own library, and none
// stays live for TextFieldNoFonts.
class TextField_ : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fonts_ = std::make_unique<text::FontLibrary>(); }
    static void TearDownTestSuite() { fonts_.reset(); }
    static text::FontLibrary& fonts() { return *fonts_; }

    // The default format is set while the field is still empty, so text given later takes this
    // size.
    static std::shared_ptr<TextField> field(double size = 24) {
        auto tf = std::make_shared<TextField>();
        TextFormat f;
        f.size = size;
        tf->setDefaultTextFormat(f);
        return tf;
    }

    Context ctx;

private:
    static inline std::unique_ptr<text::FontLibrary> fonts_;
};

using TextFieldBox = TextField_;
using TextFieldText = TextField_;
using TextFieldInput = TextField_;
using TextFieldRender = TextField_;

// Bounding box of the painted pixels, with both ends inclusive. It starts inverted, so the first
// pixel found sets all four sides. With no ink it stays inverted, so x1 - x0 means something only
// when pixels is above zero.
struct Ink {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    long pixels = 0;
};

// A pixel counts as ink when its alpha is not zero, so the bitmap must start transparent. Pixels
// outside the box are added to *outside, which is not reset here, and only when both pointers are
// given.
Ink inkOf(const BitmapData& b, const Rect* inside = nullptr, long* outside = nullptr) {
    Ink k;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            if (!(b.getPixel32(x, y) >> 24)) continue;
            ++k.pixels;
            k.x0 = std::min(k.x0, x);
            k.y0 = std::min(k.y0, y);
            k.x1 = std::max(k.x1, x);
            k.y1 = std::max(k.y1, y);
            // Tests the pixel's centre. For a box spanning x from 20 to 170, pixel 169 has its
            // centre at 169.5 and is inside, while pixel 170 at 170.5 is outside.
            if (inside && outside && !inside->contains(x + 0.5, y + 0.5)) ++*outside;
        }
    return k;
}

// ---- The box -------------------------------------------------------------------

TEST_F(TextFieldBox, DefaultsAndKind) {
    auto tf = field();
    EXPECT_EQ(tf->kind(), DisplayKind::Text);
    EXPECT_TRUE(tf->isInteractive());
    EXPECT_EQ(tf->fieldWidth(), 100);
    EXPECT_EQ(tf->fieldHeight(), 100);
    EXPECT_FALSE(tf->wordWrap());
    EXPECT_FALSE(tf->multiline());
    EXPECT_TRUE(tf->selectable());
    EXPECT_EQ(tf->type(), TextField::Type::Dynamic);
    EXPECT_EQ(tf->autoSize(), TextField::AutoSize::None);
}

TEST_F(TextFieldBox, ResizingChangesTheBoxNotTheScale) {
    auto tf = field();
    tf->setText("あいう");
    tf->setFieldWidth(250);
    tf->setHeight(60);  // the field's own version: the box
    EXPECT_EQ(tf->scaleX(), 1);
    EXPECT_EQ(tf->scaleY(), 1);
    EXPECT_EQ(tf->width(), 250);
    EXPECT_EQ(tf->height(), 60);
    EXPECT_EQ(tf->contentBounds(), (Rect{0, 0, 250, 60}));
    // Scale multiplies what width() reports, 250 * 2 = 500, and leaves the box's own width at 250.
    tf->setScaleX(2);
    EXPECT_EQ(tf->width(), 500);  // as the parent sees it
    EXPECT_EQ(tf->fieldWidth(), 250);
}

TEST_F(TextFieldBox, AutoSizeLeftKeepsXAndFitsTheText) {
    auto tf = field();
    tf->setPosition(50, 40);
    // Starts narrower than the text, so the later check against 10 shows that the box really grew.
    tf->setFieldWidth(10);
    tf->setAutoSize(TextField::AutoSize::Left);
    tf->setText("長いテキスト");
    EXPECT_EQ(tf->x(), 50);
    EXPECT_EQ(tf->y(), 40);
    // The 4 is the gutter, 2 pixels on each side of the text.
    EXPECT_DOUBLE_EQ(tf->fieldWidth(), tf->textWidth() + 4);
    EXPECT_DOUBLE_EQ(tf->fieldHeight(), tf->textHeight() + 4);
    EXPECT_GT(tf->fieldWidth(), 10);
    double wide = tf->fieldWidth();
    tf->setText("短");
    EXPECT_EQ(tf->x(), 50);
    EXPECT_LT(tf->fieldWidth(), wide);
}

// One autosize mode and the point of the box it must hold still, as a fraction of the width.
struct AnchorCase {
    const char* name;
    TextField::AutoSize mode;
    double anchor;  // 0 left edge, 0.5 centre, 1 right edge
};
// gtest finds this overload by argument type, so it must stay in AnchorCase's namespace. Failures
// then show the mode's name.
void PrintTo(const AnchorCase& c, std::ostream* os) { *os << c.name; }

class TextFieldAutoSize : public TextField_, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(TextFieldAutoSize, KeepsItsAnchorAcrossChanges) {
    const AnchorCase& c = GetParam();
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        auto tf = field();
        tf->setScaleX(scale);
        tf->setPosition(100, 10);
        tf->setFieldWidth(200);
        // Position is in the parent's units, so the box width is scaled first. For Center at scale
        // 2 this gives 100 + 0.5 * 200 * 2 = 300. It is taken from the box before autosizing
        // starts, since that box sets the anchor.
        const double anchor = 100 + c.anchor * 200 * scale;
        tf->setAutoSize(c.mode);
        // The same field grows, shrinks and empties in turn, so a small error in x at one change
        // would carry over into the next.
        for (const char* s : {"中央", "もっと長い文字列です", "a", ""}) {
            SCOPED_TRACE(s);
            tf->setText(s);
            EXPECT_NEAR(tf->x() + c.anchor * tf->fieldWidth() * scale, anchor, 1e-9);
            EXPECT_DOUBLE_EQ(tf->fieldWidth(), tf->textWidth() + 4);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, TextFieldAutoSize,
                         ::testing::Values(AnchorCase{"Left", TextField::AutoSize::Left, 0},
                                           AnchorCase{"Center", TextField::AutoSize::Center, 0.5},
                                           AnchorCase{"Right", TextField::AutoSize::Right, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// With word wrap on, the width is an input to the layout, so autosizing may change only the
// height. Center is used because it would move x if the width were fitted to the text.
TEST_F(TextFieldBox, AutoSizeWithWordWrapKeepsTheWidth) {
    auto tf = field();
    tf->setPosition(30, 0);
    tf->setMultiline(true);
    tf->setWordWrap(true);
    // Room for five 24-pixel characters plus the gutter, 124 in all, so the fifteen characters
    // below fill three lines.
    tf->setFieldWidth(24 * 5 + 4);
    tf->setAutoSize(TextField::AutoSize::Center);
    tf->setText("あいうえおかきくけこさしすせそ");
    EXPECT_EQ(tf->x(), 30);
    EXPECT_EQ(tf->fieldWidth(), 24 * 5 + 4);
    EXPECT_EQ(tf->numLines(), 3);
    EXPECT_DOUBLE_EQ(tf->fieldHeight(), tf->textHeight() + 4);
}

TEST_F(TextFieldBox, WrapWidthIsInsideTheGutter) {
    auto tf = field();
    tf->setMultiline(true);
    tf->setWordWrap(true);
    // The character's width is read from the font, so the wrap limits below are exact whatever
    // face is loaded.
    const double em = fonts().advance(0, U'あ', 24, false);
    tf->setFieldWidth(4 * em + 4);
    tf->setText("あいうえおか");
    EXPECT_EQ(tf->numLines(), 2);
    EXPECT_EQ(tf->lineText(0), "あいうえ");
    EXPECT_EQ(tf->lineText(1), "おか");
    // Asking for a line past the last one gives an empty string.
    EXPECT_EQ(tf->lineText(2), "");
    // One pixel less leaves 4 * em - 1 for text, so the fourth character moves to the next line.
    // The text is not set again: changing the width alone must redo the layout.
    tf->setFieldWidth(4 * em + 3);
    EXPECT_EQ(tf->lineText(0), "あいう");
}

TEST_F(TextFieldBox, MultilineOffShowsOnlyTheFirstLine) {
    auto tf = field();
    tf->setText("一行目\n二行目");
    EXPECT_EQ(tf->numLines(), 1);
    // The second line was kept in the text all along and shows without setting the text again.
    tf->setMultiline(true);
    EXPECT_EQ(tf->numLines(), 2);
    EXPECT_EQ(tf->lineText(1), "二行目");
}

TEST_F(TextFieldBox, LetterSpacingWidensTheText) {
    auto tf = field();
    tf->setText("あいう");
    double plain = tf->textWidth();
    TextFormat f = tf->defaultTextFormat();
    f.letterSpacing = 4;
    tf->setTextFormat(f);
    // Spacing follows each character, the last one included: 3 * 4 = 12.
    EXPECT_DOUBLE_EQ(tf->textWidth(), plain + 12);
}

// ---- Text and HTML ---------------------------------------------------------------

TEST_F(TextFieldText, PlainAndHtmlViews) {
    auto tf = field();
    tf->setMultiline(true);
    tf->setHtmlText("<p align='center'><FONT COLOR=\"#FA624E\">赤</FONT>&amp;黒<br>次</p>");
    EXPECT_EQ(tf->text(), "赤&黒\n次");
    EXPECT_EQ(tf->htmlText(), "<p align='center'><FONT COLOR=\"#FA624E\">赤</FONT>&amp;黒<br>次</p>");
    // The expected colour is the one the tag gives to the first character.
    EXPECT_EQ(tf->textColor(), 0xFA624Eu);
    EXPECT_EQ(tf->numLines(), 2);

    // Generated HTML reads back to the same text, so appending to it works.
    tf->setText("a<b>\r\nc");
    // Plain text keeps its angle brackets as characters, and the pair \r\n becomes one \n.
    EXPECT_EQ(tf->text(), "a<b>\nc");
    // This works only if the generated HTML escapes the literal <b>, which would otherwise be read
    // as a tag and vanish from the text. The added d comes out on a line of its own.
    tf->setHtmlText(tf->htmlText() + "<b>d</b>");
    EXPECT_EQ(tf->text(), "a<b>\nc\nd");
}

TEST_F(TextFieldText, FormatsApplyAsInTheOriginalRuntime) {
    auto tf = field(20);
    tf->setText("abc");
    TextFormat big = tf->defaultTextFormat();
    big.size = 40;
    big.color = 0x00FF00;
    // Applies to the text already present and leaves the default format alone, which is why the
    // next setText goes back to size 20.
    tf->setTextFormat(big);
    EXPECT_EQ(tf->textFormat().size, 40);
    EXPECT_EQ(tf->defaultTextFormat().size, 20);  // unchanged
    double bigWidth = tf->textWidth();
    // New text takes the default format again.
    tf->setText("abc");
    EXPECT_EQ(tf->textFormat().size, 20);
    EXPECT_LT(tf->textWidth(), bigWidth);

    // Unlike setTextFormat, this changes the default format as well as the present text.
    tf->setTextColor(0x123456);
    EXPECT_EQ(tf->textColor(), 0x123456u);
    EXPECT_EQ(tf->defaultTextFormat().color, 0x123456u);
    tf->appendText("d");
    EXPECT_EQ(tf->text(), "abcd");
    // The appended letter takes the default format, which now equals that of the old text, so the
    // two share one run.
    EXPECT_EQ(tf->styledText().runs.size(), 1u);
}

TEST_F(TextFieldText, EmptyFieldHasALineOfTheDefaultFormat) {
    auto tf = field(30);
    tf->setAutoSize(TextField::AutoSize::Left);
    EXPECT_EQ(tf->numLines(), 1);
    EXPECT_EQ(tf->textWidth(), 0);
    // An empty field still has the height of one line in its default format, here size 30, while
    // its width is the gutter alone.
    EXPECT_DOUBLE_EQ(tf->textHeight(), fonts().metrics(0, 30).height());
    EXPECT_EQ(tf->fieldWidth(), 4);
}

TEST_F(TextFieldText, LayoutFollowsTheCurrentFontLibrary) {
    auto tf = field();
    tf->setText("illustration");
    const double w = tf->textWidth();
    {
        // A library with the proportional face takes over while it lives.
        text::FontLibrary other("/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf");
        // Nothing was called on the field since the last measurement, so it must notice by itself
        // that another library is current and lay the text out again.
        EXPECT_LT(tf->textWidth(), w);
        BitmapData bd(300, 60, true, 0);
        RenderState rs{bd, {}, {}, std::nullopt};
        tf->render(rs);
        EXPECT_GT(inkOf(bd).pixels, 0);
    }
    // The second library ended with the block above, so the fixture's library is current again and
    // the old width returns exactly.
    EXPECT_DOUBLE_EQ(tf->textWidth(), w);
}

// ---- Input -----------------------------------------------------------------------

TEST_F(TextFieldInput, EditingInputFields) {
    auto tf = field();
    int changes = 0;
    tf->addEventListener(ev::CHANGE, [&](Event& e) {
        EXPECT_TRUE(e.bubbles);
        ++changes;
    });
    EXPECT_FALSE(tf->insertText("x"));  // a dynamic field takes no input
    EXPECT_EQ(tf->text(), "");

    tf->setType(TextField::Type::Input);
    tf->setMaxChars(5);
    EXPECT_TRUE(tf->insertText("あい"));
    // The break is dropped, leaving four characters to add to the two present. Six would pass the
    // limit of 5, so the last one is cut, and the call still succeeds because something went in.
    EXPECT_TRUE(tf->insertText("う\nえおか"));  // no breaks in one line; cut at maxChars
    EXPECT_EQ(tf->text(), "あいうえお");
    EXPECT_FALSE(tf->insertText("き"));
    EXPECT_TRUE(tf->backspace());
    EXPECT_EQ(tf->text(), "あいうえ");
    // Two inserts and one backspace. The refused inserts, into a dynamic field and into a full
    // one, send no event.
    EXPECT_EQ(changes, 3);

    tf->setText("長すぎる文字列は制限されない");  // code is not limited by maxChars
    // Length counts characters, not UTF-8 bytes, which would be 42.
    EXPECT_EQ(tf->length(), 14u);
    tf->setText("");
    EXPECT_FALSE(tf->backspace());

    // Zero means no limit, not a limit of no characters.
    tf->setMaxChars(0);
    tf->setMultiline(true);
    EXPECT_TRUE(tf->insertText("a\r\nb"));
    EXPECT_EQ(tf->text(), "a\nb");
}

// ---- Drawing ---------------------------------------------------------------------

TEST_F(TextFieldRender, InkStaysInsideTheBox) {
    auto holder = std::make_shared<Sprite>();
    auto tf = field();
    tf->setMultiline(true);
    tf->setPosition(20, 30);
    tf->setFieldWidth(150);
    tf->setFieldHeight(40);
    // Wider and taller than the box.
    tf->setText("はみ出す長い一行目のテキスト\n二行目\n三行目");
    holder->addChild(tf);
    BitmapData bd(300, 200, true, 0);
    drawInto(bd, *holder);
    Rect box{20, 30, 150, 40};
    long outside = 0;
    Ink k = inkOf(bd, &box, &outside);
    EXPECT_GT(k.pixels, 100);
    EXPECT_EQ(outside, 0);
    // The box starts at 20, and the gutter keeps the first 2 pixels free of ink. The same holds
    // from the top: 30 + 2 = 32.
    EXPECT_GE(k.x0, 22);  // the gutter
    EXPECT_GE(k.y0, 32);
    EXPECT_GT(k.x1, 160);  // clipped at the box, so ink reaches its edge
}

TEST_F(TextFieldRender, AlphaScaleAndBackground) {
    auto holder = std::make_shared<Sprite>();
    auto tf = field();
    tf->setText("濃");
    tf->setAutoSize(TextField::AutoSize::Left);
    tf->setScale(2);
    tf->setAlpha(0.5);
    holder->addChild(tf);
    BitmapData bd(120, 120, true, 0);
    drawInto(bd, *holder);
    Ink k = inkOf(bd);
    EXPECT_GT(k.x1 - k.x0, 30);  // a 48 px glyph
    // Smoothed glyph edges have lower alpha, so only the strongest pixel shows the field's own
    // alpha: 0.5 * 255 = 127.5, which may round either way.
    uint32_t maxAlpha = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x) maxAlpha = std::max(maxAlpha, bd.getPixel32(x, y) >> 24);
    EXPECT_NEAR(double(maxAlpha), 128, 1);

    tf->setAlpha(1);
    tf->setBackground(true);
    tf->setBackgroundColor(0x0000FF);
    BitmapData filled(120, 120, true, 0);
    drawInto(filled, *holder);
    // This point lies in the gutter, where no glyph covers the background.
    EXPECT_EQ(filled.getPixel32(1, 1), 0xFF0000FFu);
    // width() includes the scale, so this is the first column or so past the filled box.
    EXPECT_EQ(filled.getPixel32(int(tf->width()) + 1, 1), 0u);
}

TEST_F(TextFieldRender, HitTestingUsesTheBox) {
    auto tf = field();
    tf->setPosition(10, 10);
    tf->setFieldWidth(100);
    tf->setFieldHeight(30);
    // The field has no text, so only its box, x from 10 to 110 and y from 10 to 40, can be hit.
    EXPECT_TRUE(tf->hitTestPoint(105, 35));
    EXPECT_FALSE(tf->hitTestPoint(115, 35));
}

// Uses no fixture, since the fixture would create a font library. Without one there is not even
// the single line that an empty field has otherwise.
TEST(TextFieldNoFonts, MeasuresNothingAndDrawsNothing) {
    if (text::FontLibrary::current()) GTEST_SKIP() << "a font library is live";
    TextField tf;
    tf.setAutoSize(TextField::AutoSize::Left);
    tf.setText("文字");
    EXPECT_EQ(tf.textWidth(), 0);
    EXPECT_EQ(tf.numLines(), 0);
    BitmapData bd(50, 50, true, 0);
    RenderState rs{bd, {}, {}, std::nullopt};
    tf.render(rs);
    EXPECT_EQ(inkOf(bd).pixels, 0);
}

}  // namespace
