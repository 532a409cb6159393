#pragma once
// One alpha fade of a display object, stepped by a Fade.
#include <cstdint>
#include <functional>
#include <memory>

#include "rt/core/display.h"

class FadeProcess {
public:
    using Callback = std::function<void()>;

    FadeProcess(bool fadeOut, rt::DisplayObjectPtr object, uint32_t steps, double start, double end, Callback cb);

    uint32_t id;
    bool isFadeOut;
    rt::DisplayObjectPtr obj;  // dropped when the fade ends
    uint32_t duration;
    uint32_t current = 0;
    double startAlpha;
    double endAlpha;
    double diffAlpha;
    Callback callback;
};
