// A save folder another game holds, or a save another process keeps locked, is no
// damaged save: the launch waits for the lock, and when it stays, stops under the
// in-use screen with every file where it was. Nothing is restored or moved aside.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "save_env.h"

using namespace savetest;

namespace {

class SaveInUse : public SaveEnv {
protected:
    // Every file of the storage folder with its size and a digest of its bytes (the
    // lock file aside).
    std::map<std::string, std::string> folder() {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::directory_iterator(storage)) {
            std::string n = e.path().filename().string();
            std::string bytes = readBytes(e.path());
            if (n != "zarvik5DB.db.lock") out[n] = std::to_string(bytes.size()) + "/" + std::to_string(std::hash<std::string>{}(bytes));
        }
        return out;
    }
    // A backup holding "progress" = "old" and a save holding "new", the save not newer
    // than the backup (so a damaged save would be replaced by the backup unasked).
    void saveNewerThanBackupInContentOnly() {
        auto store = launch();
        store->data["progress"] = SaveValue(std::string("old"));
        ASSERT_TRUE(store->flush());
        store->backupEXE();
        store->data["progress"] = SaveValue(std::string("new"));
        ASSERT_TRUE(store->flush());
        shutdown();
        setMtime(savePath(), 1'700'000'000);
        setMtime(backupPath(), 1'700'000'060);
    }
};

}  // namespace

TEST_F(SaveInUse, LockedSaveOrHeldFolderStopsWithEveryFileKept) {
    struct Case {
        const char* name;
        // Takes the lock; the returned function releases it.
        std::function<std::function<void()>()> hold;
    } cases[] = {
        {"another game holds the folder",
         [&] {
             int fd = ::open((storage / "zarvik5DB.db.lock").c_str(), O_RDWR | O_CREAT, 0600);
             EXPECT_GE(fd, 0);
             // A lock taken through another open file counts as another game's.
             EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
             writeBytes(storage / ".zarvik5DB_BACKUP.db.tmp-4242-1", "the other game's copy in progress");
             return std::function<void()>([fd] { ::close(fd); });
         }},
        {"another process writes the save",
         [&] {
             auto raw = std::make_shared<RawDb>(savePath(), SQLITE_OPEN_READWRITE);
             EXPECT_TRUE(raw->exec("BEGIN EXCLUSIVE"));
             return std::function<void()>([raw] { raw->exec("ROLLBACK"); });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shutdown();
        fs::remove_all(storage);
        fs::create_directories(storage);
        saveNewerThanBackupInContentOnly();
        auto release = c.hold();
        auto before = folder();

        auto started = std::chrono::steady_clock::now();
        auto store = launch();
        EXPECT_EQ(screenText(), SaveErrorTexts::inUseMessage());
        EXPECT_FALSE(screen()->button()->visible());
        EXPECT_TRUE(store->data.empty());
        store->data["progress"] = SaveValue(std::string("written by the second game"));
        EXPECT_FALSE(store->flush());
        store->backupEXE();
        EXPECT_EQ(folder(), before) << "no file of the folder was touched";
        if (std::string(c.name) != "another game holds the folder") {
            EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(OneSQL::kBusyTimeoutMs))
                << "the lock was waited for";
        }

        shutdown();
        release();
        store = launch();
        EXPECT_EQ(screen(), nullptr) << screenText();
        EXPECT_EQ(store->get("progress").toText(), "new");
    }
}

// A lock that goes within the wait is no failure at all.
TEST_F(SaveInUse, LockReleasedWithinTheWaitOpensNormally) {
    saveNewerThanBackupInContentOnly();
    RawDb raw(savePath(), SQLITE_OPEN_READWRITE);
    ASSERT_TRUE(raw.exec("BEGIN EXCLUSIVE"));
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(OneSQL::kBusyTimeoutMs / 4));
        raw.exec("ROLLBACK");
    });
    auto store = launch();
    releaser.join();
    EXPECT_EQ(screen(), nullptr) << screenText();
    EXPECT_EQ(store->get("progress").toText(), "new");
}

// A flush that meets a lock held past the wait stops under the in-use screen; the file
// keeps its last complete flush.
TEST_F(SaveInUse, FlushMeetingALockStopsAndKeepsTheFile) {
    saveNewerThanBackupInContentOnly();
    auto store = launch();
    ASSERT_EQ(screen(), nullptr);
    {
        RawDb raw(savePath(), SQLITE_OPEN_READWRITE);
        ASSERT_TRUE(raw.exec("BEGIN EXCLUSIVE"));
        store->data["progress"] = SaveValue(std::string("later"));
        EXPECT_FALSE(store->flush());
        EXPECT_EQ(screenText(), SaveErrorTexts::inUseMessage());
        raw.exec("ROLLBACK");
    }
    EXPECT_EQ(tableRows(savePath())["progress"].value, "new");
    store = relaunch();
    EXPECT_EQ(store->get("progress").toText(), "new");
    for (const auto& [name, bytes] : folder()) EXPECT_EQ(name.find(".damaged-"), std::string::npos) << name;
}
