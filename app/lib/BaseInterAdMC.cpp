/*
 * Shows and hides an overlay clip on the root and switches sound and the other advertisements to
 * match. setup stores the placeholder and the button and must come before show, which passes the
 * placeholder on. _isShown guards both show and close, so the start and end callbacks stay paired.
 * setHouchi hangs listeners on the root: input clears a frame counter, and the frame tick advances
 * it until houchiCheck calls show.
 */
#include "lib/BaseInterAdMC.h"

#include "Main.h"
#include "lib/SoundMaster.h"
#include "system/AdManager.h"
#include "system/MySoundManager.h"
#include "tessary/core/Log.h"

BaseInterAdMC::BaseInterAdMC(const std::string& symbol, const std::vector<std::string>& requiredNames)
    : rt::SymbolClip(symbol, requiredNames), main(Main::getInstance()) {
    setName("InterAdMC");
    setVisible(false);
    stop();
}

// The idle listeners sit on the root and capture this, so they must go before the object does.
BaseInterAdMC::~BaseInterAdMC() {
    if (!main) return;
    detachHouchi();
}

void BaseInterAdMC::setup(rt::DisplayObjectPtr adDummy_, rt::DisplayObjectPtr closeButton_, int defaultHouchiSec) {
    houchiFrameLimit = defaultHouchiSec * main->fps;
    adDummy = std::move(adDummy_);
    closeButton = std::move(closeButton_);
    if (closeButton) closeId_ = closeButton->addEventListener(rt::ev::MOUSE_UP, [this](rt::Event&) { close(); });
    main->addChildAt(self(), 0);
}

void BaseInterAdMC::show(const std::string& interAdType) {
    auto& ad = *main->adManager;
    // A repeated call only mutes again; the start callback and the hiding of other ads are not run
    // twice.
    if (_isShown) {
        if (main->soundMaster) main->soundMaster->sm->mute(true);
        return;
    }
    _isShown = true;
    ad.callInterAdStartCallback(false, interAdType);
    changeDispType(interAdType);
    ad.closeJishaWall();
    ad.closeJishaZengamen();
    if (main->soundMaster) main->soundMaster->sm->mute(true);
    ad.hideAllAds();
    ad.showInterAdRectan(adDummy.get());
    setVisible(true);
    keepTop();
}

void BaseInterAdMC::close() {
    if (!_isShown) return;
    auto& ad = *main->adManager;
    // Cleared before the callbacks below, so a close made from inside one of them returns at once.
    _isShown = false;
    setVisible(false);
    main->setChildIndex(this, 0);
    if (main->soundMaster) main->soundMaster->sm->unMute(true);
    ad.closeInterAdRectan();
    ad.unHideAllAds();
    ad.callInterAdEndCallback();
    ad.interAdClosedCallback();
    ad.resetInterAdCondition();
}

void BaseInterAdMC::keepTop() {
    if (parent() == main) main->setChildIndex(this, main->numChildren() - 1);
}

bool BaseInterAdMC::isReadyAd() const { return main->adManager->isReadyInterAdRectan(); }

void BaseInterAdMC::setHouchi(bool on, int sec) {
    _isEnabledHouchi = on;
    houchiFrameCount = 0;
    // -1 keeps the current limit. Otherwise 20 seconds at 30 frames per second gives 600 frames.
    if (sec != -1) {
        houchiFrameLimit = sec * main->fps;
        Log::logInfo(name(), "放置判定時間を変更します。新しい秒数は " + std::to_string(sec) + " 秒です。");
    }
    // In the mode tested here the listeners are detached even when on is true, while
    // isEnabledHouchi still reports the request.
    if (on && !main->adManager->isSinsaMode()) {
        auto reset = [this](rt::Event&) { houchiFrameCount = 0; };
        // A non-zero id means already attached, so repeated calls do not stack listeners.
        if (!clickId_) clickId_ = main->addEventListener(rt::ev::CLICK, reset);
        if (!moveId_) moveId_ = main->addEventListener(rt::ev::MOUSE_MOVE, reset);
        if (!frameId_) frameId_ = main->addEventListener(rt::ev::ENTER_FRAME, [this](rt::Event&) { houchiCheck(); });
        Log::logInfo(name(), "放置時チェックを ON にしました。");
    } else {
        detachHouchi();
        Log::logInfo(name(), "放置時チェックを OFF にしました。");
    }
}

void BaseInterAdMC::detachHouchi() {
    for (rt::ListenerId* id : {&clickId_, &moveId_, &frameId_}) {
        if (*id) main->removeEventListener(*id);
        *id = 0;
    }
}

void BaseInterAdMC::houchiCheck() {
    auto& ad = *main->adManager;
    // A skipped frame neither counts nor clears the count.
    if (_isShown || main->chudanFlg != 0 || !ad.isReadyInterAdRectan() || ad.isShownJishaZengamen()) return;
    // With a limit of 3, counts 1 and 2 return and the third counted frame shows the overlay.
    if (++houchiFrameCount < houchiFrameLimit) return;
    houchiFrameCount = 0;
    show("Houchi");
}
