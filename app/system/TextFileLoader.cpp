/*
 * Starts reading one file in the constructor and delivers the outcome later through arrived(),
 * which ends in either the text callback or the failure callback. Without a current runtime no
 * read starts and neither callback runs. Disposing or destroying the loader makes a late result
 * vanish silently.
 */
#include "system/TextFileLoader.h"

#include "rt/core/runtime.h"
#include "tessary/utility/Str.h"

TextFileLoader::TextFileLoader(std::string name, Callback callback, std::string folder, bool lineBreaks,
                               bool enableDebugLog, FailureCallback onFailure)
    : SystemBaseClass("TextFileLoader", enableDebugLog),
      fileName(std::move(name)),
      path_(std::move(folder) + fileName),
      lineBreaks_(lineBreaks),
      callback_(std::move(callback)),
      onFailure_(std::move(onFailure)) {
    auto* rt = rt::Runtime::current();
    if (!rt) return;
    std::weak_ptr<int> alive = alive_;
    // An empty path (one that would leave the application folder) reads as a failure.
    rt->files().readAsync(rt->files().appPath(path_), [this, alive](std::optional<std::vector<uint8_t>> bytes) {
        // The token is tested first because isDisposed belongs to an object that may already be
        // gone.
        if (alive.expired() || isDisposed) return;
        if (!bytes) return arrived(std::nullopt);
        arrived(std::string(bytes->begin(), bytes->end()));
    });
}

TextFileLoader::~TextFileLoader() = default;

void TextFileLoader::arrived(std::optional<std::string> bytes) {
    if (!bytes) {
        isFailed = true;
        logError("データファイルを読み込めませんでした: " + path_);
        if (auto f = onFailure_) f(fileName);
        return;
    }
    std::string t = std::move(*bytes);
    if (lineBreaks_) t = Str::trimLineBreaks(Str::normalizeCRLF(t));
    text = std::move(t);
    // Set before the callback runs, since TextFileManager counts loaders by this flag from inside
    // it.
    isLoaded = true;
    logDebug("読み込み完了: " + path_);
    // Calls a local copy, so a dispose() made from within the callback does not destroy the
    // function being run.
    if (auto c = callback_) c(fileName, *text);
}

void TextFileLoader::dispose() {
    if (isDisposed) return;
    alive_.reset();
    callback_ = nullptr;
    onFailure_ = nullptr;
    text.reset();
    isLoaded = false;
    SystemBaseClass::dispose();
}
