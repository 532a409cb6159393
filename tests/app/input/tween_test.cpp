// Tweens: each kind of move reaches its target on the step it should, chains and
// delays, end callbacks once.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "input_fixture.h"
#include "lib/AnimHelper/AnimHelperManager.h"

using namespace input_test;

namespace {

struct InputTween : InputTest {
    AnimHelperManager m;
    rt::MovieClipPtr clip;
    int ended = 0;

    void SetUp() override {
        InputTest::SetUp();
        ASSERT_EQ(main->fps, 24);
        clip = clipAt(*main, "clip", 0, 0, 100, 50);
        m.setEndCallBack([this] { ++ended; });
    }
    // Steps until nothing moves; returns the number of steps taken.
    int runToEnd(int limit = 1000) {
        int n = 0;
        while (m.isMove() && n < limit) {
            m.play_loop();
            ++n;
        }
        return n;
    }
};

// Records bounce sounds in place of the sound facade.
class RecordingChannel : public AnimHelper {
public:
    std::vector<std::string> sounds;

protected:
    void playSE(const std::string& name) override { sounds.push_back(name); }
};

}  // namespace

TEST_F(InputTween, GradualMoveLandsExactlyOnItsEndOnStep24) {
    m.setMoveGradually(clip, 240, -120);
    for (int i = 1; i <= 23; ++i) m.play_loop();
    EXPECT_NEAR(clip->x(), 230, 1e-9);
    EXPECT_NEAR(clip->y(), -115, 1e-9);
    EXPECT_EQ(ended, 0);
    m.play_loop();
    EXPECT_EQ(clip->x(), 240);
    EXPECT_EQ(clip->y(), -120);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(m.isMove());
    m.play_loop();
    EXPECT_EQ(ended, 1);

    // moveSetGradually plans one step; a count below 1 arrives on the first step.
    m.setEndCallBack([this] { ++ended; });
    m.moveSetGradually(clip, 10, 10);
    EXPECT_EQ(runToEnd(), 1);
    EXPECT_EQ(clip->x(), 10);
    m.setMoveGradually(clip, 20, 20, 0.5);
    EXPECT_EQ(runToEnd(), 1);
    EXPECT_EQ(clip->x(), 20);
}

TEST_F(InputTween, EasingEndsOnceTheRemainingDistanceDropsBelowOne) {
    m.setMoveEasing(clip, 100, 0);
    m.play_loop();
    EXPECT_NEAR(clip->x(), 20, 1e-9);  // a fifth of the way with factor 0.8
    for (int i = 2; i <= 20; ++i) m.play_loop();
    EXPECT_TRUE(m.isMove());  // remaining 100 × 0.8^20 ≈ 1.153
    m.play_loop();            // ≈ 0.922: arrives on step 21
    EXPECT_FALSE(m.isMove());
    EXPECT_EQ(clip->x(), 100);
    EXPECT_EQ(ended, 1);

    struct Case {
        double factor;
        int steps;
    };
    for (Case c : {Case{0, 1}, Case{0.5, 7}, Case{0.7, 13}}) {
        clip->setPosition(0, 0);
        m.setMoveEasing(clip, 60, 80, c.factor);  // distance 100
        EXPECT_EQ(runToEnd(), c.steps) << c.factor;
        EXPECT_EQ(clip->x(), 60);
        EXPECT_EQ(clip->y(), 80);
    }

    // To the present position: arrives and calls back on the first step.
    m.setEndCallBack([this] { ++ended; });
    m.setMoveEasing(clip, 60, 80);
    m.play_loop();
    EXPECT_FALSE(m.isMove());
    EXPECT_EQ(ended, 2);
}

