#pragma once
// The stage: the root of the display tree, with the frame rate and screen settings
// the game reads and writes.
#include <functional>
#include <string>

#include "rt/core/display.h"

namespace rt {

class Stage : public DisplayObjectContainer {
public:
    Stage(int width, int height) : stageWidth_(width), stageHeight_(height) { setName("stage"); }
    DisplayKind kind() const override { return DisplayKind::Stage; }

    // 0 means suspended: ticks and clip advance stop, the rest of the loop goes on.
    double frameRate() const { return frameRate_; }
    void setFrameRate(double fps) { frameRate_ = fps < 0 ? 0 : fps; }

    int stageWidth() const { return stageWidth_; }
    int stageHeight() const { return stageHeight_; }
    void setStageSize(int w, int h) { stageWidth_ = w; stageHeight_ = h; }
    // The device screen in pixels (the desktop uses stage units).
    int fullScreenWidth() const { return screenWidth_ ? screenWidth_ : stageWidth_; }
    int fullScreenHeight() const { return screenHeight_ ? screenHeight_ : stageHeight_; }
    void setScreenSize(int w, int h) { screenWidth_ = w; screenHeight_ = h; }

    uint32_t color() const { return color_; }
    void setColor(uint32_t rgb) { color_ = rgb & 0xFFFFFF; }
    // Kept for the game's settings; the software renderer draws at one quality.
    const std::string& quality() const { return quality_; }
    void setQuality(std::string q) { quality_ = std::move(q); }
    const std::string& scaleMode() const { return scaleMode_; }
    void setScaleMode(std::string m) { scaleMode_ = std::move(m); }
    const std::string& align() const { return align_; }
    void setAlign(std::string a) { align_ = std::move(a); }

    double mouseX() const { return mouseX_; }
    double mouseY() const { return mouseY_; }
    void setMousePosition(double x, double y) { mouseX_ = x; mouseY_ = y; }

private:
    double frameRate_ = 24;
    int stageWidth_;
    int stageHeight_;
    int screenWidth_ = 0, screenHeight_ = 0;
    uint32_t color_ = 0x000000;
    std::string quality_ = "high";
    std::string scaleMode_ = "noScale";
    std::string align_ = "TL";
    double mouseX_ = 0, mouseY_ = 0;
};

}  // namespace rt
