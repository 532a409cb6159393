#include "system/SaveData/MySqlLite.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdlib>
#include <span>
#include <stdexcept>

#include "Main.h"
#include "rt/core/runtime.h"
#include "rt/net/codec.h"
#include "system/MyHTTP.h"
#include "system/SaveData/OneSQL.h"
#include "system/SaveData/SaveKeyRules.h"
#include "system/SaveData/SaveValueCodec.h"
#include "tessary/core/Log.h"
#include "tessary/utility/Random.h"
#include "tessary/utility/Str.h"

namespace {

using Conn = OneSQL::Connection;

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
    store->layer_ = OneSQL::getInstance(appPrefix, copyTables, SD_PATH);
    store->readAll();
    all[appPrefix] = store;
    if (!first()) first() = store;
    return store;
}

std::shared_ptr<MySqlLite> MySqlLite::getInstance() { return first(); }

void MySqlLite::releaseAll() {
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
        data[key] = v->deepCopy();
        if (cut) {
            // Nothing past the bound is ever read; the next flush writes the row as read.
            Log::logWarning("MySqlLite", "the list under " + key + " is longer than the game reads and is cut");
            continue;
        }
        dataLast[key] = *v;
    }
}

bool MySqlLite::changed(const SaveValue& last, const SaveValue& current) {
    if (last.isList() != current.isList()) return true;
    if (last.isList()) return !last.strictEquals(current);
    return !last.looseEquals(current);
}

bool MySqlLite::flush() {
    if (torikomiSaikidou) return false;
    if (!layer_ || !layer_->connIns) return false;
    // Stopped by a storage error: nothing is written, and the caller is told so.
    if (!layer_->isWorking()) return false;
    if (!layer_->beginFlush()) return false;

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
        layer_->backUpupdFlg = 1;
    }

    // A failed statement has put up its screen and stopped the layer: nothing of this
    // flush reaches the file, and dataLast keeps mirroring the file.
    if (!ok || !layer_->isWorking()) {
        layer_->rollbackFlush();
        return false;
    }
    if (!layer_->commitFlush()) return false;
    for (auto& [key, value] : written) dataLast[key] = std::move(value);
    return true;
}

// ---- the transfer ----
//
// Send: fresh codes from the server, then the backup file (refreshed, so it holds the
// codes) uploaded in Base64. Cancel: the server forgets the codes. Receive: the save
// is downloaded, checked here (an untrusted file: strict Base64, a size limit, a
// defensive open, the integrity check and the save table alone), confirmed by the
// server byte for byte, installed over the save file with every connection closed,
// and checked once more by its "savekey" row. Any failure before the install leaves
// the save file untouched; a failure after it copies the backup back. Either way the
// connections are open again afterwards, and the import mark stays set only after a
// successful install.

namespace {

constexpr const char* kTransferLog = "MySqlLite";
constexpr const char* kGetSavekey = "ikou_ver2/get_savekey.php";
constexpr const char* kSaveJson = "ikou_ver2/save_json.php";
constexpr const char* kSaveCan = "ikou_ver2/save_can.php";
constexpr const char* kSaveGet = "ikou_ver2/save_get.php";
constexpr const char* kSaveCheck = "ikou_ver2/save_check.php";
constexpr const char* kSaveComp = "ikou_ver2/save_comp.php";

Main& rootObject() { return *Main::getInstance(); }

std::string appId() { return std::to_string(rootObject().appID); }

std::string field(const MyHTTP::Reply& r, const char* name) {
    auto it = r.find(name);
    return it == r.end() ? std::string() : it->second;
}

// 16 letters, each from a to z and A to Z, equally likely.
std::string makeUserId() {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string id;
    for (int i = 0; i < 16; ++i) id += kLetters[Random::range(0, 51)];
    return id;
}

rt::FileSystem& files() {
    rt::Runtime* r = rt::Runtime::current();
    if (!r) throw std::logic_error("the save transfer needs a running runtime");
    return r->files();
}

}  // namespace

MySqlLite::~MySqlLite() = default;

