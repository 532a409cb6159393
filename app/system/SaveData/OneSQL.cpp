#include "system/SaveData/OneSQL.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "Main.h"
#include "rt/core/runtime.h"
#include "system/SaveData/SaveErrorScreen.h"
#include "system/SaveData/SaveErrorTexts.h"
#include "tessary/core/Log.h"

namespace fs = std::filesystem;

std::unique_ptr<OneSQL> OneSQL::instance_;

namespace {

constexpr const char* kLogName = "OneSQL";

rt::Runtime& runtime() {
    rt::Runtime* r = rt::Runtime::current();
    if (!r) throw std::logic_error("OneSQL needs a running runtime");
    return *r;
}

// The settings SQLite recommends for files that may come from elsewhere: no schema
// code is trusted, no extensions, no writable schema, and pages are checked as read.
void applyDefensiveSettings(sqlite3* db) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    // The save format has no triggers or views; one in a foreign file must not run.
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_exec(db, "PRAGMA cell_size_check=ON; PRAGMA mmap_size=0;", nullptr, nullptr, nullptr);
}

// One-row pragma; nullopt when it failed.
std::optional<std::string> pragmaText(sqlite3* db, const char* sql, std::string* error) {
    sqlite3_stmt* st = nullptr;
    std::optional<std::string> out;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
        int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            out = t ? reinterpret_cast<const char*>(t) : "";
        } else if (rc == SQLITE_DONE) {
            out = "";
        }
    }
    if (!out && error) *error = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    return out;
}

SaveValue columnValue(sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER: return SaveValue(int64_t(sqlite3_column_int64(st, i)));
        case SQLITE_FLOAT: return SaveValue(sqlite3_column_double(st, i));
        case SQLITE_NULL: return SaveValue::null();
        default: {
            // As UTF-8 text whatever the file's encoding: SQLite converts a UTF-16 file's
            // texts (a blob would hand out the file's raw bytes).
            const unsigned char* p = sqlite3_column_text(st, i);
            int n = sqlite3_column_bytes(st, i);
            return SaveValue(std::string(p ? reinterpret_cast<const char*>(p) : "", size_t(n)));
        }
    }
}

int bindValue(sqlite3_stmt* st, int index, const SaveValue& v) {
    switch (v.type()) {
        case SaveValue::Type::Undefined:
        case SaveValue::Type::Null: return sqlite3_bind_null(st, index);
        case SaveValue::Type::Bool: return sqlite3_bind_int(st, index, v.toBool() ? 1 : 0);
        case SaveValue::Type::Number: {
            double n = v.toNumber();
            if (std::trunc(n) == n && std::fabs(n) < 9.2e18) return sqlite3_bind_int64(st, index, sqlite3_int64(n));
            return sqlite3_bind_double(st, index, n);
        }
        default: {
            std::string t = v.toText();
            return sqlite3_bind_text(st, index, t.data(), int(t.size()), SQLITE_TRANSIENT);
        }
    }
}

}  // namespace

// ---- the instance ----

OneSQL* OneSQL::getInstance(const std::string& appPrefix, const std::vector<std::string>* copyTables,
                            const std::string& SD_PATH) {
    if (instance_) return instance_.get();
    instance_.reset(new OneSQL(appPrefix));
    instance_->open(copyTables);
    return instance_.get();
}

OneSQL* OneSQL::current() { return instance_.get(); }

void OneSQL::releaseInstance() {
    if (!instance_) return;
    for (Connection c : {Connection::Read, Connection::Write, Connection::Master}) instance_->closeConnection(c);
    if (auto* p = instance_->screen_->parent()) p->removeChild(instance_->screen_.get());
    instance_.reset();
}

OneSQL::OneSQL(std::string name) : name_(std::move(name)) { screen_ = std::make_shared<SaveErrorScreen>(); }

OneSQL::~OneSQL() {
    for (Connection c : {Connection::Read, Connection::Write, Connection::Master}) closeConnection(c);
    if (lockFd_ >= 0) ::close(lockFd_);  // releases the folder's lock
}

