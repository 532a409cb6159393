/*
 * Drives the ad SDK for AdManager through the Max wrapper, mostly in answer to events. The
 * constructor asks the server for the unit ids; that reply and the setters each call initSDK(),
 * and the call that completes the conditions starts the SDK. From then on the listeners pass each
 * MaxEvent to onInitialized() or handle(), which sorts it by unit id and updates the loading,
 * playing and reward flags. A video goes from load to play to end event, then finishedVideoAd()
 * reports to AdManager and asks for the next load. checkReady() stands before the show, hide and
 * play calls.
 */
#include "system/Ad/AppLovinMax.h"

#include <algorithm>
#include <cmath>

#include "Main.h"
#include "jp/quorvane/max/Max.h"
#include "jp/quorvane/max/MaxAdViewPosition.h"
#include "jp/quorvane/max/MaxEvent.h"
#include "rt/core/runtime.h"
#include "rt/net/codec.h"
#include "system/Ad/AdType.h"
#include "system/Ad/VideoAdResult.h"
#include "system/AdManager.h"
#include "system/MainShori.h"
#include "system/MyFirebase.h"
#include "system/ServerAccess/ApiHelper.h"
#include "system/Utils/SysUtil.h"
#include "tessary/utility/Device.h"

namespace {
// An id the server did not give appears as "null" in the log.
std::string text(const std::optional<std::string>& v) { return v ? *v : "null"; }
std::string flag(bool b) { return b ? "true" : "false"; }
}  // namespace

AppLovinMax::AppLovinMax(AdManager* adManager_, bool enableDebugLog, IFLoggerPtr logger)
    : SystemBaseClass("AppLovinMax", enableDebugLog, std::move(logger)), adManager(adManager_) {
    logInfo(std::string("VERSION: ") + VERSION);
    logInfo("Max.extensionVersion: " + Max::extensionVersion());
    isSupportedPlatform = Device::isIos() || Device::isAndroid() || Device::isWindows();
    if (!isSupportedPlatform) {
        logInfo("この端末はサポートされていません。");
        return;
    }
    // retryLoad() sets the real delay before each start, so 2000 is just a starting value. Both
    // timers stay null on an unsupported platform, where checkReady() is false and keeps the
    // loaders away from them.
    interstitialLoadRetryTimer = std::make_shared<rt::Timer>(2000, 1);
    interstitialLoadRetryTimer->addEventListener(rt::ev::TIMER, [this](rt::Event&) { loadFromRetryTimer(true); });
    rewardLoadRetryTimer = std::make_shared<rt::Timer>(2000, 1);
    rewardLoadRetryTimer->addEventListener(rt::ev::TIMER, [this](rt::Event&) { loadFromRetryTimer(false); });
    std::string url = ApiHelper::appApiUrl("/api_v1/get_max.php", {{"app_id", std::to_string(main->appID)}});
    if (url.empty()) {
        // No app-API host is configured: offline, as without a network.
        logDebug("AppLovinMax() @ サーバーが設定されていないため AdUnitId を取得しない。");
        return;
    }
    apiHelper = std::make_unique<ApiHelper>("AppLovinMax_API", enableDebugLog);
    apiHelper->successHandler = [this](const std::string& reply) { apiSuccessHandler(reply); };
    apiHelper->setUrl(url, true, 10, 5);
    apiHelper->sendRequest();
}

AppLovinMax::~AppLovinMax() { dispose(); }

// ---- configuration -----------------------------------------------------------

