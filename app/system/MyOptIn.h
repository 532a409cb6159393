#pragma once
// The opt-in chain: push permission, tracking permission and consent form, asked once
// when the player first leaves the title. The desktop build needs none of them, so
// the chain completes as soon as the consent information counts as refreshed.
#include <functional>

#include "system/SystemBaseClass.h"

class MyOptIn : public SystemBaseClass {
public:
    explicit MyOptIn(std::function<void()> completed);
    // Runs the chain; only the first call does anything, and none after completion.
    void call();
    void onActivate() override;
    void onDeactivate() override;
    bool optInCompleted = false;

private:
    void complete();
    std::function<void()> completed_;
    bool called_ = false;
};
