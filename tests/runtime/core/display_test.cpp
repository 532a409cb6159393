// The display tree: ownership, bounds, hit tests, bubbling and drawing into bitmaps.
#include <gtest/gtest.h>

#include <functional>

#include "rt/core/display.h"
#include "rt/core/input.h"
#include "rt/core/movie_clip.h"
#include "rt/core/render.h"
#include "rt/core/runtime.h"
#include "rt/core/stage.h"
#include "rt/raster/bitmap_data.h"
#include "rt/sys/context.h"
#include "temp_runtime.h"

using namespace rt;

namespace {

// The rectangle is drawn at the shape's own origin and then moved by its position, so local
// coordinates start at 0 whatever x and y are.
std::shared_ptr<Shape> box(double x, double y, double w, double h, uint32_t rgb = 0xFF0000) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(rgb);
    s->graphics().drawRect(0, 0, w, h);
    s->setPosition(x, y);
    return s;
}

// The filled box gives the Sprite its area. Hit tests in this file expect the Sprite as the
// target, not the Shape inside it.
std::shared_ptr<Sprite> button(const std::string& name, double x, double y, double w, double h) {
    auto b = std::make_shared<Sprite>();
    b->setName(name);
    b->addChild(box(0, 0, w, h));
    b->setPosition(x, y);
    return b;
}

// Display objects are tested here without a whole Runtime. The context is declared before the
// stage, so it is constructed first and destroyed last, and exists for as long as the stage does.
struct Tree : ::testing::Test {
    Context ctx;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(640, 1120);
};

}  // namespace

TEST_F(Tree, RemovalKeepsTheChildUsableAndReAddable) {
    auto parent = std::make_shared<Sprite>();
    stage->addChild(parent);
    auto mc = std::make_shared<MovieClip>();
    mc->setTotalFrames(5);
    mc->setName("mc");
    mc->setPosition(10, 20);
    mc->gotoAndPlay(3);
    parent->addChild(mc);

    std::weak_ptr<MovieClip> weak = mc;
    auto removed = parent->removeChild(mc.get());
    // After this the reference returned by removeChild is the only one left; had the container
    // merely dropped the child, the weak pointer would be empty here.
    mc.reset();
    ASSERT_TRUE(removed);
    ASSERT_FALSE(weak.expired()) << "the caller's reference keeps the child";
    EXPECT_EQ(removed->parent(), nullptr);
    auto clip = std::static_pointer_cast<MovieClip>(removed);
    EXPECT_EQ(clip->currentFrame(), 3) << "removal resets nothing";
    EXPECT_TRUE(clip->isPlaying()) << "removal stops nothing";
    stage->addChild(removed);
    EXPECT_EQ(removed->parent(), stage.get());
    EXPECT_EQ(removed->x(), 10);
}

TEST_F(Tree, ReparentingMovesTheChildAndOrderOperationsWork) {
    auto a = std::make_shared<Sprite>(), b = std::make_shared<Sprite>();
    stage->addChild(a);
    stage->addChild(b);
    auto c1 = button("c1", 0, 0, 10, 10), c2 = button("c2", 0, 0, 10, 10), c3 = button("c3", 0, 0, 10, 10);
    a->addChild(c1);
    a->addChild(c2);
    a->addChild(c3);
    // No removeChild is needed first: adding to b takes c2 out of a, which leaves a with c1 and
    // c3.
    b->addChild(c2);  // re-parent
    EXPECT_EQ(a->numChildren(), 2);
    EXPECT_EQ(c2->parent(), b.get());
    a->setChildIndex(c3.get(), 0);
    EXPECT_EQ(a->getChildAt(0), c3);
    // a held c3 and c1 after the index change, so this gives c3, c2, c1 and empties b at the same
    // time.
    a->addChildAt(c2, 1);
    EXPECT_EQ(a->getChildIndex(c2.get()), 1);
    EXPECT_EQ(b->numChildren(), 0);
    EXPECT_TRUE(stage->contains(c2.get()));
    EXPECT_FALSE(b->contains(c2.get()));
    EXPECT_EQ(a->getChildByName("c1"), c1);
    EXPECT_EQ(stage->getChildAt(5), nullptr) << "index out of range gives none";
    EXPECT_EQ(a->addChild(a), nullptr) << "a container cannot contain itself";
    auto inner = std::make_shared<Sprite>();
    c1->addChild(inner);
    // a holds c1 and c1 holds inner, so adding a below inner would close a ring. The call is
    // refused with null instead.
    EXPECT_EQ(inner->addChild(a), nullptr) << "no cycles through ancestors";
}

