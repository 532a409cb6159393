/*
 * Shows and hides one ripple clip: startAnim() rewinds, places and reveals it, and repeated
 * playLoop() calls put it back to rest off screen once its last frame is reached.
 */
#include "lib/TapEffect/EffectMC.h"

#include "lib/ConstantTag.h"
#include "tessary/utility/McUtil.h"

EffectMC::EffectMC() : rt::SymbolClip(SYMBOL) {
    setMouseEnabled(false);
    setMouseChildren(false);
    stopAnim();
}

void EffectMC::startAnim(double x, double y) {
    isDisp = true;
    gotoAndStop(1);
    McUtil::playAllMovieClips(*this);
    setPosition(x, y);
    setVisible(true);
    // Raised to the top, so siblings added later don't cover it.
    if (auto* p = parent()) p->setChildIndex(this, p->numChildren() - 1);
}

void EffectMC::stopAnim() {
    isDisp = false;
    setVisible(false);
    gotoAndStop(totalFrames());
    McUtil::stopAllMovieClips(*this);
    setX(ConstantTag::OFF_SCREEN_POS);
}

void EffectMC::playLoop() {
    if (isDisp && currentFrame() == totalFrames()) stopAnim();
}
