/*
 * Starts Firebase through the platform's extension and passes advertisement revenue on to it as
 * events. The constructor fetches the extension and asks once whether the platform is supported;
 * initialize() must then succeed before logAdImpression sends anything. Impressions that arrive
 * earlier are skipped, not kept for later.
 */
#include "system/MyFirebase.h"

#include <exception>

#include "tessary/utility/Str.h"

MyFirebase::MyFirebase(bool enableDebugLog)
    : SystemBaseClass("MyFirebase", enableDebugLog), extension_(PlatformExtensions::firebase()) {
    isSupportedPlatform = extension_->isSupported();
    logInfo("Firebase.VERSION: " + extension_->version());
}

void MyFirebase::initialize() {
    logInfo("initialize() @ 初期化開始...");
    if (isInitialized) return logDebug("initialize() @ 初期化済み");
    if (!isSupportedPlatform) return logInfo("initialize() @ この端末はサポートされていません。");
    try {
        std::string options = extension_->initializeApp();
        logDebug("initialize() @ FirebaseOptions: " + options);
        // Set only after initializeApp has returned: an exception jumps past this line, is logged
        // below and does not reach the caller.
        isInitialized = true;
    } catch (const std::exception& e) {
        logError("initialize @ 初期化エラー");
        logError(e.what());
    }
}

void MyFirebase::logAdImpression(const std::string& adUnitId, const std::string& adFormat,
                                 const std::string& adNetworkName, double revenue, const std::string& adPlatform,
                                 const std::string& currency) {
    if (!isInitialized) {
        logDebug("logAdImpression() @ スキップ: 初期化が未完了。");
        return;
    }
    logDebug("logAdImpression() @ ad_impression: " + adPlatform + ", " + adNetworkName + ", " + adFormat + ", " +
             adUnitId + ", " + Str::numberToText(revenue) + " " + currency);
    using F = FirebaseExtension;
    // Revenue goes in as a number beside its currency code, unlike the log line above, which needs
    // it as text. The ad unit id is sent under the ad unit name key.
    extension_->logEvent(F::AD_IMPRESSION, {{F::AD_PLATFORM, adPlatform},
                                            {F::AD_SOURCE, adNetworkName},
                                            {F::AD_FORMAT, adFormat},
                                            {F::AD_UNIT_NAME, adUnitId},
                                            {F::VALUE, revenue},
                                            {F::CURRENCY, currency}});
}
