#pragma once
// A runtime on the shipped assets with the root object and its services, and the data
// tables parsed from the shipped files: what the dialogs, tiles and pages of the title
// and select scene need, without a running scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Main.h"
#include "Tables.h"
#include "lib/Pro.h"
#include "rt/core/runtime.h"
#include "shipped_tables.h"
#include "temp_runtime.h"
#include "test_main.h"

namespace poptest {

struct PopFixture : ::testing::Test {
    zvtest::TempRuntime rt{std::filesystem::path(ZV_SOURCE_DIR "/assets")};
    std::shared_ptr<Main> main;

    void SetUp() override {
        rt->stage().setFrameRate(24);
        main = zvtest::makeMain();
        zvtest::loadShippedTexts(*main->dataTables);
        main->pro->createPlayData();
        main->dataTables->loadStageData("test");
    }
    void TearDown() override {
        if (auto* p = main->parent()) p->removeChild(main.get());
        main.reset();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt->runFrame();
    }
    // A press and release at the centre of the object, as a player's tap, and the frame
    // in which its queued handler and then the owners' loops run (three frames).
    void tap(const rt::DisplayObject& obj) {
        auto b = obj.getBounds(nullptr);
        auto c = obj.localToGlobal({b.x + b.width / 2, b.y + b.height / 2});
        rt->input().push({rt::InputRecord::Kind::Press, c.x, c.y});
        frames(1);
        rt->input().push({rt::InputRecord::Kind::Release, c.x, c.y});
        frames(2);
    }
    bool logged(const std::string& text) const { return rt->log().contains(text); }
    // A stage's state by stage number.
    void setStage(int stageNo, int state) { main->pro->forceStageStat(stageNo, state); }
};

}  // namespace poptest
