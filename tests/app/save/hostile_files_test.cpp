// Damaged and hostile files in the save folder, as the save file and as the backup:
// progress that a valid file held is never lost, and the player is never locked out.
#include <unistd.h>

#include "hostile_files.h"
#include "save_env.h"

using namespace savetest;
using hostile::HostileFile;

namespace {

class SaveHostile : public SaveEnv {
protected:
    // The files moved aside beside `file`, each with its bytes.
    std::vector<std::string> kept(const fs::path& file) {
        std::vector<std::string> out;
        std::string prefix = file.filename().string() + ".damaged-";
        for (const auto& e : fs::directory_iterator(storage)) {
            std::string n = e.path().filename().string();
            if (n.compare(0, prefix.size(), prefix) == 0 && n.find("-journal") == std::string::npos)
                out.push_back(fs::is_regular_file(e.path()) ? readBytes(e.path()) : "<" + n + ">");
        }
        return out;
    }
    bool isRegular(const fs::path& p) { return fs::is_regular_file(fs::symlink_status(p)); }
    void clearStorage() {
        shutdown();
        fs::remove_all(storage);
        fs::create_directories(storage);
    }
    // A save and a backup that both hold "progress" = `value`.
    void validSaveAndBackup(const char* value) {
        auto store = launch();
        store->data["progress"] = SaveValue(std::string(value));
        ASSERT_TRUE(store->flush());
        store->backupEXE();
        shutdown();
    }
};

const hostile::Rows kFileRows = {{"progress", "from the file"}};

}  // namespace

TEST_F(SaveHostile, HostileSaveFileLosesNothingTheBackupHolds) {
    for (const HostileFile& c : hostile::hostileFiles()) {
        for (bool newer : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (newer ? ", newer than the backup" : ", older than the backup"));
            clearStorage();
            validSaveAndBackup("valid");
            c.place(savePath(), kFileRows);
            bool present = fs::exists(fs::symlink_status(savePath()));
            std::string placed = isRegular(savePath()) ? readBytes(savePath()) : "";
            if (present) setMtime(savePath(), mtimeSeconds(backupPath()) + (newer ? 60 : -60));

            auto store = launch();
            switch (c.kind) {
                case HostileFile::NoTable:
                    // Nothing to lose in the save: the backup comes back without asking.
                    EXPECT_EQ(screen(), nullptr) << screenText();
                    EXPECT_EQ(store->get("progress").toText(), "valid");
                    if (placed.size() > 0) {
            EXPECT_EQ(kept(savePath()), std::vector<std::string>{placed});
        }
                    break;
                case HostileFile::Damaged:
                    if (newer) {
                        // The save may hold more than the backup: the player is asked, nothing is touched.
                        ASSERT_NE(screen(), nullptr);
                        EXPECT_TRUE(screen()->button()->visible());
                        EXPECT_TRUE(store->data.empty());
                        if (isRegular(savePath())) {
            EXPECT_EQ(readBytes(savePath()), placed);
        }
                        EXPECT_TRUE(kept(savePath()).empty());
                        screen()->pressButton();
                        EXPECT_EQ(screenText(), SaveErrorTexts::restoreDoneMessage());
                    } else {
                        EXPECT_EQ(screen(), nullptr) << screenText();
                        EXPECT_EQ(store->get("progress").toText(), "valid");
                    }
                    // The damaged save is kept aside, never destroyed.
                    ASSERT_EQ(kept(savePath()).size(), 1u);
                    if (!placed.empty()) {
            EXPECT_EQ(kept(savePath())[0], placed);
        }
                    store = relaunch();
                    EXPECT_EQ(screen(), nullptr) << screenText();
                    EXPECT_EQ(store->get("progress").toText(), "valid");
                    break;
                case HostileFile::Readable:
                    EXPECT_EQ(screen(), nullptr) << screenText();
                    EXPECT_EQ(store->get("progress").toText(), "from the file");
                    break;
            }
            // Saving goes on, over NULL rows and left-behind rows too, and survives a restart.
            ASSERT_EQ(screen(), nullptr);
            for (const char* key : {"System.MigrationNo", "System.LastLaunch", "System.PlayTimeSec", "progress"})
                store->data[key] = SaveValue(std::string("written ") + key);
            EXPECT_TRUE(store->flush());
            EXPECT_EQ(screen(), nullptr) << screenText();
            store->backupEXE();
            store = relaunch();
            EXPECT_EQ(screen(), nullptr) << screenText();
            for (const char* key : {"System.MigrationNo", "System.LastLaunch", "System.PlayTimeSec", "progress"})
                EXPECT_EQ(store->get(key).toText(), std::string("written ") + key);
            EXPECT_EQ(readBytes(backupPath()), readBytes(savePath()));
        }
    }
}

