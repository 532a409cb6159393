// Which way the window takes to the screen.
#include "rt/sdl/render_path.h"

#include <gtest/gtest.h>

namespace rt {
namespace {

TEST(RenderPath, TheSettingNamesAPathOrNothing) {
    struct Case {
        const char* value;
        std::optional<RenderPath> path;
    };
    // Matching ignores case but takes the whole word: "Software" and "GPU" parse, while the prefix
    // "soft" and the trailing space in "gpu " give nullopt. An unset value means Auto, which
    // leaves nullopt to mark an unknown name.
    for (const Case& c : {Case{nullptr, RenderPath::Auto}, Case{"", RenderPath::Auto}, Case{"auto", RenderPath::Auto},
                          Case{"software", RenderPath::Software}, Case{"Software", RenderPath::Software},
                          Case{"GPU", RenderPath::Gpu}, Case{"opengl", std::nullopt}, Case{"soft", std::nullopt},
                          Case{"gpu ", std::nullopt}}) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        EXPECT_EQ(parseRenderPath(c.value), c.path);
        if (c.path) {
            // The name of a parsed path must parse back to that path: "GPU" gives Gpu, and the
            // name of Gpu gives Gpu again.
            EXPECT_EQ(parseRenderPath(renderPathName(*c.path)), c.path);
        }
    }
}

TEST(RenderPath, SoftwareGlDriversAreRecognised) {
    struct Case {
        const char* gl;
        bool software;
    };
    // The Radeon name contains "LLVM" yet counts as hardware, so matching on that word alone would
    // be too wide.
    for (const Case& c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
                          Case{"Mesa X11 swrast", true}, Case{"Software Rasterizer", true},
                          Case{"GDI Generic", true}, Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                          Case{"NVIDIA GeForce RTX 3060/PCIe/SSE2", false}, Case{"AMD Radeon RX 6600 (navi23, LLVM 15.0.6)", false},
                          Case{"", false}}) {
        SCOPED_TRACE(c.gl);
        EXPECT_EQ(isSoftwareGlRenderer(c.gl), c.software);
    }
}

}  // namespace
}  // namespace rt
