#pragma once
// How the window loop turns wall time into work: runtime frames at the stage's rate
// and sound samples for the device queue. Pure arithmetic on nanoseconds, so the
// pacing is tested without a clock or a display. The runtime itself only ever sees
// whole frames (its clock is virtual); the wall clock decides when they are due.
#include <cstdint>

namespace rt {

class FramePacer {
public:
    // At most `maxFramesPerStep` frames run per loop iteration; a longer backlog
    // (the machine stalled, the window was dragged) is dropped instead of chased, so
    // a slow frame cannot make the next iteration slower still.
    explicit FramePacer(int maxFramesPerStep = 4);

    // The stage's frame rate; 0 (suspended), negative or non-finite keeps the last
    // usable rate, as the runtime's loop goes on ticking while the stage is suspended.
    // Rates are kept to a thousandth of a frame per second, within [0.01, 1000].
    void setStageRate(double fps);
    double rate() const { return double(milliFps_) / 1000; }
    int64_t periodNs() const;

    // Adds elapsed wall time and returns how many frames are due now. The first call
    // always owes one frame, so the loop starts at once.
    int advance(int64_t elapsedNs);
    // Wall time until the next frame falls due (0 when one is due already).
    int64_t untilNextNs() const;

private:
    int maxPerStep_;
    int64_t milliFps_ = 24'000;
    // Wall time owed to frames not yet run, in ns x milliFps_, so that a frame costs
    // exactly 10^12 units and whole-number rates never drift; under one frame after
    // advance().
    int64_t acc_ = 0;
    bool started_ = false;
};

// Sample frames to mix per iteration: exactly those the elapsed wall time covers, as
// long as that keeps the device queue between half and twice its target depth.
// Otherwise the queue is brought back to the target: after a stall drained it, at
// once (one gap instead of a gap on every later iteration) and without queueing the
// whole stall's worth; when the device consumes slower than the wall clock, by
// holding back until it has played the excess.
class AudioPacer {
public:
    AudioPacer(int sampleRate, int64_t targetFrames);
    int sampleRate() const { return sampleRate_; }
    int64_t targetFrames() const { return target_; }

    // `queuedFrames` is what the device still holds before this iteration's samples.
    int64_t framesToMix(int64_t elapsedNs, int64_t queuedFrames);

private:
    int sampleRate_;
    int64_t target_;
    int64_t wallNs_ = 0;       // wall time seen so far
    int64_t wallFrames_ = 0;   // sample frames that wall time covers, already accounted
};

}  // namespace rt
