/*
 * Decides which advertisement may be seen and carries it out through maxAd, the overlay and the
 * house-ad clips. For banner and rectangle it records what is wanted apart from what is visible,
 * so hidden ads can come back when an overlay or a house ad closes. A video request stores its
 * callback, event name and requester, goes to maxAd (a rewarded one may first wait frame by
 * frame), and comes back through a finished, refused or wait-ending method to deliver(), which
 * answers the caller. The store mode and the failure mode hold ads back along these paths.
 */
#include "system/AdManager.h"

#include <cmath>
#include <limits>

#include "common/MyUtil.h"
#include "Appjisha.h"
#include "Main.h"
#include "Zengamen.h"
#include "lib/InterAdMC.h"
#include "rt/core/runtime.h"
#include "system/Ad/AppLovinMax.h"
#include "system/Ad/VideoAdResult.h"
#include "system/MainShori.h"
#include "system/MyAnalytics.h"
#include "system/SaveData/SaveKeyRules.h"
#include "system/ServerAccess/ApiHelper.h"
#include "tessary/core/Log.h"
#include "tessary/pop/DefaultVideoLoading.h"
#include "tessary/utility/Device.h"

AdManager::AdManager(std::string lang_, bool enableDebugLog, IFLoggerPtr logger_)
    : SystemBaseClass("AdManager", enableDebugLog, logger_), lang(std::move(lang_)) {
    // The three clocks start at now, so the elapsed times begin at 0. lastCMTime is in whole
    // seconds, the two video times are in milliseconds.
    int64_t now = MyUtil::nowEpochMs();
    lastCMTime = now / 1000;
    lastInterVideoAdTime = now;
    lastRewardedVideoAdTime = now;
    maxAd = std::make_unique<AppLovinMax>(this, enableDebugLog, logger_);
    std::string sinsaUrl = ApiHelper::appApiUrl("/api_v1/get_shinsei.php", {{"app_id", std::to_string(main->appID)}});
    // Offline (no app-API host configured) the mode stays off, as while no reply comes.
    if (Device::isIos() && !sinsaUrl.empty()) {
        sinsaApi = std::make_unique<ApiHelper>("SinsaCheckApi", true);
        sinsaApi->successHandler = [this](const std::string& reply) { sinsaApiSuccessHandler(reply); };
        sinsaApi->setUrl(sinsaUrl, true, 30, 30);
        sinsaApi->sendRequest();
    }
    // Limits the wait for a rewarded video; playRewardedAd() starts it and endWait() resets it.
    waitTimer_ = std::make_shared<rt::Timer>(REWARDED_WAIT_MS, 1);
    waitTimer_->addEventListener(rt::ev::TIMER, [this](rt::Event&) { waitTimeout(); });
    // A root built without the game's assets (tests of other parts) gets the overlay
    // on its first wait for a rewarded video.
    if (rt::Runtime::current()->assets().hasSymbol(DefaultVideoLoading::SYMBOL))
        setVideoLoading(std::make_shared<DefaultVideoLoading>(lang));
}

AdManager::~AdManager() {
    // The frame listener and the timer listener both hold this, so neither may run after
    // destruction.
    stopWait();
    waitTimer_->stop();
}

// ---- set-up and lifecycle ------------------------------------------------------

void AdManager::setup(const std::optional<std::string>& idfa_, bool canRequestAds) {
    idfa = idfa_;
    maxAd->setup(idfa_, canRequestAds);
}

void AdManager::onActivate() {
    SystemBaseClass::onActivate();
    maxAd->onActivate();
}

void AdManager::onDeactivate() { SystemBaseClass::onDeactivate(); }

void AdManager::reset() {
    zengamenCnt = 0;
    resetInterAdCondition();
}

// ---- store-review mode ---------------------------------------------------------

void AdManager::sinsaApiSuccessHandler(const std::string& reply) {
    // What is left after cutting out the marker must equal vNo exactly: with vNo "1.2.0", the
    // reply "sinsei_v_no=1.2.0" turns the mode on and "sinsei_v_no=1.1.0" turns it off. A reply
    // without the marker turns it on.
    static const std::string kMarker = "sinsei_v_no=";
    size_t at = reply.find(kMarker);
    if (at == std::string::npos) {
        logWarning("sinsaApiSuccessHandler() @ 受信データが不正です。");
        _isSinsaMode = true;
    } else {
        std::string version = reply;
        version.erase(at, kMarker.size());
        _isSinsaMode = version == MainShori::vNo;
    }
    logInfo(std::string("sinsaApiSuccessHandler() @ 審査モードは ") + (_isSinsaMode ? "ON" : "OFF") + " です。");
    if (_isSinsaMode && interAdMC) interAdMC->setHouchi(false);
    sinsaApi->dispose();
}

