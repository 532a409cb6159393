/*
 * Exercises the file layer on real files in a temporary folder, with a read-only application
 * directory and a writable storage directory. Names relative to a root are first resolved to full
 * paths by appPath or storagePath, and the read, write, copy and query calls then work on those
 * paths. Failures are checked through return values and the captured log, and folder listings show
 * whether a write left anything behind. Asynchronous reads deliver their results from poll(), not
 * from readAsync().
 */
#include "rt/sys/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

#include "rt/sys/log.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

using Bytes = rt::FileSystem::Bytes;

Bytes bytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

// The two roots are siblings, so neither contains the other; the nested layout has a test of its
// own.
class SysFiles : public ::testing::Test {
protected:
    SysFiles() : files(tmp.path() / "app", tmp.path() / "storage") {
        log.setEcho(false);
        fs::create_directories(files.appDir());
        fs::create_directories(files.storageDir());
    }

    // Everything in a folder, so leftover temporaries show.
    static std::vector<std::string> entries(const fs::path& dir) {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        // Directory iteration order is unspecified, so the names are sorted before they are
        // compared.
        std::sort(out.begin(), out.end());
        return out;
    }

    // Must be declared before files, whose paths are built from it in the constructor.
    rt::test::TempDir tmp;
    rt::LogSink log;
    rt::FileSystem files;
};

TEST_F(SysFiles, RootRelativeNamesStayInsideTheirRoot) {
    struct Case {
        const char* rel;
        const char* expect;  // relative to the root; nullptr = refused
    };
    // A ".." is fine as long as the path does not climb above the root: "slots/../save.dat" stays
    // inside, while "slots/../../save.dat" ends one level above it. None of these folders exist,
    // so the answer cannot depend on what is on disk.
    const Case cases[] = {
        {"save.dat", "save.dat"},
        {"slots/1/save.dat", "slots/1/save.dat"},
        {"slots/../save.dat", "save.dat"},
        {"./a//b", "a/b"},
        {"", ""},
        {"..", nullptr},
        {"../other/save.dat", nullptr},
        {"slots/../../save.dat", nullptr},
        {"a/b/../../../x", nullptr},
        {"/etc/passwd", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rel);
        for (bool app : {true, false}) {
            fs::path got = app ? files.appPath(c.rel) : files.storagePath(c.rel);
            const fs::path& root = app ? files.appDir() : files.storageDir();
            // An empty expectation means the root itself. It is compared without the / operator,
            // because root / "" adds a trailing separator and the paths would then differ.
            if (c.expect)
                EXPECT_EQ(got, *c.expect ? root / c.expect : root);
            else
                EXPECT_TRUE(got.empty()) << got;
        }
    }
    EXPECT_TRUE(log.contains("../other/save.dat"));
}

TEST_F(SysFiles, WriteReplacesTheTargetWholeAndLeavesNoTemporary) {
    fs::path p = files.storagePath("slots/save.dat");  // the folder does not exist yet
    ASSERT_TRUE(files.writeAll(p, std::string_view("first version, rather long")));
    // Shorter than the first text, 6 bytes against 26, so any of the old tail left in place would
    // show.
    ASSERT_TRUE(files.writeAll(p, std::string_view("second")));
    EXPECT_EQ(files.readAll(p), bytes("second"));
    EXPECT_EQ(files.size(p), 6u);
    EXPECT_EQ(entries(p.parent_path()), std::vector<std::string>{"save.dat"});

    // Writing nothing must leave an empty file, which reads back as empty bytes and not as
    // nullopt.
    ASSERT_TRUE(files.writeAll(p, std::string_view()));
    EXPECT_EQ(files.readAll(p), Bytes{});
}

