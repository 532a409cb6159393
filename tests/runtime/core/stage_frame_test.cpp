// The window's frame, redrawn only where the tree changed: after every change it must
// hold exactly the pixels of a full draw, and every pixel that changed must lie in an
// area it reports.
#include "rt/core/stage_frame.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "rt/core/display.h"
#include "rt/core/render.h"
#include "rt/core/stage.h"
#include "rt/core/text_field.h"
#include "rt/raster/bitmap_data.h"
#include "rt/sys/context.h"
#include "rt/text/font.h"

using namespace rt;

namespace {

// Holds one 120 by 90 stage and one StageFrame that live through the whole test. Each
// updateAndCheck call compares with the state the previous call left, so what a test changes
// between two calls is exactly what the second one has to find.
class StageFrameTest : public ::testing::Test {
protected:
    // One font library serves all tests of a suite. StageFrameRandom inherits both functions and
    // the same static pointer, so its suite builds a library anew in the place this one was reset
    // from.
    static void SetUpTestSuite() { fonts_ = std::make_unique<text::FontLibrary>(); }
    static void TearDownTestSuite() { fonts_.reset(); }

    // What Runtime::renderFrame draws.
    std::shared_ptr<BitmapData> fullDraw() const {
        auto b = std::make_shared<BitmapData>(stage->stageWidth(), stage->stageHeight(), false);
        // Stage colours are set as plain RGB, so full alpha is added here: 0x203040 fills as
        // 0xFF203040.
        b->fillRect(b->rect(), 0xFF000000u | stage->color());
        renderTree(*stage, RenderState{*b, Matrix{}, ColorTransform{}, std::nullopt, false});
        return b;
    }

    // Updates the frame and checks it against a full draw and the reported areas
    // against what changed; returns the areas.
    std::vector<PixelRect> updateAndCheck(const std::string& step) {
        // This must be a copy taken before update. A pointer alone could show the new pixels
        // afterwards, and no change would then be counted. Before the first update there is no
        // frame, and the check of changed pixels is skipped.
        std::shared_ptr<BitmapData> before = frame.frame() ? frame.frame()->clone() : nullptr;
        const std::vector<PixelRect> areas = frame.update(*stage);
        const BitmapData& now = *frame.frame();
        auto want = fullDraw();
        EXPECT_TRUE(now.samePixels(*want)) << step << ": " << now.countDifferentPixels(*want) << " pixels differ";
        // Each pair is compared once. The areas have to be disjoint, which is also what lets
        // areaOf add them up without counting a pixel twice.
        for (size_t i = 0; i < areas.size(); ++i)
            for (size_t j = i + 1; j < areas.size(); ++j) {
                const PixelRect &a = areas[i], &b = areas[j];
                // Edges are half open, so areas that merely touch pass: x 0 with width 10 and x 10
                // with width 5 fail the test 10 < 0 + 10.
                EXPECT_FALSE(a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h)
                    << step << ": areas " << i << " and " << j << " overlap";
            }
        // The check goes one way only. A changed pixel outside the areas is an error, while an
        // area may well cover pixels that stayed the same.
        if (before) {
            int unreported = 0;
            for (int y = 0; y < now.height(); ++y)
                for (int x = 0; x < now.width(); ++x) {
                    if (now.getPixel32(x, y) == before->getPixel32(x, y)) continue;
                    bool in = false;
                    for (const PixelRect& r : areas) in = in || (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h);
                    unreported += !in;
                }
            EXPECT_EQ(unreported, 0) << step << ": changed pixels outside the areas";
        }
        return areas;
    }

    // The rectangle starts at the shape's own origin and x, y become its position, so moving the
    // box later leaves its graphics alone.
    static std::shared_ptr<Shape> box(double x, double y, double w, double h, uint32_t rgb) {
        auto s = std::make_shared<Shape>();
        s->graphics().beginFill(rgb);
        s->graphics().drawRect(0, 0, w, h);
        s->setPosition(x, y);
        return s;
    }

