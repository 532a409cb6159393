#pragma once
// Damaged and hostile save databases, written with libsqlite3 (never through the store),
// shared by the save-folder tests and the download tests: each case puts its file at a
// path, so one table serves as a save file, a backup or a downloaded save.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hostile {

namespace fs = std::filesystem;

// "P" rows, key to value; a nullopt value is a NULL cell.
using Rows = std::map<std::string, std::optional<std::string>>;

inline const char* kTableSql = "CREATE TABLE etc_data_zarvik5 (key TEXT NOT NULL PRIMARY KEY ASC, value TEXT, type TEXT)";

inline std::string fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void putBytes(const fs::path& p, const std::string& bytes) {
    fs::remove(p);
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// A database at `file`: an encoding, the table, the rows, then further statements.
inline void makeDb(const fs::path& file, const Rows& rows, const std::string& tableSql = kTableSql,
                   const std::vector<std::string>& extra = {}, const char* encoding = nullptr) {
    fs::remove(file);
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    if (encoding) {
        ASSERT_EQ(sqlite3_exec(h, (std::string("PRAGMA encoding='") + encoding + "'").c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ASSERT_EQ(sqlite3_exec(h, tableSql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    for (const auto& [k, v] : rows) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "INSERT INTO etc_data_zarvik5 (key, value, type) VALUES (?1, ?2, 'P')", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, k.c_str(), -1, SQLITE_TRANSIENT);
        if (v) sqlite3_bind_text(st, 2, v->c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(h);
        sqlite3_finalize(st);
    }
    for (const auto& sql : extra) EXPECT_EQ(sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(h);
    sqlite3_close_v2(h);
}

struct HostileFile {
    enum Kind {
        NoTable,   // holds no save (no table, or one without values): the backup is restored without asking
        Damaged,   // unusable: never installed, never restored over, never destroyed
        Readable,  // a save the store reads and writes on (texts converted, NULLs overwritten)
    };
    const char* name;
    Kind kind;
    // Puts the file at `target`, holding `rows` where the case keeps rows at all.
    std::function<void(const fs::path& target, const Rows& rows)> place;
    bool saveFolderOnly = false;  // no bytes to download (a missing file, a pipe)
};

// A valid save holding the rows, then changed by `change`.
inline std::function<void(const fs::path&, const Rows&)> damaged(std::function<void(std::string&)> change) {
    return [change](const fs::path& target, const Rows& rows) {
        makeDb(target, rows);
        std::string bytes = fileBytes(target);
        change(bytes);
        putBytes(target, bytes);
    };
}

inline std::vector<HostileFile> hostileFiles() {
    using K = HostileFile;
    auto withNullRows = [](Rows rows) {
        rows["System.MigrationNo"] = std::nullopt;
        rows["System.LastLaunch"] = std::nullopt;
        return rows;
    };
    return {
        {"empty file", K::NoTable, [](const fs::path& t, const Rows&) { putBytes(t, ""); }},
        {"one byte", K::NoTable, [](const fs::path& t, const Rows&) { putBytes(t, "\x01"); }},
        {"deleted", K::NoTable, [](const fs::path& t, const Rows&) { fs::remove(t); }, true},
        {"database without the table", K::NoTable,
         [](const fs::path& t, const Rows&) { makeDb(t, {}, "CREATE TABLE other (x)"); }},
        {"garbage", K::Damaged,
         [](const fs::path& t, const Rows&) { putBytes(t, "this is not a database\n" + std::string(5000, 'x')); }},
        {"truncated to half", K::Damaged, damaged([](std::string& b) { b.resize(b.size() / 2); })},
        {"header flipped", K::Damaged, damaged([](std::string& b) { b[0] ^= 0x20; })},
        {"page type flipped", K::Damaged, damaged([](std::string& b) { b[4096] = char(0x77); })},
        {"a pipe", K::Damaged, [](const fs::path& t, const Rows&) { fs::remove(t); ASSERT_EQ(::mkfifo(t.c_str(), 0600), 0); }, true},
        {"a folder", K::Damaged, [](const fs::path& t, const Rows&) { fs::remove(t); fs::create_directory(t); }, true},
        {"a CHECK on the value", K::Damaged,
         [](const fs::path& t, const Rows& rows) {
             makeDb(t, rows, "CREATE TABLE etc_data_zarvik5 (key TEXT NOT NULL PRIMARY KEY ASC, value TEXT CHECK (length(value) < 16), type TEXT)");
         }},
        {"a key that ignores case", K::Damaged,
         [](const fs::path& t, const Rows& rows) {
             makeDb(t, rows, "CREATE TABLE etc_data_zarvik5 (key TEXT NOT NULL PRIMARY KEY ASC COLLATE NOCASE, value TEXT, type TEXT)");
         }},
        {"a unique value", K::Damaged,
         [](const fs::path& t, const Rows& rows) {
             makeDb(t, rows, "CREATE TABLE etc_data_zarvik5 (key TEXT NOT NULL PRIMARY KEY ASC, value TEXT UNIQUE, type TEXT)");
         }},
        {"a value that may not be NULL", K::Damaged,
         [](const fs::path& t, const Rows& rows) {
             makeDb(t, rows, "CREATE TABLE etc_data_zarvik5 (key TEXT NOT NULL PRIMARY KEY ASC, value TEXT NOT NULL, type TEXT)");
         }},
        {"other columns", K::Damaged,
         [](const fs::path& t, const Rows& rows) { makeDb(t, rows, "CREATE TABLE etc_data_zarvik5 (key TEXT, value TEXT, type TEXT, x TEXT)"); }},
        {"an empty table", K::NoTable, [](const fs::path& t, const Rows&) { makeDb(t, {}); }},
        {"only NULL values", K::NoTable,
         [](const fs::path& t, const Rows& rows) {
             Rows nulls;
             for (const auto& [k, v] : rows) nulls[k] = std::nullopt;
             nulls["System.MigrationNo"] = std::nullopt;
             makeDb(t, nulls);
         }},
        {"UTF-16le", K::Readable, [](const fs::path& t, const Rows& rows) { makeDb(t, rows, kTableSql, {}, "UTF-16le"); }},
        {"UTF-16be", K::Readable, [](const fs::path& t, const Rows& rows) { makeDb(t, rows, kTableSql, {}, "UTF-16be"); }},
        {"NULL values", K::Readable, [withNullRows](const fs::path& t, const Rows& rows) { makeDb(t, withNullRows(rows)); }},
        {"a NULL type", K::Readable,
         [](const fs::path& t, const Rows& rows) {
             makeDb(t, rows, kTableSql, {"INSERT INTO etc_data_zarvik5 VALUES ('System.PlayTimeSec', '12', NULL)"});
         }},
    };
}

}  // namespace hostile
