/*
 * Loads the full-screen advertisement's page into a web view of fixed size, placed by _set and
 * started by _start. compFlg decides whether a start shows the held page at once or loads it;
 * _stop clears it, so the next start loads again.
 */
#include "common/AdZengamen.h"

#include "system/ServerAccess/ApiHelper.h"

namespace {
constexpr int kWidth = 480, kHeight = 400, kParkY = -1000;
}

AdZengamen::AdZengamen(const std::string&, int appID, const std::string& vNo, int displayHeight, int displayWidth,
                       const std::string& lang)
    : HouseAdLoader(NativeWebViewPackage::TYPE_ZENGAMEN, kParkY) {
    language = lang;
    adUrl = ApiHelper::appApiUrl("/app_cm/300x250_disp_ver2.php",
                                 {{"app_id", std::to_string(appID)},
                                  {"d_h", std::to_string(displayHeight)},
                                  {"d_w", std::to_string(displayWidth)},
                                  {"v_no", vNo},
                                  {"airVer", std::to_string(airVer())},
                                  {"platform", "native"}});
}

// Only the position comes from the caller. The view is created here but kept parked until there is
// a page to show.
void AdZengamen::_set(int valueX, int valueY) {
    setFlg = 1;
    adX = valueX;
    adY = valueY;
    adW = kWidth;
    adH = kHeight;
    _createWebView();
    park(kParkY);
}

void AdZengamen::_start() {
    _createWebView();
    startFlg = 1;
    if (compFlg == 1) {
        showView();
        if (onComplete) onComplete();
        return;
    }
    loadPage();
}

void AdZengamen::_stop() {
    ngFlg = 99;
    compFlg = 0;
    startFlg = 0;
    park(-2000);
}

// Keeps startFlg and compFlg, unlike _stop. The view is tested because the constructor does not
// create it; _set or _start does.
void AdZengamen::_chudan() {
    park(kParkY);
    if (webView) webView->stop();
}

void AdZengamen::onPageComplete() {
    // A page that failed before stays parked whatever loads after it.
    if (ngFlg == 1) {
        park(kParkY);
        return;
    }
    HouseAdLoader::onPageComplete();
}
