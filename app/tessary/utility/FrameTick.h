#pragma once
// A per-frame call owned by the object that makes it: the frame listener lives on a
// private dispatcher, so it ends when this is destroyed or reset, and can never call
// into an owner that is gone.
#include <functional>
#include <memory>

#include "rt/core/display.h"

class FrameTick {
public:
    explicit FrameTick(std::function<void()> fn) : dispatcher_(std::make_shared<rt::Sprite>()) {
        dispatcher_->addEventListener(rt::ev::ENTER_FRAME, [f = std::move(fn)](rt::Event&) { f(); });
    }

private:
    std::shared_ptr<rt::Sprite> dispatcher_;
};
