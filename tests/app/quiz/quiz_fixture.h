#pragma once
// A headless runtime on the game's assets with the root object and its services, and
// the runtime's sound log.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Main.h"
#include "rt/core/runtime.h"
#include "rt/sound/sound_log.h"
#include "temp_runtime.h"
#include "test_main.h"

namespace quiz_test {

struct QuizTest : ::testing::Test {
    zvtest::TempRuntime rt{std::filesystem::path(ZV_SOURCE_DIR) / "assets"};
    std::shared_ptr<Main> main;
    rt::SoundLog sounds;

    void SetUp() override {
        rt->sound().setLog(&sounds);
        main = zvtest::makeMain();
        ASSERT_EQ(main->fps, 24);
    }
    void TearDown() override {
        if (auto* p = main->parent()) p->removeChild(main.get());
        main.reset();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt->runFrame();
    }
    void tap(double x, double y) {
        rt->input().push({rt::InputRecord::Kind::Press, x, y});
        frames(1);
        rt->input().push({rt::InputRecord::Kind::Release, x, y});
        frames(2);
    }
    // How many times the effect was started.
    int played(const std::string& name) const {
        int n = 0;
        for (const auto& e : sounds.entries())
            if (e.line.rfind("play " + name + " ", 0) == 0) ++n;
        return n;
    }
};

}  // namespace quiz_test
