#pragma once
// The advertising facade, reached as Main::adManager. The desktop build has no
// mediation SDK: nothing is ever loaded, so no interstitial or rectangle is ready and
// every video request fails at once. The interstitial clock and the counters are real.
// Tests set the readiness flags to drive the scene controller.
#include <functional>
#include <string>

#include "system/SystemBaseClass.h"

namespace rt {
class BitmapData;
class DisplayObject;
}

class AdManager : public SystemBaseClass {
public:
    using InterCallback = std::function<void(bool isVideoAd, const std::string& kubun)>;
    using VideoCallback = std::function<void(const std::string& result)>;

    explicit AdManager(std::string lang = "ja");

    void setup(const std::string& idfa, bool canRequestAds);
    void onActivate() override;

    void hideAllAds();
    void unHideAllAds();
    void closeAllAdsAndJisha();
    void reset();

    void useJishaZengamen(double backAlpha = 0.6);
    void useJishaWall(std::shared_ptr<rt::BitmapData> bg, std::shared_ptr<rt::BitmapData> closeBtn,
                      std::shared_ptr<rt::BitmapData> title);
    void useInterAdMC(InterCallback start, InterCallback end);

    void setHouchiOn(bool on, int seconds = -1);
    void setChudanFukkiOn(bool on) { chudanFukkiOn_ = on; }
    bool getChudanFukkiOn() const { return chudanFukkiOn_; }
    bool houchiOn() const { return houchiOn_; }

    bool isShownJishaZengamen() const { return zengamenShown_; }
    // The house full-screen page needs the maker's host: without one nothing shows.
    void showJishaZengamen();
    void closeJishaZengamen() { zengamenShown_ = false; }
    bool isShownInterAdMC() const { return interAdMCShown_; }
    void closeInterAdMC();
    bool isShownJishaWall() const { return wallShown_; }
    void closeJishaWall() { wallShown_ = false; }
    // The house app wall needs the maker's host: without one nothing shows.
    void showJishaWall();
    // Store-review mode: no banner, rectangle or interstitial, and no title notices.
    bool sinsaCheck() const { return isSinsaMode; }
    // The rectangle on the page, placed on the target's centre with its width.
    void showRectan(const rt::DisplayObject* targetObj = nullptr);
    void closeRectan() { rectanShown = false; }
    bool rectanShown = false;
    void showFooter() { footerShown = true; }
    void closeFooter() { footerShown = false; }
    bool footerShown = false;
    bool isPlayingVideoAd() const { return playingVideo_; }

    int getLastInterSec() const;
    int getLastInterChangeCnt() const { return changeCnt_; }
    int getLastRewardVideoSec() const;
    void addSceneChangeCnt() { ++changeCnt_; }

    bool isSinsaMode = false;
    bool isReadyInterstitial = false;
    bool isReadyInterAdRectan = false;
    bool isPlayingInterstitial() const { return playingVideo_; }

    void playInterstitial(const std::string& eventName, VideoCallback finished,
                          const std::string& kind = "Any");
    bool showInterAdMC(const std::string& kind = "Any");
    void keepTopInterAdMC() {}
    void callInterAdEndCallback();
    void resetInterAdCondition();

    // The rewarded video. The desktop has no video to play: a request is answered with
    // simulatedRewardedResult at once, or, when that is empty, stays pending until
    // finishedRewardedAdCallback() gives its outcome (tests and scripts drive it so).
    void playRewardedAd(const std::string& eventName, VideoCallback videoFinishedCallback);
    void finishedRewardedAdCallback(const std::string& result);
    bool isPlayingRewardedAd() const { return rewardedCallback_ != nullptr; }
    std::string simulatedRewardedResult = "failed";

    int zengamenCnt = 0;

    // Whether a banner is marked as shown (the title scene shows it once the title is passed).
    bool bannerShown = false;
    void showBanner() { bannerShown = true; }

private:
    std::string lang_;
    int64_t interClockMs_ = 0;
    int64_t rewardClockMs_ = 0;
    int changeCnt_ = 0;
    bool houchiOn_ = false;
    bool chudanFukkiOn_ = false;
    bool zengamenEnabled_ = false;
    bool zengamenShown_ = false;
    bool wallEnabled_ = false;
    bool wallShown_ = false;
    bool interAdMCEnabled_ = false;
    bool interAdMCShown_ = false;
    bool playingVideo_ = false;
    InterCallback interStart_, interEnd_;
    VideoCallback rewardedCallback_;
    bool lastIsVideo_ = false;
    std::string lastKind_;
};
