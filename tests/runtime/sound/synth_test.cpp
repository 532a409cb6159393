/*
 * Checks that synthesised sounds are repeatable, bounded in level and different from one another,
 * and that sample buffers come out as correct WAV files. The parameterised tests put the effect,
 * music and silence kinds through the same checks; the plain tests cover pitch, length, argument
 * errors and the file format. Several fetch their samples through pcmOf, and the two pitch tests
 * hand those to zeroCrossings as a cheap pitch estimate.
 */
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixture.h"

namespace rt::test {
namespace {

std::vector<float> pcmOf(const std::string& name, int64_t ms, const std::string& kind) {
    return SoundSynth::make(name, ms, kind)->pcm();
}

// Counts sign changes between neighbours inside [from, to), taking zero as non-negative, so {0.1,
// -0.1, 0, 0.2} gives 2. The range is cut at the end of the vector, and the step into v[from] is
// not counted.
int zeroCrossings(const std::vector<float>& v, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to && i < v.size(); ++i) n += (v[i - 1] < 0) != (v[i] < 0);
    return n;
}

struct KindCase {
    const char* name;
    const char* kind;
    SoundKind expect;
};

class SoundSynthKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(SoundSynthKinds, SameNameSameSamplesAtTheStatedRateAndLength) {
    const auto c = GetParam();
    auto a = SoundSynth::make("SE_BUTTON", 1234, c.kind);
    auto b = SoundSynth::make("SE_BUTTON", 1234, c.kind);
    EXPECT_EQ(a->kind(), c.expect);
    EXPECT_EQ(a->lengthMs(), 1234);
    EXPECT_EQ(a->sampleRate(), SoundSynth::kSampleRate);
    // Has to come before the first pcm() call, because it checks that make() alone leaves the
    // samples unrendered.
    EXPECT_FALSE(a->pcmReady());
    // Integer division drops the part sample: 27209.7 becomes 27209.
    ASSERT_EQ(a->pcm().size(), 1234u * 22050 / 1000);
    EXPECT_EQ(a->pcm(), b->pcm());
    EXPECT_EQ(a->pcm(), SoundSynth::render("SE_BUTTON", 1234, c.expect));
}

TEST_P(SoundSynthKinds, StaysUnderTheMixerKneeAndEndsAtZero) {
    const auto c = GetParam();
    for (const char* name : {"SE_A", "SE_BUTTON", "BGM_TITLE", "x"}) {
        const auto v = pcmOf(name, 2500, c.kind);
        float peak = 0;
        for (float s : v) peak = std::max(peak, std::fabs(s));
        EXPECT_LE(peak, 0.5f) << name;
        EXPECT_NEAR(v.front(), 0.0f, 1e-3f) << name;
        EXPECT_EQ(v.back(), 0.0f) << name;
        // Silence peaks at 0, so the lower bound applies to the audible kinds alone.
        if (c.expect != SoundKind::Silence) {
            EXPECT_GT(peak, 0.1f) << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SoundSynthKinds,
                         ::testing::Values(KindCase{"Effect", "effect", SoundKind::Effect},
                                           KindCase{"Music", "music", SoundKind::Music},
                                           KindCase{"Silence", "silence", SoundKind::Silence}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoundSynth, SilenceIsAllZeros) {
    for (float s : pcmOf("SE_NONE", 500, "silence")) ASSERT_EQ(s, 0.0f);
}

TEST(SoundSynth, DifferentNamesSoundDifferent) {
    EXPECT_NE(pcmOf("SE_A", 300, "effect"), pcmOf("SE_B", 300, "effect"));
    EXPECT_NE(pcmOf("BGM_1", 3000, "music"), pcmOf("BGM_2", 3000, "music"));
    // Not just different bits: effects get different pitches. Count zero crossings
    // over the first 50 ms as a pitch estimate.
    std::set<int> pitches;
    // A tone of f Hz crosses zero about f / 10 times in 1102 samples, 44 times for 440 Hz. Close
    // pitches can share a count, so 6 distinct values out of 12 are enough.
    for (int i = 0; i < 12; ++i) pitches.insert(zeroCrossings(pcmOf("SE_" + std::to_string(i), 300, "effect"), 0, 1102));
    EXPECT_GE(pitches.size(), 6u);
}

TEST(SoundSynth, MusicIsAMelodyNotADrone) {
    // Note changes show up as changing pitch from one 100 ms window to the next.
    const auto v = pcmOf("BGM_TITLE", 8000, "music");
    std::set<int> pitches;
    // Dividing by 4 groups counts into steps of about 20 Hz, so small jitter in one note rarely
    // looks like a new one: 440 Hz crosses about 88 times and lands in group 22.
    for (size_t w = 0; w + 2205 <= v.size(); w += 2205) pitches.insert(zeroCrossings(v, w, w + 2205) / 4);
    EXPECT_GE(pitches.size(), 5u);
}

TEST(SoundSynth, LengthsAndKindsAreChecked) {
    EXPECT_TRUE(pcmOf("SE_A", 0, "effect").empty());
    auto neg = SoundSynth::make("SE_A", -50, "music");
    EXPECT_EQ(neg->lengthMs(), 0);
    EXPECT_TRUE(neg->pcm().empty());
    EXPECT_THROW(SoundSynth::make("SE_A", 100, "Effect"), std::invalid_argument);
    EXPECT_THROW(SoundSynth::make("SE_A", 100, ""), std::invalid_argument);
    // Samples is a kind for ready-made buffers, which come from fromSamples; there is nothing to
    // synthesise from a name.
    EXPECT_THROW(SoundSynth::make("SE_A", 100, SoundKind::Samples), std::invalid_argument);
    EXPECT_THROW(Sound::fromSamples("S", {0.1f}, 0), std::invalid_argument);
    EXPECT_EQ(Sound::fromSamples("S", std::vector<float>(999), 1000)->lengthMs(), 999);
    EXPECT_EQ(Sound::fromSamples("S", std::vector<float>(100), 22050)->lengthMs(), 4);  // rounded down
}

// Reads a little-endian number of up to 4 bytes, highest byte first: 40 1F becomes 0x1F40, 8000.
// The unsigned char cast keeps bytes above 0x7F from sign-extending into the result.
uint32_t le(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

TEST(SoundSynth, WritesAPlayableWav) {
    auto snd = Sound::fromSamples("S", {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 2.0f}, 8000);
    const std::string path = std::string(ZV_BINARY_DIR) + "/sound_synth_test.wav";
    ASSERT_TRUE(SoundSynth::writeWav(*snd, path));
    std::ifstream in(path, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(b.size(), 44u + 12);
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own 8 leading bytes: 56 - 8 = 48.
    EXPECT_EQ(le(b, 4, 4), 36u + 12);
    EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le(b, 20, 2), 1u);     // PCM
    EXPECT_EQ(le(b, 22, 2), 1u);     // mono
    EXPECT_EQ(le(b, 24, 4), 8000u);  // rate
    EXPECT_EQ(le(b, 28, 4), 16000u);
    EXPECT_EQ(le(b, 34, 2), 16u);
    EXPECT_EQ(b.substr(36, 4), "data");
    EXPECT_EQ(le(b, 40, 4), 12u);
    // The scale is 32767 with halves rounded away from zero: 0.5 gives 16383.5, stored as 16384.
    const std::vector<int16_t> expect = {0, 16384, -16384, 32767, -32767, 32767};  // clipped to full scale
    for (size_t i = 0; i < expect.size(); ++i)
        EXPECT_EQ(static_cast<int16_t>(le(b, 44 + 2 * i, 2)), expect[i]) << i;
    std::remove(path.c_str());

    EXPECT_FALSE(SoundSynth::writeWav(*snd, std::string(ZV_BINARY_DIR) + "/no/such/dir/x.wav"));
}

}  // namespace
}  // namespace rt::test