TEST_F(Tree, BoundsWidthAndLocalGlobalConversion) {
    auto holder = std::make_shared<Sprite>();
    holder->setPosition(100, 50);
    holder->setScale(2);
    stage->addChild(holder);
    auto b = button("b", 10, 10, 30, 20);
    holder->addChild(b);
    // A width is measured in the parent's coordinates: the holder's scale does not count for b,
    // but it does for the holder itself, which comes to 60.
    EXPECT_DOUBLE_EQ(b->width(), 30);
    EXPECT_DOUBLE_EQ(holder->width(), 60);
    Rect onStage = b->getBounds(stage.get());
    // Worked out through the holder: x = 100 + 2 * 10, y = 50 + 2 * 10, and the size 30 by 20 is
    // doubled.
    EXPECT_EQ(onStage, (Rect{120, 70, 60, 40}));
    // The local point is first moved by b's position and then scaled: 100 + 2 * (10 + 5) = 130 and
    // 50 + 2 * (10 + 5) = 80.
    Point g = b->localToGlobal({5, 5});
    EXPECT_DOUBLE_EQ(g.x, 130);
    EXPECT_DOUBLE_EQ(g.y, 80);
    Point l = b->globalToLocal(g);
    EXPECT_NEAR(l.x, 5, 1e-9);
    // Setting a width changes the scale, not the drawing: 60 over the unscaled 30 gives a scaleX
    // of 2.
    b->setWidth(60);
    EXPECT_DOUBLE_EQ(b->scaleX(), 2);
    EXPECT_DOUBLE_EQ(b->width(), 60);
}

TEST_F(Tree, HitTestPointUsesBoundsAndIgnoresVisibility) {
    auto b = button("b", 100, 100, 50, 50);
    stage->addChild(b);
    b->setVisible(false);
    // The box covers 100 to 150 both ways, so 120 and 149 lie inside and 160 outside. This test is
    // about geometry, unlike hitTarget, which passes over hidden and disabled objects.
    EXPECT_TRUE(b->hitTestPoint(120, 120));
    EXPECT_FALSE(b->hitTestPoint(160, 120));
    b->setMouseEnabled(false);
    EXPECT_TRUE(b->hitTestPoint(149, 149)) << "taps disabled does not change the point test";
}

TEST_F(Tree, TopmostEnabledObjectIsTheTarget) {
    auto below = button("below", 0, 0, 100, 100);
    auto above = button("above", 50, 50, 100, 100);
    stage->addChild(below);
    stage->addChild(above);
    // The two overlap from 50 to 100, and there the one added later lies on top.
    EXPECT_EQ(stage->hitTarget(75, 75), above.get());
    EXPECT_EQ(stage->hitTarget(25, 25), below.get());
    EXPECT_EQ(stage->hitTarget(300, 300), nullptr);

    above->setVisible(false);
    EXPECT_EQ(stage->hitTarget(75, 75), below.get()) << "invisible objects take no taps";
    above->setVisible(true);
    above->setMouseEnabled(false);
    EXPECT_EQ(stage->hitTarget(75, 75), below.get()) << "an object with taps disabled is transparent";
}

