#pragma once
// A bitmap view of the card views: one per holder, smoothed, centred on the holder's
// origin. The picture belongs to the bitmap cache; the view only points to it.
#include <memory>

#include "rt/core/display.h"
#include "rt/raster/bitmap_data.h"

class StickerBitmapView {
public:
    // Shows `data` in `holder` (emptied first); none leaves the holder empty.
    void show(rt::DisplayObjectContainer& holder, std::shared_ptr<rt::BitmapData> data);
    // Detaches the picture and takes the view out of its holder.
    void release();
    rt::Bitmap* view() const { return view_.get(); }

private:
    std::shared_ptr<rt::Bitmap> view_;
};
