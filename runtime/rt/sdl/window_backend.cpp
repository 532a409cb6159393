#include "rt/sdl/window_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "rt/raster/bitmap_data.h"
#include "rt/sdl/key_map.h"
#include "rt/sys/log.h"

namespace rt {

namespace {

using SteadyClock = std::chrono::steady_clock;

int64_t nsBetween(SteadyClock::time_point a, SteadyClock::time_point b) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(b - a).count();
}

std::string noDisplayMessage(const char* sdlError) {
    std::string msg = "cannot open a window: ";
    msg += (sdlError && *sdlError) ? sdlError : "no display found";
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland))
        msg += " (DISPLAY is not set: run under a desktop session or Xvfb, or use --headless)";
    return msg;
}

// SDL falls back to drivers that draw nowhere when no display answers; a window
// nobody sees is no window, unless someone asked for exactly that driver.
bool drawsNowhere(const char* driver) {
    if (!driver) return true;
    std::string d = driver;
    if (d != "offscreen" && d != "dummy" && d != "evdev") return false;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return !asked || d != asked;
}

}  // namespace

WindowBackend::WindowBackend(Runtime& runtime) : rt_(runtime) {}

std::unique_ptr<WindowBackend> WindowBackend::open(Runtime& runtime, std::string& error) {
    // SDL turns SIGINT/SIGTERM into SDL_QUIT, so a killed window still sends exiting.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = noDisplayMessage(SDL_GetError());
        return nullptr;
    }
    if (drawsNowhere(SDL_GetCurrentVideoDriver())) {
        SDL_Quit();
        error = noDisplayMessage(nullptr);
        return nullptr;
    }
    std::unique_ptr<WindowBackend> b(new WindowBackend(runtime));

    Stage& stage = runtime.stage();
    int sw = stage.stageWidth(), sh = stage.stageHeight();
    SDL_Rect usable{0, 0, sw, sh};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) usable = {0, 0, sw, sh};
    b->openScale_ = fitScale(sw, sh, usable.w, usable.h);
    WindowSize size = windowSizeFor(sw, sh, b->openScale_);

    // A click on the unfocused window is a tap too, as on a touch screen.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Hidden until the first frame is drawn, so the window never shows garbage.
    b->window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                                  SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!b->window_) {
        error = noDisplayMessage(SDL_GetError());
        return nullptr;
    }
    b->renderer_ = SDL_CreateRenderer(b->window_, -1, 0);
    if (!b->renderer_) b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!b->renderer_) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return nullptr;
    }
    // SDL keeps the screen awake by default; here that is the game's choice.
    SDL_EnableScreenSaver();
    // The game reads keys, not text: no input method should pop up.
    SDL_StopTextInput();
    b->updateLayout();
    b->openAudio();
    b->hookPlatform();
    runtime.log().setCapture(false);
    return b;
}

WindowBackend::~WindowBackend() {
    // The runtime outlives the backend: leave no hook pointing at it.
    Platform& p = rt_.platform();
    p.setClipboardBackend({});
    p.setOpenUrlHook(nullptr);
    p.setKeepAwakeHook(nullptr);
    if (audio_) SDL_CloseAudioDevice(audio_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void WindowBackend::openAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logLine(std::string("[Window] no audio, running silent: ") + SDL_GetError());
        return;
    }
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = nullptr;  // queued from the loop
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to what the device takes, so the queue always
    // holds exactly the engine's format.
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!audio_) {
        logLine(std::string("[Window] no audio, running silent: ") + SDL_GetError());
        return;
    }
    SDL_PauseAudioDevice(audio_, 0);
}

