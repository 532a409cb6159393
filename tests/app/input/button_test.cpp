// Buttons: the press shrink, the 100 ms double-press guard, the click sound after the
// callback, slide-offs; and the tap ripples.
#include <gtest/gtest.h>

#include <vector>

#include "input_fixture.h"
#include "lib/ButtonManager.h"
#include "lib/TapEffect/TapEffectManager.h"

using namespace input_test;
using Kind = rt::InputRecord::Kind;

namespace {

// Notes each sound name in place of playing it, so a test can check which names were asked for and
// whether one came before or after a callback.
class RecordingButtons : public ButtonManager {
public:
    std::vector<std::string> sounds;

protected:
    void playSound(const std::string& name) override { sounds.push_back(name); }
};

// Gives each test a recording button manager and a clock it can place to the millisecond.
// Callbacks write to `calls` and sounds to `buttons->sounds`, so the tests compare the two lists.
struct InputButtons : InputTest {
    std::shared_ptr<RecordingButtons> buttons;
    std::vector<std::string> calls;

    void SetUp() override {
        InputTest::SetUp();
        // A millisecond per frame, so that presses can lie any number of ms apart.
        rt->stage().setFrameRate(1000);
        frames(1);
        buttons = std::make_shared<RecordingButtons>();
    }
    void TearDown() override {
        // The manager goes before the base fixture takes `main` down, and with it this test's hold
        // on callbacks that capture the fixture.
        buttons.reset();
        InputTest::TearDown();
    }

    // A 100 × 60 clip drawn around its centre, as buttons are.
    rt::MovieClipPtr button(const std::string& name, double cx, double cy) {
        auto mc = std::make_shared<rt::MovieClip>();
        mc->setName(name);
        mc->setPosition(cx, cy);
        auto face = box(100, 60);
        // box() draws from its top left corner, so half the size is taken off to put the clip's
        // origin at (cx, cy). A press at that point then still hits after the clip has shrunk.
        face->setPosition(-50, -30);
        mc->addChild(face);
        main->addChild(mc);
        return mc;
    }
    // Moves the clock so that the frame after the delivering one reads `ms`: the pointer
    // input hands the press to the button one frame after the event.
    void atMs(int64_t ms) {
        // Advances a copy to learn what the next frame will read, leaving the real clock alone. At
        // 500 ms the copy reads 501, so a target of 1000 jumps by 499 and the second frame reads
        // 1000.
        rt::Clock next = rt->clock();
        next.advanceFrame();
        // The target may not lie before the next frame's time, so a test has to list its presses
        // in rising order with room for the frames each one uses.
        ASSERT_GE(ms, next.nowMs());
        rt->clock().jump(ms - next.nowMs());
    }
    void pressAt(int64_t ms, double x, double y) {
        atMs(ms);
        pointer(Kind::Press, x, y);
        // The first frame delivers the event and the second runs the button's handler, so the
        // effects can be checked on return.
        frames(2);
    }
    // Leaves the clock to the frames, so a release straight after pressAt is handled 2 ms after
    // the press.
    void release(double x, double y) {
        pointer(Kind::Release, x, y);
        frames(2);
    }
    ClickCallback record(const std::string& what) {
        // The name is captured by value because the callback outlives this call; `this` must
        // outlive the registration.
        return [this, what](rt::MouseEvent&) { calls.push_back(what); };
    }
};

}  // namespace

// The button starts at scale 2 to show that the shrink multiplies the scale it had, 2 × 0.9 = 1.8,
// and that the release brings back 2 and not 1.
TEST_F(InputButtons, ShrinksWhilePressedAndClicksThenSounds) {
    auto b = button("b", 200, 200);
    b->setScale(2);
    buttons->addEventListenerDownUp(b, [&](rt::MouseEvent&) {
        calls.push_back("click");
        EXPECT_TRUE(buttons->sounds.empty()) << "the sound must follow the callback";
    });
    pressAt(1000, 200, 200);
    EXPECT_DOUBLE_EQ(b->scaleX(), 1.8);
    EXPECT_DOUBLE_EQ(b->scaleY(), 1.8);
    // Registration adds a holder for the touch area as the last child. It grows by 1 / 0.9 while
    // the button shrinks by 0.9, so the area under the pointer keeps its size during the press.
    auto holder = b->getChildAt(b->numChildren() - 1);
    EXPECT_DOUBLE_EQ(holder->scaleX(), 1 / 0.9);
    release(200, 200);
    EXPECT_DOUBLE_EQ(b->scaleX(), 2);
    EXPECT_DOUBLE_EQ(holder->scaleX(), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"click"}));
    EXPECT_EQ(buttons->sounds, (std::vector<std::string>{"SE_BUTTON"}));
    EXPECT_EQ(buttons->getTimeSa(b), 2);  // two frames of 1 ms

    // The touch area is the button's rectangle as its parent saw it at registration
    // (scale 2: 200 × 120), laid inside the button around its origin.
    auto hit = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(holder)->getChildAt(0);
    // Measured in the button's own coordinates, where the face is only 100 × 60, so the numbers
    // show that the parent's view was used.
    rt::Rect r = hit->getBounds(b.get());
    EXPECT_DOUBLE_EQ(r.x, -100);
    EXPECT_DOUBLE_EQ(r.width, 200);
    EXPECT_DOUBLE_EQ(r.height, 120);
    EXPECT_FALSE(b->mouseChildren());
}

