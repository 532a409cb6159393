/*
 * Fills the hint view for one card number, choosing between the real hint and a fixed notice by
 * whether the card's stage is released. The constructor prepares the number field once, and
 * setHint can then be called again for each new card.
 */
#include "src/sticker/HintFrameMC.h"

#include "Main.h"
#include "Tables.h"
#include "lib/Pro.h"
#include "tessary/utility/McUtil.h"
#include "tessary/utility/Str.h"

HintFrameMC::HintFrameMC() : StickerFrameBase(CLASS_NAME, requiredNames()) {
    McUtil::disableTap(this);
    textNo_ = requiredChild<rt::TextField>("text_no");
    textTitle_ = requiredChild<rt::TextField>("text_title");
    textHint_ = requiredChild<rt::TextField>("text_hint");
    // With left auto-size and no wrapping the field's width follows its text, which setHint needs
    // for centring.
    textNo_->setAutoSize(rt::TextField::AutoSize::Left);
    textNo_->setWordWrap(false);
    rt::TextFormat f = textNo_->defaultTextFormat();
    f.letterSpacing = 3;
    textNo_->setDefaultTextFormat(f);
}

void HintFrameMC::setHint(int no) {
    Main* m = Main::getInstance();
    setVisible(true);
    _stickerNo = no;
    _stageNo = m->dataTables->getStickerStageNo(no);
    textNo_->setText(Pro::hoseiStickerNo(no));
    // Must follow setText, since the width depends on the new number; a width of 80 gives x -40.
    textNo_->setX(-textNo_->width() / 2);
    if (m->pro->isStageReleased(_stageNo)) {
        textTitle_->setText("ステージ" + Str::halfToFull(std::to_string(_stageNo)) + " " +
                            m->dataTables->getStageName(_stageNo));
        textHint_->setHtmlText(m->dataTables->getStickerHint(no));
    } else {
        textTitle_->setText("???");
        textHint_->setHtmlText("まだこのステージは解放されていません。");
    }
}
