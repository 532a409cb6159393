/*
 * Reuses one bitmap, made at the first picture, and swaps its data on each call; a release before
 * that finds no view and does nothing.
 */
#include "src/sticker/StickerBitmapView.h"

void StickerBitmapView::show(rt::DisplayObjectContainer& holder, std::shared_ptr<rt::BitmapData> data) {
    holder.removeChildren();
    if (!data) return;
    if (!view_) view_ = std::make_shared<rt::Bitmap>(nullptr, true);
    view_->setBitmapData(data);
    view_->setPosition(-data->width() / 2.0, -data->height() / 2.0);
    holder.addChild(view_);
}

void StickerBitmapView::release() {
    if (!view_) return;
    view_->setBitmapData(nullptr);
    if (auto* p = view_->parent()) p->removeChild(view_.get());
}
