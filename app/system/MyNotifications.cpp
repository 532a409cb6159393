/*
 * Puts local notifications behind a switch, _useNotification, that initialize() turns on where the
 * platform supports them. Reservations pass a row of checks and then go to the extension as one
 * filled-in record. Events come back through the handlers that initialize() subscribed; most are
 * logged, and one that started the app is also sent on as an event. dispose() takes the handlers
 * away again and turns the switch off.
 */
#include "system/MyNotifications.h"

#include "system/Utils/SysUtil.h"
#include "tessary/utility/Device.h"
#include "tessary/utility/Random.h"

MyNotifications::MyNotifications(bool enableDebugLog)
    : SystemBaseClass("MyNotifications", enableDebugLog), extension_(PlatformExtensions::notifications()) {
    logInfo("Notifications.VERSION: " + extension_->version());
    isSupportedPlatform = extension_->isSupported();
}

// Inside a destructor the virtual call resolves to this class's own dispose(), which does nothing
// if it has already been carried out.
MyNotifications::~MyNotifications() { dispose(); }

void MyNotifications::initialize(bool notificationsWhenActive) {
    if (!isSupportedPlatform) {
        logInfo("init() @ この端末はサポートされていません。");
        return;
    }
    logInfo("init() @ 通知機能を有効化。");
    _useNotification = true;
    _notificationsWhenActive = notificationsWhenActive;
    std::weak_ptr<int> alive = alive_;
    // Builds a handler that only writes a log line under the given name. The name is kept as a
    // bare pointer, so it must outlive the subscription, as the string literals passed below do.
    auto logOnly = [this, alive](const char* handler) {
        return [this, alive, handler](const NotificationEvent& e) {
            if (!alive.expired())
                logInfo(std::string(handler) + "() @ [" + e.type + "] applicationState: " + e.applicationState +
                        ", startup: " + (e.startup ? "true" : "false") + ", id: " + e.id);
        };
    };
    NotificationHandlers handlers;
    handlers.permissionChanged = logOnly("permissionChangedHandler");
    handlers.notification = [this, alive](const NotificationEvent& e) {
        if (!alive.expired()) notificationHandler(e);
    };
    // Arrival and selection share one handler, so notificationHandler() tells them apart only by
    // the event's own fields. The copy has to be made before handlers is moved into subscribe().
    handlers.notificationSelected = handlers.notification;
    handlers.action = logOnly("actionHandler");
    handlers.groupSelected = logOnly("groupSelectedHandler");
    // Subscribed before setup(), so an event raised during setup already finds its handler.
    extension_->subscribe(std::move(handlers));
    extension_->setup(notificationsWhenActive, {{CHANNEL, CHANNEL_NAME}});
}

// The tests run left to right, so the extension is not asked for its permission before
// initialize() has enabled the service.
bool MyNotifications::hasAuthorisation() const {
    return _useNotification && isSupportedPlatform && extension_->hasPermission();
}

void MyNotifications::reserveNotification(const std::string& title, const std::string& message, int delaySec,
                                          const std::string& channel) {
    // Each refusal is only logged and the caller gets no result. The order gives the most specific
    // reason, because hasAuthorisation() would also be false in the first two cases.
    if (!_useNotification) return logWarning("reserveNotification() @ 通知機能が有効化されていません。");
    if (!isSupportedPlatform) return logWarning("reserveNotification() @ この端末はサポートされていません。");
    if (!hasAuthorisation()) return logWarning("reserveNotification() @ 通知が許可されていません。");
    logInfo("reserveNotification() @ 通知を予約。title: " + title + ", message: " + message +
            ", delaySec: " + std::to_string(delaySec));
    // A delay must be at least 1 second: 0 and negative values are refused, as is an empty title
    // or message.
    if (title.empty() || message.empty() || delaySec <= 0)
        return logWarning("reserveNotification() @ パラメータに不備があります。");
    LocalNotificationExtension::Notification n;
    // Drawn over the whole unsigned range and kept as the platform's signed identifier.
    n.id = static_cast<int32_t>(Random::rangeUint(1, 4294967295u));
    n.channel = channel;
    n.smallIcon = SMALL_ICON;
    n.alert = title;
    n.title = title;
    n.body = message;
    n.delaySec = delaySec;
    extension_->notify(n);
}

void MyNotifications::cancelReservedNotifications() {
    if (!_useNotification) {
        logDebug("cancelReservedNotifications() @ 通知機能が有効化されていません。");
        return;
    }
    if (!isSupportedPlatform) return;
    extension_->cancelAll();
    if (Device::isAndroid()) extension_->setBadgeNumber(0);
}

void MyNotifications::notificationHandler(const NotificationEvent& e) {
    logInfo("notificationHandler() @ applicationState: " + e.applicationState +
            ", startup: " + (e.startup ? "true" : "false") + ", id: " + e.id);
    // An event received while the app was already running ends here, after its log line.
    if (!e.startup) return;
    logInfo("notificationHandler() @ 通知からアプリを起動した。");
    SysUtil::sendEvent("SYS_StartupFromNotification");
}

bool MyNotifications::canOpenDeviceSettings() const {
    return isSupportedPlatform && extension_->canOpenDeviceSettings();
}

void MyNotifications::openDeviceSettings() {
    openDeviceSettingsWith(extension_->canOpenDeviceSettings(), [this] { extension_->openDeviceSettings(); });
}

void MyNotifications::dispose() {
    if (isDisposed) return;
    if (_useNotification) {
        // The empty set replaces the handlers before the extension is disposed of. If initialize()
        // never enabled the service, the extension is left untouched.
        extension_->subscribe({});
        extension_->dispose();
        _useNotification = false;
    }
    SystemBaseClass::dispose();
}
