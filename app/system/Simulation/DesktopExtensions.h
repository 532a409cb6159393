#pragma once
// The desktop simulations of the tracking, push-notification and share extensions,
// answering from the simulation settings. Answers come on a later turn of the loop (a
// 1 ms timer), as a real extension's would.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>
#include <optional>
#include <stdexcept>

#include "system/PlatformExtensions.h"

class SimTracking : public TrackingExtension {
public:
    SimTracking();
    bool isSupported() const override { return true; }
    std::string version() const override { return "sim-1.0"; }
    std::string status() const override { return status_; }
    // The answer comes on a later turn: first the status-change event, then the answer.
    void requestAuthorisation(std::function<void(const std::string&)> answer) override;
    void subscribeStatusChange(std::function<void(const std::string&)> handler) override {
        statusChanged_ = std::move(handler);
    }
    void fetchIdentifier(std::function<void(const std::string&, bool)> done,
                         std::function<void(const std::string&)> failed) override;

private:
    std::string status_;
    std::function<void(const std::string&)> statusChanged_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// A push that arrives comes from deliver() (the headless command push-notification).
class SimPush : public PushExtension {
public:
    SimPush();
    ~SimPush() override;
    bool isSupported() const override { return supported_; }
    std::string version() const override { return "sim-1.0"; }
    std::string status() const override { return status_; }
    bool hasPermission() const override { return status_ == AUTHORIZED; }
    // The answer comes on a later turn, as the status-change event.
    void requestPermission() override;
    void subscribeStatusChange(std::function<void(const std::string&)> handler) override {
        statusChanged_ = std::move(handler);
    }
    void subscribeRegistration(Registration reports) override { registration_ = std::move(reports); }
    // Reports registering, then registered with the configured token, on a later turn.
    void registerDevice() override;
    bool canOpenDeviceSettings() const override { return false; }
    void openDeviceSettings() override {}
    void setup(const Setup& setup) override;
    void subscribe(NotificationHandlers handlers) override { handlers_ = std::move(handlers); }

    // The simulation last set up, or null.
    static SimPush* active();
    const std::optional<Setup>& lastSetup() const { return setup_; }
    // Hands the event to its subscribed handler (its application state filled in when
    // empty); false when none is subscribed for its type.
    bool deliver(NotificationEvent event);

private:
    bool supported_;
    std::string status_;
    std::optional<Setup> setup_;
    NotificationHandlers handlers_;
    Registration registration_;
    std::function<void(const std::string&)> statusChanged_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// Writes each share to the output folder: share-N.txt (the message, then the link on its
// own line; none for a picture alone) and share-N.png (the picture, when there is one),
// then reports it completed (to the activity "folder") and closed. A file handed to Instagram (installed when the
// settings say so) is copied there as share-N.igo.
class SimShare : public ShareExtension {
public:
    SimShare();
    bool isSupported() const override { return supported_; }
    std::string version() const override { return "sim-1.0"; }
    void share(const std::string& message, const std::shared_ptr<rt::BitmapData>& image,
               const std::optional<std::string>& link, std::function<void(const ShareOutcome&)> outcome,
               std::function<void()> closed) override;
    bool isInstagramInstalled() const override;
    void openInInstagram(const std::filesystem::path& file, const std::string& documentType,
                         std::function<void()> closed) override;
    // Where the shares are written: the simulation setting, else shares/ in the storage folder.
    static std::filesystem::path outputDir();

private:
    bool supported_;
    int count_ = 0;
};

// No Firebase SDK exists on the desktop: unsupported, so nothing is ever sent.
class SimFirebase : public FirebaseExtension {
public:
    bool isSupported() const override { return false; }
    std::string version() const override { return "unsupported"; }
    std::string initializeApp() override { throw std::runtime_error("no Firebase on the desktop"); }
    void logEvent(const std::string&, const Params&) override {}
};

// Local notifications as a phone keeps them: reservations live in simulation-state.json
// in the storage folder, so they outlive the app, and each is shown when its delay has
// passed on the game's clock (the badge counts up; the app, when subscribed, hears a
// "notification" event). At set-up, reservations that fell due while the app was not
// running count as shown, and the app is taken to have been started from the earliest
// of them: a "notification:selected" event with startup true follows on the next turn.
class SimLocalNotifications : public LocalNotificationExtension {
public:
    // A reservation as kept: due is epoch ms on the game's clock.
    struct Reservation {
        Notification notification;
        int64_t due = 0;
    };

    SimLocalNotifications();
    ~SimLocalNotifications() override;
    bool isSupported() const override { return supported_; }
    std::string version() const override { return "sim-1.0"; }
    void setup(bool notificationsWhenActive, const std::vector<NotificationChannel>& channels) override;
    void subscribe(NotificationHandlers handlers) override { handlers_ = std::move(handlers); }
    bool hasPermission() const override { return permitted_; }
    void notify(const Notification& notification) override;
    void cancelAll() override;
    int badgeNumber() const override;
    void setBadgeNumber(int number) override;
    bool canOpenDeviceSettings() const override { return false; }
    void openDeviceSettings() override {}
    void dispose() override;

    // What the platform keeps reserved (tests, and anyone looking at a run).
    static std::vector<Reservation> reservations();
    const std::vector<NotificationChannel>& channels() const { return channels_; }

private:
    static void store(const std::vector<Reservation>& reservations);
    void arm(const Reservation& r);
    void fire(int32_t id);
    void clearTimers();

    bool supported_;
    bool permitted_;
    std::vector<NotificationChannel> channels_;
    NotificationHandlers handlers_;
    std::vector<uint64_t> timers_;
    void* timersRuntime_ = nullptr;  // the runtime whose queue holds timers_
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
