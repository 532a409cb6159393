/*
 * Hands text and pictures to the platform's share sheet or to Instagram and holds the app paused
 * while a sheet is up. The pausing paths call pause(), open the sheet with closedHandler(), and
 * end in closed(), reached from the sheet's closed event or from a catch block. sheetOpen_ links
 * these steps: it marks a pause that still needs its activate() call, so a second closing does
 * nothing.
 */
#include "system/MyShare.h"

#include <exception>
#include <filesystem>
#include <span>
#include <vector>

#include "Main.h"
#include "rt/core/runtime.h"
#include "rt/raster/bitmap_data.h"
#include "system/MainShori.h"
#include "tessary/utility/Device.h"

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
    // Comes before the share call because closed() ignores a closing while sheetOpen_ is false; a
    // sheet that reported its closing at once would otherwise leave the app paused.
    pause();
    // Both callbacks capture this and may run after the object is gone; alive expires together
    // with alive_, so they test it before touching a member.
    std::weak_ptr<int> alive = alive_;
    try {
        extension_->share(
            message, image, url,
            [this, alive](const ShareOutcome& outcome) {
                if (!alive.expired())
                    logDebug("shareHandler() @ type: " + outcome.type + ", activityType: " + outcome.activityType +
                             ", error: " + outcome.error);
            },
            closedHandler());
    } catch (const std::exception& e) {
        logError("toShare でERROR発生");
        logError(e.what());
        // No closed event follows a sheet that never opened: end the pause here.
        closed();
    }
}

void MyShare::shareImage(const std::shared_ptr<rt::BitmapData>& image) {
    logDebug(std::string("shareImage() @ image: ") + (image ? "あり" : "なし"));
    try {
        extension_->share("", image, std::nullopt, nullptr, nullptr);
    } catch (const std::exception& e) {
        logError("shareImage() @ 共有でERROR発生");
        logError(e.what());
    }
}

bool MyShare::isInstagram() const { return Device::isIos() && extension_->isInstagramInstalled(); }

void MyShare::shareInstagram(const std::shared_ptr<rt::BitmapData>& image) {
    if (!isInstagram()) {
        logInfo("shareInstagram() @ Instagram が利用できません。");
        return;
    }
    rt::Runtime* runtime = rt::Runtime::current();
    std::vector<uint8_t> jpeg = image && runtime ? image->encodeJPEG(100) : std::vector<uint8_t>{};
    std::filesystem::path file = runtime ? runtime->files().storagePath(INSTAGRAM_FILE) : std::filesystem::path();
    // A null runtime also gives an empty jpeg, so the first test keeps runtime from being
    // dereferenced here. A failure at this point comes before pause(), so there is nothing to
    // resume.
    if (jpeg.empty() || !runtime->files().writeAll(file, std::span<const uint8_t>(jpeg))) {
        logError("shareInstagram() @ 画像を書き出せません。");
        return;
    }
    pause();
    try {
        extension_->openInInstagram(file, INSTAGRAM_DOCUMENT_TYPE, closedHandler());
    } catch (const std::exception& e) {
        logError("shareInstagram() @ 共有でERROR発生");
        logError(e.what());
        closed();
    }
}

void MyShare::_send_for_image(const std::string& message, const std::shared_ptr<rt::BitmapData>& image) {
    Main* m = Main::getInstance();
    std::string text = m->appName + "\n" + message;
    if (!m->domain.empty()) text += "\nアプリ→https://" + m->domain + "/" + m->scheme;
    shareStrImage(text, image);
}

void MyShare::_send_for_movie() { logWarning("_send_for_movie() @ 現在この機能は使われていません"); }

void MyShare::pause() {
    MainShori::instance->deactivate();
    sheetOpen_ = true;
}

std::function<void()> MyShare::closedHandler() {
    std::weak_ptr<int> alive = alive_;
    return [this, alive] {
        if (!alive.expired()) closed();
    };
}

void MyShare::closed() {
    // If an exception and a closed event both arrive for one sheet, only the first gets through to
    // activate().
    if (!sheetOpen_) return;
    sheetOpen_ = false;
    MainShori::instance->activate();
}
