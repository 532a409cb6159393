// Easing equations by name, frame-counted waits and chains, and alpha fades.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "input_fixture.h"
#include "tessary/utility/Delay.h"
#include "tessary/utility/Easing.h"
#include "tessary/utility/Fade.h"

using namespace input_test;

// ---- easing ----

TEST(InputEasing, EveryEquationByNameAtFivePoints) {
    // b = 10, c = 20, d = 4, at t = 0..4; values from the published equations.
    struct Row {
        const char* type;
        double in[5], out[5], inOut[5];
    };
    // Column t of each row is the value at time t. Quadratic at t = 1 gives 10 + 20 × (1/4)² =
    // 11.25 going in and 10 + 20 × (1 - (3/4)²) = 18.75 going out.
    const Row rows[] = {
        {"linear", {10, 15, 20, 25, 30}, {10, 15, 20, 25, 30}, {10, 15, 20, 25, 30}},
        {"quadratic", {10, 11.25, 15, 21.25, 30}, {10, 18.75, 25, 28.75, 30}, {10, 12.5, 20, 27.5, 30}},
        {"cubic", {10, 10.3125, 12.5, 18.4375, 30}, {10, 21.5625, 27.5, 29.6875, 30}, {10, 11.25, 20, 28.75, 30}},
        {"quartic", {10, 10.078125, 11.25, 16.328125, 30}, {10, 23.671875, 28.75, 29.921875, 30},
         {10, 10.625, 20, 29.375, 30}},
        {"quintic", {10, 10.01953125, 10.625, 14.74609375, 30}, {10, 25.25390625, 29.375, 29.98046875, 30},
         {10, 10.3125, 20, 29.6875, 30}},
        {"sinusoidal", {10, 11.5224093498, 15.8578643763, 22.3463313527, 30},
         {10, 17.6536686473, 24.1421356237, 28.4775906502, 30}, {10, 12.9289321881, 20, 27.0710678119, 30}},
        // No end-point special case: the in starts at b + c/1024, the out ends at b + c - c/1024.
        {"exponential", {10.01953125, 10.1104854346, 10.625, 13.5355339059, 30},
         {10, 26.4644660941, 29.375, 29.8895145654, 29.98046875},
         {10.009765625, 10.3125, 20, 29.6875, 29.990234375}},
        {"circular", {10, 10.635083269, 12.6794919243, 16.7712434447, 30},
         {10, 23.2287565553, 27.3205080757, 29.364916731, 30}, {10, 11.3397459622, 20, 28.6602540378, 30}},
        {"bounce", {10, 10.546875, 14.6875, 20.546875, 30}, {10, 19.453125, 25.3125, 29.453125, 30},
         {10, 12.34375, 20, 27.65625, 30}},
        {"back", {10, 8.71726875, 8.24605, 13.65180625, 30}, {10, 26.34819375, 31.75395, 31.28273125, 30},
         {10, 8.006363125, 20, 31.993636875, 30}},
    };
    for (const Row& r : rows) {
        for (int t = 0; t <= 4; ++t) {
            EXPECT_NEAR(Easing::easeIn(t, 4, 10, 20, r.type), r.in[t], 1e-9) << r.type << " in t=" << t;
            // Each out value mirrors the in value from the other end, out[t] = 40 - in[4 - t]. For
            // quadratic at t = 1 that is 40 - 21.25 = 18.75, a quick check when a row is added.
            EXPECT_NEAR(Easing::easeOut(t, 4, 10, 20, r.type), r.out[t], 1e-9) << r.type << " out t=" << t;
            // The first half is the in curve at double speed and half height: cubic at t = 1 is 10
            // + (12.5 - 10) / 2 = 11.25. "back" departs from this, so its column can't be worked
            // out from its in values.
            EXPECT_NEAR(Easing::easeInOut(t, 4, 10, 20, r.type), r.inOut[t], 1e-9) << r.type << " in-out t=" << t;
        }
    }
    // The default type is quadratic; the option is the overshoot of "back" alone.
    EXPECT_DOUBLE_EQ(Easing::easeOut(3, 4, 10, 20), 28.75);
    // With an overshoot of 0 "back" falls together with the cubic, 0.5³ = 0.125, which is why both
    // lines expect the same number.
    EXPECT_DOUBLE_EQ(Easing::easeIn(2, 4, 0, 1, Easing::BACK, 0), 0.125);
    EXPECT_DOUBLE_EQ(Easing::easeIn(2, 4, 0, 1, Easing::CUBIC, 0), 0.125);
}

