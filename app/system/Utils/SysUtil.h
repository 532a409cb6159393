#pragma once
// One static entry for opening pages (privacy, contact, store review, friend link),
// sharing and analytics events; it holds no state and reaches the services through Main
// and MainShori. connect() points play progress's analytics and the transfer dialog's
// contact button at these operations; start-up calls it once the managers exist.
#include <memory>
#include <optional>
#include <string>

namespace rt {
class BitmapData;
}
class Main;

class SysUtil {
public:
    // Asks the platform to open the URL in the system browser; failures are swallowed.
    static void openUrl(const std::string& url);
    static void openPrivacyPolicy();
    // The contact page with the app name, version and user identifier ("null" when none).
    static void openContact();
    static void openReview();
    static void openLineFriend();
    static void openShare(const std::string& message, const std::shared_ptr<rt::BitmapData>& image = nullptr,
                          const std::optional<std::string>& url = std::nullopt);

    // eventNumber -1 leaves the name as it is; otherwise "-" and the number zero-padded.
    static void sendEvent(const std::string& eventName, int eventNumber = -1, int eventNumberDigit = 3);
    static void sendEventUnique(const std::string& eventName, int eventNumber = -1, int eventNumberDigit = 3);
    static void sendStageStartEvent(int stageNo, bool isCleared);
    static void sendStageClearEvent(int stageNo, bool isCleared);
    static void sendStageHintEvent(int stageNo, int hintNo);

    // The event name as sendEvent passes it on.
    static std::string numberedEvent(const std::string& eventName, int eventNumber, int eventNumberDigit);
    // The maker's public web host: the ZARVIK5_WEB_DOMAIN setting.
    static std::string webHost();
    // "https://" + host + pathAndQuery; nullopt when no host is configured, for an
    // address without a host would open "https:///..." (the caller says what it skips).
    static std::optional<std::string> httpsUrl(const std::string& host, const std::string& pathAndQuery);
    // The privacy page on the web host; nullopt without one.
    static std::optional<std::string> privacyUrl();

    static void connect(Main& main);
};
