/*
 * Walks the frame in bands of tile rows, top to bottom. Each band goes through up to three steps:
 * mark the columns worth comparing, flag those that differ, then copy each run of flagged columns
 * and record its rectangle. Copying waits until the whole band is compared, so `shown` still holds
 * the old pixels during the comparison. The scratch vectors are members, so their storage is
 * reused from call to call.
 */
#include "rt/sdl/frame_diff.h"

#include <algorithm>
#include <cstring>

namespace rt {

const std::vector<PixelRect>& FrameDiff::update(const uint32_t* frame, int w, int h, uint32_t* shown,
                                                int shownPitch, const std::vector<PixelRect>* within) {
    rects_.clear();
    above_.clear();
    if (!frame || !shown || w <= 0 || h <= 0) return rects_;
    const int columns = (w + kTileW - 1) / kTileW;
    const size_t rowBytes = size_t(w) * sizeof(uint32_t);
    for (int y0 = 0; y0 < h; y0 += kTileH) {
        const int bandH = std::min(kTileH, h - y0);
        if (within) {
            wanted_.assign(size_t(columns), 0);
            bool anyWanted = false;
            for (const PixelRect& r : *within) {
                if (r.w <= 0 || r.h <= 0 || r.y >= y0 + bandH || r.y + r.h <= y0) continue;
                const int c0 = std::max(0, r.x) / kTileW;
                // The right edge rounds up so a partly covered tile counts: x = 30, w = 10 gives
                // c0 = 0 and c1 = 71 / 32 = 2.
                const int c1 = std::min(columns, (std::min(w, r.x + r.w) + kTileW - 1) / kTileW);
                for (int c = c0; c < c1; ++c) wanted_[size_t(c)] = anyWanted = true;
            }
            if (!anyWanted) {
                // A skipped band breaks vertical contact; a stale index here would let a later run
                // stretch a rectangle that ends higher up.
                above_.clear();
                continue;
            }
        }
        dirty_.assign(size_t(columns), 0);
        bool any = false;
        for (int y = y0; y < y0 + bandH; ++y) {
            const uint32_t* f = frame + size_t(y) * w;
            const uint32_t* s = shown + size_t(y) * shownPitch;
            // Most rows of a resting screen are equal: one fast compare rules them out.
            if (!within && std::memcmp(f, s, rowBytes) == 0) continue;
            for (int c = 0; c < columns; ++c) {
                // One differing row settles a tile, so its remaining rows are not compared.
                if (dirty_[size_t(c)] || (within && !wanted_[size_t(c)])) continue;
                const int x = c * kTileW, n = std::min(kTileW, w - x);
                if (std::memcmp(f + x, s + x, size_t(n) * sizeof(uint32_t)) != 0) dirty_[size_t(c)] = any = true;
            }
        }
        here_.clear();
        if (any) {
            for (int c = 0; c < columns;) {
                if (!dirty_[size_t(c)]) {
                    ++c;
                    continue;
                }
                int end = c;
                while (end < columns && dirty_[size_t(end)]) ++end;
                // Clipped to the frame: with w = 100, a run of column 3 alone is 4 pixels wide.
                const int x = c * kTileW, runW = std::min(end * kTileW, w) - x;
                for (int y = y0; y < y0 + bandH; ++y)
                    std::memcpy(shown + size_t(y) * shownPitch + x, frame + size_t(y) * w + x,
                                size_t(runW) * sizeof(uint32_t));
                // Indices, not pointers, because push_back may reallocate `rects_`.
                auto same = std::find_if(above_.begin(), above_.end(),
                                         [&](size_t i) { return rects_[i].x == x && rects_[i].w == runW; });
                if (same != above_.end()) {
                    rects_[*same].h += bandH;
                    here_.push_back(*same);
                } else {
                    rects_.push_back({x, y0, runW, bandH});
                    here_.push_back(rects_.size() - 1);
                }
                c = end;
            }
        }
        // An unchanged band leaves `here_` empty, which also ends joining.
        std::swap(above_, here_);
    }
    return rects_;
}

}  // namespace rt
