#pragma once
// The advertising facade, reached as Main::adManager: the one entry to the banner,
// the rectangle, the static and video interstitials, the rewarded video, the house
// advertisements and the store-review mode. For each place an advertisement can
// occupy it keeps whether it is wanted on screen; hiding all leaves those flags, so
// unhiding brings back exactly what is wanted; closing clears them. The mediation
// adapter shows or hides the real units and does nothing while it is not ready.
//
// Around every video the facade pauses the whole app as if it had left the
// foreground; a rewarded video asked for before one is loaded waits up to 30 s
// behind the video-loading overlay. Every play ends in one VideoAdResult for the
// requester that is current when the outcome is known, if that requester is still
// there: each request names its requester's lifetime, and the outcome of one whose
// requester has gone (its dialog removed at a scene change or a restart) is dropped,
// and so is its wait for a video to load.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "rt/geom.h"
#include "rt/sys/context.h"
#include "system/SystemBaseClass.h"

namespace rt {
class BitmapData;
class DisplayObject;
}  // namespace rt

class AppLovinMax;
class ApiHelper;
class BaseInterAdMC;
class BaseVideoLoading;
class Zengamen;
class Appjisha;

class AdManager : public SystemBaseClass {
public:
    using InterCallback = std::function<void(bool isVideoAd, const std::string& interAdType)>;
    using VideoCallback = std::function<void(const std::string& result)>;
    // A token that expires when the requester of a video goes.
    using Requester = std::weak_ptr<void>;

    static constexpr int REWARDED_WAIT_MS = 30000;

    explicit AdManager(std::string lang = "ja", bool enableDebugLog = false, IFLoggerPtr logger = nullptr);
    ~AdManager() override;

    // ---- set-up and lifecycle ----
    void setup(const std::optional<std::string>& idfa, bool canRequestAds);
    void onActivate() override;
    void onDeactivate() override;
    void reset();
    const std::optional<std::string>& IDFA() const { return idfa; }

    // ---- store-review mode ----
    bool isSinsaMode() const { return _isSinsaMode; }
    // What the store-review reply decides (tests of the screens set it directly).
    void setSinsaMode(bool on) { _isSinsaMode = on; }
    bool sinsaCheck() const { return !_isSinsaMode; }

    // ---- all at once ----
    void hideAllAds();
    void unHideAllAds();
    void closeAllAdsAndJisha();

    // ---- banner ----
    bool shouldLoadFooter() const { return !_isSinsaMode; }
    bool isReadyFooter() const;
    bool isShownFooter() const { return _isShownFooter; }
    void showFooter();
    void closeFooter();
    bool isReadyHeader() const { return isReadyFooter(); }
    bool isShownHeader() const { return _isShownHeader; }
    void showHeader();
    void closeHeader();

    // ---- rectangle on the page ----
    bool shouldLoadRectan() const { return !_isSinsaMode; }
    bool isReadyRectan() const;
    bool isShownRectan() const { return _isShownMRec; }
    void showRectan(const rt::DisplayObject* targetObj = nullptr);
    void closeRectan();

    // ---- static interstitial overlay ----
    void useInterAdMC(InterCallback interAdStartCallback = nullptr, InterCallback interAdEndCallback = nullptr);
    void enableInterAdMC() { isEnableInterAd = true; }
    void disableInterAdMC() { isEnableInterAd = false; }
    bool isShownInterAdMC() const;
    bool showInterAdMC(const std::string& interAdType = "Any");
    void closeInterAdMC();
    void interAdClosedCallback() {}
    void keepTopInterAdMC();
    void setHouchiOn(bool on, int sec = -1);
    bool getHouchiOn() const;
    void setChudanFukkiOn(bool on);
    bool getChudanFukkiOn() const;
    bool isReadyInterAdRectan() const { return isReadyRectan(); }
    void showInterAdRectan(const rt::DisplayObject* targetObj = nullptr);
    void closeInterAdRectan();
    void callInterAdStartCallback(bool isVideoAd, const std::string& interAdType);
    void callInterAdEndCallback();

    // ---- house advertisements ----
    void useJishaZengamen(double haikeiAlpha = 0.6);
    bool isShownJishaZengamen() const;
    void showJishaZengamen();
    void closeJishaZengamen();
    void useJishaWall(std::shared_ptr<rt::BitmapData> haikei, std::shared_ptr<rt::BitmapData> closeButton,
                      std::shared_ptr<rt::BitmapData> title);
    bool isShownJishaWall() const;
    void showJishaWall();
    void closeJishaWall();

    // ---- interstitial clock ----
    int getLastInterSec() const;
    int getLastInterChangeCnt() const { return sceneChangeCount; }
    void addSceneChangeCnt() { ++sceneChangeCount; }
    void resetInterAdCondition();

