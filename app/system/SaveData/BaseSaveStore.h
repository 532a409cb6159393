#pragma once
// The save store as its callers see it: a live map of save keys to values, and flush().
// The SQL store implements it; every operation of the base does nothing.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "system/SaveData/SaveValue.h"

// One row of a query result: column name to value.
using SaveRow = std::map<std::string, SaveValue>;

class BaseSaveStore {
public:
    virtual ~BaseSaveStore() = default;

    // The store for a name and the first store created; the base has none.
    static std::shared_ptr<BaseSaveStore> getLocal(const std::string& appPrefix,
                                                   const std::vector<std::string>* copyTables = nullptr,
                                                   const std::string& SD_PATH = "") {
        return nullptr;
    }
    static std::shared_ptr<BaseSaveStore> getInstance() { return nullptr; }

    std::map<std::string, SaveValue> data;
    // An imported save file was installed and the app must restart; flush() refuses meanwhile.
    bool torikomiSaikidou = false;

    // Writes what changed since the last write; false when nothing could be written.
    virtual bool flush() { return false; }

    // The device-to-device transfer. res_func gets 1 (and the two codes) on success, else 0.
    virtual void sendSaveCan(const std::string& savekey, const std::string& rand_id,
                             std::function<void(int ok_flg)> res_func) {}
    virtual void sendSaveData(
        std::function<void(int ok_flg, const std::string& savekey, const std::string& rand_id)> res_func) {}
    virtual void getSaveData(const std::string& savekey, const std::string& rand_id,
                             std::function<void(int ok_flg)> res_func) {}

    virtual bool isDebug() { return false; }

    bool has(const std::string& key) const { return data.count(key) != 0; }
    // The value under the key, or undefined.
    const SaveValue& get(const std::string& key) const;

    // ---- internal: the store itself and the scene controller ----
    // Refreshes the backup copy when something was written since the last copy.
    virtual void backupEXE() {}
    // A statement with positional parameters (?1, ?2, ...) on the master database, the
    // read connection or the write connection; false when it did not run.
    virtual bool selectActionMaster(const std::string& sql, const std::vector<SaveValue>& param = {}) { return false; }
    virtual bool selectAction(const std::string& sql, const std::vector<SaveValue>& param = {}) { return false; }
    virtual bool execute(const std::string& sql, const std::vector<SaveValue>& param = {}) { return false; }
    // The cursor over the last result.
    virtual int getResultLength() { return -1; }
    virtual std::optional<SaveRow> fetchRow() { return std::nullopt; }
    // Generic statements over any table; column values and the condition's values are bound.
    virtual bool insertAction(const std::string& table, const std::map<std::string, SaveValue>& values) { return false; }
    virtual bool updateAction(const std::string& table, const std::map<std::string, SaveValue>& values,
                              const std::string& where, const std::vector<SaveValue>& param = {}) {
        return false;
    }
    virtual bool deleteAction(const std::string& table, const std::string& where,
                              const std::vector<SaveValue>& param = {}) {
        return false;
    }
};
