/*
 * Keeps one bitmap child and the item state in step: itemSetAndDisp fills both from a tag,
 * itemHide clears the state and hides the clip. The press handler that create registers sets
 * touchFlg only while an item shows. After remove the bitmap is gone and show returns at once.
 */
#include "src/game/ItemMC.h"

#include "Main.h"
#include "Tables.h"
#include "lib/BitmapDataMaster.h"
#include "lib/ConstantTag.h"
#include "lib/Pro.h"
#include "system/MyClickManager.h"

std::shared_ptr<ItemMC> ItemMC::create() {
    auto item = std::make_shared<ItemMC>();
    auto& clicks = *Main::getInstance()->myClickManager;
    // The handler holds a raw pointer, so it adds no reference to the item and must not be called
    // once the item is destroyed.
    clicks.addEventListenerDown(item, [raw = item.get()](rt::MouseEvent&) {
        if (raw->isDisp_ == 1) raw->touchFlg = ITEM_TAP;
    });
    clicks.setDownMeido(item, 0);
    return item;
}

ItemMC::ItemMC() {
    removeChildren();
    itemBmp_ = std::make_shared<rt::Bitmap>(nullptr, true);
    itemBmp_->setName("itemBmp");
    addChild(itemBmp_);
    show(SAMPLE_BMP, 1);
}

void ItemMC::takePlaceOf(rt::DisplayObjectContainer& parent, const std::string& name,
                         const std::shared_ptr<ItemMC>& item) {
    item->setName(name);
    auto drawn = parent.getChildByName(name);
    if (!drawn) {
        parent.addChild(item);
        return;
    }
    item->setPosition(drawn->x(), drawn->y());
    // The index is read before the drawing is removed, as it is unknown afterwards. A drawing at
    // index 3 leaves its gap there, and the item goes in at 3.
    const int at = parent.getChildIndex(drawn.get());
    parent.removeChild(drawn.get());
    parent.addChildAt(item, at);
}

void ItemMC::show(const std::string& bitmapName, double scale) {
    if (!itemBmp_) return;
    auto picture = Main::getInstance()->bitmapDataMaster->getItemBmp(bitmapName, scale);
    itemBmp_->setBitmapData(picture);
    const double w = picture ? picture->width() : 0, h = picture ? picture->height() : 0;
    // An 80 by 60 picture goes to (-40, -30), which puts its centre on the origin; without a
    // picture the offset is zero.
    itemBmp_->setPosition(-w / 2, -h / 2);
}

void ItemMC::itemSetAndDisp(const std::string& itemTag, int listNo) {
    Main* m = Main::getInstance();
    setVisible(true);
    isDisp_ = 1;
    itemTag_ = itemTag;
    itemListNo_ = listNo;
    const std::string prefix = ConstantTag::TAG_ITEM + m->dataTables->getStageTag(m->pro->stageSelectNo) + "_";
    // rfind from position 0 can match only at the start, so this is a prefix test. The prefix
    // followed by "12" gives 12; a tag of another stage gives 0.
    itemNo_ = itemTag.rfind(prefix, 0) == 0 ? Tables::toInt(itemTag.substr(prefix.size())) : 0;
    show(itemTag, bmpScale_);
}

void ItemMC::itemHide() {
    setVisible(false);
    isDisp_ = 0;
    itemTag_.clear();
    itemListNo_ = 0;
    itemNo_ = 0;
}

void ItemMC::itemDispOut() { setPosition(ConstantTag::OFF_SCREEN_POS, ConstantTag::OFF_SCREEN_POS); }

void ItemMC::remove() {
    if (!itemBmp_) return;
    itemBmp_->setBitmapData(nullptr);
    removeChild(itemBmp_.get());
    itemBmp_.reset();
}
