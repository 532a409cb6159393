#include "rt/sdl/window_backend.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "rt/raster/bitmap_data.h"
#include "rt/sdl/key_map.h"
#include "rt/sys/log.h"
#include "rt/sys/shared_library.h"

namespace rt {

namespace {

using SteadyClock = std::chrono::steady_clock;

// SDL is opened when a window is asked for: a headless run never loads it, nor the
// display, sound and input libraries it pulls in. (SDL_BlitSurface and SDL_BlitScaled
// are SDL's names for the two Upper functions.)
#define ZV_SDL_FUNCTIONS(X)                                                                          \
    X(SDL_UpperBlitScaled) X(SDL_UpperBlit) X(SDL_CloseAudioDevice)                                  \
    X(SDL_CreateRGBSurfaceWithFormatFrom) X(SDL_CreateRenderer) X(SDL_CreateTexture)                 \
    X(SDL_CreateWindow) X(SDL_DestroyRenderer) X(SDL_DestroyTexture) X(SDL_DestroyWindow)            \
    X(SDL_DisableScreenSaver) X(SDL_EnableScreenSaver) X(SDL_FillRect) X(SDL_FreeSurface)            \
    X(SDL_GL_GetProcAddress) X(SDL_GetClipboardText) X(SDL_GetCurrentVideoDriver)                    \
    X(SDL_GetDisplayUsableBounds) X(SDL_GetError) X(SDL_GetQueuedAudioSize) X(SDL_GetRendererInfo)   \
    X(SDL_GetRendererOutputSize) X(SDL_GetWindowSize) X(SDL_GetWindowSizeInPixels)                   \
    X(SDL_GetWindowSurface) X(SDL_Init) X(SDL_InitSubSystem) X(SDL_MapRGB) X(SDL_OpenAudioDevice)    \
    X(SDL_PauseAudioDevice) X(SDL_PollEvent) X(SDL_QueueAudio) X(SDL_Quit) X(SDL_RenderClear)        \
    X(SDL_RenderCopy) X(SDL_RenderPresent) X(SDL_SetClipboardText) X(SDL_SetHint)                    \
    X(SDL_SetRenderDrawColor) X(SDL_SetTextureScaleMode) X(SDL_ShowWindow) X(SDL_SoftStretchLinear)  \
    X(SDL_StopTextInput) X(SDL_UpdateTexture) X(SDL_UpdateWindowSurface)                             \
    X(SDL_UpdateWindowSurfaceRects) X(SDL_WaitEventTimeout) X(SDL_free)

struct SdlFunctions {
#define ZV_SDL_POINTER(name) decltype(&::name) name = nullptr;
    ZV_SDL_FUNCTIONS(ZV_SDL_POINTER)
#undef ZV_SDL_POINTER
};

// Set once loadSdl() succeeded; open() asks for it before anything else.
const SdlFunctions* sdl = nullptr;

bool loadSdl(std::string& error) {
    static const std::string problem = [] {
        static SharedLibrary so("libSDL2-2.0.so.0");
        static SdlFunctions fns;
#define ZV_SDL_BIND(name) so.bind(fns.name, #name);
        ZV_SDL_FUNCTIONS(ZV_SDL_BIND)
#undef ZV_SDL_BIND
        if (so.ok()) sdl = &fns;
        return so.error();
    }();
    if (!sdl) error = "cannot open a window: " + problem;
    return sdl != nullptr;
}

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

// What SDL's accelerated renderer would draw with here.
struct GlProbe {
    bool accelerated = false;
    std::string renderer;  // SDL's renderer name
    std::string gl;        // GL_RENDERER, for an OpenGL renderer
};

GlProbe probeInThisProcess() {
    GlProbe p;
    SDL_Window* w = sdl->SDL_CreateWindow(WindowBackend::kTitle, 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
    SDL_Renderer* r = w ? sdl->SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_RendererInfo info{};
    if (r && sdl->SDL_GetRendererInfo(r, &info) == 0) {
        p.accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
        p.renderer = info.name ? info.name : "";
        if (p.accelerated && p.renderer.rfind("opengl", 0) == 0) {
            // The renderer has just made its context current.
            using GetString = const unsigned char* (*)(unsigned);
            constexpr unsigned kGlRenderer = 0x1F01;
            if (auto get = reinterpret_cast<GetString>(sdl->SDL_GL_GetProcAddress("glGetString")))
                if (const unsigned char* s = get(kGlRenderer)) p.gl = reinterpret_cast<const char*>(s);
        }
    }
    if (r) sdl->SDL_DestroyRenderer(r);
    if (w) sdl->SDL_DestroyWindow(w);
    return p;
}

// The probe runs in a child process, before this one starts SDL: a GL driver, once
// loaded, keeps its threads and memory in the process that loaded it, which is what the
// software path is there to spare. A child that fails or hangs means no GPU.
GlProbe probeGl() {
    constexpr int kTimeoutMs = 5000;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return {};
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return {};
    }
    if (pid == 0) {
        ::close(fds[0]);
        std::string out = "0\n\n\n";
        if (sdl->SDL_Init(SDL_INIT_VIDEO) == 0) {
            GlProbe p = probeInThisProcess();
            out = std::string(p.accelerated ? "1" : "0") + "\n" + p.renderer + "\n" + p.gl + "\n";
        }
        for (size_t done = 0; done < out.size();) {
            ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) break;
            done += size_t(n);
        }
        ::_exit(0);  // no atexit handlers, no flushing of the parent's buffers
    }
    ::close(fds[1]);
    std::string text;
    char buf[512];
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(kTimeoutMs);
    bool ended = false;
    while (!ended) {
        const int64_t left = nsBetween(SteadyClock::now(), deadline) / 1'000'000;
        if (left <= 0) break;
        pollfd pfd{fds[0], POLLIN, 0};
        int ready = ::poll(&pfd, 1, int(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ended = true;
        else text.append(buf, size_t(n));
    }
    ::close(fds[0]);
    if (!ended) ::kill(pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    GlProbe p;
    std::istringstream in(text);
    std::string flag;
    if (!ended || !std::getline(in, flag)) return p;
    std::getline(in, p.renderer);
    std::getline(in, p.gl);
    p.accelerated = flag == "1";
    return p;
}

}  // namespace

WindowBackend::WindowBackend(Runtime& runtime) : rt_(runtime) {}

std::unique_ptr<WindowBackend> WindowBackend::open(Runtime& runtime, std::string& error, RenderPath path) {
    if (!loadSdl(error)) return nullptr;
    if (path == RenderPath::Auto) {
        const char* asked = std::getenv(kRenderPathVariable);
        if (auto p = parseRenderPath(asked)) path = *p;
        else
            logLine(std::string("[Window] ") + kRenderPathVariable + "=" + asked +
                    " names no renderer (auto, software, gpu): choosing on its own");
    }
    std::string why = path == RenderPath::Auto ? "" : std::string(" (") + kRenderPathVariable + ")";
    if (path == RenderPath::Auto) {
        // Asked before SDL starts here: the child must not share this process's display
        // connection (without a display it finds nothing, and open() fails below).
        const GlProbe gl = probeGl();
        const bool software = !gl.accelerated || isSoftwareGlRenderer(gl.gl);
        if (!gl.accelerated) why = " (no accelerated renderer)";
        else if (software) why = " (OpenGL is " + gl.gl + ")";
        else if (!gl.gl.empty()) why = " (" + gl.gl + ")";
        path = software ? RenderPath::Software : RenderPath::Gpu;
    }
    // SDL turns SIGINT/SIGTERM into SDL_QUIT, so a killed window still sends exiting.
    if (sdl->SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = noDisplayMessage(sdl->SDL_GetError());
        return nullptr;
    }
    if (drawsNowhere(sdl->SDL_GetCurrentVideoDriver())) {
        sdl->SDL_Quit();
        error = noDisplayMessage(nullptr);
        return nullptr;
    }
    std::unique_ptr<WindowBackend> b(new WindowBackend(runtime));

    Stage& stage = runtime.stage();
    int sw = stage.stageWidth(), sh = stage.stageHeight();
    SDL_Rect usable{0, 0, sw, sh};
    if (sdl->SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) usable = {0, 0, sw, sh};
    b->openScale_ = fitScale(sw, sh, usable.w, usable.h);

    // A click on the unfocused window is a tap too, as on a touch screen.
    sdl->SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The software path writes the window surface itself; SDL must not put a renderer
    // of its own (on a software GL) behind it.
    sdl->SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!b->createRenderer(path, why, error)) return nullptr;
    // SDL keeps the screen awake by default; here that is the game's choice.
    sdl->SDL_EnableScreenSaver();
    // The game reads keys, not text: no input method should pop up.
    sdl->SDL_StopTextInput();
    b->updateLayout();
    b->openAudio();
    b->hookPlatform();
    runtime.log().setCapture(false);
    return b;
}

bool WindowBackend::createWindow(int w, int h) {
    // Hidden until the first frame is drawn, so the window never shows garbage.
    window_ = sdl->SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    return window_ != nullptr;
}

bool WindowBackend::createRenderer(RenderPath path, const std::string& why, std::string& error) {
    const WindowSize size = windowSizeFor(rt_.stage().stageWidth(), rt_.stage().stageHeight(), openScale_);
    if (!createWindow(size.w, size.h)) {
        error = noDisplayMessage(sdl->SDL_GetError());
        return false;
    }
    if (path == RenderPath::Gpu) {
        renderer_ = sdl->SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) renderer_ = sdl->SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            error = std::string("cannot draw into the window: ") + sdl->SDL_GetError();
            return false;
        }
        SDL_RendererInfo info{};
        sdl->SDL_GetRendererInfo(renderer_, &info);
        path_ = RenderPath::Gpu;
        logLine(std::string("[Window] renderer: gpu, ") + (info.name ? info.name : "?") + why);
        return true;
    }
    path_ = RenderPath::Software;
    if (!sdl->SDL_GetWindowSurface(window_)) {
        error = std::string("cannot draw into the window: ") + sdl->SDL_GetError();
        return false;
    }
    logLine("[Window] renderer: software" + why);
    return true;
}

