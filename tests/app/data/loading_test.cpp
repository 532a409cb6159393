// Loading the data files at start-up: progress and completion in request order, the
// loader's line-break option, disposal, and a file that cannot be read.
#include <gtest/gtest.h>

#include <fstream>

#include "Tables.h"
#include "data_env.h"
#include "system/SceneController.h"
#include "temp_runtime.h"
#include "system/SaveData/SaveErrorScreen.h"
#include "system/TextFileLoader.h"
#include "system/TextFileManager.h"

using namespace datatest;

namespace {

// Drives the text loading against a temporary asset folder with four tiny data files, so a test
// can delete or rewrite one without touching the repository. A load() call only queues the reads.
// The results come while frames() runs the runtime, and the manager's callbacks append them to
// `progress` and `completions`, which the tests then compare. The last test does not use this
// fixture: it copies the shipped assets, spoils one file and lets Main run its own start-up on the
// copy.
class DataLoading : public DataEnv {
protected:
    fs::path assets;
    std::vector<std::pair<int, int>> progress;
    std::vector<std::vector<std::pair<std::string, std::string>>> completions;

    void SetUp() override {
        DataEnv::SetUp();
        assets = dir / "assets";
        fs::create_directories(assets / "symbols");
        fs::create_directories(assets / "textfile");
        // The text names its own file, so a text delivered under the wrong name or in the wrong
        // place shows up in the comparison.
        for (auto& f : kDataFiles) write("textfile/" + f, "text of " + f);
        // Only the runtime and `main` are made here. launch() is not called, so `store`, `tables`
        // and `pro` stay null in these tests.
        startRuntime(assets);
    }
    // The temporary stream closes at the end of the statement, so the bytes are on disk before a
    // later load() reads them. Binary mode keeps "\r\n" as written.
    void write(const std::string& rel, const std::string& text) { std::ofstream(assets / rel, std::ios::binary) << text; }

    // The callbacks capture the fixture, and two managers made in one test append to the same
    // vectors.
    std::shared_ptr<TextFileManager> manager() {
        auto m = std::make_shared<TextFileManager>("textfile/");
        m->setProgressCallback([this](int total, int loaded) { progress.emplace_back(total, loaded); });
        m->setCompletionCallback([this](const auto& texts) { completions.push_back(texts); });
        return m;
    }
};

}  // namespace

TEST_F(DataLoading, EveryFileArrivesThenTheTextsInRequestOrder) {
    auto m = manager();
    // This order differs from kDataFiles, where QuizData.txt is last, so texts delivered in that
    // fixed order would fail.
    const std::vector<std::string> names = {"QuizData.txt", "StageData.txt", "HintData.txt", "StickerData.txt"};
    m->load(names);
    EXPECT_TRUE(progress.empty()) << "the files are read asynchronously";
    // A request made during a running load is refused with a warning. Had it been accepted, the
    // totals below would not stay at 4 or a second completion would appear.
    m->load(names);
    EXPECT_TRUE(logged("[TextFileManager] <WARNING> startLoadingFiles() @ 既に読み込み処理が実行中です。"));
    frames(2);
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{4, 1}, {4, 2}, {4, 3}, {4, 4}}));
    ASSERT_EQ(completions.size(), 1u);
    ASSERT_EQ(completions[0].size(), 4u);
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(completions[0][i].first, names[i]);
        EXPECT_EQ(completions[0][i].second, "text of " + names[i]);
    }
    EXPECT_FALSE(m->isLoading());
    EXPECT_EQ(m->errorScreen(), nullptr);
}

TEST_F(DataLoading, ReleasingTheManagerFromItsCompletionIsSafe) {
    auto m = manager();
    // This replaces the recording callback from manager(). m.reset() drops the test's only
    // reference while the manager is still inside its own callback, so the manager must not depend
    // on that reference for whatever it does after the call returns.
    m->setCompletionCallback([&](const auto& texts) {
        completions.push_back(texts);
        m->dispose();
        m.reset();
    });
    m->load(kDataFiles);
    frames(2);
    EXPECT_EQ(completions.size(), 1u);
    EXPECT_EQ(m, nullptr);

    // Disposed before the files arrive: nothing is called.
    auto early = manager();
    early->load(kDataFiles);
    early->dispose();
    // A second dispose() must do nothing. `early` still has the recording callback, so a late
    // delivery would raise the count of completions to 2.
    early->dispose();
    frames(2);
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(DataLoading, AFileThatCannotBeReadStopsOnAScreenNamingIt) {
    fs::remove(assets / "textfile" / "StickerData.txt");
    auto m = manager();
    m->load(kDataFiles);
    frames(3);
    EXPECT_TRUE(completions.empty()) << "the start-up does not go on without the file";
    // StickerData.txt is third of the four, yet the count reaches 3: QuizData.txt after it is
    // still read, and a failed file is not counted as loaded.
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{4, 1}, {4, 2}, {4, 3}}));
    EXPECT_TRUE(logged("[TextFileLoader] <ERROR> データファイルを読み込めませんでした: textfile/StickerData.txt"));
    EXPECT_EQ(m->failedFiles(), std::vector<std::string>{"textfile/StickerData.txt"});
    auto screen = m->errorScreen();
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->parent(), main.get());
    EXPECT_EQ(screen->messageField()->text(), TextFileManager::errorMessage({"textfile/StickerData.txt"}));
    EXPECT_NE(screen->messageField()->text().find("データファイルの読み込みに失敗しました。"), std::string::npos);
    EXPECT_FALSE(screen->button()->visible()) << "nothing to press: the app must be restarted";

    // It stays over whatever the game shows later.
    main->addChild(std::make_shared<rt::Sprite>());
    // addChild() puts the sprite last, which is on top. One frame later the screen must hold the
    // last index again.
    frames(1);
    EXPECT_EQ(main->getChildIndex(screen.get()), main->numChildren() - 1);
}

