#pragma once
// Loads the data files from the application's text-file folder, all at once and
// asynchronously; reports progress after each file and the texts, in request order,
// when every file is in.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "system/SystemBaseClass.h"

class TextFileManager : public SystemBaseClass {
public:
    using Progress = std::function<void(int total, int loaded)>;
    using Complete = std::function<void(const std::vector<std::pair<std::string, std::string>>& texts)>;

    explicit TextFileManager(std::string directory = "textfile/");
    void setProgressCallback(Progress p) { progress_ = std::move(p); }
    void setCompleteCallback(Complete c) { complete_ = std::move(c); }
    void load(const std::vector<std::string>& fileNames);
    void dispose() override;

private:
    std::string dir_;
    Progress progress_;
    Complete complete_;
    bool busy_ = false;
    std::vector<std::pair<std::string, std::string>> texts_;
    std::vector<bool> arrived_;
    int loaded_ = 0;
    // Completions of reads still under way check it: the manager may be released first.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
