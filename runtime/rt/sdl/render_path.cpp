/*
 * Converts a render path setting to an enum value and back, and spots CPU rasterisers by substring
 * in an OpenGL renderer string; both text inputs are lower-cased first.
 */
#include "rt/sdl/render_path.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace rt {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // Taken as unsigned char because tolower is undefined for negative values other than EOF.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

}  // namespace

std::optional<RenderPath> parseRenderPath(const char* value) {
    if (!value || !*value) return RenderPath::Auto;
    const std::string v = lower(value);
    if (v == "auto") return RenderPath::Auto;
    if (v == "software") return RenderPath::Software;
    if (v == "gpu") return RenderPath::Gpu;
    // Nothing is trimmed, so "gpu " ends here, distinct from Auto so a caller can report it.
    return std::nullopt;
}

const char* renderPathName(RenderPath path) {
    switch (path) {
        case RenderPath::Auto: return "auto";
        case RenderPath::Software: return "software";
        case RenderPath::Gpu: return "gpu";
    }
    return "auto";
}

bool isSoftwareGlRenderer(std::string_view glRenderer) {
    const std::string r = lower(glRenderer);
    // Entries must be lower case to match r; an empty renderer string contains none and yields
    // false.
    static constexpr std::array<std::string_view, 6> kSoftware = {
        "llvmpipe", "softpipe", "swrast", "software rasterizer", "swr ", "gdi generic"};
    return std::any_of(kSoftware.begin(), kSoftware.end(),
                       [&](std::string_view s) { return r.find(s) != std::string::npos; });
}

}  // namespace rt
