/*
 * Runs the overlay through show and close and turns a release of the cancel button into a flag.
 * The overlay neither closes itself nor calls anyone on cancel: the flag stays set, even after
 * close(), until the next show().
 */
#include "tessary/pop/BaseVideoLoading.h"

BaseVideoLoading::BaseVideoLoading(double x, double y, std::string lang)
    : BaseClipClass("BaseVideoLoading"), _lang(std::move(lang)) {
    setPosition(x, y);
    setVisible(false);
}

BaseVideoLoading::BaseVideoLoading(const std::string& symbol, const std::vector<std::string>& requiredNames, double x,
                                   double y, std::string lang)
    : BaseClipClass("BaseVideoLoading", symbol, requiredNames), _lang(std::move(lang)) {
    setPosition(x, y);
    setVisible(false);
}

BaseVideoLoading::~BaseVideoLoading() { unlistenCancel(); }

void BaseVideoLoading::show() {
    // The last child index is the topmost, so siblings added since the last showing end up below.
    if (auto* p = parent()) p->setChildIndex(this, p->numChildren() - 1);
    setVisible(true);
    _isCancel = false;
    play();
}

void BaseVideoLoading::close() {
    setVisible(false);
    gotoAndStop(1);
}

void BaseVideoLoading::setBackground(rt::DisplayObjectPtr bg) { _bg = std::move(bg); }

void BaseVideoLoading::setCancelButton(rt::DisplayObjectPtr cancelBtn) {
    // Must precede the replacement, because the listener id belongs to the old button.
    unlistenCancel();
    _cancelButton = std::move(cancelBtn);
    if (_cancelButton)
        cancelId_ = _cancelButton->addEventListener(rt::ev::MOUSE_UP, [this, alive = lifetime()](rt::Event&) {
            // The button can outlive the overlay, so the token is checked before the member is
            // touched.
            if (!alive.expired()) _isCancel = true;
        });
}

void BaseVideoLoading::setBgColor(uint32_t color, double alpha) {
    if (!_bg) return;
    rt::ColorTransform ct;
    // Zero multipliers discard the original colours and the offsets supply the new one: 0xFF8000
    // gives 255, 128 and 0.
    ct.redMultiplier = ct.greenMultiplier = ct.blueMultiplier = 0;
    ct.redOffset = (color >> 16) & 0xFF;
    ct.greenOffset = (color >> 8) & 0xFF;
    ct.blueOffset = color & 0xFF;
    _bg->setColorTransform(ct);
    _bg->setAlpha(alpha);
}

void BaseVideoLoading::unlistenCancel() {
    if (_cancelButton && cancelId_) _cancelButton->removeEventListener(cancelId_);
    cancelId_ = 0;
}

void BaseVideoLoading::dispose() {
    close();
    unlistenCancel();
}
