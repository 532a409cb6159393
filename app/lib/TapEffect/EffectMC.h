#pragma once
// One tap ripple: a drawn clip (the "EffectMC" symbol) that never takes pointer input.
#include "rt/core/symbol_clip.h"

class EffectMC : public rt::SymbolClip {
public:
    static constexpr const char* CLASS_NAME = "EffectMC";
    static constexpr const char* SYMBOL = "EffectMC";

    EffectMC();

    bool isDisp = false;

    void startAnim(double x, double y);
    void stopAnim();
    // Stops a shown ripple that stands on its last frame.
    void playLoop();
};
