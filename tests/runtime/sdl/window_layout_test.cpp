#include "rt/sdl/window_layout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rt {
namespace {

constexpr int kW = 640, kH = 1120;

TEST(FitScale, OneWhenTheDisplayHasRoomAndShrinksToNinetyPercentOtherwise) {
    struct Case {
        int usableW, usableH;
        double scale;
    } cases[] = {
        {1280, 1400, 1.0},            // the screenshot test's Xvfb screen
        {3840, 2160, 1.0},            // never enlarged
        {712, 1245, 1.0},             // 90 % is 640.8 x 1120.5: just fits
        {1920, 1080, 1080 * 0.9 / kH},  // the common desktop: height limits
        {600, 2000, 600 * 0.9 / kW},  // a tall, narrow display: width limits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.usableW << "x" << c.usableH);
        EXPECT_DOUBLE_EQ(fitScale(kW, kH, c.usableW, c.usableH), c.scale);
    }
    // Nothing usable known: keep the design size rather than a zero window.
    EXPECT_EQ(fitScale(kW, kH, 0, 0), 1.0);
}

TEST(FitScale, WindowSizeKeepsTheAspectAndIsNeverEmpty) {
    EXPECT_EQ(windowSizeFor(kW, kH, 1.0), (WindowSize{640, 1120}));
    WindowSize s = windowSizeFor(kW, kH, fitScale(kW, kH, 1920, 1080));
    EXPECT_EQ(s, (WindowSize{555, 972}));
    EXPECT_NEAR(double(s.w) / s.h, double(kW) / kH, 0.002);
    EXPECT_EQ(windowSizeFor(kW, kH, 0.0001), (WindowSize{1, 1}));
}

TEST(Letterbox, FitsTheStageCentredWithBarsOnTheLongSide) {
    struct Case {
        int ww, wh;
        Viewport vp;
    } cases[] = {
        {640, 1120, {0, 0, 640, 1120}},   // exact: no bars, unscaled
        {320, 560, {0, 0, 320, 560}},     // exact aspect at half size
        {555, 972, {0, 0, 555, 971}},     // the rounded fit window: one row of bar at most
        {1280, 1120, {320, 0, 640, 1120}},  // wider: bars left and right
        {640, 1400, {0, 140, 640, 1120}},   // taller: bars above and below
        {641, 1121, {0, 0, 641, 1121}},   // odd sizes: rounding stays inside the window
        {1000, 500, {357, 0, 286, 500}},  // landscape window: 285.7 rounds up
        {1, 1, {0, 0, 1, 1}},             // degenerate but never empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ww << "x" << c.wh);
        Viewport vp = letterbox(kW, kH, c.ww, c.wh);
        EXPECT_EQ(vp, c.vp);
        EXPECT_LE(vp.x + vp.w, c.ww);
        EXPECT_LE(vp.y + vp.h, c.wh);
    }
    EXPECT_EQ(letterbox(kW, kH, 0, 100), Viewport{});
    EXPECT_TRUE(isUnscaled(letterbox(kW, kH, 640, 1120), kW, kH));
    EXPECT_TRUE(isUnscaled(letterbox(kW, kH, 900, 1120), kW, kH));  // bars, but pixel for pixel
    EXPECT_FALSE(isUnscaled(letterbox(kW, kH, 555, 972), kW, kH));
}

TEST(WindowToStage, UndoesScaleAndLetterbox) {
    struct Case {
        Viewport vp;
        double wx, wy;
        double sx, sy;
        bool inside;
    } cases[] = {
        // Scale 1 at the origin: identity, corners included.
        {{0, 0, 640, 1120}, 0, 0, 0, 0, true},
        {{0, 0, 640, 1120}, 123, 456, 123, 456, true},
        {{0, 0, 640, 1120}, 639, 1119, 639, 1119, true},
        // Scale 1 with bars: only the offset is undone.
        {{320, 140, 640, 1120}, 320, 140, 0, 0, true},
        {{320, 140, 640, 1120}, 420, 640, 100, 500, true},
        // Half size: window pixel 10 covers stage 20..22, its centre maps to 21 - 0.5.
        {{0, 0, 320, 560}, 10, 10, 20.5, 20.5, true},
        {{0, 0, 320, 560}, 319, 559, 638.5, 1118.5, true},
        // Half size behind bars.
        {{100, 50, 320, 560}, 110, 60, 20.5, 20.5, true},
        // Double size (a window enlarged by the user): two window pixels per stage pixel.
        {{0, 0, 1280, 2240}, 200, 201, 99.75, 100.25, true},
        // In the bars: clamped onto the nearest stage edge, flagged outside.
        {{320, 0, 640, 1120}, 10, 500, 0, 500, false},
        {{320, 0, 640, 1120}, 1000, 500, 639, 500, false},
        {{0, 140, 640, 1120}, 300, 1300, 300, 1119, false},
        {{0, 140, 640, 1120}, 300, 139, 300, 0, false},
        // The viewport is half-open: its right edge is already a bar.
        {{0, 0, 640, 1120}, 640, 0, 639, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "vp " << c.vp.x << "," << c.vp.y << " " << c.vp.w << "x" << c.vp.h
                                        << " at " << c.wx << "," << c.wy);
        StagePoint p = windowToStage(c.vp, kW, kH, c.wx, c.wy);
        EXPECT_DOUBLE_EQ(p.x, c.sx);
        EXPECT_DOUBLE_EQ(p.y, c.sy);
        EXPECT_EQ(p.inside, c.inside);
    }
}

TEST(WindowToStage, EveryWindowPixelOfAScaledViewportLandsOnTheStage) {
    // A scale that is not a simple fraction: the mapping must stay monotonic and
    // inside the stage for every pixel, or a tap on the edge would miss.
    Viewport vp = letterbox(kW, kH, 555, 972);
    double prev = -1;
    for (int wx = vp.x; wx < vp.x + vp.w; ++wx) {
        StagePoint p = windowToStage(vp, kW, kH, wx, vp.y);
        ASSERT_TRUE(p.inside) << wx;
        ASSERT_GT(p.x, prev) << wx;
        ASSERT_LE(p.x, kW - 1) << wx;
        prev = p.x;
    }
    EXPECT_GT(prev, kW - 2);  // the last column reaches the stage's last pixel
}

TEST(PointerMapper, DropsAPressInTheBarsAndTheReleaseThatEndsIt) {
    PointerMapper m;
    m.setLayout({320, 0, 640, 1120}, kW, kH);

    // A press beside the stage sends nothing, nor does its release.
    EXPECT_FALSE(m.press(10, 500));
    EXPECT_FALSE(m.release(400, 500));

    // A press on the stage, dragged out into the bar and past the window's edge: its
    // moves and its release come where they are, off the stage.
    auto press = m.press(420, 600);
    ASSERT_TRUE(press);
    EXPECT_EQ(press->kind, InputRecord::Kind::Press);
    EXPECT_EQ(press->x, 100);
    EXPECT_EQ(press->y, 600);
    InputRecord move = m.move(1200, 600);
    EXPECT_EQ(move.kind, InputRecord::Kind::Move);
    EXPECT_EQ(move.x, 880);
    move = m.move(400, -30);
    EXPECT_EQ(move.x, 80);
    EXPECT_EQ(move.y, -30);
    auto release = m.release(1300, 600);
    ASSERT_TRUE(release);
    EXPECT_EQ(release->kind, InputRecord::Kind::Release);
    EXPECT_EQ(release->x, 980);
    // Once let go, a move in the bar is clamped again.
    EXPECT_EQ(m.move(1200, 600).x, 639);

    // One release per press. A press while pressed (its release went to another
    // window) still goes through: a lost release must not lock the pointer out.
    EXPECT_FALSE(m.release(420, 600));
    ASSERT_TRUE(m.press(420, 600));
    EXPECT_TRUE(m.press(430, 600));
    EXPECT_TRUE(m.release(430, 600));
    EXPECT_FALSE(m.release(430, 600));
}

TEST(PointerMapper, MovesAlwaysGoThrough) {
    PointerMapper m;
    m.setLayout({0, 140, 640, 1120}, kW, kH);
    InputRecord r = m.move(50, 20);  // in the top bar, nothing pressed
    EXPECT_EQ(r.kind, InputRecord::Kind::Move);
    EXPECT_EQ(r.x, 50);
    EXPECT_EQ(r.y, 0);
}

}  // namespace
}  // namespace rt
