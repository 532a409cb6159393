#include "rt/core/runtime.h"

#include <chrono>

#include "rt/core/render.h"
#include "rt/raster/bitmap_data.h"

namespace rt {

namespace {
thread_local Runtime* g_runtime = nullptr;

// Headless runs start on a fixed date so that their logs repeat exactly.
constexpr int64_t kHeadlessEpochMs = 1798761600000;  // 2027-01-01T00:00:00Z
}  // namespace

Runtime::Runtime(const RuntimeOptions& options)
    : options_(options),
      log_(std::make_unique<LogSink>()),
      dates_(std::make_unique<Dates>(!options.timeZone.empty() ? options.timeZone
                                     : options.headless        ? std::string("Asia/Tokyo")
                                                               : std::string())),
      device_(DeviceProfile::byName(options.deviceProfile).value_or(*DeviceProfile::byName("desktop"))),
      stage_(std::make_shared<Stage>(options.stageWidth, options.stageHeight)),
      pointer_(*stage_),
      previous_(g_runtime) {
    g_runtime = this;
    log_->setEcho(options.echoLog);
    log_->setConsoleEcho(options.echoConsole);
    context_.clock.setRate(options.fps > 0 ? options.fps : 24);
    int64_t epoch = options.epochStartMs;
    if (epoch == 0) {
        epoch = options.headless ? kHeadlessEpochMs
                                 : std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count();
    }
    context_.clock.setEpochStart(epoch);
    stage_->setFrameRate(options.fps);
    stage_->setScreenSize(device_.screenWidth, device_.screenHeight);
    files_ = std::make_unique<FileSystem>(options.assetsDir, options.storageDir.empty()
                                                                 ? FileSystem::defaultStorageDir()
                                                                 : options.storageDir);
    fonts_ = std::make_unique<text::FontLibrary>(options.fontPath);
    assets_ = std::make_unique<AssetLibrary>(options.assetsDir);
    http_ = std::make_unique<HttpClient>([this] { return context_.clock.nowMs(); });
    sound_ = std::make_unique<SoundEngine>(context_.clock);
    platform_ = std::make_unique<Platform>();
    platform_->loadDescriptor(options.assetsDir / "app.json");
    application_ = std::make_shared<EventDispatcher>();
}

Runtime::~Runtime() {
    // The game's objects go first, while the services they release requests and timers
    // into still exist; then services that may hold listeners into game objects are
    // dropped while the context lives.
    stage_->removeChildren();
    http_.reset();
    if (g_runtime == this) g_runtime = previous_;
}

Runtime* Runtime::current() { return g_runtime; }

void Runtime::runFrame() {
    auto keepStage = stage_;
    // 1. Input against the tree as the last frame left it.
    for (auto& r : input_.take()) {
        if (r.kind == InputRecord::Kind::KeyDown || r.kind == InputRecord::Kind::KeyUp) {
            bool cancelled = pointer_.deliverKey(r);
            // The back key leaves the app unless a handler cancelled it.
            if (r.kind == InputRecord::Kind::KeyDown && r.keyCode == key::BACK && !cancelled) platform_->exit(0);
        } else {
            pointer_.deliver(r);
        }
    }
    // 2. Timers due by now, then the services that complete asynchronously.
    context_.timers.runDue();
    sound_->advance();
    http_->poll();
    files_->poll();
    natives_.poll();
    // 3-5. Playheads, frame listeners, frame scripts (stopped while suspended).
    if (stage_->frameRate() > 0) {
        clips_.advanceAll(stage_.get());
        context_.ticker.tick();
        clips_.runPendingScripts(stage_.get());
    }
    // 6. Deferred changes (a deferred call may defer another: it runs next frame).
    auto deferred = std::exchange(deferred_, {});
    for (auto& fn : deferred) fn();
    if (endOfFrame_) endOfFrame_();
    ++frameNumber_;
    // The loop keeps its rate while suspended, so timers and completions go on.
    if (stage_->frameRate() > 0) context_.clock.setRate(int(stage_->frameRate()));
    context_.clock.advanceFrame();
}

void Runtime::activate() {
    active_ = true;
    Event e(ev::ACTIVATE);
    application_->dispatchEvent(e);
}

void Runtime::deactivate() {
    active_ = false;
    Event e(ev::DEACTIVATE);
    application_->dispatchEvent(e);
}

void Runtime::exiting() {
    Event e(ev::EXITING);
    application_->dispatchEvent(e);
}

void Runtime::endPendingWork() {
    context_.timers.clearAll();
    context_.ticker.clear();
    deferred_.clear();
    sound_->stopAll();
    http_->abortAll();
    files_->cancelReads();
    input_.clear();
    pointer_.reset();
    stage_->setFrameRate(options_.fps);
    active_ = true;
}

const BitmapData& Runtime::renderFrame() {
    int w = stage_->stageWidth(), h = stage_->stageHeight();
    if (!frame_ || frame_->width() != w || frame_->height() != h) frame_ = std::make_shared<BitmapData>(w, h, false);
    RenderState rs{*frame_, Matrix{}, ColorTransform{}, std::nullopt, false};
    if (!firstDrawCoversTarget(*stage_, rs)) frame_->fillRect(frame_->rect(), 0xFF000000u | stage_->color());
    renderTree(*stage_, rs);
    return *frame_;
}

}  // namespace rt