TEST_F(InputTween, FadesEndBelowOneHundredthAndSteerAlongsideAGradualMove) {
    clip->setAlpha(1);
    m.setAlphaEasing(clip, 0);
    m.setMoveGradually(clip, 120, 0, int(24 * 0.5));
    int steps = runToEnd();
    EXPECT_EQ(steps, 21);  // the move arrives on 12, the fade on 21
    EXPECT_EQ(clip->alpha(), 0);
    EXPECT_EQ(clip->x(), 120);
    EXPECT_EQ(ended, 1);  // on the move's arrival only

    clip->setAlpha(0.5);
    m.setAlphaEasing(clip, 0);
    EXPECT_EQ(runToEnd(), 18);
}

TEST_F(InputTween, OneCallbackServesTheFirstArrivalOfTheStep) {
    std::vector<std::string> order;
    m.setEndCallBack([&] {
        order.push_back("callback, size " + num(clip->width()));
        // Registered from inside the callback: lost, as the callback is cleared after it.
        m.setEndCallBack([&] { order.push_back("lost"); });
    });
    m.setMoveGradually(clip, 100, 0, 4);
    m.setScalingGradually(clip, 200, 100, 4);
    runToEnd();
    // The size channel takes its last step after the position channel arrived.
    EXPECT_EQ(order, (std::vector<std::string>{"callback, size 175"}));
    EXPECT_NEAR(clip->width(), 200, 1e-9);
    EXPECT_NEAR(clip->height(), 100, 1e-9);
}

TEST_F(InputTween, RestartsRotationDelaysAndStops) {
    // A new easing on a moving clip starts from where it is; the old end is never reached.
    m.setMoveEasing(clip, 100, 0);
    for (int i = 0; i < 3; ++i) m.play_loop();
    const double halfway = clip->x();
    m.setMoveEasing(clip, -50, 0);
    EXPECT_DOUBLE_EQ(m.positionChannel().startValueX(), halfway);
    runToEnd();
    EXPECT_EQ(clip->x(), -50);
    EXPECT_EQ(ended, 1);

    // 90 degrees over 0.5 s at 24 fps: 12 steps of 7.5.
    m.setRotationGradually(clip, 90);
    EXPECT_EQ(m.rotationChannel().moveFrameMaximum(), 12);
    EXPECT_DOUBLE_EQ(m.rotationChannel().moveSpeedX(), 7.5);
    m.play_loop();
    EXPECT_DOUBLE_EQ(clip->rotation(), 7.5);
    EXPECT_EQ(runToEnd(), 11);
    EXPECT_DOUBLE_EQ(clip->rotation(), 90);

    // A delay of 1 s holds the next 24 steps.
    m.setDelaySeconds(1);
    m.setMoveGradually(clip, 0, 0, 1);
    for (int i = 0; i < 24; ++i) m.play_loop();
    EXPECT_EQ(clip->x(), -50);
    m.play_loop();
    EXPECT_EQ(clip->x(), 0);

    // Stopping places each clip at its end and calls nothing; leave-where-they-are does not.
    m.setEndCallBack([this] { ++ended; });
    const int before = ended;
    m.setMoveEasing(clip, 300, 300);
    m.setAlphaEasing(clip, 0.2);
    m.play_loop();
    m.moveAllStop(true);
    EXPECT_LT(clip->x(), 300);
    EXPECT_GT(clip->alpha(), 0.2);
    m.setMoveEasing(clip, 300, 300);
    m.play_loop();
    m.remove();
    EXPECT_EQ(clip->x(), 300);
    EXPECT_EQ(ended, before);
    EXPECT_FALSE(m.isMove());
}

TEST_F(InputTween, LostClipStopsItsChannelAndArrivedChannelsHoldNoClip) {
    auto gone = std::make_shared<rt::Sprite>();
    m.setMoveEasing(gone, 100, 100);
    m.setAlphaEasing(clip, 0.5);
    gone.reset();
    m.play_loop();  // the lost channel is stopped and nothing else moves in this step
    EXPECT_EQ(m.moveAnimFlg(), AnimHelperManager::ANIM_NONE);
    EXPECT_EQ(clip->alpha(), 1);
    runToEnd();
    clip->setPosition(5, 5);
    m.moveAllStop();  // the arrived fade no longer holds the clip
    EXPECT_EQ(clip->x(), 5);
    EXPECT_EQ(clip->alpha(), 0.5);
}

