#pragma once
// One running runtime: the stage, the clock, the loop, and the services the game
// reaches (assets, files, HTTP, sound, native extensions, device, platform). Backends
// (window or headless) feed input in and take frames and sound out.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rt/core/assets.h"
#include "rt/core/input.h"
#include "rt/core/movie_clip.h"
#include "rt/core/stage.h"
#include "rt/net/http.h"
#include "rt/sound/engine.h"
#include "rt/sound/synth.h"
#include "rt/sys/context.h"
#include "rt/sys/dates.h"
#include "rt/sys/device.h"
#include "rt/sys/files.h"
#include "rt/sys/log.h"
#include "rt/sys/native.h"
#include "rt/sys/platform.h"
#include "rt/text/font.h"

namespace rt {

class BitmapData;

struct RuntimeOptions {
    std::filesystem::path assetsDir;
    std::filesystem::path storageDir;
    std::string deviceProfile = "desktop";
    int stageWidth = 640;
    int stageHeight = 1120;
    int fps = 24;
    bool headless = true;
    bool echoLog = true;          // log lines to standard output
    bool echoConsole = false;     // debug console lines (and their stack traces) to stderr
    std::string fontPath;         // empty: find the Japanese font through fontconfig
    int64_t epochStartMs = 0;     // 0: the backend's wall clock (headless: a fixed date)
    std::string timeZone;         // empty: the process zone (headless: Asia/Tokyo)
};

class Runtime {
public:
    explicit Runtime(const RuntimeOptions& options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime* current();

    const RuntimeOptions& options() const { return options_; }
    Context& context() { return context_; }
    Clock& clock() { return context_.clock; }
    TimerQueue& timers() { return context_.timers; }
    ClipRegistry& clips() { return clips_; }
    Stage& stage() { return *stage_; }
    std::shared_ptr<Stage> stagePtr() { return stage_; }
    AssetLibrary& assets() { return *assets_; }
    FileSystem& files() { return *files_; }
    HttpClient& http() { return *http_; }
    SoundEngine& sound() { return *sound_; }
    NativeRegistry& natives() { return natives_; }
    Platform& platform() { return *platform_; }
    const DeviceProfile& device() const { return device_; }
    LogSink& log() { return *log_; }
    Dates& dates() { return *dates_; }
    text::FontLibrary& fonts() { return *fonts_; }
    InputQueue& input() { return input_; }
    PointerDispatcher& pointer() { return pointer_; }
    // The application object: activate, deactivate and exiting events are sent here.
    EventDispatcher& application() { return *application_; }

    // Runs after this frame's scripts, before the draw.
    void callLater(std::function<void()> fn) { deferred_.push_back(std::move(fn)); }

    // One pass of the loop (see docs/runtime.md for the order).
    void runFrame();
    uint64_t frameNumber() const { return frameNumber_; }

    // The lifecycle, raised by the backend or the headless player (or by a simulated
    // service, which may do so synchronously).
    void activate();
    void deactivate();
    void exiting();
    bool active() const { return active_; }

    // Ends what the application left pending, as the end of its process would: timers,
    // frame listeners, deferred calls, sounds, requests, file reads, queued input and the
    // pointer's press; the stage's frame rate goes back to the launch rate and the app is
    // active again. The stage, the clock, the log and the services stay, so that a test
    // can start the application again in the same process (a relaunch).
    void endPendingWork();

    // Draws the stage into the frame buffer and returns it.
    const BitmapData& renderFrame();
    const BitmapData* lastFrame() const { return frame_.get(); }

    // Hooks a frame observer (the headless player, tests) called at the end of each pass.
    using FrameHook = std::function<void()>;
    void setEndOfFrameHook(FrameHook h) { endOfFrame_ = std::move(h); }

private:
    RuntimeOptions options_;
    std::unique_ptr<LogSink> log_;
    std::unique_ptr<Dates> dates_;
    Context context_;
    ClipRegistry clips_;
    DeviceProfile device_;
    std::shared_ptr<Stage> stage_;
    std::unique_ptr<FileSystem> files_;
    std::unique_ptr<AssetLibrary> assets_;
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<SoundEngine> sound_;
    NativeRegistry natives_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<text::FontLibrary> fonts_;
    std::shared_ptr<EventDispatcher> application_;
    InputQueue input_;
    PointerDispatcher pointer_;
    std::vector<std::function<void()>> deferred_;
    std::shared_ptr<BitmapData> frame_;
    uint64_t frameNumber_ = 0;
    bool active_ = true;
    FrameHook endOfFrame_;
    Runtime* previous_;
};

}  // namespace rt
