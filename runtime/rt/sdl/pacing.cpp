#include "rt/sdl/pacing.h"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {
constexpr int64_t kSecondNs = 1'000'000'000;
constexpr int64_t kFrameUnits = 1'000'000'000'000;  // one frame in ns x milli-fps
// Longer gaps only matter as "more than the cap"; this keeps the products in range.
constexpr int64_t kMaxElapsedNs = 60 * kSecondNs;
}  // namespace

FramePacer::FramePacer(int maxFramesPerStep) : maxPerStep_(std::max(1, maxFramesPerStep)) {}

void FramePacer::setStageRate(double fps) {
    if (!std::isfinite(fps) || fps <= 0) return;
    milliFps_ = std::clamp<int64_t>(std::llround(fps * 1000), 10, 1'000'000);
}

int64_t FramePacer::periodNs() const { return (kFrameUnits + milliFps_ - 1) / milliFps_; }

int FramePacer::advance(int64_t elapsedNs) {
    // The wall clock is monotonic, but a caller's arithmetic may not be: never run back.
    acc_ += std::clamp<int64_t>(elapsedNs, 0, kMaxElapsedNs) * milliFps_;
    if (!started_) {
        started_ = true;
        acc_ += kFrameUnits;
    }
    int64_t due = acc_ / kFrameUnits;
    // The remainder keeps the phase, so after a dropped backlog frames stay evenly spaced.
    acc_ -= due * kFrameUnits;
    return int(std::min<int64_t>(due, maxPerStep_));
}

int64_t FramePacer::untilNextNs() const {
    return started_ ? (kFrameUnits - acc_ + milliFps_ - 1) / milliFps_ : 0;
}

AudioPacer::AudioPacer(int sampleRate, int64_t targetFrames)
    : sampleRate_(std::max(1, sampleRate)), target_(std::max<int64_t>(1, targetFrames)) {}

int64_t AudioPacer::framesToMix(int64_t elapsedNs, int64_t queuedFrames) {
    wallNs_ += std::max<int64_t>(0, elapsedNs);
    // From the running total, so no fraction of a sample is lost between iterations.
    // (Overflow needs some 6,000 years at 48 kHz.)
    int64_t covered = wallNs_ / kSecondNs * sampleRate_ + wallNs_ % kSecondNs * sampleRate_ / kSecondNs;
    int64_t due = covered - wallFrames_;
    wallFrames_ = covered;
    queuedFrames = std::max<int64_t>(0, queuedFrames);
    int64_t after = queuedFrames + due;
    if (after < target_ / 2 || after > 2 * target_) return std::max<int64_t>(0, target_ - queuedFrames);
    return due;
}

}  // namespace rt
