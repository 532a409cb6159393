#pragma once
// Which parts of a frame changed since the one on screen. A resting screen changes a
// few small areas a frame (a blinking label, a sparkle), so the window compares and
// copies tiles rather than whole frames. No SDL here: tested without a display.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rt {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect&) const = default;
};

class FrameDiff {
public:
    // Tiles are kTileW x kTileH pixels (the last row and column of tiles may be
    // smaller): small enough that a sparkle costs little, large enough that a frame
    // of 640 x 1120 has a few thousand of them.
    static constexpr int kTileW = 32;
    static constexpr int kTileH = 8;

    // Compares `frame` (w x h, rows of w pixels) with `shown` (rows `shownPitch`
    // pixels apart), copies every tile that differs into `shown`, and returns the
    // changed area as rectangles that do not overlap: runs of changed tiles along a
    // row of tiles, joined with the run below when it spans the same columns.
    // Empty when nothing changed. Valid until the next call.
    const std::vector<PixelRect>& update(const uint32_t* frame, int w, int h, uint32_t* shown, int shownPitch);

private:
    std::vector<PixelRect> rects_;
    std::vector<uint8_t> dirty_;         // per tile column of the band being compared
    std::vector<std::size_t> above_, here_;   // rects ending at the top and the bottom of the band
};

}  // namespace rt