    // ---- older names, kept as aliases (no caller in the game) ----
    bool _is_disp_jishaZengamen() const { return isShownJishaZengamen(); }
    void _start_jishaZengamen() { showJishaZengamen(); }
    void _stop_jishaZengamen() { closeJishaZengamen(); }
    bool _is_disp_jishaWall() const { return isShownJishaWall(); }
    void _start_jishaWall() { showJishaWall(); }
    void _stop_jishaWall() { closeJishaWall(); }
    bool _is_disp_interAdMC() const { return isShownInterAdMC(); }
    bool _start_interAdMC(const std::string& interAdType = "Any") { return showInterAdMC(interAdType); }
    void _stop_interAdMC() { closeInterAdMC(); }
    void _adStopAll() {
        logWarning("_adStopAll() @ 古い名前です。closeAllAdsAndJisha() を呼びます。");
        closeAllAdsAndJisha();
    }
    void _adActiveAll() {
        logWarning("_adActiveAll() @ 古い名前です。unHideAllAds() を呼びます。");
        unHideAllAds();
    }
    void _adChudanAll() {
        logWarning("_adChudanAll() @ 古い名前です。hideAllAds() を呼びます。");
        hideAllAds();
    }
    void _adReloadAll() { logWarning("_adReloadAll() @ 古い名前です。何もしません。"); }
    void setHouchiDispSec(int) {}

    // ---- developer switches (no caller in the game) ----
    void enableDebugMode(bool enable = true);
    void enableAdFailureMode(bool enable = true);
    bool isAdFailureMode() const { return _isAdFailureMode; }
    bool isVideoAdSkipMode() const { return _isVideoAdSkipMode; }
    void enableVideoAdSkipMode(bool enable = true) { _isVideoAdSkipMode = enable; }

    // ---- videos ----
    bool isPlayingVideoAd() const { return isPlayingInterstitial() || isPlayingRewardedAd(); }
    void tapVideoAdCallback();
    void showVideoAdDebugger();
    bool shouldLoadInterstitial() const { return !_isSinsaMode; }
    bool isReadyInterstitial();
    bool isPlayingInterstitial() const;
    int getLastInterVideoSec() const;
    void setInterstitialLoadCallback(std::function<void(bool)> callback);
    void playInterstitial(const std::string& eventName, VideoCallback videoFinishedCallback, Requester requester,
                          const std::string& interAdType = "Any");
    void willPlayInterstitialCallback();
    void finishedInterstitialCallback(const std::string& result);
    int getInterstitialViewsCount() const;
    void resetInterstitialViewsCount();
    bool shouldLoadRewardedAd() const { return true; }
    bool isReadyRewardedAd();
    bool isPlayingRewardedAd() const;
    int getLastRewardVideoSec() const;
    void setRewardedAdLoadCallback(std::function<void(bool)> callback);
    void playRewardedAd(const std::string& eventName, VideoCallback videoFinishedCallback, Requester requester);
    void setVideoLoading(std::shared_ptr<BaseVideoLoading> videoLoading);
    void willPlayRewardedAdCallback();
    void finishedRewardedAdCallback(const std::string& result);
    int getRewardedAdViewsCount() const;
    void resetRewardedAdViewsCount();
    // The adapter refused to play (a video already plays, or nothing is loaded): the
    // current requester hears "failed"; nothing is counted and no pause ends.
    void videoRefusedCallback();
    // Whether the wait for a rewarded video runs.
    bool isWaitingRewardedAd() const { return waitId_ != 0; }
    // Ends a wait for a rewarded video with the outcome a played video would have had;
    // headless scripts and tests stand in for the mediation SDK's video with it.
    void endRewardedWait(const std::string& result);

    // ---- state ----
    std::string lang;
    int zengamenCnt = 0;
    std::shared_ptr<BaseVideoLoading> videoLoadingPop;
    std::unique_ptr<AppLovinMax> maxAd;
    std::shared_ptr<BaseInterAdMC> interAdMC;
    std::shared_ptr<Zengamen> jishaZengamen;
    std::shared_ptr<Appjisha> jishaWall;

private:
    void sinsaApiSuccessHandler(const std::string& reply);
    void showMRecAt(const rt::Point& center, double width);
    void closeMRecOrShowOverlayPlace(bool overlayPlace);
    void waitCheck();
    void waitTimeout();
    void stopWait();
    // Ends the wait for a rewarded video, its overlay and its timer.
    void endWait();
    void deliver(const std::string& result);
    // A stored view count; 0, as on a fresh install, when the key holds none the game can use.
    int viewCount(const char* key) const;
    void countUp(const char* key);
    static rt::Point centerOf(const rt::DisplayObject& target, double* width);

    bool _isSinsaMode = false;
    std::unique_ptr<ApiHelper> sinsaApi;
    std::optional<std::string> idfa;
    bool isUseJishaZengamen = false;
    double jishaZengamenHaikeiAlpha = 0;
    bool isUseJishaWall = false;
    std::shared_ptr<rt::BitmapData> jishaWallHaikei, jishaWallCloseButton, jishaWallTitle;
    int64_t lastCMTime = 0;
    int sceneChangeCount = 0;
    bool isShownInterAdMRec = false;
    bool isEnableInterAd = true;
    std::optional<std::string> interAdType;
    bool interAdIsVideo = false;
    InterCallback interAdStartCallback, interAdEndCallback;
    rt::Point interAdMRecCenterPoint{0, 0};
    double interAdMRecWidth = 0;
    bool _isShownFooter = false, _isShownHeader = false, _changedHeader = false, _isShownMRec = false;
    rt::Point mrecCenterPoint{0, 0};
    double mrecWidth = 0;
    bool _isAdFailureMode = false, _isVideoAdSkipMode = false;
    std::optional<std::string> eventName;
    int64_t lastInterVideoAdTime = 0, lastRewardedVideoAdTime = 0;
    VideoCallback videoFinishedCallback;
    Requester requester_;
    rt::ListenerId waitId_ = 0;
    std::shared_ptr<rt::Timer> waitTimer_;
};
