#pragma once
// Platform extensions whose answers a test gives by hand, and the lifecycle service with
// the platform services built as start-up builds them (without the rest of start-up).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jp/quorvane/ump/UMP.h"
#include "lib/SoundMaster.h"
#include "server_env.h"
#include "system/MainShori.h"
#include "system/MyIDFA.h"
#include "system/MyOptIn.h"
#include "system/MyPushNotifications.h"
#include "system/MyUMP.h"
#include "system/PlatformExtensions.h"
#include "system/SceneController.h"
#include "system/Simulation/SimulationSettings.h"
#include "system/Utils/SysUtil.h"

namespace servertest {

// The status-change event of both fakes: the subscribed handler, fired as a platform
// fires it (a copy, so the handler may unsubscribe itself).
struct StatusChangeEvent {
    std::function<void(const std::string&)> statusChanged;
    void fire(const std::string& s) {
        if (auto h = statusChanged) h(s);
    }
};

struct FakeTracking : TrackingExtension, StatusChangeEvent {
    std::string state = NOT_DETERMINED;
    std::function<void(const std::string&)> pending;
    std::function<void(const std::string&, bool)> fetched;
    std::function<void(const std::string&)> fetchFailed;
    bool isSupported() const override { return true; }
    std::string version() const override { return "fake"; }
    std::string status() const override { return state; }
    void requestAuthorisation(std::function<void(const std::string&)> answer) override { pending = std::move(answer); }
    void subscribeStatusChange(std::function<void(const std::string&)> h) override { statusChanged = std::move(h); }
    void fetchIdentifier(std::function<void(const std::string&, bool)> done,
                         std::function<void(const std::string&)> failed) override {
        fetched = std::move(done);
        fetchFailed = std::move(failed);
    }
    // The player's answer: the status changes, then the request answers.
    void answer(const std::string& s) {
        state = s;
        fire(s);
        auto cb = std::move(pending);
        if (cb) cb(s);
    }
};

struct FakePush : PushExtension, StatusChangeEvent {
    bool supported = true;
    std::string state = NOT_DETERMINED;
    bool pending = false;  // a permission request waits for its answer
    Registration subscribed;  // the registration events' reports
    int registrations = 0;    // registrations started
    bool isSupported() const override { return supported; }
    std::string version() const override { return "fake"; }
    std::string status() const override { return state; }
    bool hasPermission() const override { return state == AUTHORIZED; }
    void requestPermission() override { pending = true; }
    void subscribeStatusChange(std::function<void(const std::string&)> h) override { statusChanged = std::move(h); }
    void subscribeRegistration(Registration r) override { subscribed = std::move(r); }
    void registerDevice() override { ++registrations; }
    bool canOpenDeviceSettings() const override { return false; }
    void openDeviceSettings() override {}
    void setup(const Setup&) override {}
    void subscribe(NotificationHandlers) override {}
    // The player's answer, reported by the status-change event alone.
    void answer(const std::string& s) {
        state = s;
        pending = false;
        fire(s);
    }
    // Each registration event as the platform fires it: to the report subscribed at
    // that moment, a copy, so the report may unsubscribe.
    template <typename Report, typename... Args>
    void report(Report Registration::*which, const Args&... args) {
        if (auto r = subscribed.*which) r(args...);
    }
    // The registration reports its token as registered.
    void registered(const std::string& token) {
        report(&Registration::registering);
        report(&Registration::registered, token);
    }
};

class ServicesEnv : public ServerEnv {
protected:
    std::shared_ptr<FakeTracking> tracking = std::make_shared<FakeTracking>();
    std::shared_ptr<FakePush> push = std::make_shared<FakePush>();
    std::shared_ptr<MainShori> shori;
    int completions = 0;

    void TearDown() override {
        ServerEnv::TearDown();
        PlatformExtensions::setTracking(nullptr);
        PlatformExtensions::setPush(nullptr);
        PlatformExtensions::setShare(nullptr);
        SimulationSettings::setCurrent(std::nullopt);
        MyUMP::setTestDeviceIds(std::nullopt);
    }
    void beforeShutdown() override {
        if (main) {
            main->mainShori.reset();
            main->sceneController.reset();
            main->soundMaster.reset();
        }
        shori.reset();
        ump::UMP::service().dispose();
    }
    // The services the opt-in chain reads, in start-up order; the chain last, unless asked.
    // The lifecycle service on the root, without its start-up.
    void lifecycle() {
        shori = std::make_shared<MainShori>();
        main->mainShori = shori;
    }
    void services(const std::string& profile = "desktop", bool withChain = true) {
        boot(profile);
        lifecycle();
        shori->pushNotification = std::make_shared<MyPushNotifications>();
        shori->pushNotification->initialize();
        shori->idfa = std::make_shared<MyIDFA>();
        shori->ump = std::make_shared<MyUMP>();
        completions = 0;
        if (withChain) chain();
    }
    // The lifecycle service with every platform service, as start-up builds it, and what
    // a pause suspends: the scenes and the sound.
    void startedLifecycle(const std::string& profile) {
        boot(profile);
        main->soundMaster = std::make_shared<SoundMaster>();
        main->sceneController = std::make_shared<SceneController>(
            main.get(), main->adManager, [](const SceneClass&, const SceneClass&) { return false; });
        lifecycle();
        shori->init();
    }
    void chain() {
        shori->optIn = std::make_shared<MyOptIn>([this] { ++completions; });
    }
    void useFakes() {
        PlatformExtensions::setTracking(tracking);
        PlatformExtensions::setPush(push);
    }
};

}  // namespace servertest
