/*
 * Runs a busy indicator through a wait and two parallel fades, all stepped by playLoop. show hands
 * startFadeIn to the Delay, and close drops that wait and fades both clips out from whatever alpha
 * they have reached. _delayId tells the two calls whether a wait is held, while _isShown lets the
 * end of a fade-out see that show was called again in the meantime.
 */
#include "tessary/pop/ConnectingPop.h"

#include <algorithm>
#include <stdexcept>

#include "tessary/utility/Delay.h"
#include "tessary/utility/Fade.h"

namespace {
// A negative count becomes 0; cast directly, -1 would turn into 4294967295 steps.
uint32_t frames(int n) { return uint32_t(std::max(0, n)); }
}  // namespace

ConnectingPop::ConnectingPop(int waitForFadeIn, int fadeDuration, bool debugLog)
    : BaseClipClass(CLASS_NAME, SYMBOL, requiredNames(), debugLog),
      _waitForFadeInFrames(waitForFadeIn),
      _fadeDurationFrames(fadeDuration) {
    pop = requiredChild<rt::MovieClip>("pop");
    bg = requiredChild<rt::MovieClip>("bg");
    animation_ = requiredChild<rt::MovieClip>("pop.animation");
    logDebug(std::string("Version ") + VERSION);
    _fade = std::make_unique<Fade>(false, debugLog);
    _delay = std::make_unique<Delay>(false, debugLog);
    // The alphas are the fade-in targets, so they must be read before the lines below set them to
    // 0.
    _bgOrgAlpha = bg->alpha();
    _popOrgAlpha = pop->alpha();
    _isShown = false;
    bg->setVisible(false);
    pop->setVisible(false);
    bg->setAlpha(0);
    pop->setAlpha(0);
}

ConnectingPop::~ConnectingPop() = default;

void ConnectingPop::show() {
    logDebug("show()");
    _isShown = true;
    if (_delayId != 0) {
        logDebug("show() @ 既に待機中の処理があるためスキップ。");
        return;
    }
    animation_->setVisible(true);
    animation_->gotoAndPlay("start");
    bg->setVisible(true);
    pop->setVisible(true);
    // With a wait of 0 the callback runs inside newProcess and the id is 0, so a repeated show
    // starts the fade-in again. A nonzero id is kept until close, even after the wait has fired.
    _delayId = _delay->newProcess(frames(_waitForFadeInFrames), [this] { startFadeIn(); });
}

void ConnectingPop::startFadeIn() {
    logDebug("show() @ フェードイン開始。");
    _fade->fadeIn(bg, frames(_fadeDurationFrames), 0, _bgOrgAlpha);
    _fade->fadeIn(pop, frames(_fadeDurationFrames), 0, _popOrgAlpha);
}

void ConnectingPop::close() {
    logDebug("close()");
    _isShown = false;
    if (_delayId != 0) {
        logDebug("close() @ 待機中の処理があるので削除 => " + std::to_string(_delayId));
        // A fade-in that has not started yet never starts.
        _delay->removeProcesses({_delayId});
        _delayId = 0;
    }
    _fade->fadeOut(bg, frames(_fadeDurationFrames), bg->alpha(), 0);
    // Only the panel's fade carries the end callback, so one close does not report twice.
    _fade->fadeOut(pop, frames(_fadeDurationFrames), pop->alpha(), 0, [this] { fadeOuted(); });
}

void ConnectingPop::fadeOuted() {
    if (_isShown) {
        logDebug("popFadeOutedCallback() @ 表示を継続。");
        return;
    }
    animation_->stop();
    bg->setVisible(false);
    pop->setVisible(false);
    if (_closedCallback) {
        // The member is emptied before the call, so the callback can register a new one without
        // losing it.
        auto callback = std::move(_closedCallback);
        _closedCallback = nullptr;
        callback();
    }
}

void ConnectingPop::setCloseCallback(std::function<void()> callback) { _closedCallback = std::move(callback); }

void ConnectingPop::playLoop(rt::Event*) {
    // Fades step before the wait, so a fade-in started by the wait gets its first step from the
    // next playLoop call.
    _fade->playLoop();
    _delay->playLoop();
}

void ConnectingPop::setBgColor(uint32_t color, double alpha) {
    bg->removeChildren();
    auto square = std::make_shared<rt::Shape>();
    square->graphics().beginFill(color & 0xFFFFFF, 1.0);
    square->graphics().drawRect(0, 0, 500, 500);
    square->graphics().endFill();
    bg->addChild(square);
    // The current alpha is left alone; the new target applies from the next fade-in.
    _bgOrgAlpha = alpha;
}

// Afterwards newProcess throws std::logic_error, so the indicator cannot be shown again.
void ConnectingPop::dispose() {
    _fade->dispose();
    _delay->dispose();
    _closedCallback = nullptr;
}