void OneSQL::open(const std::vector<std::string>* copyTables) {
    rt::Runtime& rt = runtime();
    rt::FileSystem& files = rt.files();
    userDB_ = files.storagePath(name_ + "DB.db");
    tmpDB_ = files.storagePath(name_ + "DB.dbtmp");
    backupDB_ = files.storagePath(name_ + "DB_BACKUP.db");
    masterDB_ = files.appPath(name_ + "DB_Master.db");
    if (userDB_.empty() || backupDB_.empty() || masterDB_.empty())
        throw std::logic_error("the store name does not make a file name: " + name_);
    std::error_code ec;
    fs::create_directories(userDB_.parent_path(), ec);

    // Nothing of the folder is touched while another game holds it.
    if (!lockStorage()) {
        Log::logWarning(kLogName, "another game holds the storage folder");
        showInUse();
        return;
    }
    removeLeftoverCopies();
    if (!files.exists(backupDB_)) firstFLg = 1;

    std::optional<uint64_t> freeBytes = files.freeSpaceBytes(userDB_);
    if (!freeBytes) Log::logWarning(kLogName, "the free space of the save folder cannot be measured");
    freeSpaceAtLaunch_ = freeBytes.value_or(0);
    if (freeBytes && *freeBytes < kRequiredFreeBytes) {
        disp_err_pop(SaveErrorTexts::freeSpaceMessage(*freeBytes));
        return;
    }

    masterWritable_ = rt.device().os.find("Windows") != std::string::npos;
    if (!masterWritable_ && !files.exists(masterDB_)) {
        disp_err_pop(SaveErrorTexts::masterMissingMessage());
        return;
    }

    restoreEmptySave();
    _open();
    if (copyTables && isWorking()) copyMasterTables(*copyTables);
}

bool OneSQL::lockStorage() {
    fs::path lockFile = userDB_;
    lockFile += ".lock";
    lockFd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ < 0) {
        // A folder that takes no lock file takes no save either: the opens report it.
        Log::logWarning(kLogName, "the storage folder's lock file cannot be made");
        return true;
    }
    // Only another holder refuses the folder; storage without locks goes on unlocked.
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) return true;
    ::close(lockFd_);
    lockFd_ = -1;
    return false;
}

void OneSQL::showInUse() { disp_err_pop(SaveErrorTexts::inUseMessage()); }

void OneSQL::removeLeftoverCopies() {
    std::error_code ec;
    std::vector<std::string> prefixes;
    for (const fs::path* p : {&userDB_, &backupDB_, &tmpDB_}) prefixes.push_back("." + p->filename().string() + ".tmp-");
    for (const auto& entry : fs::directory_iterator(userDB_.parent_path(), ec)) {
        std::string name = entry.path().filename().string();
        for (const auto& prefix : prefixes) {
            if (name.compare(0, prefix.size(), prefix) != 0) continue;
            std::error_code rm;
            if (fs::remove(entry.path(), rm)) Log::logWarning(kLogName, "removed the leftover copy " + name);
            break;
        }
    }
}

void OneSQL::restoreEmptySave() {
    SaveState save = checkSaveFile(userDB_, tableName(), false);
    // A table without values holds no save either (playing on would start a new
    // player and later copy it over the backup).
    if (save != SaveState::Missing && save != SaveState::NoTable && save != SaveState::Empty) return;
    std::string why;
    SaveState backup = checkSaveFile(backupDB_, tableName(), false, &why);
    if (backup == SaveState::Busy) return;
    if (backup == SaveState::Sound) {
        // The save holds nothing the backup lacks, so the restore loses nothing.
        autoRekabari = 1;
        if (restoreFromBackup(true)) {
            Log::logWarning(kLogName, "the save file held no save table and was restored from the backup");
        } else if (storageRefusesWrites()) {
            disp_err_pop(SaveErrorTexts::writeFailedMessage(freeSpaceAtLaunch_));
        } else {
            // Playing on would start a new player and later copy it over the backup.
            disp_err_pop(SaveErrorTexts::saveLoadMessage(1, fileDateToString(backupDB_)),
                         SaveErrorTexts::restoreButtonLabel(), [this] { _backup(); });
        }
    } else if (backup == SaveState::Unusable) {
        // A damaged backup may still be read by hand: kept aside, and the launch is a first one.
        Log::logWarning(kLogName, "the backup is unusable (" + why + ") and is kept aside");
        if (moveAside(backupDB_)) firstFLg = 1;
    }
}

// ---- connections ----

