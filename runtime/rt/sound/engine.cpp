/*
 * Plays sounds on channels timed by the clock and mixes them into stereo output. A played channel
 * joins the active list; advance moves its position, shifts it to a second list when it ends, and
 * then dispatches its completion. mix reads only the active list and follows a separate cursor in
 * each channel, so rendering leaves positions alone. The engine shares ownership of its listed
 * channels, while each channel points back with a raw pointer that is cleared when it stops,
 * completes or loses its engine.
 */
#include "rt/sound/engine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "rt/sound/sound_log.h"
#include "rt/sys/context.h"

namespace rt {

namespace {

double clampVolume(double v) {
    if (!(v >= 0)) return 0;  // also NaN
    return std::min(v, 1.0);
}

std::string formatVolume(double v) {
    char buf[32];
    // The shortest text that reads back as the same double, whatever the locale; 32 characters are
    // enough for any of them.
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// Linear up to the knee, then a tanh curve with matching slope that approaches 1.
float softClip(float x) {
    constexpr float kKnee = 0.5f;
    const float a = std::fabs(x);
    if (a <= kKnee) return x;
    // An input of 1.0 gives 0.5 + 0.5 * tanh(1), about 0.88. Dividing by the same factor that
    // scales the curve makes its slope 1 at the knee.
    const float y = kKnee + (1 - kKnee) * std::tanh((a - kKnee) / (1 - kKnee));
    return std::copysign(y, x);
}

}  // namespace

// --- SoundChannel ---------------------------------------------------------------

SoundChannel::SoundChannel(Key, SoundEngine* engine, uint64_t id, std::shared_ptr<Sound> sound, int64_t startMs,
                           int loops, double volume, int64_t clockAtPlay)
    : engine_(engine),
      id_(id),
      sound_(std::move(sound)),
      startMs_(startMs),
      lengthMs_(sound_->lengthMs()),
      loops_(loops),
      volume_(volume),
      clockAtPlay_(clockAtPlay),
      position_(startMs),
      mixVolume_(volume) {}

SoundChannel::~SoundChannel() = default;

void SoundChannel::setVolume(double v) {
    v = clampVolume(v);
    // Compared after clamping, so asking for 1.5 on a channel already at 1 changes and logs
    // nothing.
    if (v == volume_) return;
    volume_ = v;
    if (engine_) engine_->record(id_, "volume " + sound_->name() + " vol=" + formatVolume(v));
}

void SoundChannel::stop() {
    if (state_ != State::Playing && state_ != State::Completing) return;
    auto keep = shared_from_this();  // the engine may hold the last reference
    SoundEngine* engine = engine_;
    // Only a playing channel can be in the active list. A completing one has already left it, and
    // advance passes over it once its state is Stopped.
    if (state_ == State::Playing) engine->release(this);
    state_ = State::Stopped;
    engine_ = nullptr;
    engine->record(id_, "stop " + sound_->name() + " at=" + std::to_string(position_));
}

bool SoundChannel::update(int64_t now) {
    elapsedMs_ = std::max<int64_t>(0, now - clockAtPlay_);
    const int64_t segment = lengthMs_ - startMs_;
    const int64_t total = (static_cast<int64_t>(loops_) + 1) * segment;
    // With length 1000, start 200 and one repeat, the segment is 800 and the total 1600: 900 ms
    // after the play the position is 200 + 100 = 300, and at 1600 the channel ends at 1000. A
    // start at the end makes the total 0, so it returns here before the modulo could divide by
    // zero.
    if (elapsedMs_ >= total) {
        position_ = lengthMs_;
        return true;
    }
    position_ = startMs_ + elapsedMs_ % segment;  // segment > 0 here, as total > elapsed >= 0
    return false;
}

void SoundChannel::render(float* out, int frames, int outRate) {
    const auto& pcm = sound_->pcm();
    const size_t n = pcm.size();
    if (n == 0) return;
    // Work in source samples counted from the play: monotonic, so loops need no
    // special case and the cursor survives a wrap.
    const double rate = sound_->sampleRate();
    const double begin = std::min(static_cast<double>(n), static_cast<double>(startMs_) * rate / 1000.0);
    const double segment = static_cast<double>(n) - begin;
    if (segment <= 0) return;
    const double total = (static_cast<double>(loops_) + 1) * segment;

    const double expected = static_cast<double>(elapsedMs_) * rate / 1000.0;
    const double behind = SoundEngine::kMixBehindMs * rate / 1000.0;
    const double ahead = SoundEngine::kMixAheadMs * rate / 1000.0;
    // At 44100 Hz the limits are 882 samples behind and 6615 ahead, so one second in, a cursor
    // from 43218 to 50715 reads on undisturbed. The initial -1 forces the first mix to start from
    // the clock.
    if (mixCursor_ < 0 || mixCursor_ < expected - behind || mixCursor_ > expected + ahead) mixCursor_ = expected;

    const double step = rate / outRate;
    // Going from 1 to 0.5 over 100 frames changes the volume by -0.005 a frame, and the last frame
    // lands on the new value. mix has already turned away frame counts below 1.
    const double dv = (volume_ - mixVolume_) / frames;
    for (int i = 0; i < frames; ++i) {
        const double e = mixCursor_ + i * step;
        // Past the last repeat the channel adds nothing, yet stays active until advance sees the
        // clock reach its end.
        if (e >= total) break;
        const double pos = begin + std::fmod(e, segment);
        const size_t idx = std::min(static_cast<size_t>(pos), n - 1);
        const double frac = pos - static_cast<double>(idx);
        const double a = pcm[idx];
        // The last sample has no successor and is held, rather than blended with the start of the
        // next repeat.
        const double b = idx + 1 < n ? pcm[idx + 1] : a;
        const double v = mixVolume_ + dv * (i + 1);
        const auto s = static_cast<float>((a + (b - a) * frac) * v);
        out[2 * i] += s;
        out[2 * i + 1] += s;
    }
    mixCursor_ += frames * step;
    mixVolume_ = volume_;
}

// --- SoundEngine ----------------------------------------------------------------

SoundEngine::SoundEngine(const Clock& clock, int maxChannels) : clock_(clock), maxChannels_(std::max(1, maxChannels)) {}

SoundEngine::~SoundEngine() {
    // Channels the game still holds must not reach back into a dead engine.
    for (auto& ch : active_) {
        ch->engine_ = nullptr;
        ch->state_ = SoundChannel::State::Stopped;
    }
    for (auto& ch : completing_) {
        ch->engine_ = nullptr;
        if (ch->state_ == SoundChannel::State::Completing) ch->state_ = SoundChannel::State::Stopped;
    }
}

void SoundEngine::setMaxChannels(int n) { maxChannels_ = std::max(1, n); }

std::shared_ptr<SoundChannel> SoundEngine::play(const std::shared_ptr<Sound>& sound, double startMs, int loops,
                                                double volume) {
    if (!sound) return nullptr;
    if (activeChannels() >= maxChannels_) {
        // Channel ids start at 1, so 0 marks a play that got no channel.
        record(0, "busy " + sound->name());
        return nullptr;
    }
    const int64_t length = sound->lengthMs();
    int64_t start = 0;  // NaN and negatives start at the beginning
    // Tested before rounding, so a huge or infinite start never reaches llround, which could not
    // represent it.
    if (startMs >= static_cast<double>(length))
        start = length;
    else if (startMs > 0)
        start = std::min<int64_t>(length, std::llround(startMs));
    loops = std::max(0, loops);
    volume = clampVolume(volume);
    auto ch = std::make_shared<SoundChannel>(SoundChannel::Key{}, this, ++nextId_, sound, start, loops, volume,
                                             clock_.nowMs());
    active_.push_back(ch);
    record(ch->id_, "play " + sound->name() + " at=" + std::to_string(start) + " loops=" + std::to_string(loops) +
                        " vol=" + formatVolume(volume));
    return ch;
}

void SoundEngine::advance() {
    if (advancing_) return;
    advancing_ = true;
    // Clears the flag on every way out, even when a listener throws; left set, it would turn each
    // later advance into a no-op.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{advancing_};

    const int64_t now = clock_.nowMs();
    // Ended channels leave the active list before any listener runs, so a handler
    // that restarts its sound finds a free channel.
    size_t kept = 0;
    // Survivors slide down in place and keep their start order: if the second of three ends, the
    // third moves to index 1 and the list shrinks to two.
    for (size_t i = 0; i < active_.size(); ++i) {
        auto& ch = active_[i];
        if (ch->update(now)) {
            ch->state_ = SoundChannel::State::Completing;
            completing_.push_back(std::move(ch));
        } else {
            if (kept != i) active_[kept] = std::move(ch);
            ++kept;
        }
    }
    active_.resize(kept);

    // By index: listeners may stop channels here (state checked), but cannot add
    // any, as a nested advance() returns at once.
    for (size_t i = 0; i < completing_.size(); ++i) {
        auto ch = completing_[i];
        if (ch->state_ != SoundChannel::State::Completing) continue;
        // Finished before the event goes out, so a listener that stops this same channel has no
        // effect.
        ch->state_ = SoundChannel::State::Completed;
        ch->engine_ = nullptr;
        record(ch->id_, "complete " + ch->sound_->name());
        Event e(ev::SOUND_COMPLETE);
        ch->dispatchEvent(e);
    }
    completing_.clear();
}

void SoundEngine::stopAll() {
    // Channels awaiting their completion stay listed; the dispatch loop skips stopped ones.
    std::vector<std::shared_ptr<SoundChannel>> all = std::move(active_);
    // The list is emptied first because stop erases from it through release, which would upset a
    // loop running over it.
    active_.clear();
    all.insert(all.end(), completing_.begin(), completing_.end());
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a->id_ < b->id_; });
    for (auto& ch : all) ch->stop();
}

void SoundEngine::mix(float* out, int frames, int sampleRate) {
    if (!out || frames <= 0) return;
    // Cleared before the rate is checked, so a rate of 0 or less yields silence instead of
    // leftover samples.
    std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
    if (sampleRate <= 0) return;
    for (auto& ch : active_) ch->render(out, frames, sampleRate);
    for (size_t i = 0; i < 2 * static_cast<size_t>(frames); ++i) out[i] = softClip(out[i]);
}

void SoundEngine::record(uint64_t channel, std::string line) {
    if (log_) log_->add(clock_.nowMs(), channel, std::move(line));
}

void SoundEngine::release(SoundChannel* ch) {
    active_.erase(std::remove_if(active_.begin(), active_.end(),
                                 [&](const std::shared_ptr<SoundChannel>& p) { return p.get() == ch; }),
                  active_.end());
}

}  // namespace rt