void WindowBackend::hookPlatform() {
    Platform& p = rt_.platform();
    Platform::ClipboardBackend clip;
    clip.set = [](const std::string& text) { SDL_SetClipboardText(text.c_str()); };
    clip.get = []() -> std::optional<std::string> {
        char* s = SDL_GetClipboardText();
        if (!s) return std::nullopt;
        std::string text(s);
        SDL_free(s);
        return text;
    };
    p.setClipboardBackend(std::move(clip));
    p.setOpenUrlHook([this](const std::string& url) { urls_.open(url); });
    p.setKeepAwakeHook([](bool on) { on ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver(); });
    if (p.keepAwake()) SDL_DisableScreenSaver();
}

void WindowBackend::updateLayout() {
    int sw = rt_.stage().stageWidth(), sh = rt_.stage().stageHeight();
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0) {
        ow = ww;
        oh = wh;
    }
    pointer_.setLayout(letterbox(sw, sh, ww, wh), sw, sh);
    drawViewport_ = letterbox(sw, sh, ow, oh);
    if (texture_) {
        // Pixel for pixel at scale 1; smoothed otherwise, as a scaled photo should look.
        bool exact = isUnscaled(drawViewport_, textureW_, textureH_);
        SDL_SetTextureScaleMode(texture_, exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
}

void WindowBackend::upload(const BitmapData& frame) {
    if (!frame.data()) return;
    if (!texture_ || textureW_ != frame.width() || textureH_ != frame.height()) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frame.width(),
                                     frame.height());
        if (!texture_) {
            logLine(std::string("[Window] cannot create the frame texture: ") + SDL_GetError());
            textureW_ = textureH_ = 0;
            return;
        }
        textureW_ = frame.width();
        textureH_ = frame.height();
        updateLayout();
    }
    // The frame is opaque, so its premultiplied pixels are plain ARGB.
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
    const uint32_t* src = frame.data();
    size_t rowBytes = size_t(frame.width()) * 4;
    for (int y = 0; y < frame.height(); ++y)
        std::copy_n(reinterpret_cast<const uint8_t*>(src + size_t(y) * frame.width()), rowBytes,
                    static_cast<uint8_t*>(pixels) + size_t(y) * pitch);
    SDL_UnlockTexture(texture_);
}

bool WindowBackend::changedFromShown(const BitmapData& frame) {
    size_t n = size_t(frame.width()) * size_t(frame.height());
    if (!frame.data()) return false;
    if (shown_.size() == n && std::equal(shown_.begin(), shown_.end(), frame.data())) return false;
    shown_.assign(frame.data(), frame.data() + n);
    return true;
}

void WindowBackend::present() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (texture_) {
        SDL_Rect dst{drawViewport_.x, drawViewport_.y, drawViewport_.w, drawViewport_.h};
        SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    }
    SDL_RenderPresent(renderer_);
}

void WindowBackend::flushMove() {
    if (pendingMove_) rt_.input().push(*pendingMove_);
    pendingMove_.reset();
}

void WindowBackend::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            updateLayout();
            needsPresent_ = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN: needsPresent_ = true; break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (rt_.active()) rt_.deactivate();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!rt_.active()) rt_.activate();
            needsPresent_ = true;
            break;
        default: break;
        }
        break;
    case SDL_MOUSEMOTION:
        // Only the latest position of a burst matters; order with presses is kept by
        // flushing it before them.
        pendingMove_ = pointer_.move(e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.button != SDL_BUTTON_LEFT) break;
        flushMove();
        auto r = e.type == SDL_MOUSEBUTTONDOWN ? pointer_.press(e.button.x, e.button.y)
                                               : pointer_.release(e.button.x, e.button.y);
        if (r) rt_.input().push(*r);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int code = keyCodeFor(e.key.keysym.sym, e.key.keysym.scancode);
        if (code == 0) break;
        // A held key repeats like a desktop key, except back: holding it means once.
        if (e.key.repeat && code == key::BACK) break;
        flushMove();
        InputRecord r{e.type == SDL_KEYDOWN ? InputRecord::Kind::KeyDown : InputRecord::Kind::KeyUp, 0, 0, code};
        rt_.input().push(r);
        break;
    }
    default: break;
    }
}