void AppLovinMax::apiSuccessHandler(const std::string& reply) {
    // A blank answer is taken as it is: no retry is asked for, isCompletedApi stays false and the
    // SDK is not started.
    if (reply.empty() || reply == "&chd=0") {
        logWarning("apiSuccessHandler() @ 取得データが空のため終了。");
        return;
    }
    // Text that cannot be parsed is the one case that asks apiHelper for another attempt.
    auto vars = rt::parseUrlVariablesMap(reply);
    if (!vars) {
        logError("apiSuccessHandler() @ 受信データが不正。リトライします。");
        logError("Error: the reply is not a name=value query string: " + reply.substr(0, 80));
        if (apiHelper) apiHelper->retryRequest();
        return;
    }
    // The platform is the end of the name, so Android looks up "max_re_and" and iOS "max_re_ios";
    // Windows takes the "_and" names too. A name with a blank value counts as missing.
    const char* suffix = Device::isIos() ? "_ios" : "_and";
    auto id = [&](const char* name) -> std::optional<std::string> {
        auto it = vars->find(std::string(name) + suffix);
        if (it == vars->end() || it->second.empty()) return std::nullopt;
        return it->second;
    };
    adUnitIdRV = id("max_re");
    adUnitIdIS = id("max_in");
    adUnitIdBN = id("max_ban");
    adUnitIdMR = id("max_rec");
    // One id is enough to go on. Formats without an id are skipped in onInitialized() and refused
    // by checkReady().
    if (!adUnitIdRV && !adUnitIdIS && !adUnitIdBN && !adUnitIdMR) {
        logWarning("apiSuccessHandler() @ AdUnitId が一つも含まれていないため終了。");
        return;
    }
    // Must be set before initSDK(), which backs out without it.
    isCompletedApi = true;
    initSDK();
    if (apiHelper) apiHelper->dispose();
}

// Stores both conditions before the single initSDK() call, so the start-up check sees them
// together.
void AppLovinMax::setup(const std::optional<std::string>& idfa_, bool canRequestAds_) {
    idfa = idfa_;
    canRequestAds = canRequestAds_;
    initSDK();
}

void AppLovinMax::setIDFA(const std::optional<std::string>& v) {
    idfa = v;
    initSDK();
}

void AppLovinMax::setCanRequestAds(bool v) {
    canRequestAds = v;
    initSDK();
}

// May be called at each change: it goes on only when platform, IDFA, unit ids and permission are
// all there, in whatever order they came. If setup() runs before the server has answered, its call
// stops at the missing unit ids and the one from apiSuccessHandler() passes. For the IDFA only its
// presence is tested, not its text.
void AppLovinMax::initSDK() {
    if (isInitializedSDK || isInitializingSDK) {
        logInfo("initSDK() @ スキップ: 初期化中または初期化済み (isInitializedSDK: " + flag(isInitializedSDK) +
                ", isInitializingSDK: " + flag(isInitializingSDK) + ")");
        return;
    }
    if (!isSupportedPlatform) return logInfo("initSDK() @ スキップ: この端末はサポートされていません。");
    if (!idfa) return logInfo("initSDK() @ スキップ: IDFA を取得できていない。");
    if (!isCompletedApi) return logInfo("initSDK() @ スキップ: サーバーから AdUnitId を取得できていない。");
    if (!canRequestAds) return logInfo("initSDK() @ スキップ: 広告リクエストが許可されていない。");
    // The identifier is personal data: only debug builds write it.
    logDebug("initSDK() @ IDFA: " + *idfa);
    logInfo("initSDK() @ AdUnitId (IS: " + text(adUnitIdIS) + ", RV: " + text(adUnitIdRV) + ", BN: " +
            text(adUnitIdBN) + ", MR: " + text(adUnitIdMR) + ")");
    try {
        // Raised before the first wrapper call, so a nested initSDK() is skipped. onInitialized(),
        // the catch block or dispose() lowers it again.
        isInitializingSDK = true;
        extension = Max::servicePtr();
        Max& max = *extension;
        max.setup(rt::Runtime::current()->stage());
        // The listeners go on before initializeSdk(), so that the event that ends the start-up
        // cannot be missed. Their ids are kept because removal needs them.
        for (const char* type : MaxEvent::TYPES) {
            std::string t = type;
            rt::ListenerId id = max.addEventListener(t, [this, t](rt::Event& e) {
                auto& me = static_cast<MaxEvent&>(e);
                if (t == MaxEvent::DID_INITIALIZE_SDK) onInitialized(me);
                else handle(me);
            });
            listeners_.emplace_back(t, id);
        }
        // Without a web host the SDK gets no privacy address rather than one without a host.
        std::optional<std::string> privacy = SysUtil::privacyUrl();
        if (!privacy) logWarning("initSDK() @ Web ホストが設定されていないため、プライバシーポリシーの URL を渡しません。");
        max.setConsentFlowSettings(false, privacy.value_or(""));
        if (isEnabledDebugLog) max.setCreativeDebuggerEnabled(true);
        max.initializeSdk(isEnabledDebugLog);
        logInfo("initSDK() @ SDK 初期化開始...");
    } catch (const std::exception& err) {
        // With the flag lowered, the next setter call can try the whole start-up again.
        isInitializingSDK = false;
        // A wrapper set up here and left so would answer the next start (of this game or
        // a new one in the process) as set up already, on its old state.
        if (extension) {
            for (auto& [t, id] : listeners_) extension->removeEventListener(id);
            extension->dispose();
        }
        listeners_.clear();
        extension.reset();
        logError(std::string("initSDK() @ SDK 初期化失敗: ") + err.what());
    }
}

