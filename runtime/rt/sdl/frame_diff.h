#pragma once
// Which parts of a frame changed since the one on screen. A resting screen changes a
// few small areas a frame (a blinking label, a sparkle), so the window compares and
// copies tiles rather than whole frames. No SDL here: tested without a display.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "rt/geom.h"

namespace rt {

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
    // Empty when nothing changed. Valid until the next call. With `within`, only
    // the tiles that meet those rectangles are compared: the frame is known to equal
    // `shown` everywhere else.
    const std::vector<PixelRect>& update(const uint32_t* frame, int w, int h, uint32_t* shown, int shownPitch,
                                         const std::vector<PixelRect>* within = nullptr);

private:
    std::vector<PixelRect> rects_;
    std::vector<uint8_t> dirty_;         // per tile column of the band being compared
    std::vector<uint8_t> wanted_;        // per tile column: to compare (with `within`)
    std::vector<std::size_t> above_, here_;   // rects ending at the top and the bottom of the band
};

}  // namespace rt
