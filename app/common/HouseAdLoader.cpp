/*
 * Takes one house advertisement page from load to display. loadPage stamps the address and starts
 * the load, the view's events lead to onPageComplete or the error path, and the page is then shown
 * at its area or parked. ngFlg is 99 before a first verdict, 1 after a failure and 0 for a good
 * page; compFlg marks a good page, while startFlg and setFlg are only read here, to allow showing
 * and reloading. _createWebView has to come before loadPage.
 */
#include "common/HouseAdLoader.h"

#include <cstdlib>

#include "Main.h"
#include "common/MyUtil.h"
#include "system/MainShori.h"
#include "tessary/utility/Device.h"

HouseAdLoader::~HouseAdLoader() { _deleteWebView(); }

bool HouseAdLoader::isFailedTitle(const std::string& title) {
    if (title.empty()) return true;
    for (const char* word : {"404", "Not", "ページが"}) {
        size_t at = title.find(word);
        // "Error 404" fails with the word at 6, while a title that begins with it, at 0, passes.
        if (at != std::string::npos && at > 0) return true;
    }
    return false;
}

std::string HouseAdLoader::allowedAdNetworkHost() {
    const char* h = std::getenv("ZARVIK5_INVIEW_AD_HOST");
    return h ? h : "";
}

int HouseAdLoader::airVer() {
    const std::string& v = MainShori::platformVersion;
    int n = 0;
    size_t i = 0;
    // Stops at the first character that is no digit, so "51.2" gives 51; the bound on n keeps a
    // long run of digits from overflowing.
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9' && n < 100000; ++i) n = n * 10 + (v[i] - '0');
    return i == 0 ? 0 : n;
}

void HouseAdLoader::_createWebView() {
    if (webView) return;
    webView = std::make_shared<NativeWebViewPackage>();
    webView->setType(viewType_);
    errorId_ = webView->addEventListener(rt::webev::ERROR, [this](rt::Event&) {
        ngFlg = 1;
        park(parkY_);
        failed();
    });
    changingId_ = webView->addEventListener(rt::webev::LOCATION_CHANGING, [this](rt::Event& e) { onLocationChanging(e); });
    completeId_ = webView->addEventListener(rt::webev::COMPLETE, [this](rt::Event&) { onPageComplete(); });
    ngFlg = 99;
    compFlg = 0;
}

void HouseAdLoader::_deleteWebView() {
    if (!webView) return;
    ngFlg = 99;
    compFlg = 0;
    webView->stop();
    // The listeners hold this loader, so they come off before dispose, after which the wrapper
    // ignores removals.
    for (rt::ListenerId id : {errorId_, changingId_, completeId_}) webView->removeEventListener(id);
    webView->dispose();
    webView.reset();
}

void HouseAdLoader::loadPage() {
    adUrl_ram = adUrl + "&xram=" + std::to_string(MyUtil::xGetRandom(1, 1000));
    compFlg = 0;
    try {
        webView->loadURL(adUrl_ram);
    } catch (const std::exception&) {
        failed();
        park(parkY_);
        ngFlg = 1;
    }
}

void HouseAdLoader::_onActive() {
    if (ngFlg == 1 && setFlg == 1 && webView) loadPage();
    if (startFlg == 1 && compFlg == 1) showView();
}

void HouseAdLoader::onPageComplete() {
    if (isFailedTitle(webView->title())) {
        ngFlg = 1;
        park(parkY_);
        failed();
        return;
    }
    ngFlg = 0;
    compFlg = 1;
    if (startFlg == 1) {
        showView();
        if (onComplete) onComplete();
    }
}

void HouseAdLoader::showView() { webView->setViewPort({double(adX), double(adY), double(adW), double(adH)}); }

void HouseAdLoader::park(int y) {
    // loadPage calls onError before it parks, and that handler may already have deleted the view.
    if (webView) webView->setViewPort({double(adX), double(y), double(adW), double(adH)});
}

void HouseAdLoader::failed() {
    if (onError) onError();
}

void HouseAdLoader::onLocationChanging(rt::Event& e) {
    auto& ev = static_cast<rt::LocationChangeEvent&>(e);
    const std::string& target = ev.location;
    std::string current = webView->location();
    std::string base = current;
    size_t at = current.find("&xram=");
    if (at != std::string::npos && at > 0) base = current.substr(0, at);
    std::string allowed = allowedAdNetworkHost();
    if (!allowed.empty()) {
        size_t a = target.find(allowed);
        if (a != std::string::npos && a > 0) return;
    }
    // The first load passes because compFlg is still 0; once the page is in, a link that leaves it
    // is stopped here and handed to the browser.
    if (base == adUrl && current == adUrl_ram && target != adUrl && target != adUrl_ram && compFlg == 1) {
        ev.preventDefault();
        MyUtil::webOpen(target);
    }
}

rt::Point HouseAdLoader::visibleSize() {
    const double W = Main::stageWidth, H = Main::stageHeight;
    const double X = MainShori::screenResolutionX, Y = MainShori::screenResolutionY;
    rt::Point size{W, H};
    // For a 640 × 1120 stage, a 1080 × 2160 screen gives 640 × 1280 and a 1536 × 2048 screen gives
    // 840 × 1120.
    if (!Device::isWindows() && X > 0 && Y / X != H / W) {
        if (Y / X < H / W)
            size.x = X / Y * H;
        else
            size.y = Y / X * W;
    }
    return size;
}
