#pragma once
// The desktop stand-in of the consent extension. Its states come from the simulation
// settings (by default consent not required, advertisements allowed); every event is
// sent inside the call that causes it. Showing the form dismisses it at once and moves
// the status to the settings' status after the form.
#include <string>

namespace ump {

class UMP;

class UMPStub {
public:
    explicit UMPStub(UMP& owner);
    std::string getConsentStatus() const { return status_; }
    bool canRequestAds() const { return canRequestAds_; }
    void requestConsentInfoUpdate();
    void loadConsentForm();
    void show();
    void loadAndShowConsentFormIfRequired();
    void showPrivacyOptionsForm();
    void reset();
    void dispose() {}

private:
    UMP& owner_;
    std::string status_;
    bool canRequestAds_;
};

}  // namespace ump
