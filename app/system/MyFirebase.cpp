#include "system/MyFirebase.h"

#include "tessary/utility/Str.h"

MyFirebase::MyFirebase(bool enableDebugLog) : SystemBaseClass("MyFirebase", enableDebugLog) {
    // No Firebase SDK exists on this build.
    isSupportedPlatform = false;
    logInfo("Firebase.VERSION: unsupported");
}

void MyFirebase::initialize() {
    logInfo("initialize() @ 初期化開始...");
    if (isInitialized) return logDebug("initialize() @ 初期化済み");
    if (!isSupportedPlatform) return logInfo("initialize() @ この端末はサポートされていません。");
    isInitialized = true;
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
}
