// Old save keys move to their "System." names once per installation.
#include "save_env.h"
#include "system/SaveData/Migration.h"

using namespace savetest;

namespace {

class SaveMigration : public SaveEnv {
protected:
    // The start-up's order: open the store, migrate its map, flush at once.
    std::shared_ptr<MySqlLite> startUp() {
        // main->so also holds the store that launch returns, so a test may drop the result and
        // still read the file afterwards.
        auto store = launch();
        Migration m;
        // The addresses must match: migrate works on the map it is given and returns that same
        // object, not a copy.
        EXPECT_EQ(&m.migrate(store->data), &store->data);
        EXPECT_TRUE(store->flush());
        return store;
    }
};

}  // namespace

TEST_F(SaveMigration, FirstLaunchWritesTheDefaults) {
    startUp();
    // The whole table is compared, so an unexpected extra row fails the test just as a missing
    // default does.
    EXPECT_EQ(tableRows(savePath()), (std::map<std::string, Row>{
                                         {"System.LastLaunch", {"0", "P"}},
                                         {"System.EventUserKubun", {"0", "P"}},
                                         {"System.WvPushFlg", {"false", "P"}},
                                         {"System.QVUserId", {"", "P"}},
                                         {"System.MigrationNo", {"1", "P"}},
                                     }));
}

TEST_F(SaveMigration, OldKeysMoveAndTheirRowsGo) {
    // The flag goes in as the text "1" and comes out as "true", because migrate stores the outcome
    // of a comparison and not the old value. A key it doesn't know stays as it was.
    writeSave({{"lastAppData", "1767225600", "P"},
               {"event_user_kubun", "1", "P"},
               {"pushFlg", "1", "P"},
               {"system_qv_user_id", "ABCDEFGHIJKLMNOP", "P"},
               {"unrelated", "kept", "P"}});
    startUp();
    EXPECT_EQ(tableRows(savePath()), (std::map<std::string, Row>{
                                         {"System.LastLaunch", {"1767225600", "P"}},
                                         {"System.EventUserKubun", {"1", "P"}},
                                         {"System.WvPushFlg", {"true", "P"}},
                                         {"System.QVUserId", {"ABCDEFGHIJKLMNOP", "P"}},
                                         {"System.MigrationNo", {"1", "P"}},
                                         {"unrelated", {"kept", "P"}},
                                     }));
}

TEST_F(SaveMigration, NewerLastLaunchKeyWinsAndBothOldRowsGo) {
    // With both old names present, 200 under the newer one must win over 100 under the older, and
    // the loser's row must not linger.
    writeSave({{"System.LastAppData", "200", "P"}, {"lastAppData", "100", "P"}});
    startUp();
    auto rows = tableRows(savePath());
    EXPECT_EQ(rows["System.LastLaunch"].value, "200");
    EXPECT_FALSE(rows.count("System.LastAppData"));
    EXPECT_FALSE(rows.count("lastAppData"));
}

TEST_F(SaveMigration, PushFlagComparesLooselyWithOne) {
    struct Case {
        SaveValue old;
        bool expected;
    };
    for (Case c : {Case{SaveValue(std::string("1")), true}, Case{SaveValue(std::string("0")), false}, Case{SaveValue(1), true},
                   Case{SaveValue(true), true}, Case{SaveValue(std::string("yes")), false}}) {
        std::map<std::string, SaveValue> data{{"pushFlg", c.old}};
        Migration().migrate(data);
        // The strict comparison demands a real boolean; a copied 1 or "1" would pass a loose one.
        EXPECT_TRUE(data["System.WvPushFlg"].strictEquals(SaveValue(c.expected))) << c.old.toText();
        // The old key stays in the map as null. That is what makes the next flush delete its row,
        // since a key erased from the map is not visited and would keep its row.
        EXPECT_EQ(data["pushFlg"].type(), SaveValue::Type::Null);
    }
}

// Once recorded, the migration leaves the map alone: a later start writes nothing, even
// when an old key turns up again.
TEST_F(SaveMigration, RunsOncePerInstallation) {
    startUp();
    shutdown();
    writeSave({{"lastAppData", "999", "P"}});
    auto store = launch();
    auto before = store->data;
    Migration().migrate(store->data);
    // The sizes are compared before the loop because operator[] inserts any key that is missing,
    // which would hide a lost entry from a later count.
    EXPECT_EQ(store->data.size(), before.size());
    for (auto& [k, v] : before) EXPECT_TRUE(store->data[k].strictEquals(v)) << k;
    WriteWatch watch;
    // The hook belongs to one connection, so it is attached after the second launch has opened its
    // own.
    watch.attach(layer().connIns);
    EXPECT_TRUE(store->flush());
    EXPECT_TRUE(watch.changes.empty());
    EXPECT_EQ(tableRows(savePath())["System.LastLaunch"].value, "0");
}

// When the flush after it cannot write (storage stopped), nothing is recorded and the
// migration runs again at the next start.
TEST_F(SaveMigration, StoppedStorageRecordsNothing) {
    writeSave({{"lastAppData", "5", "P"}});
    // Ten free bytes stop the storage. The migration then changes only the map in memory, and the
    // old row with 5 stays in the file for the next start.
    auto store = launch("desktop", 10);
    Migration().migrate(store->data);
    EXPECT_FALSE(store->flush());
    // relaunch falls back to its default of 1,000,000,000 free bytes, so this time the flush can
    // write.
    store = relaunch();
    Migration().migrate(store->data);
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(tableRows(savePath())["System.LastLaunch"].value, "5");
}
