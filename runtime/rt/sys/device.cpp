/*
 * Supplies built-in device profiles and lets single fields be overridden from text. A lookup
 * builds a separate DeviceProfile from a constant table row, so set() changes that object and not
 * the table.
 */
#include "rt/sys/device.h"

#include <charconv>

namespace rt {

namespace {

struct Row {
    const char* name;
    const char* os;
    const char* manufacturer;
    int width, height, dpi;
    const char* model;
};

// The desktop texts both contain "Windows", which is what the game tests for.
constexpr Row kProfiles[] = {
    {"desktop", "Windows 10", "Windows Desktop", 640, 1120, 72, ""},
    {"ios", "iPhone OS 17.2", "iOS Apple", 1179, 2556, 460, "iPhone15,2"},
    {"android", "Linux 5.10 Android 13", "Android Linux", 1080, 2400, 420, ""},
};

// Values are passed by position, so their order here must follow what DeviceProfile expects.
DeviceProfile fromRow(const Row& r) { return {r.name, r.os, r.manufacturer, r.width, r.height, r.dpi, r.model}; }

bool parsePositive(std::string_view text, int& out) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character it cannot use, so end is compared too: "640px" would
    // otherwise pass as 640. Zero, negative and overflowing numbers are refused, and out keeps its
    // old value.
    if (ec != std::errc() || end != text.data() + text.size() || v <= 0) return false;
    out = v;
    return true;
}

}  // namespace

std::optional<DeviceProfile> DeviceProfile::byName(std::string_view name) {
    for (const auto& r : kProfiles)
        if (name == r.name) return fromRow(r);
    return std::nullopt;
}

// The first row is the default, so reordering the table changes it.
DeviceProfile DeviceProfile::defaultProfile() { return fromRow(kProfiles[0]); }

std::vector<std::string> DeviceProfile::names() {
    std::vector<std::string> out;
    for (const auto& r : kProfiles) out.emplace_back(r.name);
    return out;
}

// Text fields take any value, even an empty one. False means an unknown field or a refused number,
// with the profile unchanged.
bool DeviceProfile::set(std::string_view field, std::string_view value) {
    if (field == "name") name = value;
    else if (field == "os") os = value;
    else if (field == "manufacturer") manufacturer = value;
    else if (field == "model") hardwareModel = value;
    else if (field == "width") return parsePositive(value, screenWidth);
    else if (field == "height") return parsePositive(value, screenHeight);
    else if (field == "dpi") return parsePositive(value, dpi);
    else return false;
    return true;
}

}  // namespace rt