// Puts the SDK to use once it has started. The flags must change first, since the loaders called
// below pass checkReady() only with isInitializedSDK set. Banner and MREC are created and hidden
// at once; they come up when AdManager asks, or when their load event finds them wanted.
void AppLovinMax::onInitialized(MaxEvent& e) {
    logEvent(e);
    isInitializingSDK = false;
    isInitializedSDK = true;
    if (adUnitIdIS) {
        extension->initInterstitialAd(*adUnitIdIS);
        loadInterstitial();
    }
    if (adUnitIdRV) {
        extension->initRewardedAd(*adUnitIdRV);
        loadRewardedAd();
    }
    if (adUnitIdBN && adManager->shouldLoadFooter()) {
        extension->createBanner(*adUnitIdBN,
                                useHeaderBanner ? MaxAdViewPosition::TOP_CENTER : MaxAdViewPosition::BOTTOM_CENTER);
        extension->hideBanner(*adUnitIdBN);
    }
    if (adUnitIdMR && adManager->shouldLoadRectan()) {
        extension->createMRec(*adUnitIdMR);
        extension->hideMRec(*adUnitIdMR);
    }
}

// Picks up the loads that retryLoad() or loadFromRetryTimer() put off while main->chudanFlg was 1.
// Each flag is cleared before its load, so a further failure can set it again.
void AppLovinMax::onActivate() {
    SystemBaseClass::onActivate();
    if (apiHelper) apiHelper->onActivate();
    if (isSuspendedInterstitialLoad) {
        isSuspendedInterstitialLoad = false;
        logDebug("onActivate() @ インタースティシャルの読み込み再開");
        loadInterstitial();
    }
    if (isSuspendedRewardLoad) {
        isSuspendedRewardLoad = false;
        logDebug("onActivate() @ リワードの読み込み再開");
        loadRewardedAd();
    }
}

void AppLovinMax::onDeactivate() {
    SystemBaseClass::onDeactivate();
    if (apiHelper) apiHelper->onDeactivate();
}

// The extension is null before initSDK() and after dispose(), so callers must test this before
// they dereference it.
bool AppLovinMax::checkReady(const std::optional<std::string>& adUnitId) const {
    return extension && isInitializedSDK && adUnitId;
}

// ---- loading the videos ----------------------------------------------------------

void AppLovinMax::loadInterstitial() {
    if (!adManager->shouldLoadInterstitial()) return;
    // Has to come before the next line: it keeps out a null extension and, on an unsupported
    // platform or after dispose(), a null timer.
    if (!checkReady(adUnitIdIS)) return logWarning("loadInterstitial() @ 利用不可");
    // One load at a time: nothing happens with an ad in stock, a request under way or a retry
    // already scheduled, so callers may ask as often as they like.
    if (extension->isReadyInterstitialAd() || isLoadingInterstitial || interstitialLoadRetryTimer->running()) return;
    // No load starts while a video of the same kind plays; finishedVideoAd() asks again when it
    // has ended.
    if (_isPlayingVideoAd && playingVideoAdType == AdType::INTERSTITIAL_VIDEO) return;
    // Raised before the request, so that a result event coming straight out of the call still
    // clears it.
    isLoadingInterstitial = true;
    extension->loadInterstitialAd();
}