    static int64_t areaOf(const std::vector<PixelRect>& rs) {
        int64_t a = 0;
        // Widened before the multiplication, so the product is computed in 64 bits.
        for (const PixelRect& r : rs) a += int64_t(r.w) * r.h;
        return a;
    }

    Context ctx;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(120, 90);
    StageFrame frame;

private:
    static inline std::unique_ptr<text::FontLibrary> fonts_;
};

TEST_F(StageFrameTest, AStageAtRestDrawsNothingAndAMoveOnlyAroundWhatMoved) {
    stage->setColor(0x203040);
    // Covers the whole stage, so a box that moves away must uncover grey here and not the stage
    // colour.
    auto back = box(0, 0, 120, 90, 0x808080);
    auto a = box(10, 10, 20, 15, 0xFF0000);
    auto b = box(60, 40, 30, 30, 0x00FF00);
    stage->addChild(back);
    stage->addChild(a);
    stage->addChild(b);
    // With no earlier frame to build on, the first update reports the whole stage as a single
    // area.
    EXPECT_EQ(updateAndCheck("first"), (std::vector<PixelRect>{{0, 0, 120, 90}}));
    EXPECT_TRUE(updateAndCheck("unchanged").empty());
    // Setters called with the value already held must not cause a redraw.
    a->setX(10);  // the same value again
    b->setVisible(true);
    EXPECT_TRUE(updateAndCheck("set as it was").empty());

    a->setX(14.5);
    const auto moved = updateAndCheck("moved");
    ASSERT_FALSE(moved.empty());
    // The box covered x 10 to 30 and now covers 14.5 to 34.5, at y 10 to 25 both times. Together
    // that is 24.5 by 15, or 367.5 pixels, against a limit of 600.
    EXPECT_LE(areaOf(moved), 30 * 20);  // the old and new place with a small margin
    // The green box starts at x 60, so a right edge of at most 40 proves it was left out of the
    // redraw.
    for (const PixelRect& r : moved) EXPECT_LE(r.x + r.w, 40);
}

TEST_F(StageFrameTest, ContentChangesWithoutATreeChangeAreSeen) {
    auto pixels = std::make_shared<BitmapData>(16, 16, true, 0xFF0000FFu);
    auto picture = std::make_shared<Bitmap>(pixels);
    picture->setPosition(5, 5);
    auto shape = box(40, 5, 20, 20, 0xFFFF00);
    auto field = std::make_shared<TextField>();
    field->setPosition(5, 40);
    field->setFieldWidth(100);
    field->setFieldHeight(40);
    field->setText("あいう");
    for (auto o : std::initializer_list<DisplayObjectPtr>{picture, shape, field}) stage->addChild(o);
    updateAndCheck("first");

    // Written to the BitmapData, with no call on the picture that shows it. The frame has to
    // notice the new pixels all the same.
    pixels->setPixel32(3, 3, 0xFFFFFFFFu);
    EXPECT_FALSE(updateAndCheck("a pixel set").empty());
    pixels->fillRect({8, 0, 8, 8}, 0x80FF00FFu);
    EXPECT_FALSE(updateAndCheck("pixels filled").empty());
    // The old rectangle reached stage y 25, the new one runs from 7 to 37 and is narrower. Both
    // the uncovered and the newly painted parts must be redrawn.
    shape->graphics().clear();
    shape->graphics().beginFill(0x00FFFF);
    shape->graphics().drawRect(2, 2, 10, 30);
    EXPECT_FALSE(updateAndCheck("shape redrawn").empty());
    field->setText("かきくけこ");
    EXPECT_FALSE(updateAndCheck("text changed").empty());
    field->setBackground(true);
    EXPECT_FALSE(updateAndCheck("background on").empty());
    // Shows only because the background was switched on in the step before.
    field->setBackgroundColor(0x102030);
    EXPECT_FALSE(updateAndCheck("background colour").empty());
    // The size stays 16 by 16, so the change lies in which pixels are shown and not in the bounds.
    picture->setBitmapData(std::make_shared<BitmapData>(16, 16, true, 0xFF00FF00u));
    EXPECT_FALSE(updateAndCheck("other pixels").empty());
    picture->setSmoothing(true);
    picture->setRotation(10);
    updateAndCheck("smoothed and turned");
    stage->setColor(0x445566);
    // The stage colour lies under everything, so the whole stage is reported again as one area.
    EXPECT_EQ(updateAndCheck("stage colour"), (std::vector<PixelRect>{{0, 0, 120, 90}}));
}

TEST_F(StageFrameTest, ObjectsThatChangePlacesRedrawWhereTheyOverlap) {
    auto a = box(10, 10, 40, 40, 0xFF0000);
    auto b = box(30, 30, 40, 40, 0x0000FF);
    stage->addChild(a);
    stage->addChild(b);
    updateAndCheck("first");
    // The boxes share only x and y 30 to 50. Just that 20 by 20 square changes colour, although
    // neither box moved.
    stage->swapChildren(a.get(), b.get());
    EXPECT_FALSE(updateAndCheck("swapped").empty());
    // After the swap the red box is on top; index 0 puts it back beneath the blue one.
    stage->setChildIndex(a.get(), 0);
    updateAndCheck("back");
}

// Captions are centred in their box and may spill out of it; what spills is redrawn too.
TEST_F(StageFrameTest, ACaptionThatSpillsOutOfItsBoxIsRedrawnWhereItPaints) {
    auto s = std::make_shared<Shape>();
    // Text of size 12 is taller than a box 4 high, and fifteen characters do not fit its width of
    // 24 either.
    s->graphics().drawCaption({0, 0, 24, 4}, "あいうえおかきくけこさしすせそ", 12, 0xFFFFFFFFu);
    s->setPosition(40, 40);
    stage->addChild(s);
    updateAndCheck("first");
    s->setPosition(60, 30);
    updateAndCheck("moved");
    s->setRotation(30);
    updateAndCheck("turned");
    // The shape is no longer in the tree, yet what it painted, the spill included, must give way
    // to the stage colour.
    stage->removeChild(s);
    updateAndCheck("removed");
}

// Random trees changed at random, each change checked against a full draw: moves,
// turns, scales, alpha, colour, visibility, order, removal and re-adding, masks, scroll
// rectangles, pixels, shapes and texts, new objects and dropped ones.
class StageFrameRandom : public StageFrameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // All random choices come from this one generator, seeded by the test parameter. An extra draw
    // anywhere shifts every later choice of that seed.
    std::mt19937 rng{GetParam()};
    // Keeps objects alive while they are out of the tree, so a later change can add them again.
    std::vector<DisplayObjectPtr> objects;
    // The Sprites among the objects. Dropping one must take it out of both lists.
    std::vector<std::shared_ptr<Sprite>> containers;
    // Several Bitmaps may show the same entry, so one edit can change the stage in several places.
    std::vector<std::shared_ptr<BitmapData>> pixels;