// ---- all at once ---------------------------------------------------------------

void AdManager::hideAllAds() {
    // The wanted flags stay as they are, so unHideAllAds() can bring the same ads back.
    maxAd->hideBanner();
    maxAd->hideMRec();
}

void AdManager::unHideAllAds() {
    // The overlay's rectangle takes precedence and leaves the banner hidden. Both rectangles share
    // the one MREC of maxAd, so only one place can be served.
    if (isShownInterAdMRec) {
        showMRecAt(interAdMRecCenterPoint, interAdMRecWidth);
        return;
    }
    if ((_isShownFooter || _isShownHeader) && !_isAdFailureMode) maxAd->showBanner();
    if (_isShownMRec) showMRecAt(mrecCenterPoint, mrecWidth);
}

void AdManager::closeAllAdsAndJisha() {
    // House ads go first, because stopping one runs unHideAllAds(), which may show the banner and
    // rectangle again; the closes below then hide them.
    closeJishaZengamen();
    closeJishaWall();
    closeInterAdMC();
    closeFooter();
    closeHeader();
    closeRectan();
}

// ---- banner ----------------------------------------------------------------------

bool AdManager::isReadyFooter() const { return !_isAdFailureMode && maxAd->isReadyBanner(); }

void AdManager::showFooter() {
    if (_isSinsaMode) return;
    // Footer and header exclude each other, as one banner serves both. The wish is recorded before
    // the overlay test, so it is kept even when nothing can be shown now.
    _isShownHeader = false;
    _isShownFooter = true;
    if (isShownInterAdMC()) return;  // the overlay's close brings it
    // setUseHeaderBanner() creates the banner anew, so it is called only when the edge really
    // changes.
    if (_changedHeader) {
        _changedHeader = false;
        maxAd->setUseHeaderBanner(false);
    }
    if (!_isAdFailureMode) maxAd->showBanner();
}

void AdManager::closeFooter() {
    _isShownFooter = false;
    maxAd->hideBanner();
}

void AdManager::showHeader() {
    if (_isSinsaMode) return;
    _isShownFooter = false;
    _isShownHeader = true;
    // With the overlay open the change of edge waits as well: _changedHeader keeps its value until
    // a later call gets past this line.
    if (isShownInterAdMC()) return;
    if (!_changedHeader) {
        _changedHeader = true;
        maxAd->setUseHeaderBanner(true);
    }
    if (!_isAdFailureMode) maxAd->showBanner();
}

void AdManager::closeHeader() {
    _isShownHeader = false;
    maxAd->hideBanner();
}

// ---- rectangle -------------------------------------------------------------------

bool AdManager::isReadyRectan() const { return !_isAdFailureMode && maxAd->isReadyMRec(); }

rt::Point AdManager::centerOf(const rt::DisplayObject& target, double* width) {
    // Takes the target's own origin as its top left corner: an origin at (100, 200) with bounds of
    // 300 by 250 gives the centre (250, 325). The width pointer is written without a test, so it
    // must not be null.
    rt::Point o = target.localToGlobal({0, 0});
    rt::Rect b = target.getBounds(target.root());
    *width = b.width;
    return {o.x + b.width / 2, o.y + b.height / 2};
}

void AdManager::showMRecAt(const rt::Point& center, double width) {
    // Failure mode turns a request to show into a hide, also for a rectangle already on screen.
    if (_isAdFailureMode) {
        maxAd->hideMRec();
        return;
    }
    // maxAd takes whole numbers, so the fraction is cut toward zero: 250.7 becomes 250 and -3.7
    // becomes -3.
    maxAd->showMRec(width, int32_t(std::trunc(center.x)), int32_t(std::trunc(center.y)));
}

void AdManager::showRectan(const rt::DisplayObject* targetObj) {
    if (_isSinsaMode) return;
    // Without a target the last centre and width are used again, as when enableAdFailureMode()
    // reopens the rectangle.
    if (targetObj) mrecCenterPoint = centerOf(*targetObj, &mrecWidth);
    _isShownMRec = true;
    showMRecAt(mrecCenterPoint, mrecWidth);
}

