#include "system/SaveData/SaveTransfer.h"

#include <sqlite3.h>

#include <cstdlib>
#include <span>
#include <stdexcept>

#include "Main.h"
#include "rt/core/runtime.h"
#include "rt/net/codec.h"
#include "system/MyHTTP.h"
#include "system/SaveData/MySqlLite.h"
#include "system/SaveData/OneSQL.h"
#include "system/SaveData/SaveKeyRules.h"
#include "tessary/core/Log.h"
#include "tessary/utility/Random.h"
#include "tessary/utility/Str.h"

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

// The transfer's lines keep the store's log name.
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

SaveTransfer::SaveTransfer(MySqlLite& store) : store_(store) {}

SaveTransfer::~SaveTransfer() = default;

OneSQL* SaveTransfer::layer() const { return store_.layer(); }

MyHTTP& SaveTransfer::http() {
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

std::vector<std::pair<std::string, std::string>> SaveTransfer::codeFields() const {
    return {{"savekey", savekey_}, {"rand_id", rand_id_}, {"app_id", appId()}};
}

void SaveTransfer::setCodes(const std::string& savekey, const std::string& rand_id) {
    savekey_ = savekey;
    rand_id_ = rand_id;
    store_.data["savekey"] = SaveValue(savekey);
    store_.data["rand_id"] = SaveValue(rand_id);
}

void SaveTransfer::sendFinished(int ok, const std::string& savekey, const std::string& rand_id) {
    SendFunc f = sendFunc_;
    if (f) f(ok, savekey, rand_id);
}

void SaveTransfer::sendSaveData(std::function<void(int, const std::string&, const std::string&)> res_func) {
    setCodes("", "");
    store_.flush();
    const SaveValue& uid = store_.get("qv_user_id");
    if (uid.isNull() || uid.toText().empty()) {
        store_.data["qv_user_id"] = SaveValue(makeUserId());
        store_.flush();
    }
    std::weak_ptr<int> alive = alive_;
    bool sent = http()._request(kGetSavekey, {{"app_id", appId()}, {"qv_user_id", store_.get("qv_user_id").toText()}},
                                [this, alive](const MyHTTP::Reply& r) {
                                    if (alive.expired()) return;
                                    std::string key = field(r, "savekey"), rid = field(r, "rand_id");
                                    if (!MyHTTP::isSuccess(r) || key.empty() || rid.empty()) {
                                        sendFinished(0);
                                        return;
                                    }
                                    setCodes(key, rid);
                                    // The upload is the backup file: it must hold the new codes.
                                    if (!store_.flush()) {
                                        sendFinished(0);
                                        return;
                                    }
                                    sendUpload();
                                });
    // A refused request leaves the callback of the one in progress in place.
    if (sent) sendFunc_ = std::move(res_func);
}

bool SaveTransfer::refreshBackupNow() {
    if (!layer() || !layer()->isWorking()) return false;
    // Copied even when nothing was written since the last copy: a first launch's
    // backup predates the table, so only a fresh copy surely equals the save file.
    layer()->backUpupdFlg = 1;
    layer()->backupEXE();
    return layer()->isWorking() && layer()->backUpupdFlg == 0;
}

void SaveTransfer::sendUpload() {
    if (!refreshBackupNow()) {
        Log::logWarning(kTransferLog, "the backup could not be refreshed; nothing is sent");
        sendFinished(0);
        return;
    }
    std::weak_ptr<int> alive = alive_;
    files().readAsync(layer()->backupDBPath(), [this, alive](std::optional<rt::FileSystem::Bytes> bytes) {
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

void SaveTransfer::sendSaveCan(const std::string& savekey, const std::string& rand_id, std::function<void(int)> res_func) {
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

void SaveTransfer::receiveFinished(int ok) {
    std::function<void(int)> f = getFunc_;
    if (f) f(ok);
}

void SaveTransfer::removeTmp() {
    if (!layer()) return;
    rt::FileSystem& fs = files();
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        std::filesystem::path p = layer()->tmpDBPath();
        p += suffix;
        if (fs.exists(p)) fs.remove(p);
    }
}

void SaveTransfer::getSaveData(const std::string& savekey, const std::string& rand_id, std::function<void(int)> res_func) {
    std::weak_ptr<int> alive = alive_;
    bool sent = http()._request(kSaveGet,
                                {{"savekey", Str::trim(savekey)}, {"rand_id", Str::trim(rand_id)}, {"app_id", appId()}},
                                [this, alive](const MyHTTP::Reply& r) {
                                    if (alive.expired()) return;
                                    receiveDownloaded(r);
                                });
    if (sent) getFunc_ = std::move(res_func);
}

void SaveTransfer::receiveDownloaded(const MyHTTP::Reply& r) {
    if (!MyHTTP::isSuccess(r) || !r.count("jsonStr") || field(r, "savekey").empty() || field(r, "rand_id").empty()) {
        receiveFinished(0);
        return;
    }
    // From here on the server's codes, not the typed ones, are sent and compared.
    savekey_ = field(r, "savekey");
    rand_id_ = field(r, "rand_id");
    if (!layer()) {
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
    if (!files().writeAll(layer()->tmpDBPath(), std::span<const uint8_t>(*bytes))) {
        Log::logWarning(kTransferLog, "the downloaded save cannot be written");
        removeTmp();
        receiveFinished(0);
        return;
    }
    std::string why;
    const std::string tmp = layer()->getTmpDB_PATH();
    if (!isPlainSaveFile(tmp, store_.tableName(), &why) || !holdsUsableValues(tmp, store_.tableName(), &why)) {
        Log::logWarning(kTransferLog, "the downloaded save is rejected: " + why);
        removeTmp();
        receiveFinished(0);
        return;
    }
    std::weak_ptr<int> alive = alive_;
    files().readAsync(layer()->tmpDBPath(), [this, alive](std::optional<rt::FileSystem::Bytes> written) {
        if (alive.expired()) return;
        if (!written) {
            removeTmp();
            receiveFinished(0);
            return;
        }
        receiveCheck(*written);
    });
}

void SaveTransfer::receiveCheck(const std::vector<uint8_t>& bytes) {
    std::string text = rt::base64Encode(std::span<const uint8_t>(bytes));
    // A flush made while the file was read belongs in the backup too.
    if (!refreshBackupNow()) {
        Log::logWarning(kTransferLog, "the backup could not be refreshed; nothing is received");
        removeTmp();
        receiveFinished(0);
        return;
    }
    store_._close();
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

void SaveTransfer::receiveFailed(bool reopen) {
    removeTmp();
    if (reopen) store_._open();
    receiveFinished(0);
}

void SaveTransfer::receiveInstall() {
    store_.torikomiSaikidou = true;
    rt::FileSystem& fs = files();
    bool copied = layer()->replaceSaveWith(layer()->tmpDBPath());
    auto saveSize = fs.size(layer()->userDBPath());
    auto tmpSize = fs.size(layer()->tmpDBPath());
    if (!copied || !saveSize || !tmpSize || *saveSize != *tmpSize) {
        Log::logWarning(kTransferLog, "the downloaded save could not be installed");
        rollBack();
        return;
    }

    std::string err;
    sqlite3* db = OneSQL::openChecked(layer()->userDBPath(), SQLITE_OPEN_READWRITE, &err);
    if (!db) {
        Log::logWarning(kTransferLog, "the installed save does not open: " + err);
        rollBack();
        return;
    }
    std::optional<std::string> stored;
    bool queried = false;
    sqlite3_stmt* st = nullptr;
    std::string sql = "SELECT value FROM " + store_.tableName() + " WHERE key = ?1";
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
    if (!queried) layer()->showStatementError(db, sqlite3_extended_errcode(db));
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

void SaveTransfer::rollBack() {
    removeTmp();
    if (layer()->restoreFromBackup(false)) {
        store_.torikomiSaikidou = false;
        store_._open();
    } else {
        // The save file is in an unknown state: the mark stays, so nothing is written over it.
        Log::logError(kTransferLog, "the backup could not be copied back over the save file");
    }
    receiveFinished(0);
}

bool SaveTransfer::holdsUsableValues(const std::string& path, const std::string& table, std::string* why) {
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

bool SaveTransfer::isPlainSaveFile(const std::string& path, const std::string& table, std::string* why) {
    return OneSQL::checkSaveFile(path, table, true, why) == OneSQL::SaveState::Sound;
}

