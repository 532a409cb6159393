#include "system/MyShare.h"

#include <exception>

#include "system/MainShori.h"

MyShare::MyShare(bool enableDebugLog)
    : SystemBaseClass("MyShare", enableDebugLog), extension_(PlatformExtensions::share()) {
    logInfo(std::string("MyShare Ver.") + VERSION + ", Share.VERSION:" + extension_->version());
    isSupportedPlatform = extension_->isSupported();
    if (!isSupportedPlatform) logInfo("この端末はサポートされていません。");
}

void MyShare::shareStrImage(const std::string& message, const std::shared_ptr<rt::BitmapData>& image,
                            const std::optional<std::string>& url) {
    logDebug("shareStrImage() @ message: " + message + ", image: " + (image ? "あり" : "なし") +
             ", url: " + url.value_or("null"));
    if (!isSupportedPlatform) {
        logInfo("この端末はサポートされていません。");
        return;
    }
    MainShori::instance->deactivate();
    sheetOpen_ = true;
    std::weak_ptr<int> alive = alive_;
    try {
        extension_->share(
            message, image, url,
            [this, alive](const std::string& outcome) {
                if (!alive.expired()) logDebug("shareHandler() @ " + outcome);
            },
            [this, alive] {
                if (!alive.expired()) closed();
            });
    } catch (const std::exception& e) {
        logError("toShare でERROR発生");
        logError(e.what());
        // No closed event follows a sheet that never opened: end the pause here.
        closed();
    }
}

void MyShare::closed() {
    if (!sheetOpen_) return;
    sheetOpen_ = false;
    MainShori::instance->activate();
}
