#pragma once
// The static interstitial overlay: a full-screen clip around a placeholder that the
// rectangle advertisement fills, with a close button. While it is on screen the sound
// is muted, the banner and the page rectangle are hidden and the house advertisements
// closed; closing restores them and restarts the interstitial clock. It also counts
// the frames without a touch and shows itself as the idle interstitial after
// `houchiFrameLimit` of them. Reached through AdManager only.
#include <memory>
#include <string>

#include <vector>

#include "rt/core/symbol_clip.h"

class Main;

class BaseInterAdMC : public rt::SymbolClip {
public:
    // Filled from `symbol`, which must hold `requiredNames`; hidden and stopped.
    BaseInterAdMC(const std::string& symbol, const std::vector<std::string>& requiredNames);
    ~BaseInterAdMC() override;

    // defaultHouchiSec × Main.fps frames of idle time; a release on the button closes;
    // the overlay joins the root's children at the bottom, hidden.
    void setup(rt::DisplayObjectPtr adDummy, rt::DisplayObjectPtr closeButton, int defaultHouchiSec = 60);

    bool isShown() const { return _isShown; }
    void show(const std::string& interAdType);
    void close();
    // Chooses the face for a kind of interstitial.
    virtual void changeDispType(const std::string& interAdType) {}

    bool isEnabledHouchi() const { return _isEnabledHouchi; }
    void setHouchi(bool on, int sec = -1);
    bool isEnabledChudanFukki() const { return _isEnabledChudanFukki; }
    void setChudanFukki(bool on) { _isEnabledChudanFukki = on; }
    bool isReadyAd() const;
    void resetHouchiTime() { houchiFrameCount = 0; }
    void keepTop();

    // Whether the idle check is attached to the root's frame tick.
    bool isHouchiCheckAttached() const { return frameId_ != 0; }

    Main* main;
    rt::DisplayObjectPtr adDummy;
    rt::DisplayObjectPtr closeButton;
    int houchiFrameCount = 0;
    int houchiFrameLimit = 0;

private:
    void houchiCheck();
    void detachHouchi();

    bool _isShown = false;
    bool _isEnabledHouchi = false;
    bool _isEnabledChudanFukki = false;
    rt::ListenerId closeId_ = 0, clickId_ = 0, moveId_ = 0, frameId_ = 0;
};
