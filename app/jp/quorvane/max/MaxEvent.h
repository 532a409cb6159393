#pragma once
// A status event of the mediation extension, typed: its type is the status code and
// its details come from the level text ("Key:value" items separated by commas).
#include <string>

#include "rt/sys/event.h"

class MaxEvent : public rt::Event {
public:
    static constexpr const char* DID_INITIALIZE_SDK = "didInitializeSdk";
    static constexpr const char* DID_LOAD = "didLoad";
    static constexpr const char* DID_FAIL_TO_LOAD = "didFailToLoad";
    static constexpr const char* DID_DISPLAY = "didDisplay";
    static constexpr const char* DID_CLICK = "didClick";
    static constexpr const char* DID_HIDE = "didHide";
    static constexpr const char* DID_FAIL_TO_DISPLAY = "didFailToDisplay";
    static constexpr const char* DID_REWARD_USER = "didRewardUser";
    static constexpr const char* DID_AD_EXPANDED = "didAdExpanded";
    static constexpr const char* DID_AD_COLLAPSED = "didAdCollapsed";
    static constexpr const char* DID_PAY_REVENUE = "didPayRevenue";
    // The eleven types, in the order the adapter listens to them.
    static const char* const TYPES[11];

    MaxEvent(std::string type, std::string adUnitID, std::string adNetworkName, std::string placement,
             std::string creativeId, std::string dspName, std::string adFormat, std::string revenue,
             std::string errorCode = "", std::string errorMessage = "");
    // The event for a status code and its level text.
    static MaxEvent fromLevel(const std::string& code, const std::string& level);

    const std::string& adUnitID() const { return adUnitID_; }
    const std::string& adNetworkName() const { return adNetworkName_; }
    const std::string& placement() const { return placement_; }
    const std::string& creativeId() const { return creativeId_; }
    const std::string& dspName() const { return dspName_; }
    const std::string& adFormat() const { return adFormat_; }
    // The revenue text as a number: blanks around it ignored, "" gives 0, anything
    // else that is not a decimal number NaN.
    double revenue() const;
    const std::string& revenueText() const { return revenue_; }
    const std::string& errorCode() const { return errorCode_; }
    const std::string& errorMessage() const { return errorMessage_; }

private:
    std::string adUnitID_, adNetworkName_, placement_, creativeId_, dspName_, adFormat_, revenue_, errorCode_,
        errorMessage_;
};