TEST(InputEasing, UnimplementedTypesRaiseTheArgumentErrorWithTheirName) {
    for (const char* type : {"elastic", "flash", "wobble", ""}) {
        // A call through a function pointer can't use default arguments, so type and overshoot are
        // both passed below.
        for (auto fn : {&Easing::easeIn, &Easing::easeOut, &Easing::easeInOut}) {
            try {
                fn(1, 2, 0, 1, type, Easing::DEFAULT_OVERSHOOT);
                // This records a failure without leaving the test, so the remaining names and
                // functions are still tried.
                ADD_FAILURE() << "no error for " << type;
            } catch (const std::invalid_argument& e) {
                EXPECT_EQ(std::string(e.what()), std::string("未実装のイージングタイプ => ") + type);
            }
        }
    }
}

// ---- delays ----

using InputDelay = InputTest;

TEST_F(InputDelay, WaitsCountStepsAndZeroRunsAtOnceWithIdZero) {
    // Built with false, the object is stepped by hand through playLoop, so every count below is a
    // number of calls and not of frames.
    Delay d(false);
    std::vector<std::string> ran;
    bool now = false;
    // A wait of 0 runs its callback inside newProcess and is never listed. The returned 0
    // therefore names no wait, and passing it to removeProcesses changes nothing.
    EXPECT_EQ(d.newProcess(0, [&] { now = true; }), 0u);
    EXPECT_TRUE(now);
    d.removeProcesses({0});
    EXPECT_EQ(d.processCount(), 0u);
    uint32_t one = d.newProcess(1, [&] { ran.push_back("1"); });
    d.newProcess(3, [&] { ran.push_back("3"); });
    EXPECT_NE(one, 0u);
    auto zero = std::make_shared<DelayProcess>(0, [&] { ran.push_back("ctor0"); });
    d.pushProcess(zero);
    d.playLoop();
    // Callbacks of one step run in the order the waits were added; the wait of 3 sits between
    // these two and is still counting.
    EXPECT_EQ(ran, (std::vector<std::string>{"1", "ctor0"}));  // a constructed 0 waits one step
    d.playLoop();
    d.playLoop();
    EXPECT_EQ(ran.back(), "3");
    EXPECT_EQ(d.processCount(), 0u);
}

TEST_F(InputDelay, ChainsAddUpAndPushGivenTheFirstWaitAddsOnlyIt) {
    std::vector<int> at;
    int step = 0;
    {
        Delay d(false);
        auto first = std::make_shared<DelayProcess>(3, [&] { at.push_back(step); });
        // chain returns the wait it has just made, so last is the third link and not the first.
        auto last = first->chain(2, [&] { at.push_back(step); })->chain(0, [&] { at.push_back(step); });
        auto ids = d.pushProcess(last);
        ASSERT_EQ(ids.size(), 3u);
        EXPECT_EQ(ids[0], last->id);  // from the given wait back to the first
        EXPECT_EQ(ids[2], first->id);
        // The loop counts with the outer step, which the callbacks capture by reference; a counter
        // local to the loop would leave them recording 0.
        for (step = 1; step <= 8; ++step) d.playLoop();
        // Each link starts counting after the one before has fired: 3, then 3 + 2 = 5, and the
        // chained 0 still takes a step of its own, giving 6.
        EXPECT_EQ(at, (std::vector<int>{3, 5, 6}));
    }
    at.clear();
    {
        Delay d(false);
        auto first = std::make_shared<DelayProcess>(1, [&] { at.push_back(1); });
        first->chain(1, [&] { at.push_back(2); })->chain(1, [&] { at.push_back(3); });
        EXPECT_EQ(d.pushProcess(first).size(), 1u);
        for (int i = 0; i < 5; ++i) d.playLoop();
        // Five steps would have been enough for all three links (1 + 1 + 1 = 3), so the missing 2
        // and 3 show that the successors were never queued.
        EXPECT_EQ(at, (std::vector<int>{1}));
    }
}