sqlite3* OneSQL::openChecked(const fs::path& path, int flags, std::string* error, bool* busy) {
    if (busy) *busy = false;
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    if (fs::exists(st) && !fs::is_regular_file(st)) {
        if (error) *error = "not a regular file";
        return nullptr;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        if (error) *error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return nullptr;
    }
    applyDefensiveSettings(db);
    // A lock held by another process is waited for, not taken for damage.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Reads every page: a file that is no database, or a damaged one, fails here rather
    // than at the first statement. A hot journal left by a crash is rolled back here.
    std::string err;
    auto check = pragmaText(db, "PRAGMA quick_check", &err);
    if (!check || *check != "ok") {
        if (error) *error = check ? "quick_check: " + *check : err;
        int primary = sqlite3_extended_errcode(db) & 0xFF;
        if (busy && !check) *busy = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
        sqlite3_close_v2(db);
        return nullptr;
    }
    return db;
}

namespace {

// Every row of a query as texts; nullopt when it fails.
std::optional<std::vector<std::vector<std::string>>> textRows(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return std::nullopt;
    }
    std::vector<std::vector<std::string>> out;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const unsigned char* t = sqlite3_column_text(st, i);
            row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
        }
        out.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return std::nullopt;
    return out;
}

std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Whether a table definition says no more than the store's own: its words and
// punctuation only (quoted names unquoted), so a CHECK, COLLATE, DEFAULT, REFERENCES,
// a literal or a comment refuses it.
bool isPlainTableDefinition(const std::string& sql, const std::string& table) {
    const std::vector<std::string> allowed = {"CREATE", "TABLE", "IF",  "NOT", "EXISTS", "NULL",
                                              "PRIMARY", "KEY", "ASC", "TEXT", "VALUE", "TYPE", upper(table)};
    for (size_t i = 0; i < sql.size();) {
        unsigned char c = static_cast<unsigned char>(sql[i]);
        if (std::isspace(c) || c == '(' || c == ')' || c == ',') {
            ++i;
            continue;
        }
        std::string word;
        if (c == '"' || c == '`' || c == '[') {
            char close = c == '[' ? ']' : char(c);
            size_t end = sql.find(close, i + 1);
            if (end == std::string::npos) return false;
            word = sql.substr(i + 1, end - i - 1);
            i = end + 1;
        } else if (std::isalnum(c) || c == '_') {
            size_t end = i;
            while (end < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[end])) || sql[end] == '_')) ++end;
            word = sql.substr(i, end - i);
            i = end;
        } else {
            return false;
        }
        if (std::find(allowed.begin(), allowed.end(), upper(word)) == allowed.end()) return false;
    }
    return true;
}

}  // namespace

bool OneSQL::checkSaveSchema(sqlite3* db, const std::string& table, bool onlyTheTable, bool* hasTable,
                             std::string* why) {
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    *hasTable = false;
    auto schema = textRows(db, "SELECT type, name, tbl_name, sql FROM sqlite_schema");
    if (!schema) return fail("the schema cannot be read");
    for (const auto& r : *schema) {
        const std::string &type = r[0], &name = r[1], &owner = r[2];
        if (type == "table" && name == table) {
            *hasTable = true;
            if (!isPlainTableDefinition(r[3], table)) return fail("the save table has constraints: " + r[3]);
        } else if (type == "index" && owner == table) {
            // The key's own index alone: any other could refuse or reorder writes.
            if (name != "sqlite_autoindex_" + table + "_1") return fail("the save table has the index " + name);
        } else if (type == "trigger" || type == "view" || onlyTheTable) {
            return fail("the schema holds " + type + " " + name);
        }
    }
    if (!*hasTable) return true;

    // key, value and type, all TEXT, the key the primary key; no hidden or generated columns.
    auto cols = textRows(db, "PRAGMA table_xinfo(\"" + table + "\")");
    if (!cols || cols->size() != 3) return fail("the save table has other columns");
    const char* names[] = {"key", "value", "type"};
    for (size_t i = 0; i < 3; ++i) {
        const auto& c = cols->at(i);  // cid, name, type, notnull, dflt_value, pk, hidden
        bool pk = c.at(5) == "1";
        bool notNullOk = i == 0 || c.at(3) == "0";
        if (c.at(1) != names[i] || upper(c.at(2)) != "TEXT" || pk != (i == 0) || c.at(6) != "0" || !notNullOk ||
            !c.at(4).empty())
            return fail("the save table has other columns");
    }
    auto fks = textRows(db, "PRAGMA foreign_key_list(\"" + table + "\")");
    if (!fks || !fks->empty()) return fail("the save table has foreign keys");
    return true;
}

