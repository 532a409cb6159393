#pragma once
// Two devices, one after the other, each a launch of the real save store on its own
// storage folder, against the loopback server serving the transfer endpoints.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Main.h"
#include "loopback_server.h"
#include "rt/core/runtime.h"
#include "system/DataIkouPop.h"
#include "system/MyClickManager.h"
#include "system/SaveData/MySqlLite.h"
#include "system/SaveData/OneSQL.h"
#include "system/SaveData/SaveErrorScreen.h"
#include "transfer_routes.h"
#include "test_main.h"

namespace transfertest {

namespace fs = std::filesystem;

inline std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline ino_t inodeOf(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The store's table of a database file, key to value, read with a connection of the test's own.
inline std::map<std::string, std::string> rowsOf(const fs::path& db) {
    std::map<std::string, std::string> out;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, "SELECT key, value FROM etc_data_zarvik5", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                auto text = [&](int i) {
                    auto* t = sqlite3_column_text(st, i);
                    return t ? std::string(reinterpret_cast<const char*>(t)) : std::string("<NULL>");
                };
                out[text(0)] = text(1);
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(h);
    return out;
}

// A database file made by the test: the save table with `rows` ("P" rows), then any
// further statements; returns its bytes.
inline std::string craftSave(const fs::path& file, const std::map<std::string, std::string>& rows,
                             const std::vector<std::string>& extra = {},
                             const std::string& table =
                                 "CREATE TABLE etc_data_zarvik5 (key TEXT NOT NULL PRIMARY KEY ASC, value TEXT, type TEXT)") {
    fs::remove(file);
    sqlite3* h = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(h, table.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    for (const auto& [k, v] : rows) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "INSERT INTO etc_data_zarvik5 VALUES (?1, ?2, 'P')", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, k.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, v.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
    }
    for (const auto& sql : extra) EXPECT_EQ(sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(h);
    sqlite3_close_v2(h);
    return readBytes(file);
}

class TransferEnv : public ::testing::Test {
protected:
    static constexpr const char* kKey = "K7ZQ2M4P";
    static constexpr const char* kCheck = "4821";

    fs::path dir;
    std::unique_ptr<rt::Runtime> runtime;
    std::shared_ptr<Main> main;
    std::shared_ptr<MySqlLite> store;
    fs::path storage;
    loopback::LoopbackServer server;
    loopback::TransferRoutes routes;

    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "zv-transfer-XXXXXX").string();
        ASSERT_TRUE(::mkdtemp(tmpl.data()));
        dir = tmpl;
        routes.install(server);
        loopback::addEchoRoutes(server);
        ASSERT_NE(server.start(), 0);
        ::setenv(MySqlLite::TRANSFER_BASE_SETTING, server.baseUrl().c_str(), 1);
    }

    void TearDown() override {
        shutdown();
        server.stop();
        ::unsetenv(MySqlLite::TRANSFER_BASE_SETTING);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // A launch of the device whose storage folder is `name`.
    void launch(const std::string& name) {
        shutdown();
        storage = dir / name;
        fs::create_directories(storage);
        rt::RuntimeOptions o;
        o.assetsDir = fs::path(ZV_SOURCE_DIR) / "assets";
        o.storageDir = storage;
        o.echoLog = std::getenv("ZV_TRANSFER_ECHO") != nullptr;
        runtime = std::make_unique<rt::Runtime>(o);
        runtime->files().setFreeSpaceOverride(1'000'000'000);
        // As at launch: the root object first, then the store, whose error screens go on it.
        main = zvtest::makeMain();
        store = MySqlLite::getLocal("zarvik5");
        main->so = store;
    }

    void shutdown() {
        DataIkouPop::releaseInstance();
        store.reset();
        if (main) {
            main->so.reset();
            main->myClickManager.reset();
        }
        MySqlLite::releaseAll();
        if (main && main->parent()) main->parent()->removeChild(main.get());
        main.reset();
        runtime.reset();
    }

    OneSQL& layer() { return *OneSQL::current(); }
    fs::path savePath() const { return storage / "zarvik5DB.db"; }
    fs::path backupPath() const { return storage / "zarvik5DB_BACKUP.db"; }
    fs::path tmpPath() const { return storage / "zarvik5DB.dbtmp"; }

    void frames(int n) {
        for (int i = 0; i < n; ++i) runtime->runFrame();
    }

    // Runs frames until `done`, letting each HTTP request finish in real time before
    // the next frame, so the virtual clock never outruns the loopback server. `done`
    // is also asked while a request waits (a test that lets a request time out stops
    // waiting once the server has seen it).
    bool settle(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (runtime->http().pendingCount() && !done() && std::chrono::steady_clock::now() < until) {
                runtime->http().poll();
                if (runtime->http().pendingCount()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            runtime->runFrame();
        }
        return done();
    }

    // A whole send on the current device; returns the callback's values.
    struct SendResult {
        int ok = -1;
        std::string savekey, rand_id;
    };
    SendResult send() {
        SendResult r;
        store->sendSaveData([&r](int ok, const std::string& k, const std::string& c) { r = {ok, k, c}; });
        settle([&] { return r.ok != -1; });
        return r;
    }
    int receive(const std::string& key, const std::string& check) {
        int result = -1;
        store->getSaveData(key, check, [&](int ok) { result = ok; });
        settle([&] { return result != -1; });
        return result;
    }

    // Device "a" with a marker, sent under the queued codes.
    void sendFromA(const std::string& marker = "from A") {
        launch("a");
        store->data["marker"] = SaveValue(marker);
        ASSERT_TRUE(store->flush());
        routes.queueCodes(kKey, kCheck);
        SendResult r = send();
        ASSERT_EQ(r.ok, 1);
        ASSERT_EQ(r.savekey, kKey);
    }

    // ---- the dialog ----
    DataIkouPopMc& dialog() { return *DataIkouPop::instance()->container(); }
    rt::DisplayObject* part(const std::string& path) { return dialog().findByPath(path).get(); }
    // Shown: on the stage, and it and every parent visible.
    bool shown(const std::string& path) {
        rt::DisplayObject* o = part(path);
        if (!o || !o->stage()) return false;
        for (; o; o = o->parent())
            if (!o->visible()) return false;
        return true;
    }
    std::string textOf(const std::string& path) {
        auto tf = dialog().textField(path);
        return tf ? tf->text() : "<no field>";
    }
    // A tap at the centre of a shown control; its handler runs on the next frame.
    void tap(const std::string& path) {
        ASSERT_TRUE(shown(path)) << path << " is not shown";
        rt::Rect b = part(path)->getBounds(&runtime->stage());
        double x = b.x + b.width / 2, y = b.y + b.height / 2;
        runtime->input().push({rt::InputRecord::Kind::Press, x, y});
        runtime->input().push({rt::InputRecord::Kind::Release, x, y});
        frames(2);
    }
    void typeInto(const std::string& path, const std::string& text) { dialog().textField(path)->insertText(text); }
};

}  // namespace transfertest
