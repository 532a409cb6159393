/*
 * Resolves names under two roots, reads files, and replaces them through temporaries. writeAll and
 * copy both hand writeAtomically a function that fills an open descriptor; it creates the folder,
 * syncs, closes and renames, and removes the temporary if one of these later steps fails. That
 * path and remove ask isReadOnly first, which covers the application directory except where the
 * storage directory lies inside it. Failures come back as false, an empty path or nullopt, some
 * with a log line. readAsync only queues; poll does the reading.
 */
#include "rt/sys/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "rt/sys/log.h"

namespace fs = std::filesystem;

namespace rt {

namespace {

void logError(const std::string& what, const fs::path& p, int err) {
    logLine("[FileSystem] " + what + " " + p.string() + ": " + std::strerror(err));
}

// Absolute, normalised and without a trailing separator, for prefix comparison.
fs::path comparable(const fs::path& p) {
    std::error_code ec;
    fs::path abs = fs::absolute(p, ec);
    if (ec) abs = p;
    abs = abs.lexically_normal();
    // Normalising "/data/app/" leaves an empty last component that would spoil the prefix
    // comparison, so it is cut to "/data/app". The root "/" has no relative part and stays as it
    // is.
    if (!abs.has_filename() && abs.has_relative_path()) abs = abs.parent_path();
    return abs;
}

// Compares whole components, so "/data/app2" is not under "/data/app"; a path counts as under
// itself. Both arguments must have been through comparable().
bool isUnder(const fs::path& p, const fs::path& root) {
    auto [r, _] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
    return r == root.end();
}

// write() may take only part of the data, so this goes on from where it stopped until n reaches 0.
// A signal that interrupts the call just causes another try. With n at 0 nothing is written and
// the result is true.
bool writeFully(int fd, const uint8_t* data, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// A rename is only durable once the folder entry itself is on disk.
void syncDirectory(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Best effort: the rename has already happened, so a folder that cannot be opened does not
    // turn the write into a failure.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

FileSystem::FileSystem(fs::path appDir, fs::path storageDir)
    : appDir_(std::move(appDir)), storageDir_(std::move(storageDir)) {}

fs::path FileSystem::defaultStorageDir() {
    // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "zarvik5";
    const char* home = std::getenv("HOME");
    fs::path base = (home && *home) ? fs::path(home) : fs::temp_directory_path();
    return base / ".local" / "share" / "zarvik5";
}

// Judges the name by its text, after folding: "a/../b" becomes "b" and is accepted, while
// "a/../../b" becomes "../b" and is refused. A ".." that folding cannot remove ends up in front,
// so testing the first component is enough.
fs::path FileSystem::resolve(const fs::path& root, const fs::path& rel, const char* rootName) const {
    fs::path norm = rel.lexically_normal();
    if (rel.has_root_path() || (!norm.empty() && *norm.begin() == "..")) {
        logLine(std::string("[FileSystem] refused a name outside the ") + rootName + " directory: " + rel.string());
        return {};
    }
    if (norm.empty() || norm == ".") return root;
    return root / norm;
}

fs::path FileSystem::appPath(const fs::path& rel) const { return resolve(appDir_, rel, "application"); }

fs::path FileSystem::storagePath(const fs::path& rel) const { return resolve(storageDir_, rel, "storage"); }

bool FileSystem::isReadOnly(const fs::path& p) const {
    // The application directory is read-only, as on the devices; storage may sit inside it.
    if (appDir_.empty()) return false;
    fs::path c = comparable(p);
    // With the application in "/app" and storage in "/app/save", "/app/x" is read-only but
    // "/app/save/x" is not.
    if (!isUnder(c, comparable(appDir_))) return false;
    return storageDir_.empty() || !isUnder(c, comparable(storageDir_));
}

bool FileSystem::exists(const fs::path& p) const {
    std::error_code ec;
    return !p.empty() && fs::exists(p, ec);
}

std::optional<uint64_t> FileSystem::size(const fs::path& p) const {
    std::error_code ec;
    auto n = fs::file_size(p, ec);
    if (ec) return std::nullopt;
    return n;
}

std::optional<int64_t> FileSystem::modificationTimeMs(const fs::path& p) const {
    struct stat st {};
    if (p.empty() || ::stat(p.c_str(), &st) != 0) return std::nullopt;
    // Whole milliseconds: 5 s and 250000000 ns give 5250.
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

bool FileSystem::remove(const fs::path& p) {
    if (p.empty()) return false;
    if (isReadOnly(p)) {
        logLine("[FileSystem] refused to remove from the application directory: " + p.string());
        return false;
    }
    std::error_code ec;
    bool removed = fs::remove(p, ec);
    if (ec) logLine("[FileSystem] cannot remove " + p.string() + ": " + ec.message());
    // fs::remove returns false without an error when nothing was there, so a missing file gives
    // false and no log line.
    return removed && !ec;
}

std::optional<FileSystem::Bytes> FileSystem::readAll(const fs::path& p) const {
    if (p.empty()) return std::nullopt;
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // Opening a folder for reading succeeds, so folders have to be turned away here.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    Bytes out;
    // The size only guides the allocation; the loop below reads until the end of the file, even if
    // the file has grown since.
    if (S_ISREG(st.st_mode)) out.reserve(static_cast<size_t>(st.st_size));
    uint8_t buf[65536];
    for (;;) {
        ssize_t r = ::read(fd, buf, sizeof buf);
        if (r < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (r == 0) break;
        out.insert(out.end(), buf, buf + r);
    }
    ::close(fd);
    return out;
}

// fill gets a descriptor open for writing; it must return false on failure and must not close it,
// since this method does. The data is synced before the rename, so the target's name does not move
// to content that is still unwritten.
bool FileSystem::writeAtomically(const fs::path& target, const std::function<bool(int fd)>& fill) {
    if (target.empty() || !target.has_filename()) return false;
    if (isReadOnly(target)) {
        logLine("[FileSystem] refused to write into the application directory: " + target.string());
        return false;
    }
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        logLine("[FileSystem] cannot create " + dir.string() + ": " + ec.message());
        return false;
    }

    // The temporary lives in the target's folder so the rename never crosses volumes.
    fs::path tmp;
    int fd = -1;
    // The process id and a serial make the name, such as ".save.dat.tmp-812-1" for "save.dat".
    // O_EXCL refuses a name that already exists, perhaps left by an earlier process with the same
    // id, and the next serial is tried. Other errors end the loop at once, as a new name would not
    // help.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = dir / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                     std::to_string(++tempSerial_));
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        logError("cannot create a temporary file for", target, errno);
        return false;
    }

    bool ok = fill(fd) && ::fsync(fd) == 0;
    // Saved now because close() and unlink() may overwrite errno.
    int err = errno;
    // close() can report a delayed write error, which must stop the rename. An earlier failure
    // keeps its own error code.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        logError("cannot write", target, err);
        return false;
    }
    syncDirectory(dir);
    return true;
}

bool FileSystem::writeAll(const fs::path& p, std::span<const uint8_t> bytes) {
    return writeAtomically(p, [&](int fd) { return writeFully(fd, bytes.data(), bytes.size()); });
}

bool FileSystem::writeAll(const fs::path& p, std::string_view text) {
    return writeAll(p, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool FileSystem::copy(const fs::path& from, const fs::path& to, bool overwrite) {
    if (from.empty() || to.empty()) return false;
    if (!overwrite && exists(to)) return false;
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        logError("cannot open", from, errno);
        return false;
    }
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        logLine("[FileSystem] not a file: " + from.string());
        return false;
    }
    // A read error makes the fill fail, so the temporary is dropped and the target keeps its
    // former content.
    bool ok = writeAtomically(to, [&](int out) {
        uint8_t buf[65536];
        for (;;) {
            ssize_t r = ::read(in, buf, sizeof buf);
            if (r < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            if (r == 0) return true;
            if (!writeFully(out, buf, static_cast<size_t>(r))) return false;
        }
    });
    ::close(in);
    return ok;
}

std::optional<uint64_t> FileSystem::freeSpaceBytes(const fs::path& p) const {
    if (freeSpaceOverride_) return freeSpaceOverride_;
    // The file itself may not exist yet (a first save): ask about its nearest folder.
    fs::path probe = p;
    std::error_code ec;
    // For "/data/new/save.dat" with only "/data" present, the walk stops at "/data". A missing
    // relative "save.dat" ends up empty and becomes "." below. The root is its own parent, which
    // the check inside uses to end the loop.
    while (!probe.empty() && !fs::exists(probe, ec)) {
        fs::path parent = probe.parent_path();
        if (parent == probe) break;
        probe = parent;
    }
    if (probe.empty()) probe = ".";
    auto info = fs::space(probe, ec);
    if (ec) return std::nullopt;
    return info.available;
}

void FileSystem::readAsync(const fs::path& p, ReadCallback callback) {
    pending_.push_back({p, std::move(callback)});
}

size_t FileSystem::poll() {
    std::vector<PendingRead> due;
    // A callback may call readAsync, and growing the vector under the loop would invalidate its
    // iterators, so new reads go to the emptied pending_. For the same reason cancelReads from a
    // callback does not stop the reads already taken.
    due.swap(pending_);
    for (auto& r : due)
        if (r.callback) r.callback(readAll(r.path));
    return due.size();
}

}  // namespace rt
