#include "system/AdManager.h"

#include "Main.h"
#include "rt/sys/context.h"
#include "system/Ad/VideoAdResult.h"
#include "tessary/core/Log.h"

AdManager::AdManager(std::string lang) : SystemBaseClass("AdManager"), lang_(std::move(lang)) {
    interClockMs_ = rt::getTimer();
    rewardClockMs_ = interClockMs_;
}

void AdManager::setup(const std::string&, bool) {}

void AdManager::onActivate() { SystemBaseClass::onActivate(); }

void AdManager::hideAllAds() {}

void AdManager::unHideAllAds() {}

void AdManager::closeAllAdsAndJisha() {
    zengamenShown_ = false;
    wallShown_ = false;
    if (interAdMCShown_) interAdMCShown_ = false;
    bannerShown = false;
}

void AdManager::reset() {
    zengamenCnt = 0;
    resetInterAdCondition();
}

void AdManager::useJishaZengamen(double) { zengamenEnabled_ = true; }

void AdManager::showJishaZengamen() {
    if (!zengamenEnabled_ || !main || main->domain.empty()) return;
    zengamenShown_ = true;
    ++zengamenCnt;
}

void AdManager::showJishaWall() {
    if (wallEnabled_ && main && !main->domain.empty()) wallShown_ = true;
}

void AdManager::useJishaWall(std::shared_ptr<rt::BitmapData>, std::shared_ptr<rt::BitmapData>,
                             std::shared_ptr<rt::BitmapData>) {
    wallEnabled_ = true;
}

void AdManager::useInterAdMC(InterCallback start, InterCallback end) {
    interAdMCEnabled_ = true;
    interStart_ = std::move(start);
    interEnd_ = std::move(end);
}

void AdManager::setHouchiOn(bool on, int) { houchiOn_ = on && !isSinsaMode; }

void AdManager::closeInterAdMC() {
    if (!interAdMCShown_) return;
    interAdMCShown_ = false;
    callInterAdEndCallback();
    resetInterAdCondition();
}

int AdManager::getLastInterSec() const { return int((rt::getTimer() - interClockMs_) / 1000); }

int AdManager::getLastRewardVideoSec() const { return int((rt::getTimer() - rewardClockMs_) / 1000); }

void AdManager::playInterstitial(const std::string&, VideoCallback finished, const std::string&) {
    // No mediation SDK on the desktop: no video is ever loaded.
    if (finished) finished(VideoAdResult::FAILED);
}

bool AdManager::showInterAdMC(const std::string& kind) {
    if (isSinsaMode || !interAdMCEnabled_ || !isReadyInterAdRectan) return false;
    if (!interAdMCShown_) {
        interAdMCShown_ = true;
        lastIsVideo_ = false;
        lastKind_ = kind;
        if (interStart_) interStart_(false, kind);
    }
    return true;
}

void AdManager::callInterAdEndCallback() {
    if (interEnd_) interEnd_(lastIsVideo_, lastKind_);
    lastKind_.clear();
}

void AdManager::showRectan(const rt::DisplayObject*) {
    if (!isSinsaMode) rectanShown = true;
}

void AdManager::playRewardedAd(const std::string& eventName, VideoCallback videoFinishedCallback) {
    Log::logInfo("AdManager", "rewarded video asked for: " + eventName);
    rewardedCallback_ = std::move(videoFinishedCallback);
    if (!simulatedRewardedResult.empty()) finishedRewardedAdCallback(simulatedRewardedResult);
}

void AdManager::finishedRewardedAdCallback(const std::string& result) {
    // One answer per request; the callback may ask for the next video.
    VideoCallback done = std::move(rewardedCallback_);
    rewardedCallback_ = nullptr;
    if (result == VideoAdResult::FINISHED) rewardClockMs_ = rt::getTimer();
    if (done) done(result);
}

void AdManager::resetInterAdCondition() {
    changeCnt_ = 0;
    interClockMs_ = rt::getTimer();
}
