/*
 * Shows a reduced copy of the current camera snapshot and offers the full-size one for sharing.
 * popOpen() stores the tile, makes the copy and builds the text; playLoop() then acts on the
 * button codes set by taps. Closing ends in frameEnd(), which passes the stored tile to the
 * callback.
 */
#include "src/pop/CameraPop.h"

#include "Main.h"
#include "common/MyUtil.h"
#include "Tables.h"
#include "lib/Pro.h"
#include "rt/core/text_field.h"
#include "rt/raster/bitmap_data.h"
#include "system/Utils/SysUtil.h"
#include "tessary/utility/BitmapUtil.h"

CameraPop::CameraPop() : BasePop(SYMBOL, requiredNames()) {
    photoHolder_ = part("mc_photo");
    share_ = part("button_share");
    text_ = part<rt::TextField>("txt_share");
    text_->setMouseEnabled(false);
    text_->setSelectable(false);
    text_->setAntiAliasType(rt::TextField::AntiAlias::Advanced);
    // One empty bitmap view is made here and kept; each opening only swaps its pixels.
    photoView_ = std::make_shared<rt::Bitmap>(nullptr, true);
    photoHolder_->addChild(photoView_);
    addCloseButton(part("button_close"), [this] { buttonFlg = BUTTON_CLOSE; });
    addButton(share_, BUTTON_SHARE);
}

std::string CameraPop::shareText(Main& main, int stageNo) {
    return Pro::convertStageNoStr(stageNo) + " - " + main.dataTables->getStageName(stageNo) + MyUtil::shareLinkTail();
}

void CameraPop::popOpen(int leftRightCamera, int upDownCamera) {
    Main::playSE("SE_CAMERA");
    openCommon();
    currentLeftRightCameraNo = leftRightCamera;
    currentUpDownCameraNo = upDownCamera;
    const auto& snapshot = main->pro->cameraBmp;
    // Without a snapshot the photo is null, which also clears the picture left from an earlier
    // opening, and the dialog still opens with its text.
    photo = snapshot ? BitmapUtil::resize(*snapshot, PHOTO_SCALE, PHOTO_SCALE) : nullptr;
    photoView_->setBitmapData(photo);
    // Centres the copy on the holder's origin: one of 400 by 300 is placed at (-200, -150).
    if (photo) photoView_->setPosition(-photo->width() / 2.0, -photo->height() / 2.0);
    shareStr = shareText(*main, main->pro->stageSelectNo);
    text_->setText(shareStr);
}

bool CameraPop::playLoop() {
    // Fetched before the early returns, so a code fetched during an animation is dropped and not
    // acted on afterwards.
    const int code = takeButton();
    if (!isOpen()) return false;
    if (isAnimating()) return true;
    if (code == BUTTON_CLOSE) {
        closeCommon();
    } else if (code == BUTTON_SHARE) {
        // The full-size snapshot goes out, not the reduced copy shown.
        SysUtil::openShare(shareStr, main->pro->cameraBmp);
    }
    return true;
}

void CameraPop::frameEnd() {
    parkClosed();
    if (cameraCallBack) {
        // Calls a copy, so the callback may replace or clear cameraCallBack, as remove() does,
        // without destroying the function that is running.
        auto fn = cameraCallBack;
        fn(currentLeftRightCameraNo, currentUpDownCameraNo);
    }
}

void CameraPop::remove() {
    // The button is unregistered while share_ still points to it; the base class cleans up last.
    removeButton(share_);
    share_ = nullptr;
    photo = nullptr;
    if (photoHolder_ && photoView_) photoHolder_->removeChild(photoView_.get());
    photoView_ = nullptr;
    photoHolder_ = nullptr;
    text_ = nullptr;
    cameraCallBack = nullptr;
    BasePop::remove();
}