TEST_F(InputButtons, DoublePressGuardCountsFromTheLastAcceptedPressOrTheRegistration) {
    struct Case {
        const char* what;
        std::vector<int64_t> pressesAfterRegistration;
        int clicks;
    };
    // Times are in ms after the registration. The limit is inclusive: 299 - 200 = 99 is ignored,
    // while 300 - 200 = 100 is accepted. In the last case 280 is ignored and 360 is measured from
    // 200, giving 160.
    const Case cases[] = {
        {"80 ms apart", {200, 280}, 1},
        {"99 ms apart", {200, 299}, 1},
        {"100 ms apart", {200, 300}, 2},
        {"inside the guard of the registration", {99}, 0},
        {"at the end of the registration's guard", {100}, 1},
        // An ignored press does not move the guard: 80 + 80 ms after the first is accepted.
        {"ignored press keeps the guard's start", {200, 280, 360}, 2},
    };
    int64_t base = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        buttons->sounds.clear();
        // A new button for each case, since the guard's start belongs to the button and would
        // carry over.
        auto b = button(std::string("b") + c.what, 200, 200);
        rt->clock().jump(base - rt::getTimer());
        const int64_t registered = rt::getTimer();
        buttons->addEventListenerDownUp(b, record("click"));
        for (int64_t at : c.pressesAfterRegistration) {
            pressAt(registered + at, 200, 200);
            release(200, 200);
        }
        EXPECT_EQ(int(calls.size()), c.clicks);
        EXPECT_EQ(int(buttons->sounds.size()), c.clicks);
        // The old button leaves both the manager and the stage, because the next one is put at the
        // same place and must get the presses.
        buttons->removeEventListenerSingle(b);
        main->removeChild(b.get());
        // A second past the last case, so the jump at the top of the loop goes forwards.
        base = rt::getTimer() + 1000;
    }
}

TEST_F(InputButtons, IgnoredPressNeitherShrinksNorCallsOnRelease) {
    auto b = button("b", 200, 200);
    buttons->addEventListenerDownUp(b, record("click"));
    const int64_t t0 = rt::getTimer();
    // 500 ms clears the guard started by the registration, so only the second press, 80 ms later,
    // can be ignored.
    pressAt(t0 + 500, 200, 200);
    release(200, 200);
    pressAt(t0 + 580, 200, 200);
    EXPECT_DOUBLE_EQ(b->scaleX(), 1);
    release(200, 200);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(buttons->sounds.size(), 1u);
}