MyHTTP& MySqlLite::http() {
    if (!http_) {
        http_ = std::make_unique<MyHTTP>(rootObject().domain);
        // The largest reply is a download: its Base64 text, URL-encoded at worst, and the codes.
        http_->setMaxReplyBytes(kMaxImportBase64 * 3 + 4096);
        if (const char* base = std::getenv(TRANSFER_BASE_SETTING); base && *base) {
            if (!http_->setBaseAddress(base))
                Log::logWarning(kTransferLog, std::string(TRANSFER_BASE_SETTING) + " is no http(s) address and is ignored");
        }
    }
    return *http_;
}

std::vector<std::pair<std::string, std::string>> MySqlLite::codeFields() const {
    return {{"savekey", savekey_}, {"rand_id", rand_id_}, {"app_id", appId()}};
}

void MySqlLite::setCodes(const std::string& savekey, const std::string& rand_id) {
    savekey_ = savekey;
    rand_id_ = rand_id;
    data["savekey"] = SaveValue(savekey);
    data["rand_id"] = SaveValue(rand_id);
}

void MySqlLite::sendFinished(int ok, const std::string& savekey, const std::string& rand_id) {
    SendFunc f = sendFunc_;
    if (f) f(ok, savekey, rand_id);
}

void MySqlLite::sendSaveData(std::function<void(int, const std::string&, const std::string&)> res_func) {
    setCodes("", "");
    flush();
    const SaveValue& uid = get("qv_user_id");
    if (uid.isNull() || uid.toText().empty()) {
        data["qv_user_id"] = SaveValue(makeUserId());
        flush();
    }
    std::weak_ptr<int> alive = alive_;
    bool sent = http()._request(kGetSavekey, {{"app_id", appId()}, {"qv_user_id", get("qv_user_id").toText()}},
                                [this, alive](const MyHTTP::Reply& r) {
                                    if (alive.expired()) return;
                                    std::string key = field(r, "savekey"), rid = field(r, "rand_id");
                                    if (!MyHTTP::isSuccess(r) || key.empty() || rid.empty()) {
                                        sendFinished(0);
                                        return;
                                    }
                                    setCodes(key, rid);
                                    // The upload is the backup file: it must hold the new codes.
                                    if (!flush()) {
                                        sendFinished(0);
                                        return;
                                    }
                                    sendUpload();
                                });
    // A refused request leaves the callback of the one in progress in place.
    if (sent) sendFunc_ = std::move(res_func);
}

bool MySqlLite::refreshBackupNow() {
    if (!layer_ || !layer_->isWorking()) return false;
    // Copied even when nothing was written since the last copy: a first launch's
    // backup predates the table, so only a fresh copy surely equals the save file.
    layer_->backUpupdFlg = 1;
    layer_->backupEXE();
    return layer_->isWorking() && layer_->backUpupdFlg == 0;
}

void MySqlLite::sendUpload() {
    if (!refreshBackupNow()) {
        Log::logWarning(kTransferLog, "the backup could not be refreshed; nothing is sent");
        sendFinished(0);
        return;
    }
    std::weak_ptr<int> alive = alive_;
    files().readAsync(layer_->backupDBPath(), [this, alive](std::optional<rt::FileSystem::Bytes> bytes) {
        if (alive.expired()) return;
        if (!bytes) {
            sendFinished(0);
            return;
        }
        auto fields = codeFields();
        fields.insert(fields.begin(), {"jsonStr", rt::base64Encode(std::span<const uint8_t>(*bytes))});
        bool sent = http()._request(kSaveJson, fields, [this, alive](const MyHTTP::Reply& r) {
            if (alive.expired()) return;
            std::string key = field(r, "savekey"), rid = field(r, "rand_id");
            if (MyHTTP::isSuccess(r) && !key.empty() && !rid.empty()) sendFinished(1, key, rid);
            else sendFinished(0);
        });
        if (!sent) sendFinished(0);
    });
}

void MySqlLite::sendSaveCan(const std::string& savekey, const std::string& rand_id, std::function<void(int)> res_func) {
    std::weak_ptr<int> alive = alive_;
    bool sent = http()._request(kSaveCan, {{"savekey", savekey}, {"rand_id", rand_id}, {"app_id", appId()}},
                                [this, alive](const MyHTTP::Reply& r) {
                                    if (alive.expired()) return;
                                    sendFinished(MyHTTP::isSuccess(r) ? 1 : 0);
                                });
    if (sent)
        sendFunc_ = [f = std::move(res_func)](int ok, const std::string&, const std::string&) {
            if (f) f(ok);
        };
}