// Has the guards of loadInterstitial() in the same order, but with its own flag and timer, so the
// two kinds can load side by side.
void AppLovinMax::loadRewardedAd() {
    if (!adManager->shouldLoadRewardedAd()) return;
    if (!checkReady(adUnitIdRV)) return logWarning("loadRewardedAd() @ 利用不可");
    if (extension->isReadyRewardedAd() || isLoadingReward || rewardLoadRetryTimer->running()) return;
    if (_isPlayingVideoAd && playingVideoAdType == AdType::REWORDED_VIDEO) return;
    isLoadingReward = true;
    extension->loadRewardedAd();
}

// Takes both results of a load. The loading flag falls first, as loadInterstitial() would
// otherwise refuse later attempts. Success clears the back-off count, failure arranges the next
// try, and the registered callback then hears either result.
void AppLovinMax::onInterstitialLoaded(bool success) {
    isLoadingInterstitial = false;
    if (success) {
        interstitialLoadRetryAttempt = 0;
        interstitialLoadRetryTimer->reset();
    } else {
        retryLoad(true);
    }
    if (!_interstitialLoadedCallback) return;
    // An exception from the callback ends here in the log and does not travel back into the event
    // dispatch.
    try {
        _interstitialLoadedCallback(success);
    } catch (const std::exception& err) {
        logError("onInterstitialLoaded() @ コールバック実行時に例外発生");
        logError(err.what());
    }
}

// Works like onInterstitialLoaded() on the rewarded video's state; when the callback hears false,
// the next try is already scheduled or put off.
void AppLovinMax::onRewardedAdLoaded(bool success) {
    isLoadingReward = false;
    if (success) {
        rewardLoadRetryAttempt = 0;
        rewardLoadRetryTimer->reset();
    } else {
        retryLoad(false);
    }
    if (!_rewardLoadedCallback) return;
    try {
        _rewardLoadedCallback(success);
    } catch (const std::exception& err) {
        logError("onRewardedAdLoaded() @ コールバック実行時に例外発生");
        logError(err.what());
    }
}

void AppLovinMax::retryLoad(bool interstitial) {
    // While chudanFlg is 1 no timer is started and the attempt is not counted; the flag left here
    // makes onActivate() load instead.
    if (main->chudanFlg == 1) {
        (interstitial ? isSuspendedInterstitialLoad : isSuspendedRewardLoad) = true;
        return;
    }
    // A reference, so the increment lands in the member for this kind.
    int32_t& attempts = interstitial ? interstitialLoadRetryAttempt : rewardLoadRetryAttempt;
    ++attempts;
    // The delay doubles up to a ceiling: attempts 1, 2, 3 and 4 give 2000, 4000, 8000 and 16000
    // ms, and later ones stay at 16000 because the shift stops at 4. A successful load sets the
    // count back to 0.
    int64_t delay = (int64_t(1) << std::min(4, attempts)) * 1000;
    auto& timer = interstitial ? interstitialLoadRetryTimer : rewardLoadRetryTimer;
    timer->reset();
    timer->setDelay(delay);
    timer->start();
    std::string detail = ". (試行回数:" + std::to_string(attempts) + ", 遅延:" + std::to_string(delay) + "ミリ秒)";
    if (interstitial)
        logInfo("retryLoadInterstitial() @ インタースティシャルの読み込み再試行" + detail);
    else
        logInfo("retryLoadRewardedAd() @ リワードの読み込み再試行" + detail);
}

void AppLovinMax::loadFromRetryTimer(bool interstitial) {
    auto& timer = interstitial ? interstitialLoadRetryTimer : rewardLoadRetryTimer;
    // Reset before loading, because the loaders return early while this timer is running.
    timer->reset();
    bool ready = extension && (interstitial ? extension->isReadyInterstitialAd() : extension->isReadyRewardedAd());
    if (ready) return;
    // The pause may have begun after the timer was started, so it is tested again here.
    if (main->chudanFlg == 1) {
        (interstitial ? isSuspendedInterstitialLoad : isSuspendedRewardLoad) = true;
        return;
    }
    if (interstitial)
        loadInterstitial();
    else
        loadRewardedAd();
}

