#include "rt/sdl/pacing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace rt {
namespace {

constexpr int64_t kMs = 1'000'000;
constexpr int64_t kSec = 1'000 * kMs;

// One loop iteration: the stage's rate at that moment, the wall time since the last
// iteration, the frames the pacer must answer.
struct Step {
    double stageRate;
    int64_t elapsedNs;
    int frames;
};

void play(FramePacer& p, const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        p.setStageRate(steps[i].stageRate);
        EXPECT_EQ(p.advance(steps[i].elapsedNs), steps[i].frames) << "step " << i;
    }
}

TEST(FramePacer, RunsTheFirstFrameAtOnceThenOneFrameAPeriodAt24Fps) {
    FramePacer p;
    EXPECT_EQ(p.untilNextNs(), 0);
    play(p, {
                {24, 0, 1},               // starts at once
                {24, 41'666'666, 0},      // a period is 41.666 666 7 ms: 1 ns short
                {24, 1, 1},
                {24, 20 * kMs, 0},        // faster iterations than frames run nothing
                {24, 20 * kMs, 0},
                {24, 2 * kMs, 1},         // 42 ms since the last frame
                {24, 125 * kMs, 3},       // a slow iteration catches up within the cap
            });
}

TEST(FramePacer, WholeNumberRatesDoNotDrift) {
    // An hour of 10 ms iterations at 24 fps is exactly 86 400 frames (plus the first),
    // although a period is no whole number of nanoseconds.
    FramePacer p;
    int64_t frames = p.advance(0);
    for (int i = 0; i < 360'000; ++i) frames += p.advance(10 * kMs);
    EXPECT_EQ(frames, 1 + 86'400);
    EXPECT_EQ(p.untilNextNs(), p.periodNs());  // exactly on a frame boundary again
}

TEST(FramePacer, SuspendedStageKeepsTheLastNonZeroRate) {
    FramePacer p;
    play(p, {
                {60, 0, 1},
                {60, 50 * kMs, 3},  // 16.7 ms periods
                {0, 50 * kMs, 3},   // suspended: still 60 fps
                {0, 50 * kMs, 3},
                {-5, 50 * kMs, 3},  // nonsense rates are ignored too
                {std::numeric_limits<double>::quiet_NaN(), 50 * kMs, 3},
                {std::numeric_limits<double>::infinity(), 50 * kMs, 3},
                {12, 250 * kMs, 3},  // a new rate applies at once: 83.3 ms periods
            });
    EXPECT_DOUBLE_EQ(p.rate(), 12);
    p.setStageRate(0);
    EXPECT_DOUBLE_EQ(p.rate(), 12);
}

TEST(FramePacer, DropsTheBacklogBeyondTheCapAndKeepsThePhase) {
    FramePacer p(4);
    play(p, {
                {24, 0, 1},
                {24, 10 * kMs, 0},
                // A 5 s stall owes 120 frames: four run, the rest are dropped, so the
                // next iteration is no slower for it.
                {24, 5 * kSec, 4},
                {24, 1 * kMs, 0},
            });
    // 5.011 s after a frame boundary is 11 ms into a period: the next frame is due
    // when that period ends, not a full period from now.
    EXPECT_EQ(p.untilNextNs(), 41'666'667 - 11 * kMs);

    // Stalls longer than a minute are just as much "too long".
    FramePacer q(2);
    EXPECT_EQ(q.advance(0), 1);
    EXPECT_EQ(q.advance(std::numeric_limits<int64_t>::max()), 2);
    EXPECT_GE(q.untilNextNs(), 0);
}

TEST(FramePacer, NeverRunsBackAndClampsExtremeRates) {
    FramePacer p;
    EXPECT_EQ(p.advance(0), 1);
    EXPECT_EQ(p.advance(-10 * kSec), 0);
    EXPECT_EQ(p.untilNextNs(), p.periodNs());

    p.setStageRate(1e9);
    EXPECT_DOUBLE_EQ(p.rate(), 1000);
    EXPECT_EQ(p.periodNs(), 1 * kMs);
    p.setStageRate(0.0001);
    EXPECT_DOUBLE_EQ(p.rate(), 0.01);
    EXPECT_EQ(p.periodNs(), 100 * kSec);
}

TEST(AudioPacer, MixesTheWallTimeWhileTheQueueStaysNearItsTarget) {
    AudioPacer a(44100, 4410);  // 100 ms
    struct Case {
        int64_t elapsedNs, queued, mix;
    } steps[] = {
        {0, 0, 4410},                 // an empty device is filled to the target at once
        {10 * kMs, 4410, 441},        // then exactly the elapsed time
        {10 * kMs, 3969, 441},
        {-5 * kMs, 4000, 0},          // time never runs back
        {10 * kMs, 2205 - 441, 441},  // half the target is still fine
        {10 * kMs, 1000, 3410},       // below half: topped up to the target
        {2 * kSec, 0, 4410},          // a stall: back to the target, not 2 s of sound
        {10 * kMs, 8820 - 441, 441},  // twice the target is still fine
        {10 * kMs, 8500, 0},          // beyond: hold back while the device catches up
        {10 * kMs, 6000, 441},
    };
    for (size_t i = 0; i < std::size(steps); ++i)
        EXPECT_EQ(a.framesToMix(steps[i].elapsedNs, steps[i].queued), steps[i].mix) << "step " << i;
}

TEST(AudioPacer, CarriesFractionsOfASampleAcrossIterations) {
    // 1 ms is 44.1 samples: iterations mix 44 or 45, and every 10 ms add up to 441.
    AudioPacer a(44100, 4410);
    a.framesToMix(0, 0);
    int64_t total = 0;
    for (int i = 1; i <= 1000; ++i) {
        int64_t n = a.framesToMix(kMs, 4410);
        EXPECT_TRUE(n == 44 || n == 45) << i;
        total += n;
        if (i % 10 == 0) {
            EXPECT_EQ(total, 441 * (i / 10)) << i;
        }
    }
    // Odd nanosecond steps lose nothing either.
    AudioPacer b(48000, 4800);
    b.framesToMix(0, 0);
    int64_t sum = 0;
    for (int i = 0; i < 3'000; ++i) sum += b.framesToMix(333'333, 4800);
    EXPECT_EQ(sum, 48000 * 999'999'000LL / kSec);
}

}  // namespace
}  // namespace rt
