#pragma once
// A named sound asset: a length in milliseconds and mono float PCM.
//
// There are no recorded sounds, so assets are normally placeholders made by
// SoundSynth (rt/sound/synth.h). Their PCM is rendered on the first call to pcm(),
// which only mixing makes, so headless runs never spend time synthesising.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rt {

enum class SoundKind {
    Effect,   // a short tone, pitch chosen from the name
    Music,    // a looping melody, note sequence chosen from the name
    Silence,  // all zeros
    Samples,  // PCM given up front (Sound::fromSamples)
};

class Sound {
public:
    // A synthesised sound; see SoundSynth::make, which is the usual way to get one.
    // A negative length counts as 0.
    Sound(std::string name, int64_t lengthMs, SoundKind kind);

    // A sound from given mono samples at any positive rate (throws
    // std::invalid_argument otherwise). Its length is the whole milliseconds the
    // samples cover, rounded down.
    static std::shared_ptr<Sound> fromSamples(std::string name, std::vector<float> mono, int sampleRate);

    const std::string& name() const { return name_; }
    int64_t lengthMs() const { return lengthMs_; }
    SoundKind kind() const { return kind_; }
    int sampleRate() const { return sampleRate_; }

    // Mono samples at sampleRate(); synthesised on the first call.
    const std::vector<float>& pcm() const;
    bool pcmReady() const { return ready_; }

private:
    std::string name_;
    int64_t lengthMs_;
    SoundKind kind_;
    int sampleRate_;
    mutable std::vector<float> pcm_;
    mutable bool ready_ = false;
};

}  // namespace rt
