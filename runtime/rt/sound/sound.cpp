/*
 * Holds a sound's name, length and samples, which are either given up front or synthesised on
 * first request.
 */
#include "rt/sound/sound.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "rt/sound/synth.h"

namespace rt {

Sound::Sound(std::string name, int64_t lengthMs, SoundKind kind)
    : name_(std::move(name)),
      lengthMs_(std::max<int64_t>(0, lengthMs)),
      kind_(kind),
      sampleRate_(SoundSynth::kSampleRate) {}

std::shared_ptr<Sound> Sound::fromSamples(std::string name, std::vector<float> mono, int sampleRate) {
    if (sampleRate <= 0) throw std::invalid_argument("Sound::fromSamples: sample rate must be positive");
    // For example, 1000 samples at 44100 Hz count as 22 ms.
    const auto lengthMs = static_cast<int64_t>(mono.size()) * 1000 / sampleRate;
    auto s = std::make_shared<Sound>(std::move(name), lengthMs, SoundKind::Samples);
    s->sampleRate_ = sampleRate;
    s->pcm_ = std::move(mono);
    s->ready_ = true;
    return s;
}

const std::vector<float>& Sound::pcm() const {
    // A flag rather than a test for emptiness, so a sound that renders to no samples is not
    // synthesised again.
    if (!ready_) {
        pcm_ = SoundSynth::render(name_, lengthMs_, kind_);
        ready_ = true;
    }
    return pcm_;
}

}  // namespace rt
