#pragma once
// One tap ripple: grows from 0.2 to 0.7 over fps frames, fading out over the second
// half, then idles hidden until the scene's pool reuses it.
#include "rt/core/symbol_clip.h"

class TapMC : public rt::SymbolClip {
public:
    static constexpr const char* CLASS_NAME = "TapMC";
    static constexpr int ANIM_END = 0;
    static constexpr int ANIM_DISP = 1;
    static constexpr double SCALE_MIN = 0.2;
    static constexpr double SCALE_MAX = 0.7;
    static constexpr double ALPHA_MAX = 1;
    static constexpr double ALPHA_MIN = 0;

    TapMC();
    void animStart();
    void enterFrame();
    bool isActive() const { return animStat == ANIM_DISP; }

    int animStat = ANIM_END;
    int animStatCnt = 0;
    int animStatMax = 0;
    double scaleAdd = 0;
    int alphaStartBorder = 0;
    double scaleCnt = SCALE_MIN;
    double alphaCnt = ALPHA_MAX;

private:
    int fps_ = 24;
};
