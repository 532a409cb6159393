#pragma once
// A runtime on the shipped assets with the root object, its input, buttons, sound,
// advertising facade, play progress and the parsed data tables: what the dialogs,
// tiles and pages of the title and select scene need, without a running scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "Main.h"
#include "Tables.h"
#include "lib/ButtonManager.h"
#include "lib/BitmapDataMaster.h"
#include "lib/Pro.h"
#include "lib/SoundMaster.h"
#include "rt/core/runtime.h"
#include "system/AdManager.h"
#include "system/ClassCatalogue.h"
#include "system/MyClickManager.h"
#include "temp_runtime.h"
#include "test_main.h"

namespace poptest {

struct PopFixture : ::testing::Test {
    zvtest::TempRuntime rt{std::filesystem::path(ZV_SOURCE_DIR "/assets")};
    std::shared_ptr<Main> main;

    void SetUp() override {
        rt->stage().setFrameRate(24);
        main = zvtest::makeMain();
        ClassCatalogue::get().registerClips(rt->assets());
        for (const char* f : {"StageData.txt", "HintData.txt", "StickerData.txt", "QuizData.txt"}) {
            std::ifstream in(std::string(ZV_SOURCE_DIR "/assets/textfile/") + f, std::ios::binary);
            main->dataTables->setTextData(f, std::string(std::istreambuf_iterator<char>(in), {}));
        }
        main->pro->createPlayData();
        main->dataTables->loadStageData("test");
    }
    void TearDown() override {
        main->buttonManager.reset();
        main->myClickManager.reset();
        main->soundMaster.reset();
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
    // Stage states by stage number.
    void setStage(int stageNo, int state) { main->pro->stageStats[size_t(main->dataTables->getSaveKanriNo(stageNo))] = state; }
};

}  // namespace poptest
