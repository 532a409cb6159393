#pragma once
// Events and dispatchers. Listeners are identified by the id that adding them
// returns (a std::function cannot be compared), and a listener removed while an
// event is being dispatched is not called any more.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt {

class EventDispatcher;

namespace ev {
inline constexpr const char* ENTER_FRAME = "enterFrame";
inline constexpr const char* ADDED = "added";
inline constexpr const char* REMOVED = "removed";
inline constexpr const char* ADDED_TO_STAGE = "addedToStage";
inline constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
inline constexpr const char* MOUSE_DOWN = "mouseDown";
inline constexpr const char* MOUSE_UP = "mouseUp";
inline constexpr const char* MOUSE_MOVE = "mouseMove";
inline constexpr const char* CLICK = "click";
inline constexpr const char* ROLL_OVER = "rollOver";
inline constexpr const char* ROLL_OUT = "rollOut";
inline constexpr const char* ACTIVATE = "activate";
inline constexpr const char* DEACTIVATE = "deactivate";
inline constexpr const char* EXITING = "exiting";
inline constexpr const char* KEY_DOWN = "keyDown";
inline constexpr const char* KEY_UP = "keyUp";
inline constexpr const char* COMPLETE = "complete";
inline constexpr const char* SOUND_COMPLETE = "soundComplete";
inline constexpr const char* TIMER = "timer";
inline constexpr const char* TIMER_COMPLETE = "timerComplete";
inline constexpr const char* STATUS = "status";
inline constexpr const char* IO_ERROR = "ioError";
inline constexpr const char* CHANGE = "change";
}  // namespace ev

struct Event {
    explicit Event(std::string type_, bool bubbles_ = false) : type(std::move(type_)), bubbles(bubbles_) {}
    virtual ~Event() = default;

    std::string type;
    bool bubbles = false;
    EventDispatcher* target = nullptr;         // set by dispatch
    EventDispatcher* currentTarget = nullptr;  // set by dispatch

    void stopPropagation() { propagationStopped = true; }
    void stopImmediatePropagation() { propagationStopped = immediateStopped = true; }
    void preventDefault() { defaultPrevented = true; }
    bool isDefaultPrevented() const { return defaultPrevented; }

    bool propagationStopped = false;
    bool immediateStopped = false;
    bool defaultPrevented = false;
};

struct MouseEvent : Event {
    using Event::Event;
    double stageX = 0, stageY = 0;  // design-stage coordinates
    double localX = 0, localY = 0;  // in currentTarget's space; writable, as handlers adjust them
    bool buttonDown = false;
};

struct KeyboardEvent : Event {
    using Event::Event;
    int keyCode = 0;
};

namespace key {
inline constexpr int BACK = 0x01000016;  // the device back key; Escape maps to it on the desktop
inline constexpr int ESCAPE = 27;
inline constexpr int ENTER = 13;
inline constexpr int SPACE = 32;
}  // namespace key

// A status report from a native extension or a service: a code and a level.
struct StatusEvent : Event {
    StatusEvent(std::string code_, std::string level_) : Event(ev::STATUS), code(std::move(code_)), level(std::move(level_)) {}
    std::string code;
    std::string level;
};

struct ErrorEvent : Event {
    ErrorEvent(std::string type_, std::string text_, int errorId_ = 0)
        : Event(std::move(type_)), text(std::move(text_)), errorId(errorId_) {}
    std::string text;
    int errorId = 0;
};

using ListenerId = std::uint64_t;
using Listener = std::function<void(Event&)>;

class EventDispatcher : public std::enable_shared_from_this<EventDispatcher> {
public:
    EventDispatcher();
    virtual ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Returns an id, never 0. Higher priority runs first; equal priority in adding order.
    // Enter-frame listeners are ticked by the current frame ticker whether or not the
    // object is on the display tree.
    ListenerId addEventListener(const std::string& type, Listener fn, int priority = 0);
    // Typed convenience: the handler receives the event cast to E.
    template <class E>
    ListenerId on(const std::string& type, std::function<void(E&)> fn, int priority = 0) {
        return addEventListener(type, [f = std::move(fn)](Event& e) { f(static_cast<E&>(e)); }, priority);
    }
    void removeEventListener(ListenerId id);
    void removeEventListeners(const std::string& type);
    void removeAllEventListeners();
    bool hasEventListener(const std::string& type) const;
    bool isListening(ListenerId id) const;
    // Listeners registered on this object, of every type (tests of tear-down).
    size_t listenerCount() const { return listeners_.size(); }

    // Dispatches to this object only (display objects override to bubble).
    // Returns false when a listener called preventDefault.
    virtual bool dispatchEvent(Event& e);

    // Calls the listeners of this object for `e` (used by the bubbling walk).
    void invokeListeners(Event& e);
    // Calls one listener, if it is still registered (used by the frame ticker).
    void invokeListener(ListenerId id, Event& e);

    // A token that expires when this object is destroyed; registries keep it
    // instead of a strong reference.
    std::weak_ptr<void> lifetime() const { return alive_; }

private:
    struct Entry {
        ListenerId id;
        std::string type;
        int priority;
        std::shared_ptr<Listener> fn;
    };
    std::vector<Entry> listeners_;
    std::shared_ptr<int> alive_;
};

}  // namespace rt
