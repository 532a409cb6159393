/*
 * Keeps a live map of save values in step with one SQLite table per store name. getLocal()
 * attaches the process-wide SQL layer and fills both `data` and its reference copy `dataLast`;
 * callers edit `data`, and flush() stores the differences between the two. The generic statements
 * bypass both maps and go straight to the layer, sharing its last result, cursor and flush flag,
 * so a query's rows must be fetched before another statement succeeds. After releaseAll(), a store
 * that a caller still holds answers storage calls with false, zero or nothing.
 */
#include "system/SaveData/MySqlLite.h"

#include <sqlite3.h>

#include <cctype>
#include <stdexcept>

#include "Main.h"
#include "rt/core/runtime.h"
#include "system/MyHTTP.h"
#include "system/SaveData/OneSQL.h"
#include "system/SaveData/SaveKeyRules.h"
#include "system/SaveData/SaveValueCodec.h"
#include "tessary/core/Log.h"

namespace {

using Conn = OneSQL::Connection;

// A quote inside the name is doubled, so a"b becomes "a""b" and cannot end the identifier early.
std::string quoteIdentifier(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::map<std::string, std::shared_ptr<MySqlLite>>& MySqlLite::stores() {
    static std::map<std::string, std::shared_ptr<MySqlLite>> s;
    return s;
}

std::shared_ptr<MySqlLite>& MySqlLite::first() {
    static std::shared_ptr<MySqlLite> f;
    return f;
}

std::shared_ptr<MySqlLite> MySqlLite::getLocal(const std::string& appPrefix, const std::vector<std::string>* copyTables,
                                               const std::string& SD_PATH) {
    auto& all = stores();
    if (auto it = all.find(appPrefix); it != all.end()) return it->second;
    std::shared_ptr<MySqlLite> store(new MySqlLite(appPrefix));
    // OneSQL has a single instance: a second store name gets the layer opened for the first, its
    // table goes into that same file, and its copyTables are not used.
    store->layer_ = OneSQL::getInstance(appPrefix, copyTables, SD_PATH);
    store->readAll();
    all[appPrefix] = store;
    if (!first()) first() = store;
    return store;
}

std::shared_ptr<MySqlLite> MySqlLite::getInstance() { return first(); }

void MySqlLite::releaseAll() {
    // Callers may still own a store through their shared_ptr, so its raw layer pointer is cleared
    // before releaseInstance() destroys the layer.
    for (auto& [name, store] : stores()) store->layer_ = nullptr;
    stores().clear();
    first().reset();
    OneSQL::releaseInstance();
}

MySqlLite::MySqlLite(std::string name) : name_(std::move(name)) {
    // The name becomes part of SQL and of file names: letters, digits and '_' only.
    bool ok = !name_.empty();
    for (char c : name_)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) ok = false;
    if (!ok) throw std::logic_error("invalid save store name: " + name_);
    table_ = "etc_data_" + name_;
    // One statement for both: a row left behind (a NULL value, a key the map lost)
    // is overwritten, never collided with.
    writeSql_ = "INSERT INTO " + table_ +
                " (key, value, type) VALUES (:key, :value, :type)"
                " ON CONFLICT (key) DO UPDATE SET value = excluded.value, type = excluded.type";
    deleteSql_ = "DELETE FROM " + table_ + " WHERE key = :key";
}

void MySqlLite::readAll() {
    data.clear();
    dataLast.clear();
    if (!layer_ || !layer_->isWorking()) return;
    // The table is created over the write connection first, because the read connection is opened
    // read-only and its SELECT would fail on a missing table.
    if (!layer_->execute_in(Conn::Write, "CREATE TABLE IF NOT EXISTS " + table_ +
                                             " (key TEXT NOT NULL PRIMARY KEY ASC, value TEXT, type TEXT)"))
        return;
    if (!layer_->execute_in(Conn::Read, "SELECT key, value, type FROM " + table_)) return;
    for (const auto& row : layer_->lastResult.rows) {
        if (row.size() < 3 || row[0].isNull()) continue;
        std::string key = row[0].toText();
        if (row[1].isNull()) {
            // No value at all: the store's null (the row goes at the next flush).
            data[key] = SaveValue::null();
            dataLast[key] = SaveValue::null();
            continue;
        }
        std::string text = row[1].toText();
        std::string type = row[2].isNull() ? std::string() : row[2].toText();
        bool cut = false;
        std::optional<SaveValue> v = SaveValueCodec::decode(type, text, SaveKeyRules::limitsFor(key), &cut);
        if (!v) {
            // Not a code of the format: kept as its text, and rewritten only when changed.
            Log::logWarning("MySqlLite", "unknown value type \"" + type + "\" of key " + key + ", read as text");
            v = SaveValueCodec::decodeScalar(text);
        }
        // `data` gets its own deep copy: if a list were shared with dataLast, editing it would
        // change both sides and flush() would see no difference.
        data[key] = v->deepCopy();
        if (cut) {
            // Nothing past the bound is ever read; the next flush writes the row as read.
            Log::logWarning("MySqlLite", "the list under " + key + " is longer than the game reads and is cut");
            // Leaving the key out of dataLast makes flush() treat it as having no stored value, so
            // the row is written without a comparison.
            continue;
        }
        dataLast[key] = *v;
    }
}

// A switch between list and scalar counts as a change in either direction. Lists are compared
// strictly, scalars loosely, so replacing a scalar by a loosely equal one keeps the old row and
// its old type.
bool MySqlLite::changed(const SaveValue& last, const SaveValue& current) {
    if (last.isList() != current.isList()) return true;
    if (last.isList()) return !last.strictEquals(current);
    return !last.looseEquals(current);
}

// Visits only the keys present in `data`: a row is deleted by setting its key to null, while
// erasing the key from the map leaves the row behind.
bool MySqlLite::flush() {
    if (torikomiSaikidou) return false;
    if (!layer_ || !layer_->connIns) return false;
    // Stopped by a storage error: nothing is written, and the caller is told so.
    if (!layer_->isWorking()) return false;
    if (!layer_->beginFlush()) return false;

    // Held apart until the commit succeeds: if the third of three statements fails, the first two
    // are rolled back as well and must not appear as stored in dataLast.
    std::vector<std::pair<std::string, SaveValue>> written;
    bool ok = true;
    for (auto& [key, current] : data) {
        auto it = dataLast.find(key);
        bool lastNull = it == dataLast.end() || it->second.isNull();
        if (current.isNull()) {
            // Deleted again even when already gone: null keys have no row.
            ok = layer_->execute_in(Conn::Write, deleteSql_, OneSQL::NamedParams{{":key", SaveValue(key)}});
            if (ok) written.emplace_back(key, SaveValue::null());
        } else {
            SaveValueCodec::Row row = SaveValueCodec::encode(current);
            if (!lastNull && !changed(it->second, current)) continue;
            ok = layer_->execute_in(
                Conn::Write, writeSql_,
                OneSQL::NamedParams{{":key", SaveValue(key)}, {":value", SaveValue(row.value)}, {":type", SaveValue(row.type)}});
            if (ok) written.emplace_back(key, current.deepCopy());
        }
        if (!ok) break;
        // Tells backupEXE() that its copy is out of date; while this flag is 0 it returns without
        // copying. A rollback leaves the flag set, which costs at most one extra copy.
        layer_->backUpupdFlg = 1;
    }

    // A failed statement has put up its screen and stopped the layer: nothing of this
    // flush reaches the file, and dataLast keeps mirroring the file.
    if (!ok || !layer_->isWorking()) {
        layer_->rollbackFlush();
        return false;
    }
    // commitFlush() rolls back by itself when COMMIT fails, so returning is enough here.
    if (!layer_->commitFlush()) return false;
    for (auto& [key, value] : written) dataLast[key] = std::move(value);
    return true;
}

MySqlLite::~MySqlLite() = default;

SaveTransfer& MySqlLite::transfer() {
    if (!transfer_) transfer_ = std::make_unique<SaveTransfer>(*this);
    return *transfer_;
}

MyHTTP* MySqlLite::transferClient() const { return transfer_ ? transfer_->client() : nullptr; }

void MySqlLite::sendSaveData(std::function<void(int, const std::string&, const std::string&)> res_func) {
    transfer().sendSaveData(std::move(res_func));
}

void MySqlLite::sendSaveCan(const std::string& savekey, const std::string& rand_id, std::function<void(int)> res_func) {
    transfer().sendSaveCan(savekey, rand_id, std::move(res_func));
}

void MySqlLite::getSaveData(const std::string& savekey, const std::string& rand_id, std::function<void(int)> res_func) {
    transfer().getSaveData(savekey, rand_id, std::move(res_func));
}

bool MySqlLite::isPlainSaveFile(const std::string& path, const std::string& table, std::string* why) {
    return SaveTransfer::isPlainSaveFile(path, table, why);
}

bool MySqlLite::holdsUsableValues(const std::string& path, const std::string& table, std::string* why) {
    return SaveTransfer::holdsUsableValues(path, table, why);
}

// ---- internal ----

void MySqlLite::backupEXE() {
    if (layer_) layer_->backupEXE();
}

// The rows of all three connections land in the layer's one lastResult, so a successful statement
// on any of them, even one that returns no rows, replaces a result still being fetched.
bool MySqlLite::selectActionMaster(const std::string& sql, const std::vector<SaveValue>& param) {
    return layer_ && layer_->execute_in(Conn::Master, sql, param);
}

bool MySqlLite::selectAction(const std::string& sql, const std::vector<SaveValue>& param) {
    return layer_ && layer_->execute_in(Conn::Read, sql, param);
}

bool MySqlLite::execute(const std::string& sql, const std::vector<SaveValue>& param) {
    return layer_ && layer_->execute_in(Conn::Write, sql, param);
}

// Counts all rows of the last result, including those fetchRow() has already handed out.
int MySqlLite::getResultLength() {
    if (!layer_ || !layer_->isWorking()) return 0;
    return int(layer_->lastResult.rows.size());
}

// Each call moves the shared cursor one row on, and the next successful statement sets it back to
// 0. Rows are keyed by column name, so of two columns with the same name only the later cell
// remains; an alias in the SQL keeps both.
std::optional<SaveRow> MySqlLite::fetchRow() {
    if (!layer_ || !layer_->isWorking()) return std::nullopt;
    const OneSQL::Result& r = layer_->lastResult;
    if (layer_->cursor >= r.rows.size()) return std::nullopt;
    const auto& cells = r.rows[layer_->cursor++];
    SaveRow row;
    for (size_t i = 0; i < r.columns.size() && i < cells.size(); ++i) row[r.columns[i]] = cells[i];
    return row;
}

bool MySqlLite::runGeneric(const std::string& sql, const std::vector<SaveValue>& param) {
    if (!layer_ || !layer_->isWorking()) return false;
    // SQLite refuses a BEGIN inside a transaction, so a call made during a flush joins it. Whoever
    // began that flush then commits or rolls back, and a failure here is only reported.
    bool own = !layer_->flushFlg;
    if (own && !layer_->beginFlush()) return false;
    bool ok = layer_->execute_in(Conn::Write, sql, param);
    if (ok) layer_->backUpupdFlg = 1;
    if (!own) return ok;
    if (!ok) {
        layer_->rollbackFlush();
        return false;
    }
    return layer_->commitFlush();
}

// Column names and the table are quoted and every value is bound, so no value can
// change what the statement does; `where` is SQL written by the caller.
bool MySqlLite::insertAction(const std::string& table, const std::map<std::string, SaveValue>& values) {
    // Without columns there is no valid statement to build, so the call fails before touching the
    // layer.
    if (values.empty()) return false;
    std::string cols, marks;
    std::vector<SaveValue> param;
    for (const auto& [col, v] : values) {
        if (!param.empty()) {
            cols += ", ";
            marks += ", ";
        }
        cols += quoteIdentifier(col);
        marks += "?";
        param.push_back(v);
    }
    // Names and values are collected in the same map order: {a: 1, b: 2} for table t gives INSERT
    // INTO "t" ("a", "b") VALUES (?, ?) with 1 and 2 bound.
    return runGeneric("INSERT INTO " + quoteIdentifier(table) + " (" + cols + ") VALUES (" + marks + ")", param);
}

bool MySqlLite::updateAction(const std::string& table, const std::map<std::string, SaveValue>& values,
                             const std::string& where, const std::vector<SaveValue>& param) {
    if (values.empty()) return false;
    std::string sets;
    std::vector<SaveValue> all;
    for (const auto& [col, v] : values) {
        if (!all.empty()) sets += ", ";
        sets += quoteIdentifier(col) + " = ?";
        all.push_back(v);
    }
    // The SET values come first, then those of the condition. With two columns set, the first
    // plain ? in `where` is parameter 3; a numbered ?1 there would read the first column's new
    // value instead.
    all.insert(all.end(), param.begin(), param.end());
    std::string sql = "UPDATE " + quoteIdentifier(table) + " SET " + sets;
    if (!where.empty()) sql += " WHERE " + where;
    return runGeneric(sql, all);
}

bool MySqlLite::deleteAction(const std::string& table, const std::string& where, const std::vector<SaveValue>& param) {
    std::string sql = "DELETE FROM " + quoteIdentifier(table);
    // An empty condition adds no WHERE, so the statement deletes every row of the table;
    // updateAction() likewise changes every row.
    if (!where.empty()) sql += " WHERE " + where;
    return runGeneric(sql, param);
}

uint64_t MySqlLite::getDBSize() const { return layer_ ? layer_->getDBSize() : 0; }
uint64_t MySqlLite::getSpaceSIze() const { return layer_ ? layer_->getSpaceSIze() : 0; }
std::string MySqlLite::getUserDB_PATH() const { return layer_ ? layer_->getUserDB_PATH() : std::string(); }
std::string MySqlLite::getbackupDB_PATH() const { return layer_ ? layer_->getbackupDB_PATH() : std::string(); }
std::string MySqlLite::getMsterDB_PATH() const { return layer_ ? layer_->getMsterDB_PATH() : std::string(); }

void MySqlLite::_open() {
    if (layer_) layer_->_open();
}

// Closing the write connection rolls back a transaction still open on it. `data` keeps its unsaved
// edits, and flush() returns false until that connection is open again.
void MySqlLite::_close() {
    if (layer_) layer_->_close();
}