// A hostile backup beside a save that holds nothing (a first launch, or one whose save
// was emptied): a damaged backup is kept aside and play starts anew; a readable one is
// restored.
TEST_F(SaveHostile, HostileBackupBesideAnEmptySave) {
    for (const HostileFile& c : hostile::hostileFiles()) {
        SCOPED_TRACE(c.name);
        clearStorage();
        writeBytes(savePath(), "");
        c.place(backupPath(), kFileRows);
        std::string placed = isRegular(backupPath()) ? readBytes(backupPath()) : "";
        auto store = launch();
        EXPECT_EQ(screen(), nullptr) << screenText();
        if (c.kind == HostileFile::Readable) {
            EXPECT_EQ(store->get("progress").toText(), "from the file");
        } else {
            EXPECT_TRUE(store->data.empty());
        }
        if (c.kind == HostileFile::Damaged) {
            ASSERT_EQ(kept(backupPath()).size(), 1u);
            if (!placed.empty()) {
            EXPECT_EQ(kept(backupPath())[0], placed);
        }
        }
        store->data["progress"] = SaveValue(std::string("new"));
        EXPECT_TRUE(store->flush());
        store->backupEXE();
        EXPECT_EQ(tableRows(backupPath())["progress"].value, "new");
    }
}

// A damaged save beside a damaged backup: neither is copied over the other, the player
// is asked, and the button ends on the restore-failed screen with both files kept.
TEST_F(SaveHostile, DamagedSaveAndBackupAreBothKept) {
    const std::string save = "not a database: the save\n" + std::string(3000, 's');
    const std::string backup = "not a database: the backup\n" + std::string(3000, 'b');
    for (bool newer : {true, false}) {
        SCOPED_TRACE(newer ? "save newer" : "save older");
        clearStorage();
        writeBytes(savePath(), save);
        writeBytes(backupPath(), backup);
        setMtime(savePath(), 1'700'000'000 + (newer ? 60 : -60));
        setMtime(backupPath(), 1'700'000'000);
        launch();
        ASSERT_NE(screen(), nullptr);
        screen()->pressButton();
        EXPECT_EQ(screenText(), SaveErrorTexts::restoreFailedMessage());
        EXPECT_EQ(readBytes(savePath()), save);
        EXPECT_EQ(readBytes(backupPath()), backup);
    }
}

// A save file deleted or emptied while the game runs reopens as a new database at the
// next backup refresh, and one whose rows or values are gone holds no save: neither
// replaces the backup.
TEST_F(SaveHostile, SaveLostDuringTheRunNeverReplacesTheBackup) {
    struct Case {
        const char* name;
        std::function<void()> lose;
    } cases[] = {
        {"deleted", [&] { fs::remove(savePath()); }},
        {"emptied", [&] { writeBytes(savePath(), ""); }},
        {"its rows deleted", [&] { RawDb(savePath(), SQLITE_OPEN_READWRITE).exec("DELETE FROM etc_data_zarvik5"); }},
        {"its values made NULL",
         [&] { RawDb(savePath(), SQLITE_OPEN_READWRITE).exec("UPDATE etc_data_zarvik5 SET value = NULL"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearStorage();
        validSaveAndBackup("valid");
        auto store = launch();
        store->data["progress"] = SaveValue(std::string("later"));
        ASSERT_TRUE(store->flush());
        c.lose();
        store->backupEXE();
        EXPECT_EQ(tableRows(backupPath())["progress"].value, "valid");
        EXPECT_EQ(layer().backUpupdFlg, 1) << "tried again at the next refresh";
    }
}

TEST_F(SaveHostile, LeftoverCopiesOfAKilledRunAreRemovedAtLaunch) {
    std::vector<fs::path> leftovers = {storage / ".zarvik5DB_BACKUP.db.tmp-4242-1", storage / ".zarvik5DB.db.tmp-4242-7"};
    for (const auto& p : leftovers) writeBytes(p, "half a copy");
    fs::path unrelated = storage / ".other.tmp-4242-1";
    writeBytes(unrelated, "not ours");
    launch();
    for (const auto& p : leftovers) EXPECT_FALSE(fs::exists(p)) << p;
    EXPECT_TRUE(fs::exists(unrelated));
}

// Storage that refuses writes is no damaged save: the write-failed screen, and nothing
// is restored or moved. Permissions bind only a user without override rights.
TEST_F(SaveHostile, ReadOnlyStorageShowsTheWriteFailedScreen) {
    if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind this user";
    struct Case {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"read-only save file", [&] { fs::permissions(savePath(), fs::perms::owner_read); }},
        {"read-only folder, no save file",
         [&] {
             fs::remove(savePath());
             fs::permissions(storage, fs::perms::owner_read | fs::perms::owner_exec);
         }},
        {"read-only folder, a first launch",
         [&] {
             fs::remove(savePath());
             fs::remove(backupPath());
             fs::permissions(storage, fs::perms::owner_read | fs::perms::owner_exec);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearStorage();
        validSaveAndBackup("valid");
        std::string backup = readBytes(backupPath());
        c.arrange();
        auto store = launch();
        EXPECT_EQ(screenText(), SaveErrorTexts::writeFailedMessage(1'000'000'000));
        EXPECT_FALSE(store->flush());
        shutdown();
        fs::permissions(storage, fs::perms::owner_all);
        if (fs::exists(savePath())) fs::permissions(savePath(), fs::perms::owner_read | fs::perms::owner_write);
        if (fs::exists(backupPath())) {
            EXPECT_EQ(readBytes(backupPath()), backup);
        }
    }
}
