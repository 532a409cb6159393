// A bounded fault probe: a save the store wrote, damaged in many ways (truncations,
// byte flips, other encodings, NULL rows, constraints), placed as the save file, as
// the backup and as a download. Whatever the damage, no progress that a valid file
// held is lost: it is read, restored, or still on disk beside a screen that restores it.
#include <fcntl.h>

#include "../save/hostile_files.h"
#include "transfer_env.h"

using namespace transfertest;

namespace {

class FaultProbe : public TransferEnv {
protected:
    std::string valid;  // a save the store wrote, several pages long

    void SetUp() override {
        TransferEnv::SetUp();
        launch("writer");
        store->data["progress"] = SaveValue(std::string("valid"));
        store->data["savekey"] = SaveValue(std::string(kKey));
        SaveValue stages = SaveValue::array();
        for (int i = 1; i <= 32; ++i) stages[size_t(i)] = SaveValue(i % 3);
        store->data["stages"] = stages;
        for (int i = 0; i < 120; ++i) store->data["card" + std::to_string(i)] = SaveValue(std::string(40, char('a' + i % 26)));
        ASSERT_TRUE(store->flush());
        shutdown();
        valid = readBytes(dir / "writer" / "zarvik5DB.db");
        ASSERT_GT(valid.size(), 3u * 4096);
    }

    bool screenUp() { return layer().errorScreen() && layer().errorScreen()->parent(); }

    // A storage folder holding exactly these files, then a launch on it.
    void launchWith(const std::optional<std::string>& save, const std::optional<std::string>& backup, bool saveNewer) {
        shutdown();
        fs::path folder = dir / "probe";
        fs::remove_all(folder);
        fs::create_directories(folder);
        auto put = [&](const char* name, const std::optional<std::string>& bytes, int64_t mtime) {
            if (!bytes) return;
            hostile::putBytes(folder / name, *bytes);
            struct timespec t[2] = {{mtime, 0}, {mtime, 0}};
            ::utimensat(AT_FDCWD, (folder / name).c_str(), t, 0);
        };
        put("zarvik5DB_BACKUP.db", backup, 1'700'000'000);
        put("zarvik5DB.db", save, 1'700'000'000 + (saveNewer ? 60 : -60));
        launch("probe");
    }

    // What the damaged file itself holds for "progress", read with a plain connection
    // (a flip may change the text; then the store must show what the file says).
    std::optional<std::string> progressIn(const std::string& bytes) {
        fs::path f = dir / "raw.db";
        hostile::putBytes(f, bytes);
        auto rows = rowsOf(f);
        auto it = rows.find("progress");
        if (it == rows.end()) return std::nullopt;
        return it->second;
    }

    void probe(const std::string& damaged) {
        // As the save file: read as it stands, restored, or asked for with the backup intact.
        for (bool newer : {true, false}) {
            SCOPED_TRACE(newer ? "as the save, newer" : "as the save, older");
            launchWith(damaged, valid, newer);
            if (screenUp()) {
                EXPECT_EQ(readBytes(backupPath()), valid);
                layer()._backup();
                launch("probe");
                ASSERT_FALSE(screenUp());
            }
            std::string shown = store->get("progress").toText();
            if (shown != "valid") {
                EXPECT_EQ(std::optional<std::string>(shown), progressIn(damaged)) << "the store shows what the file holds";
            }
            store->data["after"] = SaveValue(1);
            EXPECT_TRUE(store->flush());
        }
        // As the backup beside a valid save: the save opens and its progress is read.
        {
            SCOPED_TRACE("as the backup");
            launchWith(valid, damaged, false);
            EXPECT_FALSE(screenUp());
            EXPECT_EQ(store->get("progress").toText(), "valid");
            store->data["after"] = SaveValue(1);
            EXPECT_TRUE(store->flush());
            store->backupEXE();
            EXPECT_EQ(rowsOf(backupPath())["progress"], "valid");
        }
        // As a download: refused with the save untouched, or installed and writable.
        {
            SCOPED_TRACE("as a download");
            launchWith(valid, valid, false);
            routes.putSave(kKey, kCheck, damaged);
            int ok = receive(kKey, kCheck);
            if (ok != 1) {
                EXPECT_EQ(ok, 0);
                EXPECT_EQ(readBytes(savePath()), valid);
                EXPECT_FALSE(store->torikomiSaikidou);
                EXPECT_TRUE(store->flush());
            } else {
                launch("probe");
                EXPECT_FALSE(screenUp());
                store->data["after"] = SaveValue(1);
                EXPECT_TRUE(store->flush());
            }
        }
    }
};

}  // namespace

TEST_F(FaultProbe, TruncationsLoseNoProgress) {
    std::vector<size_t> lengths = {0, 1, 15, 16, 99, 100, 101, 512, 4095, 4096, 4097, 8192, valid.size() - 4096,
                                   valid.size() - 1};
    for (size_t n : lengths) {
        SCOPED_TRACE("truncated to " + std::to_string(n));
        probe(valid.substr(0, n));
    }
}

TEST_F(FaultProbe, ByteFlipsLoseNoProgress) {
    std::vector<size_t> offsets;
    for (size_t i = 0; i < 100; i += 7) offsets.push_back(i);                // the file header
    for (size_t page = 0; page * 4096 < valid.size(); ++page)
        for (size_t at : {0, 1, 3, 5, 8, 12, 100, 2000, 4095}) offsets.push_back(page * 4096 + at);  // page headers and cells
    for (size_t at : offsets) {
        if (at >= valid.size()) continue;
        SCOPED_TRACE("byte " + std::to_string(at) + " flipped");
        std::string damaged = valid;
        damaged[at] = char(damaged[at] ^ 0xFF);
        probe(damaged);
    }
}

TEST_F(FaultProbe, EncodingsNullRowsAndConstraintsLoseNoProgress) {
    for (const auto& c : hostile::hostileFiles()) {
        if (c.saveFolderOnly) continue;
        SCOPED_TRACE(c.name);
        fs::path f = dir / "hostile.db";
        c.place(f, {{"progress", "valid"}, {"savekey", kKey}});
        probe(readBytes(f));
    }
}
