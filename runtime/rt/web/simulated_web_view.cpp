/*
 * Loads a page over HTTP, scans its text for a title and links, and rebuilds a panel of shapes and
 * labels from them. loadURL sends the request, finished takes the answer, and redraw turns the
 * stored strings into children of the panel; a tap on a drawn link goes through navigate back to
 * loadURL. The counter loads_ ties an answer to the load that asked for it, so stopping or
 * reloading only has to advance it. redraw works in viewport units, while place alone decides the
 * panel's scale, position and presence on the stage.
 */
#include "rt/web/simulated_web_view.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "rt/core/runtime.h"
#include "rt/core/text_field.h"
#include "rt/sys/log.h"

namespace rt {

namespace {

int gLiveViews = 0;

// Changes bytes one for one, so an offset found in the lowered copy is valid in the original;
// parseTitle and parseLinks depend on that. The unsigned char parameter matters because tolower is
// undefined for negative values, which UTF-8 bytes can be as plain char.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Decodes in one pass without rescanning its output, so "&amp;lt;" becomes "&lt;" and not "<".
// Entities outside the table are copied as written.
std::string decodeEntities(const std::string& s) {
    static const std::pair<const char*, const char*> kEntities[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}};
    std::string out;
    for (size_t i = 0; i < s.size();) {
        bool done = false;
        if (s[i] == '&') {
            for (auto [from, to] : kEntities) {
                size_t n = std::char_traits<char>::length(from);
                if (s.compare(i, n, from) == 0) {
                    out += to;
                    i += n;
                    done = true;
                    break;
                }
            }
        }
        if (!done) out += s[i++];
    }
    return out;
}

std::string foldSpace(const std::string& s) {
    std::string out;
    bool blank = false;
    for (char c : s) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            // A blank is only remembered here and written before the next visible character, so
            // leading and trailing space vanish: " a \n b " gives "a b".
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

std::shared_ptr<TextField> label(const std::string& text, double size, uint32_t color, double x, double y, double w) {
    auto t = std::make_shared<TextField>();
    TextFormat f;
    f.size = size;
    f.color = color;
    f.align = TextFormat::Center;
    t->setDefaultTextFormat(f);
    t->setWordWrap(true);
    t->setMultiline(true);
    t->setFieldWidth(w);
    t->setText(text);
    t->setAutoSize(TextField::AutoSize::Left);
    t->setSelectable(false);
    // The click listener sits on the sprite around a link's label, so the text itself takes no
    // mouse input.
    t->setMouseEnabled(false);
    t->setPosition(x, y);
    return t;
}

}  // namespace

SimulatedWebView::SimulatedWebView(Runtime& runtime, const Rect& viewPort)
    : runtime_(runtime), viewPort_(viewPort), panel_(std::make_shared<Sprite>()) {
    ++gLiveViews;
    panel_->setName("WebView");
    redraw();
    place();
}

// A virtual call from a destructor runs this class's own dispose(), which lets an undisposed view
// still leave the stage and the live count.
SimulatedWebView::~SimulatedWebView() {
    if (!disposed_) dispose();
}

void SimulatedWebView::setViewPort(const Rect& r) {
    viewPort_ = r;
    redraw();
    place();
}

void SimulatedWebView::setVisible(bool v) {
    visible_ = v;
    place();
}

void SimulatedWebView::loadURL(const std::string& address) {
    std::string url = address;  // the address may live in this view's own lists
    // Both checks come before any state changes, so a refused address leaves the current page and
    // a running load as they were.
    if (disposed_ || Runtime::current() != &runtime_) throw std::logic_error("WebView: loadURL after dispose");
    if (auto why = addressProblem(url)) throw std::invalid_argument("WebView: " + *why + ": " + url);
    stop();
    location_ = url;
    title_.clear();
    links_.clear();
    status_ = "読み込み中…";
    HttpRequest req;
    req.url = url;
    req.timeoutMs = kTimeoutMs;
    req.maxBodyBytes = kMaxPageBytes;
    std::weak_ptr<void> alive = lifetime();
    uint64_t load = ++loads_;
    // The lifetime token is tested first, because comparing loads_ reads a member of a view that
    // may be gone. The captured number then rejects answers to loads that were stopped or
    // replaced.
    request_ = runtime_.http().send(std::move(req), [this, alive, load](const HttpResponse& r) {
        if (!alive.expired() && load == loads_) finished(r);
    });
    redraw();
}

void SimulatedWebView::stop() {
    // The answer of an abandoned load is dropped when it comes (the view may outlive
    // the runtime's HTTP client at shutdown, so it never reaches back into it).
    ++loads_;
    request_ = 0;
}

// Events go out last, after the state and the panel are up to date, so a listener may start
// another load or dispose the view. After a failure title and links are empty, since loadURL
// cleared them.
void SimulatedWebView::finished(const HttpResponse& r) {
    request_ = 0;
    if (!r.ok()) {
        logLine("[WebView] <WARNING> " + location_ + ": " + r.errorText);
        status_ = "読み込みに失敗しました";
        redraw();
        ErrorEvent e(webev::ERROR, r.errorText);
        dispatchEvent(e);
        return;
    }
    title_ = parseTitle(r.body);
    links_ = parseLinks(r.body);
    for (auto& l : links_) l = resolve(location_, l);
    status_.clear();
    redraw();
    Event e(webev::COMPLETE);
    dispatchEvent(e);
}

std::optional<std::string> SimulatedWebView::addressProblem(const std::string& url) {
    std::string l = lower(url.substr(0, 8));
    if (l.rfind("http://", 0) != 0 && l.rfind("https://", 0) != 0) return "unsupported address";
    size_t host = url.find("://") + 3;
    if (host >= url.size() || url[host] == '/' || url[host] == '?' || url[host] == ':' || url[host] == '#')
        return "the address names no host";
    return std::nullopt;
}

// Takes its own copy of the address, since the load redraws the panel and drops the tapped link
// along with its listener.
bool SimulatedWebView::navigate(std::string url) {
    if (disposed_) return false;
    // A page's link that is no address goes nowhere, as in a native view; it must not
    // reach loadURL, which refuses it by throwing, from inside a tap.
    if (auto why = addressProblem(url)) {
        logLine("[WebView] <WARNING> a link that cannot be opened (" + *why + "): " + url);
        return false;
    }
    LocationChangeEvent changing(webev::LOCATION_CHANGING, url);
    dispatchEvent(changing);
    if (changing.isDefaultPrevented()) return false;
    LocationChangeEvent change(webev::LOCATION_CHANGE, url);
    dispatchEvent(change);
    // A listener of either event may have disposed the view, and loadURL would throw then. The
    // result is still true, because nobody cancelled.
    if (!disposed_) loadURL(url);
    return true;
}

// Repeated calls do nothing, which keeps the live count exact. The work needs only the panel and
// its parent, not runtime_.
void SimulatedWebView::dispose() {
    if (disposed_) return;
    stop();
    disposed_ = true;
    --gLiveViews;
    if (auto* p = panel_->parent()) p->removeChild(panel_.get());
    panel_->removeChildren();
}

int SimulatedWebView::liveViews() { return gLiveViews; }

// Needs a current runtime at the call; the view keeps a reference to it and goes on comparing it
// with the current one.
std::shared_ptr<NativeWebView> createNativeWebView(const Rect& viewPort) {
    Runtime* rt = Runtime::current();
    if (!rt) throw std::logic_error("createNativeWebView: no runtime");
    return std::make_shared<SimulatedWebView>(*rt, viewPort);
}

void SimulatedWebView::place() {
    // A view kept past its runtime has no stage left to draw on.
    if (disposed_ || Runtime::current() != &runtime_) return;
    Stage& stage = runtime_.stage();
    // One factor serves both axes: a stage 640 wide on a 1080 pixel screen puts a viewport x of
    // 540 at 320.
    double k = double(stage.stageWidth()) / stage.fullScreenWidth();
    panel_->setPosition(viewPort_.x * k, viewPort_.y * k);
    panel_->setScale(k);
    // Comparing with zero needs no scaling, but the far edges are stage sizes, so x and y are
    // converted there. A view that merely touches an edge counts as outside.
    bool onScreen = visible_ && viewPort_.y + viewPort_.height > 0 && viewPort_.y * k < stage.stageHeight() &&
                    viewPort_.x + viewPort_.width > 0 && viewPort_.x * k < stage.stageWidth();
    if (onScreen) {
        stage.addChild(panel_);  // a native layer lies above everything the app draws
    } else if (auto* p = panel_->parent()) {
        p->removeChild(panel_.get());
    }
}

void SimulatedWebView::redraw() {
    if (disposed_) return;
    panel_->removeChildren();
    // Keeps the background drawable for an empty viewport.
    double w = std::max(1.0, viewPort_.width), h = std::max(1.0, viewPort_.height);
    auto bg = std::make_shared<Shape>();
    bg->graphics().beginFill(0xFFFFFF);
    bg->graphics().drawRect(0, 0, w, h);
    bg->graphics().endFill();
    bg->graphics().lineStyle(2, 0x3060C0);
    bg->graphics().drawOutline(0, 0, w, h);
    panel_->addChild(bg);
    panel_->addChild(label(title_.empty() ? "(Web View)" : title_, 28, 0x203060, 10, 20, w - 20));
    panel_->addChild(label(location_, 14, 0x707070, 10, 70, w - 20));
    if (!status_.empty()) panel_->addChild(label(status_, 22, 0x505050, 10, h / 2 - 14, w - 20));
    // The first links of the page, as buttons that navigate like a tap in a page.
    double y = std::max(130.0, h / 2 + 30);
    // Buttons are 50 high at steps of 60, and one that would cross the bottom edge is left out. A
    // height of 400 starts at 230 and fits three, the last ending at exactly 400; a height of 200
    // starts at 130 and fits one.
    for (size_t i = 0; i < links_.size() && i < 3 && y + 50 <= h; ++i, y += 60) {
        auto link = std::make_shared<Sprite>();
        link->setName("link" + std::to_string(i + 1));
        auto face = std::make_shared<Shape>();
        face->graphics().beginFill(0xE8F0FF);
        face->graphics().drawRect(0, 0, w - 40, 50);
        face->graphics().endFill();
        link->addChild(face);
        link->addChild(label(links_[i], 16, 0x1040A0, 0, 14, w - 40));
        link->setPosition(20, y);
        // The listener owns a copy because the next load clears links_. Its bare this relies on
        // dispose() emptying the panel before the view goes.
        std::string target = links_[i];
        link->addEventListener(ev::CLICK, [this, target](Event&) { navigate(target); });
        panel_->addChild(link);
    }
}

std::string SimulatedWebView::parseTitle(const std::string& html) {
    std::string l = lower(html);
    size_t open = l.find("<title");
    if (open == std::string::npos) return "";
    // Skips attributes of the opening tag. The text is then cut from the original, so its case
    // survives the lowered search.
    size_t start = l.find('>', open);
    if (start == std::string::npos) return "";
    size_t end = l.find("</title", start);
    if (end == std::string::npos) return "";
    return foldSpace(decodeEntities(html.substr(start + 1, end - start - 1)));
}

std::vector<std::string> SimulatedWebView::parseLinks(const std::string& html) {
    std::vector<std::string> out;
    std::string l = lower(html);
    for (size_t p = l.find("<a"); p != std::string::npos; p = l.find("<a", p + 2)) {
        size_t end = l.find('>', p);
        if (end == std::string::npos) break;
        size_t h = l.find("href=", p);
        // An href beyond this tag's end belongs to a later element, so this one has none.
        if (h == std::string::npos || h > end) continue;
        h += 5;
        char q = html[h];
        size_t vEnd;
        if (q == '"' || q == '\'') {
            ++h;
            vEnd = html.find(q, h);
        } else {
            vEnd = l.find_first_of(" >", h);
        }
        // An unquoted value may end at the tag's own '>', but a value running past it is dropped.
        if (vEnd == std::string::npos || vEnd > end) continue;
        out.push_back(decodeEntities(html.substr(h, vEnd - h)));
    }
    return out;
}

std::string SimulatedWebView::resolve(const std::string& base, const std::string& href) {
    std::string lh = lower(href);
    if (lh.rfind("http://", 0) == 0 || lh.rfind("https://", 0) == 0) return href;
    size_t scheme = base.find("://");
    if (scheme == std::string::npos) return href;
    size_t hostEnd = base.find('/', scheme + 3);
    std::string origin = hostEnd == std::string::npos ? base : base.substr(0, hostEnd);
    if (href.rfind("//", 0) == 0) return base.substr(0, scheme + 1) + href;
    if (!href.empty() && href[0] == '/') return origin + href;
    std::string path = hostEnd == std::string::npos ? "/" : base.substr(hostEnd);
    // The query goes before the last slash is looked for, since a slash inside it would be taken
    // for a directory.
    path = path.substr(0, path.find_first_of("?#"));
    return origin + path.substr(0, path.rfind('/') + 1) + href;
}

}  // namespace rt
