// Tap switches and whole-tree playback over drawn clips.
#include <gtest/gtest.h>

#include <filesystem>

#include "rt/core/runtime.h"
#include "temp_runtime.h"
#include "tessary/utility/McUtil.h"

namespace {

// The tests build small display trees in memory and run McUtil over them. Tap tests ask hitTarget
// which object would receive a tap at a point, or read the mouse flags directly; playback tests
// read isPlaying and currentFrame after a walk through the tree. The helpers differ in how deep
// they go and in what they pass through, so the trees mix clips, plain sprites and shapes.
struct UtilMcUtil : ::testing::Test {
    zvtest::TempRuntime runtime;

    static rt::MovieClipPtr clipAt(int frame, bool playing) {
        auto mc = std::make_shared<rt::MovieClip>();
        // The frame count is set before the goto so that frames 2 and 3 exist when the tests send
        // the clip there.
        mc->setTotalFrames(5);
        if (playing)
            mc->gotoAndPlay(frame);
        else
            mc->gotoAndStop(frame);
        return mc;
    }
    // A sprite without drawn content has no area to hit. The hit on a box is reported as the
    // sprite that holds it.
    static std::shared_ptr<rt::Shape> box(double w, double h) {
        auto s = std::make_shared<rt::Shape>();
        s->graphics().beginFill(0xFF0000);
        s->graphics().drawRect(0, 0, w, h);
        return s;
    }
};

TEST_F(UtilMcUtil, DisableTapWithoutChildrenKeepsChildrenTappable) {
    auto root = std::make_shared<rt::Sprite>();
    auto header = std::make_shared<rt::Sprite>();
    auto button = std::make_shared<rt::Sprite>();
    button->addChild(box(50, 50));
    header->addChild(box(200, 100));
    header->addChild(button);
    root->addChild(header);

    // With false only the header's own switch goes off. Point (10, 10) lies on both button and
    // header, (150, 80) on the header alone.
    McUtil::disableTap(header, false);
    EXPECT_EQ(root->hitTarget(10, 10), button.get());    // the button keeps its taps
    EXPECT_EQ(root->hitTarget(150, 80), nullptr);        // the header's own area ignores them

    McUtil::disableTap(header);
    EXPECT_EQ(root->hitTarget(10, 10), nullptr);
    EXPECT_FALSE(header->mouseChildren());

    // The header accepts taps again but its children do not, so a tap on the button's area is
    // reported as the header.
    McUtil::enableTap(header, false);  // the children's switch stays off
    EXPECT_EQ(root->hitTarget(10, 10), header.get());
    McUtil::enableTap(header);
    EXPECT_EQ(root->hitTarget(10, 10), button.get());
}

TEST_F(UtilMcUtil, TapSwitchesIgnoreNull) {
    // The cast gives the null a type, so that an overload can be chosen.
    McUtil::disableTap(static_cast<rt::DisplayObjectContainer*>(nullptr));
    McUtil::enableTap(rt::MovieClipPtr());
    auto a = clipAt(1, true), b = clipAt(1, true);
    // The null stands between two clips, so the checks on b show that the loop goes on after it.
    std::vector<rt::MovieClipPtr> list{a, nullptr, b};
    McUtil::disableTapAll(list);
    EXPECT_FALSE(a->mouseEnabled());
    EXPECT_FALSE(b->mouseChildren());
    McUtil::enableTapAll({a.get(), nullptr, b.get()}, false);
    EXPECT_TRUE(a->mouseEnabled());
    EXPECT_FALSE(a->mouseChildren());
}

TEST_F(UtilMcUtil, StopAndPlayAllWalkThroughPlainContainers) {
    auto root = std::make_shared<rt::Sprite>();  // not a clip: passed through
    auto a = clipAt(2, true), a1 = clipAt(2, true);
    auto sprite = std::make_shared<rt::Sprite>();
    auto s1 = clipAt(2, true);
    a->addChild(a1);
    a->addChild(box(5, 5));  // not a container: skipped
    sprite->addChild(s1);
    root->addChild(a);
    root->addChild(sprite);

    // Stopping leaves each clip on its frame. s1 is reached through a plain sprite, which
    // stopAllMovieClipsWithChildren in the next test would not enter.
    McUtil::stopAllMovieClips(*root);
    for (auto& mc : {a, a1, s1}) EXPECT_FALSE(mc->isPlaying());
    EXPECT_EQ(a1->currentFrame(), 2);

    McUtil::playAllMovieClips(*root);
    for (auto& mc : {a, a1, s1}) EXPECT_TRUE(mc->isPlaying());
}

TEST_F(UtilMcUtil, StopWithChildrenRewindsOnlyDirectClipChildren) {
    auto top = clipAt(3, true), child = clipAt(3, true), grandchild = clipAt(3, true);
    auto sprite = std::make_shared<rt::Sprite>();
    auto underSprite = clipAt(3, true);  // only clips are descended into
    child->addChild(grandchild);
    sprite->addChild(underSprite);
    top->addChild(child);
    top->addChild(sprite);

    // The flag rewinds the direct child to frame 1. The top clip and the grandchild stop too, but
    // stay on frame 3.
    McUtil::stopAllMovieClipsWithChildren(top, true);
    EXPECT_FALSE(top->isPlaying());
    EXPECT_EQ(top->currentFrame(), 3);
    EXPECT_FALSE(child->isPlaying());
    EXPECT_EQ(child->currentFrame(), 1);
    EXPECT_FALSE(grandchild->isPlaying());
    EXPECT_EQ(grandchild->currentFrame(), 3);
    EXPECT_TRUE(underSprite->isPlaying());

    // There is nothing to compare here: the test passes if the call returns.
    McUtil::stopAllMovieClipsWithChildren(static_cast<rt::MovieClip*>(nullptr));
}

TEST_F(UtilMcUtil, RemoveChildDontReviveStopsHidesAndEmpties) {
    auto top = clipAt(2, true), child = clipAt(2, true);
    top->addChild(child);
    // The test's own pointer keeps child alive after its removal, so its state can still be read.
    McUtil::removeChildDontRevive(*top);
    EXPECT_FALSE(top->visible());
    EXPECT_EQ(top->numChildren(), 0);
    EXPECT_FALSE(child->isPlaying());
    EXPECT_EQ(child->parent(), nullptr);
}

TEST_F(UtilMcUtil, GlobalPointIsTheOriginOnTheStage) {
    auto parent = std::make_shared<rt::Sprite>();
    auto child = std::make_shared<rt::Sprite>();
    parent->setPosition(100, 50);
    parent->setScale(2);
    child->setPosition(10, 10);
    parent->addChild(child);
    // The parent's scale also applies to the child's offset: 100 + 10 * 2 = 120 and 50 + 10 * 2 =
    // 70.
    rt::Point p = McUtil::globalPoint(*child);
    EXPECT_DOUBLE_EQ(p.x, 120);
    EXPECT_DOUBLE_EQ(p.y, 70);
}

}  // namespace
