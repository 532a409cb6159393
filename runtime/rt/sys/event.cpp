/*
 * Keeps one list of listeners per object, all event types together and sorted by priority, and
 * calls those that match an event. dispatchEvent sets the target and runs the matching listeners
 * from a snapshot; invokeListener runs a single one by id, as the frame ticker needs. Listeners
 * may change the list or destroy the dispatcher while they run, so both paths hold the function by
 * shared pointer.
 */
#include "rt/sys/event.h"

#include <algorithm>

#include "rt/sys/context.h"

namespace rt {

namespace {
// One counter serves all dispatchers, so an id taken from one object never matches a listener of
// another. The first id is 1.
ListenerId nextListenerId() {
    static ListenerId next = 0;
    return ++next;
}
}  // namespace

EventDispatcher::EventDispatcher() : alive_(std::make_shared<int>(0)) {}

EventDispatcher::~EventDispatcher() = default;

ListenerId EventDispatcher::addEventListener(const std::string& type, Listener fn, int priority) {
    ListenerId id = nextListenerId();
    Entry entry{id, type, priority, std::make_shared<Listener>(std::move(fn))};
    // Stable insert: after every listener of equal or higher priority.
    auto pos = std::find_if(listeners_.begin(), listeners_.end(),
                            [&](const Entry& e) { return e.priority < priority; });
    // With priorities 5, 0 and -1 in the list, a new 0 goes in at index 2, before the -1.
    listeners_.insert(pos, std::move(entry));
    if (type == ev::ENTER_FRAME) {
        if (auto* ticker = FrameTicker::current()) ticker->add(*this, id);
    }
    return id;
}

void EventDispatcher::removeEventListener(ListenerId id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.id == id; }),
                     listeners_.end());
}

void EventDispatcher::removeEventListeners(const std::string& type) {
    listeners_.erase(
        std::remove_if(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.type == type; }),
        listeners_.end());
}

void EventDispatcher::removeAllEventListeners() { listeners_.clear(); }

bool EventDispatcher::hasEventListener(const std::string& type) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.type == type; });
}

bool EventDispatcher::isListening(ListenerId id) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.id == id; });
}

bool EventDispatcher::dispatchEvent(Event& e) {
    e.target = this;
    invokeListeners(e);
    return !e.defaultPrevented;
}

void EventDispatcher::invokeListeners(Event& e) {
    // Snapshot, then re-check each id: listeners may add or remove listeners,
    // and one removed during this dispatch must not run.
    std::vector<std::pair<ListenerId, std::shared_ptr<Listener>>> snapshot;
    for (auto& l : listeners_)
        if (l.type == e.type) snapshot.emplace_back(l.id, l.fn);
    std::weak_ptr<int> alive = alive_;
    e.currentTarget = this;
    for (auto& [id, fn] : snapshot) {
        // The token is tested first: a listener may have destroyed this object, and isListening
        // would then read a dead list.
        if (alive.expired() || !isListening(id)) continue;
        (*fn)(e);
        // stopPropagation alone does not end this loop; the object's other listeners still run.
        if (e.immediateStopped) break;
    }
}

void EventDispatcher::invokeListener(ListenerId id, Event& e) {
    for (auto& l : listeners_) {
        if (l.id != id) continue;
        auto fn = l.fn;  // keep it alive even if the listener removes itself
        e.target = e.currentTarget = this;
        (*fn)(e);
        // The listener may have changed the list or destroyed the object, so the loop must not go
        // on.
        return;
    }
}

}  // namespace rt
