// The launch check and its record: a launch skips the check only for files that
// passed it unchanged, and never records a failed one.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>

#include "rt/core/runtime.h"
#include "system/LaunchCheck.h"
#include "temp_runtime.h"

namespace fs = std::filesystem;

namespace {

void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

const char* kGood = R"({"frames": 2})";
const char* kBad = R"({"frames": "2"})";  // the same size as kGood

struct LaunchRecord : ::testing::Test {
    zvtest::TempRuntime scratch;  // only its folder: each launch gets a runtime of its own
    fs::path assets = scratch.dir() / "assets";
    fs::path records = scratch.dir() / "records";

    // Files written a minute ago: a launch records only files that have settled.
    void SetUp() override {
        write(assets / "symbols/A.json", kGood);
        write(assets / "symbols/sub/B.json", kGood);
        for (const auto& e : fs::recursive_directory_iterator(assets))
            fs::last_write_time(e.path(), fs::file_time_type::clock::now() - std::chrono::minutes(1));
    }
    // One launch's check on the assets as they are now.
    std::vector<std::string> launch() {
        zvtest::TempRuntime rt(assets);
        return LaunchCheck::run(*rt, records);
    }
};

}  // namespace

// Each way a file can change after a good launch: the next launch checks again and refuses it.
TEST_F(LaunchRecord, AChangeAfterAGoodLaunchIsCheckedAgain) {
    struct Case {
        const char* name;
        std::function<void(LaunchRecord&)> change;
    };
    const std::vector<Case> cases = {
        {"rewritten, same size", [](LaunchRecord& t) { write(t.assets / "symbols/A.json", kBad); }},
        {"rewritten, old time kept",
         [](LaunchRecord& t) {
             auto time = fs::last_write_time(t.assets / "symbols/A.json");
             write(t.assets / "symbols/A.json", R"({"frames": "22"})");
             fs::last_write_time(t.assets / "symbols/A.json", time);
         }},
        {"added", [](LaunchRecord& t) { write(t.assets / "symbols/sub/C.json", kBad); }},
        {"replaced by a broken file of another name",
         [](LaunchRecord& t) {
             fs::remove(t.assets / "symbols/sub/B.json");
             write(t.assets / "symbols/sub/D.json", kBad);
         }},
        {"an unreadable file", [](LaunchRecord& t) { write(t.assets / "symbols/A.json", "{"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(assets / "symbols");
        SetUp();
        ASSERT_EQ(launch(), std::vector<std::string>{});
        ASSERT_EQ(launch(), std::vector<std::string>{}) << "unchanged files pass on the record";
        c.change(*this);
        EXPECT_EQ(launch().size(), 1u);
        EXPECT_EQ(launch().size(), 1u) << "a refused launch records nothing";
    }
}

// The record is only a shortcut: one that is damaged, or a folder that cannot hold it,
// leaves every launch checking its files.
TEST_F(LaunchRecord, ADamagedOrUnwritableRecordOnlyCostsTheCheck) {
    ASSERT_EQ(launch(), std::vector<std::string>{});
    ASSERT_TRUE(fs::is_directory(records));
    ASSERT_EQ(std::distance(fs::directory_iterator(records), fs::directory_iterator()), 1);
    fs::path record = fs::directory_iterator(records)->path();
    write(record, "launch check 1\ngarbage\n");
    EXPECT_EQ(launch(), std::vector<std::string>{});
    write(assets / "symbols/A.json", kBad);
    EXPECT_EQ(launch().size(), 1u);

    write(assets / "symbols/A.json", kGood);
    fs::remove_all(records);
    write(records, "a file where the folder would be");
    EXPECT_EQ(launch(), std::vector<std::string>{});
    write(assets / "symbols/A.json", kBad);
    EXPECT_EQ(launch().size(), 1u);
}

// What the record compares: the same files give the same text; it names the program.
TEST_F(LaunchRecord, TheFingerprintFollowsTheFilesAndTheProgram) {
    std::string before = LaunchCheck::fingerprint(assets);
    EXPECT_EQ(LaunchCheck::fingerprint(assets), before);
    EXPECT_NE(before.find("code " + fs::read_symlink("/proc/self/exe").string() + " "), std::string::npos) << before;
    EXPECT_NE(before.find("\nsymbols/sub/B.json "), std::string::npos) << before;
    write(assets / "symbols/sub/B.json", kBad);
    EXPECT_NE(LaunchCheck::fingerprint(assets), before);
}

// Files just written are checked at every launch until they have settled.
TEST_F(LaunchRecord, FilesJustWrittenAreNotRecorded) {
    write(assets / "symbols/A.json", kGood);
    EXPECT_EQ(launch(), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(records));
}
