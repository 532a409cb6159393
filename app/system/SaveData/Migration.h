#pragma once
// Moves save keys of earlier versions to their current names, in numbered batches run
// once per installation: "System.MigrationNo" holds how many batches were applied.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "system/SaveData/SaveValue.h"
#include "tessary/core/BaseClass.h"

class Migration : public BaseClass {
public:
    explicit Migration(bool enableDebugLog = false, IFLoggerPtr logger = nullptr);

    // Runs the batches that are due on the map and returns the same map.
    std::map<std::string, SaveValue>& migrate(std::map<std::string, SaveValue>& data);

    // Batch 0: the lifecycle and service keys that moved under "System.".
    void doBatch000();

    int batchNo = 0;

private:
    bool has(const std::string& key) const;
    // Moves the value of `from` to `to` and nulls `from` (the next flush deletes its row).
    void move(const std::string& from, const std::string& to);

    std::map<std::string, SaveValue>* data_ = nullptr;
    std::vector<std::function<void()>> batchList_;
};
