// The changed tiles of a frame: what the window compares, copies and presents.
#include "rt/sdl/frame_diff.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace rt {
namespace {

// Marks each pixel covered by the rects; fails on overlap.
std::vector<int> coverage(const std::vector<PixelRect>& rects, int w, int h) {
    std::vector<int> c(size_t(w) * h, 0);
    for (const PixelRect& r : rects) {
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.w, w);
        EXPECT_LE(r.y + r.h, h);
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) EXPECT_EQ(++c[size_t(y) * w + x], 1) << "overlap at " << x << "," << y;
    }
    return c;
}

TEST(FrameDiff, EqualFramesGiveNothingAndAChangeGivesItsTiles) {
    constexpr int W = 100, H = 30;  // neither a whole number of tiles
    std::vector<uint32_t> frame(W * H, 0xFF102030u), shown = frame;
    FrameDiff diff;
    EXPECT_TRUE(diff.update(frame.data(), W, H, shown.data(), W).empty());

    frame[5 * W + 40] = 0xFFFFFFFFu;  // tile column 1, band 0
    auto rects = diff.update(frame.data(), W, H, shown.data(), W);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0], (PixelRect{32, 0, 32, 8}));
    EXPECT_EQ(shown, frame);  // copied, so the next compare is clean
    EXPECT_TRUE(diff.update(frame.data(), W, H, shown.data(), W).empty());

    // The last, partial tile of both axes.
    frame[(H - 1) * W + W - 1] = 0xFF0000FFu;
    rects = diff.update(frame.data(), W, H, shown.data(), W);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0], (PixelRect{96, 24, 4, 6}));
}

TEST(FrameDiff, RunsJoinAlongARowAndDownTheSameColumns) {
    constexpr int W = 128, H = 32;
    std::vector<uint32_t> frame(W * H, 0), shown = frame;
    FrameDiff diff;
    // Tiles (0..1, bands 0..2) change: one rect 64 x 24. Tile 3 in band 1 alone: another.
    for (int y = 0; y < 24; y += 8) {
        frame[size_t(y + 3) * W + 10] = 1;
        frame[size_t(y + 4) * W + 40] = 1;
    }
    frame[size_t(12) * W + 100] = 1;
    auto rects = diff.update(frame.data(), W, H, shown.data(), W);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], (PixelRect{0, 0, 64, 24}));
    EXPECT_EQ(rects[1], (PixelRect{96, 8, 32, 8}));
}

// Told where the frame was redrawn, the diff compares only the tiles those areas meet:
// changes there are found as before (tile-aligned, partial tiles at the edges); the rest
// is taken as equal and left alone.
TEST(FrameDiff, WithinTheRedrawnAreasOnly) {
    constexpr int W = 100, H = 30;
    std::vector<uint32_t> frame(W * H, 0xFF102030u), shown = frame;
    FrameDiff diff;
    frame[5 * W + 40] = 1;   // inside the area below: tile column 1, band 0
    frame[20 * W + 90] = 2;  // outside it: not looked at
    const std::vector<PixelRect> within{{35, 2, 10, 4}, {-20, 50, 10, 10}, {96, 24, 40, 40}};
    auto rects = diff.update(frame.data(), W, H, shown.data(), W, &within);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0], (PixelRect{32, 0, 32, 8}));
    EXPECT_EQ(shown[5 * W + 40], 1u);
    EXPECT_EQ(shown[20 * W + 90], 0xFF102030u);
    const std::vector<PixelRect> none;
    EXPECT_TRUE(diff.update(frame.data(), W, H, shown.data(), W, &none).empty());
    // The last, partial tile, named by an area reaching past the frame.
    frame[(H - 1) * W + W - 1] = 3;
    rects = diff.update(frame.data(), W, H, shown.data(), W, &within);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0], (PixelRect{96, 24, 4, 6}));
    rects = diff.update(frame.data(), W, H, shown.data(), W);  // the whole frame again
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0], (PixelRect{64, 16, 32, 8}));
}

// Random changes into a shown buffer with a wider pitch (a window surface with the
// stage letterboxed into it): every changed pixel is covered exactly once, nothing
// outside the frame is touched, and afterwards shown equals the frame.
TEST(FrameDiff, RandomChangesAreAllCoveredOnceAndCopied) {
    constexpr int W = 150, H = 77, PITCH = 170;
    std::mt19937 rng(3);
    std::vector<uint32_t> frame(W * H), shown(PITCH * H, 0xDEADBEEFu);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) shown[size_t(y) * PITCH + x] = frame[size_t(y) * W + x] = rng();
    FrameDiff diff;
    for (int round = 0; round < 50; ++round) {
        const std::vector<uint32_t> before = shown;
        const int changes = round % 5 == 0 ? 0 : int(rng() % 40);
        for (int i = 0; i < changes; ++i) frame[rng() % (W * H)] = rng();
        const auto rects = diff.update(frame.data(), W, H, shown.data(), PITCH);
        const auto covered = coverage(rects, W, H);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const size_t s = size_t(y) * PITCH + x;
                ASSERT_EQ(shown[s], frame[size_t(y) * W + x]) << round;
                if (before[s] != shown[s]) {
                    ASSERT_TRUE(covered[size_t(y) * W + x]) << round << ": " << x << "," << y;
                }
            }
            for (int x = W; x < PITCH; ++x) ASSERT_EQ(shown[size_t(y) * PITCH + x], 0xDEADBEEFu);
        }
        if (changes == 0) {
            EXPECT_TRUE(rects.empty());
        }
    }
}

}  // namespace
}  // namespace rt
