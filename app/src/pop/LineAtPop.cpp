/*
 * Steps a dialog whose add button opens the friend link and whose close button closes it.
 */
#include "src/pop/LineAtPop.h"

#include "Main.h"
#include "system/AdManager.h"
#include "system/Utils/SysUtil.h"

LineAtPop::LineAtPop() : BasePop(SYMBOL, requiredNames()) {
    add_ = part("button_add");
    addButton(add_, BUTTON_ADD);
    addCloseButton(part("button_close"), [this] { buttonFlg = BUTTON_CLOSE; });
}

void LineAtPop::popOpen() {
    openCommon();
    // This class never shows the rectangle again; the result screen hands over startAd as its
    // callback for that.
    main->adManager->closeRectan();
}

bool LineAtPop::playLoop() {
    int code = takeButton();
    if (!isOpen()) return false;
    // Animating still counts as open, so only a closed dialog returns false.
    if (isAnimating()) return true;
    if (code == BUTTON_ADD) SysUtil::openLineFriend();
    if (code == BUTTON_CLOSE) closeCommon();
    return true;
}

void LineAtPop::remove() {
    removeButton(add_);
    add_ = nullptr;
    BasePop::remove();
}
