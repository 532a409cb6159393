#pragma once
// How the window gets its frame to the screen. A GPU draws and scales the frame for
// almost nothing; an OpenGL driver that is itself software (a virtual display, a
// machine without a GPU driver) spends far more than copying the changed pixels into
// the window's own surface. No SDL here: tested without a display.
#include <optional>
#include <string_view>

namespace rt {

enum class RenderPath {
    Auto,      // the GPU path when the GL driver is hardware, else the software path
    Software,  // changed tiles copied into the window surface and presented alone
    Gpu,       // a streaming texture drawn by SDL's accelerated renderer
};

// The setting that forces a path (for tests, and for a driver this guesses wrong).
inline constexpr const char* kRenderPathVariable = "ZARVIK5_RENDERER";

// "auto", "software" or "gpu" (any case); unset or empty is Auto; anything else nullopt.
std::optional<RenderPath> parseRenderPath(const char* value);
const char* renderPathName(RenderPath path);

// Whether an OpenGL renderer string (GL_RENDERER) names a driver that rasterises on
// the CPU: Mesa's llvmpipe, softpipe and swrast, the software rasterisers of other
// vendors' stacks.
bool isSoftwareGlRenderer(std::string_view glRenderer);

}  // namespace rt
