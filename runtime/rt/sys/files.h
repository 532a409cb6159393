#pragma once
// File access for game code. Two roots: the application directory (the read-only
// assets and data files) and the storage directory (save files). Names that come
// from data are resolved with appPath/storagePath, which refuse anything that would
// leave the root. Writes and copies go to a temporary file beside the target that is
// synced and renamed over it, so a crash or a full disk never leaves half a file.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace rt {

class FileSystem {
public:
    using Bytes = std::vector<uint8_t>;
    using ReadCallback = std::function<void(std::optional<Bytes>)>;

    FileSystem(std::filesystem::path appDir, std::filesystem::path storageDir);
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // $XDG_DATA_HOME/zarvik5, else ~/.local/share/zarvik5.
    static std::filesystem::path defaultStorageDir();

    const std::filesystem::path& appDir() const { return appDir_; }
    const std::filesystem::path& storageDir() const { return storageDir_; }

    // Root-relative name to a full path; an empty path (and a log line) when `rel`
    // is absolute or climbs out of the root. An empty `rel` names the root itself.
    std::filesystem::path appPath(const std::filesystem::path& rel) const;
    std::filesystem::path storagePath(const std::filesystem::path& rel) const;

    bool exists(const std::filesystem::path& p) const;
    std::optional<uint64_t> size(const std::filesystem::path& p) const;  // regular files only
    std::optional<int64_t> modificationTimeMs(const std::filesystem::path& p) const;
    // Removes a file or an empty folder; false when nothing was removed.
    bool remove(const std::filesystem::path& p);
    // Whole-file copy; with overwrite false an existing target is left alone and false returned.
    bool copy(const std::filesystem::path& from, const std::filesystem::path& to, bool overwrite);

    std::optional<Bytes> readAll(const std::filesystem::path& p) const;
    // Creates missing parent folders. On failure the previous file is untouched.
    bool writeAll(const std::filesystem::path& p, std::span<const uint8_t> bytes);
    bool writeAll(const std::filesystem::path& p, std::string_view text);

    // Bytes available to this process on the volume holding `p` (or its nearest
    // existing parent); the override, when set, instead.
    std::optional<uint64_t> freeSpaceBytes(const std::filesystem::path& p) const;
    void setFreeSpaceOverride(std::optional<uint64_t> bytes) { freeSpaceOverride_ = bytes; }

    // Queues a read; the callback runs from a later poll(), never from here, so callers
    // see the ordering of a real asynchronous read. The file is read at delivery.
    void readAsync(const std::filesystem::path& p, ReadCallback callback);
    // Delivers the reads queued before this call (reads queued by a callback wait for
    // the next poll). Returns how many were delivered.
    size_t poll();
    size_t pendingReads() const { return pending_.size(); }
    // Drops the queued reads undelivered (an application's end).
    void cancelReads() { pending_.clear(); }

private:
    std::filesystem::path resolve(const std::filesystem::path& root, const std::filesystem::path& rel,
                                  const char* rootName) const;
    bool isReadOnly(const std::filesystem::path& p) const;
    bool writeAtomically(const std::filesystem::path& target, const std::function<bool(int fd)>& fill);

    struct PendingRead {
        std::filesystem::path path;
        ReadCallback callback;
    };
    std::filesystem::path appDir_;
    std::filesystem::path storageDir_;
    std::optional<uint64_t> freeSpaceOverride_;
    std::vector<PendingRead> pending_;
    uint64_t tempSerial_ = 0;
};

}  // namespace rt
