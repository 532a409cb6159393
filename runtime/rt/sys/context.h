#pragma once
// The clock, timers and frame ticker that one running runtime shares with the
// objects it drives. A Context installs itself as the thread's current one for its
// lifetime, so display objects created anywhere (as game code does) find the ticker;
// a test simply builds its own Context.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "rt/sys/event.h"

namespace rt {

// Milliseconds since start. The loop advances it by whole frames
// (frames * 1000 / fps, computed from a base so that no rounding drifts);
// a jump moves it forward without running frames (a long absence).
class Clock {
public:
    int64_t nowMs() const { return baseMs_ + framesSinceBase_ * 1000 / rate_ + jumpedMs_; }
    // Wall-clock epoch milliseconds as the game sees them: a fixed start epoch plus nowMs().
    int64_t epochMs() const { return epochStartMs_ + nowMs(); }
    void setEpochStart(int64_t ms) { epochStartMs_ = ms; }

    void advanceFrame() { ++framesSinceBase_; }
    // The loop's own rate (never 0): changing it rebases so past time is kept exactly.
    void setRate(int fps);
    int rate() const { return rate_; }
    void jump(int64_t ms) { jumpedMs_ += ms; }
    uint64_t frameCount() const { return frames_ + framesSinceBase_; }

private:
    int rate_ = 24;
    int64_t baseMs_ = 0;
    int64_t framesSinceBase_ = 0;
    uint64_t frames_ = 0;
    int64_t jumpedMs_ = 0;
    int64_t epochStartMs_ = 1767225600000;  // 2026-01-01T00:00:00Z until the backend sets the real one
};

using TimerId = std::uint64_t;

// One-shot and repeating millisecond timers, run in the order they fall due,
// then in arming order.
class TimerQueue {
public:
    explicit TimerQueue(const Clock& clock) : clock_(clock) {}
    TimerId setTimeout(int64_t delayMs, std::function<void()> fn);
    TimerId setInterval(int64_t delayMs, std::function<void()> fn);
    void clear(TimerId id);
    bool isArmed(TimerId id) const { return timers_.count(id) != 0; }
    // Runs every timer due at the clock's current time (timers armed while running
    // fire at the earliest on the next call, so a 0 ms timer cannot loop forever).
    void runDue();
    size_t size() const { return timers_.size(); }
    // Disarms every timer (an application's end); their callbacks are released.
    void clearAll();

private:
    struct T {
        int64_t due;
        int64_t interval;  // 0 = one-shot
        std::shared_ptr<std::function<void()>> fn;
    };
    const Clock& clock_;
    TimerId next_ = 0;
    std::map<TimerId, T> timers_;
};

// Broadcasts the frame tick to every enter-frame listener in registration order,
// on or off the display tree. It holds no strong reference: a dead object is skipped.
class FrameTicker {
public:
    void add(EventDispatcher& d, ListenerId id);
    void tick();
    size_t size() const { return entries_.size(); }
    // Forgets every listener (an application's end): none of them is ticked again.
    void clear() { entries_.clear(); }
    static FrameTicker* current();

private:
    struct Entry {
        std::weak_ptr<void> alive;
        EventDispatcher* target;
        ListenerId id;
    };
    std::vector<Entry> entries_;
};

class Context {
public:
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    Clock clock;
    TimerQueue timers{clock};
    FrameTicker ticker;

    static Context* current();

private:
    Context* previous_;
};

// Milliseconds since start on the current context's clock (0 without one).
int64_t getTimer();

// A repeating or counted timer object that dispatches TIMER events.
class Timer : public EventDispatcher {
public:
    Timer(int64_t delayMs, int repeatCount = 0) : delay_(delayMs), repeatCount_(repeatCount) {}
    ~Timer() override;
    void start();
    void stop();
    void reset();
    bool running() const;
    int currentCount() const { return count_; }
    int64_t delay() const { return delay_; }
    void setDelay(int64_t ms);

private:
    void fire();
    int64_t delay_;
    int repeatCount_;
    int count_ = 0;
    TimerId id_ = 0;
};

}  // namespace rt
