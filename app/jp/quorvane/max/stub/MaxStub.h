#pragma once
// The desktop stand-in for the mediation SDK. It draws dummy advertisements on the
// layer "Max_AdLayer" on top of the stage and answers every call with the status
// events the native side sends, synchronously, before the call returns. Around a
// dummy video it raises the application's deactivate and activate notifications,
// as a full-screen native advertisement does on a phone.
#include <memory>
#include <optional>
#include <string>

#include "rt/core/display.h"
#include "rt/sys/event.h"

class MaxAdViewPosition;
class MaxStubAdView;
class MaxStubBannerAdView;
class MaxStubVideoAdView;

class MaxStub : public rt::EventDispatcher {
public:
    static constexpr const char* AD_LAYER_NAME = "Max_AdLayer";

    MaxStub(rt::DisplayObjectContainer& stage, double rewardedLoadSec = 5, double adScale = 2);
    ~MaxStub() override;

    void initialize();
    bool isInitialized() const { return initialized_; }

    bool isReadyInterstitialAd() const { return initialized_; }
    void initInterstitialAd(const std::string& adUnitId);
    void loadInterstitialAd();
    bool showInterstitialAd();

    bool isReadyRewardedAd() const { return initialized_ && rewardedLoaded_; }
    void initRewardedAd(const std::string& adUnitId);
    void loadRewarded();
    bool showRewardedAd();

    void createMRec(const std::string& adUnitId);
    void updateMRecPosition(const std::string& adUnitId, double widthFraction, double centerX, double centerY);
    void showMRec(const std::string& adUnitId);
    void hideMRec(const std::string& adUnitId);
    void destroyMRec(const std::string& adUnitId);

    // Throws std::invalid_argument for a position other than TOP_CENTER, CENTERED and BOTTOM_CENTER.
    void createBanner(const std::string& adUnitId, const MaxAdViewPosition& position);
    void showBanner(const std::string& adUnitId);
    void hideBanner(const std::string& adUnitId);
    void destroyBanner(const std::string& adUnitId);

    void dispose();

    const std::shared_ptr<rt::DisplayObjectContainer>& adLayer() const { return layer_; }
    const std::shared_ptr<MaxStubVideoAdView>& videoView() const { return video_; }
    const std::shared_ptr<MaxStubAdView>& mrec() const { return mrec_; }
    const std::shared_ptr<MaxStubBannerAdView>& banner() const { return banner_; }
    int rewardedLoadDelayFrames() const { return delayFrames_; }

private:
    void send(const char* code, const std::optional<std::string>& unit);
    void tick();
    void makeVideoView();
    bool showVideo(const char* title, const std::string& unit, bool rewarded);
    void closeInterstitial(bool rewarded, bool failed);
    void closeRewarded(bool rewarded, bool failed);
    bool onLayer(const rt::DisplayObjectPtr& view) const;

    rt::DisplayObjectContainer& stage_;
    std::shared_ptr<rt::DisplayObjectContainer> layer_;
    double adScale_;
    bool initialized_ = false;
    std::shared_ptr<MaxStubVideoAdView> video_;
    std::shared_ptr<MaxStubAdView> mrec_;
    std::shared_ptr<MaxStubBannerAdView> banner_;
    std::optional<std::string> interstitialId_, rewardedId_, mrecId_, bannerId_;
    bool rewardedLoaded_ = false, rewardedRequested_ = false;
    int delayFrames_ = 0, framesWaited_ = 0;
    rt::ListenerId tickId_ = 0;
};
