#pragma once
// The mediation adapter between the advertising facade and AppLovin MAX (reached only
// through the wrapper Max). It fetches the four unit ids from the maker's server,
// starts the SDK once ids, an advertising identifier and consent are all there,
// loads the two videos with a back-off retry that waits while the app is paused,
// shows the banner and the MREC (placed in device pixels), plays the videos and
// decides each one's outcome, and passes paid impressions to Firebase.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rt/sys/context.h"
#include "system/SystemBaseClass.h"

class AdManager;
class ApiHelper;
class Max;
class MaxEvent;

class AppLovinMax : public SystemBaseClass {
public:
    static constexpr const char* VERSION = "2.0.0.0";
    static constexpr int FORCE_REWARDED_SEC = 15;

    AppLovinMax(AdManager* adManager, bool enableDebugLog = false, IFLoggerPtr logger = nullptr);
    ~AppLovinMax() override;

    // ---- configuration and start-up ----
    void setup(const std::optional<std::string>& idfa, bool canRequestAds);
    void setIDFA(const std::optional<std::string>& idfa);
    void setCanRequestAds(bool v);
    void initSDK();
    void onActivate() override;
    void onDeactivate() override;
    bool checkReady(const std::optional<std::string>& adUnitId) const;
    bool isReadyInterstitial();
    bool isReadyRewardedAd();
    void setInterstitialLoadedCallback(std::function<void(bool)> f) { _interstitialLoadedCallback = std::move(f); }
    void setRewardedAdLoadedCallback(std::function<void(bool)> f) { _rewardLoadedCallback = std::move(f); }
    void dispose() override;

    // ---- showing and rewards ----
    // A refused play reports "failed" to the facade's callback of that kind at once;
    // a video that is already playing is left alone.
    void playInterstitial();
    void playRewardedAd();
    bool isPlayingVideoAd() const { return _isPlayingVideoAd; }
    bool isFinishedVideoAd() const { return _isFinishedVideoAd; }
    void showBanner();
    void hideBanner();
    bool isReadyBanner() const;
    void setUseHeaderBanner(bool header);
    void showMRec(double width, int32_t centerX, int32_t centerY);
    void hideMRec();
    bool isReadyMRec() const;
    void showDebugger();
    void setCreativeDebuggerEnabled(bool v);
    bool isMuted() const;
    void setMute(bool v);

    // The MREC's centre in device pixels and width as a fraction of the display width.
    struct MRecPlacement {
        double pctWidth;
        int32_t centerX, centerY;
    };
    struct Screen {
        bool ios;
        double displayWidth, stageWidth, stageHeight;
        double originalDisplayWidth, originalDisplayHeight, screenScale, screenResolutionX, screenResolutionY,
            STAGE_WIDTH, STAGE_HEIGHT;
        static Screen current();
    };
    static MRecPlacement placeMRec(double width, int32_t centerX, int32_t centerY, const Screen& s);

    // ---- state, public for the facade's tests ----
    AdManager* adManager;
    std::shared_ptr<Max> extension;
    std::optional<std::string> idfa;
    bool canRequestAds = false;
    std::optional<std::string> adUnitIdIS, adUnitIdRV, adUnitIdBN, adUnitIdMR;
    bool isCompletedApi = false;
    bool isInitializingSDK = false, isInitializedSDK = false;
    bool isLoadingInterstitial = false, isLoadingReward = false;
    bool isSuspendedInterstitialLoad = false, isSuspendedRewardLoad = false;
    int32_t interstitialLoadRetryAttempt = 0, rewardLoadRetryAttempt = 0;
    std::shared_ptr<rt::Timer> interstitialLoadRetryTimer, rewardLoadRetryTimer;
    std::unique_ptr<ApiHelper> apiHelper;
    const char* playingVideoAdType = nullptr;
    bool isGiveReward = false;
    // The app clock at the start of the rewarded video, -1 when none is recorded; all 64
    // bits of it, so that the force check holds past 2^31 ms (about 24.8 days) of clock.
    int64_t rewardStartTime = -1;
    bool isLoadedBanner = false, isLoadedMRec = false;
    bool useHeaderBanner = false;
    double pctMrecWidth = 1;
    int32_t mrecCenterX = 0, mrecCenterY = 0;

    // The reply of the unit-id request.
    void apiSuccessHandler(const std::string& reply);

private:
    void onInitialized(MaxEvent& e);
    void loadInterstitial();
    void loadRewardedAd();
    void onInterstitialLoaded(bool success);
    void onRewardedAdLoaded(bool success);
    void retryLoad(bool interstitial);
    void loadFromRetryTimer(bool interstitial);
    void finishedVideoAd(const std::string& result);
    bool checkForceGiveReward();
    void delayFinishedVideoAd();
    void onBannerLoaded(bool success);
    void onMRecLoaded(bool success);
    void handle(MaxEvent& e);
    void logEvent(const MaxEvent& e);

    bool _isPlayingVideoAd = false, _isFinishedVideoAd = false;
    std::function<void(bool)> _interstitialLoadedCallback, _rewardLoadedCallback;
    std::vector<std::shared_ptr<rt::Timer>> rewardCallbackDelayTimers;
    std::vector<std::pair<std::string, rt::ListenerId>> listeners_;
};
