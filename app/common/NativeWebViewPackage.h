#pragma once
// One native web view of the house advertisements: created off-screen, placed by an
// area in stage units that is turned into the device-pixel viewport the view expects
// (separate rules for Android and the other systems, for screens taller or wider than
// the design), parked off-screen while its area lies above the screen.
#include <functional>
#include <memory>
#include <string>

#include "rt/geom.h"
#include "rt/web/web_view.h"

class NativeWebViewPackage {
public:
    static constexpr const char* TYPE_AD = "ad";
    static constexpr const char* TYPE_ZENGAMEN = "zengamen";
    static constexpr const char* TYPE_WALL = "wall";
    static constexpr const char* TYPE_ADHOUCHI = "ad_houchi";

    // What the conversion reads: the design stage, the display in stage units, the
    // screen and the app's stage in device pixels, the screen density.
    struct Geometry {
        double sw = 640, sh = 1120, dw = 640, dh = 1120, X = 640, Y = 1120, SW = 640, SH = 1120, dpi = 72;
        bool android = false;
        static Geometry current();
    };
    // The device-pixel viewport of an area on the screen (r.y >= 0).
    static rt::Rect convert(const rt::Rect& r, const Geometry& g);

    NativeWebViewPackage();
    ~NativeWebViewPackage();
    NativeWebViewPackage(const NativeWebViewPackage&) = delete;
    NativeWebViewPackage& operator=(const NativeWebViewPackage&) = delete;

    void setType(const std::string& type) { view_type = type; }
    // Places the view at an area in stage units; a negative y parks it unconverted.
    void setViewPort(const rt::Rect& r);
    void loadURL(const std::string& url);
    void stop();
    std::string title() const;
    std::string location() const;
    // Kinds: "complete", "locationChange", "locationChanging", "error".
    rt::ListenerId addEventListener(const std::string& type, rt::Listener fn);
    void removeEventListener(rt::ListenerId id);
    // Hides and releases this view. The web-view service itself stays, so the other
    // house advertisement's view goes on working.
    void dispose();
    // Writes the options the views are created with to the developer trace.
    void checkWebViewOptions() const;

    // The native view (none after dispose).
    const std::shared_ptr<rt::NativeWebView>& webview() const { return webview_; }

    std::string nativeUrl;
    std::string view_type = TYPE_AD;
    bool isAndroid = false;
    // The developer trace; off.
    bool USE_TRACE_FLG = false;

private:
    std::shared_ptr<rt::NativeWebView> webview_;
};