TEST_F(InputDelay, RemovingWaitsReleasesSuccessorsAndSilencesFiredPredecessors) {
    std::vector<std::string> ran;
    Delay d(false);
    auto a = std::make_shared<DelayProcess>(5, [&] { ran.push_back("a"); });
    auto b = a->chain(2, [&] { ran.push_back("b"); });
    d.pushProcess(b);
    d.removeProcesses({a->id});  // b counts on its own from the next step
    d.playLoop();
    d.playLoop();
    // Two steps are b's own wait. Had it still been tied to a, it could not have run before step 5
    // + 2 = 7.
    EXPECT_EQ(ran, (std::vector<std::string>{"b"}));

    ran.clear();
    uint32_t x = d.newProcess(2, [&] { ran.push_back("x"); });
    uint32_t y = d.newProcess(2, [&] { ran.push_back("y"); });
    uint32_t z = d.newProcess(2, [&] { ran.push_back("z"); });
    d.removeProcesses({z, 12345, x});  // reverse of their list order, and an unknown id
    d.playLoop();
    d.playLoop();
    EXPECT_EQ(ran, (std::vector<std::string>{"y"}));
    (void)y;

    // A callback that removes a later wait of the same step: that wait never runs.
    ran.clear();
    // Declared ahead of the first wait because its callback captures the variable by reference;
    // the real id is filled in below, before any step runs.
    uint32_t later = 0;
    d.newProcess(1, [&] {
        ran.push_back("first");
        d.removeProcesses({later});
    });
    later = d.newProcess(1, [&] { ran.push_back("later"); });
    // This wait stands behind the removed one and must still run exactly once, so a removal in the
    // middle of playLoop may not make the pass skip or repeat an entry.
    d.newProcess(1, [&] { ran.push_back("third"); });
    d.playLoop();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "third"}));
}

TEST_F(InputDelay, StandaloneStepsOnItsOwnTickAndRaisesAfterDispose) {
    auto d = std::make_unique<Delay>();
    int fired = -1;
    // The frame number is read at the moment of firing. It is 2 on the third tick because the
    // first tick counts as frame 0.
    d->newProcess(3, [&] { fired = int(rt->frameNumber()); });
    frames(4);
    EXPECT_EQ(fired, 2);  // on the third frame tick
    d->dispose();
    try {
        d->newProcess(1, [] {});
        ADD_FAILURE();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "newProcess() @ おそらく DelayProvider はすでに dispose されている。");
    }
    try {
        d->pushProcess(std::make_shared<DelayProcess>(1, [] {}));
        ADD_FAILURE();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "pushProcess() @ おそらく DelayProvider はすでに dispose されている。");
    }
    // After dispose only adding a wait raises. Stepping, removing and a second dispose must return
    // quietly, since an exception here would fail the test.
    d->playLoop();
    d->removeProcesses({1});
    d->dispose();
    // Destroyed without dispose: its tick goes with it.
    auto other = std::make_unique<Delay>();
    other->newProcess(1, [] { ADD_FAILURE() << "ran after destruction"; });
    other.reset();
    frames(2);
}

TEST_F(InputDelay, StepDebugLinesAreWrittenOnlyWithTheSwitchOn) {
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        // Emptied on each pass, so that a line left from one setting can't be found under the
        // other.
        rt->log().clear();
        Delay d(false, debug);
        auto first = std::make_shared<DelayProcess>(2, [] {});
        auto last = first->chain(1, [] {});
        d.pushProcess(last);
        // Step 1 logs the wait with 1 left, step 2 runs the first callback and names its
        // successor, step 3 runs the last; the fourth finds nothing to do.
        for (int i = 0; i < 4; ++i) d.playLoop();
        const std::string a = "[Delay] [" + std::to_string(first->id) + "] ";
        const std::vector<std::string> stepLines = {a + "待機中: @1", a + "処理実行",
                                                    a + "次の処理 => " + std::to_string(last->id),
                                                    "[Delay] [" + std::to_string(last->id) + "] 処理実行"};
        for (const auto& line : stepLines) EXPECT_EQ(rt->log().contains(line), debug) << line;
        if (!debug) {
            EXPECT_FALSE(rt->log().contains("[Delay]"));
        }
    }
}

