#pragma once
// The platform's extensions behind the tracking, push-notification, local-notification,
// share and Firebase services:
// small interfaces the services call, and the one instance of each the services use.
// On this build the instances are the desktop simulations (system/Simulation), driven by
// the simulation settings; tests install extensions of their own.
#include <filesystem>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace rt {
class BitmapData;
}

// What a push or local notification extension reports when a notification arrives, is
// selected, has one of its actions chosen, or its group is selected.
struct NotificationEvent {
    static constexpr const char* NOTIFICATION = "notification";
    static constexpr const char* NOTIFICATION_SELECTED = "notification:selected";
    static constexpr const char* ACTION = "notification:action";
    static constexpr const char* GROUP_SELECTED = "notification:group:selected";
    static constexpr const char* ACTIVE = "active";
    static constexpr const char* BACKGROUND = "background";

    std::string type;
    std::string applicationState;
    bool startup = false;  // the event started the app
    std::string id;        // the notification's identifier
    std::string payload;   // JSON text
    std::string identifier;  // the chosen action's
    std::string groupKey;    // the selected group's
};

struct NotificationChannel {
    std::string id;
    std::string name;
};

// Handlers of the notification events; an empty one is not subscribed.
struct NotificationHandlers {
    using Handler = std::function<void(const NotificationEvent&)>;
    Handler notification;
    Handler notificationSelected;
    Handler action;
    Handler groupSelected;
    Handler permissionChanged;  // local notifications only
};

// Tracking permission and the advertising identifier.
class TrackingExtension {
public:
    static constexpr const char* AUTHORIZED = "authorized";
    static constexpr const char* NOT_DETERMINED = "not_determined";
    static constexpr const char* DENIED = "denied";
    static constexpr const char* RESTRICTED = "restricted";

    virtual ~TrackingExtension() = default;
    virtual bool isSupported() const = 0;
    virtual std::string version() const = 0;
    virtual std::string status() const = 0;
    // Shows the prompt; answers once with the new status (it may answer inside the call).
    virtual void requestAuthorisation(std::function<void(const std::string& status)> answer) = 0;
    // The status-change event: the handler hears each new status; it replaces the one
    // subscribed before, and an empty handler unsubscribes (also from inside the handler).
    virtual void subscribeStatusChange(std::function<void(const std::string& status)> handler) = 0;
    // Answers once with the identifier and the limited-tracking flag, or with an error text.
    virtual void fetchIdentifier(std::function<void(const std::string& idfa, bool limited)> done,
                                 std::function<void(const std::string& error)> failed) = 0;
};

// Push notifications through the platform's messaging service.
class PushExtension {
public:
    static constexpr const char* AUTHORIZED = "authorized";
    static constexpr const char* NOT_DETERMINED = "not_determined";
    static constexpr const char* DENIED = "denied";

    // What a registration reports; every member may be left empty.
    struct Registration {
        std::function<void(const std::string& token)> tokenChanged;
        std::function<void()> registering;
        std::function<void(const std::string& token)> registered;
        std::function<void(const std::string& code, const std::string& data)> failed;
        std::function<void(const std::string& code, const std::string& data)> error;
        std::function<void(const std::string& code, const std::string& data)> unregistered;
    };
    struct Action {
        std::string identifier;
        std::string title;
    };
    struct Category {
        std::string identifier;
        std::vector<Action> actions;
    };
    // The service's set-up.
    struct Setup {
        static constexpr const char* FCM = "fcm";
        std::string serviceType = FCM;
        bool sandboxMode = false;
        bool notificationsWhenActive = false;
        std::vector<Category> categories;
        std::vector<NotificationChannel> channels;
    };

    virtual ~PushExtension() = default;
    virtual bool isSupported() const = 0;
    virtual std::string version() const = 0;
    virtual std::string status() const = 0;
    virtual bool hasPermission() const = 0;
    // Asks the permission; the answer comes as a status-change event.
    virtual void requestPermission() = 0;
    // The permission's status-change event, subscribed as the tracking extension's.
    virtual void subscribeStatusChange(std::function<void(const std::string& status)> handler) = 0;
    // The six registration events: the reports replace those subscribed before, and
    // empty reports unsubscribe (also from inside a report).
    virtual void subscribeRegistration(Registration reports) = 0;
    // Starts a registration, answered by the registration events.
    virtual void registerDevice() = 0;
    virtual bool canOpenDeviceSettings() const = 0;
    virtual void openDeviceSettings() = 0;
    // Initialises the extensions' common core and the service; incoming notifications
    // go to the handlers subscribed.
    virtual void setup(const Setup& setup) = 0;
    // Replaces the subscribed handlers; empty handlers unsubscribe.
    virtual void subscribe(NotificationHandlers handlers) = 0;
};

