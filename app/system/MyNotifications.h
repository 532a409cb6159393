#pragma once
// Local notifications, reserved through the platform's extension. The app never enables
// the service, so the cancel that every return to the foreground asks for and the
// dispose at exit do nothing beyond their log lines; once initialize() has run, it
// reserves and cancels as the platform allows.
#include <memory>
#include <string>

#include "system/PlatformExtensions.h"
#include "system/SystemBaseClass.h"

class MyNotifications : public SystemBaseClass {
public:
    static constexpr const char* CHANNEL = "app_channel";
    static constexpr const char* CHANNEL_NAME = "アプリからのお知らせ";
    static constexpr const char* SMALL_ICON = "ic_stat_qv_default";

    explicit MyNotifications(bool enableDebugLog = false);
    ~MyNotifications() override;
    void initialize(bool notificationsWhenActive = false);
    void reserveNotification(const std::string& title, const std::string& message, int delaySec,
                             const std::string& channel = CHANNEL);
    // Cancels every reservation and, on Android, clears the badge.
    void cancelReservedNotifications();
    void dispose() override;
    bool isSupported() const { return isSupportedPlatform; }
    bool useNotification() const { return _useNotification; }
    bool notificationsWhenActive() const { return _notificationsWhenActive; }
    bool hasAuthorisation() const;
    bool canOpenDeviceSettings() const;
    void openDeviceSettings();

private:
    void notificationHandler(const NotificationEvent& e);

    bool _useNotification = false;
    bool _notificationsWhenActive = false;
    std::shared_ptr<LocalNotificationExtension> extension_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