TEST_F(DataLoading, EveryUnreadableFileIsListed) {
    fs::remove(assets / "textfile" / "HintData.txt");
    auto m = manager();
    m->load({"StageData.txt", "HintData.txt", "../../outside.txt"});
    frames(2);
    // Failed names keep the request order and the folder prefix, and the dots in the path are
    // reported as they were given.
    EXPECT_EQ(m->failedFiles(), (std::vector<std::string>{"textfile/HintData.txt", "textfile/../../outside.txt"}));
    ASSERT_TRUE(m->errorScreen());
    EXPECT_EQ(m->errorScreen()->messageField()->text(), TextFileManager::errorMessage(m->failedFiles()));
    EXPECT_EQ(main->numChildren(), 1) << "one screen, its text replaced";
    EXPECT_TRUE(completions.empty());
}

TEST_F(DataLoading, LoaderKeepsTheTextOrNormalisesItsLineBreaks) {
    write("textfile/crlf.txt", "\r\n a\r\nb\rc\n\r \u3000");
    std::vector<std::string> got;
    auto keep = [&](const std::string& name, const std::string& text) { got.push_back(name + "=" + text); };
    TextFileLoader raw("crlf.txt", keep);
    // Both loaders start in their constructors and deliver in that order during the next frame, so
    // they must stay in scope until then.
    TextFileLoader normalised("crlf.txt", keep, "textfile/", true);
    EXPECT_FALSE(raw.isLoaded);
    EXPECT_FALSE(raw.text);
    frames(1);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "crlf.txt=\r\n a\r\nb\rc\n\r \u3000");
    EXPECT_EQ(got[1], "crlf.txt=a\nb\nc");
    EXPECT_TRUE(normalised.isLoaded);
    EXPECT_EQ(normalised.text, "a\nb\nc");
    normalised.dispose();
    EXPECT_FALSE(normalised.text);
    EXPECT_FALSE(normalised.isLoaded);
}

// A data file that the game cannot use, met by the start-up itself (changed since the
// launch check): no table is loaded, the start-up stops under the data-file screen
// naming the file, and the title never opens.
TEST(DataStartUp, AnUnusableFileLoadsNoTableAndStopsUnderTheScreen) {
    const fs::path shipped = fs::path(ZV_SOURCE_DIR) / "assets";
    // Four kinds of damage: a stage table of two columns, an empty file, line breaks alone, and
    // the first 200 bytes of the card table set before a whole copy of it.
    const struct {
        const char* file;
        std::string text;
    } cases[] = {
        {"StageData.txt", "no\ttag\n1\tRAIN\n"},
        {"QuizData.txt", ""},
        {"HintData.txt", "\r\r\r"},
        {"StickerData.txt", shippedText("StickerData.txt").substr(0, 200) + "\n\n" + shippedText("StickerData.txt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path assets = fs::temp_directory_path() / ("zv-startup-" + std::to_string(::getpid()));
        fs::remove_all(assets);
        fs::copy(shipped, assets, fs::copy_options::recursive);
        std::ofstream(assets / "textfile" / c.file, std::ios::binary) << c.text;
        {
            // The inner scope ends the runtime before the folder it reads from is deleted.
            zvtest::TempRuntime rt{assets};
            auto main = Main::create(1);
            rt->stage().addChild(main);
            for (int i = 0; i < 60; ++i) rt->runFrame();
            // Holds for all four cases, so a good StageData.txt is not loaded either when another
            // file is unusable.
            EXPECT_EQ(main->dataTables->maximumStageNum(), 0) << "a table was loaded";
            EXPECT_EQ(main->dataTables->hasText(Tables::STAGE_FILE), false);
            EXPECT_EQ(main->sceneController->getStartScene(), nullptr) << "a scene opened";
            EXPECT_TRUE(rt->log().contains(std::string("[Main] <ERROR> textfile/") + c.file + ": "));
            auto screen = main->child<SaveErrorScreen>("SaveErrorScreen");
            ASSERT_NE(screen, nullptr);
            EXPECT_NE(screen->messageField()->text().find(std::string("textfile/") + c.file), std::string::npos);
            if (auto* p = main->parent()) p->removeChild(main.get());
        }
        fs::remove_all(assets);
    }
}
