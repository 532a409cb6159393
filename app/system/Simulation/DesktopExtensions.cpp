#include "system/Simulation/DesktopExtensions.h"

#include <fstream>
#include <stdexcept>

#include "rt/core/runtime.h"
#include "rt/raster/bitmap_data.h"
#include "system/Simulation/SimulationSettings.h"
#include "tessary/core/Log.h"

namespace {

// Runs fn on a later turn of the loop; at once when there is no runtime.
void later(std::function<void()> fn) {
    if (rt::Runtime* runtime = rt::Runtime::current()) runtime->timers().setTimeout(1, std::move(fn));
    else fn();
}

}  // namespace

// ---- tracking ----------------------------------------------------------------------------

SimTracking::SimTracking() : status_(SimulationSettings::remembered("tracking", SimulationSettings::current().tracking)) {}

void SimTracking::requestAuthorisation(std::function<void(const std::string&)> answer) {
    if (status_ == NOT_DETERMINED) {
        status_ = SimulationSettings::current().trackingAnswer;
        SimulationSettings::remember("tracking", status_);
    }
    later([answer, s = status_] {
        if (answer) answer(s);
    });
}

void SimTracking::fetchIdentifier(std::function<void(const std::string&, bool)> done,
                                  std::function<void(const std::string&)>) {
    if (rt::Runtime* runtime = rt::Runtime::current()) {
        runtime->timers().setTimeout(1000, [done] {
            if (done) done("dummy-idfa", false);
        });
    }
}

// ---- push --------------------------------------------------------------------------------

SimPush::SimPush()
    : supported_(SimulationSettings::current().push != "unsupported"),
      status_(SimulationSettings::remembered("push", SimulationSettings::current().push)) {}

void SimPush::requestPermission(std::function<void(const std::string&)> answer) {
    if (status_ == NOT_DETERMINED) {
        status_ = SimulationSettings::current().pushAnswer;
        SimulationSettings::remember("push", status_);
    }
    later([answer, s = status_] {
        if (answer) answer(s);
    });
}

void SimPush::registerDevice(Registration reports) {
    std::string token = SimulationSettings::current().pushToken;
    later([reports, token] {
        if (reports.registering) reports.registering();
        if (reports.registered) reports.registered(token);
    });
}

namespace {

SimPush*& activePush() {
    static SimPush* p = nullptr;
    return p;
}

std::string applicationState() {
    rt::Runtime* runtime = rt::Runtime::current();
    return runtime && !runtime->active() ? NotificationEvent::BACKGROUND : NotificationEvent::ACTIVE;
}

// The handler subscribed for the event's type.
const NotificationHandlers::Handler* handlerFor(const NotificationHandlers& h, const std::string& type) {
    if (type == NotificationEvent::NOTIFICATION) return &h.notification;
    if (type == NotificationEvent::NOTIFICATION_SELECTED) return &h.notificationSelected;
    if (type == NotificationEvent::ACTION) return &h.action;
    if (type == NotificationEvent::GROUP_SELECTED) return &h.groupSelected;
    return nullptr;
}

bool deliverTo(const NotificationHandlers& handlers, NotificationEvent event) {
    const NotificationHandlers::Handler* h = handlerFor(handlers, event.type);
    if (!h || !*h) return false;
    if (event.applicationState.empty()) event.applicationState = applicationState();
    (*h)(event);
    return true;
}

}  // namespace

SimPush::~SimPush() {
    if (activePush() == this) activePush() = nullptr;
}

void SimPush::setup(const Setup& setup) {
    setup_ = setup;
    activePush() = this;
    Log::logInfo("SimPush", std::string("setup() @ ") + setup.serviceType + ", sandbox: " +
                                (setup.sandboxMode ? "true" : "false") +
                                ", whenActive: " + (setup.notificationsWhenActive ? "true" : "false"));
}

SimPush* SimPush::active() { return activePush(); }

bool SimPush::deliver(NotificationEvent event) { return deliverTo(handlers_, std::move(event)); }

// ---- share -------------------------------------------------------------------------------

SimShare::SimShare() : supported_(SimulationSettings::current().share) {}

std::filesystem::path SimShare::outputDir() {
    const std::string& configured = SimulationSettings::current().shareOutput;
    if (!configured.empty()) return configured;
    rt::Runtime* runtime = rt::Runtime::current();
    return (runtime ? runtime->files().storageDir() : std::filesystem::temp_directory_path()) / "shares";
}

void SimShare::share(const std::string& message, const std::shared_ptr<rt::BitmapData>& image,
                     const std::optional<std::string>& link, std::function<void(const std::string&)> outcome,
                     std::function<void()> closed) {
    std::filesystem::path dir = outputDir();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string stem = "share-" + std::to_string(++count_);
    if (!message.empty() || link) {
        std::ofstream text(dir / (stem + ".txt"), std::ios::binary);
        if (!text) throw std::runtime_error("cannot write " + (dir / (stem + ".txt")).string());
        text << message;
        if (link) text << "\n" << *link;
    }
    if (image && !image->writePNG((dir / (stem + ".png")).string()))
        throw std::runtime_error("cannot write " + (dir / (stem + ".png")).string());
    Log::logInfo("SimShare", "共有を書き出しました: " + (dir / stem).string());
    later([outcome, closed] {
        if (outcome) outcome("completed");
        if (closed) closed();
    });
}

bool SimShare::isInstagramInstalled() const { return SimulationSettings::current().instagram; }

void SimShare::openInInstagram(const std::filesystem::path& file, const std::string& documentType,
                               std::function<void()> closed) {
    std::filesystem::path dir = outputDir();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::filesystem::path copy = dir / ("share-" + std::to_string(++count_) + ".igo");
    std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);  // throws on failure
    Log::logInfo("SimShare", "Instagram に渡しました (" + documentType + "): " + copy.string());
    later([closed] {
        if (closed) closed();
    });
}
