/*
 * Simulates the ad extension with dummy views on one named layer of the stage. Results leave
 * through send() as status events in the form that MaxEvent::fromLevel() reads. They are sent
 * inside the call, except for a rewarded ad's load, which tick() sends after a number of frames,
 * and the end of a video, which comes from the view's close callback. The init and create calls
 * make the views, and showing one before that has no effect. Interstitial and rewarded ads share
 * one video view, which is set up anew at each show.
 */
#include "jp/quorvane/max/stub/MaxStub.h"

#include <stdexcept>

#include "jp/quorvane/max/MaxAdViewPosition.h"
#include "jp/quorvane/max/MaxEvent.h"
#include "jp/quorvane/max/stub/MaxStubAdView.h"
#include "jp/quorvane/max/stub/MaxStubBannerAdView.h"
#include "jp/quorvane/max/stub/MaxStubVideoAdView.h"
#include "rt/core/runtime.h"

namespace {

double stageWidth(const rt::DisplayObjectContainer& s) {
    auto* st = dynamic_cast<const rt::Stage*>(&s);
    // A container that is no Stage has no stage size, so 640 by 1120 stands in.
    return st ? st->stageWidth() : 640;
}

double stageHeight(const rt::DisplayObjectContainer& s) {
    auto* st = dynamic_cast<const rt::Stage*>(&s);
    return st ? st->stageHeight() : 1120;
}

}  // namespace

MaxStub::MaxStub(rt::DisplayObjectContainer& stage, double rewardedLoadSec, double adScale)
    : stage_(stage), adScale_(adScale) {
    // A layer of this name that is already on the stage is used again.
    layer_ = stage.child<rt::DisplayObjectContainer>(AD_LAYER_NAME);
    if (!layer_) {
        layer_ = std::make_shared<rt::Sprite>();
        layer_->setName(AD_LAYER_NAME);
        stage.addChild(layer_);
    }
    // The layer lets taps through; the dummies on it take them.
    layer_->setMouseEnabled(false);
    auto* st = dynamic_cast<rt::Stage*>(&stage);
    // The fraction is cut off: 24 frames per second and 5 seconds give 120 frames.
    delayFrames_ = int((st ? st->frameRate() : 24) * rewardedLoadSec);
    tickId_ = addEventListener(rt::ev::ENTER_FRAME, [this](rt::Event&) { tick(); });
}

MaxStub::~MaxStub() = default;

void MaxStub::send(const char* code, const std::optional<std::string>& unit) {
    // A missing id is sent as the text "null", so the parsed adUnitID is "null" and not empty.
    rt::StatusEvent e(code, "AdUnitID:" + unit.value_or("null"));
    dispatchEvent(e);
}

void MaxStub::tick() {
    if (rewardedLoaded_ || !rewardedRequested_) return;
    // With a delay of 120, the first 119 ticks after a request return here and the 120th sends the
    // event.
    if (++framesWaited_ < delayFrames_) return;
    // The state is settled before the event goes out: a listener may call loadRewarded() from
    // inside it, and a later reset would wipe out that request.
    framesWaited_ = 0;
    rewardedRequested_ = false;
    rewardedLoaded_ = true;
    send(MaxEvent::DID_LOAD, rewardedId_);
}

void MaxStub::initialize() {
    initialized_ = true;
    send(MaxEvent::DID_INITIALIZE_SDK, std::nullopt);
}

void MaxStub::makeVideoView() {
    // The size is taken once; a later init call keeps the existing view.
    if (!video_) video_ = std::make_shared<MaxStubVideoAdView>(stageWidth(stage_), stageHeight(stage_));
}

void MaxStub::initInterstitialAd(const std::string& adUnitId) {
    interstitialId_ = adUnitId;
    makeVideoView();
}

void MaxStub::loadInterstitialAd() { send(MaxEvent::DID_LOAD, interstitialId_); }

bool MaxStub::onLayer(const rt::DisplayObjectPtr& view) const { return view && view->parent() == layer_.get(); }

bool MaxStub::showVideo(const char* title, const std::string& unit, bool rewarded) {
    // No video view means that neither init call has been made.
    if (!layer_ || !video_) return false;
    video_->setTitle(title);
    video_->setAdUnitId(unit);
    if (rewarded) {
        video_->setUseRewardAndCancelButton();
        // Replaces the callback of the previous show, which may have belonged to the other kind of
        // ad.
        video_->setCloseEventCallback([this](bool r, bool f) { closeRewarded(r, f); });
    } else {
        video_->setUseCloseButton();
        video_->setCloseEventCallback([this](bool r, bool f) { closeInterstitial(r, f); });
    }
    layer_->addChild(video_);
    // Listeners hear of the display while the app is still active; it is deactivated afterwards,
    // as if the ad covered it.
    send(MaxEvent::DID_DISPLAY, rewarded ? rewardedId_ : interstitialId_);
    if (auto* rt = rt::Runtime::current()) rt->deactivate();
    return true;
}

bool MaxStub::showInterstitialAd() {
    return showVideo("ダミー動画インタースティシャル", interstitialId_.value_or("null"), false);
}

void MaxStub::closeInterstitial(bool, bool failed) {
    if (!layer_ || !video_) return;
    // video_ still holds the view, so it survives for the next show. The app is active again
    // before listeners get the event.
    layer_->removeChild(video_);
    if (auto* rt = rt::Runtime::current()) rt->activate();
    send(failed ? MaxEvent::DID_FAIL_TO_DISPLAY : MaxEvent::DID_HIDE, interstitialId_);
}

