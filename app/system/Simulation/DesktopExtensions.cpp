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
    std::ofstream text(dir / (stem + ".txt"), std::ios::binary);
    if (!text) throw std::runtime_error("cannot write " + (dir / (stem + ".txt")).string());
    text << message;
    if (link) text << "\n" << *link;
    text.close();
    if (image && !image->writePNG((dir / (stem + ".png")).string()))
        throw std::runtime_error("cannot write " + (dir / (stem + ".png")).string());
    Log::logInfo("SimShare", "共有を書き出しました: " + (dir / stem).string());
    later([outcome, closed] {
        if (outcome) outcome("completed");
        if (closed) closed();
    });
}
