#include "src/pop/ItemGetPop.h"

#include "Main.h"
#include "lib/BitmapDataMaster.h"
#include "lib/ConstantTag.h"
#include "rt/core/text_field.h"
#include "tessary/core/Log.h"
#include "tessary/utility/McUtil.h"

ItemGetPop::ItemGetPop() : BasePop(SYMBOL, requiredNames()) {
    itemMC = part("mc_item");
    logoMC = part<rt::MovieClip>("mc_logo");
    numberPiecesTxt = part<rt::TextField>("txt_numberPieces");
    McUtil::disableTap(itemMC);
    McUtil::disableTap(logoMC);
    numberPiecesTxt->setMouseEnabled(false);
    numberPiecesTxt->setSelectable(false);
    numberPiecesTxt->setEmbedFonts(true);
    itemView_ = std::make_shared<rt::Bitmap>(nullptr, true);
    itemMC->addChild(itemView_);
    // Acts on release, not through playLoop: only an open dialog standing still closes.
    addCloseButton(part("button_close"), [this] {
        if (isOpen() && !isAnimating()) closeCommon();
    });
    gotoAndStop(LABEL_OPEN);
}

void ItemGetPop::popOpen(const std::string& itemTag, int no, int numberPieces, bool combined) {
    openCommon();
    Main::playSE("SE_ITEM_GET");
    itemNo = no;
    auto picture = main->bitmapDataMaster->getItemBmp(ConstantTag::TAG_ITEM + itemTag + "_" + std::to_string(no));
    itemView_->setBitmapData(picture);
    if (picture) itemView_->setPosition(-picture->width() / 2.0, -picture->height() / 2.0);
    numberPiecesTxt->setVisible(numberPieces > 1);
    if (numberPieces > 1) numberPiecesTxt->setText("×" + std::to_string(numberPieces));
    logoMC->gotoAndStop(combined ? ITEM_UNION : ITEM_NORMAL);
    std::string shown = (combined ? "合成 " : "") + std::string("アイテム ") + std::to_string(no);
    if (numberPieces > 1) shown += " ×" + std::to_string(numberPieces);
    Log::logInfo(CLASS_NAME, "popOpen() @ " + shown);
}

void ItemGetPop::frameEnd() {
    parkClosed();
    if (itemCallBack) {
        auto fn = itemCallBack;
        fn(itemNo);
    }
    itemNo = 0;
}

void ItemGetPop::remove() {
    if (itemMC && itemView_) itemMC->removeChild(itemView_.get());
    itemView_ = nullptr;
    itemMC = nullptr;
    numberPiecesTxt = nullptr;
    logoMC = nullptr;
    itemCallBack = nullptr;
    BasePop::remove();
}
