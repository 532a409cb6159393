#pragma once
// The drawn static interstitial overlay: frame 1 is the face of every kind but the
// idle one, frame 2 the idle face.
#include <memory>

#include "lib/BaseInterAdMC.h"

class InterAdMC : public BaseInterAdMC {
public:
    static constexpr const char* CLASS_NAME = "InterAdMC";
    static std::vector<std::string> requiredNames() { return {"adDummy", "closeButton"}; }

    // Builds the overlay and sets it up with its placeholder, its button and the
    // default idle time (setup places it among the root's children).
    static std::shared_ptr<InterAdMC> create();
    InterAdMC();
    void changeDispType(const std::string& interAdType) override;
};