WindowBackend::~WindowBackend() {
    // The runtime outlives the backend: leave no hook pointing at it.
    Platform& p = rt_.platform();
    p.setClipboardBackend({});
    p.setOpenUrlHook(nullptr);
    p.setKeepAwakeHook(nullptr);
    if (audio_) sdl->SDL_CloseAudioDevice(audio_);
    if (texture_) sdl->SDL_DestroyTexture(texture_);
    if (renderer_) sdl->SDL_DestroyRenderer(renderer_);
    if (window_) sdl->SDL_DestroyWindow(window_);
    sdl->SDL_Quit();
}

void WindowBackend::openAudio() {
    if (sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logLine(std::string("[Window] no audio, running silent: ") + sdl->SDL_GetError());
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
    audio_ = sdl->SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!audio_) {
        logLine(std::string("[Window] no audio, running silent: ") + sdl->SDL_GetError());
        return;
    }
    sdl->SDL_PauseAudioDevice(audio_, 0);
}

void WindowBackend::hookPlatform() {
    Platform& p = rt_.platform();
    Platform::ClipboardBackend clip;
    clip.set = [](const std::string& text) { sdl->SDL_SetClipboardText(text.c_str()); };
    clip.get = []() -> std::optional<std::string> {
        char* s = sdl->SDL_GetClipboardText();
        if (!s) return std::nullopt;
        std::string text(s);
        sdl->SDL_free(s);
        return text;
    };
    p.setClipboardBackend(std::move(clip));
    p.setOpenUrlHook([this](const std::string& url) { urls_.open(url); });
    p.setKeepAwakeHook([](bool on) { on ? sdl->SDL_DisableScreenSaver() : sdl->SDL_EnableScreenSaver(); });
    if (p.keepAwake()) sdl->SDL_DisableScreenSaver();
}

