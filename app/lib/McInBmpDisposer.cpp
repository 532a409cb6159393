#include "lib/McInBmpDisposer.h"

#include "Main.h"
#include "lib/BitmapDataMaster.h"
#include "rt/core/movie_clip.h"
#include "rt/raster/bitmap_data.h"

McInBmpDisposer::McInBmpDisposer() : SystemBaseClass("McInBmpDisposer") {}

void McInBmpDisposer::deleteDisplayObject(rt::DisplayObject* obj, bool detach) {
    try {
        walk(obj, detach);
    } catch (...) {
        // A failure ends this object's walk without a word.
    }
}

// Pictures are shared: the bitmap cache, the asset library and other views may still
// hand this one out, so the pixels are freed only when this bitmap was the last holder.
void McInBmpDisposer::releasePicture(rt::Bitmap& bmp) {
    std::shared_ptr<rt::BitmapData> picture = bmp.bitmapData();
    if (!picture) return;
    bmp.setBitmapData(nullptr);
    Main* m = Main::getInstance();
    const bool cached = m && m->bitmapDataMaster && m->bitmapDataMaster->holds(picture.get());
    if (!cached && picture.use_count() == 1) picture->dispose();
}

void McInBmpDisposer::walk(rt::DisplayObject* obj, bool detach) {
    if (!obj) return;
    auto keep = obj->weak_from_this().lock();  // detaching may drop the last owner
    auto detachIt = [obj] {
        if (auto* p = obj->parent()) p->removeChild(obj);
    };
    switch (obj->kind()) {
        case rt::DisplayKind::Clip:
        case rt::DisplayKind::Container: {
            if (obj->kind() == rt::DisplayKind::Clip) static_cast<rt::MovieClip*>(obj)->stop();
            auto* c = static_cast<rt::DisplayObjectContainer*>(obj);
            for (int pass = 0; pass < CHILD_MAX && c->numChildren() > 0; ++pass) {
                auto child = c->getChildAt(0);
                deleteDisplayObject(child.get(), true);
            }
            break;
        }
        case rt::DisplayKind::Bitmap:
            releasePicture(static_cast<rt::Bitmap&>(*obj));
            break;
        default:
            // Shapes, text fields and anything else: detached whatever the flag says.
            detachIt();
            return;
    }
    if (detach) detachIt();
}
