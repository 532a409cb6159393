#pragma once
// Reads one data file from the application folder, asynchronously, from construction
// on. When the text arrives it is kept and handed to the callback once; a file that
// is missing or cannot be read is logged as an error naming it and reported to the
// failure callback instead.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "system/SystemBaseClass.h"

class TextFileLoader : public SystemBaseClass {
public:
    using Callback = std::function<void(const std::string& fileName, const std::string& text)>;
    using FailureCallback = std::function<void(const std::string& fileName)>;

    // Reads folder + fileName. With lineBreaks on, line ends become LF and the text is
    // trimmed of blanks and line breaks at both ends before it is handed on.
    TextFileLoader(std::string fileName, Callback callback, std::string folder = "textfile/", bool lineBreaks = false,
                   bool enableDebugLog = false, FailureCallback onFailure = nullptr);
    ~TextFileLoader() override;

    std::string fileName;
    std::optional<std::string> text;
    bool isLoaded = false;
    bool isFailed = false;
    // The path relative to the application folder, as logged on failure.
    const std::string& path() const { return path_; }

    void dispose() override;

private:
    void arrived(std::optional<std::string> bytes);

    std::string path_;
    bool lineBreaks_;
    Callback callback_;
    FailureCallback onFailure_;
    // A read still under way checks it: the loader may be released first.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