TEST_F(InputButtons, SeparateButtonsHaveSeparateGuards) {
    auto a = button("a", 100, 200);
    auto b = button("b", 400, 200);
    buttons->addEventListenerDownUp(a, record("a"));
    buttons->addEventListenerDownUp(b, record("b"));
    const int64_t t0 = rt::getTimer();
    pressAt(t0 + 500, 100, 200);
    release(100, 200);
    // A guard shared by both buttons would swallow this press, as 90 is below 100.
    pressAt(t0 + 590, 400, 200);  // 90 ms after a's press
    release(400, 200);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(InputButtons, SlideOffRestoresWithoutCallbackOrSoundAndSlidingBackDoesNothing) {
    auto b = button("b", 200, 200);
    buttons->addEventListenerDownUp(b, record("click"));
    pressAt(rt::getTimer() + 500, 200, 200);
    EXPECT_DOUBLE_EQ(b->scaleX(), 0.9);
    pointer(Kind::Move, 500, 800);
    frames(2);
    EXPECT_DOUBLE_EQ(b->scaleX(), 1);
    // No new press is made: the pointer only comes back and lets go, which must not revive the
    // press that ended outside.
    pointer(Kind::Move, 200, 200);
    release(200, 200);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(buttons->sounds.empty());
    EXPECT_DOUBLE_EQ(b->scaleX(), 1);
}

TEST_F(InputButtons, SoundNamesAndTheCallbackForgettingItsButton) {
    auto b = button("b", 200, 200);
    buttons->addEventListenerDownUp(b, record("click"));
    int64_t t = rt::getTimer() + 500;
    auto tap = [&] {
        pressAt(t, 200, 200);
        release(200, 200);
        // Taps lie 500 ms apart, well clear of the 100 ms guard, so a missing sound cannot come
        // from an ignored press.
        t += 500;
    };
    buttons->changeSoundEfect(b, "");
    tap();
    buttons->changeSoundEfect(b, "SE_UI_KIRIKAE");
    tap();
    buttons->setStandardSeStr("SE_OTHER");
    // Without a name the button goes back to the standard sound, which by now is SE_OTHER.
    buttons->changeSoundEfect(b);
    tap();
    // All three taps reach the callback, but the first leaves no sound.
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_EQ(buttons->sounds, (std::vector<std::string>{"SE_UI_KIRIKAE", "SE_OTHER"}));

    auto gone = button("gone", 400, 600);
    buttons->addEventListenerDownUp(gone, [&](rt::MouseEvent&) {
        calls.push_back("gone");
        buttons->removeEventListenerSingle(gone);
    });
    pressAt(t, 400, 600);
    release(400, 600);
    EXPECT_EQ(calls.back(), "gone");
    EXPECT_EQ(buttons->sounds.size(), 2u);  // looked up after the callback: no sound
    EXPECT_FALSE(clicks().find(gone.get())->func2Flg);  // its record is cleared
}

TEST_F(InputButtons, ForgottenWhilePressedStaysShrunkAndKeysSkip99999) {
    auto b = button("b", 200, 200);
    buttons->addEventListenerDownUp(b, record("click"));
    pressAt(rt::getTimer() + 500, 200, 200);
    // The registration goes while the button is held, so the release finds nothing to run and
    // nobody restores the scale.
    buttons->removeEventListenerAll();
    release(200, 200);
    EXPECT_DOUBLE_EQ(b->scaleX(), 0.9);
    EXPECT_TRUE(calls.empty());

    auto kept = button("kept", 100, 900);
    auto zero = button("zero", 400, 900);
    clicks().setKey(kept, 5);
    clicks().setKey(zero, 5);
    // Registered without a key, `kept` holds on to its 5. An explicit 0 counts as a key and
    // replaces the 5 of `zero`.
    buttons->addEventListenerDownUp(kept, record("kept"));
    buttons->addEventListenerDownUp(zero, record("zero"), 0.9, 0, 2);
    EXPECT_EQ(clicks().find(kept.get())->key, 5);
    EXPECT_EQ(clicks().find(zero.get())->key, 0);
    EXPECT_EQ(clicks().find(zero.get())->key_sub, 2);
}

// ---- tap ripples ----

using InputTapEffects = InputTest;

TEST_F(InputTapEffects, OneRipplePerTickAtTheLastTapAndNoneWhenFull) {
    auto pad = clipAt(*main, "pad", 0, 0, 640, 1120);
    TapEffectManager taps;
    auto shown = [&] {
        int n = 0;
        // Ripples are numbered from 1, so the loop includes TAP_EFFECT_MAX.
        for (int i = 1; i <= TapEffectManager::TAP_EFFECT_MAX; ++i) n += taps.effect(i)->isDisp;
        return n;
    };
    auto tapAt = [&](double x, double y) {
        pointer(Kind::Press, x, y);
        pointer(Kind::Release, x, y);
    };
    tapAt(100, 100);
    tapAt(300, 400);  // two taps in one frame: one ripple, at the second
    frames(1);
    ASSERT_EQ(shown(), 1);
    EXPECT_DOUBLE_EQ(taps.effect(1)->x(), 300);
    EXPECT_TRUE(taps.effect(1)->visible());

    frames(2);
    EXPECT_EQ(shown(), 1);

    // A tap in every frame for longer than a ripple lives, so the count shows how many overlap,
    // not how many taps came.
    for (int i = 0; i < 40; ++i) {
        tapAt(10, 10);
        frames(1);
    }
    // A ripple reaches its last frame after 9 ticks and is freed on the next one.
    EXPECT_EQ(shown(), 9);
    taps.effectDisable();
    EXPECT_EQ(shown(), 0);
    // A disabled ripple is also moved to x 2000, far right of the 640 wide pad.
    EXPECT_DOUBLE_EQ(taps.effect(1)->x(), 2000);
}
