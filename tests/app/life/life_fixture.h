#pragma once
// A headless runtime on the game's assets with a chosen device profile, a Main with
// a save store that keeps a copy of what each flush wrote, play progress, and the
// lifecycle service, started as the start-up starts it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Main.h"
#include "SoundDG.h"
#include "lib/Pro.h"
#include "lib/SoundMaster.h"
#include "rt/core/runtime.h"
#include "system/AdManager.h"
#include "system/MainShori.h"
#include "system/SaveData/BaseSaveStore.h"
#include "system/SceneController.h"
#include "tessary/utility/Device.h"
#include "test_main.h"

namespace life {

struct RecordingStore : BaseSaveStore {
    // The whole map as it stood at each flush.
    std::vector<std::map<std::string, SaveValue>> flushes;
    bool flush() override {
        flushes.push_back(data);
        return true;
    }
    // The value as the last flush wrote it (undefined when never written).
    SaveValue flushed(const std::string& key) const {
        if (flushes.empty()) return SaveValue();
        auto it = flushes.back().find(key);
        return it == flushes.back().end() ? SaveValue() : it->second;
    }
};

class LifeFixture : public ::testing::Test {
protected:
    // Builds the runtime and the root; the lifecycle service starts with launch().
    void boot(const std::string& profile = "desktop", int frameRate = 24) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("zv-life-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::create_directories(dir);
        Device::resetForTest();
        MainShori::chudanSystemFlg = false;
        MainShori::kuroobiFlg = false;
        rt::RuntimeOptions o;
        o.assetsDir = std::filesystem::path(ZV_SOURCE_DIR) / "assets";
        o.storageDir = dir / "storage";
        o.deviceProfile = profile;
        o.echoLog = false;
        runtime = std::make_unique<rt::Runtime>(o);
        runtime->stage().setFrameRate(frameRate);
        // As at launch: the lifecycle service exists before the root stores itself.
        shori = std::make_shared<MainShori>();
        store = std::make_shared<RecordingStore>();
        main = zvtest::makeMain(zvtest::MainSetup().withStore(store).withLifecycle(shori));
    }
    void launch() {
        shori->init();
        main->pro = std::make_shared<Pro>();
    }

    void TearDown() override {
        if (main) {
            main->sceneController.reset();
            main->soundMaster.reset();
            main->mainShori.reset();
        }
        SoundDG::main = nullptr;
        shori.reset();
        main.reset();
        runtime.reset();
        Device::resetForTest();
        MainShori::chudanSystemFlg = false;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) runtime->runFrame();
    }
    void away(double seconds) { runtime->clock().jump(int64_t(seconds * 1000)); }
    int64_t nowSec() const { return runtime->clock().epochMs() / 1000; }
    bool logged(const std::string& text) const { return runtime->log().contains(text); }
    int countLogged(const std::string& text) const {
        int n = 0;
        for (const auto& l : runtime->log().lines()) n += l.find(text) != std::string::npos;
        return n;
    }

    std::filesystem::path dir;
    std::unique_ptr<rt::Runtime> runtime;
    std::shared_ptr<MainShori> shori;
    std::shared_ptr<Main> main;
    std::shared_ptr<RecordingStore> store;
};

inline constexpr const char* kRebootLine = "[Main] rebootCallback() @ ゲーム再起動。";
inline constexpr const char* kChudanInterLine = "[Main] interAdStartCallback() @ 静止インステ開始。 区分: Chudan";

}  // namespace life