bool OneSQL::holdsValues(sqlite3* db, const std::string& table) {
    auto rows = textRows(db, "SELECT 1 FROM \"" + table + "\" WHERE value IS NOT NULL LIMIT 1");
    return rows && !rows->empty();
}

OneSQL::SaveState OneSQL::checkSaveFile(const fs::path& path, const std::string& table, bool onlyTheTable,
                                        std::string* why) {
    std::error_code ec;
    fs::file_status st = fs::symlink_status(path, ec);
    if (!fs::exists(st)) return SaveState::Missing;
    std::string err;
    bool busy = false;
    sqlite3* db = openChecked(path, SQLITE_OPEN_READONLY, &err, &busy);
    if (!db) {
        if (why) *why = err;
        return busy ? SaveState::Busy : SaveState::Unusable;
    }
    bool hasTable = false;
    // The full check (indices against their tables too): the file is about to replace a save.
    auto integrity = textRows(db, "PRAGMA integrity_check");
    bool ok = integrity && integrity->size() == 1 && integrity->at(0).at(0) == "ok";
    if (!ok && why) *why = "the integrity check fails";
    ok = ok && checkSaveSchema(db, table, onlyTheTable, &hasTable, why);
    bool values = ok && hasTable && holdsValues(db, table);
    sqlite3_close_v2(db);
    if (!ok) return SaveState::Unusable;
    if (!hasTable) {
        if (why) *why = "the save table is missing";
        return SaveState::NoTable;
    }
    if (!values) {
        if (why) *why = "the save table holds no value";
        return SaveState::Empty;
    }
    return SaveState::Sound;
}

sqlite3*& OneSQL::handle(Connection c) {
    switch (c) {
        case Connection::Read: return conn;
        case Connection::Write: return connIns;
        case Connection::Master: return connMaster;
    }
    return conn;
}

bool OneSQL::openConnection(Connection c) {
    std::string err;
    sqlite3* db = nullptr;
    lastOpenBusy_ = false;
    switch (c) {
        case Connection::Write:
            writeReadOnly_ = false;
            db = openChecked(userDB_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &err, &lastOpenBusy_);
            if (!db && storageRefusesWrites()) writeReadOnly_ = true;
            if (db && sqlite3_db_readonly(db, "main") == 1) {
                // SQLite falls back to reading a write-protected file.
                err = "the save file is read-only";
                writeReadOnly_ = true;
                sqlite3_close_v2(db);
                db = nullptr;
            }
            if (db) {
                // Every write must succeed on the table: one the store cannot write
                // safely counts as damaged.
                bool hasTable = false;
                if (!checkSaveSchema(db, tableName(), false, &hasTable, &err)) {
                    sqlite3_close_v2(db);
                    db = nullptr;
                }
            }
            if (db) {
                // Rollback journal, deleted at every commit, and a full sync: the file alone
                // is the committed state, which is what the whole-file backup copies.
                auto mode = pragmaText(db, "PRAGMA journal_mode=DELETE", &err);
                bool ok = mode && *mode == "delete" && pragmaText(db, "PRAGMA synchronous=FULL", &err);
                if (!ok) {
                    if (mode && err.empty()) err = "journal mode " + *mode;
                    sqlite3_close_v2(db);
                    db = nullptr;
                }
            }
            break;
        case Connection::Read: db = openChecked(userDB_, SQLITE_OPEN_READONLY, &err, &lastOpenBusy_); break;
        case Connection::Master:
            db = openChecked(masterDB_, masterWritable_ ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY,
                             &err);
            break;
    }
    if (!db) {
        const char* which = c == Connection::Write ? "write" : c == Connection::Read ? "read" : "master";
        Log::logWarning(kLogName, std::string("cannot open the ") + which + " connection: " + err);
        return false;
    }
    handle(c) = db;
    if (c == Connection::Write && !writeOpenedOnce_) {
        writeOpenedOnce_ = true;
        // A first launch starts with a backup of the new file; a failed copy is retried
        // at the next backup refresh.
        if (firstFLg && !runtime().files().copy(userDB_, backupDB_, true)) backUpupdFlg = 1;
    }
    return true;
}