void MySqlLite::receiveFinished(int ok) {
    std::function<void(int)> f = getFunc_;
    if (f) f(ok);
}

void MySqlLite::removeTmp() {
    if (!layer_) return;
    rt::FileSystem& fs = files();
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        std::filesystem::path p = layer_->tmpDBPath();
        p += suffix;
        if (fs.exists(p)) fs.remove(p);
    }
}

void MySqlLite::getSaveData(const std::string& savekey, const std::string& rand_id, std::function<void(int)> res_func) {
    std::weak_ptr<int> alive = alive_;
    bool sent = http()._request(kSaveGet,
                                {{"savekey", Str::trim(savekey)}, {"rand_id", Str::trim(rand_id)}, {"app_id", appId()}},
                                [this, alive](const MyHTTP::Reply& r) {
                                    if (alive.expired()) return;
                                    receiveDownloaded(r);
                                });
    if (sent) getFunc_ = std::move(res_func);
}

void MySqlLite::receiveDownloaded(const MyHTTP::Reply& r) {
    if (!MyHTTP::isSuccess(r) || !r.count("jsonStr") || field(r, "savekey").empty() || field(r, "rand_id").empty()) {
        receiveFinished(0);
        return;
    }
    // From here on the server's codes, not the typed ones, are sent and compared.
    savekey_ = field(r, "savekey");
    rand_id_ = field(r, "rand_id");
    if (!layer_) {
        receiveFinished(0);
        return;
    }

    // The backup must equal the save file: it is what a failed install restores.
    if (!refreshBackupNow()) {
        Log::logWarning(kTransferLog, "the backup could not be refreshed; nothing is received");
        receiveFinished(0);
        return;
    }

    const std::string& text = r.at("jsonStr");
    std::optional<std::vector<uint8_t>> bytes;
    if (text.size() <= kMaxImportBase64) bytes = rt::base64DecodeStrict(text);
    removeTmp();
    if (!bytes || bytes->size() > kMaxImportBytes) {
        Log::logWarning(kTransferLog, "the downloaded save is rejected: no Base64 text of an allowed size");
        receiveFinished(0);
        return;
    }
    if (!files().writeAll(layer_->tmpDBPath(), std::span<const uint8_t>(*bytes))) {
        Log::logWarning(kTransferLog, "the downloaded save cannot be written");
        removeTmp();
        receiveFinished(0);
        return;
    }
    std::string why;
    if (!isPlainSaveFile(layer_->getTmpDB_PATH(), table_, &why) || !holdsUsableValues(layer_->getTmpDB_PATH(), table_, &why)) {
        Log::logWarning(kTransferLog, "the downloaded save is rejected: " + why);
        removeTmp();
        receiveFinished(0);
        return;
    }
    std::weak_ptr<int> alive = alive_;
    files().readAsync(layer_->tmpDBPath(), [this, alive](std::optional<rt::FileSystem::Bytes> written) {
        if (alive.expired()) return;
        if (!written) {
            removeTmp();
            receiveFinished(0);
            return;
        }
        receiveCheck(*written);
    });
}

void MySqlLite::receiveCheck(const std::vector<uint8_t>& bytes) {
    std::string text = rt::base64Encode(std::span<const uint8_t>(bytes));
    // A flush made while the file was read belongs in the backup too.
    if (!refreshBackupNow()) {
        Log::logWarning(kTransferLog, "the backup could not be refreshed; nothing is received");
        removeTmp();
        receiveFinished(0);
        return;
    }
    _close();
    auto fields = codeFields();
    fields.insert(fields.begin(), {"jsonStr", std::move(text)});
    std::weak_ptr<int> alive = alive_;
    bool sent = http()._request(kSaveCheck, fields, [this, alive](const MyHTTP::Reply& r) {
        if (alive.expired()) return;
        if (!MyHTTP::isSuccess(r)) {
            receiveFailed(true);
            return;
        }
        receiveInstall();
    });
    if (!sent) receiveFailed(true);
}

