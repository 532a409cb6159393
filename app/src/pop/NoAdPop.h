/*
 * A dialog with a close button as its single control; the owner opens it with popOpen and steps it
 * with playLoop.
 */
#pragma once
// The notice that no video could be played; the hint stays locked.
#include <string>
#include <vector>

#include "src/pop/BasePop.h"

class NoAdPop : public BasePop {
public:
    static constexpr const char* CLASS_NAME = "NoAdPop";
    static std::vector<std::string> requiredNames() { return {"mc_dialog.button_close"}; }

    NoAdPop() : BasePop(CLASS_NAME, requiredNames()) {
        addCloseButton(part("button_close"), [this] { buttonFlg = BUTTON_CLOSE; });
    }
    void popOpen() { openCommon(); }
    void playLoop() {
        // Taken even when the guard returns, so a code from a closed or moving dialog is
        // discarded.
        const int code = takeButton();
        if (!isOpen() || isAnimating()) return;
        if (code == BUTTON_CLOSE) closeCommon();
    }
};