void AdManager::closeRectan() {
    _isShownMRec = false;
    // The overlay's rectangle may be wanted at the same time; the shared MREC then moves to its
    // place rather than vanishing. closeInterAdRectan() does the same the other way round.
    if (isShownInterAdMRec)
        showMRecAt(interAdMRecCenterPoint, interAdMRecWidth);
    else
        maxAd->hideMRec();
}

// ---- static interstitial overlay ---------------------------------------------------

void AdManager::useInterAdMC(InterCallback start, InterCallback end) {
    interAdMC = InterAdMC::create();
    interAdStartCallback = std::move(start);
    interAdEndCallback = std::move(end);
}

bool AdManager::isShownInterAdMC() const { return interAdMC && interAdMC->isShown(); }

bool AdManager::showInterAdMC(const std::string& kind) {
    // False tells the caller that nothing was shown: interstitials are off, useInterAdMC() has not
    // set up the overlay, or the store mode is on.
    if (!isEnableInterAd || !interAdMC || _isSinsaMode) return false;
    interAdMC->show(kind);
    return true;
}

void AdManager::closeInterAdMC() {
    if (isShownInterAdMC()) interAdMC->close();
}

void AdManager::keepTopInterAdMC() {
    if (interAdMC) interAdMC->keepTop();
}

void AdManager::setHouchiOn(bool on, int sec) {
    if (interAdMC) interAdMC->setHouchi(on, sec);
}

bool AdManager::getHouchiOn() const { return interAdMC && interAdMC->isEnabledHouchi(); }

void AdManager::setChudanFukkiOn(bool on) {
    if (interAdMC) interAdMC->setChudanFukki(on);
}

bool AdManager::getChudanFukkiOn() const { return interAdMC && interAdMC->isEnabledChudanFukki(); }

void AdManager::showInterAdRectan(const rt::DisplayObject* targetObj) {
    if (_isSinsaMode) return;
    if (targetObj) interAdMRecCenterPoint = centerOf(*targetObj, &interAdMRecWidth);
    isShownInterAdMRec = true;
    showMRecAt(interAdMRecCenterPoint, interAdMRecWidth);
}

void AdManager::closeInterAdRectan() {
    isShownInterAdMRec = false;
    if (_isShownMRec)
        showMRecAt(mrecCenterPoint, mrecWidth);
    else
        maxAd->hideMRec();
}

void AdManager::callInterAdStartCallback(bool isVideoAd, const std::string& kind) {
    // Remembered so that callInterAdEndCallback() can pass the same two values when the ad ends.
    interAdIsVideo = isVideoAd;
    interAdType = kind;
    if (interAdStartCallback) interAdStartCallback(isVideoAd, kind);
}

void AdManager::callInterAdEndCallback() {
    if (interAdEndCallback) interAdEndCallback(interAdIsVideo, interAdType.value_or(""));
    interAdType.reset();
}

// ---- house advertisements ------------------------------------------------------------

void AdManager::useJishaZengamen(double haikeiAlpha) {
    isUseJishaZengamen = true;
    jishaZengamenHaikeiAlpha = haikeiAlpha;
    // A further call only changes the alpha of the clip that is already there.
    if (jishaZengamen) {
        jishaZengamen->set_alpha(haikeiAlpha);
        return;
    }
    jishaZengamen = std::make_shared<Zengamen>(main, &rt::Runtime::current()->stage(), main->domain, main->appID,
                                               MainShori::vNo, lang);
    jishaZengamen->set_alpha(haikeiAlpha);
    jishaZengamen->setStopCallback([this](int) { unHideAllAds(); });
}

bool AdManager::isShownJishaZengamen() const { return jishaZengamen && jishaZengamen->isStart(); }

void AdManager::showJishaZengamen() {
    if (!isUseJishaZengamen) {
        logDebug("showJishaZengamen() @ 全画面広告は使用しない設定です。");
        return;
    }
    // closeJishaZengamen() drops the clip, so it is built again here with the remembered alpha.
    if (!jishaZengamen) useJishaZengamen(jishaZengamenHaikeiAlpha);
    closeInterAdMC();
    closeJishaWall();
    // Has to follow closeJishaWall(), whose stop callback may show the ads again. This clip's own
    // stop callback brings them back later.
    hideAllAds();
    ++zengamenCnt;
    jishaZengamen->_start();
}

void AdManager::closeJishaZengamen() {
    if (!jishaZengamen) return;
    // Dropped below: keep it alive through its own stop callback.
    auto clip = jishaZengamen;
    if (clip->isStart()) clip->call_zengamen_stop(0);
    if (auto* p = clip->parent()) p->removeChild(clip.get());
    clip->releaseWebView();
    jishaZengamen.reset();
}