TEST_F(Tree, MouseChildrenOffMakesTheContainerTheTarget) {
    auto panel = std::make_shared<Sprite>();
    panel->setName("panel");
    auto inner = button("inner", 10, 10, 40, 40);
    panel->addChild(inner);
    stage->addChild(panel);
    EXPECT_EQ(stage->hitTarget(20, 20), inner.get());
    panel->setMouseChildren(false);
    EXPECT_EQ(stage->hitTarget(20, 20), panel.get());
    // With its children already out of play, disabling the panel itself leaves no candidate at
    // all.
    panel->setMouseEnabled(false);
    EXPECT_EQ(stage->hitTarget(20, 20), nullptr) << "a subtree with taps disabled takes nothing";
}

TEST_F(Tree, PointerEventsBubbleFromTheTargetToTheStage) {
    auto scene = std::make_shared<Sprite>();
    scene->setName("scene");
    auto b = button("b", 0, 0, 100, 100);
    scene->addChild(b);
    stage->addChild(scene);
    std::vector<std::string> seen;
    auto record = [&](const std::string& who) {
        // who is captured by value, because the parameter is gone by the time the listener runs;
        // the list is captured by reference.
        return [&, who](Event& e) {
            auto& me = static_cast<MouseEvent&>(e);
            seen.push_back(who + ":" + e.type + "@" + std::to_string(int(me.localX)));
        };
    };
    b->addEventListener(ev::MOUSE_DOWN, record("b"));
    scene->addEventListener(ev::MOUSE_DOWN, record("scene"));
    stage->addEventListener(ev::MOUSE_DOWN, record("stage"));
    scene->setX(10);
    PointerDispatcher pointer(*stage);
    pointer.deliver({InputRecord::Kind::Press, 30, 30});
    // localX is relative to the object whose listener runs. The scene stands at x = 10 and b at 0
    // inside it, so both see 30 - 10 = 20, and the stage sees 30.
    EXPECT_EQ(seen, (std::vector<std::string>{"b:mouseDown@20", "scene:mouseDown@20", "stage:mouseDown@30"}));
}

TEST_F(Tree, ClickNeedsPressAndReleaseOnTheSameObjectAndRollEventsFollowThePointer) {
    auto a = button("a", 0, 0, 100, 100), b = button("b", 200, 0, 100, 100);
    stage->addChild(a);
    stage->addChild(b);
    std::vector<std::string> seen;
    for (auto* o : {a.get(), b.get()})
        for (auto* t : {ev::CLICK, ev::ROLL_OUT, ev::ROLL_OVER, ev::MOUSE_UP})
            o->addEventListener(t, [&seen, o](Event& e) { seen.push_back(o->name() + ":" + e.type); });
    PointerDispatcher pointer(*stage);
    pointer.deliver({InputRecord::Kind::Press, 50, 50});
    pointer.deliver({InputRecord::Kind::Release, 50, 50});
    pointer.deliver({InputRecord::Kind::Press, 50, 50});
    pointer.deliver({InputRecord::Kind::Move, 250, 50});
    pointer.deliver({InputRecord::Kind::Release, 250, 50});
    // The first press brings the pointer onto a, hence the rollOver, and its release on the same
    // object clicks. The second press starts on a too, but the move rolls over to b, which gets
    // the mouseUp. Neither gets a click, as press and release met different objects.
    EXPECT_EQ(seen, (std::vector<std::string>{"a:rollOver", "a:mouseUp", "a:click", "a:rollOut", "b:rollOver",
                                              "b:mouseUp"}))
        << "sliding off cancels the click";
}

TEST_F(Tree, ListenerRemovedDuringDispatchIsNotCalled) {
    auto d = std::make_shared<Sprite>();
    int secondCalls = 0;
    ListenerId second = 0;
    // second is captured by reference because its id is not known until the next listener has been
    // added. Dispatch has to check for the removal even though it has already begun.
    d->addEventListener("ping", [&](Event&) { d->removeEventListener(second); });
    second = d->addEventListener("ping", [&](Event&) { ++secondCalls; });
    Event e("ping");
    d->dispatchEvent(e);
    EXPECT_EQ(secondCalls, 0);
}

