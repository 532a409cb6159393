#pragma once
// The save store over the SQL layer: one table "etc_data_" + name with a typed text row
// per key. flush() writes, in one transaction, only the keys whose value changed since
// the last write (or the read at open).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "system/SaveData/BaseSaveStore.h"

class OneSQL;
class MyHTTP;

class MySqlLite : public BaseSaveStore {
public:
    // The store for a name, created (and read) on the first call; later calls with the
    // same name return the same store.
    static std::shared_ptr<MySqlLite> getLocal(const std::string& appPrefix,
                                               const std::vector<std::string>* copyTables = nullptr,
                                               const std::string& SD_PATH = "");
    // The first store created, or null.
    static std::shared_ptr<MySqlLite> getInstance();
    // Forgets every store and closes the layer: the end of a run, for tests and tools
    // that launch again in one process.
    static void releaseAll();
    ~MySqlLite() override;

    // The values as last written or read, deep copies no caller can reach.
    std::map<std::string, SaveValue> dataLast;

    const std::string& storeName() const { return name_; }
    const std::string& tableName() const { return table_; }
    OneSQL* layer() const { return layer_; }

    bool flush() override;
    bool isDebug() override { return false; }

    // The device-to-device transfer through the maker's server (see MySqlLite.cpp).
    // A call made while another transfer request is in progress is dropped and its
    // callback never runs.
    void sendSaveCan(const std::string& savekey, const std::string& rand_id,
                     std::function<void(int ok_flg)> res_func) override;
    void sendSaveData(
        std::function<void(int ok_flg, const std::string& savekey, const std::string& rand_id)> res_func) override;
    void getSaveData(const std::string& savekey, const std::string& rand_id,
                     std::function<void(int ok_flg)> res_func) override;

    // ---- internal ----
    void backupEXE() override;
    bool selectActionMaster(const std::string& sql, const std::vector<SaveValue>& param = {}) override;
    bool selectAction(const std::string& sql, const std::vector<SaveValue>& param = {}) override;
    bool execute(const std::string& sql, const std::vector<SaveValue>& param = {}) override;
    int getResultLength() override;
    std::optional<SaveRow> fetchRow() override;
    bool insertAction(const std::string& table, const std::map<std::string, SaveValue>& values) override;
    bool updateAction(const std::string& table, const std::map<std::string, SaveValue>& values,
                      const std::string& where, const std::vector<SaveValue>& param = {}) override;
    bool deleteAction(const std::string& table, const std::string& where,
                      const std::vector<SaveValue>& param = {}) override;

    uint64_t getDBSize() const;
    uint64_t getSpaceSIze() const;
    std::string getUserDB_PATH() const;
    std::string getbackupDB_PATH() const;
    std::string getMsterDB_PATH() const;
    void _open();
    void _close();

    // Whether a value counts as changed against its last written value.
    static bool changed(const SaveValue& last, const SaveValue& current);

    // The setting that replaces the transfer's base address (the maker's host over
    // HTTPS), e.g. "http://127.0.0.1:8080" for the loopback server of the tests.
    static constexpr const char* TRANSFER_BASE_SETTING = "ZARVIK5_TRANSFER_BASE";
    // The largest database a download may hold; a genuine save is a few kilobytes.
    static constexpr size_t kMaxImportBytes = 8u * 1024 * 1024;
    static constexpr size_t kMaxImportBase64 = (kMaxImportBytes + 2) / 3 * 4;
    // The transfer's HTTP client, made at the first transfer call (null before).
    MyHTTP* transferClient() const { return http_.get(); }
    // Whether a database file holds nothing but a sound save table: a regular file
    // that opens with the defensive settings, passes the integrity check, and whose
    // schema is the one key/value table (with its primary-key index) alone, with no
    // constraint but the key.
    static bool isPlainSaveFile(const std::string& path, const std::string& table, std::string* why = nullptr);
    // Whether every row of a (plain) save file holds what the game can use under its
    // key (SaveKeyRules): a download holding a value the game cannot use is refused.
    static bool holdsUsableValues(const std::string& path, const std::string& table, std::string* why = nullptr);

private:
    explicit MySqlLite(std::string name);
    void readAll();
    // A generic statement: its own transaction unless a flush is running.
    bool runGeneric(const std::string& sql, const std::vector<SaveValue>& param);

    // ---- the transfer ----
    using SendFunc = std::function<void(int, const std::string&, const std::string&)>;
    MyHTTP& http();
    // app_id with the running exchange's codes, as every endpoint after the first takes them.
    std::vector<std::pair<std::string, std::string>> codeFields() const;
    void setCodes(const std::string& savekey, const std::string& rand_id);
    // Copies the save file over the backup now; false when the copy failed.
    bool refreshBackupNow();
    void sendUpload();
    void sendFinished(int ok, const std::string& savekey = "", const std::string& rand_id = "");
    void receiveDownloaded(const std::map<std::string, std::string>& reply);
    void receiveCheck(const std::vector<uint8_t>& bytes);
    void receiveInstall();
    void receiveFailed(bool reopen);
    void rollBack();
    void receiveFinished(int ok);
    void removeTmp();

    std::string name_;
    std::string table_;
    OneSQL* layer_ = nullptr;
    std::string writeSql_, deleteSql_;

    std::unique_ptr<MyHTTP> http_;
    SendFunc sendFunc_;                   // the send's and the cancel's
    std::function<void(int)> getFunc_;    // the receive's
    std::string savekey_, rand_id_;       // the running exchange's codes
    // Checked by the file reads' callbacks, so none runs on a released store.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    static std::map<std::string, std::shared_ptr<MySqlLite>>& stores();
    static std::shared_ptr<MySqlLite>& first();
};