void WindowBackend::updateLayout() {
    int sw = rt_.stage().stageWidth(), sh = rt_.stage().stageHeight();
    int ww = 0, wh = 0, ow = 0, oh = 0;
    sdl->SDL_GetWindowSize(window_, &ww, &wh);
    if (!renderer_ || sdl->SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0) sdl->SDL_GetWindowSizeInPixels(window_, &ow, &oh);
    pointer_.setLayout(letterbox(sw, sh, ww, wh), sw, sh);
    drawViewport_ = letterbox(sw, sh, ow, oh);
    if (texture_) {
        // Pixel for pixel at scale 1; smoothed otherwise, as a scaled photo should look.
        bool exact = isUnscaled(drawViewport_, textureW_, textureH_);
        sdl->SDL_SetTextureScaleMode(texture_, exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
    surfaceStale_ = true;
}

void WindowBackend::takeFrame(const BitmapData& frame, const std::vector<PixelRect>& redrawn) {
    if (!frame.data()) return;
    lastFrame_ = &frame;
    // Until one frame got through whole, the screen's copy may differ anywhere.
    const std::vector<PixelRect>* within = compareAll_ ? nullptr : &redrawn;
    compareAll_ = true;
    if (path_ == RenderPath::Gpu) takeFrameGpu(frame, within);
    else takeFrameSoftware(frame, within);
}

void WindowBackend::takeFrameGpu(const BitmapData& frame, const std::vector<PixelRect>* within) {
    const int w = frame.width(), h = frame.height();
    if (!texture_ || textureW_ != w || textureH_ != h) {
        if (texture_) sdl->SDL_DestroyTexture(texture_);
        texture_ = sdl->SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!texture_) {
            logLine(std::string("[Window] cannot create the frame texture: ") + sdl->SDL_GetError());
            textureW_ = textureH_ = 0;
            return;
        }
        textureW_ = w;
        textureH_ = h;
        updateLayout();
        shown_.assign(frame.data(), frame.data() + size_t(w) * h);
        // The frame is opaque, so its premultiplied pixels are plain ARGB.
        sdl->SDL_UpdateTexture(texture_, nullptr, frame.data(), w * 4);
        needsPresent_ = true;
        compareAll_ = false;
        return;
    }
    for (const PixelRect& r : diff_.update(frame.data(), w, h, shown_.data(), w, within)) {
        SDL_Rect rect{r.x, r.y, r.w, r.h};
        sdl->SDL_UpdateTexture(texture_, &rect, frame.data() + size_t(r.y) * w + r.x, w * 4);
        needsPresent_ = true;
    }
    compareAll_ = false;
}

namespace {

// Window surfaces whose pixels are laid out as the frame's (alpha, if any, ignored).
bool sameLayoutAsFrame(const SDL_Surface* s) {
    return s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888;
}

uint32_t* surfacePixel(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch) + x;
}

}  // namespace

