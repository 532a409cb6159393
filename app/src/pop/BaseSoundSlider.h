#pragma once
// A volume slider of the settings dialog: a gauge whose mask's drawn width is the full
// scale, a handle and the volume as a number from 0 to 100. Pointer events are only
// recorded; playLoop() acts on the last one of the frame.
#include <memory>
#include <string>

#include <vector>

#include "rt/core/symbol_clip.h"
#include "rt/sys/event.h"

namespace rt {
class TextField;
}

class BaseSoundSlider : public rt::SymbolClip {
public:
    static std::vector<std::string> requiredNames() { return {"mc_gauge", "mc_gaugeMask", "mc_handler", "txt_vol"}; }
    explicit BaseSoundSlider(const std::string& symbol) : rt::SymbolClip(symbol, requiredNames()) {}
    // Finds the drawn children (each optional) and makes them untappable.
    void checkAlreadyInstalled();
    void setTouchSe(const std::string& name) { touchSe_ = name; }
    // Shows the volume the sound service holds.
    void refreshVol() { showVol(serviceVol()); }
    void onDown(const rt::MouseEvent& e);
    void onUp(const rt::MouseEvent& e);
    void onOut(const rt::MouseEvent& e);
    void onMove(const rt::MouseEvent& e);
    void playLoop();
    void remove();

    double vol = 1;
    bool isPressed() const { return pressed_; }
    double gaugeWidth() const { return gaugeWidth_; }

protected:
    // The sound service's volume that the slider is bound to.
    virtual double serviceVol() const = 0;
    virtual void setServiceVol(double v) = 0;
    // Shows the volume, hands it to the sound service (which cuts it to hundredths and
    // to 0..1) and shows what the service then holds.
    void changeVol(double v);
    // Shows a volume: handle, mask width and number.
    void showVol(double v);

private:
    void volFromPointer();
    std::shared_ptr<rt::DisplayObject> gauge_, mask_, handler_;
    std::shared_ptr<rt::TextField> text_;
    std::string touchSe_;
    double gaugeWidth_ = 0;
    bool pressed_ = false;
    int touch_ = 0;
    rt::Point pressStage_;
    double pointerX_ = 0;
};

class SoundBgmSlider : public BaseSoundSlider {
public:
    static constexpr const char* CLASS_NAME = "SoundBgmSlider";
    SoundBgmSlider() : BaseSoundSlider(CLASS_NAME) {}

protected:
    double serviceVol() const override;
    void setServiceVol(double v) override;
};

class SoundSeSlider : public BaseSoundSlider {
public:
    static constexpr const char* CLASS_NAME = "SoundSeSlider";
    SoundSeSlider() : BaseSoundSlider(CLASS_NAME) {}

protected:
    double serviceVol() const override;
    void setServiceVol(double v) override;
};
