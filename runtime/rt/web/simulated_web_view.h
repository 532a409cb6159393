#pragma once
// The runtime's native web view, simulated. A real one is a layer of the platform above the
// app's drawing; this one fetches its pages through the runtime's HttpClient, reads
// the page's <title> and links, and draws a placeholder panel (title, address and the
// page's first links) on top of the stage at its viewport. A tap on a drawn link (or
// navigate() from a test) raises a cancellable LOCATION_CHANGING event first, as a
// native view does, and loads the target only when no listener cancelled it.
//
// Viewports are in device pixels; the panel is placed at viewport × stage width /
// screen width, which is 1 on the desktop, where device pixels are stage units.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rt/core/display.h"
#include "rt/geom.h"
#include "rt/net/http.h"
#include "rt/sys/event.h"
#include "rt/web/web_view.h"

namespace rt {

class Runtime;
class TextField;

class SimulatedWebView : public NativeWebView {
public:
    static constexpr int kTimeoutMs = 30000;
    // The largest page read, after decoding: the view keeps only its title and links,
    // and a longer page fails to load like an unreachable one.
    static constexpr size_t kMaxPageBytes = 1 << 20;

    // A view with the runtime's HTTP client and stage, placed at `viewPort`, visible.
    SimulatedWebView(Runtime& runtime, const Rect& viewPort);
    ~SimulatedWebView() override;

    void setViewPort(const Rect& r) override;
    const Rect& viewPort() const override { return viewPort_; }
    void setVisible(bool v) override;
    bool visible() const override { return visible_; }

    // Starts loading; the view reports COMPLETE or ERROR later, from the HTTP poll.
    // Throws std::invalid_argument for an address that is not http or https, as a
    // native view refuses one, and std::logic_error after dispose().
    void loadURL(const std::string& url) override;
    // Abandons a load in progress: no event comes for it.
    void stop() override;
    bool isLoading() const { return request_ != 0; }

    // The title and the links of the page last loaded; the address last asked for.
    const std::string& title() const override { return title_; }
    const std::string& location() const override { return location_; }
    const std::vector<std::string>& links() const { return links_; }

    // A navigation the page starts (a tap on a link): LOCATION_CHANGING, and unless a
    // listener cancels it, LOCATION_CHANGE and a load of `url`. False when cancelled,
    // and for a link that is no loadable address (logged as a warning, no event).
    bool navigate(std::string url);
    // Why loadURL refuses an address (not http or https, or without a host); nullopt
    // for one it loads.
    static std::optional<std::string> addressProblem(const std::string& url);

    // Releases this view: its panel leaves the stage, a load in progress is dropped.
    void dispose() override;
    bool disposed() const override { return disposed_; }

    // The drawn placeholder (on the stage while the view is visible and inside it).
    const std::shared_ptr<Sprite>& panel() const { return panel_; }

    // Views created and not yet disposed, over the process.
    static int liveViews();

    // "<title>" of an HTML text: its text with entities &amp; &lt; &gt; &quot; &#39;
    // decoded and white space runs folded to one blank, trimmed; "" when absent.
    static std::string parseTitle(const std::string& html);
    // The href values of <a> elements, in order.
    static std::vector<std::string> parseLinks(const std::string& html);
    // A link resolved against the address of its page.
    static std::string resolve(const std::string& base, const std::string& href);

private:
    void finished(const HttpResponse& r);
    void redraw();
    void place();

    Runtime& runtime_;
    Rect viewPort_;
    bool visible_ = true;
    bool disposed_ = false;
    RequestId request_ = 0;
    uint64_t loads_ = 0;
    std::string location_, title_, status_;
    std::vector<std::string> links_;
    std::shared_ptr<Sprite> panel_;
};

}  // namespace rt