void AdManager::useJishaWall(std::shared_ptr<rt::BitmapData> haikei, std::shared_ptr<rt::BitmapData> closeButton,
                             std::shared_ptr<rt::BitmapData> title) {
    // Just stores the images; showJishaWall() builds the wall from them at the first showing and
    // again after each close.
    isUseJishaWall = true;
    jishaWallHaikei = std::move(haikei);
    jishaWallCloseButton = std::move(closeButton);
    jishaWallTitle = std::move(title);
}

bool AdManager::isShownJishaWall() const { return jishaWall && jishaWall->isStart(); }

void AdManager::showJishaWall() {
    if (!isUseJishaWall) {
        logDebug("showJishaWall() @ アプリウォールは使用しない設定です。");
        return;
    }
    if (!jishaWall) {
        jishaWall = Appjisha::create(main, &rt::Runtime::current()->stage(), main->domain, main->appID,
                                               MainShori::vNo, 1, jishaWallHaikei, jishaWallCloseButton,
                                               jishaWallTitle, lang);
        jishaWall->setStopCallback([this](int) { unHideAllAds(); });
    }
    closeInterAdMC();
    closeJishaZengamen();
    // Comes after closeJishaZengamen() for the same reason as in showJishaZengamen(): the stop
    // callback of the closed clip may have shown the ads again.
    hideAllAds();
    jishaWall->_start();
}

void AdManager::closeJishaWall() {
    if (!jishaWall) return;
    // A second owner, so the clip outlives its stop callback and the clean-up below even if the
    // member is cleared meanwhile.
    auto clip = jishaWall;
    if (clip->isStart()) clip->call_stop(0);
    if (auto* p = clip->parent()) p->removeChild(clip.get());
    clip->releaseWebView();
    jishaWall.reset();
}

// ---- interstitial clock ------------------------------------------------------------

int AdManager::getLastInterSec() const { return int(MyUtil::nowEpochMs() / 1000 - lastCMTime); }

void AdManager::resetInterAdCondition() {
    logInfo("resetInterAdCondition() @ インステの表示条件をリセットしました。");
    sceneChangeCount = 0;
    // In whole seconds, the unit getLastInterSec() subtracts in.
    lastCMTime = MyUtil::nowEpochMs() / 1000;
    if (interAdMC) interAdMC->resetHouchiTime();
}

// ---- developer switches --------------------------------------------------------------

void AdManager::enableDebugMode(bool enable) { maxAd->setCreativeDebuggerEnabled(enable); }

void AdManager::enableAdFailureMode(bool enable) {
    _isAdFailureMode = enable;
    // Re-open what is wanted so that the mode takes effect at once.
    bool footer = _isShownFooter, header = _isShownHeader, mrec = _isShownMRec;
    // Works on the copies because each close clears its own flag. With a footer wanted and the
    // mode turned on, closeFooter() hides the banner and showFooter() records the wish again
    // without showing it; when the mode is turned off, the same steps bring the banner back.
    if (footer) closeFooter();
    if (header) closeHeader();
    if (mrec) closeRectan();
    if (footer) showFooter();
    if (header) showHeader();
    if (mrec) showRectan();
}

// ---- videos ------------------------------------------------------------------------

void AdManager::tapVideoAdCallback() { logInfo("-------------------- VIDEO AD TAP --------------------"); }

void AdManager::showVideoAdDebugger() { maxAd->showDebugger(); }

bool AdManager::isReadyInterstitial() { return maxAd->isReadyInterstitial(); }

// Answers for either kind of video, since maxAd keeps a single playing flag; isPlayingRewardedAd()
// reads the same one.
bool AdManager::isPlayingInterstitial() const { return maxAd->isPlayingVideoAd(); }

bool AdManager::isPlayingRewardedAd() const { return maxAd->isPlayingVideoAd(); }

// Subtracts in milliseconds and then drops the fraction, so 90500 ms gives 90.
int AdManager::getLastInterVideoSec() const { return int((MyUtil::nowEpochMs() - lastInterVideoAdTime) / 1000); }

int AdManager::getLastRewardVideoSec() const { return int((MyUtil::nowEpochMs() - lastRewardedVideoAdTime) / 1000); }

void AdManager::setInterstitialLoadCallback(std::function<void(bool)> callback) {
    maxAd->setInterstitialLoadedCallback(std::move(callback));
}

