/*
 * Renames old save keys inside the caller's map, which migrate() borrows by pointer for the
 * batches to edit; nothing reaches storage until the store is flushed.
 */
#include "system/SaveData/Migration.h"

Migration::Migration(bool enableDebugLog, IFLoggerPtr logger) : BaseClass("Migration", enableDebugLog, std::move(logger)) {
    batchList_.push_back([this] { doBatch000(); });
}

std::map<std::string, SaveValue>& Migration::migrate(std::map<std::string, SaveValue>& data) {
    data_ = &data;
    auto it = data.find("System.MigrationNo");
    batchNo = it != data.end() ? it->second.toInt() : 0;
    // A batch's index is compared with the stored number: with no number, 0 >= 0 runs batch 0,
    // which stores 1, so the next launch finds 0 >= 1 false and skips it.
    for (size_t n = 0; n < batchList_.size(); ++n)
        if (int(n) >= batchNo) batchList_[n]();
    return data;
}

bool Migration::has(const std::string& key) const { return data_->count(key) != 0; }

// The old key stays in the map as null because flush() visits only keys in the map; erasing it
// here would leave its row in the table.
void Migration::move(const std::string& from, const std::string& to) {
    (*data_)[to] = (*data_)[from];
    (*data_)[from] = SaveValue::null();
}

void Migration::doBatch000() {
    auto& d = *data_;
    if (has("System.LastAppData")) {
        move("System.LastAppData", "System.LastLaunch");
        d["lastAppData"] = SaveValue::null();
    } else if (has("lastAppData")) {
        move("lastAppData", "System.LastLaunch");
    } else {
        d["System.LastLaunch"] = SaveValue(0);
    }

    if (has("event_user_kubun")) move("event_user_kubun", "System.EventUserKubun");
    else d["System.EventUserKubun"] = SaveValue(0);

    if (has("pushFlg")) {
        d["System.WvPushFlg"] = SaveValue(d["pushFlg"].looseEquals(SaveValue(1)));
        d["pushFlg"] = SaveValue::null();
    } else {
        d["System.WvPushFlg"] = SaveValue(false);
    }

    if (has("system_qv_user_id")) move("system_qv_user_id", "System.QVUserId");
    else d["System.QVUserId"] = SaveValue(std::string());

    d["System.MigrationNo"] = SaveValue(1);
}
