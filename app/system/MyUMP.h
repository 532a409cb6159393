#pragma once
// The consent service over the consent extension (jp/quorvane/ump): refreshes the consent
// information once per launch, retrying network failures without limit after 1, 2, 4, 8,
// 16 s and then every 32 s; loads and shows the consent form for the opt-in chain; and
// answers whether consent is obtained and whether advertisements may be requested.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "jp/quorvane/ump/ConsentRequestParameters/ConsentRequestParameters.h"
#include "rt/sys/context.h"
#include "rt/sys/event.h"
#include "system/SystemBaseClass.h"

class MyUMP : public SystemBaseClass {
public:
    explicit MyUMP(bool enableDebugLog = false, IFLoggerPtr logger = nullptr);
    ~MyUMP() override;

    static void setTestDeviceIds(std::optional<std::vector<std::string>> ids = std::vector<std::string>{});

    std::string consentStatus() const;
    bool isConsentObtained();
    bool isConsentRequired();
    bool canRequestAds() const;
    bool isPrivacyOptionsRequired() const;

    // Answers true once the refresh succeeded, false after a failure that is not retried.
    void requestConsentInfoUpdate(std::function<void(bool success)> callback);
    // Answers once: when the form is dismissed, or at once when it cannot be shown.
    void showConsentForm(std::function<void()> callback);
    void loadAndShowConsentFormIfRequired(std::function<void()> callback);
    void resetConsentStatus();
    void dispose() override;

    // The wait before retry n (1, 2, ...): 2^min(6, n) x 500 ms.
    static int retryDelayMs(int n);
    int retryCount() const { return _retryCount; }

private:
    void sendUpdate();
    void unsubscribeUpdate();
    void unsubscribeLoad();
    void unsubscribeDismiss();
    void retryConsentInfoUpdate();
    void answerForm();

    static std::optional<std::vector<std::string>>& testDeviceIds();
    std::optional<ump::ConsentRequestParameters> _requestParams;
    int32_t _retryCount = 0;
    rt::TimerId _retryTimer = 0;
    std::function<void(bool)> _setupCompletionCallback;
    std::function<void()> _formDismissedCallback;
    rt::ListenerId updateOk_ = 0, updateNg_ = 0, loadOk_ = 0, loadNg_ = 0, dismissed_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