void AdManager::setRewardedAdLoadCallback(std::function<void(bool)> callback) {
    maxAd->setRewardedAdLoadedCallback(std::move(callback));
}

namespace {
// Clears the game's own overlays and pauses the game before a video. The finished callbacks call
// activate() in return, so a video that gets this far must end in one of them.
void videoPauseStart(AdManager& ad) {
    ad.closeJishaZengamen();
    ad.closeJishaWall();
    ad.closeInterAdMC();
    MainShori::instance->deactivate();
}
}  // namespace

void AdManager::playInterstitial(const std::string& eventName_, VideoCallback callback, Requester requester,
                                 const std::string& kind) {
    logInfo("playInterstitial() @ eventName: " + eventName_ + ", interAdType: " + kind);
    // Stored before the checks, because the early ways out report through these members too.
    eventName = eventName_;
    videoFinishedCallback = std::move(callback);
    requester_ = std::move(requester);
    // Skip mode counts as a full view: the count rises, the event is sent and the caller hears
    // "finished" without a video.
    if (_isVideoAdSkipMode) {
        finishedInterstitialCallback(VideoAdResult::FINISHED);
        return;
    }
    // Asked here although maxAd checks again, so that the start callback does not run for an ad
    // that cannot play. The question also starts a load when the stock is empty.
    if (!maxAd->isReadyInterstitial() || _isAdFailureMode) {
        finishedInterstitialCallback(VideoAdResult::FAILED);
        return;
    }
    callInterAdStartCallback(true, kind);
    maxAd->playInterstitial();
}

void AdManager::willPlayInterstitialCallback() {
    logInfo("-------------------- VIDEO AD START --------------------");
    videoPauseStart(*this);
}

void AdManager::willPlayRewardedAdCallback() {
    logInfo("-------------------- VIDEO AD START --------------------");
    videoPauseStart(*this);
}

int AdManager::viewCount(const char* key) const {
    // The saved number is checked before use; one that cannot be used reads as 0 and is logged,
    // and countUp() then writes 1 over it.
    SaveValue stored = getFromDB(key, 0);
    if (auto n = SaveKeyRules::usableNumber(key, stored)) return *n;
    Log::logWarning("AdManager", std::string("the saved ") + key + " holds " + std::to_string(stored.toInt()) +
                                     ", which the game cannot use; 0 is used instead");
    return 0;
}

// Held at the largest int rather than wrapping round to a negative count.
void AdManager::countUp(const char* key) {
    const int n = viewCount(key);
    setForDB(key, n < std::numeric_limits<int>::max() ? n + 1 : n);
}

void AdManager::deliver(const std::string& result) {
    // Callback and requester are taken out and cleared before the call, so a request is answered
    // at most once and the callback may start a new video without having its new request wiped.
    VideoCallback cb = std::move(videoFinishedCallback);
    videoFinishedCallback = nullptr;
    const bool gone = requester_.expired();
    requester_.reset();
    if (!cb) return;
    // A callback whose requester has gone is dropped, since what it refers to may be gone as well.
    if (gone) {
        logInfo("deliver() @ 依頼元がもう無いので結果を捨てます。 result: " + result);
        return;
    }
    cb(result);
}


void AdManager::finishedInterstitialCallback(const std::string& result) {
    logInfo("finishedInterstitialCallback() @ result: " + result);
    // A cancelled interstitial still counts as seen, whereas a rewarded video counts only when
    // finished.
    bool seen = result == VideoAdResult::FINISHED || result == VideoAdResult::CANCELED;
    if (seen) {
        lastInterVideoAdTime = MyUtil::nowEpochMs();
        countUp("System.ISCount");
    }
    logInfo("-------------------- VIDEO AD END --------------------");
    // The game resumes before the caller hears the result. eventName is likewise cleared before
    // deliver(), because the callback may start a new video that sets it again.
    MainShori::instance->activate();
    if (seen && eventName) MainShori::instance->analytics->sendEvent("IS-" + *eventName);
    eventName.reset();
    deliver(result);
}

void AdManager::finishedRewardedAdCallback(const std::string& result) {
    logInfo("finishedRewardedAdCallback() @ result: " + result);
    // Decides only the clock, the count and the event; the game resumes and the caller is answered
    // whatever the result.
    bool seen = result == VideoAdResult::FINISHED;
    if (seen) {
        lastRewardedVideoAdTime = MyUtil::nowEpochMs();
        countUp("System.RVCount");
    }
    logInfo("-------------------- VIDEO AD END --------------------");
    MainShori::instance->activate();
    if (seen && eventName) MainShori::instance->analytics->sendEvent("RV-" + *eventName);
    eventName.reset();
    deliver(result);
}

