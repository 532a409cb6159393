// The backend without a display: open() must fail politely, not crash.
#include "rt/sdl/window_backend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace rt {
namespace {

// Sets or unsets an environment variable for the scope and puts the old value back.
class EnvOverride {
public:
    EnvOverride(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~EnvOverride() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(WindowBackend, WithoutADisplayOpenFailsWithAMessageForTheUser) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("zv-sdl-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir / "assets");
    {
        RuntimeOptions o;
        o.assetsDir = dir / "assets";
        o.storageDir = dir / "storage";
        o.headless = false;
        o.echoLog = false;
        Runtime runtime(o);

        EnvOverride display("DISPLAY", nullptr);
        EnvOverride wayland("WAYLAND_DISPLAY", nullptr);
        // With no driver named, SDL falls back to one that draws nowhere: that must
        // count as no display too. Named, X11 fails on its own.
        for (const char* driver : {static_cast<const char*>(nullptr), "x11"}) {
            SCOPED_TRACE(driver ? driver : "(no driver named)");
            EnvOverride named("SDL_VIDEODRIVER", driver);
            std::string error;
            std::unique_ptr<WindowBackend> w = WindowBackend::open(runtime, error);
            EXPECT_EQ(w, nullptr);
            EXPECT_NE(error.find("cannot open a window"), std::string::npos) << error;
            EXPECT_NE(error.find("DISPLAY is not set"), std::string::npos) << error;

            // A second attempt fails the same way: the first left SDL in no half state.
            std::string again;
            EXPECT_EQ(WindowBackend::open(runtime, again), nullptr);
            EXPECT_EQ(again, error);
        }

        // Nothing was hooked into the platform: the clipboard still works in memory.
        runtime.platform().setClipboardText("kept");
        EXPECT_EQ(runtime.platform().clipboardText(), "kept");
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace rt