    // Calls often stand side by side as arguments, whose order of evaluation C++ leaves open. The
    // same seed can therefore give other trees under another compiler.
    double between(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
    // Gives 0 to n - 1, and n must not be 0. Used as a condition, any(3) holds two times in three
    // and any(3) == 0 once in three.
    size_t any(size_t n) { return size_t(rng() % n); }

    void drawShape(Shape& s) {
        Graphics& g = s.graphics();
        g.clear();
        for (int i = 0, n = 1 + int(any(3)); i < n; ++i) {
            g.beginFill(rng() & 0xFFFFFF, any(3) ? 1.0 : between(0.2, 1));
            // Offsets down to -5 let a shape paint left of and above its own origin.
            g.drawRect(between(-5, 10), between(-5, 10), between(1, 30), between(1, 25));
        }
        if (any(3) == 0) {
            g.lineStyle(any(2) ? 1 : 2.5, rng() & 0xFFFFFF);
            g.drawOutline(between(-5, 5), between(-5, 5), between(6, 30), between(6, 25));
        }
        if (any(4) == 0)
            g.drawCaption({0, 0, between(8, 40), between(2, 20)}, any(2) ? "あいうえおかき" : "ab", 8 + double(any(6)),
                          0xFF000000u | (rng() & 0xFFFFFF));
    }

    DisplayObjectPtr make() {
        static constexpr int kinds[] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 3};  // mostly shapes and containers
        switch (kinds[any(std::size(kinds))]) {
            case 0: {
                auto s = std::make_shared<Shape>();
                drawShape(*s);
                return s;
            }
            case 1: {
                auto b = std::make_shared<Bitmap>(pixels[any(pixels.size())], any(2) == 0);
                return b;
            }
            case 2: {
                auto t = std::make_shared<TextField>();
                TextFormat f;
                f.size = 8 + double(any(8));
                f.color = rng() & 0xFFFFFF;
                t->setDefaultTextFormat(f);
                t->setFieldWidth(between(10, 60));
                t->setFieldHeight(between(8, 30));
                t->setWordWrap(any(2));
                t->setMultiline(true);
                t->setText(any(2) ? "かなカナ漢字" : "ab\ncd");
                t->setBackground(any(3) == 0);
                t->setBackgroundColor(rng() & 0xFFFFFF);
                t->setBorder(any(4) == 0);
                return t;
            }
            default: {
                auto c = std::make_shared<Sprite>();
                containers.push_back(c);
                return c;
            }
        }
    }

