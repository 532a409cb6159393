// TEST's climb cross-fades its two overlays by one step a frame, the step taken from the
// climb clip's length: a clip without frames must not divide by zero, it swaps the
// overlays in one step.
#include <gtest/gtest.h>

#include "src/stage/STAGE_TEST.h"

namespace {

TEST(StageTest, ClimbOverlayStepIsFiniteForEveryClipLength) {
    const struct {
        int frames;
        double step;
    } cases[] = {{24, 1.0 / 24}, {1, 1.0}, {0, 1.0}, {-3, 1.0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(STAGE_TEST::alphaStep(c.frames), c.step) << c.frames << " frames";
}

}  // namespace
