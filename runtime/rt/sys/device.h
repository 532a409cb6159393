#pragma once
// The device the game believes it runs on. Game code branches on the OS and
// manufacturer texts (it looks for "Windows" to pick its desktop behaviour), so the
// profiles carry the texts each platform reports rather than the host's.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

struct DeviceProfile {
    std::string name;
    std::string os;
    std::string manufacturer;
    int screenWidth = 0;
    int screenHeight = 0;
    int dpi = 0;
    std::string hardwareModel;  // e.g. "iPhone14,2" on iOS, empty elsewhere

    // "desktop", "ios" or "android".
    static std::optional<DeviceProfile> byName(std::string_view name);
    static DeviceProfile defaultProfile();  // "desktop"
    static std::vector<std::string> names();

    // Sets one field from text, as a command line or a test gives it: name, os,
    // manufacturer, model, width, height or dpi. False (and unchanged) for an unknown
    // field or a size that is not a positive integer.
    bool set(std::string_view field, std::string_view value);

    bool operator==(const DeviceProfile&) const = default;
};

}  // namespace rt
