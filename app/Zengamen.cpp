/*
 * Runs the advertisement clip around a page loader. _start puts the clip on top of main, arms a
 * one-shot timer and asks the loader for the page; the loader answers through _complete or _error,
 * which stop the timer and record the result in stat. The time-out and the close button both end
 * in call_zengamen_stop. Callbacks must be set before _start, because a page that is already held
 * completes inside that call.
 */
#include "Zengamen.h"

#include "Main.h"
#include "rt/core/runtime.h"

Zengamen::Zengamen(Main* mainIns, rt::DisplayObjectContainer*, const std::string& domain, int appID,
                   const std::string& vNo, const std::string& lang)
    : rt::SymbolClip(CLASS_NAME, requiredNames()), main(mainIns), language(lang),
      timer_(std::make_shared<rt::Timer>(TIMEOUT_MS, 1)) {
    setName("Zengamen");
    stop();
    mc_haikei = requiredChild<rt::MovieClip>("mc_haikei");
    mc_adFrame = requiredChild<rt::MovieClip>("mc_adFrame");
    mc_adDummy = requiredChild<rt::DisplayObject>("mc_adDummy");
    anim_loading = requiredChild<rt::MovieClip>("anim_loading");
    button_close = requiredChild<rt::DisplayObject>("mc_adFrame.button_close");

    // The visible size: the design stage widened to the screen's proportions (kept on
    // a Windows desktop).
    const double H = Main::stageHeight;
    const rt::Point visible = HouseAdLoader::visibleSize();
    const double visibleW = visible.x, visibleH = visible.y;
    // The shift is taken before the frame moves, so the page placeholder and the loading animation
    // keep their distance to it: a frame drawn at y 400 with H * 0.5 = 480 moves all three by 80.
    double dy = H * 0.5 - mc_adFrame->y();
    mc_adFrame->setY(H * 0.5);
    mc_adDummy->setY(mc_adDummy->y() + dy);
    anim_loading->setY(anim_loading->y() + dy);
    mc_haikei->setY(H * 0.5);
    mc_adFrame->gotoAndStop(lang == "ja" ? 1 : 2);
    closeId_ = button_close->addEventListener(rt::ev::MOUSE_DOWN, [this](rt::Event&) { onClose(); });
    mc_adFrame->setVisible(false);
    park();

    adZengamen = std::make_unique<AdZengamen>(domain, appID, vNo, int(visibleH), int(visibleW), lang);
    adZengamen->onComplete = [this] { _complete(); };
    adZengamen->onError = [this] { _error(); };
    anim_loading->stop();

    // A result that is already in wins over a late tick; otherwise the time-out closes the clip
    // just as the button does.
    timerId_ = timer_->addEventListener(rt::ev::TIMER, [this](rt::Event&) {
        timerFlg = 0;
        if (stat == STAT_SUCCESS || stat == STAT_FAILURE) return;
        call_zengamen_stop(0);
    });
}

// The timer's handler captures this, so it must not tick once the clip is gone.
Zengamen::~Zengamen() { timer_->stop(); }

void Zengamen::park() { setPosition(-3000, -3000); }

void Zengamen::_start() {
    adZengamen->_set(int(mc_adDummy->x()), int(mc_adDummy->y()));
    setVisible(true);
    mc_adFrame->setVisible(false);
    anim_loading->setVisible(true);
    anim_loading->play();
    if (!parent()) main->addChild(self());
    // Re-adding is skipped when the clip already has a parent, so the top position is set on each
    // start.
    main->setChildIndex(this, main->numChildren() - 1);
    if (stat == STAT_FAILURE) return;  // a failed page loads nothing in this clip
    setPosition(0, 0);
    // The time-out runs from here; a page the loader still holds completes at once
    // and stops it again.
    timer_->reset();
    timer_->start();
    // Set before the loader starts: a held page runs _complete inside the next call, and its 0
    // must be the last value written.
    timerFlg = 1;
    adZengamen->_start();
}

// The callback comes last, so its receiver finds the clip detached, parked and ready for another
// _start.
void Zengamen::call_zengamen_stop(int flg) {
    timer_->stop();
    timerFlg = 0;
    if (auto* p = parent()) p->removeChild(this);
    setVisible(false);
    park();
    anim_loading->stop();
    adZengamen->_stop();
    adZengamen->compFlg = 0;
    if (zengamenStopCallback) zengamenStopCallback(flg);
}

void Zengamen::set_alpha(double value) { mc_haikei->setAlpha(value); }

// Final teardown: the stop callback is not called, and clearing all three keeps a late loader
// result from reaching the owner.
void Zengamen::_remove() {
    button_close->removeEventListener(closeId_);
    timer_->stop();
    timerFlg = 0;
    if (auto* p = parent()) p->removeChild(this);
    adZengamen->_stop();
    zengamenCompleteCallback = nullptr;
    zengamenFailedCallback = nullptr;
    zengamenStopCallback = nullptr;
}

void Zengamen::_complete() {
    mc_adFrame->setVisible(true);
    timer_->stop();
    timerFlg = 0;
    anim_loading->setVisible(false);
    anim_loading->stop();
    stat = STAT_SUCCESS;
    setPosition(0, 0);
    if (zengamenCompleteCallback) zengamenCompleteCallback();
}

// Unlike a close, a failure leaves the clip parked in its parent and calls the failed callback,
// not the stop callback.
void Zengamen::_error() {
    stat = STAT_FAILURE;
    timer_->stop();
    timerFlg = 0;
    park();
    adZengamen->_stop();
    if (zengamenFailedCallback) zengamenFailedCallback();
}

void Zengamen::onClose() { call_zengamen_stop(0); }