    void place(DisplayObject& o) {
        // The range reaches beyond the 120 by 90 stage on every side, so objects may be cut by an
        // edge or lie wholly outside.
        o.setPosition(between(-20, 125), between(-20, 95));
        if (any(3) == 0) o.setScaleX(between(0.5, 2));
        if (any(3) == 0) o.setScaleY(between(0.5, 2));
        if (any(6) == 0) o.setRotation(between(-180, 180));
        // One object in four gets an alpha, and one in four of those exactly 0, so about one in
        // sixteen paints nothing.
        if (any(4) == 0) o.setAlpha(any(4) ? between(0, 1) : 0);
    }

    DisplayObjectContainer& someContainer() {
        if (containers.empty() || any(3) == 0) return *stage;
        return *containers[any(containers.size())];
    }

    void addSomewhere(const DisplayObjectPtr& o) {
        DisplayObjectContainer& c = someContainer();
        // The added 1 allows the place after the last child, and keeps any from getting 0 when the
        // container is empty.
        c.addChildAt(o, int(any(size_t(c.numChildren()) + 1)));
    }

    DisplayObject& some() { return *objects[any(objects.size())]; }

    // Makes one random change and returns its name for the failure message. The object may be out
    // of the tree, and then the change must not show. At least one object has to exist.
    std::string change() {
        DisplayObject& o = some();
        // Four of the twenty values move the object; 18 and 19 fall to the default and change
        // nothing.
        switch (any(20)) {
            case 15:
            case 16:
            case 17:
            case 0: o.setPosition(o.x() + between(-8, 8), o.y() + between(-8, 8)); return "move";
            case 1: o.setRotation(o.rotation() + between(-30, 30)); return "turn";
            case 2: o.setScale(between(0.5, 1.8)); return "scale";
            case 3: o.setAlpha(between(0, 1)); return "alpha";
            case 4: o.setVisible(!o.visible()); return "visibility";
            case 5: {
                ColorTransform ct;
                if (any(2)) ct = {between(0, 1), between(0, 1), between(0, 1), between(0.3, 1), 0, 0, 0, 0};
                else ct = ColorTransform::tint(rng() & 0xFFFFFF);
                o.setColorTransform(ct);
                return "colour";
            }
            case 6:
                // An object with a parent is itself one of the children, so the count passed to
                // any is at least 1.
                if (auto* p = o.parent()) p->setChildIndex(&o, int(any(size_t(p->numChildren()))));
                return "order";
            case 7:
                if (auto* p = o.parent()) p->removeChild(&o);
                else addSomewhere(o.self());
                return "remove or re-add";
            case 8: {
                auto& px = *pixels[any(pixels.size())];
                // Colours are unmasked here, so alpha is random too. The filled rectangle may run
                // past the edge, as bitmaps can be as small as 4 by 4.
                if (any(2)) px.setPixel32(int(any(size_t(px.width()))), int(any(size_t(px.height()))), rng());
                else px.fillRect({between(0, 8), between(0, 8), between(1, 10), between(1, 10)}, rng());
                return "pixels";
            }
            case 9:
                // The casts pick whichever kind the object is; one that is none of the three stays
                // as it was.
                if (auto* s = dynamic_cast<Shape*>(&o)) drawShape(*s);
                if (auto* t = dynamic_cast<TextField*>(&o)) t->setText(any(2) ? "あ" : "xyz\nかな");
                if (auto* b = dynamic_cast<Bitmap*>(&o)) b->setBitmapData(pixels[any(pixels.size())]);
                return "content";
            case 10:
                if (o.mask()) o.setMask(nullptr);
                else if (auto* c = dynamic_cast<DisplayObjectContainer*>(&o)) {
                    DisplayObject& m = some();
                    // An object is never masked by itself or by something inside it. The mask may
                    // stand anywhere else, even out of the tree.
                    if (&m != &o && !c->contains(&m)) o.setMask(m.self());
                }
                return "mask";
            case 11:
                if (o.scrollRect()) o.setScrollRect(std::nullopt);
                else o.setScrollRect(Rect{between(-5, 10), between(-5, 10), between(5, 40), between(5, 40)});
                return "scroll rectangle";
            case 12: {
                auto n = make();
                place(*n);
                objects.push_back(n);
                addSomewhere(n);
                return "new object";
            }
            case 13: {
                // Gone for good: its memory may come back as another object.
                const size_t i = any(objects.size());
                // This reference keeps the object alive while parent, masks and lists let go of
                // it, and ends with the return.
                DisplayObjectPtr gone = objects[i];
                if (auto* p = gone->parent()) p->removeChild(gone.get());
                for (auto& other : objects)
                    if (other->mask() == gone) other->setMask(nullptr);
                std::erase(containers, std::dynamic_pointer_cast<Sprite>(gone));
                objects.erase(objects.begin() + std::ptrdiff_t(i));
                return "dropped";
            }
            case 14:
                // A new stage colour redraws everything and so tells nothing about partial
                // redraws. It comes up in only about one change in eighty.
                if (any(4) == 0) stage->setColor(rng() & 0xFFFFFF);
                return "stage colour";
            default: return "nothing";
        }
    }
};