SDL_Surface* WindowBackend::windowSurface() {
    // SDL makes a new surface after a resize; what the old one held is gone.
    SDL_Surface* s = sdl->SDL_GetWindowSurface(window_);
    if (s != surface_) surfaceStale_ = true;
    surface_ = s;
    return s;
}

void WindowBackend::redrawSurface(SDL_Surface* s, const BitmapData& frame) {
    const int w = frame.width(), h = frame.height();
    sdl->SDL_FillRect(s, nullptr, sdl->SDL_MapRGB(s->format, 0, 0, 0));
    const SDL_Rect dst{drawViewport_.x, drawViewport_.y, drawViewport_.w, drawViewport_.h};
    if (isUnscaled(drawViewport_, w, h) && sameLayoutAsFrame(s)) {
        for (int y = 0; y < h; ++y)
            std::copy_n(frame.data() + size_t(y) * w, w, surfacePixel(s, drawViewport_.x, drawViewport_.y + y));
    } else {
        // The frame seen as the surface's own format where the layout allows, so that
        // the stretch is linear; otherwise SDL converts (nearest).
        const uint32_t format = sameLayoutAsFrame(s) ? s->format->format : uint32_t(SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* src = sdl->SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(frame.data()), w, h, 32, w * 4,
                                                             format);
        if (src) {
            SDL_Rect d = dst;
            if (isUnscaled(drawViewport_, w, h)) sdl->SDL_BlitSurface(src, nullptr, s, &d);
            else if (format != s->format->format || sdl->SDL_SoftStretchLinear(src, nullptr, s, &d) != 0)
                sdl->SDL_BlitScaled(src, nullptr, s, &d);
            sdl->SDL_FreeSurface(src);
        }
        shown_.assign(frame.data(), frame.data() + size_t(w) * h);
    }
    surfaceStale_ = false;
    pushAll_ = true;
    pendingRects_.clear();
    needsPresent_ = true;
}

