/*
 * Loads the app wall's page into a web view that is created on construction and moved in and out
 * of sight. _set must supply the page area before _start shows anything in it. _stop and _chudan
 * only park the view, so a page judged good can be shown again without loading.
 */
#include "common/AdAppJisha.h"

#include "system/ServerAccess/ApiHelper.h"

namespace {
constexpr int kParkY = -2000;
}

AdAppJisha::AdAppJisha(const std::string&, int appID, const std::string& vNo, int, int displayHeight,
                       const std::string& lang)
    : HouseAdLoader(NativeWebViewPackage::TYPE_WALL, kParkY) {
    language = lang;
    // The width is the design width less the margins, whatever the screen.
    adUrl = ApiHelper::appApiUrl("/prof/index_ver3.php", {{"app_id", std::to_string(appID)},
                                                          {"v_no", vNo},
                                                          {"width", "620"},
                                                          {"height", std::to_string(displayHeight - 120)},
                                                          {"airVer", std::to_string(airVer())},
                                                          {"platform", "native"}});
    _createWebView();
}

// Fractions are cut off, not rounded: an x of 20.9 becomes 20.
void AdAppJisha::_set(const rt::Rect& area) {
    setFlg = 1;
    adX = int(area.x);
    adY = int(area.y);
    adW = int(area.width);
    adH = int(area.height);
}

void AdAppJisha::_start() {
    startFlg = 1;
    _createWebView();
    // ngFlg 0 marks a page that can be shown as it is, so onComplete fires before _start returns.
    if (ngFlg == 0) {
        showView();
        if (onComplete) onComplete();
        return;
    }
    loadPage();
}

void AdAppJisha::_stop() {
    startFlg = 0;
    park(kParkY);
}

// startFlg stays as it was, which sets an interruption apart from _stop.
void AdAppJisha::_chudan() { park(kParkY); }
