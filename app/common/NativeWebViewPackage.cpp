/*
 * Wraps one native web view and places it in device pixels. The view starts off-screen;
 * setViewPort either parks it with raw coordinates or sends the area through convert, using
 * measurements that Geometry::current reads afresh for each placement. After dispose the native
 * view is gone, and the other calls then do nothing or give empty results, so owners can let go in
 * any order.
 */
#include "common/NativeWebViewPackage.h"

#include <cmath>

#include "Main.h"
#include "rt/core/runtime.h"
#include "system/MainShori.h"
#include "tessary/core/Log.h"

NativeWebViewPackage::Geometry NativeWebViewPackage::Geometry::current() {
    Geometry g;
    // The root object has to exist before a view is placed on the screen; parking doesn't come
    // through here.
    Main* m = Main::getInstance();
    g.sw = Main::stageWidth;
    g.sh = Main::stageHeight;
    g.dw = m->displayWidth;
    g.dh = m->displayHeight;
    g.X = MainShori::screenResolutionX;
    g.Y = MainShori::screenResolutionY;
    g.SW = MainShori::STAGE_WIDTH;
    g.SH = MainShori::STAGE_HEIGHT;
    auto* rt = rt::Runtime::current();
    g.dpi = rt ? rt->device().dpi : 72;
    g.android = rt && rt->device().manufacturer.find("Android") != std::string::npos;
    return g;
}

rt::Rect NativeWebViewPackage::convert(const rt::Rect& r, const Geometry& g) {
    // Exactly the design's proportions count as taller (both scales agree there).
    bool wider = g.dw != g.sw && g.dh == g.sh;
    // k is device pixels per stage unit, taken from the side on which the design fills the
    // display. A display of 840 × 1120 units on a 1680 × 2240 screen has k = 2.
    double k = wider ? g.Y / g.dh : g.X / g.dw;
    rt::Rect out{0, 0, r.width * k, r.height * k};
    if (g.android) {
        if (wider) {
            out.y = r.y * k;
            // Adds the side margin of the centred design, then takes off half the difference
            // between screen and app stage. With a 640 × 1120 design on that 1680 × 2240 screen
            // and SW = 1600, that is 200 + 2 * r.x - 40.
            out.x = (g.X - (g.Y / g.sh) * g.sw) / 2 + r.x * k - (g.X - g.SW) / 2;
        } else {
            out.x = r.x * k;
            // The same sum turned upright, for a screen taller than the design.
            out.y = (g.Y - (g.X / g.sw) * g.sh) / 2 + r.y * k - (g.Y - g.SH) / 2;
        }
        return out;
    }
    out.x = r.x * k;
    out.y = r.y * k + (g.Y - g.dh * k) / 2;
    // On long screens of lower density the margin grows by k, the size of one stage unit; the 0.5
    // inside floor rounds the sum to a whole pixel.
    double e = (g.Y / g.X > 2 && g.dpi < 400) ? k : 0;
    if (wider)
        out.x += std::floor((g.dw - g.sw) / 2 * k + e + 0.5);
    else
        out.y += std::floor((g.dh - g.sh) / 2 * k + e + 0.5);
    return out;
}

NativeWebViewPackage::NativeWebViewPackage() {
    auto* rt = rt::Runtime::current();
    isAndroid = rt && rt->device().manufacturer.find("Android") != std::string::npos;
    webview_ = rt::createNativeWebView({-2000, -2000, 600, 500});
    // On Android the view is hidden as well as moved away, so setViewPort has to switch visibility
    // both ways.
    if (isAndroid) webview_->setVisible(false);
}

NativeWebViewPackage::~NativeWebViewPackage() { dispose(); }

void NativeWebViewPackage::setViewPort(const rt::Rect& r) {
    if (!webview_) return;
    // A y of 0 already counts as on the screen. Parked areas skip convert, whose margins could
    // push them back into sight.
    if (r.y < 0) {
        if (isAndroid) webview_->setVisible(false);
        webview_->setViewPort(r);
        return;
    }
    if (isAndroid) webview_->setVisible(true);
    webview_->setViewPort(convert(r, Geometry::current()));
}

void NativeWebViewPackage::loadURL(const std::string& url) {
    nativeUrl = url;
    if (webview_) webview_->loadURL(url);
}

void NativeWebViewPackage::stop() {
    if (webview_) webview_->stop();
}

// The empty title of a disposed view counts as a failed page in HouseAdLoader::isFailedTitle.
std::string NativeWebViewPackage::title() const { return webview_ ? webview_->title() : ""; }

std::string NativeWebViewPackage::location() const { return webview_ ? webview_->location() : ""; }

rt::ListenerId NativeWebViewPackage::addEventListener(const std::string& type, rt::Listener fn) {
    static const char* const kKinds[] = {rt::webev::COMPLETE, rt::webev::LOCATION_CHANGE, rt::webev::LOCATION_CHANGING,
                                         rt::webev::ERROR};
    std::string mapped;
    for (const char* k : kKinds)
        if (type == k) mapped = k;
    // A disposed view gives id 0, the value HouseAdLoader's ids start with.
    return webview_ ? webview_->addEventListener(mapped, std::move(fn)) : 0;
}

void NativeWebViewPackage::removeEventListener(rt::ListenerId id) {
    if (webview_) webview_->removeEventListener(id);
}

void NativeWebViewPackage::dispose() {
    if (!webview_) return;
    webview_->setVisible(false);
    webview_->dispose();
    // The reset makes a second call, such as the destructor's after an explicit dispose, return at
    // once.
    webview_.reset();
}

void NativeWebViewPackage::checkWebViewOptions() const {
    if (!USE_TRACE_FLG) return;
    // These are the default options; nothing is read back from the live view.
    const rt::WebViewOptions o;
    auto flag = [](bool v) { return std::string(v ? "true" : "false"); };
    const std::pair<const char*, std::string> lines[] = {
        {"javaScriptEnabled", flag(o.javaScriptEnabled)},
        {"domStorageEnabled", flag(o.domStorageEnabled)},
        {"allowsInlineMediaPlayback", flag(o.allowsInlineMediaPlayback)},
        {"mediaPlaybackRequiresUserAction", flag(o.mediaPlaybackRequiresUserAction)},
        {"userAgent", o.userAgent},
    };
    for (const auto& [name, value] : lines)
        Log::logInfo("NativeWebViewPackage", std::string("checkWebViewOptions() @ ") + name + ": " + value);
}
