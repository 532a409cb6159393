#pragma once
// A native web view as the game sees it: a view of web pages in a layer above the
// app's drawing, placed by a viewport in device pixels. Game code holds this
// interface only; createNativeWebView gives the platform's view, which on this
// runtime is the simulation of rt/web/simulated_web_view.h.
#include <memory>
#include <string>

#include "rt/geom.h"
#include "rt/sys/event.h"

namespace rt {

namespace webev {
inline constexpr const char* COMPLETE = "complete";  // the page has loaded
inline constexpr const char* ERROR = "error";        // the page could not be loaded (an ErrorEvent)
inline constexpr const char* LOCATION_CHANGE = "locationChange";
inline constexpr const char* LOCATION_CHANGING = "locationChanging";  // cancellable, before a navigation
}  // namespace webev

struct LocationChangeEvent : Event {
    LocationChangeEvent(std::string type_, std::string location_) : Event(std::move(type_)), location(std::move(location_)) {}
    std::string location;
};

class NativeWebView : public EventDispatcher {
public:
    virtual void setViewPort(const Rect& r) = 0;
    virtual const Rect& viewPort() const = 0;
    virtual void setVisible(bool v) = 0;
    virtual bool visible() const = 0;
    // Starts loading; COMPLETE or ERROR follows later. Throws std::invalid_argument
    // for an address the view cannot load (not http or https, or without a host).
    virtual void loadURL(const std::string& url) = 0;
    virtual void stop() = 0;
    virtual const std::string& title() const = 0;
    virtual const std::string& location() const = 0;
    // Releases this view.
    virtual void dispose() = 0;
    virtual bool disposed() const = 0;
};

// The options every view is created with: the platform's defaults.
struct WebViewOptions {
    bool javaScriptEnabled = true;
    bool domStorageEnabled = true;
    bool allowsInlineMediaPlayback = false;
    bool mediaPlaybackRequiresUserAction = true;
    std::string userAgent;  // empty: the platform's own
};

// A new view at `viewPort` on the current runtime, with the default options.
std::shared_ptr<NativeWebView> createNativeWebView(const Rect& viewPort);

}  // namespace rt