// More than a query: with no ad in stock it also asks for a load. The guards in loadInterstitial()
// keep repeated calls from piling up requests.
bool AppLovinMax::isReadyInterstitial() {
    if (!checkReady(adUnitIdIS)) {
        logWarning("isReadyInterstitial() @ 利用不可");
        return false;
    }
    if (!extension->isReadyInterstitialAd()) {
        logWarning("isReadyInterstitial() @ インステ在庫なし");
        loadInterstitial();
        return false;
    }
    return true;
}

// AdManager asks this on each frame while it waits for a rewarded video, so an empty stock both
// starts a load and is logged at debug level only.
bool AppLovinMax::isReadyRewardedAd() {
    if (!checkReady(adUnitIdRV)) {
        logWarning("isReadyRewardedAd() @ 利用不可");
        return false;
    }
    if (!extension->isReadyRewardedAd()) {
        logDebug("isReadyRewardedAd() @ リワード在庫なし");
        loadRewardedAd();
        return false;
    }
    return true;
}

// ---- playing -----------------------------------------------------------------

void AppLovinMax::playInterstitial() {
    // The order matters: checkReady() protects the stock query from a null extension. The first
    // reason found is logged and AdManager gets a refusal, with the playing state left as it was.
    const char* refusal = nullptr;
    if (_isPlayingVideoAd) refusal = "playInterstitial() @ 既に再生中のため再生不可";
    else if (!checkReady(adUnitIdIS)) refusal = "playInterstitial() @ 利用不可";
    else if (!extension->isReadyInterstitialAd()) refusal = "playInterstitial() @ インステ在庫なし";
    if (refusal) {
        logWarning(refusal);
        adManager->videoRefusedCallback();
        return;
    }
    playingVideoAdType = AdType::INTERSTITIAL_VIDEO;
    // Lets AdManager close its overlays and pause the game before the ad is shown.
    adManager->willPlayInterstitialCallback();
    isGiveReward = false;
    _isFinishedVideoAd = false;
    _isPlayingVideoAd = true;
    extension->showInterstitialAd();
}

void AppLovinMax::playRewardedAd() {
    const char* refusal = nullptr;
    if (_isPlayingVideoAd) refusal = "playRewardedAd() @ 既に再生中のため再生不可";
    else if (!checkReady(adUnitIdRV)) refusal = "playRewardedAd() @ 利用不可";
    else if (!extension->isReadyRewardedAd()) refusal = "playRewardedAd() @ リワード在庫なし";
    if (refusal) {
        logWarning(refusal);
        adManager->videoRefusedCallback();
        return;
    }
    playingVideoAdType = AdType::REWORDED_VIDEO;
    adManager->willPlayRewardedAdCallback();
    isGiveReward = false;
    _isFinishedVideoAd = false;
    _isPlayingVideoAd = true;
    // Taken after the pause work and right before showing, so checkForceGiveReward() measures
    // little more than the ad itself.
    rewardStartTime = rt::getTimer();
    extension->showRewardedAd();
}

// Closes one playback. The playing state is cleared before AdManager hears the result, so its
// callback may start another video; the next load is asked for last and backs out if that callback
// is already playing the same kind. With no kind recorded, nothing is reported.
void AppLovinMax::finishedVideoAd(const std::string& result) {
    _isFinishedVideoAd = true;
    _isPlayingVideoAd = false;
    // Compares pointers, not text, so the field may hold only the AdType constants or null.
    if (playingVideoAdType == AdType::INTERSTITIAL_VIDEO) {
        playingVideoAdType = nullptr;
        adManager->finishedInterstitialCallback(result);
        loadInterstitial();
    } else if (playingVideoAdType == AdType::REWORDED_VIDEO) {
        playingVideoAdType = nullptr;
        adManager->finishedRewardedAdCallback(result);
        loadRewardedAd();
    }
}

bool AppLovinMax::checkForceGiveReward() {
    // With a start at 10000, an end at 25000 makes 15000 ms and forces the reward, while an end at
    // 24999 does not. The start is cleared either way, so one start can force at most one reward.
    bool force = rewardStartTime != -1 && rt::getTimer() - rewardStartTime >= FORCE_REWARDED_SEC * 1000;
    rewardStartTime = -1;
    if (force)
        logInfo("checkForceGiveReward() @ 再生開始から" + std::to_string(FORCE_REWARDED_SEC) +
                "秒経過していたのでリワード報酬を付与した。");
    return force;
}

