// Save rows that hold what the game cannot use (a stage that does not exist, states
// outside their range, lists of millions of cells): the launch reads each within its
// key's bounds, falls back to a fresh install's value, and plays on.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "data_env.h"
#include "lib/ConstantTag.h"
#include "system/SaveData/SaveKeyRules.h"

using namespace datatest;

namespace {

// A row written over the save as another device or a damaged file left it.
struct HostileRow {
    const char* name;
    const char* key;
    const char* type;
    // SQL giving the value (so a row of millions of cells is made by the database).
    std::string valueSql;
    std::function<void(DataEnv&, Pro&, MySqlLite&)> check;
};

std::string text(const std::string& t) { return "'" + t + "'"; }
// `n` copies of `piece`, made by SQLite.
std::string repeated(size_t n, const std::string& piece) {
    return "replace(hex(zeroblob(" + std::to_string(n) + ")), '00', '" + piece + "')";
}

class DataHostileRows : public DataEnv {
protected:
    void plant(const HostileRow& r) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2((dir / "storage" / "zarvik5DB.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        std::string sql = std::string("INSERT OR REPLACE INTO etc_data_zarvik5 VALUES ('") + r.key + "', " + r.valueSql + ", '" +
                          r.type + "')";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close_v2(db);
    }
};

void opensAtStageOne(DataEnv&, Pro& pro, MySqlLite&) { EXPECT_EQ(pro.getLastStageNo(), 1); }

// The slot of RAIN (stage 1) in the shipped table.
constexpr size_t kRainSlot = 7;

std::vector<HostileRow> hostileRows() {
    return {
        {"lastStageNo past the stages", "lastStageNo", "P", text("40"), opensAtStageOne},
        {"lastStageNo below 0", "lastStageNo", "P", text("-100"), opensAtStageOne},
        {"lastStageNo at the largest integer", "lastStageNo", "P", text("2147483647"), opensAtStageOne},
        {"lastStageNo as a list", "lastStageNo", "A", text("40\n"), opensAtStageOne},
        // One line per slot, RAIN's slot the seventh; a two-level row's cells end in tabs.
        {"a stage state outside 0 to 5", "stageStats", "A", text("\n0\n0\n0\n0\n0\n0\n9\n"),
         [](DataEnv&, Pro& pro, MySqlLite&) {
             EXPECT_EQ(pro.checkStageStat(1), 3) << "RAIN falls back to a fresh install's state";
         }},
        {"a hint state outside 0 and 1", "hintReleases", "AA", text("\n\n\n\n\n\n\n\t5\t1\t-3\t\n"),
         [](DataEnv&, Pro& pro, MySqlLite&) {
             EXPECT_EQ(pro.getStageHintRelease(int(kRainSlot), 1), 0);
             EXPECT_EQ(pro.getStageHintRelease(int(kRainSlot), 2), 1);
             EXPECT_EQ(pro.getStageHintRelease(int(kRainSlot), 3), 0);
         }},
        {"a card state outside 0, 1 and 100", "stickerReleases", "AA", text("\n\n\n\n\n\n\n\t100\t7\t\n"),
         [](DataEnv&, Pro& pro, MySqlLite&) {
             EXPECT_TRUE(pro.getStickerReleased(1, 1));
             EXPECT_EQ(pro.getStickerStatLocal(1, 2), 1) << "a fresh install's card state";
         }},
        {"a review state outside its values", "review", "P", text("55"),
         [](DataEnv&, Pro& pro, MySqlLite&) { EXPECT_EQ(pro.reviewStat(), 0); }},
        {"a tutorial mark outside 0 and 1", "tutorial", "P", text("3"),
         [](DataEnv&, Pro& pro, MySqlLite&) { EXPECT_TRUE(pro.isTutorialTiming()); }},
        {"a clear notice state outside 0 to 2", "clearpopState", "P", text("9"),
         [](DataEnv&, Pro& pro, MySqlLite&) { EXPECT_EQ(pro.clearpopState(), 0); }},
        {"the result setting outside 0 and 1", "resultDispAcquiredSticker", "P", text("-1"),
         [](DataEnv&, Pro& pro, MySqlLite&) { EXPECT_TRUE(pro.isResultDispAcquiredSticker()); }},
        {"stage numbers to open that are no stage", "releaseStageNoStocks", "A", text("-100\n2147483647\n"),
         [](DataEnv& env, Pro& pro, MySqlLite& store) {
             EXPECT_EQ(store.get("releaseStageNoStocks").size(), 0u);
             pro.setStageSelectNo(1);
             pro.stageEnd("GOOD");
             EXPECT_EQ(pro.checkStageStat(6), 1) << "the opening rule goes on";
             (void)env;
         }},
        {"7.5 MB of empty stage states", "stageStats", "A", repeated(7'500'000, "\n"),
         [](DataEnv&, Pro& pro, MySqlLite& store) {
             EXPECT_LE(store.get("stageStats").size(), size_t(Pro::MAX_SLOT) + 1);
             EXPECT_EQ(pro.checkStageStat(1), 0) << "what the cells say";
             pro.forceStageStat(1, 3);
             pro.play_loop();
         }},
        {"a million stage numbers to open, every slot new", "releaseStageNoStocks", "A",
         repeated(1'000'000, "31\n"),
         [](DataEnv&, Pro&, MySqlLite& store) {
             EXPECT_LE(store.get("releaseStageNoStocks").size(), size_t(ConstantTag::LAST_STAGE));
         }},
    };
}

}  // namespace

TEST_F(DataHostileRows, LaunchReadsEveryRowWithinItsBoundsAndPlaysOn) {
    for (const HostileRow& r : hostileRows()) {
        SCOPED_TRACE(r.name);
        shutdown();
        fs::remove_all(dir / "storage");
        fs::create_directories(dir / "storage");
        launch();
        pro->play_loop();
        shutdown();
        plant(r);
        if (std::string(r.name).find("every slot new") != std::string::npos) {
            DataHostileRows::plant({"", "initDataFlgs", "A", text(""), nullptr});
        }
        launch();
        ASSERT_EQ(pro->stageMax, 32);
        r.check(*this, *pro, *store);
        // Saving goes on, and what the next launch reads is within the bounds.
        pro->forceStageStat(2, 4);
        pro->play_loop();
        relaunch();
        EXPECT_EQ(pro->checkStageStat(2), 4);
        for (const char* key : {"stageStats", "releaseStageNoStocks", "hintReleases", "stickerReleases", "initDataFlgs"}) {
            auto limits = SaveKeyRules::limitsFor(key);
            EXPECT_LE(store->get(key).size(), limits.maxItems) << key;
        }
        // A row cut at load was written again as it was read.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2((dir / "storage" / "zarvik5DB.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT max(length(value)) FROM etc_data_zarvik5", -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_LT(sqlite3_column_int64(st, 0), 100'000);
        sqlite3_finalize(st);
        sqlite3_close_v2(db);
    }
}
