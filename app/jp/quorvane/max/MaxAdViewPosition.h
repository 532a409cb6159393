#pragma once
// Where a banner sits. Only the nine shared instances exist; positions compare by identity.
#include <string>

class MaxAdViewPosition {
public:
    static const MaxAdViewPosition TOP_LEFT, TOP_CENTER, TOP_RIGHT, CENTER_LEFT, CENTERED, CENTER_RIGHT,
        BOTTOM_LEFT, BOTTOM_CENTER, BOTTOM_RIGHT;

    const std::string& getPosition() const { return position_; }

    MaxAdViewPosition(const MaxAdViewPosition&) = delete;
    MaxAdViewPosition& operator=(const MaxAdViewPosition&) = delete;

private:
    explicit MaxAdViewPosition(std::string p) : position_(std::move(p)) {}
    std::string position_;
};