// maxAd refuses before it calls the method that pauses the game, so there is no activate() here,
// and no view is counted.
void AdManager::videoRefusedCallback() {
    logInfo("videoRefusedCallback() @ result: failed");
    eventName.reset();
    deliver(VideoAdResult::FAILED);
}

int AdManager::getInterstitialViewsCount() const { return viewCount("System.ISCount"); }

void AdManager::resetInterstitialViewsCount() { setForDB("System.ISCount", 0); }

int AdManager::getRewardedAdViewsCount() const { return viewCount("System.RVCount"); }

void AdManager::resetRewardedAdViewsCount() { setForDB("System.RVCount", 0); }

bool AdManager::isReadyRewardedAd() { return maxAd->isReadyRewardedAd(); }

void AdManager::playRewardedAd(const std::string& eventName_, VideoCallback callback, Requester requester) {
    logInfo("playRewardedAd() @ eventName: " + eventName_);
    eventName = eventName_;
    videoFinishedCallback = std::move(callback);
    requester_ = std::move(requester);
    if (_isVideoAdSkipMode) {
        finishedRewardedAdCallback(VideoAdResult::FINISHED);
        return;
    }
    if (_isAdFailureMode) {
        finishedRewardedAdCallback(VideoAdResult::FAILED);
        return;
    }
    // With no ad in stock the loading overlay goes up, and the wait can end in three ways:
    // waitCheck() on a frame, waitTimer_ at the time limit, or endRewardedWait() from outside.
    if (!maxAd->isReadyRewardedAd()) {
        if (!videoLoadingPop) setVideoLoading(std::make_shared<DefaultVideoLoading>(lang));
        videoLoadingPop->show();
        // Reset first, so that a repeated request gets the whole waiting time.
        waitTimer_->reset();
        waitTimer_->start();
        // Added once; a second request during a wait goes on with the listener already in place.
        if (!waitId_) waitId_ = main->addEventListener(rt::ev::ENTER_FRAME, [this](rt::Event&) { waitCheck(); });
        return;
    }
    maxAd->playRewardedAd();
}

void AdManager::stopWait() {
    if (waitId_) main->removeEventListener(waitId_);
    // Zero means that no wait is under way; endRewardedWait() and the test before adding the
    // listener depend on it.
    waitId_ = 0;
}

void AdManager::endWait() {
    // Callers run this before they deliver a result or play the video, so a callback that starts a
    // new wait does not have it closed by the old one.
    videoLoadingPop->close();
    waitTimer_->reset();
    stopWait();
}

void AdManager::waitCheck() {
    // A requester that went while its video loaded (a scene change, a restart) waits
    // for nothing any more.
    if (requester_.expired()) {
        endWait();
        deliver(VideoAdResult::CANCELED);
        return;
    }
    // The cancel button is looked at first.
    if (videoLoadingPop->isCancel()) {
        endWait();
        deliver(VideoAdResult::CANCELED);
        return;
    }
    // Asking also starts a load when the stock is empty, so the wait itself keeps the requests
    // going.
    if (!maxAd->isReadyRewardedAd()) return;
    endWait();
    maxAd->playRewardedAd();
}

void AdManager::waitTimeout() {
    // No view is counted, and since videoPauseStart() has not run during the wait, there is no
    // pause to undo.
    endWait();
    deliver(VideoAdResult::TIMEOUT);
}

void AdManager::endRewardedWait(const std::string& result) {
    // Without a wait the call does nothing. Otherwise the given result settles it, and "finished"
    // is booked as a full view, with clock, count and event, though no video played.
    if (!waitId_) return;
    endWait();
    if (result == VideoAdResult::FINISHED) {
        lastRewardedVideoAdTime = MyUtil::nowEpochMs();
        countUp("System.RVCount");
        if (eventName) MainShori::instance->analytics->sendEvent("RV-" + *eventName);
    }
    eventName.reset();
    deliver(result);
}

void AdManager::setVideoLoading(std::shared_ptr<BaseVideoLoading> videoLoading) {
    // The old overlay leaves its parent before it is replaced, or it would stay in the display
    // list beside the new one.
    if (videoLoadingPop && videoLoadingPop->parent()) videoLoadingPop->parent()->removeChild(videoLoadingPop.get());
    videoLoadingPop = std::move(videoLoading);
    main->addChild(videoLoadingPop);
}
