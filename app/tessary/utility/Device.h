#pragma once
// Which platform the process runs on and, on iOS, which model: worked out from the
// runtime's OS and manufacturer descriptions at the first read, then cached for the
// life of the process.
#include <optional>
#include <string>

class Device {
public:
    static constexpr const char* VERSION = "0.6.0";
    static constexpr const char* OS_IOS = "ios";
    static constexpr const char* OS_ANDROID = "android";
    static constexpr const char* OS_WINDOWS = "windows";
    static constexpr const char* OS_OTHER = "other";

    Device() = delete;

    static const std::string& osName();
    // The OS version, "-1" on Android and other platforms; absent (and not cached) when
    // the OS description has too few words.
    static std::optional<std::string> osVersion();
    static bool isIos() { return osName() == OS_IOS; }
    static bool isAndroid() { return osName() == OS_ANDROID; }
    static bool isWindows() { return osName() == OS_WINDOWS; }
    static bool isIpad();
    // On iOS the model name ("unknown" when not in the table); absent elsewhere.
    static std::optional<std::string> hardware();
    static bool hasNotch();
    static bool hasDynamicIsland();
    // Writes the diagnostic block to the console.
    static void INFO();

    // Forgets the cached answers (a test switches device profiles).
    static void resetForTest();
    // Forgets the cached answers and takes these two descriptions in place of the runtime's.
    static void setDescriptionsForTest(const std::string& os, const std::string& manufacturer);
    // Makes the next uncached read of the OS version raise an error with this text.
    static void failNextVersionReadForTest(const std::string& error);

private:
    // The runtime's descriptions. The runtime reports an iOS model identifier apart
    // from the OS text; it is appended as the last word, where iOS itself reports it.
    static const std::string& orgOs();
    static const std::string& orgManufacturer();
};
