#pragma once
// Ripples where the player taps, from a pool of 30 ripple clips on the root object.
#include <array>
#include <memory>

#include "lib/TapEffect/EffectMC.h"
#include "rt/geom.h"
#include "rt/core/display.h"
#include "system/SystemBaseClass.h"

class TapEffectManager : public SystemBaseClass {
public:
    static constexpr int TAP_EFFECT_MAX = 30;
    static constexpr int TAP_CLICK = 1;

    explicit TapEffectManager(bool enable = true);
    ~TapEffectManager() override;

    void effectEnable();
    void effectDisable();
    bool isEffectEnabled() const { return _isEffectEnabled; }
    void effectAllStop();

    // Whether a tap may be shown now: not while the loading cover, the static
    // interstitial, a house advertisement or a video advertisement is on screen.
    bool isTapShowable() const;

    const std::shared_ptr<EffectMC>& effect(int n) const { return effects_[size_t(n)]; }
    int _tapFlg = 0;
    rt::Point tapPos;

    void playLoop();

private:
    std::array<std::shared_ptr<EffectMC>, TAP_EFFECT_MAX + 1> effects_;  // place 0 stays empty
    bool _isEffectEnabled = false;
    std::shared_ptr<rt::Sprite> ticker_;
    rt::ListenerId tickId_ = 0;
    rt::ListenerId clickId_ = 0;
};