void MySqlLite::receiveFailed(bool reopen) {
    removeTmp();
    if (reopen) _open();
    receiveFinished(0);
}

void MySqlLite::receiveInstall() {
    torikomiSaikidou = true;
    rt::FileSystem& fs = files();
    bool copied = layer_->replaceSaveWith(layer_->tmpDBPath());
    auto saveSize = fs.size(layer_->userDBPath());
    auto tmpSize = fs.size(layer_->tmpDBPath());
    if (!copied || !saveSize || !tmpSize || *saveSize != *tmpSize) {
        Log::logWarning(kTransferLog, "the downloaded save could not be installed");
        rollBack();
        return;
    }

    std::string err;
    sqlite3* db = OneSQL::openChecked(layer_->userDBPath(), SQLITE_OPEN_READWRITE, &err);
    if (!db) {
        Log::logWarning(kTransferLog, "the installed save does not open: " + err);
        rollBack();
        return;
    }
    std::optional<std::string> stored;
    bool queried = false;
    sqlite3_stmt* st = nullptr;
    std::string sql = "SELECT value FROM " + table_ + " WHERE key = ?1";
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(st, 1, "savekey", -1, SQLITE_STATIC);
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            stored = t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(st, 0))) : "";
            queried = true;
        } else if (rc == SQLITE_DONE) {
            queried = true;
        }
    }
    // The check counts as a statement of the layer: its failure shows the layer's screen.
    if (!queried) layer_->showStatementError(db, sqlite3_extended_errcode(db));
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    if (!queried || !stored || *stored != savekey_) {
        Log::logWarning(kTransferLog, "the installed save belongs to another transfer");
        rollBack();
        return;
    }

    removeTmp();
    Log::logInfo(kTransferLog, "the downloaded save is installed; the app must restart");
    http()._request(kSaveComp, codeFields(), nullptr);
    receiveFinished(1);
}

void MySqlLite::rollBack() {
    removeTmp();
    if (layer_->restoreFromBackup(false)) {
        torikomiSaikidou = false;
        _open();
    } else {
        // The save file is in an unknown state: the mark stays, so nothing is written over it.
        Log::logError(kTransferLog, "the backup could not be copied back over the save file");
    }
    receiveFinished(0);
}

bool MySqlLite::holdsUsableValues(const std::string& path, const std::string& table, std::string* why) {
    std::string err;
    sqlite3* db = OneSQL::openChecked(path, SQLITE_OPEN_READONLY, &err);
    if (!db) {
        if (why) *why = err;
        return false;
    }
    bool ok = SaveKeyRules::checkTable(db, table, why);
    sqlite3_close_v2(db);
    return ok;
}

bool MySqlLite::isPlainSaveFile(const std::string& path, const std::string& table, std::string* why) {
    return OneSQL::checkSaveFile(path, table, true, why) == OneSQL::SaveState::Sound;
}

// ---- internal ----

void MySqlLite::backupEXE() {
    if (layer_) layer_->backupEXE();
}

bool MySqlLite::selectActionMaster(const std::string& sql, const std::vector<SaveValue>& param) {
    return layer_ && layer_->execute_in(Conn::Master, sql, param);
}

bool MySqlLite::selectAction(const std::string& sql, const std::vector<SaveValue>& param) {
    return layer_ && layer_->execute_in(Conn::Read, sql, param);
}

bool MySqlLite::execute(const std::string& sql, const std::vector<SaveValue>& param) {
    return layer_ && layer_->execute_in(Conn::Write, sql, param);
}

int MySqlLite::getResultLength() {
    if (!layer_ || !layer_->isWorking()) return 0;
    return int(layer_->lastResult.rows.size());
}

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
    all.insert(all.end(), param.begin(), param.end());
    std::string sql = "UPDATE " + quoteIdentifier(table) + " SET " + sets;
    if (!where.empty()) sql += " WHERE " + where;
    return runGeneric(sql, all);
}

bool MySqlLite::deleteAction(const std::string& table, const std::string& where, const std::vector<SaveValue>& param) {
    std::string sql = "DELETE FROM " + quoteIdentifier(table);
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

void MySqlLite::_close() {
    if (layer_) layer_->_close();
}
