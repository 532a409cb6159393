#pragma once
// What the game asks of the host application: its descriptor (version), the
// clipboard, opening URLs, exiting and keeping the screen awake. Headless it all
// stays in memory; the window build plugs its backend in through the hooks.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace rt {

class Platform {
public:
    struct ClipboardBackend {
        std::function<void(const std::string&)> set;
        std::function<std::optional<std::string>()> get;  // nullopt: fall back to the in-memory text
    };

    Platform() = default;
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // Reads a JSON descriptor such as {"versionNumber":"1.0.0","id":"..."}. When the file
    // is missing or unreadable the version is "ERROR", which is what the desktop
    // runtime answers; returns whether the file was read.
    bool loadDescriptor(const std::filesystem::path& file);
    const std::string& versionNumber() const { return version_; }
    const std::string& applicationId() const { return appId_; }
    const nlohmann::json& descriptor() const { return descriptor_; }

    void setClipboardText(const std::string& text);
    std::string clipboardText() const;
    void setClipboardBackend(ClipboardBackend backend) { clipboardBackend_ = std::move(backend); }

    // Always logs "openURL <url>"; hands the URL to the hook when one is set.
    void openUrl(const std::string& url);
    void setOpenUrlHook(std::function<void(const std::string&)> hook) { openUrlHook_ = std::move(hook); }

    // Records the request; the loop stops when it sees it. The first code wins.
    void exit(int code = 0);
    bool exitRequested() const { return exitCode_.has_value(); }
    int exitCode() const { return exitCode_.value_or(0); }

    void setKeepAwake(bool on);
    bool keepAwake() const { return keepAwake_; }
    void setKeepAwakeHook(std::function<void(bool)> hook) { keepAwakeHook_ = std::move(hook); }

private:
    std::string version_ = "ERROR";
    std::string appId_;
    nlohmann::json descriptor_ = nlohmann::json::object();
    std::string clipboard_;
    ClipboardBackend clipboardBackend_;
    std::function<void(const std::string&)> openUrlHook_;
    std::function<void(bool)> keepAwakeHook_;
    std::optional<int> exitCode_;
    bool keepAwake_ = false;
};

// Bytes of memory the process holds (its resident set); 0 where it cannot be read.
size_t processMemoryBytes();

// Opens URLs with the desktop's opener, started with posix_spawnp: no shell, so
// nothing in a URL is ever interpreted. Only "scheme:..." URLs are passed on, which
// also keeps a URL from being read as an option. Openers are not waited for; reap()
// (once a frame) collects the finished ones so none linger.
class UrlLauncher {
public:
    explicit UrlLauncher(std::string program = "xdg-open") : program_(std::move(program)) {}
    ~UrlLauncher();
    UrlLauncher(const UrlLauncher&) = delete;
    UrlLauncher& operator=(const UrlLauncher&) = delete;

    // False when the URL is refused or the opener cannot be started.
    bool open(const std::string& url);
    // Returns how many openers are still running.
    size_t reap();

    static bool isOpenableUrl(std::string_view url);

private:
    std::string program_;
    std::vector<pid_t> running_;
};

}  // namespace rt
