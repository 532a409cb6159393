#pragma once
// Loads the data files from the application's text-file folder, all at once and
// asynchronously (one TextFileLoader each); reports progress after each file and the
// texts, in request order, when every file is in.
//
// A file that is missing or cannot be read never completes the load: it is logged
// (by its loader) and a blocking error screen names it over the root object, so the
// start-up stops visibly instead of waiting for ever.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "system/SystemBaseClass.h"

class SaveErrorScreen;
class TextFileLoader;

class TextFileManager : public SystemBaseClass {
public:
    using Progress = std::function<void(int total, int loaded)>;
    using Complete = std::function<void(const std::vector<std::pair<std::string, std::string>>& texts)>;

    explicit TextFileManager(std::string folder = "textfile/", bool lineBreaks = false, bool enableDebugLog = false);
    ~TextFileManager() override;

    void setProgressCallback(Progress p) { progress_ = std::move(p); }
    void setCompletionCallback(Complete c) { complete_ = std::move(c); }
    void setCompleteCallback(Complete c) { setCompletionCallback(std::move(c)); }
    // Starts one loader per name, all in parallel; ignored (with a warning) while a load runs.
    void load(const std::vector<std::string>& fileNames);
    bool isLoading() const { return busy_; }
    void dispose() override;

    // A file that arrived but cannot be used: it fails like one that could not be read.
    void refuse(const std::string& path) { fileFailed(path); }
    // The files that could not be read, in the order their failures arrived.
    const std::vector<std::string>& failedFiles() const { return failed_; }
    // The error screen once a file failed, else null.
    const std::shared_ptr<SaveErrorScreen>& errorScreen() const { return screen_; }
    // The screen's text for these files.
    static std::string errorMessage(const std::vector<std::string>& paths);

private:
    void fileArrived();
    void fileFailed(const std::string& path);

    std::string folder_;
    bool lineBreaks_;
    bool debug_;
    Progress progress_;
    Complete complete_;
    bool busy_ = false;
    std::vector<std::shared_ptr<TextFileLoader>> loaders_;
    std::vector<std::string> failed_;
    std::shared_ptr<SaveErrorScreen> screen_;
};
