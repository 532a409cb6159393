#pragma once
// Turns clips into buttons: a button shrinks while pressed, a press within 100 ms of
// its previous accepted press (or of its registration) is ignored with its release,
// and a completed press calls the owner's callback and then plays a click sound.
// It sits on MyClickManager, so every handler runs after the pointer event.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rt/core/display.h"
#include "rt/raster/bitmap_data.h"
#include "system/MyClick.h"
#include "system/SystemBaseClass.h"

class ButtonManager : public SystemBaseClass {
public:
    static constexpr int32_t NO_KEY = 99999;
    static constexpr int64_t DOUBLE_PRESS_GUARD_MS = 100;

    ButtonManager();

    void addEventListenerDownUp(const std::shared_ptr<rt::DisplayObjectContainer>& button, ClickCallback callback,
                                double effectScale = 0.9, int32_t key = NO_KEY, int32_t keySub = NO_KEY);
    void addEventListenerDownStandard(const std::shared_ptr<rt::DisplayObjectContainer>& button,
                                      ClickCallback callback, double effectScale = 0.9, int32_t key = NO_KEY);
    void addEventListenerUpStandard(const std::shared_ptr<rt::DisplayObjectContainer>& button, ClickCallback callback,
                                    double effectScale = 0.9, int32_t key = NO_KEY);
    void addEventListenerRightStandard(const std::shared_ptr<rt::DisplayObjectContainer>& button,
                                       ClickCallback callback, double effectScale = 0.9, int32_t key = NO_KEY);
    void addEventListenerLeftStandard(const std::shared_ptr<rt::DisplayObjectContainer>& button,
                                      ClickCallback callback, double effectScale = 0.9, int32_t key = NO_KEY);

    // No name: the current default; the empty name: silent.
    void changeSoundEfect(const rt::DisplayObjectPtr& button, std::optional<std::string> name = std::nullopt);
    void setStandardSeStr(const std::string& name) { standardSeStr = name; }
    void setOtherReduction(const rt::DisplayObjectPtr& button, const rt::DisplayObjectPtr& other);
    void setDownFunction(const rt::DisplayObjectPtr& button, ClickCallback callback);
    int64_t getTimeSa(const rt::DisplayObjectPtr& button) const;

    void removeEventListenerSingle(const rt::DisplayObjectPtr& button);
    void removeEventListenerAll();

    bool isRegistered(const rt::DisplayObject* button) const { return entry(button) != nullptr; }
    const std::string* soundOf(const rt::DisplayObject* button) const;

    std::string standardSeStr = "SE_BUTTON";

protected:
    // The click sound, through the sound facade once it exists.
    virtual void playSound(const std::string& name);

private:
    struct Entry {
        std::shared_ptr<rt::DisplayObjectContainer> buttonMCs;
        std::shared_ptr<rt::Sprite> hitAreaMCs;
        ClickCallback upCallBacks;
        ClickCallback downCallBacks;
        double effectScales = 0.9;
        double stdScaleX = 1, stdScaleY = 1;
        std::string sounds;
        int64_t downTimes = 0;
        int64_t downTimeSas = 0;
        int64_t oldTapTimes = 0;
        int oldTapChancelFlgs = 0;
        rt::DisplayObjectPtr otherReductionsMcs;
        double otherStdScaleX = 1, otherStdScaleY = 1;
    };
    enum class Origin { Centre, BottomCentre, TopCentre, RightMiddle, LeftMiddle };

    void add(const std::shared_ptr<rt::DisplayObjectContainer>& button, ClickCallback callback, double scale,
             int32_t key, int32_t keySub, Origin origin);
    Entry* entry(const rt::DisplayObject* button);
    const Entry* entry(const rt::DisplayObject* button) const;
    void onDown(const rt::DisplayObject* button, rt::MouseEvent& e);
    void onUp(const rt::DisplayObject* button, rt::MouseEvent& e);
    void onOut(const rt::DisplayObject* button);
    void restore(Entry& en);
    void forget(const rt::DisplayObject* button);

    std::vector<Entry> entries_;
    std::shared_ptr<rt::BitmapData> hitAreaBmp_;
    // Handlers queued by the pointer input check it, so none runs on a destroyed manager.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
