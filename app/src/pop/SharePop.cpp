/*
 * Shows a share text with the picture of a stage or a card and passes both to the system's share
 * function. Either opening method fills shareStr, prepares its picture and sets popMode;
 * playLoop() later picks the bitmap by popMode when the share button is pressed. The stage picture
 * comes ready from the bitmap master, while the card picture is drawn here from the card view.
 */
#include "src/pop/SharePop.h"

#include <cmath>

#include "Main.h"
#include "Tables.h"
#include "common/MyUtil.h"
#include "lib/BitmapDataMaster.h"
#include "lib/Pro.h"
#include "rt/core/text_field.h"
#include "src/sticker/StickerFrameMC.h"
#include "system/AdManager.h"
#include "system/Utils/SysUtil.h"

SharePop::SharePop() : BasePop(CLASS_NAME, requiredNames()) {
    addCloseButton(part("mc_closeButton"), [this] { buttonFlg = BUTTON_CLOSE; });
    shareButton_ = part("mc_shareButton");
    addButton(shareButton_, BUTTON_SHARE);
    stageHolder_ = part("mc_stageShare");
    stickerView_ = part<StickerFrameMC>("mc_stickerShare");
    txtShare_ = part<rt::TextField>("txt_share");
    // Either part missing ends construction here, so the opening methods can use both unchecked.
    if (!stickerView_ || !txtShare_) throw rt::AssetError(CLASS_NAME, "mc_dialog.mc_stickerShare");
    txtShare_->setMouseEnabled(false);
    txtShare_->setSelectable(false);
    stageHolder_->setVisible(false);
    stickerView_->setVisible(false);
}

std::string SharePop::buildShareText(int stageNo) {
    return "ステージ " + std::to_string(stageNo) + " - " + Main::getInstance()->dataTables->getStageName(stageNo) +
           MyUtil::shareLinkTail();
}

void SharePop::popOpenStage() {
    openCommon();
    // Built at the first stage share only; later openings keep the bitmap object and change just
    // its picture.
    if (!stageView_) {
        stageHolder_->removeChildren();
        stageView_ = std::make_shared<rt::Bitmap>(nullptr, true);
        stageHolder_->addChild(stageView_);
    }
    stickerView_->setVisible(false);
    stageHolder_->setVisible(true);
    const int stage = main->pro->stageSelectNo;
    shareStr = buildShareText(stage);
    txtShare_->setText(shareStr);
    auto picture = main->bitmapDataMaster->getStageShareBmp(stage);
    stageView_->setBitmapData(picture);
    // Puts the picture's middle on the holder's origin: 400 by 300 goes to (-200, -150). Without a
    // picture the position stays and the share goes out with a null bitmap.
    if (picture) stageView_->setPosition(-picture->width() / 2.0, -picture->height() / 2.0);
    main->adManager->closeRectan();
    popMode = MODE_STAGE;
}

void SharePop::popOpenSticker(int no) {
    openCommon();
    stageHolder_->setVisible(false);
    stickerView_->setVisible(true);
    stickerView_->setSticker(no);
    // The picture keeps the size of the card view at the dialog's first card share.
    const double w = std::trunc(stickerView_->width()), h = std::trunc(stickerView_->height());
    // At least 1 by 1, so a view that measures 0 does not ask for an empty bitmap.
    if (!stickerBmp_) stickerBmp_ = std::make_shared<rt::BitmapData>(int(std::max(1.0, w)), int(std::max(1.0, h)), true, 0);
    // The bitmap is reused, so it is cleared to transparent first; otherwise the last card would
    // show through the new one's transparent parts.
    stickerBmp_->fillRect({0, 0, double(stickerBmp_->width()), double(stickerBmp_->height())}, 0);
    // The view's content is centred on its origin and drawn unscaled.
    rt::drawInto(*stickerBmp_, *stickerView_, rt::Matrix{1, 0, 0, 1, w / 2, h / 2}, {}, nullptr, true);
    // A card is shared under the name of the stage it belongs to, not the stage being played.
    shareStr = buildShareText(main->dataTables->getStickerStageNo(no));
    txtShare_->setText(shareStr);
    main->adManager->closeRectan();
    popMode = MODE_STICKER;
}

bool SharePop::playLoop() {
    const int code = takeButton();
    if (!isOpen()) return false;
    if (isAnimating()) return true;
    stickerView_->playLoop();
    if (code == BUTTON_SHARE) {
        SysUtil::openShare(shareStr, popMode == MODE_STAGE ? (stageView_ ? stageView_->bitmapData() : nullptr) : stickerBmp_);
    } else if (code == BUTTON_CLOSE) {
        closeCommon();
    }
    return true;
}

void SharePop::remove() {
    removeButton(shareButton_);
    if (stageView_) stageView_->setBitmapData(nullptr);
    stageView_ = nullptr;
    if (stickerView_) stickerView_->remove();
    stickerView_ = nullptr;
    stickerBmp_ = nullptr;
    BasePop::remove();
}