void MaxStub::initRewardedAd(const std::string& adUnitId) {
    rewardedId_ = adUnitId;
    makeVideoView();
}

void MaxStub::loadRewarded() {
    // tick() does the loading. A second request during the wait neither restarts the count nor
    // adds another load event.
    rewardedLoaded_ = false;
    rewardedRequested_ = true;
}

bool MaxStub::showRewardedAd() { return showVideo("ダミー動画リワード", rewardedId_.value_or("null"), true); }

void MaxStub::closeRewarded(bool rewarded, bool failed) {
    // The ad counts as used up even when it failed.
    rewardedLoaded_ = false;
    if (!layer_ || !video_) return;
    layer_->removeChild(video_);
    if (auto* rt = rt::Runtime::current()) rt->activate();
    if (failed) {
        send(MaxEvent::DID_FAIL_TO_DISPLAY, rewardedId_);
        return;
    }
    // The hide comes before the reward, so listeners must not expect the reward first. A failed ad
    // sends neither.
    send(MaxEvent::DID_HIDE, rewardedId_);
    if (rewarded) send(MaxEvent::DID_REWARD_USER, rewardedId_);
}

void MaxStub::createMRec(const std::string& adUnitId) {
    mrecId_ = adUnitId;
    // A second call keeps the view and changes only the id that later events carry.
    if (!mrec_) mrec_ = std::make_shared<MaxStubAdView>("ダミーレクタン広告", adUnitId, 300, 250, adScale_);
    send(MaxEvent::DID_LOAD, mrecId_);
}

void MaxStub::updateMRecPosition(const std::string&, double widthFraction, double centerX, double centerY) {
    if (!mrec_) return;
    // The scale makes the ad fill that fraction of the stage width. With a stage 640 wide, a
    // fraction of 0.75 and an ad of 600 by 500, it is 480 / 600 = 0.8; the drawn ad is 480 by 400,
    // so a centre of (320, 560) puts its corner at (80, 360).
    double s = stageWidth(stage_) * widthFraction / mrec_->adWidth();
    mrec_->setScale(s);
    mrec_->setPosition(centerX - mrec_->adWidth() * s / 2, centerY - mrec_->adHeight() * s / 2);
}

void MaxStub::showMRec(const std::string&) {
    if (!layer_ || !mrec_) return;
    layer_->addChild(mrec_);
    send(MaxEvent::DID_AD_EXPANDED, mrecId_);
}

void MaxStub::hideMRec(const std::string&) {
    if (!layer_ || !mrec_) return;
    // A view that is not on the layer is not removed, yet the collapse event is still sent.
    if (onLayer(mrec_)) layer_->removeChild(mrec_);
    send(MaxEvent::DID_AD_COLLAPSED, mrecId_);
}

void MaxStub::destroyMRec(const std::string&) {
    if (!mrec_) return;
    if (onLayer(mrec_)) layer_->removeChild(mrec_);
    mrec_->dispose();
    mrec_.reset();
}

void MaxStub::createBanner(const std::string& adUnitId, const MaxAdViewPosition& position) {
    bannerId_ = adUnitId;
    if (!banner_) banner_ = std::make_shared<MaxStubBannerAdView>("ダミーバナー広告", adUnitId, adScale_);
    double h = stageHeight(stage_), bh = banner_->adHeight();
    // Compared by address, not by text. With a stage height of 1120 and a banner height of 100, y
    // is 0, 510 or 1020. Other positions throw before the load event is sent.
    if (&position == &MaxAdViewPosition::TOP_CENTER)
        banner_->setPosition(0, 0);
    else if (&position == &MaxAdViewPosition::CENTERED)
        banner_->setPosition(0, (h - bh) / 2);
    else if (&position == &MaxAdViewPosition::BOTTOM_CENTER)
        banner_->setPosition(0, h - bh);
    else
        throw std::invalid_argument("Not supported ad position. adPosition: " + position.getPosition());
    send(MaxEvent::DID_LOAD, bannerId_);
}

void MaxStub::showBanner(const std::string&) {
    if (!layer_ || !banner_) return;
    layer_->addChild(banner_);
    // The refresh starts with the show, and hideBanner() stops it when it takes the banner off the
    // layer.
    banner_->startAutoRefresh();
    send(MaxEvent::DID_AD_EXPANDED, bannerId_);
}

void MaxStub::hideBanner(const std::string&) {
    if (!layer_ || !banner_) return;
    if (onLayer(banner_)) {
        layer_->removeChild(banner_);
        banner_->stopAutoRefresh();
    }
    send(MaxEvent::DID_AD_COLLAPSED, bannerId_);
}

void MaxStub::destroyBanner(const std::string&) {
    if (!banner_) return;
    if (onLayer(banner_)) layer_->removeChild(banner_);
    banner_->dispose();
    banner_.reset();
}

void MaxStub::dispose() {
    // Removed first, so no rewarded load can be reported during the teardown.
    removeEventListener(tickId_);
    // The destroy methods ignore the id, and return at once when there is no view.
    destroyMRec("");
    destroyBanner("");
    if (video_) {
        if (onLayer(video_)) layer_->removeChild(video_);
        video_->dispose();
        video_.reset();
    }
    // The layer goes with the stub: the next one puts its own on top of whatever the
    // stage holds by then (a game built after this one), as native views are.
    if (layer_ && layer_->parent()) layer_->parent()->removeChild(layer_.get());
    // With layer_ empty, later show, hide and close calls return early.
    layer_.reset();
}
