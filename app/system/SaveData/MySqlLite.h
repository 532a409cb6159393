#pragma once
// The save store over the SQL layer: one table "etc_data_" + name with a typed text row
// per key. flush() writes, in one transaction, only the keys whose value changed since
// the last write (or the read at open). The device-to-device transfer is SaveTransfer.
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
#include "system/SaveData/SaveTransfer.h"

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

    // The device-to-device transfer through the maker's server (SaveTransfer).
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

    // The transfer's settings and checks (SaveTransfer).
    static constexpr const char* TRANSFER_BASE_SETTING = SaveTransfer::TRANSFER_BASE_SETTING;
    static constexpr size_t kMaxImportBytes = SaveTransfer::kMaxImportBytes;
    static constexpr size_t kMaxImportBase64 = SaveTransfer::kMaxImportBase64;
    // The transfer's HTTP client, made at the first transfer call (null before).
    MyHTTP* transferClient() const;
    static bool isPlainSaveFile(const std::string& path, const std::string& table, std::string* why = nullptr);
    static bool holdsUsableValues(const std::string& path, const std::string& table, std::string* why = nullptr);

private:
    explicit MySqlLite(std::string name);
    void readAll();
    // A generic statement: its own transaction unless a flush is running.
    bool runGeneric(const std::string& sql, const std::vector<SaveValue>& param);

    // The transfer, made at the first transfer call.
    SaveTransfer& transfer();

    std::string name_;
    std::string table_;
    OneSQL* layer_ = nullptr;
    std::string writeSql_, deleteSql_;

    std::unique_ptr<SaveTransfer> transfer_;

    static std::map<std::string, std::shared_ptr<MySqlLite>>& stores();
    static std::shared_ptr<MySqlLite>& first();
};
