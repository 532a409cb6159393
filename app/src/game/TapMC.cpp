/*
 * Plays a ripple by counting frames: animStart resets scale, alpha and counter, and enterFrame
 * takes one step per call until the count is full, then hides the clip. Calling animStart during a
 * run starts it over.
 */
#include "src/game/TapMC.h"

#include <algorithm>

#include "Main.h"
#include "rt/core/runtime.h"
#include "tessary/utility/McUtil.h"

TapMC::TapMC() : rt::SymbolClip(CLASS_NAME) {
    setName(CLASS_NAME);
    fps_ = Main::getInstance()->fps;
    McUtil::disableTap(this);
    setVisible(false);
    animStatMax = fps_;
    scaleAdd = (SCALE_MAX - SCALE_MIN) / fps_;
    alphaStartBorder = int(fps_ * 0.5);
}

void TapMC::animStart() {
    animStat = ANIM_DISP;
    animStatCnt = 0;
    setVisible(true);
    scaleCnt = SCALE_MIN;
    alphaCnt = ALPHA_MAX;
    setScale(scaleCnt);
    setAlpha(alphaCnt);
}

void TapMC::enterFrame() {
    if (animStat == ANIM_END) return;
    if (animStatCnt < animStatMax) {
        ++animStatCnt;
        scaleCnt += scaleAdd;
        // At 24 frames a second the alpha loses 1/12 on each of the counts 12 to 24. That is 13
        // steps, one more than needed, so the value passed on is held at ALPHA_MIN.
        if (animStatCnt >= alphaStartBorder) alphaCnt -= 1.0 / (fps_ - fps_ * 0.5);
        setScale(scaleCnt);
        setAlpha(std::max(alphaCnt, ALPHA_MIN));
        return;
    }
    animStatCnt = 0;
    animStat = ANIM_END;
    setVisible(false);
}
