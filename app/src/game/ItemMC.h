#pragma once
// One item picture: a slot of the item bar, the item carried under the finger, or the
// picture of the item dialog. It shows the bitmap "ITEM_BMP_<tag>_<n>" centred on its
// own origin and records a press while it shows an item (touchFlg).
#include <memory>
#include <string>

#include "rt/core/movie_clip.h"

namespace rt {
class Bitmap;
}

class ItemMC : public rt::MovieClip {
public:
    static constexpr int ITEM_TAP = 1;
    static constexpr const char* SAMPLE_BMP = "BMP_ITEM_SAMPLE";

    // Made through create(), which also registers the press handler.
    static std::shared_ptr<ItemMC> create();
    ItemMC();
    // Puts `item`, named `name`, where `parent` has its drawn child of that name (same
    // place and depth; the drawing, a stand-in for the item, goes), or on top when it has none.
    static void takePlaceOf(rt::DisplayObjectContainer& parent, const std::string& name,
                            const std::shared_ptr<ItemMC>& item);

    // 1 (ITEM_TAP) after a press while an item shows; the owner clears it.
    int touchFlg = 0;

    // Shows the item of the tag; `listNo` is the slot a carried item came from.
    void itemSetAndDisp(const std::string& itemTag, int listNo = 0);
    // Shows nothing; the position stays.
    void itemHide();
    // Off the screen.
    void itemDispOut();
    // The scale of the bitmaps of the next itemSetAndDisp.
    void setDefaultSize(double scale) { bmpScale_ = scale; }
    void remove();

    bool isDisp() const { return isDisp_ == 1; }
    const std::string& itemTag() const { return itemTag_; }
    int itemListNo() const { return itemListNo_; }
    int itemNo() const { return itemNo_; }

private:
    void show(const std::string& bitmapName, double scale);

    int isDisp_ = 0;
    std::string itemTag_;
    int itemListNo_ = 0;
    int itemNo_ = 0;
    double bmpScale_ = 1;
    std::shared_ptr<rt::Bitmap> itemBmp_;
};