// Local notifications, reserved by the app and shown by the system after a delay.
class LocalNotificationExtension {
public:
    struct Notification {
        int32_t id = 0;
        std::string channel;
        std::string smallIcon;
        std::string alert;
        std::string title;
        std::string body;
        int delaySec = 0;
    };

    virtual ~LocalNotificationExtension() = default;
    virtual bool isSupported() const = 0;
    virtual std::string version() const = 0;
    // Initialises the extensions' common core and the service with its channels.
    virtual void setup(bool notificationsWhenActive, const std::vector<NotificationChannel>& channels) = 0;
    // Replaces the subscribed handlers (permission changes included); empty ones unsubscribe.
    virtual void subscribe(NotificationHandlers handlers) = 0;
    virtual bool hasPermission() const = 0;
    virtual void notify(const Notification& notification) = 0;
    // Cancels every notification reserved and not yet shown.
    virtual void cancelAll() = 0;
    virtual int badgeNumber() const = 0;
    virtual void setBadgeNumber(int number) = 0;
    virtual bool canOpenDeviceSettings() const = 0;
    virtual void openDeviceSettings() = 0;
    // Ends the service; what is reserved stays with the system.
    virtual void dispose() = 0;
};

// What the share sheet reports as it goes: completed, cancelled or failed.
struct ShareOutcome {
    static constexpr const char* COMPLETED = "completed";
    static constexpr const char* CANCELLED = "cancelled";
    static constexpr const char* FAILED = "failed";

    std::string type;
    std::string activityType;  // where the share went, in the platform's names; empty when it went nowhere
    std::string error;         // why it failed; empty otherwise
};

// The share sheet.
class ShareExtension {
public:
    virtual ~ShareExtension() = default;
    virtual bool isSupported() const = 0;
    virtual std::string version() const = 0;
    // Opens the sheet; may throw when it cannot be opened. `closed` comes once the sheet
    // has gone, whatever the outcome; `outcome` reports the outcome first.
    virtual void share(const std::string& message, const std::shared_ptr<rt::BitmapData>& image,
                       const std::optional<std::string>& link, std::function<void(const ShareOutcome&)> outcome,
                       std::function<void()> closed) = 0;
    // Whether the photo-sharing app Instagram is installed; a sheet without the hand-over
    // to it answers false.
    virtual bool isInstagramInstalled() const { return false; }
    // Hands a file to that app under the given document type; throws when it cannot.
    // `closed` comes once the app's sheet has gone.
    virtual void openInInstagram(const std::filesystem::path&, const std::string&, std::function<void()>) {
        throw std::runtime_error("no hand-over to Instagram");
    }
};

// Firebase analytics.
class FirebaseExtension {
public:
    using Params = std::vector<std::pair<std::string, std::variant<std::string, double>>>;
    // Firebase's standard ad-impression event and its parameters.
    static constexpr const char* AD_IMPRESSION = "ad_impression";
    static constexpr const char* AD_PLATFORM = "ad_platform";
    static constexpr const char* AD_SOURCE = "ad_source";
    static constexpr const char* AD_FORMAT = "ad_format";
    static constexpr const char* AD_UNIT_NAME = "ad_unit_name";
    static constexpr const char* VALUE = "value";
    static constexpr const char* CURRENCY = "currency";

    virtual ~FirebaseExtension() = default;
    virtual bool isSupported() const = 0;
    virtual std::string version() const = 0;
    // Starts the Firebase app and answers its options as text; throws when it cannot start.
    virtual std::string initializeApp() = 0;
    virtual void logEvent(const std::string& name, const Params& params) = 0;
};

class PlatformExtensions {
public:
    static std::shared_ptr<TrackingExtension> tracking();
    static std::shared_ptr<PushExtension> push();
    static std::shared_ptr<ShareExtension> share();
    static std::shared_ptr<FirebaseExtension> firebase();
    static std::shared_ptr<LocalNotificationExtension> notifications();
    // A test's own extension; null restores the simulation.
    static void setTracking(std::shared_ptr<TrackingExtension> e);
    static void setPush(std::shared_ptr<PushExtension> e);
    static void setShare(std::shared_ptr<ShareExtension> e);
    static void setFirebase(std::shared_ptr<FirebaseExtension> e);
    static void setNotifications(std::shared_ptr<LocalNotificationExtension> e);
};
