/*
 * Announces a gained item with picture, piece count and logo, then reports its number when the
 * dialog has closed. popOpen() fills the view; the close button starts the closing from its own
 * handler, and frameEnd() passes itemNo to the callback.
 */
#include "src/pop/ItemGetPop.h"

#include "Main.h"
#include "lib/ConstantTag.h"
#include "rt/core/text_field.h"
#include "src/game/ItemMC.h"
#include "tessary/core/Log.h"
#include "tessary/utility/McUtil.h"

ItemGetPop::ItemGetPop() : BasePop(SYMBOL, requiredNames()) {
    // The drawn mc_item is a stand-in: an item view takes its place.
    itemMC = std::make_shared<ItemMC>();
    ItemMC::takePlaceOf(*dialogMC, "mc_item", itemMC);
    logoMC = part<rt::MovieClip>("mc_logo");
    numberPiecesTxt = part<rt::TextField>("txt_numberPieces");
    McUtil::disableTap(itemMC);
    McUtil::disableTap(logoMC);
    numberPiecesTxt->setMouseEnabled(false);
    numberPiecesTxt->setSelectable(false);
    numberPiecesTxt->setEmbedFonts(true);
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
    // Builds the picture's name from stage tag and number: tag "3" and item 5 give TAG_ITEM
    // followed by "3_5".
    itemMC->itemSetAndDisp(ConstantTag::TAG_ITEM + itemTag + "_" + std::to_string(no));
    // The count is shown from two pieces up, so a stale text from an earlier item stays hidden for
    // a single one.
    numberPiecesTxt->setVisible(numberPieces > 1);
    if (numberPieces > 1) numberPiecesTxt->setText("×" + std::to_string(numberPieces));
    logoMC->gotoAndStop(combined ? ITEM_UNION : ITEM_NORMAL);
    // The explicit std::string is needed because two character pointers cannot be added. A
    // combined item 5 with two pieces logs "合成 アイテム 5 ×2".
    std::string shown = (combined ? "合成 " : "") + std::string("アイテム ") + std::to_string(no);
    if (numberPieces > 1) shown += " ×" + std::to_string(numberPieces);
    Log::logInfo(CLASS_NAME, "popOpen() @ " + shown);
}

void ItemGetPop::frameEnd() {
    parkClosed();
    if (itemCallBack) {
        // The copy keeps the running function alive if the callback clears or replaces
        // itemCallBack.
        auto fn = itemCallBack;
        fn(itemNo);
    }
    // Reset after the callback, which still needs the number.
    itemNo = 0;
}

void ItemGetPop::remove() {
    // The item view is a separate object with its own cleanup, done before the reference is
    // dropped.
    if (itemMC) itemMC->remove();
    itemMC = nullptr;
    numberPiecesTxt = nullptr;
    logoMC = nullptr;
    itemCallBack = nullptr;
    BasePop::remove();
}
