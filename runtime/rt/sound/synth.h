#pragma once
// Placeholder sounds, generated deterministically from their names so that the
// same asset always sounds the same and different assets are easy to tell apart
// by ear:
//   effect  - one tone with a quick attack and a decay; pitch, glide and timbre
//             come from a hash of the name
//   music   - a repeating four-bar melody over a bass line, in a soft
//             triangle/square voice; tempo, key, scale and notes come from the name
//   silence - zeros
// Everything is mono at kSampleRate, peaks stay below 0.5 so that one sound
// passes the mixer's soft clipper unchanged, and the last few milliseconds fade
// to zero so that a restarted or looping sound does not click.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rt/sound/sound.h"

namespace rt {

struct SoundSynth {
    static constexpr int kSampleRate = 22050;

    // kind is "effect", "music" or "silence"; anything else throws std::invalid_argument.
    // The PCM is rendered lazily (Sound::pcm).
    static std::shared_ptr<Sound> make(const std::string& name, int64_t lengthMs, const std::string& kind);
    static std::shared_ptr<Sound> make(const std::string& name, int64_t lengthMs, SoundKind kind);
    static SoundKind parseKind(const std::string& kind);

    // The samples make() would produce: lengthMs * kSampleRate / 1000 of them.
    static std::vector<float> render(const std::string& name, int64_t lengthMs, SoundKind kind);

    // Writes the sound as a 16-bit mono PCM WAV file at its own rate, for listening
    // while debugging. Returns false when the file cannot be written.
    static bool writeWav(const Sound& sound, const std::string& path);
};

}  // namespace rt