TEST_F(SysFiles, FailedWriteLeavesTheOldFile) {
    fs::path p = files.storagePath("save.dat");
    ASSERT_TRUE(files.writeAll(p, std::string_view("old contents")));

    // A file size limit makes the write fail part-way through, as a full disk would;
    // it binds root too, unlike permissions.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The default action of SIGXFSZ ends the process. With the signal ignored, the oversized write
    // returns an error instead.
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    // Lowering the soft limit alone keeps the hard limit in place, so an unprivileged process can
    // raise the soft one again afterwards.
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // 1 MiB against a limit of 4096 bytes. The result is kept and checked after the limit and
    // handler are restored, so that neither affects the checks or the test output.
    bool ok = files.writeAll(p, Bytes(1 << 20, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(files.readAll(p), bytes("old contents"));
    EXPECT_EQ(entries(p.parent_path()), std::vector<std::string>{"save.dat"});
    EXPECT_TRUE(log.contains("cannot write"));
}

TEST_F(SysFiles, CopyReplacesWholeOrRespectsNoOverwrite) {
    fs::path src = files.storagePath("a.dat");
    fs::path dst = files.storagePath("backup/a.dat");
    ASSERT_TRUE(files.writeAll(src, std::string_view("source")));
    ASSERT_TRUE(files.writeAll(dst, std::string_view("older and longer target")));

    // With overwriting off, an existing target makes the copy fail and keeps its contents.
    EXPECT_FALSE(files.copy(src, dst, false));
    EXPECT_EQ(files.readAll(dst), bytes("older and longer target"));

    EXPECT_TRUE(files.copy(src, dst, true));
    EXPECT_EQ(files.readAll(dst), bytes("source"));
    EXPECT_EQ(entries(dst.parent_path()), std::vector<std::string>{"a.dat"});

    // A missing source leaves the target alone.
    EXPECT_FALSE(files.copy(files.storagePath("missing.dat"), dst, true));
    EXPECT_EQ(files.readAll(dst), bytes("source"));
}

TEST_F(SysFiles, ApplicationDirectoryIsReadOnly) {
    fs::path asset = files.appPath("data.json");
    {
        // Written with a plain stream, since the file layer refuses this folder. The temporary
        // stream closes at the end of the statement, so the data is on file before it is read.
        std::ofstream(asset) << "{}";
    }
    EXPECT_FALSE(files.writeAll(asset, std::string_view("changed")));
    EXPECT_FALSE(files.remove(asset));
    EXPECT_FALSE(files.copy(files.storagePath("x"), asset, true));
    EXPECT_EQ(files.readAll(asset), bytes("{}"));

    // Copying an asset out to storage is the normal way to seed a save.
    EXPECT_TRUE(files.copy(asset, files.storagePath("data.json"), false));
    EXPECT_EQ(files.readAll(files.storagePath("data.json")), bytes("{}"));
}

// With storage at tmp/store inside an application directory of tmp, both rules match a storage
// path, and the writable one must win. A path directly under tmp stays read-only.
TEST_F(SysFiles, StorageInsideTheApplicationDirectoryIsWritable) {
    rt::FileSystem nested(tmp.path(), tmp.path() / "store");
    EXPECT_TRUE(nested.writeAll(nested.storagePath("s.dat"), std::string_view("x")));
    EXPECT_FALSE(nested.writeAll(nested.appPath("s.dat"), std::string_view("x")));
}

// Missing files give nullopt, which keeps them apart from a file of size 0. The empty path counts
// as missing too; it is what appPath and storagePath return for a refused name.
TEST_F(SysFiles, QueriesOnMissingFiles) {
    fs::path p = files.storagePath("nothing.dat");
    EXPECT_FALSE(files.exists(p));
    EXPECT_EQ(files.size(p), std::nullopt);
    EXPECT_EQ(files.modificationTimeMs(p), std::nullopt);
    EXPECT_EQ(files.readAll(p), std::nullopt);
    EXPECT_EQ(files.readAll(files.storageDir()), std::nullopt);  // a folder is not a file
    EXPECT_FALSE(files.remove(p));
    EXPECT_FALSE(files.exists(fs::path()));
}

TEST_F(SysFiles, RemoveAndModificationTime) {
    fs::path p = files.storagePath("m.dat");
    ASSERT_TRUE(files.writeAll(p, std::string_view("x")));
    std::chrono::sys_time<std::chrono::milliseconds> when{std::chrono::sys_days{std::chrono::year{2026} / 3 / 1}};
    // The file clock's epoch is not specified, so the time goes through from_sys. The extra 1234
    // ms shows that the fraction of a second survives.
    fs::last_write_time(p, fs::file_time_type::clock::from_sys(when + std::chrono::milliseconds(1234)));
    EXPECT_EQ(files.modificationTimeMs(p), 1772323200000 + 1234);
    EXPECT_TRUE(files.exists(p));
    EXPECT_TRUE(files.remove(p));
    EXPECT_FALSE(files.exists(p));
}

TEST_F(SysFiles, AsyncReadIsDeliveredOnlyByPollInOrder) {
    ASSERT_TRUE(files.writeAll(files.storagePath("a"), std::string_view("A")));
    ASSERT_TRUE(files.writeAll(files.storagePath("b"), std::string_view("B")));
    std::vector<std::string> got;
    // Makes a callback that notes its tag and result. The tag is captured by value because it is a
    // parameter that is gone by the time poll() runs the callback.
    auto record = [&](const char* tag) {
        return [&got, tag](std::optional<Bytes> b) {
            got.push_back(std::string(tag) + "=" + (b ? std::string(b->begin(), b->end()) : "<none>"));
        };
    };
    files.readAsync(files.storagePath("a"), record("a"));
    files.readAsync(files.storagePath("missing"), record("missing"));
    files.readAsync(files.storagePath("b"), [&](std::optional<Bytes> b) {
        record("b")(std::move(b));
        files.readAsync(files.storagePath("a"), record("again"));  // waits for the next poll
    });
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(files.pendingReads(), 3u);

    // The callback for b queues another read while this poll is running. That read is not counted
    // here but delivered by the next poll, giving 3, 1 and then 0.
    EXPECT_EQ(files.poll(), 3u);
    EXPECT_EQ(got, (std::vector<std::string>{"a=A", "missing=<none>", "b=B"}));
    EXPECT_EQ(files.poll(), 1u);
    EXPECT_EQ(got.back(), "again=A");
    EXPECT_EQ(files.poll(), 0u);
}

TEST_F(SysFiles, FreeSpaceOverride) {
    fs::path p = files.storagePath("not/yet/written.dat");
    auto real = files.freeSpaceBytes(p);  // asks the nearest existing folder
    ASSERT_TRUE(real.has_value());
    // The override replaces the real figure until nullopt clears it, so a nearly full disk can be
    // simulated.
    files.setFreeSpaceOverride(49'999'999);
    EXPECT_EQ(files.freeSpaceBytes(p), 49'999'999u);
    files.setFreeSpaceOverride(std::nullopt);
    EXPECT_TRUE(files.freeSpaceBytes(p).has_value());
}

TEST(SysFilesDefaults, StorageDirFollowsXdgDataHome) {
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    // The values are copied into strings because a later setenv may invalidate the pointers from
    // getenv. An unset variable is kept as nullopt, so that it can be unset again and not left as
    // an empty string.
    std::vector<Saved> saved;
    for (const char* n : {"XDG_DATA_HOME", "HOME"}) {
        const char* v = std::getenv(n);
        saved.push_back({n, v ? std::optional<std::string>(v) : std::nullopt});
    }

    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(rt::FileSystem::defaultStorageDir(), fs::path("/data/xdg/zarvik5"));
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // A relative XDG_DATA_HOME is ignored, giving the same folder under HOME as when the variable
    // is unset.
    EXPECT_EQ(rt::FileSystem::defaultStorageDir(), fs::path("/home/player/.local/share/zarvik5"));
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(rt::FileSystem::defaultStorageDir(), fs::path("/home/player/.local/share/zarvik5"));

    // The environment belongs to the whole process, so tests that run later would otherwise see
    // the made-up folders.
    for (auto& s : saved) {
        if (s.value)
            ::setenv(s.name, s.value->c_str(), 1);
        else
            ::unsetenv(s.name);
    }
}

}  // namespace