// Waits a second after a rewarded video closes, so that a DID_REWARD_USER event arriving after
// DID_HIDE still counts. isGiveReward is read when the timer fires, not now; until then the video
// counts as playing and new plays are refused.
void AppLovinMax::delayFinishedVideoAd() {
    // A timer per close: two closes within the second each decide once.
    auto timer = std::make_shared<rt::Timer>(1000, 1);
    rewardCallbackDelayTimers.push_back(timer);
    // The listener gets a bare pointer, just for comparing. A shared_ptr to the timer inside its
    // own listener would form a cycle and keep it alive.
    rt::Timer* raw = timer.get();
    timer->addEventListener(rt::ev::TIMER, [this, raw](rt::Event&) {
        auto& timers = rewardCallbackDelayTimers;
        auto it = std::find_if(timers.begin(), timers.end(), [raw](const auto& t) { return t.get() == raw; });
        // Dropped only after its own event has returned.
        if (it != timers.end()) {
            auto keep = *it;
            timers.erase(it);
            rt::Runtime::current()->callLater([keep] {});
        }
        finishedVideoAd(isGiveReward ? VideoAdResult::FINISHED : VideoAdResult::CANCELED);
    });
    timer->start();
}

// ---- events ------------------------------------------------------------------

void AppLovinMax::logEvent(const MaxEvent& e) {
    std::string line = e.type + "() @ AdUnitID: " + e.adUnitID() + ", AdNetworkName: " + e.adNetworkName() +
                       ", DspName: " + e.dspName() + ", CreativeId: " + e.creativeId() + ", Placement: " +
                       e.placement();
    if (e.type == MaxEvent::DID_FAIL_TO_LOAD || e.type == MaxEvent::DID_FAIL_TO_DISPLAY)
        line += ", ErrorCode: " + e.errorCode() + ", ErrorMessage: " + e.errorMessage();
    logDebug(line);
}

// Deals first with what does not depend on the ad's unit, then matches the unit id to one of the
// four formats and hands load results and video events to that format's methods. An event with an
// unknown unit goes no further than the reward flag.
void AppLovinMax::handle(MaxEvent& e) {
    const std::string& t = e.type;
    if (t == MaxEvent::DID_PAY_REVENUE) {
        main->mainShori->firebase->logAdImpression(e.adUnitID(), e.adFormat(), e.adNetworkName(), e.revenue());
        return;
    }
    logEvent(e);
    if (t == MaxEvent::DID_REWARD_USER) {
        isGiveReward = true;
        return;
    }
    if (t == MaxEvent::DID_AD_EXPANDED || t == MaxEvent::DID_AD_COLLAPSED) return;
    bool ending = t == MaxEvent::DID_HIDE || t == MaxEvent::DID_FAIL_TO_DISPLAY;
    // Must run before the branches below, since the outcome of a rewarded video depends on
    // isGiveReward. Calling it also uses up the recorded start time.
    if (ending && checkForceGiveReward()) isGiveReward = true;
    const std::string& unit = e.adUnitID();
    enum { NONE, IS, RV, BN, MR } which = NONE;
    if (adUnitIdIS && unit == *adUnitIdIS) which = IS;
    else if (adUnitIdRV && unit == *adUnitIdRV) which = RV;
    else if (adUnitIdBN && unit == *adUnitIdBN) which = BN;
    else if (adUnitIdMR && unit == *adUnitIdMR) which = MR;
    if (which == NONE) return;
    if (t == MaxEvent::DID_LOAD || t == MaxEvent::DID_FAIL_TO_LOAD) {
        bool ok = t == MaxEvent::DID_LOAD;
        if (!ok) {
            // Indexed by which, so the texts must keep the order of the enum. The first is a
            // filler, as NONE has returned already.
            static const char* const kWhat[] = {"", "インステ動画のロード", "リワード動画のロード", "バナーの読み込み",
                                                "MRec の読み込み"};
            logError(std::string("didFailToLoad() @ ") + kWhat[which] + "に失敗した。(AdNetwork: " +
                     e.adNetworkName() + ")");
        }
        if (which == IS) onInterstitialLoaded(ok);
        else if (which == RV) onRewardedAdLoaded(ok);
        else if (which == BN) onBannerLoaded(ok);
        else onMRecLoaded(ok);
        return;
    }
    if (which != IS && which != RV) return;
    if (t == MaxEvent::DID_CLICK) {
        // A click on a rewarded video earns the reward by itself; one on an interstitial clears
        // the flag.
        isGiveReward = which == RV;
        adManager->tapVideoAdCallback();
    } else if (t == MaxEvent::DID_HIDE) {
        // An interstitial has no reward to wait for, so closing it counts as finished at once.
        if (which == IS) finishedVideoAd(VideoAdResult::FINISHED);
        else delayFinishedVideoAd();
    } else if (t == MaxEvent::DID_FAIL_TO_DISPLAY) {
        logError("didFailToDisplay() @ 動画の表示に失敗した。(AdNetwork: " + e.adNetworkName() + ")");
        // Ends as finished if the reward was already earned or forced, for instance when the
        // failure comes 15 seconds or more after the start.
        finishedVideoAd(isGiveReward ? VideoAdResult::FINISHED : VideoAdResult::FAILED);
    }
}

