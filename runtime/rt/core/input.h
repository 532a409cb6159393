#pragma once
// Pointer and key input: the backends queue records, the loop delivers them at the
// start of the frame against the tree as the last frame left it.
#include <deque>
#include <utility>
#include <memory>
#include <vector>

#include "rt/core/stage.h"

namespace rt {

struct InputRecord {
    enum class Kind { Press, Move, Release, KeyDown, KeyUp } kind;
    double x = 0, y = 0;  // stage coordinates
    int keyCode = 0;
};

// One pointer (the primary touch, or the mouse): press, move, release, click when
// press and release hit the same object, and roll-over/roll-out along the chain of
// objects under the pointer.
class PointerDispatcher {
public:
    explicit PointerDispatcher(Stage& stage) : stage_(stage) {}
    void deliver(const InputRecord& r);
    bool pressed() const { return pressed_; }
    // Who took the last event (for tests and the headless player).
    DisplayObject* lastTarget() const { return static_cast<DisplayObject*>(lastTarget_.lock().get()); }

    // Key events go to the stage; the back key's default (leaving the app) is
    // cancelled when a handler calls preventDefault. Returns whether it was cancelled.
    bool deliverKey(const InputRecord& r);

    // Forgets the press and the objects under the pointer (an application's end).
    void reset() {
        pressed_ = false;
        pressTarget_.reset();
        hoverChain_.clear();
        lastTarget_.reset();
    }

private:
    DisplayObject* targetAt(double x, double y);
    void mouseEvent(DisplayObject* target, const char* type, double x, double y);
    void updateHover(DisplayObject* target, double x, double y);

    Stage& stage_;
    bool pressed_ = false;
    std::weak_ptr<EventDispatcher> pressTarget_;
    std::vector<std::weak_ptr<EventDispatcher>> hoverChain_;  // innermost first
    std::weak_ptr<EventDispatcher> lastTarget_;
};

class InputQueue {
public:
    void push(const InputRecord& r) { records_.push_back(r); }
    bool empty() const { return records_.empty(); }
    std::deque<InputRecord> take() { return std::exchange(records_, {}); }
    void clear() { records_.clear(); }

private:
    std::deque<InputRecord> records_;
};

}  // namespace rt
