/*
 * Describes the device the program runs on, working each answer out on first request and keeping
 * it in the globals below. Two raw strings, the OS description and the manufacturer, come from the
 * runtime; osName classifies them, and the version, the hardware name and the screen features
 * build on that. osName also sets g_ipad, so the platform has to be determined before that flag is
 * read. The test functions replace the raw strings and clear what was derived from them.
 */
#include "tessary/utility/Device.h"

#include <exception>
#include <regex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "rt/core/runtime.h"
#include "rt/sys/log.h"
#include "rt/sys/stack_trace.h"
#include "tessary/core/Log.h"
#include "tessary/utility/IosHardware.h"

namespace {
// An empty optional means not worked out yet; an empty string is a finished answer and is not
// looked up again.
std::optional<std::string> g_os, g_manufacturer, g_osName, g_osVersion, g_hardware;
// Cached as "yes" / "no" so that "not worked out yet" stays apart from "no".
std::optional<std::string> g_hasNotch, g_hasDynamicIsland;
bool g_ipad = false;
std::optional<std::string> g_versionReadFailure;  // a test's error for the next version read

// Every blank separates two words, so two blanks in a row give an empty word.
std::vector<std::string> words(const std::string& s) {
    // Starting with one empty word means that even an empty text yields one word.
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == ' ')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

std::string show(const std::optional<std::string>& v) { return v ? *v : "null"; }
std::string show(bool v) { return v ? "true" : "false"; }
}  // namespace

const std::string& Device::orgOs() {
    if (!g_os) {
        std::string os;
        if (auto* rt = rt::Runtime::current()) {
            const rt::DeviceProfile& d = rt->device();
            os = d.os;
            // The model is appended only when the description lacks it, because hardware()
            // searches this string for it. "iPhone OS 17.2" with model "iPhone15,2" becomes
            // "iPhone OS 17.2 iPhone15,2".
            if (!d.hardwareModel.empty() && os.find(d.hardwareModel) == std::string::npos)
                os += (os.empty() ? "" : " ") + d.hardwareModel;
        }
        // Stored even when there is no runtime, so a call made too early fixes the description as
        // empty for later calls.
        g_os = os;
    }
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
        // The manufacturer string decides iOS and Android and is tested first; Windows is
        // recognised from the OS description.
        if (man.find("iOS") != std::string::npos) {
            g_osName = OS_IOS;
            // The only place that sets the flag to true, so it means nothing until osName has run.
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

std::optional<std::string> Device::osVersion() {
    if (g_osVersion) return g_osVersion;
    try {
        // The exchange empties the stored error before throwing, so only one read fails.
        if (g_versionReadFailure) throw std::runtime_error(*std::exchange(g_versionReadFailure, std::nullopt));
        size_t position = 0;  // 1-based; 0: the version is not read on this platform
        // In "iPhone OS 17.2" the version is the third word, while in "iPadOS 17.2" it is the
        // second.
        if (isIos())
            position = g_ipad ? 2 : 3;
        else if (isWindows())
            position = 2;
        if (position == 0) {
            g_osVersion = "-1";
        } else {
            auto w = words(orgOs());
            // Too few words gives no version and caches nothing, so the next call tries again.
            if (w.size() < position) return std::nullopt;
            g_osVersion = w[position - 1];
        }
    } catch (const std::exception& e) {
        // The failure is cached as "-1", so later calls return it without reading or logging
        // again.
        g_osVersion = "-1";
        Log::logError("Device", "OS バージョンの取得に失敗。");
        // An exception carries no stack of its own: this is the stack of the read that failed.
        Log::logError("Device", rt::stackTraceText());
        rt::logLine(e.what());
    }
    return g_osVersion;
}

bool Device::isIpad() { return isIos() && g_ipad; }

std::optional<std::string> Device::hardware() {
    // No value means the platform is not iOS; an iOS device whose description holds no matching
    // model gets Unknown instead.
    if (!isIos()) return std::nullopt;
    if (!g_hardware) {
        static const std::regex ipad("iPad[0-9]*,[0-9]*");
        static const std::regex iphone("iPhone[0-9]*,[0-9]*");
        std::smatch m;
        const std::string& os = orgOs();
        // g_ipad picks the pattern, and only the matched part, such as "iPhone15,2", is passed to
        // the lookup.
        if (std::regex_search(os, m, g_ipad ? ipad : iphone))
            g_hardware = IosHardware::find(m.str());
        else
            g_hardware = IosHardware::Unknown;
    }
    return g_hardware;
}

bool Device::hasNotch() {
    // This test must come first: hardware() is empty off iOS, and dereferencing it below would be
    // undefined.
    if (!isIos()) return false;
    if (!g_hasNotch) g_hasNotch = IosHardware::hasNotch(*hardware()) ? "yes" : "no";
    return *g_hasNotch == "yes";
}

bool Device::hasDynamicIsland() {
    if (!isIos()) return false;
    if (!g_hasDynamicIsland) g_hasDynamicIsland = IosHardware::hasDynamicIsland(*hardware()) ? "yes" : "no";
    return *g_hasDynamicIsland == "yes";
}

// Calls the getters, so logging the report also fills their caches.
void Device::INFO() {
    std::string s;
    s += "\n";
    s += "====================\n";
    s += std::string(" Device: ") + VERSION + "\n";
    s += "====================\n";
    s += "\n";
    s += "  osName    : " + osName() + "\n";
    // An absent version or hardware name is printed as "null".
    s += "  osVersion : " + show(osVersion()) + "\n";
    s += "\n";
    s += "  isAndroid : " + show(isAndroid()) + "\n";
    s += "  isIos     : " + show(isIos()) + "\n";
    s += "  isIpad    : " + show(isIpad()) + "\n";
    s += "  isWindows : " + show(isWindows()) + "\n";
    s += "\n";
    s += "  hardware         : " + show(hardware()) + "\n";
    s += "  hasNotch         : " + show(hasNotch()) + "\n";
    s += "  hasDynamicIsland : " + show(hasDynamicIsland()) + "\n";
    s += "\n";
    s += "  os           : " + orgOs() + "\n";
    s += "  manufacturer : " + orgManufacturer() + "\n";
    rt::logLine(s);
}

void Device::resetForTest() {
    g_os.reset();
    g_manufacturer.reset();
    g_osName.reset();
    g_osVersion.reset();
    g_hardware.reset();
    g_hasNotch.reset();
    g_hasDynamicIsland.reset();
    g_ipad = false;
    g_versionReadFailure.reset();
}

void Device::setDescriptionsForTest(const std::string& os, const std::string& manufacturer) {
    // The reset comes first because it clears the two strings set below. It also drops a pending
    // failure, so failNextVersionReadForTest has to be called after this.
    resetForTest();
    g_os = os;
    g_manufacturer = manufacturer;
}

// Takes effect only while no version is cached, since osVersion returns a cached one before it
// looks at this error.
void Device::failNextVersionReadForTest(const std::string& error) { g_versionReadFailure = error; }
