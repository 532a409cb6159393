#pragma once
// Local notifications. The app never enables the service, so the cancel that every
// return to the foreground asks for and the dispose at exit do nothing beyond their
// log lines. Unsupported on this build.
#include <string>

#include "system/SystemBaseClass.h"

class MyNotifications : public SystemBaseClass {
public:
    explicit MyNotifications(bool enableDebugLog = false);
    void initialize(bool notificationsWhenActive = false);
    void reserveNotification(const std::string& title, const std::string& message, int delaySec,
                             const std::string& channel = "app_channel");
    void cancelReservedNotifications();
    void dispose() override;
    bool isSupported() const { return isSupportedPlatform; }
    bool useNotification() const { return _useNotification; }
    bool notificationsWhenActive() const { return _notificationsWhenActive; }
    bool hasAuthorisation() const { return false; }
    bool canOpenDeviceSettings() const { return false; }
    void openDeviceSettings();

private:
    bool _useNotification = false;
    bool _notificationsWhenActive = false;
};
