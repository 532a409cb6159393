/*
 * Drives time for a running runtime: a clock counted in frames, a queue of callbacks due at clock
 * times, a per-frame broadcast, and the thread's pointer to the current Context. A Timer holds
 * just an id in the current context's queue: start() arms an interval, runDue() calls fire(), and
 * fire() dispatches the events. Callbacks and listeners may arm, clear or destroy things, so
 * runDue() and tick() work from copies when they call out.
 */
#include "rt/sys/context.h"

#include <algorithm>
#include <utility>

namespace rt {

namespace {
thread_local Context* g_currentContext = nullptr;
}

void Clock::setRate(int fps) {
    if (fps <= 0 || fps == rate_) return;
    // Banks the time run so far at the old rate, so rate_ must change last: 36 frames at 24 fps
    // add 1500 ms. Otherwise past frames would be recounted at the new rate and nowMs() would
    // jump.
    baseMs_ += framesSinceBase_ * 1000 / rate_;
    frames_ += framesSinceBase_;
    framesSinceBase_ = 0;
    rate_ = fps;
}

TimerId TimerQueue::setTimeout(int64_t delayMs, std::function<void()> fn) {
    TimerId id = ++next_;
    timers_[id] = {clock_.nowMs() + std::max<int64_t>(0, delayMs), 0,
                   std::make_shared<std::function<void()>>(std::move(fn))};
    return id;
}

TimerId TimerQueue::setInterval(int64_t delayMs, std::function<void()> fn) {
    TimerId id = ++next_;
    // At least 1, because an interval of 0 marks a one-shot in runDue().
    int64_t interval = std::max<int64_t>(1, delayMs);
    timers_[id] = {clock_.nowMs() + interval, interval, std::make_shared<std::function<void()>>(std::move(fn))};
    return id;
}

void TimerQueue::clear(TimerId id) { timers_.erase(id); }

void TimerQueue::clearAll() {
    // Released outside the map: a callback's last owner may disarm its own timer as it goes.
    auto old = std::exchange(timers_, {});
    old.clear();
}

void TimerQueue::runDue() {
    const int64_t now = clock_.nowMs();
    // Ids only grow, so a timer armed by a callback below lies above this mark and is passed over
    // in this call.
    const TimerId lastArmed = next_;
    for (;;) {
        // Earliest due first; ties by id, which is arming order.
        auto best = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->first > lastArmed || it->second.due > now) continue;
            // The map is walked in rising id order, so the strict comparison leaves the lower id
            // in place on a tie.
            if (best == timers_.end() || it->second.due < best->second.due) best = it;
        }
        if (best == timers_.end()) return;
        TimerId id = best->first;
        // Shares ownership so the callback survives clearing its own timer while it runs. The
        // entry is updated or erased before the call, since best may no longer be valid
        // afterwards.
        auto fn = best->second.fn;
        if (best->second.interval > 0) {
            // Due at 100 with interval 50: at 120 the next is 150; at 400, 150 is already past, so
            // it becomes 450.
            best->second.due += best->second.interval;
            // An interval that fell far behind (a clock jump) fires once, not in a burst.
            if (best->second.due <= now) best->second.due = now + best->second.interval;
        } else {
            timers_.erase(best);
        }
        (*fn)();
        (void)id;
    }
}

void FrameTicker::add(EventDispatcher& d, ListenerId id) { entries_.push_back({d.lifetime(), &d, id}); }

void FrameTicker::tick() {
    // Drop dead or removed entries first, then tick a snapshot: listeners added
    // during this tick start with the next one.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry& e) { return e.alive.expired() || !e.target->isListening(e.id); }),
                   entries_.end());
    std::vector<Entry> snapshot = entries_;
    for (auto& e : snapshot) {
        auto keep = e.alive.lock();
        // Checked again because an earlier listener in this tick may have destroyed this target or
        // removed this listener.
        if (!keep || !e.target->isListening(e.id)) continue;
        Event frame(ev::ENTER_FRAME);
        e.target->invokeListener(e.id, frame);
    }
}

FrameTicker* FrameTicker::current() { return g_currentContext ? &g_currentContext->ticker : nullptr; }

// Contexts nest like a stack: destroy them in reverse order of creation, so that each restores the
// one it replaced.
Context::Context() : previous_(g_currentContext) { g_currentContext = this; }

Context::~Context() {
    if (g_currentContext == this) g_currentContext = previous_;
}

Context* Context::current() { return g_currentContext; }

int64_t getTimer() { return g_currentContext ? g_currentContext->clock.nowMs() : 0; }

Timer::~Timer() { stop(); }

bool Timer::running() const { return id_ && Context::current() && Context::current()->timers.isArmed(id_); }

void Timer::start() {
    if (running() || !Context::current()) return;
    id_ = Context::current()->timers.setInterval(delay_, [this] { fire(); });
}

void Timer::stop() {
    if (id_ && Context::current()) Context::current()->timers.clear(id_);
    id_ = 0;
}

void Timer::reset() {
    stop();
    count_ = 0;
}

void Timer::setDelay(int64_t ms) {
    // Read before stop() zeroes id_. A running timer then waits a full new delay from now, and its
    // count is kept.
    bool was = running();
    stop();
    delay_ = ms;
    if (was) start();
}

void Timer::fire() {
    ++count_;
    // A listener may destroy this Timer during the dispatch, so the token is taken first and no
    // member is touched once it has expired.
    auto alive = lifetime();
    Event e(ev::TIMER);
    dispatchEvent(e);
    if (alive.expired()) return;
    if (repeatCount_ > 0 && count_ >= repeatCount_) {
        // Stops before announcing completion, so that a listener can call start() again; start()
        // does nothing while the timer is running.
        stop();
        Event done(ev::TIMER_COMPLETE);
        dispatchEvent(done);
    }
}

}  // namespace rt
