/*
 * Turns input records into events on the display tree. A pointer record is hit-tested, then the
 * hover chain is brought up to date, and then the mouse event goes to the object that was hit.
 * Press target and hover chain persist between records as weak references, so they keep no object
 * alive. Key records skip hit testing.
 */
#include "rt/core/input.h"

#include <algorithm>

namespace rt {

DisplayObject* PointerDispatcher::targetAt(double x, double y) {
    DisplayObject* t = stage_.hitTarget(x, y);
    // Over empty space the stage itself is the target, so callers need no null check.
    return t ? t : &stage_;
}

void PointerDispatcher::mouseEvent(DisplayObject* target, const char* type, double x, double y) {
    MouseEvent e(type, true);
    e.stageX = x;
    e.stageY = y;
    e.buttonDown = pressed_;
    lastTarget_ = target->weak_from_this();
    target->dispatchEvent(e);
}

void PointerDispatcher::updateHover(DisplayObject* target, double x, double y) {
    std::vector<std::shared_ptr<EventDispatcher>> now;
    // Strong references keep both chains alive while listeners run. If the pointer goes from B to
    // C, both children of A, only B gets ROLL_OUT and only C gets ROLL_OVER, as A is in both
    // lists.
    for (DisplayObject* o = target; o; o = o->parent()) now.push_back(o->shared_from_this());
    std::vector<std::shared_ptr<EventDispatcher>> before;
    for (auto& w : hoverChain_)
        if (auto s = w.lock()) before.push_back(s);
    auto in = [](const auto& list, const std::shared_ptr<EventDispatcher>& o) {
        return std::find(list.begin(), list.end(), o) != list.end();
    };
    auto send = [&](const std::shared_ptr<EventDispatcher>& o, const char* type) {
        MouseEvent e(type, false);
        e.stageX = x;
        e.stageY = y;
        e.buttonDown = pressed_;
        auto* d = static_cast<DisplayObject*>(o.get());
        Point lp = d->globalToLocal({x, y});
        e.localX = lp.x;
        e.localY = lp.y;
        o->dispatchEvent(e);
    };
    for (auto& o : before)  // innermost first
        if (!in(now, o)) send(o, ev::ROLL_OUT);
    for (auto it = now.rbegin(); it != now.rend(); ++it)  // outermost first
        if (!in(before, *it)) send(*it, ev::ROLL_OVER);
    hoverChain_.clear();
    for (auto& o : now) hoverChain_.push_back(o);
}

void PointerDispatcher::deliver(const InputRecord& r) {
    stage_.setMousePosition(r.x, r.y);
    DisplayObject* target = targetAt(r.x, r.y);
    // Holds the target through listeners that may drop it, and serves as its identity for the
    // click test.
    auto keep = target->shared_from_this();
    switch (r.kind) {
        case InputRecord::Kind::Press:
            updateHover(target, r.x, r.y);
            // Set after the hover update, so roll events of a press still report the button up,
            // and those of a release report it down.
            pressed_ = true;
            pressTarget_ = keep;
            mouseEvent(target, ev::MOUSE_DOWN, r.x, r.y);
            break;
        case InputRecord::Kind::Move:
            updateHover(target, r.x, r.y);
            mouseEvent(target, ev::MOUSE_MOVE, r.x, r.y);
            break;
        case InputRecord::Kind::Release: {
            updateHover(target, r.x, r.y);
            pressed_ = false;
            mouseEvent(target, ev::MOUSE_UP, r.x, r.y);
            // Read after MOUSE_UP, so a listener that calls reset() there also cancels the click.
            auto pressed = pressTarget_.lock();
            pressTarget_.reset();
            // A click needs the press and the release on the same object, which must
            // still be where the pointer is (a slide-off cancels it).
            if (pressed && pressed == keep) mouseEvent(target, ev::CLICK, r.x, r.y);
            break;
        }
        default:
            break;
    }
}

bool PointerDispatcher::deliverKey(const InputRecord& r) {
    // Any kind but KeyDown is sent as KEY_UP, so pass key records only.
    KeyboardEvent e(r.kind == InputRecord::Kind::KeyDown ? ev::KEY_DOWN : ev::KEY_UP, true);
    e.keyCode = r.keyCode;
    stage_.dispatchEvent(e);
    return e.isDefaultPrevented();
}

}  // namespace rt