void OneSQL::finalizeStatements(sqlite3* db) {
    for (auto it = statements_.begin(); it != statements_.end();) {
        if (it->first.first == db) {
            sqlite3_finalize(it->second);
            it = statements_.erase(it);
        } else {
            ++it;
        }
    }
}

void OneSQL::closeConnection(Connection c) {
    sqlite3*& db = handle(c);
    if (!db) return;
    if (c == Connection::Write && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    finalizeStatements(db);
    sqlite3_close_v2(db);
    db = nullptr;
}

void OneSQL::_open() {
    if (openErrFlg == 4) return;
    int code = 0;
    // A save another process holds locked is left as it is: no restore, no move.
    auto inUse = [this] {
        if (!lastOpenBusy_) return false;
        Log::logWarning(kLogName, "the save file is locked by another process");
        showInUse();
        return true;
    };
    if (!connIns && !openConnection(Connection::Write)) {
        code = 2;
        if (inUse()) return;
    }
    if (!conn && !openConnection(Connection::Read)) {
        code = 1;
        if (inUse()) return;
    }
    if (!connMaster && !openConnection(Connection::Master)) code = 3;
    openErrFlg = code;

    // The read connection of a file that could not be made fails as well (code 1).
    if ((code == 1 || code == 2) && writeReadOnly_) {
        // Storage that refuses writes is no damaged save: nothing to restore.
        disp_err_pop(SaveErrorTexts::writeFailedMessage(freeSpaceAtLaunch_));
        return;
    }
    if ((code == 1 || code == 2) && !autoRekabari) {
        autoRekabari = 1;
        rt::FileSystem& files = runtime().files();
        auto saveTime = files.modificationTimeMs(userDB_);
        auto backupTime = files.modificationTimeMs(backupDB_);
        // Only when the backup cannot be older than what the save file holds.
        if (saveTime && backupTime && *saveTime <= *backupTime) {
            openErrFlg = 0;
            if (restoreFromBackup(true)) {
                Log::logWarning(kLogName, "the save file could not be opened and was restored from the backup");
                _open();
                return;
            }
            openErrFlg = code;  // no usable backup: the player is asked, the save kept
        }
    }
    if (code == 3) disp_err_pop(SaveErrorTexts::masterLoadMessage(code));
    else if (code == 1 || code == 2)
        disp_err_pop(SaveErrorTexts::saveLoadMessage(code, fileDateToString(backupDB_)),
                     SaveErrorTexts::restoreButtonLabel(), [this] { _backup(); });
}

void OneSQL::_close() {
    if (openErrFlg == 4) return;
    for (Connection c : {Connection::Read, Connection::Write, Connection::Master}) closeConnection(c);
}

void OneSQL::removeSaveSideFiles() {
    rt::FileSystem& files = runtime().files();
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        fs::path p = userDB_;
        p += suffix;
        if (files.exists(p)) files.remove(p);
    }
}

bool OneSQL::replaceSaveWith(const fs::path& source) {
    closeConnection(Connection::Write);
    closeConnection(Connection::Read);
    removeSaveSideFiles();
    return runtime().files().copy(source, userDB_, true);
}

bool OneSQL::storageRefusesWrites() const {
    std::error_code ec;
    const fs::path& target = fs::exists(userDB_, ec) ? userDB_ : userDB_.parent_path();
    return ::access(target.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM);
}

bool OneSQL::moveAside(const fs::path& file) {
    std::error_code ec;
    fs::path aside;
    int64_t stamp = runtime().clock().epochMs();
    for (int n = 0;; ++n) {
        aside = file;
        aside += ".damaged-" + std::to_string(stamp) + (n ? "-" + std::to_string(n) : "");
        if (!fs::exists(fs::symlink_status(aside, ec))) break;
    }
    fs::rename(file, aside, ec);
    if (ec) {
        Log::logError(kLogName, "cannot move " + file.filename().string() + " aside: " + ec.message());
        return false;
    }
    // A journal belongs to its file: it goes along, so it is never played into another.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        fs::path side = file, sideAside = aside;
        side += suffix;
        sideAside += suffix;
        std::error_code sec;
        if (fs::exists(fs::symlink_status(side, sec))) fs::rename(side, sideAside, sec);
    }
    Log::logWarning(kLogName, file.filename().string() + " is kept as " + aside.filename().string());
    return true;
}

