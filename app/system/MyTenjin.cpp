/*
 * Holds the Tenjin SDK back until two answers are in, whichever comes first: the server's switch,
 * asked for in the constructor, and the consent choice given to setOptInOut(). Both paths end in
 * initialize(), which returns at the first condition not yet met, so the call that brings the last
 * answer sets the SDK up and goes on to connect(). Events sent before that are logged as skipped
 * and dropped, not queued.
 */
#include "system/MyTenjin.h"

#include <exception>

#include "Main.h"
#include "jp/quorvane/tenjin/TenjinExtension.h"
#include "system/ServerAccess/ApiHelper.h"
#include "tessary/utility/Device.h"

#ifndef ZV_TENJIN_API_KEY
#define ZV_TENJIN_API_KEY ""
#endif

std::string MyTenjin::apiKey() { return ZV_TENJIN_API_KEY; }

MyTenjin::MyTenjin(bool enableDebugLog) : SystemBaseClass("MyTenjin", enableDebugLog) {
    isSupportedPlatform = TenjinExtension::isSupported();
    logInfo(std::string("MyTenjin.VERSION: ") + VERSION + ", TenjinExtension: " + TenjinExtension::extensionVersion());
    std::string os = Device::isIos() ? "ios" : Device::isAndroid() ? "android" : "other";
    std::string url = ApiHelper::appApiUrl("/tenjin/get_tenjin_stat.php",
                                           {{"app_id", std::to_string(main->appID)}, {"os", os}});
    // Without a URL no check is sent, so isCompletedServerCheck stays false and initialize() goes
    // no further than that condition.
    if (url.empty()) {
        logInfo("MyTenjin() @ 接続先が未設定のためサーバーチェックを送信しません。");
        return;
    }
    apiHelper = std::make_shared<ApiHelper>("Tenjin_API");
    apiHelper->successHandler = [this](const std::string& body) { apiSuccessHandler(body); };
    apiHelper->setUrl(url, true, 10, 10);
    apiHelper->sendRequest();
}

MyTenjin::~MyTenjin() { dispose(); }

void MyTenjin::apiSuccessHandler(const std::string& body) {
    try {
        // Set before the body is judged: an empty or "0" answer still finishes the check, and
        // initialize() then stops on isEnabled instead.
        isCompletedServerCheck = true;
        if (body.empty()) {
            logWarning("apiSuccessHandler() @ 取得データが空のため終了。");
            return;
        }
        if (body == "0") {
            logInfo("apiSuccessHandler() @ サーバー側で機能が無効化されています。");
            return;
        }
        isEnabled = true;
        initialize();
        // Disposed on a later turn: this handler runs inside the helper.
        auto done = apiHelper;
        apiHelper.reset();
        if (done) done->dispose();
    } catch (const std::exception& e) {
        logError(std::string("apiSuccessHandler() @ 受信データが不正。リトライします。") + e.what());
        // The exception may come after the member was released above, and then there is no helper
        // left to retry with.
        if (apiHelper) apiHelper->retryRequest();
    }
}

void MyTenjin::setOptInOut(bool optIn) {
    isOptIn = optIn;
    isOptInOutChecked = true;
    initialize();
}

void MyTenjin::initialize() {
    logInfo("initialize() @ 初期化開始...");
    if (!isSupportedPlatform) return logInfo("initialize() @ この端末はサポートされていません。");
    if (!isCompletedServerCheck) return logInfo("initialize() @ スキップ: サーバーチェックが未完了。");
    if (!isEnabled) return logInfo("initialize() @ スキップ: サーバー側で無効化されている。");
    if (!isOptInOutChecked) return logInfo("initialize() @ スキップ: CMP 同意チェックが未完了。");
    TenjinExtension& t = TenjinExtension::service();
    if (isEnabledDebugLog) t.debugLogs();
    t.setup(apiKey());
    // A refusal goes in after setup and before connect, so the connection is made with the opt-out
    // already in place.
    if (!isOptIn) t.optOut();
    isInitialized = true;
    connect();
}

void MyTenjin::connect() {
    if (!isInitialized) return logInfo("connect() @ スキップ: 初期化が未完了。");
    logInfo("connect() @ Tenjin 接続。");
    TenjinExtension::service().connect();
}

// The saved number is the next value to send, starting from 0. A stored 62 is sent and 63 is
// saved; from then on the call returns without sending, so the values sent run from 0 to 62.
void MyTenjin::updatePostbackConversionValue() {
    if (!Device::isIos()) return;
    int value = getFromDB("conversionValue", SaveValue(0)).toInt();
    if (value >= 63) return;
    TenjinExtension::service().updatePostbackConversionValue(value);
    setForDB("conversionValue", SaveValue(value + 1));
}

void MyTenjin::sendEvent(const std::string& eventName) {
    if (!isInitialized) return logInfo("sendEvent() @ スキップ: 初期化が未完了。");
    TenjinExtension::service().eventWithName(eventName);
}

void MyTenjin::sendEventWithValue(const std::string& eventName, int value) {
    if (!isInitialized) return logInfo("sendEventWithValue() @ スキップ: 初期化が未完了。");
    TenjinExtension::service().eventWithNameAndValue(eventName, value);
}

void MyTenjin::sendTestEvent() { sendEvent("__test_event"); }

void MyTenjin::onActivate() { SystemBaseClass::onActivate(); }
void MyTenjin::onDeactivate() { SystemBaseClass::onDeactivate(); }

void MyTenjin::dispose() {
    // The destructor calls this too, so an explicit dispose may come first.
    if (isDisposed) return;
    if (apiHelper) apiHelper->dispose();
    apiHelper.reset();
    // Only the set-up in initialize() makes the wrapper's context; without it there is
    // nothing to dispose, and the wrapper is not made just for that.
    if (isInitialized) TenjinExtension::service().dispose();
    SystemBaseClass::dispose();
}