TEST_F(Tree, FrameListenersTickOffTheTreeAndDeadObjectsAreDropped) {
    int ticks = 0;
    auto offTree = std::make_shared<Sprite>();
    offTree->addEventListener(ev::ENTER_FRAME, [&](Event&) { ++ticks; });
    {
        auto dying = std::make_shared<Sprite>();
        // Adding 100 makes a call on the dead object unmistakable: the total of 2 is possible only
        // with two ticks of the object that is still alive.
        dying->addEventListener(ev::ENTER_FRAME, [&](Event&) { ticks += 100; });
    }
    ctx.ticker.tick();
    ctx.ticker.tick();
    EXPECT_EQ(ticks, 2);
}

TEST_F(Tree, SubtreeDrawnIntoABitmapIgnoresItsOwnTransformAndSkipsHiddenChildren) {
    auto holder = std::make_shared<Sprite>();
    // Far outside the 40 by 40 bitmap: if the holder's own position were applied, nothing would be
    // drawn.
    holder->setPosition(300, 300);
    holder->setVisible(false);  // the drawn object's own visibility is ignored
    holder->addChild(box(0, 0, 10, 10, 0xFF0000));
    auto hidden = box(20, 0, 10, 10, 0x00FF00);
    hidden->setVisible(false);
    holder->addChild(hidden);
    auto half = box(0, 20, 10, 10, 0x0000FF);
    half->setAlpha(0.5);
    holder->addChild(half);

    BitmapData bd(40, 40, true, 0x00000000);
    // The matrix moves everything by 5, 5, so the red box covers pixels 5 to 14, the hidden one
    // would start at column 25, and the half-transparent one starts at row 25.
    drawInto(bd, *holder, Matrix::translation(5, 5));
    EXPECT_EQ(bd.getPixel32(6, 6), 0xFFFF0000u);
    EXPECT_EQ(bd.getPixel32(4, 4), 0x00000000u);
    EXPECT_EQ(bd.getPixel32(26, 6), 0x00000000u) << "hidden descendants are skipped";
    uint32_t p = bd.getPixel32(6, 26);
    EXPECT_NEAR(int(p >> 24), 128, 2);
    // The colour is read back at full strength: the alpha of 0.5 shows in the top byte alone, not
    // as a darker blue.
    EXPECT_EQ(p & 0xFF, 0xFFu);
}

// Drawing skips what lies wholly off the target; whatever reaches into it is still drawn.
TEST_F(Tree, DrawingSkipsOnlyWhatLiesWhollyOffTheTarget) {
    auto scene = std::make_shared<Sprite>();
    scene->setPosition(-640, 0);  // the second tile of a wide scene on screen
    scene->addChild(box(10, 0, 100, 10, 0xFF0000));     // on the first tile: off screen
    // From 630 - 640 = -10 and 20 wide, so columns 0 to 9 remain on the target. Skipping by the
    // position of the left edge alone would lose it.
    scene->addChild(box(630, 10, 20, 10, 0x00FF00));    // straddles the left edge
    auto set = std::make_shared<Sprite>();
    set->setPosition(600, 20);
    set->setScaleX(2);
    // On the target this starts at 600 + 2 * 25 - 640 = 10 and is 20 wide, columns 10 to 29. Its
    // bounds must be taken through both parents before deciding to skip it.
    set->addChild(box(25, 0, 10, 10, 0x0000FF));        // scaled and nested onto the screen
    scene->addChild(set);
    auto cornerOff = box(-30, 40, 20, 10, 0xFFFF00);   // off above the target's left
    auto holder = std::make_shared<Sprite>();
    holder->addChild(scene);
    holder->addChild(cornerOff);

    BitmapData bd(40, 60, true, 0x00000000);
    drawInto(bd, *holder, Matrix());
    for (int x = 0; x < 40; ++x) EXPECT_EQ(bd.getPixel32(x, 5), 0x00000000u) << x;
    EXPECT_EQ(bd.getPixel32(0, 15), 0xFF00FF00u);
    EXPECT_EQ(bd.getPixel32(9, 15), 0xFF00FF00u);
    EXPECT_EQ(bd.getPixel32(10, 15), 0x00000000u);
    EXPECT_EQ(bd.getPixel32(9, 25), 0x00000000u);
    EXPECT_EQ(bd.getPixel32(10, 25), 0xFF0000FFu);
    EXPECT_EQ(bd.getPixel32(29, 25), 0xFF0000FFu);
    EXPECT_EQ(bd.getPixel32(30, 25), 0x00000000u);
    EXPECT_EQ(bd.getPixel32(0, 45), 0x00000000u);
}