bool OneSQL::restoreFromBackup(bool keepReplaced) {
    std::string why;
    // A backup without values is still a sound copy (the transfer's rollback puts back
    // the copy it has just made); whether one is worth restoring is the caller's choice.
    SaveState backup = checkSaveFile(backupDB_, tableName(), false, &why);
    if (backup != SaveState::Sound && backup != SaveState::Empty) {
        Log::logWarning(kLogName, "the backup cannot be restored: " + why);
        return false;
    }
    closeConnection(Connection::Write);
    closeConnection(Connection::Read);
    std::error_code ec;
    fs::file_status st = fs::symlink_status(userDB_, ec);
    bool holdsSomething = fs::exists(st) && !(fs::is_regular_file(st) && fs::file_size(userDB_, ec) == 0);
    if (keepReplaced && holdsSomething && !moveAside(userDB_)) return false;
    return replaceSaveWith(backupDB_);
}

// ---- backup and restore ----

void OneSQL::backupEXE() {
    if (openErrFlg != 0 || backUpupdFlg == 0 || flushFlg) return;
    rt::FileSystem& files = runtime().files();
    bool wasOpen = connIns != nullptr || reopenWriteAtBackup_;
    closeConnection(Connection::Write);
    bool ok = openConnection(Connection::Write);
    if (ok) {
        // The copy is whole only with no transaction open and no journal beside the file.
        fs::path journal = userDB_;
        journal += "-journal";
        ok = sqlite3_get_autocommit(connIns) && (!conn || sqlite3_get_autocommit(conn)) && !files.exists(journal);
        // Only a real save replaces the backup: a save file deleted or emptied under the
        // running game reopens as a new, empty database.
        bool hasTable = false;
        std::string why;
        ok = ok && checkSaveSchema(connIns, tableName(), false, &hasTable, &why) && hasTable;
        // Nor does a save without values replace a backup holding some.
        ok = ok && (holdsValues(connIns, tableName()) || checkSaveFile(backupDB_, tableName(), false) != SaveState::Sound);
        ok = ok && files.copy(userDB_, backupDB_, true);
    }
    if (!wasOpen) closeConnection(Connection::Write);
    // A write connection that could not be reopened is tried again at the next refresh.
    reopenWriteAtBackup_ = wasOpen && !connIns;
    if (ok) backUpupdFlg = 0;
    else Log::logWarning(kLogName, "the backup copy failed; it is tried again at the next refresh");
}

void OneSQL::_backup() {
    if (backFlg) return;
    backFlg = 1;
    if (restoreFromBackup(true)) {
        backUpupdFlg = 0;
        disp_err_pop(SaveErrorTexts::restoreDoneMessage());
    } else {
        disp_err_pop(SaveErrorTexts::restoreFailedMessage());
    }
}

// ---- statements ----

sqlite3_stmt* OneSQL::prepared(Connection c, const std::string& sql) {
    sqlite3* db = handle(c);
    auto key = std::make_pair(db, sql);
    if (auto it = statements_.find(key); it != statements_.end()) return it->second;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return nullptr;
    }
    if (!st) return nullptr;  // only a comment or blanks
    statements_[key] = st;
    return st;
}

bool OneSQL::run(Connection c, const std::string& sql, const std::function<bool(sqlite3_stmt*)>& bind) {
    if (!isWorking()) return false;
    sqlite3* db = handle(c);
    if (!db) return false;
    lastSql = sql;
    sqlite3_stmt* st = prepared(c, sql);
    if (!st) {
        showStatementError(db, sqlite3_extended_errcode(db));
        return false;
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (!bind(st)) {
        showStatementError(db, sqlite3_extended_errcode(db));
        return false;
    }
    Result r;
    for (int i = 0; i < sqlite3_column_count(st); ++i) r.columns.push_back(sqlite3_column_name(st, i));
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::vector<SaveValue> row;
        row.reserve(r.columns.size());
        for (int i = 0; i < int(r.columns.size()); ++i) row.push_back(columnValue(st, i));
        r.rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        showStatementError(db, rc);
        sqlite3_reset(st);
        return false;
    }
    // Reset at once: an idle statement holds no lock, so nothing is open during a copy.
    sqlite3_reset(st);
    lastResult = std::move(r);
    cursor = 0;
    return true;
}

