// The save database file: where it is made, its journal, the backup copy, and the
// restore of a save file that does not open.
#include "save_env.h"

using namespace savetest;

namespace {

class SaveFile : public SaveEnv {};

const std::string kGarbage = std::string("this is not a database, only a scrap of text\n", 46) + std::string(4000, 'x');


// A launch, one flush and a backup refresh: a save and a backup that both hold `value`.
void saveWithBackup(SaveEnv& env, std::shared_ptr<MySqlLite> store, const char* value) {
    store->data["progress"] = text(value);
    ASSERT_TRUE(store->flush());
    store->backupEXE();
}

}  // namespace

TEST_F(SaveFile, FirstLaunchCreatesTheSaveItsBackupAndTheTable) {
    auto store = launch();
    EXPECT_TRUE(store->data.empty());
    EXPECT_EQ(screen(), nullptr);
    ASSERT_TRUE(fs::exists(savePath()));
    ASSERT_TRUE(fs::exists(backupPath()));
    EXPECT_EQ(layer().firstFLg, 1);
    EXPECT_EQ(fs::path(store->getMsterDB_PATH()), assets / "zarvik5DB_Master.db");

    RawDb raw(savePath());
    // The table and its three columns, the key the primary key.
    auto cols = raw.query("PRAGMA table_info(etc_data_zarvik5)");
    ASSERT_EQ(cols.size(), 3u);
    EXPECT_EQ(*cols[0][1], "key");
    EXPECT_EQ(*cols[0][2], "TEXT");
    EXPECT_EQ(*cols[0][3], "1");  // NOT NULL
    EXPECT_EQ(*cols[0][5], "1");  // primary key
    EXPECT_EQ(*cols[1][1], "value");
    EXPECT_EQ(*cols[2][1], "type");
    EXPECT_EQ(raw.one("PRAGMA journal_mode"), "delete");

    store->data["k"] = 1;
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(tableRows(savePath()), (std::map<std::string, Row>{{"k", {"1", "P"}}}));
    EXPECT_EQ(layer().backUpupdFlg, 1);
    // No journal or write-ahead log is left beside the committed file.
    for (const char* side : {"-journal", "-wal", "-shm"}) EXPECT_FALSE(fs::exists(savePath().string() + side)) << side;

    // The scene change after the write copies it; one with nothing written copies nothing.
    store->backupEXE();
    EXPECT_EQ(layer().backUpupdFlg, 0);
    EXPECT_EQ(tableRows(backupPath()), tableRows(savePath()));
    setMtime(backupPath(), 1'000'000'000);
    store->backupEXE();
    EXPECT_EQ(mtimeSeconds(backupPath()), 1'000'000'000);
    EXPECT_NE(layer().connIns, nullptr);

    store = relaunch();
    EXPECT_EQ(layer().firstFLg, 0);
}

// A save that arrives in write-ahead-log mode (another writer's file) is turned into a
// rollback-journal file at open, so the backup copy of the file alone is complete.
TEST_F(SaveFile, WriteAheadLogSaveIsConvertedAtOpen) {
    {
        RawDb raw(savePath(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        ASSERT_EQ(raw.one("PRAGMA journal_mode=WAL"), "wal");
    }
    writeSave({{"k", "v", "P"}});
    ASSERT_EQ(RawDb(savePath()).one("PRAGMA journal_mode"), "wal");
    auto store = launch();
    EXPECT_TRUE(store->data["k"].strictEquals(text("v")));
    store->data["k"] = text("w");
    ASSERT_TRUE(store->flush());
    EXPECT_FALSE(fs::exists(savePath().string() + "-wal"));
    store->backupEXE();
    EXPECT_EQ(tableRows(backupPath())["k"], (Row{"w", "P"}));
    EXPECT_EQ(RawDb(backupPath()).one("PRAGMA journal_mode"), "delete");
}

TEST_F(SaveFile, GarbageNotNewerThanTheBackupIsRestoredSilently) {
    saveWithBackup(*this, launch(), "from the backup");
    shutdown();
    writeBytes(savePath(), kGarbage);
    // A stale journal of the broken file must not be played into the restored copy.
    writeBytes(savePath().string() + "-journal", std::string(2048, '\x5a'));
    setMtime(savePath(), 1'700'000'000);
    setMtime(backupPath(), 1'700'000'000);

    auto store = launch();
    EXPECT_EQ(screen(), nullptr) << screenText();
    EXPECT_EQ(layer().autoRekabari, 1);
    EXPECT_TRUE(store->data["progress"].strictEquals(text("from the backup")));
    EXPECT_FALSE(fs::exists(savePath().string() + "-journal"));
    EXPECT_EQ(RawDb(savePath()).one("PRAGMA quick_check"), "ok");
    store->data["progress"] = text("played on");
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(tableRows(savePath())["progress"].value, "played on");
}

// The automatic restore checks the backup first: a backup that does not open either is
// never copied, the save file stays as it was, and the player is asked.
TEST_F(SaveFile, UnusableBackupIsNotRestoredAndTheSaveLoadScreenShows) {
    writeBytes(savePath(), kGarbage);
    writeBytes(backupPath(), kGarbage + "backup");
    setMtime(savePath(), 1'700'000'000);
    setMtime(backupPath(), 1'700'000'100);
    auto store = launch();
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(layer().autoRekabari, 1);
    EXPECT_EQ(readBytes(savePath()), kGarbage);
    EXPECT_EQ(readBytes(backupPath()), kGarbage + "backup");
    EXPECT_NE(screenText().find("エラーコード：1"), std::string::npos) << screenText();
    EXPECT_TRUE(store->data.empty());
    EXPECT_FALSE(store->flush());
}

TEST_F(SaveFile, NewerGarbageAsksAndTheButtonRestoresOnce) {
    saveWithBackup(*this, launch(), "backed up");
    shutdown();
    writeBytes(savePath(), kGarbage);
    // 2026-03-04 05:06:07 in Tokyo.
    setMtime(backupPath(), 1772568367);
    setMtime(savePath(), 1772568367 + 60);

    auto store = launch();
    ASSERT_NE(screen(), nullptr);
    EXPECT_TRUE(store->data.empty());
    std::string expected =
        "\n"
        " エラーコード：1\u3000\tセーブデータの読み込みに失敗しました。\n"
        "下記の手順を実施して下さい。\n"
        "\n"
        " 【手順その１】\n"
        "アプリを再起動してください。\n"
        "\n"
        " 【手順その２】\n"
        "アプリを再起動してもこのエラーが発生する場合は、\n"
        "端末の電源を再起動し、アプリを起動してください。\n"
        "\n"
        " 【手順その3】\n"
        "端末を再起動してもこのエラーが発生する場合は、\n"
        "バックアップデータを使用します。\n"
        "バックアップデータを使用するボタンを押してください。\n"
        "バックアップは  【2026年3月4日 5時6分7秒】 までのデータになります。以降のデータは消失します。\n"
        "\n"
        "※ボタンを押した後は、\n"
        "画面が切り替わるまでしばらくお待ちください。";
    EXPECT_EQ(screenText(), expected);
    auto* s = screen();
    ASSERT_TRUE(s->button()->visible());
    EXPECT_EQ(s->buttonLabel()->text(), "バックアップデータを使う");

    // A tap on the button, through the pointer.
    frames(1);
    rt::Rect b = s->button()->getBounds(&runtime->stage());
    tap(b.x + b.width / 2, b.y + b.height / 2);
    EXPECT_EQ(screenText(), "バックアップデータからの復旧に成功しました。\nアプリを再起動してください。");
    EXPECT_FALSE(s->button()->visible());
    EXPECT_EQ(readBytes(savePath()), readBytes(backupPath()));
    EXPECT_EQ(layer().openErrFlg, 4);  // the player restarts the app

    // A second press in the run does nothing.
    writeBytes(savePath(), kGarbage);
    layer()._backup();
    EXPECT_EQ(readBytes(savePath()), kGarbage);

    fs::copy_file(backupPath(), savePath(), fs::copy_options::overwrite_existing);
    store = relaunch();
    EXPECT_EQ(screen(), nullptr);
    EXPECT_TRUE(store->data["progress"].strictEquals(text("backed up")));
}

TEST_F(SaveFile, RestoreFromAnUnusableBackupFailsAndLeavesTheSave) {
    struct Case {
        const char* name;
        bool backupExists;
        const char* backupLine;
    };
    for (Case c : {Case{"garbage backup", true, "バックアップは  【"}, Case{"no backup", false, "バックアップデータがありません。"}}) {
        SCOPED_TRACE(c.name);
        fs::remove(backupPath());
        writeBytes(savePath(), kGarbage);
        if (c.backupExists) {
            writeBytes(backupPath(), kGarbage + "b");
            setMtime(savePath(), 1'700'000'100);
            setMtime(backupPath(), 1'700'000'000);
        }
        launch();
        ASSERT_NE(screen(), nullptr);
        EXPECT_NE(screenText().find(c.backupLine), std::string::npos) << screenText();
        screen()->pressButton();
        EXPECT_EQ(screenText(), "バックアップデータから復旧できませんでした。");
        EXPECT_EQ(readBytes(savePath()), kGarbage);
        shutdown();
    }
}
