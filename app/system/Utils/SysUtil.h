#pragma once
// The platform-service facade: pages opened in the system browser and the share sheet.
#include <memory>
#include <string>

namespace rt {
class BitmapData;
}

class SysUtil {
public:
    // Asks the platform to open the URL in the system browser; failures are ignored.
    static void openUrl(const std::string& url);
    static void openPrivacyPolicy();
    // The maker's redirect to the store's review page.
    static void openReview();
    // The maker's redirect to its account on the messaging app.
    static void openLineFriend();
    // Hands a text and a picture to the share sheet.
    static void openShare(const std::string& message, std::shared_ptr<rt::BitmapData> image = nullptr,
                          const std::string& url = "");
};
