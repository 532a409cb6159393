#include "system/TextFileManager.h"

#include "rt/core/runtime.h"

TextFileManager::TextFileManager(std::string directory) : SystemBaseClass("TextFileManager"), dir_(std::move(directory)) {}

void TextFileManager::load(const std::vector<std::string>& fileNames) {
    if (busy_) {
        logWarning("startLoadingFiles() @ 既に読み込み処理が実行中です。");
        return;
    }
    auto* rt = rt::Runtime::current();
    if (!rt) return;
    busy_ = true;
    loaded_ = 0;
    texts_.clear();
    arrived_.assign(fileNames.size(), false);
    for (auto& name : fileNames) texts_.emplace_back(name, std::string());
    std::weak_ptr<int> alive = alive_;
    for (size_t i = 0; i < fileNames.size(); ++i) {
        auto path = rt->files().appPath(dir_ + fileNames[i]);
        rt->files().readAsync(path, [this, i, alive](std::optional<std::vector<uint8_t>> bytes) {
            if (alive.expired() || isDisposed || i >= arrived_.size() || arrived_[i]) return;
            arrived_[i] = true;
            if (bytes) texts_[i].second.assign(bytes->begin(), bytes->end());
            ++loaded_;
            int total = int(arrived_.size());
            if (loaded_ < total) {
                if (progress_) progress_(total, loaded_);
                return;
            }
            busy_ = false;
            if (progress_) progress_(total, loaded_);
            if (complete_) complete_(texts_);
        });
    }
}

void TextFileManager::dispose() {
    progress_ = nullptr;
    complete_ = nullptr;
    SystemBaseClass::dispose();
}
