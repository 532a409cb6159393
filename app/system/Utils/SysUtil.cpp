/*
 * Builds page addresses and event names from the app's current state and hands them to the
 * platform, the share service or the analytics. Pages follow one path: an optional URL is built
 * from a host, and openIfHosted() either opens it or logs the bare path. The privacy page takes
 * its host from the environment, the other pages from Main's domain. Events need MainShori's
 * instance and its analytics to exist when they are sent, as neither is checked.
 */
#include "system/Utils/SysUtil.h"

#include <cstdlib>
#include <exception>
#include <stdexcept>

#include "Main.h"
#include "lib/Pro.h"
#include "rt/core/runtime.h"
#include "rt/net/codec.h"
#include "system/DataIkouPop.h"
#include "system/MainShori.h"
#include "system/MyAnalytics.h"
#include "system/MyShare.h"
#include "system/ServerAccess/ServerAccessManager.h"
#include "tessary/core/Log.h"
#include "tessary/utility/Str.h"

namespace {

// Looked up on each call, so no reference to the service is kept between events.
MyAnalytics& analytics() { return *MainShori::instance->analytics; }

// Opens the address, or logs that its host is not configured and opens nothing.
void openIfHosted(const char* caller, const std::optional<std::string>& url, const std::string& path) {
    // Only the path is logged, which leaves the query, and with it the user identifier, out of the
    // warning.
    if (!url) {
        Log::logWarning("SysUtil", std::string(caller) + " @ ホストが設定されていないため開きません: " + path);
        return;
    }
    SysUtil::openUrl(*url);
}

std::optional<std::string> appUrl(const std::string& pathAndQuery) {
    return SysUtil::httpsUrl(Main::getInstance()->domain, pathAndQuery);
}

}  // namespace

void SysUtil::openUrl(const std::string& url) {
    auto* runtime = rt::Runtime::current();
    // Without a running runtime there is no platform to ask, so the call does nothing.
    if (!runtime) return;
    try {
        runtime->platform().openUrl(url);
    } catch (const std::exception&) {
        // Opening a page is best effort: the game goes on whether or not it opened.
    }
}

std::string SysUtil::webHost() {
    const char* v = std::getenv("ZARVIK5_WEB_DOMAIN");
    // An unset variable gives a null pointer, which must not reach std::string; it becomes an
    // empty host, for which httpsUrl() returns nullopt.
    return v ? v : "";
}

std::optional<std::string> SysUtil::httpsUrl(const std::string& host, const std::string& pathAndQuery) {
    if (host.empty()) return std::nullopt;
    return "https://" + host + pathAndQuery;
}

std::optional<std::string> SysUtil::privacyUrl() { return httpsUrl(webHost(), "/app_p/privacy.html"); }

void SysUtil::openPrivacyPolicy() { openIfHosted("openPrivacyPolicy()", privacyUrl(), "/app_p/privacy.html"); }

void SysUtil::openContact() {
    Main* m = Main::getInstance();
    // A missing manager throws even when no host is configured, because this check precedes the
    // address.
    if (!m->serverAccess) throw std::logic_error("問い合わせを使うには ServerAccessManager が必要。");
    std::string user = m->serverAccess->userId().value_or("null");
    // Each value is encoded separately, so a "&" or "=" inside it cannot split the query.
    openIfHosted("openContact()",
                 appUrl("/api_v1/toiawase.php?app_name=" + rt::urlEncode(m->appName) +
                        "&app_ver=" + rt::urlEncode(MainShori::vNo) + "&qv_user_id=" + rt::urlEncode(user)),
                 "/api_v1/toiawase.php");
}

void SysUtil::openReview() {
    openIfHosted("openReview()", appUrl("/api_v1/review.php?app_id=" + std::to_string(Main::getInstance()->appID)),
                 "/api_v1/review.php");
}

void SysUtil::openLineFriend() {
    openIfHosted("openLineFriend()", appUrl("/qv-friend?" + std::to_string(Main::getInstance()->appID) + "-banner"),
                 "/qv-friend");
}

void SysUtil::openShare(const std::string& message, const std::shared_ptr<rt::BitmapData>& image,
                        const std::optional<std::string>& url) {
    MainShori::instance->share->shareStrImage(message, image, url);
}

std::string SysUtil::numberedEvent(const std::string& eventName, int eventNumber, int eventNumberDigit) {
    // With three digits, "stage" and 7 become "stage-007"; -1 is the only number treated as
    // absent, so 0 is still appended.
    if (eventNumber == -1) return eventName;
    return eventName + "-" + Str::zeroPadding(eventNumber, eventNumberDigit);
}

void SysUtil::sendEvent(const std::string& eventName, int eventNumber, int eventNumberDigit) {
    analytics().sendEvent(numberedEvent(eventName, eventNumber, eventNumberDigit));
}

void SysUtil::sendEventUnique(const std::string& eventName, int eventNumber, int eventNumberDigit) {
    analytics().sendEventUnique(numberedEvent(eventName, eventNumber, eventNumberDigit));
}

void SysUtil::sendStageStartEvent(int stageNo, bool isCleared) {
    // The flag is inverted on the way: the analytics receives true when the stage had not been
    // cleared yet. The second argument tells a start (false) from a clear (true).
    analytics().sendStageEvent(stageNo, false, !isCleared);
}

void SysUtil::sendStageClearEvent(int stageNo, bool isCleared) {
    analytics().sendStageEvent(stageNo, true, !isCleared);
}

void SysUtil::sendStageHintEvent(int stageNo, int hintNo) {
    // Stage 12, hint 3 gives "hint-012-003"; being a unique event, it goes through
    // sendEventUnique() rather than sendEvent().
    analytics().sendEventUnique("hint-" + Str::zeroPadding(stageNo, 3) + "-" + Str::zeroPadding(hintNo, 3));
}

void SysUtil::connect(Main& main) {
    // These handlers capture nothing and find the services when they run; main.pro must already
    // exist here. The name passes through unchanged, as the default event number is -1.
    main.pro->analytics.eventUnique = [](const std::string& name) { sendEventUnique(name); };
    main.pro->analytics.stageClear = [](int stageNo, bool clearedBefore) { sendStageClearEvent(stageNo, clearedBefore); };
    main.pro->analytics.stageHint = [](int stageNo, int hintNo) { sendStageHintEvent(stageNo, hintNo); };
    DataIkouPop::setContactOpener([] { openContact(); });
}
