#pragma once
// A headless runtime on the game's assets, a Main with a save store that counts its
// flushes, the sound facade built as start-up builds it, and the runtime's sound log
// parsed into entries.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Main.h"
#include "SoundDG.h"
#include "lib/SoundMaster.h"
#include "rt/core/runtime.h"
#include "rt/sound/sound_log.h"
#include "system/MySoundManager.h"
#include "system/SaveData/BaseSaveStore.h"
#include "test_main.h"

namespace gsound {

struct CountingStore : BaseSaveStore {
    int flushes = 0;
    bool flush() override {
        ++flushes;
        return true;
    }
};

// One sound log entry: "play NAME at=0 loops=0 vol=0.5" gives verb "play", name and
// the key=value fields.
struct Entry {
    int64_t ms = 0;
    uint64_t channel = 0;
    std::string verb, name;
    std::map<std::string, std::string> fields;
    double num(const std::string& key) const { return std::stod(fields.at(key)); }
};

class GameSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("zv-gsound-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::create_directories(dir);
        rt::RuntimeOptions o;
        o.assetsDir = std::filesystem::path(ZV_SOURCE_DIR) / "assets";
        o.storageDir = dir / "storage";
        o.echoLog = false;
        runtime = std::make_unique<rt::Runtime>(o);
        log.clear();
        runtime->sound().setLog(&log);
        store = std::make_shared<CountingStore>();
        main = zvtest::makeMain(zvtest::MainSetup().withStore(store).withoutSound().offStage());
    }

    void TearDown() override {
        if (main) main->soundMaster.reset();
        SoundDG::main = nullptr;
        main.reset();
        runtime.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // The facade as start-up makes it ready.
    SoundMaster& startSound() {
        main->soundMaster = std::make_shared<SoundMaster>();
        SoundDG::regist();
        main->soundMaster->muteSet();
        main->soundMaster->initMasterVolume();
        return *main->soundMaster;
    }
    SoundMaster& master() { return *main->soundMaster; }
    MySoundManager& engine() { return *main->soundMaster->sm; }

    void frames(int n) {
        for (int i = 0; i < n; ++i) runtime->runFrame();
    }
    int64_t now() const { return runtime->clock().nowMs(); }

    // Entries for the asset name (every entry when empty), optionally of one verb.
    std::vector<Entry> entries(const std::string& name = "", const std::string& verb = "") const {
        std::vector<Entry> out;
        for (const auto& e : log.entries()) {
            Entry x;
            x.ms = e.ms;
            x.channel = e.channel;
            std::istringstream in(e.line);
            in >> x.verb >> x.name;
            std::string kv;
            while (in >> kv) {
                auto eq = kv.find('=');
                if (eq != std::string::npos) x.fields[kv.substr(0, eq)] = kv.substr(eq + 1);
            }
            if (!name.empty() && x.name != name) continue;
            if (!verb.empty() && x.verb != verb) continue;
            out.push_back(std::move(x));
        }
        return out;
    }

    std::filesystem::path dir;
    rt::SoundLog log;
    std::unique_ptr<rt::Runtime> runtime;
    std::shared_ptr<Main> main;
    std::shared_ptr<CountingStore> store;
};

}  // namespace gsound
