/*
 * Places the stage in a window and maps mouse positions back onto it. letterbox computes the
 * rectangle the stage fills, and windowToStage inverts that placement. PointerMapper applies the
 * inverse to presses, moves and releases, using the layout last given to setLayout. One flag, set
 * by an accepted press and cleared by its release, decides whether a position may leave the stage.
 */
#include "rt/sdl/window_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace rt {

double fitScale(int stageW, int stageH, int usableW, int usableH, double fraction) {
    if (stageW <= 0 || stageH <= 0 || usableW <= 0 || usableH <= 0) return 1.0;
    double s = std::min(usableW * fraction / stageW, usableH * fraction / stageH);
    return std::min(s, 1.0);
}

WindowSize windowSizeFor(int stageW, int stageH, double scale) {
    return {std::max(1, int(std::lround(stageW * scale))), std::max(1, int(std::lround(stageH * scale)))};
}

Viewport letterbox(int stageW, int stageH, int windowW, int windowH) {
    if (stageW <= 0 || stageH <= 0 || windowW <= 0 || windowH <= 0) return {};
    // Compare the aspects exactly in integers, then round only the scaled side, so a
    // window of the stage's exact aspect is filled with no one-pixel bar.
    Viewport vp;
    // A stage of 800 x 600 in a window of 1000 x 600 fails this test, so the height is filled, the
    // width becomes 800 and x becomes 100. Adding half the divisor before dividing rounds to
    // nearest, and 64-bit products keep large sizes from overflowing.
    if (int64_t(windowW) * stageH <= int64_t(windowH) * stageW) {
        vp.w = windowW;
        vp.h = std::max(1, int((int64_t(windowW) * stageH * 2 + stageW) / (int64_t(stageW) * 2)));
    } else {
        vp.h = windowH;
        vp.w = std::max(1, int((int64_t(windowH) * stageW * 2 + stageH) / (int64_t(stageH) * 2)));
    }
    vp.x = (windowW - vp.w) / 2;
    vp.y = (windowH - vp.h) / 2;
    return vp;
}

StagePoint windowToStage(const Viewport& vp, int stageW, int stageH, double wx, double wy, bool clamp) {
    StagePoint p;
    if (vp.w <= 0 || vp.h <= 0 || stageW <= 0 || stageH <= 0) return p;
    p.inside = wx >= vp.x && wx < vp.x + vp.w && wy >= vp.y && wy < vp.y + vp.h;
    // With a stage 800 wide shown 400 wide, the viewport's first pixel maps to 0.5 * 2 - 0.5 =
    // 0.5, midway between stage pixels 0 and 1.
    double sx = (wx - vp.x + 0.5) * stageW / vp.w - 0.5;
    double sy = (wy - vp.y + 0.5) * stageH / vp.h - 0.5;
    p.x = clamp ? std::clamp(sx, 0.0, double(stageW - 1)) : sx;
    p.y = clamp ? std::clamp(sy, 0.0, double(stageH - 1)) : sy;
    return p;
}

std::optional<InputRecord> PointerMapper::press(double wx, double wy) {
    StagePoint p = windowToStage(vp_, stageW_, stageH_, wx, wy);
    if (!p.inside) return std::nullopt;
    pressed_ = true;
    return InputRecord{InputRecord::Kind::Press, p.x, p.y, 0};
}

std::optional<InputRecord> PointerMapper::release(double wx, double wy) {
    if (!pressed_) return std::nullopt;
    pressed_ = false;
    StagePoint p = windowToStage(vp_, stageW_, stageH_, wx, wy, false);
    return InputRecord{InputRecord::Kind::Release, p.x, p.y, 0};
}

InputRecord PointerMapper::move(double wx, double wy) {
    StagePoint p = windowToStage(vp_, stageW_, stageH_, wx, wy, !pressed_);
    return InputRecord{InputRecord::Kind::Move, p.x, p.y, 0};
}

}  // namespace rt
