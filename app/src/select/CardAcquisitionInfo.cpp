/*
 * Shows the cards of one stage as a row of cells and puts the possession picture on those the
 * player owns. init looks up the cells and measures the row, so it must run before setCard; remove
 * drops the cells, after which init is needed again.
 */
#include "src/select/CardAcquisitionInfo.h"

#include "Main.h"
#include "Tables.h"
#include "lib/BitmapDataMaster.h"
#include "lib/ConstantTag.h"
#include "lib/Pro.h"
#include "tessary/utility/McUtil.h"

SelectCardFrame::SelectCardFrame() : rt::SymbolClip(CLASS_NAME) { McUtil::disableTap(this); }

void SelectCardFrame::changeCardPossession() {
    removeChildren();
    auto data = Main::getInstance()->bitmapDataMaster->getOtherBmpTag(ConstantTag::TAG_CARD_POSSESSION);
    bmp_ = std::make_shared<rt::Bitmap>(data, true);
    // Centres the picture on the frame's origin: a width of 100 gives x -50.
    if (data) bmp_->setPosition(-data->width() / 2.0, -data->height() / 2.0);
    addChild(bmp_);
}

void SelectCardFrame::remove() {
    if (!bmp_) return;
    bmp_->setBitmapData(nullptr);
    removeChild(bmp_);
    bmp_ = nullptr;
}

CardAcquisitionInfo::CardAcquisitionInfo() : rt::SymbolClip(CLASS_NAME, requiredNames()) { McUtil::disableTap(this); }

void CardAcquisitionInfo::init() {
    for (int i = 1; i <= CELLS; ++i)
        cards_[size_t(i)] = requiredChild<SelectCardFrame>("mc_card" + std::to_string(i));
    iconX_ = int(requiredChild<rt::DisplayObject>("mc_cardIcon")->x());
    // Both values are cut to whole numbers: an icon at 10.6 and a card at 40.2 give 10 and 30,
    // placing the first card at 40.
    iconToFirst_ = int(cards_[BASE_CARD_NO]->x() - iconX_);
}

void CardAcquisitionInfo::setCard(int stageNo) {
    Main* m = Main::getInstance();
    const int n = m->dataTables->getStickerNum(stageNo);
    if (n == 0) {
        setVisible(false);
        return;
    }
    auto owned = [&](int i) { return m->pro->getStickerStatLocal(stageNo, i) >= ConstantTag::STICKER_STEP_KAIHO; };
    auto& first = *cards_[BASE_CARD_NO];
    first.setX(iconX_ + iconToFirst_);
    if (owned(1)) first.changeCardPossession();
    for (int i = 2; i <= CELLS; ++i) {
        auto& c = *cards_[size_t(i)];
        if (i > n) {
            c.setVisible(false);
            continue;
        }
        // Card 3 stands two intervals right of the first.
        c.setX(first.x() + CARD_INTERVAL * (i - 1));
        if (owned(i)) c.changeCardPossession();
    }
}

void CardAcquisitionInfo::remove() {
    for (auto& c : cards_)
        if (c) c->remove();
    cards_ = {};
}
