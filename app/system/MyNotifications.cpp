#include "system/MyNotifications.h"

MyNotifications::MyNotifications(bool enableDebugLog) : SystemBaseClass("MyNotifications", enableDebugLog) {
    isSupportedPlatform = false;  // no local-notification extension exists on this build
    logInfo("Notifications.VERSION: unsupported");
}

void MyNotifications::initialize(bool notificationsWhenActive) {
    if (!isSupportedPlatform) {
        logInfo("init() @ この端末はサポートされていません。");
        return;
    }
    _useNotification = true;
    _notificationsWhenActive = notificationsWhenActive;
}

void MyNotifications::reserveNotification(const std::string& title, const std::string& message, int delaySec,
                                          const std::string&) {
    if (!_useNotification) return logWarning("reserveNotification() @ 通知機能が有効化されていません。");
    if (!isSupportedPlatform) return logWarning("reserveNotification() @ この端末はサポートされていません。");
    if (!hasAuthorisation()) return logWarning("reserveNotification() @ 通知が許可されていません。");
    logInfo("reserveNotification() @ 通知を予約。title: " + title + ", message: " + message +
            ", delaySec: " + std::to_string(delaySec));
    if (title.empty() || message.empty() || delaySec <= 0)
        return logWarning("reserveNotification() @ パラメータに不備があります。");
}

void MyNotifications::cancelReservedNotifications() {
    if (!_useNotification) {
        logDebug("cancelReservedNotifications() @ 通知機能が有効化されていません。");
        return;
    }
}

void MyNotifications::openDeviceSettings() {
    if (!isSupportedPlatform) logInfo("openDeviceSettings() @ この端末はサポートされていません。");
}

void MyNotifications::dispose() { SystemBaseClass::dispose(); }
