/*
 * Turns a sound's name and length into mono float samples, and can save a sound as a WAV file. The
 * name is hashed into a seed, nextRandom() draws the musical choices from it, and a renderer fills
 * the buffer that render() has already sized. The order of the draws is part of the result:
 * adding, removing or swapping one shifts the choices drawn after it. render() fades the end of
 * effects and music, so the renderers need not finish at zero themselves.
 */
#include "rt/sound/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace rt {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPeak = 0.4;       // one sound stays under the mixer's 0.5 knee
constexpr double kEdgeFadeS = 0.005;

// FNV-1a: stable across runs and platforms, unlike std::hash.
uint64_t hashName(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// splitmix64, to spread the hash over several independent choices.
uint64_t nextRandom(uint64_t& state) {
    // The state only steps by a constant and the mixing works on a copy, so one seed always gives
    // the same sequence. Unsigned overflow wraps by definition here.
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Note 69 is 440 Hz and 12 notes double the frequency: 57 gives 220 Hz, 81 gives 880 Hz.
double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Scales by k/n counting back from the end, so the very last sample becomes 0. At 22050 Hz n is
// 110 (110.25 truncated); the min keeps a shorter buffer from being indexed before its start.
void fadeOutEnd(std::vector<float>& pcm, int rate) {
    const size_t n = std::min(pcm.size(), static_cast<size_t>(kEdgeFadeS * rate));
    for (size_t k = 0; k < n; ++k) pcm[pcm.size() - 1 - k] *= static_cast<float>(k) / static_cast<float>(n);
}

void renderEffect(const std::string& name, std::vector<float>& pcm, int rate) {
    uint64_t st = hashName(name);
    const double note = 64 + static_cast<double>(nextRandom(st) % 28);          // E4..G6
    const double glide = static_cast<double>(nextRandom(st) % 13) - 6.0;        // semitones over the sound
    const int timbre = static_cast<int>(nextRandom(st) % 3);
    const double f0 = midiHz(note);
    const double dur = static_cast<double>(pcm.size()) / rate;
    const double attack = 0.004;
    // With a third of the length as time constant, the level has dropped to about e^-3, or 5
    // percent, at the end. Below 60 ms the 0.02 floor takes over, so such a sound is still louder
    // when the final fade cuts in.
    const double tau = std::max(0.02, dur / 3.0);
    double phase = 0;
    for (size_t i = 0; i < pcm.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // Phase is summed sample by sample because the frequency moves during the glide;
        // multiplying the current frequency by t would bend the pitch too far. For glide 6 the
        // factor climbs from 1 towards 2^0.5, about 1.41.
        phase += kTwoPi * f0 * std::pow(2.0, glide * (t / dur) / 12.0) / rate;
        double wave = std::sin(phase);
        // Dividing by the sum of the two amplitudes keeps the wave within -1..1, so no timbre
        // exceeds kPeak.
        if (timbre == 1) wave = (wave + 0.35 * std::sin(2 * phase)) / 1.35;
        if (timbre == 2) wave = (wave + 0.25 * std::sin(3 * phase)) / 1.25;
        const double env = std::min(1.0, t / attack) * std::exp(-t / tau);
        pcm[i] = static_cast<float>(kPeak * env * wave);
    }
}

// Attack, decay to a sustain level, and a release that ends the note at zero.
double noteEnvelope(double t, double dur, double attack, double sustain, double release) {
    if (t < 0 || t >= dur) return 0;
    // With sustain 0.6 the level peaks at 1 when the attack ends, and 80 ms later is 0.6 + 0.4 *
    // 0.37, about 0.75.
    double e = t < attack ? t / attack : sustain + (1 - sustain) * std::exp(-(t - attack) / 0.08);
    // The release multiplies whatever level the note has reached, so even a note too short to
    // finish its decay ends at zero.
    const double left = dur - t;
    if (left < release) e *= left / release;
    return e;
}

void renderMusic(const std::string& name, std::vector<float>& pcm, int rate) {
    static constexpr int kScales[3][5] = {{0, 2, 4, 7, 9}, {0, 3, 5, 7, 10}, {0, 2, 3, 7, 8}};
    static constexpr int kChords[4] = {5, 7, -3, -5};  // bass offsets from the root for bars 2-4
    constexpr int kSteps = 32;                          // four bars of eighth notes
    constexpr int kStepsPerBar = 8;

    // The extra xor gives music a different seed from an effect of the same name.
    uint64_t st = hashName(name) ^ 0x6d75736963ull;
    const int bpm = 92 + static_cast<int>(nextRandom(st) % 48);
    // Whole samples per step make the pattern repeat exactly, so only its first
    // pass is synthesised and the rest copied: a long track costs one pattern.
    const auto stepN = static_cast<size_t>(std::lround(rate * 60.0 / bpm / 2));
    // Taken back from the rounded stepN, not from the tempo, so note times agree with sample
    // positions. At 120 bpm a step is 5512.5 samples, rounded to 5513, and the pattern is 32 *
    // 5513 = 176416 samples, about 8 s.
    const double stepS = static_cast<double>(stepN) / rate;
    const size_t period = stepN * kSteps;
    const int* scale = kScales[nextRandom(st) % 3];
    const int root = 57 + static_cast<int>(nextRandom(st) % 12);

    double bassHz[4] = {midiHz(root - 12), 0, 0, 0};
    for (int b = 1; b < 4; ++b) bassHz[b] = midiHz(root - 12 + kChords[nextRandom(st) % 4]);

    // For each step: the step its note started on, its pitch (0 = rest) and its length.
    struct Step {
        int start;
        double hz;
        int len;
    };
    Step steps[kSteps];
    int degree = 5;
    // Fills each step once: a rest takes one step, a note one or two. Both steps of a long note
    // carry the same start, so its envelope runs on instead of restarting. The min trims a
    // two-step note drawn on step 31.
    for (int s = 0; s < kSteps;) {
        const uint64_t r = nextRandom(st);
        if (r % 7 == 0) {
            steps[s] = {s, 0.0, 1};
            ++s;
            continue;
        }
        // A walk of -2..2 scale degrees, held in 0..9, which is two octaves of a five-note scale.
        // Rests leave it where it was.
        degree = std::clamp(degree + static_cast<int>((r >> 8) % 5) - 2, 0, 9);
        const int len = std::min(((r >> 16) % 4 == 0) ? 2 : 1, kSteps - s);
        // Degree 7 in the first scale is 12 * 1 + scale[2] = 16 semitones above the root.
        const double hz = midiHz(root + 12 * (degree / 5) + scale[degree % 5]);
        for (int k = 0; k < len; ++k) steps[s + k] = {s, hz, len};
        s += len;
    }

    // One-pole low-pass: takes the edge off the square part of the voice.
    const double lp = 1 - std::exp(-kTwoPi * 3000.0 / rate);
    double lpState = 0;
    const size_t direct = std::min(pcm.size(), period);
    for (size_t i = 0; i < direct; ++i) {
        const double t = static_cast<double>(i) / rate;
        const int inPattern = static_cast<int>(i / stepN);
        const Step& step = steps[inPattern];

        double melody = 0;
        if (step.hz > 0) {
            const double tn = t - step.start * stepS;
            const double cycles = step.hz * tn;
            const double x = cycles - std::floor(cycles);
            // x is the position within the cycle: the triangle is 1 at x = 0, 0 at 0.25 and -1 at
            // 0.5.
            const double tri = 4 * std::abs(x - 0.5) - 1;
            const double sq = x < 0.5 ? 1.0 : -1.0;
            melody = (0.65 * tri + 0.35 * sq) * noteEnvelope(tn, step.len * stepS, 0.005, 0.6, 0.03);
        }
        // Runs during rests as well, so the filtered tail of the previous note dies away instead
        // of being cut.
        lpState += lp * (melody - lpState);

        const int bar = inPattern / kStepsPerBar;
        const double tb = t - bar * kStepsPerBar * stepS;
        const double bc = bassHz[bar] * tb;
        const double bx = bc - std::floor(bc);
        const double bassWave =
            (4 * std::abs(bx - 0.5) - 1) * noteEnvelope(tb, kStepsPerBar * stepS, 0.01, 0.5, 0.04);

        // The two voices together stay within 0.75 * kPeak = 0.3.
        pcm[i] = static_cast<float>(0.45 * kPeak * lpState + 0.3 * kPeak * bassWave);
    }
    // Copying in place works because pcm[i - period] is already final; later passes copy earlier
    // copies. A buffer no longer than one pattern skips this loop.
    for (size_t i = direct; i < pcm.size(); ++i) pcm[i] = pcm[i - period];
}

void putLe(std::FILE* f, uint32_t v, int bytes) {
    for (int b = 0; b < bytes; ++b) std::fputc(static_cast<int>((v >> (8 * b)) & 0xFF), f);
}

}  // namespace

SoundKind SoundSynth::parseKind(const std::string& kind) {
    if (kind == "effect") return SoundKind::Effect;
    if (kind == "music") return SoundKind::Music;
    if (kind == "silence") return SoundKind::Silence;
    throw std::invalid_argument("SoundSynth: unknown sound kind '" + kind + "'");
}

std::shared_ptr<Sound> SoundSynth::make(const std::string& name, int64_t lengthMs, const std::string& kind) {
    return make(name, lengthMs, parseKind(kind));
}

std::shared_ptr<Sound> SoundSynth::make(const std::string& name, int64_t lengthMs, SoundKind kind) {
    if (kind == SoundKind::Samples) throw std::invalid_argument("SoundSynth: sampled sounds come from Sound::fromSamples");
    return std::make_shared<Sound>(name, lengthMs, kind);
}

std::vector<float> SoundSynth::render(const std::string& name, int64_t lengthMs, SoundKind kind) {
    // Multiplying first keeps fractions of a second: 125 ms gives 2756 samples (2756.25
    // truncated). A negative length counts as 0 and yields an empty buffer.
    const int64_t n = std::max<int64_t>(0, lengthMs) * kSampleRate / 1000;
    std::vector<float> pcm(static_cast<size_t>(n), 0.0f);
    if (pcm.empty()) return pcm;
    switch (kind) {
        case SoundKind::Effect: renderEffect(name, pcm, kSampleRate); break;
        case SoundKind::Music: renderMusic(name, pcm, kSampleRate); break;
        case SoundKind::Silence:
        case SoundKind::Samples: return pcm;  // nothing to synthesise
    }
    fadeOutEnd(pcm, kSampleRate);
    return pcm;
}

bool SoundSynth::writeWav(const Sound& sound, const std::string& path) {
    const auto& pcm = sound.pcm();
    const auto rate = static_cast<uint32_t>(sound.sampleRate());
    const auto dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fputs("RIFF", f);
    // The RIFF size counts what follows this field: 4 bytes for WAVE, 24 for the fmt chunk, 8 for
    // the data header, then the samples.
    putLe(f, 36 + dataBytes, 4);
    std::fputs("WAVEfmt ", f);
    putLe(f, 16, 4);        // fmt chunk size
    putLe(f, 1, 2);         // PCM
    putLe(f, 1, 2);         // mono
    putLe(f, rate, 4);
    putLe(f, rate * 2, 4);  // byte rate
    putLe(f, 2, 2);         // block align
    putLe(f, 16, 2);        // bits per sample
    std::fputs("data", f);
    putLe(f, dataBytes, 4);
    for (float s : pcm) {
        const auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        putLe(f, static_cast<uint16_t>(v), 2);
    }
    const bool ok = std::ferror(f) == 0;
    // fclose is the left operand so that the file is closed even after a failed write, and its
    // result counts because buffered bytes may only reach the disk now.
    return std::fclose(f) == 0 && ok;
}

}  // namespace rt