// A picture made on first use: its size stands for it until then, and it is made once,
// when it is drawn or asked for; hidden, off the target or replaced, never.
TEST_F(Tree, APictureMadeOnFirstUseIsMadeOnceWhenDrawnOrAskedFor) {
    int made = 0;
    auto make = [&made] {
        ++made;
        return std::make_shared<BitmapData>(10, 10, true, 0xFFFF0000u);
    };
    auto holder = std::make_shared<Sprite>();
    auto drawn = std::make_shared<Bitmap>();
    // The size given here answers questions about width and bounds, so layout does not force the
    // picture to be made.
    drawn->setBitmapSource(10, 10, make);
    drawn->setPosition(5, 5);
    holder->addChild(drawn);
    EXPECT_EQ(holder->width(), 10);
    EXPECT_EQ(holder->getBounds(holder.get()).x, 5);

    BitmapData bd(20, 20, true, 0x00000000);
    drawn->setVisible(false);
    drawInto(bd, *holder, Matrix());
    drawn->setVisible(true);
    // Moves the picture to column 45 of a target 20 wide, so it is visible but wholly off the
    // target.
    drawInto(bd, *holder, Matrix::translation(40, 0));
    EXPECT_EQ(made, 0) << "hidden or off the target";
    drawInto(bd, *holder, Matrix());
    // The second drawing must reuse the picture of the first; the count stays at 1.
    drawInto(bd, *holder, Matrix());
    EXPECT_EQ(made, 1);
    EXPECT_EQ(bd.getPixel32(5, 5), 0xFFFF0000u);
    EXPECT_EQ(bd.getPixel32(4, 4), 0x00000000u);

    Bitmap asked;
    asked.setBitmapSource(10, 10, make);
    ASSERT_TRUE(asked.bitmapData());
    EXPECT_EQ(asked.bitmapData()->width(), 10);
    EXPECT_EQ(made, 2);

    Bitmap replaced;
    replaced.setBitmapSource(10, 10, make);
    // Setting any bitmap data, even null, drops the pending source: the size it stood for is gone
    // as well, and make is not called.
    replaced.setBitmapData(nullptr);
    EXPECT_EQ(replaced.bitmapData(), nullptr);
    EXPECT_EQ(replaced.getBounds(&replaced).width, 0);
    EXPECT_EQ(made, 2);
}

TEST_F(Tree, AChildThatOutlivesItsContainerHasNoParent) {
    auto kept = button("kept", 0, 0, 10, 10);
    {
        auto holder = std::make_shared<Sprite>();
        auto inner = std::make_shared<Sprite>();
        holder->addChild(inner);
        inner->addChild(kept);
    }
    // Without the parent being cleared, this would point into a destroyed Sprite, and the bubbling
    // event below would follow it.
    EXPECT_EQ(kept->parent(), nullptr);
    rt::MouseEvent e(ev::MOUSE_UP, true);
    EXPECT_TRUE(kept->dispatchEvent(e)) << "bubbling stops at the object itself";
}