bool OneSQL::execute_in(Connection c, const std::string& sql, const Params& param) {
    return run(c, sql, [&](sqlite3_stmt* st) {
        for (size_t i = 0; i < param.size(); ++i)
            if (bindValue(st, int(i) + 1, param[i]) != SQLITE_OK) return false;
        return true;
    });
}

bool OneSQL::execute_in(Connection c, const std::string& sql, const NamedParams& param) {
    return run(c, sql, [&](sqlite3_stmt* st) {
        for (const auto& [name, value] : param) {
            int index = sqlite3_bind_parameter_index(st, name.c_str());
            if (index == 0 || bindValue(st, index, value) != SQLITE_OK) return false;
        }
        return true;
    });
}

void OneSQL::showStatementError(sqlite3* db, int rc) {
    int primary = rc & 0xFF;
    // Another process still holds the save after the wait: stopped, every file left as it is.
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        showInUse();
        return;
    }
    // Storage that fails or refuses a write (a full disk, read-only storage).
    if (primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_READONLY || primary == SQLITE_PERM ||
        primary == SQLITE_CANTOPEN) {
        disp_err_pop(SaveErrorTexts::writeFailedMessage(freeSpaceAtLaunch_));
        return;
    }
    std::string message = sqlite3_errmsg(db);
    std::string full = std::string("SQLite error ") + std::to_string(rc) + " (" + sqlite3_errstr(rc) + "): " + message;
    disp_err_pop(SaveErrorTexts::statementErrorMessage(rc, message, full));
}

bool OneSQL::beginFlush() {
    if (!isWorking() || !connIns) return false;
    if (!execute_in(Connection::Write, "BEGIN")) return false;
    flushFlg = 1;
    return true;
}

bool OneSQL::commitFlush() {
    bool ok = execute_in(Connection::Write, "COMMIT");
    if (!ok) rollbackFlush();
    flushFlg = 0;
    return ok;
}

void OneSQL::rollbackFlush() {
    if (connIns && !sqlite3_get_autocommit(connIns)) sqlite3_exec(connIns, "ROLLBACK", nullptr, nullptr, nullptr);
    flushFlg = 0;
}

void OneSQL::copyMasterTables(const std::vector<std::string>& tables) {
    for (const std::string& t : tables) {
        if (!execute_in(Connection::Master,
                        "SELECT sql FROM sqlite_master WHERE tbl_name = ?1 AND type IN ('table', 'index') "
                        "AND sql IS NOT NULL ORDER BY type DESC",
                        Params{SaveValue(t)}))
            return;
        Result defs = lastResult;
        for (const auto& row : defs.rows) {
            std::string sql = row.at(0).toText();
            for (const char* what : {"CREATE TABLE ", "CREATE INDEX ", "CREATE UNIQUE INDEX "}) {
                std::string w = what;
                if (sql.compare(0, w.size(), w) == 0) {
                    sql = w + "IF NOT EXISTS " + sql.substr(w.size());
                    break;
                }
            }
            if (!execute_in(Connection::Write, sql)) return;
        }
    }
}

// ---- files ----

uint64_t OneSQL::getDBSize() const { return runtime().files().size(userDB_).value_or(0); }

uint64_t OneSQL::getSpaceSIze() const { return runtime().files().freeSpaceBytes(userDB_).value_or(0); }

std::string OneSQL::fileDateToString(const fs::path& file) {
    auto ms = runtime().files().modificationTimeMs(file);
    if (!ms) return {};
    rt::DateParts d = rt::localDateParts(*ms);
    return std::to_string(d.year) + "年" + std::to_string(d.month) + "月" + std::to_string(d.day) + "日 " +
           std::to_string(d.hour) + "時" + std::to_string(d.minute) + "分" + std::to_string(d.second) + "秒";
}

// ---- the error screen ----

void OneSQL::disp_err_pop(const std::string& errMSG, const std::optional<std::string>& btnMsg,
                          std::function<void()> _func) {
    openErrFlg = 4;
    std::string first;
    for (size_t start = 0; start <= errMSG.size() && first.empty();) {
        size_t end = errMSG.find('\n', start);
        if (end == std::string::npos) end = errMSG.size();
        first = errMSG.substr(start, end - start);
        start = end + 1;
    }
    Log::logError(kLogName, "storage stopped: " + first);
    screen_->show(*Main::getInstance(), errMSG, btnMsg, std::move(_func));
}
