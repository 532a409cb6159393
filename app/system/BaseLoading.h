#pragma once
// The loading cover's base: an 18-frame clip that closes over the screen (frames 2 to
// 10), is held closed (11) and opens again (11 to 18), with a face clip that shows the
// loading face (frame 1) or the pre-advertisement face (frame 2).
#include <functional>
#include <string>
#include <vector>

#include "rt/core/symbol_clip.h"

class BaseLoading : public rt::SymbolClip {
public:
    BaseLoading(const std::string& symbol, const std::vector<std::string>& requiredNames);
    ~BaseLoading() override;

    void setup(std::shared_ptr<rt::MovieClip> face);
    bool isShown() const { return parent() != nullptr; }
    void startFadeOut();
    bool isFadingOut() const { return currentFrame() < 10; }
    bool isFinishedFadeOut() const { return currentFrame() == 10; }
    void keepFadeOut() { gotoAndStop(11); }
    void startFadeIn(std::function<void()> callback);
    bool isFadingIn() const { return currentFrame() >= 13 && currentFrame() <= 16; }
    bool isFinishedFadeIn() const { return currentFrame() == 18; }
    void changeToLoading();
    void changeToPreInter();
    void changeToShowInterNow();

    std::shared_ptr<rt::MovieClip> innerMc;
    std::function<void()> fadeInFinishedCallback;

private:
    void checkFrame();
    rt::ListenerId check_ = 0;
};
