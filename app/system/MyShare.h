#pragma once
// The share sheet: a text with an optional picture and link, with the app paused around
// the sheet (an app-caused pause, ended by the sheet's closed event). When the sheet
// cannot be opened the pause ends at once, so the game never stays frozen.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "system/PlatformExtensions.h"
#include "system/SystemBaseClass.h"

class MyShare : public SystemBaseClass {
public:
    static constexpr const char* VERSION = "1.0.2";

    explicit MyShare(bool enableDebugLog = false);
    void shareStrImage(const std::string& message, const std::shared_ptr<rt::BitmapData>& image = nullptr,
                       const std::optional<std::string>& url = std::nullopt);
    bool isSupported() const { return isSupportedPlatform; }
    bool isSheetOpen() const { return sheetOpen_; }

    // Operations nothing in the game calls.
    // The picture alone: no pause and no support check.
    void shareImage(const std::shared_ptr<rt::BitmapData>& image);
    // iOS with Instagram installed.
    bool isInstagram() const;
    // The picture as a JPEG "image.igo" in the storage folder, handed to Instagram, with
    // the app paused until its sheet closes.
    void shareInstagram(const std::shared_ptr<rt::BitmapData>& image);
    // The app's name, the message and the store-redirect link, with the picture.
    void _send_for_image(const std::string& message, const std::shared_ptr<rt::BitmapData>& image = nullptr);
    void _send_for_movie();

    static constexpr const char* INSTAGRAM_FILE = "image.igo";
    static constexpr const char* INSTAGRAM_DOCUMENT_TYPE = "com.instagram.exclusivegram";

private:
    void pause();
    void closed();
    std::function<void()> closedHandler();

    std::shared_ptr<ShareExtension> extension_;
    bool sheetOpen_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
