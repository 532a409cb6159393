#pragma once
// The window build's backend: one SDL window presenting the runtime's frame, scaled to
// fit the screen, the mixed sound on an audio device, and mouse, keys and focus fed
// back in. The runtime does all the drawing (StageFrame: only what changed); this only
// shows its frame, so at scale 1 the window holds exactly the pixels of a headless
// snapshot of the same frame.
//
// Everything runs on the calling thread: audio is queued from the loop, there is no
// audio callback.
//
// Two ways to the screen (RenderPath): where OpenGL is a real GPU, a streaming texture
// drawn by SDL's renderer; where it is software or missing, the changed tiles copied
// straight into the window's own surface and only they presented.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rt/core/runtime.h"
#include "rt/core/stage_frame.h"
#include "rt/headless/cli.h"
#include "rt/sdl/frame_diff.h"
#include "rt/sdl/pacing.h"
#include "rt/sdl/render_path.h"
#include "rt/sdl/window_layout.h"
#include "rt/sys/platform.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;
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
    // turns the log's in-memory capture off (a window run is long). The way to the
    // screen is `path`, or with Auto what ZARVIK5_RENDERER names, else the cheapest here.
    static std::unique_ptr<WindowBackend> open(Runtime& runtime, std::string& error,
                                               RenderPath path = RenderPath::Auto);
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
    // Software or Gpu: the way it took.
    RenderPath renderPath() const { return path_; }

private:
    explicit WindowBackend(Runtime& runtime);

    void handle(const SDL_Event& e);
    void flushMove();
    void updateLayout();
    bool createWindow(int w, int h);
    // The window and what draws into it, for Software or Gpu; `why` ends the log line.
    bool createRenderer(RenderPath path, const std::string& why, std::string& error);
    // Hands a new frame to the screen's side: only the tiles that changed since the
    // last one, within the areas redrawn (`redrawn`), are compared, copied and marked
    // for the next present.
    void takeFrame(const BitmapData& frame, const std::vector<PixelRect>& redrawn);
    void takeFrameGpu(const BitmapData& frame, const std::vector<PixelRect>* within);
    void takeFrameSoftware(const BitmapData& frame, const std::vector<PixelRect>* within);
    // The software path's whole window from `frame`: bars and stage.
    void redrawSurface(SDL_Surface* surface, const BitmapData& frame);
    SDL_Surface* windowSurface();
    void present();
    void feedAudio(int64_t elapsedNs, bool frozen);
    void openAudio();
    void hookPlatform();

    Runtime& rt_;
    SDL_Window* window_ = nullptr;
    RenderPath path_ = RenderPath::Software;
    SDL_Renderer* renderer_ = nullptr;  // the GPU path
    SDL_Texture* texture_ = nullptr;
    int textureW_ = 0, textureH_ = 0;  // the size of the frame last shown
    uint32_t audio_ = 0;
    double openScale_ = 1;

    Viewport drawViewport_;  // in renderer (or window surface) pixels
    PointerMapper pointer_;  // in window coordinates, as mouse events come
    std::optional<InputRecord> pendingMove_;
    bool quit_ = false;
    bool needsPresent_ = false;
    // The software path: the surface must be drawn again in full (new, resized), or
    // pushed to the screen in full (exposed) rather than only the changed tiles.
    bool surfaceStale_ = true;
    bool pushAll_ = true;
    SDL_Surface* surface_ = nullptr;         // the window surface last drawn into
    std::vector<PixelRect> pendingRects_;  // in window pixels, for the next present
    std::vector<SDL_Rect> rectBuffer_;
    // The stage drawn again only where it changed; the frame the screen shows.
    StageFrame stageFrame_;
    const BitmapData* lastFrame_ = nullptr;
    // Set when a frame could not be handed over: the next one is compared in full.
    bool compareAll_ = true;
    FrameDiff diff_;
    // The pixels on screen, where the screen itself cannot be compared (the GPU
    // path, a scaled or differently laid-out window surface).
    std::vector<uint32_t> shown_;

    FramePacer frames_{kMaxFramesPerIteration};
    AudioPacer audioPacer_{kSampleRate, int64_t(kSampleRate) * kAudioQueueMs / 1000};
    std::vector<float> mixBuffer_;
    UrlLauncher urls_;
};

}  // namespace rt
