#pragma once
// A launch of the save store on a temporary storage folder, and raw access to the
// database files through libsqlite3 (never through the store), for the save tests.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Main.h"
#include "rt/core/runtime.h"
#include "system/SaveData/MySqlLite.h"
#include "system/SaveData/OneSQL.h"
#include "system/SaveData/SaveErrorScreen.h"
#include "system/SaveData/SaveErrorTexts.h"
#include "test_main.h"

namespace savetest {

namespace fs = std::filesystem;

inline SaveValue text(const char* s) { return SaveValue(std::string(s)); }

// One database connection of the test's own.
class RawDb {
public:
    explicit RawDb(const fs::path& p, int flags = SQLITE_OPEN_READONLY) {
        rc_ = sqlite3_open_v2(p.c_str(), &db_, flags, nullptr);
    }
    ~RawDb() { sqlite3_close_v2(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    bool ok() const { return rc_ == SQLITE_OK; }
    sqlite3* get() const { return db_; }

    // Every row of a query, NULL cells as nullopt; an empty result and a failure
    // message in `error` when it fails.
    std::vector<std::vector<std::optional<std::string>>> query(const std::string& sql, std::string* error = nullptr) {
        std::vector<std::vector<std::optional<std::string>>> out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            if (error) *error = sqlite3_errmsg(db_);
            return out;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            std::vector<std::optional<std::string>> row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                auto* t = sqlite3_column_text(st, i);
                if (t) row.emplace_back(std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(st, i)));
                else row.emplace_back(std::nullopt);
            }
            out.push_back(std::move(row));
        }
        if (rc != SQLITE_DONE && error) *error = sqlite3_errmsg(db_);
        sqlite3_finalize(st);
        return out;
    }
    bool exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
    std::string one(const std::string& sql) {
        auto r = query(sql);
        return r.empty() || r[0].empty() || !r[0][0] ? std::string("<none>") : *r[0][0];
    }

private:
    sqlite3* db_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

struct Row {
    std::string value;
    std::string type;
    bool operator==(const Row&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Row& r) { return o << "{" << r.type << ", \"" << r.value << "\"}"; }

// The store's table as a test reads it.
inline std::map<std::string, Row> tableRows(const fs::path& db, const std::string& table = "etc_data_zarvik5") {
    RawDb raw(db);
    std::map<std::string, Row> out;
    for (auto& r : raw.query("SELECT key, value, type FROM " + table)) out[r[0].value_or("")] = {r[1].value_or("<NULL>"), r[2].value_or("<NULL>")};
    return out;
}

inline std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Sets a file's modification time (seconds since the epoch).
inline void setMtime(const fs::path& p, int64_t epochSeconds) {
    struct timespec t[2];
    t[0].tv_sec = t[1].tv_sec = epochSeconds;
    t[0].tv_nsec = t[1].tv_nsec = 0;
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), t, 0), 0);
}

inline int64_t mtimeSeconds(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mtim.tv_sec;
}

// Records what the store's write connection changes: rows (update hook) and commits.
struct WriteWatch {
    std::vector<std::string> changes;  // "INSERT key", "UPDATE key", "DELETE key"
    int commits = 0;
    void attach(sqlite3* db) {
        sqlite3_update_hook(
            db,
            [](void* self, int op, const char*, const char*, sqlite3_int64 rowid) {
                const char* what = op == SQLITE_INSERT ? "INSERT" : op == SQLITE_UPDATE ? "UPDATE" : "DELETE";
                static_cast<WriteWatch*>(self)->changes.push_back(std::string(what) + " " + std::to_string(rowid));
            },
            this);
        sqlite3_commit_hook(
            db,
            [](void* self) {
                ++static_cast<WriteWatch*>(self)->commits;
                return 0;
            },
            this);
    }
    void clear() {
        changes.clear();
        commits = 0;
    }
};

class SaveEnv : public ::testing::Test {
protected:
    fs::path dir;
    fs::path storage;
    fs::path assets;
    std::unique_ptr<rt::Runtime> runtime;
    std::shared_ptr<Main> main;

    // The repository's assets (with the shipped master database) unless a test asks
    // for an empty folder of its own.
    void SetUp() override { makeDirs(); }
    void TearDown() override { shutdown(); fs::remove_all(dir); }

    void makeDirs() {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = fs::temp_directory_path() / ("zv-save-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        storage = dir / "storage";
        fs::create_directories(storage);
        assets = fs::path(ZV_SOURCE_DIR) / "assets";
    }

    void useOwnAssets() {
        assets = dir / "assets";
        fs::create_directories(assets / "symbols");
    }

    void startRuntime(const std::string& device = "desktop", std::optional<uint64_t> freeBytes = 1'000'000'000) {
        rt::RuntimeOptions o;
        o.assetsDir = assets;
        o.storageDir = storage;
        o.echoLog = false;
        o.deviceProfile = device;
        runtime = std::make_unique<rt::Runtime>(o);
        runtime->files().setFreeSpaceOverride(freeBytes);
        main = zvtest::makeMain();
    }

    // A launch: the runtime (when none runs) and the store.
    std::shared_ptr<MySqlLite> launch(const std::string& device = "desktop",
                                      std::optional<uint64_t> freeBytes = 1'000'000'000) {
        if (!runtime) startRuntime(device, freeBytes);
        auto store = MySqlLite::getLocal("zarvik5");
        main->so = store;
        return store;
    }

    // The app ends and starts again on the same files.
    std::shared_ptr<MySqlLite> relaunch(const std::string& device = "desktop",
                                        std::optional<uint64_t> freeBytes = 1'000'000'000) {
        shutdown();
        return launch(device, freeBytes);
    }

    void shutdown() {
        if (main) main->so.reset();
        MySqlLite::releaseAll();
        if (main && main->parent()) main->parent()->removeChild(main.get());
        main.reset();
        runtime.reset();
    }

    OneSQL& layer() { return *OneSQL::current(); }
    fs::path savePath() const { return storage / "zarvik5DB.db"; }
    fs::path backupPath() const { return storage / "zarvik5DB_BACKUP.db"; }

    // The error screen when it is up on the root object, else nullptr.
    SaveErrorScreen* screen() {
        OneSQL* l = OneSQL::current();
        if (!l || !l->errorScreen() || !l->errorScreen()->parent()) return nullptr;
        return l->errorScreen().get();
    }
    std::string screenText() {
        auto* s = screen();
        return s ? s->messageField()->text() : std::string("<no screen>");
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) runtime->runFrame();
    }

    // A tap at a stage point, delivered at the next frame.
    void tap(double x, double y) {
        runtime->input().push({rt::InputRecord::Kind::Press, x, y});
        runtime->input().push({rt::InputRecord::Kind::Release, x, y});
        frames(1);
    }

    // A save database as an earlier run (or another device) left it, written directly.
    void writeSave(const std::vector<std::array<std::string, 3>>& rows, const fs::path& file = {}) {
        RawDb raw(file.empty() ? savePath() : file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        ASSERT_TRUE(raw.exec("CREATE TABLE IF NOT EXISTS etc_data_zarvik5 (key TEXT NOT NULL PRIMARY KEY ASC, value TEXT, type TEXT)"));
        for (auto& r : rows) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(raw.get(), "INSERT OR REPLACE INTO etc_data_zarvik5 VALUES (?1, ?2, ?3)", -1, &st, nullptr);
            for (int i = 0; i < 3; ++i) sqlite3_bind_text(st, i + 1, r[i].c_str(), -1, SQLITE_TRANSIENT);
            ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
            sqlite3_finalize(st);
        }
    }
};

}  // namespace savetest
