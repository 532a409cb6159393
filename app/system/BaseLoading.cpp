/*
 * Drives the cover's fades by playhead jumps and reports the end of the opening by polling the
 * frame; startFadeOut() must run first, as it alone installs that poll.
 */
#include "system/BaseLoading.h"

BaseLoading::BaseLoading(const std::string& symbol, const std::vector<std::string>& requiredNames)
    : rt::SymbolClip(symbol, requiredNames) {}

BaseLoading::~BaseLoading() = default;

void BaseLoading::setup(std::shared_ptr<rt::MovieClip> face) { innerMc = std::move(face); }

void BaseLoading::startFadeOut() {
    // The frame listener lives on the cover itself, so the ticker holds it weakly.
    if (!check_ || !isListening(check_)) check_ = addEventListener(rt::ev::ENTER_FRAME, [this](rt::Event&) { checkFrame(); });
    gotoAndPlay(2);
}

void BaseLoading::startFadeIn(std::function<void()> callback) {
    // A second call before frame 18 replaces the pending callback, which then never runs.
    fadeInFinishedCallback = std::move(callback);
    gotoAndPlay(11);
}

void BaseLoading::changeToLoading() {
    if (innerMc) innerMc->gotoAndStop(1);
}

void BaseLoading::changeToPreInter() {
    if (innerMc) innerMc->gotoAndStop(2);
}

void BaseLoading::changeToShowInterNow() {
    if (innerMc) innerMc->gotoAndStop(2);
}

void BaseLoading::checkFrame() {
    if (currentFrame() != 18) return;
    removeEventListener(check_);
    check_ = 0;
    // Emptied before the call, so a callback that starts another fade in keeps the one it stores.
    auto cb = std::move(fadeInFinishedCallback);
    fadeInFinishedCallback = nullptr;
    if (cb) cb();
}
