/*
 * Opens with the button sound and then waits in playLoop for the close code, ignoring codes taken
 * while closed or animating.
 */
#include "src/pop/RegardingAdPop.h"

#include "Main.h"

RegardingAdPop::RegardingAdPop() : BasePop(SYMBOL, requiredNames()) {
    addCloseButton(part("button_close"), [this] { buttonFlg = BUTTON_CLOSE; });
}

void RegardingAdPop::popOpen() {
    openCommon();
    Main::playSE("SE_BUTTON");
}

void RegardingAdPop::playLoop() {
    int code = takeButton();
    if (!isOpen() || isAnimating()) return;
    if (code == BUTTON_CLOSE) closeCommon();
}
