#pragma once
// Install attribution: the SDK is set up and connected once the maker's server has
// switched attribution on ("/tenjin/get_tenjin_stat.php": "" or "0" off, anything else
// on; an HTTP error status is a failure and is retried) and the consent answer is known.
// The API key is a build setting (ZV_TENJIN_API_KEY), never in the repository.
#include <memory>
#include <string>

#include "system/SystemBaseClass.h"

class ApiHelper;

class MyTenjin : public SystemBaseClass {
public:
    static constexpr const char* VERSION = "1.5.0.1";
    static std::string apiKey();

    explicit MyTenjin(bool enableDebugLog = false);
    ~MyTenjin() override;
    void setOptInOut(bool optIn);
    void initialize();
    void connect();
    void updatePostbackConversionValue();
    void sendEvent(const std::string& eventName);
    void sendEventWithValue(const std::string& eventName, int value);
    void sendTestEvent();
    void onActivate() override;
    void onDeactivate() override;
    void dispose() override;

    bool isInitialized = false;
    bool isEnabled = false;
    bool isCompletedServerCheck = false;
    bool isOptInOutChecked = false;
    bool isOptIn = false;

private:
    void apiSuccessHandler(const std::string& body);
    std::shared_ptr<ApiHelper> apiHelper;
};
