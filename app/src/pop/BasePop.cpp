/*
 * Moves a dialog between its states by jumping to timeline labels; the frame scripts then stop it
 * or end the close when the playhead arrives. The open flag therefore changes at the start of the
 * opening and at the end of the closing. `main` also marks a live dialog, as remove() sets it to
 * null.
 */
#include "src/pop/BasePop.h"

#include "Main.h"
#include "lib/ButtonManager.h"
#include "system/MyClickManager.h"
#include "tessary/utility/McUtil.h"

BasePop::BasePop(const std::string& symbol, const std::vector<std::string>& requiredNames, Timeline timeline)
    : rt::SymbolClip(symbol, requiredNames) {
    setName(symbol);
    main = Main::getInstance();
    dialogMC = child<rt::MovieClip>("mc_dialog");
    if (timeline == Timeline::Standard) {
        setFrameScript(1, [this] { stop(); });
        setFrameScript(FRAME_OPENED, [this] { stop(); });
        // frameEnd is virtual and called when the frame is reached, so a subclass's override runs
        // here.
        setFrameScript(FRAME_CLOSED, [this] { frameEnd(); });
        // A new dialog stands on frame 1, stopped, from the start.
        stop();
    }
}

BasePop::~BasePop() = default;

void BasePop::openCommon() {
    if (_isOpen) return;
    gotoAndPlay(LABEL_OPEN);
    _isOpen = 1;
    setVisible(true);
    setPosition(0, 0);
    McUtil::enableTap(closeButton);
}

void BasePop::closeCommon() {
    // A second tap during the close would otherwise start the animation over.
    if (isPlaying()) return;
    McUtil::disableTap(closeButton);
    gotoAndPlay(LABEL_CLOSE);
}

void BasePop::rewardCloseCommon() {
    McUtil::disableTap(closeButton);
    gotoAndPlay(LABEL_CLOSE);
}

void BasePop::parkClosed() {
    stop();
    setVisible(false);
    setX(PARK_X);
    _isOpen = 0;
}

void BasePop::frameEnd() {
    parkClosed();
    if (callBackFunction) {
        // The copy keeps the function alive if the callback resets or replaces callBackFunction
        // while it runs.
        auto fn = callBackFunction;
        fn();
    }
}

void BasePop::addCloseButton(const std::shared_ptr<rt::DisplayObjectContainer>& button,
                             std::function<void()> onRelease, double scale) {
    if (!button) return;
    closeButton = button;
    main->buttonManager->addEventListenerDownUp(button, [fn = std::move(onRelease)](rt::MouseEvent&) { fn(); },
                                                scale);
}

void BasePop::addButton(const std::shared_ptr<rt::DisplayObjectContainer>& button, int code) {
    if (!button) return;
    // The handler only stores the code, so of two taps before the next takeButton the later one
    // counts.
    main->buttonManager->addEventListenerDownUp(button, [this, code](rt::MouseEvent&) { buttonFlg = code; }, 0.9);
}

void BasePop::removeButton(const std::shared_ptr<rt::DisplayObjectContainer>& button) {
    if (button && main) main->buttonManager->removeEventListenerSingle(button);
}

void BasePop::remove() {
    // This is the sole owner of the token, so every weak pointer handed out by presence() expires
    // now.
    presence_.reset();
    // A second remove() ends here, since the first one has cleared `main`.
    if (!main) return;
    if (closeButton) main->buttonManager->removeEventListenerSingle(closeButton);
    closeButton = nullptr;
    dialogMC = nullptr;
    callBackFunction = nullptr;
    // The listeners go while the children are still attached, because they belong to the dialog's
    // tree.
    main->myClickManager->removeEventListenerAll(this);
    main = nullptr;
    removeChildren();
}
