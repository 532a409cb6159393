/*
 * Checks the samples the engine mixes: volume, summing, looping, and how reading the sound relates
 * to the clock. The test signals make the output readable as numbers, since a constant level shows
 * gain and a ramp shows which millisecond was read. Advancing the engine moves positions and
 * completes channels, while mixing only fills a buffer and keeps its own read point between
 * advances. The buffers are interleaved stereo, so n frames take 2 * n floats.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fixture.h"

namespace rt::test {
namespace {

class SoundMixTest : public SoundFixture {
protected:
    // Mixes `n` frames and returns the left channel; checks that right equals left.
    std::vector<float> mixLeft(int n, int rate) {
        // Filled with 7 so that a sample the mixer fails to overwrite stands out.
        std::vector<float> buf(2 * static_cast<size_t>(n), 7.0f);
        engine.mix(buf.data(), n, rate);
        std::vector<float> left(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            left[i] = buf[2 * i];
            EXPECT_EQ(buf[2 * i], buf[2 * i + 1]) << "frame " << i;
        }
        return left;
    }
    static float peak(const std::vector<float>& v) {
        float p = 0;
        for (float x : v) p = std::max(p, std::fabs(x));
        return p;
    }
};

TEST_F(SoundMixTest, NothingPlayingOverwritesWithSilence) {
    EXPECT_EQ(peak(mixLeft(64, 44100)), 0.0f);
    engine.play(level(0.4f));
    EXPECT_EQ(peak(mixLeft(64, 0)), 0.0f);  // a bad rate still clears the buffer
    engine.mix(nullptr, 64, 44100);           // and nothing to write to is harmless
}

struct AudibleCase {
    const char* name;
    const char* kind;
    bool audible;
};

class SoundMixKinds : public SoundMixTest, public ::testing::WithParamInterface<AudibleCase> {};

// One frame moves 41 ms into the sound before 100 ms are mixed, so the peak is not judged on the
// opening alone. Silence has to be exactly 0, not merely quiet.
TEST_P(SoundMixKinds, OnlySilenceIsSilent) {
    engine.play(SoundSynth::make("SE_BUTTON", 300, GetParam().kind));
    frame();
    const float p = peak(mixLeft(4410, 44100));
    if (GetParam().audible)
        EXPECT_GT(p, 0.05f);
    else
        EXPECT_EQ(p, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SoundMixKinds,
                         ::testing::Values(AudibleCase{"Effect", "effect", true}, AudibleCase{"Music", "music", true},
                                           AudibleCase{"Silence", "silence", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundMixTest, VolumeScalesTheOutputAndChangesAreRamped) {
    auto ch = engine.play(level(0.4f));
    for (float v : mixLeft(256, 22050)) ASSERT_NEAR(v, 0.4f, 1e-6f);

    ch->setVolume(0.5);
    // The gain glides from 1 to 0.5 within this block of 256 samples, about 12 ms. The first
    // sample stays close to 0.4, the last has reached 0.2, and the reversed block being sorted
    // means the output never rises on the way.
    const auto fade = mixLeft(256, 22050);
    EXPECT_LT(fade.front(), 0.4f);
    EXPECT_GT(fade.front(), 0.39f);  // no step at the join
    EXPECT_NEAR(fade.back(), 0.2f, 1e-6f);
    EXPECT_TRUE(std::is_sorted(fade.rbegin(), fade.rend()));

    for (float v : mixLeft(256, 22050)) ASSERT_NEAR(v, 0.2f, 1e-6f);

    // Without this stop the old channel would still add its 0.2 to the new one's 0.1.
    ch->stop();
    engine.play(level(0.4f), 0, 0, 0.25);  // a starting volume applies from the first sample
    for (float v : mixLeft(256, 22050)) ASSERT_NEAR(v, 0.1f, 1e-6f);
}

TEST_F(SoundMixTest, ChannelsSumLinearlyUpToTheKneeThenSoftClip) {
    // Plays one constant channel per level and returns a single sample from the mix. The stopAll
    // keeps channels of the previous call out of the sum.
    auto out = [&](std::vector<float> levels) {
        engine.stopAll();
        for (float l : levels) engine.play(level(l));
        return mixLeft(16, 22050)[8];
    };
    EXPECT_NEAR(out({0.2f, 0.2f}), 0.4f, 1e-6f);
    EXPECT_NEAR(out({0.3f, 0.2f}), 0.5f, 1e-6f);
    EXPECT_NEAR(out({0.4f, -0.3f}), 0.1f, 1e-6f);  // opposite signals cancel
    // The plain sums are 1.2 and 1.6. Both must be bent below that, yet keep their order, so
    // loudness is squeezed rather than cut flat.
    const float three = out({0.4f, 0.4f, 0.4f});
    const float four = out({0.4f, 0.4f, 0.4f, 0.4f});
    EXPECT_GT(three, 0.5f);
    EXPECT_LT(three, 1.2f);
    EXPECT_GT(four, three);  // louder stays louder
    EXPECT_LT(four, 0.99f);
    // The curve is symmetric: negated input gives the negated output.
    EXPECT_NEAR(out({-0.4f, -0.4f, -0.4f, -0.4f}), -four, 1e-6f);
    // A full set of 32 channels sums to 12.8 and must still not exceed 1.
    EXPECT_LE(out(std::vector<float>(32, 0.4f)), 1.0f);
}

// At 1000 Hz one output sample is one millisecond of the ramp, so the value divided by 0.0001 is
// the time read: 0.0125 is 125 ms.
TEST_F(SoundMixTest, ReadsFromTheClockPositionAndContinuesBetweenAdvances) {
    engine.play(ramp(2000));
    frames(3);  // 125 ms
    EXPECT_NEAR(mixLeft(1, 1000)[0], 0.0125f, 1e-6f);
    // A second mix before the next advance continues rather than repeating.
    const auto next = mixLeft(10, 1000);
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(next[i], 0.0001f * static_cast<float>(126 + i), 1e-6f);
    // After a jump the clock wins.
    ctx.clock.jump(500);
    // Four frames make 166 ms, plus the jump of 500. The mixer had read up to 135 and must move to
    // 666 instead of carrying on from there.
    frame();  // 666 ms
    EXPECT_NEAR(mixLeft(1, 1000)[0], 0.0666f, 1e-6f);
}

TEST_F(SoundMixTest, MixingEachFrameJoinsSeamlesslyAtOutputRate) {
    // The window backend mixes the real time since its last mix once per frame.
    constexpr int kRate = 44100;
    engine.play(ramp(3000));
    std::vector<float> all;
    int64_t mixedFrames = 0;
    for (int f = 0; f < 48; ++f) {
        frame();
        // Takes the difference of running totals, so rounding does not build up: 41 ms give 1808
        // samples, and 83 ms give 3660 in total, hence 1852 more.
        const auto n = static_cast<int>(now() * kRate / 1000 - mixedFrames);
        mixedFrames += n;
        auto block = mixLeft(n, kRate);
        all.insert(all.end(), block.begin(), block.end());
    }
    const float inc = 0.0001f * 1000 / kRate;
    // Block joins must show the same step as the inside of a block, about 0.0000023. The first
    // block ends near 82 ms while the clock then reads 83; jumping to the clock there would add
    // about 0.0001, a hundred times the tolerance. Small differences therefore must not move the
    // read point.
    for (size_t i = 1; i < all.size(); ++i) ASSERT_NEAR(all[i] - all[i - 1], inc, 1e-6f) << "sample " << i;
    // Each block starts at the clock position, so the audio ends one frame ahead of it.
    EXPECT_NEAR(all.back() / 0.0001f, static_cast<float>(now()) + 1000.0f / 24, 3.0f);
}

TEST_F(SoundMixTest, LoopsWrapToTheStartAndEndAfterTheLast) {
    // Two passes over 50 to 100 make 100 samples: sample 49 reads 99 and sample 50 is back at 50.
    engine.play(ramp(100, 0.001f), 50, 1);
    const auto out = mixLeft(120, 1000);
    for (int i = 0; i < 100; ++i) ASSERT_NEAR(out[i], 0.001f * static_cast<float>(50 + i % 50), 1e-6f) << i;
    // The clock has not moved, so the engine has not completed the channel yet; the mixer itself
    // must stop reading after the last pass.
    for (int i = 100; i < 120; ++i) ASSERT_EQ(out[i], 0.0f) << i;
}

TEST_F(SoundMixTest, StoppedAndCompletedChannelsAreNotMixed) {
    engine.play(level(0.4f, 100));
    auto stopped = engine.play(level(0.4f, 1000));
    stopped->stop();
    frames(3);  // the short one completes
    EXPECT_EQ(peak(mixLeft(64, 44100)), 0.0f);
}

TEST_F(SoundMixTest, MixingDoesNotChangePositionsOrCompletions) {
    // Two engines on one clock run the same script; only one of them mixes.
    SoundLog quietLog;
    // Both engines read the same clock, so any difference between them can come only from mixing.
    SoundEngine quiet(ctx.clock);
    quiet.setLog(&quietLog);
    std::vector<float> buf(2 * 1838);
    auto a = SoundSynth::make("SE_A", 300, "effect");
    auto m = SoundSynth::make("BGM_1", 700, "music");
    std::vector<std::shared_ptr<SoundChannel>> loud, silent;
    for (int f = 0; f < 60; ++f) {
        if (f % 7 == 0) {
            loud.push_back(engine.play(a, f, f % 3));
            silent.push_back(quiet.play(a, f, f % 3));
        }
        if (f == 2) {
            loud.push_back(engine.play(m, 0, 2, 0.5));
            silent.push_back(quiet.play(m, 0, 2, 0.5));
        }
        if (f == 30) {
            // Index 1 is the music: the effect from f = 0 comes first, and the next effect is not
            // played until f = 7. Its three passes last 2100 ms, so it is still playing here.
            loud[1]->stop();
            silent[1]->stop();
        }
        frame();
        quiet.advance();
        engine.mix(buf.data(), 1838, 44100);
        for (size_t i = 0; i < loud.size(); ++i) ASSERT_EQ(loud[i]->position(), silent[i]->position());
    }
    EXPECT_EQ(log.text(), quietLog.text());
    // Two empty logs would also be equal, so this makes sure the script really ran.
    EXPECT_GT(log.size(), 10u);
}

TEST_F(SoundMixTest, SynthesisWaitsForTheFirstMix) {
    auto headless = SoundSynth::make("SE_A", 200, "effect");
    engine.play(headless);
    // Ten frames take the sound past its 200 ms, so it has completed by clock alone without its
    // samples ever being made.
    frames(10);
    EXPECT_FALSE(headless->pcmReady());

    auto heard = SoundSynth::make("SE_B", 200, "effect");
    engine.play(heard);
    EXPECT_FALSE(heard->pcmReady());
    mixLeft(16, 44100);
    EXPECT_TRUE(heard->pcmReady());
}

}  // namespace
}  // namespace rt::test
