/*
 * Fans a list of names out to loaders and gathers the results through two paths. Each arrival
 * recounts the loaded files and the last one delivers all texts; each failure adds a path to the
 * list and shows the error screen again. A failed loader never counts as loaded, so busy_ stays
 * set and further loads are refused until the manager is disposed, after which load() does
 * nothing.
 */
#include "system/TextFileManager.h"

#include "Main.h"
#include "system/SaveData/SaveErrorScreen.h"
#include "system/TextFileLoader.h"

TextFileManager::TextFileManager(std::string folder, bool lineBreaks, bool enableDebugLog)
    : SystemBaseClass("TextFileManager", enableDebugLog), folder_(std::move(folder)), lineBreaks_(lineBreaks), debug_(enableDebugLog) {}

TextFileManager::~TextFileManager() {
    // The loaders' callbacks capture this manager, so they are cleared before it goes.
    for (auto& l : loaders_) l->dispose();
}

void TextFileManager::load(const std::vector<std::string>& fileNames) {
    if (busy_) {
        logWarning("startLoadingFiles() @ 既に読み込み処理が実行中です。");
        return;
    }
    if (isDisposed) return;
    busy_ = true;
    // Drops the previous load's texts and loaders, so the count in fileArrived() covers the new
    // names only.
    for (auto& l : loaders_) l->dispose();
    loaders_.clear();
    for (const std::string& name : fileNames) {
        auto loader = std::make_shared<TextFileLoader>(
            name, [this](const std::string&, const std::string&) { fileArrived(); }, folder_, lineBreaks_, debug_,
            [this, path = folder_ + name](const std::string&) { fileFailed(path); });
        loaders_.push_back(std::move(loader));
    }
    // No loader will report for an empty list, so completion is triggered here with progress (0,
    // 0) and no texts.
    if (loaders_.empty()) fileArrived();
}

void TextFileManager::fileArrived() {
    int loaded = 0;
    // Recounted on each arrival, so the order of arrival does not matter: with two of three files
    // in, progress gets (3, 2) and the method stops there.
    for (auto& l : loaders_)
        if (l->isLoaded) ++loaded;
    const int total = int(loaders_.size());
    if (loaded < total) {
        if (progress_) progress_(total, loaded);
        return;
    }
    // Cleared before the callbacks, so the completion callback may start another load.
    busy_ = false;
    if (progress_) progress_(total, loaded);
    std::vector<std::pair<std::string, std::string>> texts;
    texts.reserve(loaders_.size());
    for (auto& l : loaders_) texts.emplace_back(l->fileName, l->text.value_or(""));
    // The callback may dispose this manager.
    if (auto c = complete_) c(texts);
}

void TextFileManager::fileFailed(const std::string& path) {
    failed_.push_back(path);
    if (!screen_) screen_ = std::make_shared<SaveErrorScreen>();
    screen_->show(*Main::getInstance(), errorMessage(failed_));
}

std::string TextFileManager::errorMessage(const std::vector<std::string>& paths) {
    std::string files;
    for (const std::string& p : paths) files += " " + p + "\n";
    return "\n"
           " データファイルの読み込みに失敗しました。\n" +
           files +
           "\n"
           "下記の手順を実施して下さい。\n"
           "\n"
           " 【手順その１】\n"
           "アプリを再起動してください。\n"
           "\n"
           " 【手順その２】\n"
           "アプリを再起動してもこのエラーが発生する場合は、\n"
           "アプリを再インストールしてください。\n";
}

void TextFileManager::dispose() {
    if (isDisposed) return;
    for (auto& l : loaders_) l->dispose();
    loaders_.clear();
    progress_ = nullptr;
    complete_ = nullptr;
    busy_ = false;
    SystemBaseClass::dispose();
}
