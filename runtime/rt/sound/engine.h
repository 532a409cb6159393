#pragma once
// The platform sound API: channels that play sounds against the runtime clock.
//
// Positions belong to the clock, not to the audio device. The loop calls
// SoundEngine::advance() once per frame; every playing channel's position then
// moves by the virtual milliseconds elapsed since it started, and channels that
// reached the end of their last loop dispatch SOUND_COMPLETE from inside
// advance(), in the order they were started. A headless run never mixes, yet its
// positions and completions are exactly those of a run with audio output.
//
// Timing, in whole milliseconds: a channel started at position s of a sound of
// length L, with `loops` repeats, plays the segment [s, L) loops + 1 times (each
// repeat restarts at s) and completes on the first advance() at which
//     clock.nowMs() - (clock time at play) >= (loops + 1) * (L - s).
// A start at or beyond the end therefore completes on the next advance().
//
// Everything runs on the thread that owns the clock; nothing here locks.
#include <cstdint>
#include <memory>
#include <vector>

#include "rt/sound/sound.h"
#include "rt/sys/event.h"

namespace rt {

class Clock;
class SoundEngine;
class SoundLog;

class SoundChannel : public EventDispatcher {
    struct Key {
        explicit Key() = default;
    };
    friend class SoundEngine;

public:
    // Channels come from SoundEngine::play; the key keeps anyone else from making one.
    SoundChannel(Key, SoundEngine* engine, uint64_t id, std::shared_ptr<Sound> sound, int64_t startMs, int loops,
                 double volume, int64_t clockAtPlay);
    ~SoundChannel() override;

    // In ms within the sound, as of the last advance() (startMs right after play).
    // With loops it wraps back to startMs; once stopped or complete it stays where it ended.
    double position() const { return static_cast<double>(position_); }

    double volume() const { return volume_; }
    // Clamped to [0, 1] (NaN counts as 0). Takes effect at the next mix, ramped over
    // that mix so that fades do not crackle. Only changes of a playing channel are logged.
    void setVolume(double v);

    // Stops playing; no completion follows. Does nothing once stopped or complete.
    void stop();

    bool playing() const { return state_ == State::Playing; }
    const std::shared_ptr<Sound>& sound() const { return sound_; }
    int loops() const { return loops_; }
    // Unique within its engine, counting from 1; the log refers to channels by it.
    uint64_t id() const { return id_; }

private:
    enum class State { Playing, Completing, Stopped, Completed };

    // Moves the position to `now`; returns true when the last loop has ended.
    bool update(int64_t now);
    void render(float* stereoOut, int frames, int sampleRate);

    SoundEngine* engine_;  // null once the channel is finished or its engine is gone
    uint64_t id_;
    std::shared_ptr<Sound> sound_;
    int64_t startMs_;
    int64_t lengthMs_;
    int loops_;
    double volume_;
    int64_t clockAtPlay_;
    int64_t elapsedMs_ = 0;
    int64_t position_;
    State state_ = State::Playing;
    // Mixing keeps its own read cursor (in source samples since play) so that
    // consecutive mixes join seamlessly; see SoundEngine::mix.
    double mixCursor_ = -1;
    double mixVolume_;
};

class SoundEngine {
public:
    static constexpr int kDefaultMaxChannels = 32;

    // The engine reads the clock; it must outlive the engine.
    explicit SoundEngine(const Clock& clock, int maxChannels = kDefaultMaxChannels);
    ~SoundEngine();
    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    // Starts `sound` at startMs (rounded to whole ms, clamped to [0, length]) with
    // `loops` repeats (negative counts as 0) at `volume` (clamped as setVolume).
    // Returns nullptr when every channel is in use, or when sound is null.
    // The engine keeps a playing channel alive; the caller need not hold it.
    std::shared_ptr<SoundChannel> play(const std::shared_ptr<Sound>& sound, double startMs = 0, int loops = 0,
                                       double volume = 1.0);

    // Once per frame: moves positions to the clock's time and dispatches completions.
    // A listener may play, stop or stopAll; a nested advance() does nothing.
    void advance();

    // Stops every channel, in start order, with no completions (also channels whose
    // completion is still to be dispatched in the current advance()).
    void stopAll();

    int activeChannels() const { return static_cast<int>(active_.size()); }
    int maxChannels() const { return maxChannels_; }
    // At least 1. Lowering it below activeChannels() stops nothing; plays are refused
    // until enough channels have finished.
    void setMaxChannels(int n);

    // Renders `frames` interleaved stereo frames at sampleRate into stereoOut
    // (overwritten): every playing channel, linearly resampled, scaled by its volume,
    // summed and soft-clipped (linear up to 0.5, then easing towards 1, never beyond).
    // Each channel reads on from where its previous mix ended while that stays within
    // kMixBehindMs behind or kMixAheadMs ahead of its clock position; otherwise (the
    // first mix, a clock jump, a stall) it reads from the clock position. mix() never
    // moves positions.
    void mix(float* stereoOut, int frames, int sampleRate);
    static constexpr int kMixBehindMs = 20;
    static constexpr int kMixAheadMs = 150;

    // An optional recorder; the engine does not own it. Null turns logging off.
    void setLog(SoundLog* log) { log_ = log; }
    SoundLog* log() const { return log_; }

private:
    friend class SoundChannel;
    void record(uint64_t channel, std::string line);
    void release(SoundChannel* ch);

    const Clock& clock_;
    int maxChannels_;
    uint64_t nextId_ = 0;
    std::vector<std::shared_ptr<SoundChannel>> active_;      // playing, in start order
    std::vector<std::shared_ptr<SoundChannel>> completing_;  // ended in this advance(), awaiting dispatch
    SoundLog* log_ = nullptr;
    bool advancing_ = false;
};

}  // namespace rt
