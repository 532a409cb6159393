#pragma once
// The connecting indicator: after an optional wait, the background and the panel fade
// in while the panel's animation plays; close fades them out and then runs the closed
// callback once. Its fades and its wait advance only when the owner calls playLoop.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rt/core/movie_clip.h"
#include "tessary/core/BaseClipClass.h"
#include "tessary/core/IFDisposable.h"

class Fade;
class Delay;

class ConnectingPop : public BaseClipClass, public IFDisposable {
public:
    static constexpr const char* CLASS_NAME = "ConnectingPop";
    static constexpr const char* SYMBOL = "ConnectingPop";
    static std::vector<std::string> requiredNames() { return {"pop", "bg", "pop.animation"}; }
    static constexpr const char* VERSION = "1.0.1";

    explicit ConnectingPop(int waitForFadeIn = 0, int fadeDuration = 7, bool debugLog = false);
    ~ConnectingPop() override;
    ConnectingPop(const ConnectingPop&) = delete;
    ConnectingPop& operator=(const ConnectingPop&) = delete;

    void show();
    void close();
    // Run once, when the indicator has faded out after close.
    void setCloseCallback(std::function<void()> callback);
    // One step of the fades, then one step of the wait. The argument is ignored.
    void playLoop(rt::Event* tick = nullptr);
    // Replaces the background with a plain 500 x 500 square; alpha becomes its fade-in target.
    void setBgColor(uint32_t color = 0x000000, double alpha = 0.5);
    void dispose() override;

    bool isShown() const { return _isShown; }

    rt::MovieClipPtr pop;
    rt::MovieClipPtr bg;

private:
    void startFadeIn();
    void fadeOuted();

    rt::MovieClipPtr animation_;
    bool _isShown = false;
    std::unique_ptr<Fade> _fade;
    std::unique_ptr<Delay> _delay;
    double _popOrgAlpha = 1;
    double _bgOrgAlpha = 1;
    uint32_t _delayId = 0;
    int _waitForFadeInFrames;
    int _fadeDurationFrames;
    std::function<void()> _closedCallback;
};
