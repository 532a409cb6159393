#include "system/LaunchCheck.h"

#include <dirent.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string_view>

#include "rt/core/runtime.h"

namespace LaunchCheck {

namespace {

// What a fingerprint holds, and the newest modification time it saw.
struct Print {
    std::string text;
    int64_t newestNs = 0;
    bool complete = true;  // every folder walked to its end
};

// Size and modification time (to the nanosecond) of a file.
std::string stampOf(const struct stat& st, int64_t& newestNs) {
    newestNs = std::max(newestNs, int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
    return std::to_string(st.st_size) + ' ' + std::to_string(st.st_mtim.tv_sec) + '.' +
           std::to_string(st.st_mtim.tv_nsec);
}

// The same, or "-" when the file cannot be read.
std::string stamp(const std::filesystem::path& p, int64_t& newestNs) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return "-";
    return stampOf(st, newestNs);
}

// Every file under the open folder `dirFd` (which this closes), folder links followed,
// as "PATH SIZE TIME" with PATH relative to the assets folder (`rel` names this one).
// Each file costs one stat relative to its folder, not a walk of its full path. False
// when a folder cannot be read.
bool walk(int dirFd, const std::string& rel, std::vector<std::string>& lines, int64_t& newestNs, int depth = 0) {
    DIR* d = ::fdopendir(dirFd);
    if (!d) {
        ::close(dirFd);
        return false;
    }
    bool ok = depth < 64;  // deeper is a loop of folder links
    while (ok) {
        const dirent* e = ::readdir(d);
        if (!e) break;
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        std::string path = rel.empty() ? std::string(name) : rel + '/' + e->d_name;
        struct stat st {};
        const bool found = ::fstatat(::dirfd(d), e->d_name, &st, 0) == 0;
        if (found && S_ISDIR(st.st_mode)) {
            const int sub = ::openat(::dirfd(d), e->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ok = sub >= 0 && walk(sub, path, lines, newestNs, depth + 1);
        } else {
            lines.push_back(path + ' ' + (found ? stampOf(st, newestNs) : "-"));
        }
    }
    ::closedir(d);
    return ok;
}

// The program and its libraries: no build writes one twice within a tick of the clock,
// so their times do not count as recent changes.
int addLoaded(dl_phdr_info* info, size_t, void* data) {
    auto& out = *static_cast<Print*>(data);
    int64_t ignored = 0;
    if (info->dlpi_name && *info->dlpi_name)
        out.text += std::string("code ") + info->dlpi_name + ' ' + stamp(info->dlpi_name, ignored) + '\n';
    return 0;
}

std::filesystem::path programPath() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : p;
}

// One record per assets folder, so runs on different folders do not undo each other's.
std::filesystem::path recordFile(const std::filesystem::path& folder, const std::filesystem::path& assetsDir) {
    std::error_code ec;
    std::string root = std::filesystem::weakly_canonical(assetsDir, ec).string();
    if (ec) root = std::filesystem::absolute(assetsDir, ec).string();
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : root) h = (h ^ c) * 1099511628211ull;
    char name[40];
    std::snprintf(name, sizeof name, "assets-%016llx.checked", static_cast<unsigned long long>(h));
    return folder / name;
}

std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Written beside and renamed over, so a launch running at the same time reads either
// the old record or the new one, never half of one.
void writeRecord(const std::filesystem::path& file, const std::string& text) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path tmp = file;
    tmp += "." + std::to_string(::getpid()) + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out << text;
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(tmp, ec);
            return;
        }
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) std::filesystem::remove(tmp, ec);
}

}  // namespace

std::vector<std::string> problems(rt::Runtime& runtime) { return runtime.assets().unusable(); }

namespace {

Print take(const std::filesystem::path& assetsDir) {
    Print out;
    out.text = "launch check 1\n";
    // The code that checks: a rebuilt program or library may check more than the one that
    // wrote the record.
    int64_t ignored = 0;
    if (auto exe = programPath(); !exe.empty()) out.text += "code " + exe.string() + ' ' + stamp(exe, ignored) + '\n';
    dl_iterate_phdr(addLoaded, &out);

    std::error_code ec;
    std::filesystem::path root = std::filesystem::weakly_canonical(assetsDir, ec);
    if (ec) root = assetsDir;
    out.text += "assets " + root.string() + '\n';
    std::vector<std::string> lines;
    const int rootFd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    out.complete = rootFd >= 0 && walk(rootFd, "", lines, out.newestNs);
    std::sort(lines.begin(), lines.end());
    for (auto& l : lines) out.text += l + '\n';
    return out;
}

// An asset file written in the last moments may be written again within the same tick of
// the file system's clock, keeping its size and time: such files are not recorded as checked.
constexpr int64_t kSettledNs = 2'000'000'000;

bool settled(const Print& p) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return p.newestNs < int64_t(now.tv_sec) * 1000000000 + now.tv_nsec - kSettledNs;
}

}  // namespace

std::string fingerprint(const std::filesystem::path& assetsDir) { return take(assetsDir).text; }

std::vector<std::string> run(rt::Runtime& runtime, const std::filesystem::path& folder) {
    const std::filesystem::path assetsDir = runtime.options().assetsDir;
    // Taken before the check, so a file changed while it runs makes the record stale.
    const Print print = take(assetsDir);
    const std::filesystem::path file = recordFile(folder, assetsDir);
    if (print.complete && readAll(file) == print.text) return {};
    std::vector<std::string> found = problems(runtime);
    if (found.empty() && print.complete && settled(print)) writeRecord(file, print.text);
    return found;
}

std::filesystem::path recordFolder(rt::Runtime& runtime) {
    // A build has a link to the assets beside the program, and its folder is the build's own.
    std::filesystem::path dir = programPath().parent_path();
    std::error_code ec;
    if (!dir.empty() && std::filesystem::exists(dir / "assets", ec) && ::access(dir.c_str(), W_OK) == 0)
        return dir / "launch-check";
    return runtime.files().storageDir() / "launch-check";
}

}  // namespace LaunchCheck