void WindowBackend::feedAudio(int64_t elapsedNs, bool frozen) {
    if (!audio_) return;
    int64_t queued = int64_t(SDL_GetQueuedAudioSize(audio_) / (sizeof(float) * 2));
    int64_t n = audioPacer_.framesToMix(elapsedNs, queued);
    // Frozen, the clock stands still: mixing on would replay the same stretch over
    // and over, so the device is left to run dry into silence.
    if (frozen || n <= 0) return;
    mixBuffer_.resize(size_t(n) * 2);
    rt_.sound().mix(mixBuffer_.data(), int(n), kSampleRate);
    SDL_QueueAudio(audio_, mixBuffer_.data(), uint32_t(mixBuffer_.size() * sizeof(float)));
}

int WindowBackend::run(const LaunchOptions& options) {
    Platform& platform = rt_.platform();
    const std::optional<uint64_t> stopAt = options.stopAfterFrames;
    bool shown = false, drawn = false;
    int frozenPresents = 0;  // presents of the frozen frame; announced after the first
    // Until the stage says otherwise (it may start suspended), the loop's own rate.
    frames_.setStageRate(rt_.clock().rate());
    auto last = SteadyClock::now();

    for (;;) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e);
        if (quit_) {
            rt_.exiting();
            return 0;
        }
        if (platform.exitRequested()) return platform.exitCode();

        auto now = SteadyClock::now();
        int64_t elapsed = nsBetween(last, now);
        last = now;

        bool frozen = stopAt && rt_.frameNumber() >= *stopAt;
        bool ran = false;
        if (!frozen) {
            frames_.setStageRate(rt_.stage().frameRate());
            int due = frames_.advance(elapsed);
            if (due > 0) flushMove();
            for (int i = 0; i < due; ++i) {
                for (const auto& tap : options.tapsAtFrames) {
                    if (rt_.frameNumber() == tap.frame) rt_.input().push({InputRecord::Kind::Press, tap.x, tap.y});
                    if (rt_.frameNumber() == tap.frame + 1) rt_.input().push({InputRecord::Kind::Release, tap.x, tap.y});
                }
                rt_.runFrame();
                ran = true;
                if (platform.exitRequested()) return platform.exitCode();
                if (stopAt && rt_.frameNumber() >= *stopAt) break;
            }
            frozen = stopAt && rt_.frameNumber() >= *stopAt;
        }
        feedAudio(elapsed, frozen);

        // A frame equal to the one on screen is neither uploaded nor presented again:
        // an idle screen costs its ticks and one draw, not a copy to the display.
        if (ran || !drawn) {
            const BitmapData& frame = rt_.renderFrame();
            if (!drawn || changedFromShown(frame)) {
                upload(frame);
                needsPresent_ = true;
            }
            drawn = true;
        }
        // The frozen frame is presented twice, so the announcement below comes after it
        // surely reached the screen.
        bool presented = needsPresent_ || !shown || (frozen && frozenPresents < 2);
        if (presented) {
            present();
            needsPresent_ = false;
        }
        if (!shown) {
            SDL_ShowWindow(window_);
            updateLayout();
            present();
            shown = true;
        }
        urls_.reap();

        if (frozen && presented && frozenPresents++ == 1) {
            // The second present of the frozen frame: the first has surely reached the
            // screen, so a screenshot taken now shows it.
            std::printf("window: frozen at frame %llu\n", static_cast<unsigned long long>(rt_.frameNumber()));
            std::fflush(stdout);
        }

        // Sleep until the next frame is due, waking for input; never so long that
        // the audio queue runs dry.
        int64_t waitNs = frozen ? frames_.periodNs() : frames_.untilNextNs();
        if (audio_) waitNs = std::min<int64_t>(waitNs, int64_t(kAudioQueueMs) * 1'000'000 / 4);
        int waitMs = int((waitNs + 999'999) / 1'000'000);
        if (waitMs > 0) SDL_WaitEventTimeout(nullptr, waitMs);
    }
}

}  // namespace rt
