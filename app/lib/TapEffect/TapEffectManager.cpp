/*
 * Turns clicks on the root into ripples. The click listener only notes the position and raises
 * _tapFlg; the frame listener's playLoop() consumes the flag, retires finished ripples and starts
 * the first free one. Because there is one flag and one position, several clicks between two
 * frames give a single ripple at the last place.
 */
#include "lib/TapEffect/TapEffectManager.h"

#include "Main.h"
#include "lib/Loading.h"
#include "system/AdManager.h"
#include "system/SceneController.h"

TapEffectManager::TapEffectManager(bool enable) : SystemBaseClass("TapEffectManager") {
    for (int i = 1; i <= TAP_EFFECT_MAX; ++i) {
        effects_[size_t(i)] = std::make_shared<EffectMC>();
        if (main) main->addChild(effects_[size_t(i)]);
    }
    if (enable) effectEnable();
}

// Both listeners capture this, so they must be gone before the object is.
TapEffectManager::~TapEffectManager() {
    if (ticker_ && tickId_) ticker_->removeEventListener(tickId_);
    if (main && clickId_) main->removeEventListener(clickId_);
}

void TapEffectManager::effectEnable() {
    // A second registration would overwrite the ids, and the first listeners could no longer be
    // removed.
    if (_isEffectEnabled) return;
    _isEffectEnabled = true;
    if (!ticker_) ticker_ = std::make_shared<rt::Sprite>();
    // The ticker and the root's listener are removed by this object before it goes.
    tickId_ = ticker_->addEventListener(rt::ev::ENTER_FRAME, [this](rt::Event&) { playLoop(); });
    if (main)
        clickId_ = main->addEventListener(rt::ev::CLICK, [this](rt::Event& e) {
            auto& me = static_cast<rt::MouseEvent&>(e);
            tapPos = {me.stageX, me.stageY};
            _tapFlg = TAP_CLICK;
        });
}

void TapEffectManager::effectDisable() {
    _isEffectEnabled = false;
    if (ticker_ && tickId_) ticker_->removeEventListener(tickId_);
    tickId_ = 0;
    if (main && clickId_) main->removeEventListener(clickId_);
    clickId_ = 0;
    effectAllStop();
}

void TapEffectManager::effectAllStop() {
    for (int i = 1; i <= TAP_EFFECT_MAX; ++i) effects_[size_t(i)]->stopAnim();
}

void TapEffectManager::playLoop() {
    // Cleared before the checks, so a tap made under a cover is dropped and not shown later.
    const int tap = _tapFlg;
    _tapFlg = 0;
    // Retiring comes first, so a ripple that ends in this frame can serve this tap. With all 30 in
    // use the tap shows nothing.
    for (int i = 1; i <= TAP_EFFECT_MAX; ++i) effects_[size_t(i)]->playLoop();
    if (tap != TAP_CLICK || !isTapShowable()) return;
    for (int i = 1; i <= TAP_EFFECT_MAX; ++i) {
        if (!effects_[size_t(i)]->isDisp) {
            effects_[size_t(i)]->startAnim(tapPos.x, tapPos.y);
            return;
        }
    }
}

bool TapEffectManager::isTapShowable() const {
    if (!main) return true;
    if (main->sceneController && main->sceneController->loading && main->sceneController->loading->isShown())
        return false;
    if (const auto& ad = main->adManager)
        if (ad->isShownInterAdMC() || ad->isShownJishaZengamen() || ad->isShownJishaWall() || ad->isPlayingVideoAd())
            return false;
    return true;
}
