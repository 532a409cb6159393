#pragma once
// Push notifications: the permission question (first step of the opt-in chain), the
// device registration and the upload of the push token to the maker's push-token host
// ("/api/v1/firebase_token", POST without body), when the token differs from the one
// last uploaded successfully and again 7 days after the last successful upload.
// "System.FCMToken" holds the token of the last successful upload, so a token whose
// upload failed is sent again at the next check. Tokens are logged at debug level only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "system/PlatformExtensions.h"
#include "system/SystemBaseClass.h"

class ApiHelper;

class MyPushNotifications : public SystemBaseClass {
public:
    static constexpr int TOKEN_RESEND_DAYS = 7;

    explicit MyPushNotifications(bool enableDebugLog = false, IFLoggerPtr logger = nullptr);
    ~MyPushNotifications() override;

    // Sets the service up for Firebase Cloud Messaging with the NEWS category (action OPEN,
    // 「開く」) and the news and default channels; incoming notifications are logged.
    void initialize(bool notificationsWhenActive = false, bool sandboxMode = false);
    bool isSupported() const { return isSupportedPlatform; }
    std::string authorisationStatus() const;
    bool isAuthorisationRequired() const;
    bool hasAuthorisation() const;
    std::optional<std::string> fcmToken() const;

    void requestAuthorisation(std::function<void()> callback);
    void register_(std::function<void()> callback = nullptr);
    void checkAuthStatusUpdate();
    bool canOpenDeviceSettings() const;
    void openDeviceSettings();
    void dispose() override;

    // The upload check for a token the registration reported.
    void tokenUpdateCheck(const std::string& token);

    std::string baseUrl;
    std::string os;
    std::string env;
    bool initialized = false;
    bool serviceRegistering = false;
    bool serviceRegistered = false;

private:
    void sendToken(const std::string& token, const std::optional<std::string>& oldToken);
    void apiSuccessHandler();
    void apiFailedHandler(int count);
    void notificationHandler(const NotificationEvent& e);
    void actionHandler(const NotificationEvent& e);
    void groupSelectedHandler(const NotificationEvent& e);

    std::shared_ptr<PushExtension> extension_;
    std::shared_ptr<ApiHelper> apiHelper;
    std::function<void()> _authCompletionCallback;
    std::function<void()> _registerCompletionCallback;
    std::optional<std::string> uploading_;  // the token of the upload in flight
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
