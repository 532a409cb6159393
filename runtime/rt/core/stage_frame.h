#pragma once
// The window's frame of the stage, kept up to date by redrawing only what changed.
//
// Each update lists what the draw walk would draw: every shape, bitmap and text field
// with its transform, colour, clip and the version of its content. Compared with the
// list of the last update, an object that appeared, went, changed in any of these or
// changed places with another marks the pixels it covered and covers; only those
// areas are filled and drawn again, each through the frame's draw window, so that the
// pixels come out exactly as a full draw (Runtime::renderFrame) gives them. A screen
// at rest costs the listing and the comparison, and no pixel work at all.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "rt/core/render.h"
#include "rt/geom.h"

namespace rt {

class BitmapData;
class Stage;

class StageFrame {
public:
    StageFrame();
    ~StageFrame();
    StageFrame(const StageFrame&) = delete;
    StageFrame& operator=(const StageFrame&) = delete;

    // Brings the frame up to date with `stage` and returns the areas drawn again (the
    // whole frame on the first update, after a size or stage colour change), which do
    // not overlap; empty when nothing visible changed. Valid until the next update.
    const std::vector<PixelRect>& update(const Stage& stage);
    // The frame as the last update left it (nullptr before the first).
    const BitmapData* frame() const { return frame_.get(); }

private:
    struct Entry {
        DrawItem item;
        uint64_t content = 0;   // version of what the object draws
        unsigned flags = 0;     // drawing settings outside that version
        Rect local;             // where it may paint, in its own space
        Rect captions;          // where a shape's captions may paint, the same
        PixelRect bounds;       // the same in frame pixels, clip and frame included
    };
    bool sameDrawing(const Entry& a, const Entry& b) const;
    void describe(Entry& e, const Entry* before) const;
    const Entry* previousOf(const DrawItem& item, size_t index);
    void mark(const PixelRect& r);
    void markBetween(const PixelRect& a, const PixelRect& b, int margin);
    bool markMovedShape(const Entry& before, const Entry& now);
    void mergeDamage();
    void redraw(const PixelRect& area, uint32_t background);

    std::shared_ptr<BitmapData> frame_;
    std::vector<DrawItem> items_;
    std::vector<Entry> entries_, previous_;
    std::unordered_map<const DisplayObject*, size_t> previousIndex_;  // built when needed
    bool indexed_ = false;
    std::vector<uint8_t> matched_;
    std::vector<PixelRect> damage_;
    uint32_t color_ = 0;
    const void* fonts_ = nullptr;
    std::weak_ptr<void> fontsAlive_;
};

}  // namespace rt