// A frame whose first drawing is an opaque fill over all of it is not cleared first;
// anything else is, and the answer follows the tree from frame to frame.
TEST_F(Tree, OnlyAnOpaqueFillOverTheWholeTargetFirstSkipsTheClear) {
    // build fills an empty root, and covers says whether the clear may be skipped. A wrong true
    // would leave the last frame's pixels showing; a wrong false costs just a needless clear.
    struct Case {
        const char* what;
        std::function<void(Sprite& root)> build;
        bool covers;
    };
    // Exactly the size of the 40 by 30 target below, so the "short" cases differ from it by a
    // single edge.
    auto full = [] { return box(0, 0, 40, 30, 0x102030); };
    // The refused cases include some that do cover the target, such as the slightly rotated box,
    // the scroll rectangle of full size and the opaque bitmap. The rule is deliberately narrow: an
    // unrotated, unclipped, opaque fill that comes before any other visible drawing.
    const Case cases[] = {
        {"a full-size fill first", [&](Sprite& r) { r.addChild(full()); }, true},
        {"nested, after empty containers and shapes",
         [&](Sprite& r) {
             r.addChild(std::make_shared<Sprite>());
             r.addChild(std::make_shared<Shape>());
             auto inner = std::make_shared<Sprite>();
             inner->addChild(full());
             r.addChild(inner);
             r.addChild(box(5, 5, 2, 2));
         },
         true},
        {"after a hidden child",
         [&](Sprite& r) {
             auto h = box(0, 0, 2, 2);
             h->setVisible(false);
             r.addChild(h);
             r.addChild(full());
         },
         true},
        {"larger than the target", [&](Sprite& r) { auto b = box(-5, -5, 60, 50); r.addChild(b); }, true},
        {"a pixel short", [&](Sprite& r) { r.addChild(box(0, 0, 40, 29)); }, false},
        {"half a pixel short", [&](Sprite& r) { r.addChild(box(0, 0, 40, 29.4)); }, false},
        {"after a small fill", [&](Sprite& r) { r.addChild(box(1, 1, 2, 2)); r.addChild(full()); }, false},
        {"translucent", [&](Sprite& r) { auto b = full(); b->setAlpha(0.99); r.addChild(b); }, false},
        {"rotated", [&](Sprite& r) { auto b = box(-20, -20, 90, 90); b->setRotation(1); r.addChild(b); }, false},
        {"clipped", [&](Sprite& r) { r.addChild(full()); r.setScrollRect(Rect{0, 0, 40, 30}); }, false},
        {"a bitmap",
         [&](Sprite& r) {
             r.addChild(std::make_shared<Bitmap>(std::make_shared<BitmapData>(40, 30, false, 0xFF00FF00u)));
         },
         false},
    };
    for (const Case& c : cases) {
        auto root = std::make_shared<Sprite>();
        c.build(*root);
        BitmapData target(40, 30, false, 0xFFFFFFFFu);
        EXPECT_EQ(firstDrawCoversTarget(*root, RenderState{target, Matrix{}, ColorTransform{}, std::nullopt, false}),
                  c.covers)
            << c.what;
    }
}

TEST(RuntimeFrame, TheStageColourShowsWhereTheBackgroundNoLongerCovers) {
    zvtest::TempRuntime rt;
    auto& stage = rt->stage();
    // A colour that shares no channel with the red background, so a pixel tells which of the two
    // it came from.
    stage.setColor(0x0000FF);
    auto bg = box(0, 0, stage.stageWidth(), stage.stageHeight(), 0xFF0000);
    stage.addChild(bg);
    EXPECT_EQ(rt->renderFrame().getPixel32(10, 10), 0xFFFF0000u);
    // The background covered the whole stage in the frame before, so the columns it leaves would
    // still be red if the clear were skipped again.
    bg->setX(20);  // the first 20 columns are left to the stage colour
    const BitmapData& frame = rt->renderFrame();
    EXPECT_EQ(frame.getPixel32(10, 10), 0xFF0000FFu);
    EXPECT_EQ(frame.getPixel32(30, 10), 0xFFFF0000u);
    bg->setX(0);
    bg->setAlpha(0.5);  // over the stage colour, not over the last frame
    // In the last frame column 10 was blue and column 30 red. Blending over those leftovers would
    // give two different colours; equal ones mean that both lie over a fresh stage colour.
    EXPECT_EQ(rt->renderFrame().getPixel32(10, 10), rt->renderFrame().getPixel32(30, 10));
    // Half of the stage's full blue shows through: 255 * 0.5 is 127.5, stored as 0x7F. Red adds no
    // blue of its own.
    EXPECT_EQ(rt->renderFrame().getPixel32(10, 10) & 0xFF, 0x7Fu);
}
