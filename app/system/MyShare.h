#pragma once
// The share sheet: a text with an optional picture and link, with the app paused around
// the sheet (an app-caused pause, ended by the sheet's closed event). When the sheet
// cannot be opened the pause ends at once, so the game never stays frozen.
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

private:
    void closed();

    std::shared_ptr<ShareExtension> extension_;
    bool sheetOpen_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
