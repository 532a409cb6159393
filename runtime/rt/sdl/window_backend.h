#pragma once
// The window build's backend: one SDL window presenting the runtime's frame, scaled to
// fit the screen, the mixed sound on an audio device, and mouse, keys and focus fed
// back in. The runtime does all the drawing; this only shows its frame, so at scale 1
// the window holds exactly the pixels of a headless snapshot of the same frame.
//
// Everything runs on the calling thread: audio is queued from the loop, there is no
// audio callback.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rt/core/runtime.h"
#include "rt/headless/cli.h"
#include "rt/sdl/pacing.h"
#include "rt/sdl/window_layout.h"
#include "rt/sys/platform.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace rt {

class WindowBackend {
public:
    static constexpr const char* kTitle = "Zarvik5";
    static constexpr int kSampleRate = 44100;
    // Sound queued ahead of the device: enough to ride out a slow frame, and inside
    // the engine's tolerance for mixing ahead of the clock.
    static constexpr int kAudioQueueMs = 100;
    // Frames run per loop iteration at most; see FramePacer.
    static constexpr int kMaxFramesPerIteration = 4;

    // Opens the window (and, if it can, the audio device) for `runtime`, which must
    // outlive the backend. Without a display returns nullptr and sets `error` to a
    // sentence for the user; a missing audio device only logs a warning.
    // Hooks the platform's clipboard, URL opener and keep-awake into the desktop, and
    // turns the log's in-memory capture off (a window run is long).
    static std::unique_ptr<WindowBackend> open(Runtime& runtime, std::string& error);
    ~WindowBackend();
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    // The loop, until the window is closed (0, after the runtime's exiting event) or
    // the game exits (its code). With options.stopAfterFrames = N it stops running
    // frames after N, keeps presenting and handling the window, and prints
    // "window: frozen at frame N" on stdout once the frozen frame is on screen.
    int run(const LaunchOptions& options);

    bool hasAudio() const { return audio_ != 0; }
    // The scale the window opened at (1 when the display has room for the stage).
    double openScale() const { return openScale_; }

private:
    explicit WindowBackend(Runtime& runtime);

    void handle(const SDL_Event& e);
    void flushMove();
    void updateLayout();
    void upload(const BitmapData& frame);
    void present();
    // Whether the frame differs from the last one uploaded (which it then becomes).
    bool changedFromShown(const BitmapData& frame);
    void feedAudio(int64_t elapsedNs, bool frozen);
    void openAudio();
    void hookPlatform();

    Runtime& rt_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureW_ = 0, textureH_ = 0;
    uint32_t audio_ = 0;
    double openScale_ = 1;

    Viewport drawViewport_;  // in renderer output pixels
    PointerMapper pointer_;  // in window coordinates, as mouse events come
    std::optional<InputRecord> pendingMove_;
    bool quit_ = false;
    bool needsPresent_ = false;
    std::vector<uint32_t> shown_;  // the pixels on screen

    FramePacer frames_{kMaxFramesPerIteration};
    AudioPacer audioPacer_{kSampleRate, int64_t(kSampleRate) * kAudioQueueMs / 1000};
    std::vector<float> mixBuffer_;
    UrlLauncher urls_;
};

}  // namespace rt
