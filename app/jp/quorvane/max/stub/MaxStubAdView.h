#pragma once
// The dummy MREC: a half-transparent black box of the scaled size with a title and
// the unit id.
#include <string>

#include "rt/core/display.h"

class MaxStubAdView : public rt::Sprite {
public:
    MaxStubAdView(const std::string& name, const std::string& adUnitId, int width, int height, double adScale = 2);

    double adScale() const { return adScale_; }
    int adWidth() const { return int(width_ * adScale_); }
    int adHeight() const { return int(height_ * adScale_); }
    void dispose() { removeChildren(); }

private:
    int width_, height_;
    double adScale_;
};
