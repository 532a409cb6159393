/*
 * Writes small JSON descriptions of pictures, sounds and one symbol, starts a runtime on them and
 * builds a new Main for each test. Tests queue records with pointer() and nothing happens until
 * frames() steps the runtime; records queued together go out in the same frame. Derived fixtures
 * call SetUp here first and TearDown last, since `main` and its click manager exist only in
 * between.
 */
#pragma once
// A Runtime on a temporary assets folder holding the placeholder pictures these tests
// need, with the root object and its pointer input in place.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "Main.h"
#include "rt/core/runtime.h"
#include "temp_runtime.h"
#include "system/MyClickManager.h"
#include "test_main.h"

namespace input_test {

// Gives the shortest text that reads back as the same double, such as 200 or 50.5. to_chars writes
// no terminator, so the string is cut at r.ptr.
inline std::string num(double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

inline std::shared_ptr<rt::Shape> box(double w, double h, uint32_t rgb = 0x336699) {
    auto s = std::make_shared<rt::Shape>();
    s->graphics().beginFill(rgb);
    s->graphics().drawRect(0, 0, w, h);
    s->graphics().endFill();
    return s;
}

// A clip at (x, y) in `parent` showing a w × h box from its origin.
inline rt::MovieClipPtr clipAt(rt::DisplayObjectContainer& parent, const std::string& name, double x, double y,
                               double w, double h) {
    auto mc = std::make_shared<rt::MovieClip>();
    mc->setName(name);
    mc->setPosition(x, y);
    mc->addChild(box(w, h));
    parent.addChild(mc);
    return mc;
}

struct InputTest : ::testing::Test {
    // Declared before `main`, so it is built first and destroyed last.
    zvtest::TempRuntime rt{{{}, [](const std::filesystem::path& assets) {
        std::filesystem::create_directories(assets / "symbols");
        std::ofstream(assets / "app.json") << R"({"versionNumber": "1.0.0", "id": "test"})";
        std::ofstream(assets / "bitmaps.json") << kBitmaps;
        std::ofstream(assets / "sounds.json") << "{}";
        std::ofstream(assets / "symbols" / "EffectMC.json") << R"({"frames": 10})";
    }}};
    std::shared_ptr<Main> main;

    // Sizes and names matter to the tests: 120 × 100 at 0.38 gives 46 × 38, and ITEM_BMP_NONE_1
    // must stay absent.
    static constexpr const char* kBitmaps = R"({
        "hitAreaDummyBmp": {"w": 10, "h": 10, "color": "#00000000", "outline": false},
        "ITEM_BMP_RAIN_1": {"w": 120, "h": 100, "color": "#88CCFF"},
        "BMP_ITEM_SAMPLE": {"w": 40, "h": 40, "color": "#FF8800"},
        "STICKER_FRAME_1": {"w": 30, "h": 30, "color": "#FFD700"},
        "CUTIN_STAGE_ICON_RAIN": {"w": 20, "h": 10, "color": "#4080FF"}
    })";

    void SetUp() override {
        main = zvtest::makeMain();
    }
    void TearDown() override {
        if (main) {
            main->myClickManager.reset();
            // Dropping the pointer alone would leave `main` among its parent's children.
            if (auto* p = main->parent()) p->removeChild(main.get());
        }
        main.reset();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt->runFrame();
    }
    MyClickManager& clicks() { return *main->myClickManager; }
    void pointer(rt::InputRecord::Kind kind, double x, double y) { rt->input().push({kind, x, y}); }
};

}  // namespace input_test
