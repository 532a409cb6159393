#include "lib/TapEffect/EffectMC.h"

namespace {

void playAll(rt::DisplayObjectContainer& c, bool play) {
    for (const auto& child : c.children()) {
        if (auto* mc = dynamic_cast<rt::MovieClip*>(child.get())) play ? mc->play() : mc->stop();
        if (auto* cc = dynamic_cast<rt::DisplayObjectContainer*>(child.get())) playAll(*cc, play);
    }
}

}  // namespace

EffectMC::EffectMC() : rt::SymbolClip(SYMBOL) {
    setMouseEnabled(false);
    setMouseChildren(false);
    stopAnim();
}

void EffectMC::startAnim(double x, double y) {
    isDisp = true;
    gotoAndStop(1);
    play();
    playAll(*this, true);
    setPosition(x, y);
    setVisible(true);
    if (auto* p = parent()) p->setChildIndex(this, p->numChildren() - 1);
}

void EffectMC::stopAnim() {
    isDisp = false;
    setVisible(false);
    gotoAndStop(totalFrames());
    stop();
    playAll(*this, false);
    setX(2000);
}

void EffectMC::playLoop() {
    if (isDisp && currentFrame() == totalFrames()) stopAnim();
}
