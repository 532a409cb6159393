/*
 * Presents an error panel, fades it in and out, and reports which button ended it. show stores the
 * callback and data and picks the buttons; a button release goes through close, which records the
 * id and starts the fade-out, and fadeOuted then delivers the result. The fades advance only
 * through playLoop, so without it the callback waits. _isShown decides whether a finished fade-out
 * really ends the dialog.
 */
#include "tessary/pop/ErrorPop.h"

#include <algorithm>
#include <stdexcept>

#include "tessary/utility/Fade.h"

ErrorPop::ErrorPop(int fadeDuration, bool debugLog)
    : BaseClipClass(CLASS_NAME, SYMBOL, requiredNames(), debugLog), _fadeDurationFrames(std::max(0, fadeDuration)) {
    pop = requiredChild<rt::MovieClip>("pop");
    bg = requiredChild<rt::MovieClip>("bg");
    retryBtn = requiredChild<rt::DisplayObject>("pop.retryBtn");
    titleBtn = requiredChild<rt::DisplayObject>("pop.titleBtn");
    centerTitleBtn = requiredChild<rt::DisplayObject>("pop.centerTitleBtn");
    listen(retryBtn, BTN_RETRY, retryId_);
    // Both title buttons report the same id, so the callback cannot tell which layout was on
    // screen.
    listen(titleBtn, BTN_TITLE, titleId_);
    listen(centerTitleBtn, BTN_TITLE, centerTitleId_);
    _fade = std::make_unique<Fade>(false, debugLog);
    // Read before the alphas are set to 0 below, since these values are the fade-in targets.
    _bgOrgAlpha = bg->alpha();
    _popOrgAlpha = pop->alpha();
    _isShown = false;
    setVisible(false);
    bg->setVisible(false);
    pop->setVisible(false);
    bg->setAlpha(0);
    pop->setAlpha(0);
}

ErrorPop::~ErrorPop() {
    unlisten(retryBtn, retryId_);
    unlisten(titleBtn, titleId_);
    unlisten(centerTitleBtn, centerTitleId_);
}

// The button does not keep the dialog alive: the handler checks that it still exists.
void ErrorPop::listen(const rt::DisplayObjectPtr& button, const char* id, rt::ListenerId& listener) {
    listener = button->addEventListener(rt::ev::MOUSE_UP, [this, alive = lifetime(), id](rt::Event&) {
        if (!alive.expired()) close(std::string(id));
    });
}

// Clears both the id and the pointer, so the destructor finds nothing left to do after dispose.
void ErrorPop::unlisten(rt::DisplayObjectPtr& button, rt::ListenerId& listener) {
    if (button && listener) button->removeEventListener(listener);
    listener = 0;
    button.reset();
}

void ErrorPop::show(const std::string& error, ClosedCallback closedCallback, std::any data) {
    logDebug("show() @ " + error);
    _isShown = true;
    // An earlier callback that has not run is dropped uncalled.
    _closedCallback = std::move(closedCallback);
    _data = std::move(data);
    bool retry;
    if (error == ERR_RETRY_OR_TITLE)
        retry = true;
    else if (error == ERR_GO_TITLE || error == ERR_REBOOT || error == ERR_UNEXPECTED)
        retry = false;
    else
        throw std::logic_error("未実装のエラーラベル: " + error);
    // The frame label is the error string itself, so each accepted label needs a frame of that
    // name in the panel.
    pop->gotoAndStop(error);
    // The buttons are null once dispose has run, hence the checks. The retry and title pair and
    // the centred title button are never shown together.
    if (retryBtn) retryBtn->setVisible(retry);
    if (titleBtn) titleBtn->setVisible(retry);
    if (centerTitleBtn) centerTitleBtn->setVisible(!retry);
    setVisible(true);
    bg->setVisible(true);
    pop->setVisible(true);
    _fade->fadeIn(bg, uint32_t(_fadeDurationFrames), 0, _bgOrgAlpha);
    _fade->fadeIn(pop, uint32_t(_fadeDurationFrames), 0, _popOrgAlpha);
}

void ErrorPop::close(std::optional<std::string> selectedBtn) {
    logDebug("close() @ " + selectedBtn.value_or("null"));
    _isShown = false;
    _selectedBtn = std::move(selectedBtn);
    // Starts from the current alpha, so closing halfway through a fade-in does not jump to full
    // opacity first.
    _fade->fadeOut(bg, uint32_t(_fadeDurationFrames), bg->alpha(), 0);
    _fade->fadeOut(pop, uint32_t(_fadeDurationFrames), pop->alpha(), 0, [this] { fadeOuted(); });
}

void ErrorPop::fadeOuted() {
    // show was called during the fade-out: the dialog stays up, and the callback stored by that
    // show is kept for the next close.
    if (_isShown) {
        logDebug("popFadeOutedCallback() @ 表示を継続。");
        return;
    }
    setVisible(false);
    if (_closedCallback) {
        // Emptied before the call because the callback may call show, which stores a new callback
        // that must survive.
        auto callback = std::move(_closedCallback);
        _closedCallback = nullptr;
        callback(_selectedBtn, _data);
    }
}

void ErrorPop::playLoop(rt::Event*) { _fade->playLoop(); }

// Drops the callback uncalled and releases the buttons, after which no release can reach close.
void ErrorPop::dispose() {
    unlisten(retryBtn, retryId_);
    unlisten(titleBtn, titleId_);
    unlisten(centerTitleBtn, centerTitleId_);
    _fade->dispose();
    _data.reset();
    _closedCallback = nullptr;
}