// ---- banner and MREC -----------------------------------------------------------

void AppLovinMax::showBanner() {
    if (!checkReady(adUnitIdBN)) return logWarning("showBanner() @ 利用不可");
    extension->showBanner(*adUnitIdBN);
}

void AppLovinMax::hideBanner() {
    if (!checkReady(adUnitIdBN)) return logWarning("hideBanner() @ 利用不可");
    extension->hideBanner(*adUnitIdBN);
}

bool AppLovinMax::isReadyBanner() const { return checkReady(adUnitIdBN) && isLoadedBanner; }

// The banner loads while hidden, so this brings it up if AdManager wanted a footer or header
// before the load was done.
void AppLovinMax::onBannerLoaded(bool success) {
    isLoadedBanner = success;
    if (success && (adManager->isShownFooter() || adManager->isShownHeader())) extension->showBanner(*adUnitIdBN);
}

// Before the start-up only the wish is stored, and onInitialized() applies it. Afterwards the
// banner is created again at the new edge and hidden, so the caller must show it, as
// AdManager::showHeader() does.
void AppLovinMax::setUseHeaderBanner(bool header) {
    useHeaderBanner = header;
    if (!isInitializedSDK || !adUnitIdBN || !extension) return;
    extension->createBanner(*adUnitIdBN, header ? MaxAdViewPosition::TOP_CENTER : MaxAdViewPosition::BOTTOM_CENTER);
    extension->hideBanner(*adUnitIdBN);
}

// Gathers the screen values in one place, so that placeMRec() depends on its arguments alone. The
// list is positional and must follow the order of the fields in Screen.
AppLovinMax::Screen AppLovinMax::Screen::current() {
    Main* m = Main::getInstance();
    return {Device::isIos(),
            double(m->displayWidth),
            double(Main::stageWidth),
            double(Main::stageHeight),
            MainShori::originalDisplayWidth,
            MainShori::originalDisplayHeight,
            MainShori::screenScale,
            MainShori::screenResolutionX,
            MainShori::screenResolutionY,
            MainShori::STAGE_WIDTH,
            MainShori::STAGE_HEIGHT};
}

