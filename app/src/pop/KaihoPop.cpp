/*
 * Turns taps on its two buttons into codes that playLoop takes once per call, raising adOrderFlg
 * for the owner or starting the close.
 */
#include "src/pop/KaihoPop.h"

#include "tessary/utility/McUtil.h"

KaihoPop::KaihoPop() : BasePop(CLASS_NAME, requiredNames()) {
    adButton_ = part("button_ad");
    addButton(adButton_, BUTTON_AD);
    addCloseButton(part("button_close"), [this] { buttonFlg = BUTTON_CLOSE; });
}

void KaihoPop::playLoop() {
    // Taken ahead of the guard, so a code picked up while closed or animating is discarded.
    const int code = takeButton();
    if (!isOpen() || isAnimating()) return;
    // The dialog stays open, and whoever reads the flag has to reset it.
    if (code == BUTTON_AD) adOrderFlg = 1;
    else if (code == BUTTON_CLOSE) closeCommon();
}

void KaihoPop::changeAdBtnEnabled(bool enabled) {
    if (enabled) McUtil::enableTap(adButton_);
    else McUtil::disableTap(adButton_);
}

bool KaihoPop::isAdButtonEnabled() const { return adButton_ && adButton_->mouseEnabled(); }

void KaihoPop::remove() {
    removeButton(adButton_);
    adButton_ = nullptr;
    BasePop::remove();
}
