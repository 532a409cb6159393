#include "tessary/utility/Device.h"

#include <optional>

#include "rt/core/runtime.h"

namespace {
std::optional<std::string> g_os, g_manufacturer, g_osName;
bool g_ipad = false;
}  // namespace

const std::string& Device::orgOs() {
    if (!g_os) g_os = rt::Runtime::current() ? rt::Runtime::current()->device().os : std::string();
    return *g_os;
}

const std::string& Device::orgManufacturer() {
    if (!g_manufacturer)
        g_manufacturer = rt::Runtime::current() ? rt::Runtime::current()->device().manufacturer : std::string();
    return *g_manufacturer;
}

const std::string& Device::osName() {
    if (!g_osName) {
        const std::string& os = orgOs();
        const std::string& man = orgManufacturer();
        if (man.find("iOS") != std::string::npos) {
            g_osName = OS_IOS;
            g_ipad = os.find("iPadOS") != std::string::npos;
        } else if (man.find("Android") != std::string::npos) {
            g_osName = OS_ANDROID;
        } else if (os.find("Windows") != std::string::npos) {
            g_osName = OS_WINDOWS;
        } else {
            g_osName = OS_OTHER;
        }
    }
    return *g_osName;
}

bool Device::isIpad() { return isIos() && g_ipad; }

void Device::resetForTest() {
    g_os.reset();
    g_manufacturer.reset();
    g_osName.reset();
    g_ipad = false;
}
