#pragma once
// Tears a display subtree down: stops every drawn clip, lets go of the pictures of the
// bitmaps still attached and detaches everything, depth first, at most 500 children
// per container.
#include "rt/core/display.h"
#include "system/SystemBaseClass.h"

class McInBmpDisposer : public SystemBaseClass {
public:
    static constexpr int CHILD_MAX = 500;

    McInBmpDisposer();

    void deleteDisplayObject(rt::DisplayObject* obj, bool detach = true);
    void deleteDisplayObject(const rt::DisplayObjectPtr& obj, bool detach = true) { deleteDisplayObject(obj.get(), detach); }

private:
    void walk(rt::DisplayObject* obj, bool detach);
    void releasePicture(rt::Bitmap& bmp);
};
