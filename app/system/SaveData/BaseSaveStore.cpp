/*
 * Reads a key without inserting it; absent keys share one static undefined value.
 */
#include "system/SaveData/BaseSaveStore.h"

const SaveValue& BaseSaveStore::get(const std::string& key) const {
    static const SaveValue undefined;
    auto it = data.find(key);
    return it == data.end() ? undefined : it->second;
}
