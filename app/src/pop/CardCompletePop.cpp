/*
 * Presents the certificate with the player's card count and prepares everything that can be shared
 * while opening. popOpen() writes the count into the drawing, builds the message and then renders
 * the certificate into a bitmap. playLoop() later shares that stored message and picture, closes
 * the dialog or switches to the title scene.
 */
#include "src/pop/CardCompletePop.h"

#include <cmath>

#include "Main.h"
#include "common/MyUtil.h"
#include "lib/Pro.h"
#include "rt/core/text_field.h"
#include "rt/raster/bitmap_data.h"
#include "src/scene/TitleSelectScene.h"
#include "system/SceneController.h"
#include "system/Utils/SysUtil.h"
#include "tessary/utility/McUtil.h"

CardCompletePop::CardCompletePop() : BasePop(SYMBOL, requiredNames()) {
    share_ = part("button_share");
    toTitle_ = part("button_toTitle");
    addButton(share_, BUTTON_SHARE);
    addButton(toTitle_, BUTTON_TITLE);
    addCloseButton(part("button_close"), [this] { buttonFlg = BUTTON_CLOSE; });
    // Keeps the confetti clip from taking taps itself.
    McUtil::disableTap(part("anim_confetti"));
    if (auto t = part<rt::TextField>("mc_certificateFrame.txt_completeNum")) t->setMouseEnabled(false);
}

void CardCompletePop::popOpen() {
    openCommon();
    const int n = main->pro->getStickerAcquiredNum();
    if (auto t = part<rt::TextField>("mc_certificateFrame.txt_completeNum")) t->setText(std::to_string(n));
    shareMessage = COMP_MESSAGE;
    // Replaces the first "***" only: with 120 cards "***枚" becomes "120枚". A message without the
    // mark stays as it is.
    if (auto at = shareMessage.find("***"); at != std::string::npos) shareMessage.replace(at, 3, std::to_string(n));
    shareMessage += MyUtil::shareLinkTail();
    // Rendered after the number has been set, so the picture carries the current count.
    if (auto frame = part("mc_certificateFrame")) {
        // The certificate is drawn centred on its origin: shift it by half its size.
        const double w = frame->width(), h = frame->height();
        // Rounds up so that no partial pixel is cut off: a width of 300.4 gives 301. The lower
        // bound of 1 keeps an empty frame from asking for a bitmap without area.
        shareBmd = std::make_shared<rt::BitmapData>(std::max(1, int(std::ceil(w))), std::max(1, int(std::ceil(h))),
                                                    false, 0xFFFFFFFF);
        rt::Rect clip{0, 0, double(shareBmd->width()), double(shareBmd->height())};
        rt::drawInto(*shareBmd, *frame, rt::Matrix{1, 0, 0, 1, w / 2, h / 2}, {}, &clip, true);
    }
    Main::playSE("SE_YATTA");
}

void CardCompletePop::playLoop() {
    // Fetched even when the next line returns, so a tap made during the opening or closing
    // animation has no later effect.
    int code = takeButton();
    if (!isOpen() || isAnimating()) return;
    if (code == BUTTON_SHARE) {
        SysUtil::openShare(shareMessage, shareBmd);
    } else if (code == BUTTON_CLOSE) {
        closeCommon();
    } else if (code == BUTTON_TITLE) {
        main->pro->disableTitleEnd();
        // This path leaves by changing the scene and does not start the closing animation.
        main->sceneController->toScene(SceneClass::named(TitleSelectScene::CLASS_NAME));
    }
}

void CardCompletePop::frameEnd() {
    BasePop::frameEnd();
    // Runs after the base class has finished the closing, and covers the clips nested inside the
    // confetti as well.
    if (auto confetti = part<rt::MovieClip>("anim_confetti")) McUtil::stopAllMovieClips(*confetti);
}

void CardCompletePop::remove() {
    // Both buttons are unregistered before their pointers are cleared, since removeButton() is
    // given those pointers.
    removeButton(share_);
    removeButton(toTitle_);
    share_ = toTitle_ = nullptr;
    shareBmd = nullptr;
    BasePop::remove();
}