TEST_F(InputTween, FallBouncesOnTheGroundAndEndsOnTheSecondStillStep) {
    RecordingChannel ch;
    ch.setTarget(clip);
    ch.setStartValue(0, 0);
    ch.setEndValue(0, 300);
    ch.calculationGravityDirection();
    ch.setFallSpeed(5, 5);
    ch.seStrTag("SE_DROP");
    std::vector<double> speeds;
    int firstBounce = 0, endStep = 0;
    for (int step = 1; step <= 40 && !endStep; ++step) {
        ch.updateMoveFall();
        if (step <= 3) speeds.push_back(ch.moveSpeedY());
        if (!firstBounce && ch.bounceNumY() == 1) {
            firstBounce = step;
            EXPECT_EQ(ch.currentValueY(), 300);
            EXPECT_NEAR(ch.moveSpeedY(), -14.863, 1e-3);
        }
        if (ch.isMostRecentSamePosition(clip->x(), clip->y()) || ch.isBounceMax()) endStep = step;
        clip->setY(ch.currentValueY());
    }
    EXPECT_NEAR(speeds[0], 7.45, 1e-12);
    EXPECT_NEAR(speeds[1], 9.8755, 1e-12);
    EXPECT_NEAR(speeds[2], 12.276745, 1e-12);
    EXPECT_EQ(firstBounce, 14);
    EXPECT_EQ(endStep, 30);
    EXPECT_EQ(ch.bounceNumY(), 4);
    EXPECT_EQ(ch.sounds, (std::vector<std::string>{"SE_DROP_1", "SE_DROP_2", "SE_DROP_3", "SE_DROP_4"}));

    // Through the manager: the same fall arrives at its end on step 30.
    clip->setPosition(0, 0);
    m.setMoveGravity(clip, 0, 300);
    EXPECT_EQ(runToEnd(), 30);
    EXPECT_EQ(clip->y(), 300);
    EXPECT_EQ(ended, 1);

    // A fall with nowhere to go starts nothing and drops the callback unheard.
    m.setEndCallBack([this] { ++ended; });
    m.setMoveGravity(clip, 0, 300);
    EXPECT_FALSE(m.isMove());
    m.setMoveGradually(clip, 1, 1, 1);
    runToEnd();
    EXPECT_EQ(ended, 1);
}

TEST_F(InputTween, ChainRunsItsLegsWithTheirFactorsAndDelays) {
    m.setMoveEasingConsecutive(clip, {{0, 0, 100, 50, 1, 0.5},
                                      {100, 0, 200, 100, 0.5, 0, 0.5},  // factor from the row before
                                      {100, 100, 100, 50, 1}});
    EXPECT_EQ(m.easingConsecutivesCnt(), 1);
    EXPECT_EQ(m.easingConsecutivesTimes(), 3);
    EXPECT_EQ(m.delay(), 12);  // row 1's half second
    for (int i = 0; i < 12; ++i) m.play_loop();
    EXPECT_EQ(clip->x(), 0);
    int steps = runToEnd();
    EXPECT_GT(steps, 2);
    EXPECT_EQ(clip->x(), 100);
    EXPECT_EQ(clip->y(), 100);
    EXPECT_NEAR(clip->width(), 100, 1e-9);
    EXPECT_EQ(clip->alpha(), 1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(m.easingConsecutivesTimes(), 0);
}

TEST_F(InputTween, RidgeHopRisesFallsAndLandsOnTheGroundLine) {
    clip->setPosition(0, 100);
    m.setMoveRidgeGravityY(clip, 300, 3);
    int steps = runToEnd();
    EXPECT_GT(steps, 10);
    EXPECT_EQ(clip->y(), 300);
    EXPECT_DOUBLE_EQ(clip->x(), 3.0 * (steps - 1));  // sideways on every step but the last
    EXPECT_EQ(ended, 1);
}