void WindowBackend::takeFrameSoftware(const BitmapData& frame, const std::vector<PixelRect>* within) {
    SDL_Surface* s = windowSurface();
    if (!s) return;
    const int w = frame.width(), h = frame.height();
    if (w != textureW_ || h != textureH_) {  // the stage changed size: lay it out again
        textureW_ = w;
        textureH_ = h;
        updateLayout();
    }
    if (surfaceStale_ || s->w < drawViewport_.x + drawViewport_.w || s->h < drawViewport_.y + drawViewport_.h) {
        // New, resized, or laid out before SDL caught up with the size: all of it.
        redrawSurface(s, frame);
        compareAll_ = false;
        return;
    }
    if (isUnscaled(drawViewport_, w, h) && sameLayoutAsFrame(s)) {
        // The surface is what the screen shows: compare with it, no copy of our own.
        const auto& rects = diff_.update(frame.data(), w, h, surfacePixel(s, drawViewport_.x, drawViewport_.y),
                                         s->pitch / 4, within);
        for (const PixelRect& r : rects)
            pendingRects_.push_back({r.x + drawViewport_.x, r.y + drawViewport_.y, r.w, r.h});
        if (!rects.empty()) needsPresent_ = true;
        compareAll_ = false;
        return;
    }
    // Scaled (a display too small for the stage) or an unusual layout: any change
    // redraws and presents the whole stage, stretched or converted by SDL.
    if (!diff_.update(frame.data(), w, h, shown_.data(), w, within).empty()) redrawSurface(s, frame);
    compareAll_ = false;
}

void WindowBackend::present() {
    if (path_ == RenderPath::Software) {
        if (surfaceStale_ && lastFrame_)
            if (SDL_Surface* s = windowSurface()) redrawSurface(s, *lastFrame_);
        if (pushAll_ || pendingRects_.empty()) {
            sdl->SDL_UpdateWindowSurface(window_);
        } else {
            rectBuffer_.clear();
            for (const PixelRect& r : pendingRects_) rectBuffer_.push_back({r.x, r.y, r.w, r.h});
            sdl->SDL_UpdateWindowSurfaceRects(window_, rectBuffer_.data(), int(rectBuffer_.size()));
        }
        pendingRects_.clear();
        pushAll_ = false;
        return;
    }
    sdl->SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    sdl->SDL_RenderClear(renderer_);
    if (texture_) {
        SDL_Rect dst{drawViewport_.x, drawViewport_.y, drawViewport_.w, drawViewport_.h};
        sdl->SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    }
    sdl->SDL_RenderPresent(renderer_);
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
            needsPresent_ = pushAll_ = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN: needsPresent_ = pushAll_ = true; break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (rt_.active()) rt_.deactivate();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!rt_.active()) rt_.activate();
            needsPresent_ = pushAll_ = true;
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
    int64_t queued = int64_t(sdl->SDL_GetQueuedAudioSize(audio_) / (sizeof(float) * 2));
    int64_t n = audioPacer_.framesToMix(elapsedNs, queued);
    // Frozen, the clock stands still: mixing on would replay the same stretch over
    // and over, so the device is left to run dry into silence.
    if (frozen || n <= 0) return;
    mixBuffer_.resize(size_t(n) * 2);
    rt_.sound().mix(mixBuffer_.data(), int(n), kSampleRate);
    sdl->SDL_QueueAudio(audio_, mixBuffer_.data(), uint32_t(mixBuffer_.size() * sizeof(float)));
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
        while (sdl->SDL_PollEvent(&e)) handle(e);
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

        // Only what changed since the frame on screen is drawn, compared, copied and
        // presented: an idle screen costs its ticks and the listing of what it draws.
        if (ran || !drawn) {
            const std::vector<PixelRect>& redrawn = stageFrame_.update(rt_.stage());
            takeFrame(*stageFrame_.frame(), redrawn);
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
            sdl->SDL_ShowWindow(window_);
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
        if (waitMs > 0) sdl->SDL_WaitEventTimeout(nullptr, waitMs);
    }
}

}  // namespace rt