TEST_P(StageFrameRandom, EveryChangeGivesTheFullDrawsPixels) {
    // Must come before the first make, which picks from this list for its Bitmaps.
    for (int i = 0; i < 4; ++i)
        pixels.push_back(std::make_shared<BitmapData>(4 + int(any(20)), 4 + int(any(20)), i % 2 == 0, rng()));
    for (auto& p : pixels)
        for (int k = 0; k < 30; ++k) p->setPixel32(int(any(size_t(p->width()))), int(any(size_t(p->height()))), rng());
    for (int i = 0; i < 30; ++i) {
        auto o = make();
        place(*o);
        objects.push_back(o);
        addSomewhere(o);
    }
    updateAndCheck("first");
    // Stops at the first failing step, whose message names the changes that led to it.
    for (int step = 0; step < 500 && !HasFailure(); ++step) {
        std::ostringstream what;
        // Up to three changes share one update, so the frame also meets combinations, such as an
        // object moved and then removed.
        const int changes = 1 + int(any(3));
        // A drop can empty the list in the middle of a step, and change needs an object to pick.
        for (int k = 0; k < changes && !objects.empty(); ++k) what << (k ? ", " : "") << change();
        if (objects.empty()) break;
        updateAndCheck("step " + std::to_string(step) + " (" + what.str() + ")");
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, StageFrameRandom, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

}  // namespace