// ---- fades ----

using InputFade = InputTest;

TEST_F(InputFade, AlphaFollowsTheQuadraticEaseOutAndCallsBackAStepLater) {
    Fade f(false);
    auto obj = std::make_shared<rt::Sprite>();
    int called = 0;
    EXPECT_NE(f.fadeIn(obj, 4, 0, 1, [&] { ++called; }), 0u);
    // The start alpha is set by fadeIn itself, before any step, so the object doesn't show its old
    // alpha for a frame.
    EXPECT_DOUBLE_EQ(obj->alpha(), 0);
    // 1 - (1 - t/4)² for t = 1..4; at t = 1 that is 1 - 0.5625 = 0.4375.
    const double expected[] = {0.4375, 0.75, 0.9375, 1};
    for (double a : expected) {
        f.playLoop();
        EXPECT_DOUBLE_EQ(obj->alpha(), a);
        EXPECT_EQ(called, 0);
    }
    f.playLoop();
    EXPECT_EQ(called, 1);
    EXPECT_EQ(f.fadeCount(), 0u);

    f.fadeOut(obj, 1, 0.8, 0.2, [&] { ++called; });  // duration 1: end on step 1, callback on 2
    f.playLoop();
    EXPECT_DOUBLE_EQ(obj->alpha(), 0.2);
    EXPECT_EQ(called, 1);
    f.playLoop();
    EXPECT_EQ(called, 2);
}

TEST_F(InputFade, NewFadeOfTheSameObjectForcesTheOldCallbackAndZeroDurationIsImmediate) {
    Fade f(false);
    auto obj = std::make_shared<rt::Sprite>();
    std::vector<std::string> log;
    f.fadeOut(obj, 10, 1, 0, [&] { log.push_back("out done"); });
    f.playLoop();
    // The replaced fade's callback runs inside this call, ahead of any step, and its entry is
    // dropped; code waiting for the old fade is thus still told.
    f.fadeIn(obj, 10, 0.3, 1, [&] { log.push_back("in done"); });
    EXPECT_EQ(log, (std::vector<std::string>{"out done"}));
    EXPECT_DOUBLE_EQ(obj->alpha(), 0.3);
    EXPECT_EQ(f.fadeCount(), 1u);

    EXPECT_EQ(f.fadeOut(obj, 0, 1, 0.25, [&] { log.push_back("zero"); }), 0u);
    // The immediate fade also replaces the running one, whose callback comes first; then its own
    // runs before fadeOut returns 0.
    EXPECT_EQ(log, (std::vector<std::string>{"out done", "in done", "zero"}));
    EXPECT_DOUBLE_EQ(obj->alpha(), 0.25);
    EXPECT_EQ(f.fadeCount(), 0u);

    f.dispose();
    // A disposed Fade answers 0 and stays silent, unlike Delay, which raises when something is
    // added after dispose.
    EXPECT_EQ(f.fadeIn(obj), 0u);
    f.playLoop();
}

TEST_F(InputFade, DebugLinesNameTheObjectAndTheStep) {
    Fade f(false, true);
    auto obj = std::make_shared<rt::Sprite>();
    obj->setName("cover");
    uint32_t id = f.fadeIn(obj, 2, 0, 1, [] {});
    f.playLoop();
    f.playLoop();
    // A fade of 2 needs a third step, as the callback and its log line come one step after the
    // last alpha.
    f.playLoop();
    const auto& lines = rt->log().lines();
    auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
    const std::string head = "[Fade] [" + std::to_string(id) + "] ";
    const std::string tag = head + "cover => ";
    EXPECT_TRUE(has(head + "生成 @ cover => フェードイン"));
    // Step 1 of 2 on the ease-out gives 1 - (1/2)² = 0.75; the brackets hold the start and end
    // alpha.
    EXPECT_TRUE(has(tag + "フェードイン(1/2), alpha: 0.75 (0 > 1)"));
    EXPECT_TRUE(has(tag + "フェード後の処理を実行"));
}
