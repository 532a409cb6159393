#pragma once
// A launch of the game data for the data tests: a headless runtime on the repository's
// assets, a save store on a temporary storage folder, the data tables from the shipped
// files (or from texts a test gives) and play progress, built in start-up order.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Main.h"
#include "Tables.h"
#include "lib/Pro.h"
#include "rt/core/runtime.h"
#include "system/SaveData/MySqlLite.h"
#include "test_main.h"

namespace datatest {

namespace fs = std::filesystem;

inline const std::vector<std::string> kDataFiles = {"StageData.txt", "HintData.txt", "StickerData.txt", "QuizData.txt"};

inline std::string shippedText(const std::string& file) {
    std::ifstream in(fs::path(ZV_SOURCE_DIR) / "assets" / "textfile" / file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The four files' texts, the shipped ones unless replaced.
using Texts = std::map<std::string, std::string>;
inline Texts shippedTexts() {
    Texts t;
    for (auto& f : kDataFiles) t[f] = shippedText(f);
    return t;
}

class DataEnv : public ::testing::Test {
protected:
    fs::path dir;
    std::unique_ptr<rt::Runtime> runtime;
    std::shared_ptr<Main> main;
    std::shared_ptr<MySqlLite> store;
    std::shared_ptr<Tables> tables;
    std::shared_ptr<Pro> pro;

    void SetUp() override {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = fs::temp_directory_path() / ("zv-data-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir / "storage");
    }
    void TearDown() override {
        shutdown();
        fs::remove_all(dir);
    }

    void startRuntime(fs::path assets = fs::path(ZV_SOURCE_DIR) / "assets") {
        rt::RuntimeOptions o;
        o.assetsDir = assets;
        o.storageDir = dir / "storage";
        o.echoLog = false;
        o.deviceProfile = "desktop";
        runtime = std::make_unique<rt::Runtime>(o);
        runtime->files().setFreeSpaceOverride(1'000'000'000);
        main = zvtest::makeMain();
    }

    // A launch as start-up makes it: store, progress, tables, then the first-run keys
    // and the records once the texts are in. testMode is set before the records.
    void launch(const Texts& texts = shippedTexts(), int testMode = 0) {
        if (!runtime) startRuntime();
        store = MySqlLite::getLocal("zarvik5");
        main->so = store;
        pro = std::make_shared<Pro>();
        pro->TEST_MODE = testMode;
        main->pro = pro;
        tables = std::make_shared<Tables>();
        main->dataTables = tables;
        for (auto& [f, t] : texts) tables->setTextData(f, t);
        pro->createPlayData();
        tables->loadStageData("test");
    }

    // The app ends and starts again on the same save files.
    void relaunch(const Texts& texts = shippedTexts(), int testMode = 0) {
        shutdown();
        launch(texts, testMode);
    }

    void shutdown() {
        if (main) {
            main->pro.reset();
            main->dataTables.reset();
            main->so.reset();
        }
        pro.reset();
        tables.reset();
        store.reset();
        MySqlLite::releaseAll();
        if (main && main->parent()) main->parent()->removeChild(main.get());
        main.reset();
        runtime.reset();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) runtime->runFrame();
    }

    // A save value's text, as the store holds it now.
    std::string saved(const std::string& key) const { return store->get(key).toText(); }
    int slotOf(int stageNo) const { return tables->getSaveKanriNo(stageNo); }
    // The stage number of a tag in the shipped table.
    int stageOf(const std::string& tag) const {
        for (int s = 1; s <= tables->stageNum(); ++s)
            if (tables->getStageTag(s) == tag) return s;
        return 0;
    }

    // Plays a stage to its end: makes it current, reserves the cards, ends it.
    void play(int stageNo, const std::string& endTag, const std::vector<int>& cards = {}) {
        pro->stickersReset();
        pro->setStageSelectNo(stageNo);
        for (int c : cards) pro->addReservationSticker(c);
        pro->stageEnd(endTag);
    }
    // The select page's stamp and opening animations for every pending tile.
    void settleSelectPage() {
        for (int s = 1; s <= pro->stageMax; ++s) {
            if (pro->isStageClearTaiki(s)) pro->changeStageStat(s, 5);
            if (pro->isStageReleaseTaiki(s)) pro->changeStageStat(s, 3);
        }
    }
    std::vector<int> states() const {
        std::vector<int> v;
        for (int s = 1; s <= pro->stageMax; ++s) v.push_back(pro->checkStageStat(s));
        return v;
    }
    bool logged(const std::string& text) const { return runtime->log().contains(text); }
};

}  // namespace datatest