AppLovinMax::MRecPlacement AppLovinMax::placeMRec(double width, int32_t centerX, int32_t centerY, const Screen& s) {
    // Every assignment cuts toward zero to a 32-bit integer.
    auto cut = [](double v) { return int32_t(std::trunc(v)); };
    MRecPlacement p{width / s.displayWidth, centerX, centerY};
    // On iOS the shift comes before the scale. With an originalDisplayWidth of 750 and a scale of
    // 1.5, centre 320 becomes 320 + 55 = 375, then 562.5, which is cut to 562. As each step is
    // cut, merging or reordering steps can change the result.
    if (s.ios) {
        p.centerX = cut(p.centerX + (s.originalDisplayWidth - 640) / 2);
        p.centerY = cut(p.centerY + (s.originalDisplayHeight - 1120) / 2);
        p.centerX = cut(p.centerX * s.screenScale);
        p.centerY = cut(p.centerY * s.screenScale);
    } else {
        // Elsewhere the scale comes first. With scale 1.5, stageWidth 640, screenResolutionX 1080
        // and STAGE_WIDTH 640, centre 320 becomes 480, then 480 + 60 = 540 with half the margin
        // beside the scaled stage, then 540 - 220 = 320.
        p.centerX = cut(p.centerX * s.screenScale);
        p.centerY = cut(p.centerY * s.screenScale);
        p.centerX = cut(p.centerX + (s.screenResolutionX - s.stageWidth * s.screenScale) / 2);
        p.centerY = cut(p.centerY + (s.screenResolutionY - s.stageHeight * s.screenScale) / 2);
        p.centerX = cut(p.centerX - (s.screenResolutionX - s.STAGE_WIDTH) / 2);
        p.centerY = cut(p.centerY - (s.screenResolutionY - s.STAGE_HEIGHT) / 2);
    }
    return p;
}

void AppLovinMax::showMRec(double width, int32_t centerX, int32_t centerY) {
    if (!checkReady(adUnitIdMR)) return logWarning("showMRec() @ 利用不可");
    MRecPlacement p = placeMRec(width, centerX, centerY, Screen::current());
    // Kept for onMRecLoaded(), which places the ad again when it arrives after this call.
    pctMrecWidth = p.pctWidth;
    mrecCenterX = p.centerX;
    mrecCenterY = p.centerY;
    extension->updateMRecPosition(*adUnitIdMR, pctMrecWidth, mrecCenterX, mrecCenterY);
    extension->showMRec(*adUnitIdMR);
}

void AppLovinMax::hideMRec() {
    if (!checkReady(adUnitIdMR)) return logWarning("hideMRec() @ 利用不可");
    extension->hideMRec(*adUnitIdMR);
}

bool AppLovinMax::isReadyMRec() const { return checkReady(adUnitIdMR) && isLoadedMRec; }

// Shows a late ad at the place showMRec() stored last, but only while AdManager reports the
// rectangle as shown.
void AppLovinMax::onMRecLoaded(bool success) {
    isLoadedMRec = success;
    if (!success || !adManager->isShownRectan()) return;
    extension->updateMRecPosition(*adUnitIdMR, pctMrecWidth, mrecCenterX, mrecCenterY);
    extension->showMRec(*adUnitIdMR);
}

void AppLovinMax::showDebugger() {
    if (extension) extension->showMediationDebugger();
}

void AppLovinMax::setCreativeDebuggerEnabled(bool v) {
    if (extension) extension->setCreativeDebuggerEnabled(v);
}

// Without an extension the answer is false, and setMute() drops its value rather than keeping it
// for later.
bool AppLovinMax::isMuted() const { return extension && extension->isMuted(); }

void AppLovinMax::setMute(bool v) {
    if (extension) extension->setMute(v);
}

// The timers stop first, so that no retry or delayed result fires during the teardown; the created
// ads, the listeners and the wrapper follow. The destructor comes here too, so an earlier explicit
// call has to be tolerated.
void AppLovinMax::dispose() {
    if (isDisposed) return;
    isInitializingSDK = false;
    isInitializedSDK = false;
    // Null when the constructor left early on an unsupported platform.
    if (interstitialLoadRetryTimer) interstitialLoadRetryTimer->stop();
    if (rewardLoadRetryTimer) rewardLoadRetryTimer->stop();
    interstitialLoadRetryTimer.reset();
    rewardLoadRetryTimer.reset();
    for (auto& t : rewardCallbackDelayTimers) t->stop();
    rewardCallbackDelayTimers.clear();
    if (apiHelper) apiHelper->dispose();
    if (extension) {
        if (adUnitIdBN) extension->destroyBanner(*adUnitIdBN);
        if (adUnitIdMR) extension->destroyMRec(*adUnitIdMR);
        for (auto& [t, id] : listeners_) extension->removeEventListener(id);
        extension->dispose();
    }
    listeners_.clear();
    extension.reset();
    SystemBaseClass::dispose();
}
