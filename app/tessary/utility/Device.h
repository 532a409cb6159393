#pragma once
// Which platform the process runs on, worked out once from the runtime's OS and
// manufacturer descriptions.
#include <string>

class Device {
public:
    static constexpr const char* VERSION = "1.0.0";
    static constexpr const char* OS_IOS = "ios";
    static constexpr const char* OS_ANDROID = "android";
    static constexpr const char* OS_WINDOWS = "windows";
    static constexpr const char* OS_OTHER = "other";

    static const std::string& osName();
    static bool isIos() { return osName() == OS_IOS; }
    static bool isAndroid() { return osName() == OS_ANDROID; }
    static bool isWindows() { return osName() == OS_WINDOWS; }
    static bool isIpad();
    static bool hasNotch() { return false; }
    static bool hasDynamicIsland() { return false; }

    // Forgets the cached answers (a test switches device profiles).
    static void resetForTest();

private:
    static const std::string& orgOs();
    static const std::string& orgManufacturer();
};
