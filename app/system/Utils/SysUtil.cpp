#include "system/Utils/SysUtil.h"

#include <exception>

#include "Main.h"
#include "rt/core/runtime.h"
#include "system/MainShori.h"
#include "system/MyShare.h"

void SysUtil::openUrl(const std::string& url) {
    auto* runtime = rt::Runtime::current();
    if (!runtime) return;
    try {
        runtime->platform().openUrl(url);
    } catch (const std::exception&) {
        // Opening a page is best effort: the game goes on whether or not it opened.
    }
}

namespace {
std::string appHost() { return "https://" + Main::getInstance()->domain; }
}  // namespace

void SysUtil::openPrivacyPolicy() { openUrl(appHost() + "/app_p/privacy.html"); }

void SysUtil::openReview() { openUrl(appHost() + "/api_v1/review.php?app_id=" + std::to_string(Main::getInstance()->appID)); }

void SysUtil::openLineFriend() { openUrl(appHost() + "/qv-friend?" + std::to_string(Main::getInstance()->appID) + "-banner"); }

void SysUtil::openShare(const std::string& message, std::shared_ptr<rt::BitmapData> image, const std::string& url) {
    Main* m = Main::getInstance();
    if (m->mainShori && m->mainShori->share) m->mainShori->share->shareStrImage(message, std::move(image), url);
}
