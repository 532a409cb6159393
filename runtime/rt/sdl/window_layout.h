#pragma once
// Where the stage lands in the window, and how window pixels map back to stage
// coordinates. Pure arithmetic, no SDL, so it is tested without a display.
#include <optional>

#include "rt/core/input.h"

namespace rt {

// The rectangle the stage is drawn into, in window pixels.
struct Viewport {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Viewport&) const = default;
};

struct WindowSize {
    int w = 0, h = 0;
    bool operator==(const WindowSize&) const = default;
};

// Scale at which the stage fits `fraction` of the usable display area, aspect kept.
// Never above 1: on a display large enough the window shows the frame pixel for pixel.
double fitScale(int stageW, int stageH, int usableW, int usableH, double fraction = 0.9);

// The initial window size for a stage at `scale` (rounded, at least 1 x 1).
WindowSize windowSizeFor(int stageW, int stageH, double scale);

// The largest stage-shaped rectangle inside the window, centred; the rest is bars.
// A window of exactly the stage size gives the stage rectangle at the origin.
Viewport letterbox(int stageW, int stageH, int windowW, int windowH);

// Whether the viewport shows the frame unscaled (the only case drawn with nearest
// filtering and guaranteed pixel-identical to the frame).
inline bool isUnscaled(const Viewport& vp, int stageW, int stageH) { return vp.w == stageW && vp.h == stageH; }

struct StagePoint {
    double x = 0, y = 0;  // clamped into the stage, unless asked for unclamped
    bool inside = false;  // the window pixel lies on the stage, not in a bar
};

// Maps the window pixel (wx, wy) to stage coordinates: the pixel's centre is mapped,
// so the result is unbiased at any scale and exactly (wx - vp.x, wy - vp.y) at
// scale 1. Points in the bars, or past the window's edge, are clamped to the nearest
// stage pixel unless `clamp` is false.
StagePoint windowToStage(const Viewport& vp, int stageW, int stageH, double wx, double wy, bool clamp = true);

// Turns window mouse events into stage input. A press in a letterbox bar is dropped
// (a tap beside the stage must not press what lies at its edge), and so is the
// release that ends it; moves always go through and the runtime decides. While a press
// is held, its moves and its release keep where they really are, off the stage too (the
// window keeps reporting a held mouse outside it): a drag let go past the edge ends off
// the stage, as it does on a phone, instead of at the edge pixel.
class PointerMapper {
public:
    void setLayout(const Viewport& vp, int stageW, int stageH) {
        vp_ = vp;
        stageW_ = stageW;
        stageH_ = stageH;
    }
    const Viewport& viewport() const { return vp_; }

    std::optional<InputRecord> press(double wx, double wy);
    std::optional<InputRecord> release(double wx, double wy);
    InputRecord move(double wx, double wy);

private:
    Viewport vp_;
    int stageW_ = 0, stageH_ = 0;
    bool pressed_ = false;  // a press was sent and its release is owed
};

}  // namespace rt
