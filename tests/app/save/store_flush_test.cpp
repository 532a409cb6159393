// What a flush writes: only the changed keys, in one transaction, by the loose and deep
// comparisons the saves rely on; and when it refuses.
#include <cmath>

#include "save_env.h"

using namespace savetest;

namespace {

class SaveFlush : public SaveEnv {
protected:
    WriteWatch watch;
    std::shared_ptr<MySqlLite> store;

    void SetUp() override {
        SaveEnv::SetUp();
        store = launch();
        watch.attach(layer().connIns);
    }
    // The rows the next flush changes.
    std::vector<std::string> flushChanges() {
        watch.clear();
        EXPECT_TRUE(store->flush());
        return watch.changes;
    }
};


}  // namespace

TEST_F(SaveFlush, WritesOnlyChangedKeysInOneTransaction) {
    store->data["a"] = 1;
    store->data["b"] = text("x");
    SaveValue list = SaveValue::array();
    list[1] = 0;
    list[2] = 0;
    store->data["list"] = list;
    auto first = flushChanges();
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(watch.commits, 1);

    // An element changed in place is found through the deep copy kept at the last write.
    store->data["list"][2] = 1;
    auto second = flushChanges();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].rfind("UPDATE", 0), 0u);
    EXPECT_EQ(watch.commits, 1);
    EXPECT_EQ(tableRows(savePath())["list"], (Row{"\n0\n1\n", "A"}));
    EXPECT_TRUE(flushChanges().empty());

    // A relaunch that changes nothing leaves the file as it was, byte for byte.
    std::string before = readBytes(savePath());
    store = relaunch();
    watch.attach(layer().connIns);
    EXPECT_TRUE(flushChanges().empty());
    EXPECT_EQ(readBytes(savePath()), before);
}

// Pairs of (last written, new value) and whether the new value is written.
TEST_F(SaveFlush, ScalarsCompareLooselyAndListsDeeply) {
    struct Case {
        const char* name;
        SaveValue before, after;
        bool writes;
    };
    std::vector<Case> cases = {
        {"number_over_its_text", text("5"), SaveValue(5), false},
        {"one_over_true", SaveValue(true), SaveValue(1), false},
        {"zero_over_false", SaveValue(false), SaveValue(0), false},
        {"zero_over_empty_text", text(""), SaveValue(0), false},
        {"number_over_other_text", text("5"), SaveValue(6), true},
        {"number_over_non_number", text("abc"), SaveValue(0), true},
        {"text_over_text", text("a"), text("b"), true},
        {"nan_over_nan", SaveValue(std::nan("")), SaveValue(std::nan("")), true},
        {"array_over_scalar", SaveValue(1), SaveValue::array({1}), true},
        {"scalar_over_array", SaveValue::array({1}), SaveValue(1), true},
        {"number_element_over_text_element", SaveValue::array({text("1")}), SaveValue::array({1}), true},
        {"equal_arrays", SaveValue::array({1, text("a")}), SaveValue::array({1, text("a")}), false},
        {"vector_over_array", SaveValue::array({1}), SaveValue::vector(SaveValue::VectorKind::Int, {1}), true},
    };
    for (auto& c : cases) store->data[c.name] = c.before;
    ASSERT_TRUE(store->flush());
    for (auto& c : cases) store->data[c.name] = c.after;
    auto changes = flushChanges();
    auto rows = tableRows(savePath());
    size_t expected = 0;
    for (auto& c : cases) {
        if (c.writes) ++expected;
        SaveValue copy = c.after;
        std::string type = copy.isList() ? (copy.isVector() ? "VI" : "A") : "P";
        if (c.writes) {
            EXPECT_EQ(rows[c.name].type, type) << c.name;
        }
    }
    EXPECT_EQ(changes.size(), expected);
    // Written over true, 1 is not written, so the key reads true after a restart.
    store = relaunch();
    EXPECT_TRUE(store->data["one_over_true"].strictEquals(SaveValue(true)));
}

TEST_F(SaveFlush, NullDeletesTheRowAndIsGoneAfterARestart) {
    store->data["gone"] = 3;
    store->data["kept"] = 4;
    ASSERT_TRUE(store->flush());
    store->data["gone"] = SaveValue::null();
    auto changes = flushChanges();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].rfind("DELETE", 0), 0u);
    EXPECT_EQ(tableRows(savePath()).count("gone"), 0u);
    EXPECT_TRUE(store->has("gone"));
    EXPECT_EQ(store->data["gone"].type(), SaveValue::Type::Null);

    // Deleted again at every flush, which changes no row.
    EXPECT_TRUE(flushChanges().empty());

    // Null, then a value again: inserted.
    store->data["gone"] = 5;
    EXPECT_EQ(flushChanges().size(), 1u);
    store->data["gone"] = SaveValue::null();
    flushChanges();
    store = relaunch();
    EXPECT_FALSE(store->has("gone"));
    EXPECT_TRUE(store->data["kept"].strictEquals(text("4")));

    // A key erased from the map is not visited: its row stays.
    store->data.erase("kept");
    watch.attach(layer().connIns);
    EXPECT_TRUE(flushChanges().empty());
    EXPECT_EQ(tableRows(savePath()).count("kept"), 1u);
}

TEST_F(SaveFlush, RefusesAfterAnImportAndWithTheWriteConnectionClosed) {
    store->data["k"] = 1;
    ASSERT_TRUE(store->flush());
    std::string before = readBytes(savePath());

    store->torikomiSaikidou = true;
    store->data["k"] = 2;
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(readBytes(savePath()), before);
    store->torikomiSaikidou = false;

    store->_close();
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(readBytes(savePath()), before);
    store->_open();
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(tableRows(savePath())["k"], (Row{"2", "P"}));
}

// The statements the scene controller and the transfer use: a cursor over the read
// connection, and generic statements whose values are bound, never spliced into SQL.
TEST_F(SaveFlush, StatementsAndCursor) {
    store->data["a"] = 1;
    store->data["b"] = 2;
    ASSERT_TRUE(store->flush());
    ASSERT_TRUE(store->selectAction("SELECT key, value FROM etc_data_zarvik5 WHERE key >= ? ORDER BY key", {text("a")}));
    EXPECT_EQ(store->getResultLength(), 2);
    auto r1 = store->fetchRow();
    ASSERT_TRUE(r1);
    EXPECT_EQ((*r1)["key"].toText(), "a");
    EXPECT_EQ((*r1)["value"].toText(), "1");
    EXPECT_TRUE(store->fetchRow());
    EXPECT_FALSE(store->fetchRow());

    std::string hostile = "x'); DROP TABLE etc_data_zarvik5; --";
    ASSERT_TRUE(store->insertAction("etc_data_zarvik5", {{"key", SaveValue(hostile)}, {"value", text("v")}, {"type", text("P")}}));
    ASSERT_TRUE(store->updateAction("etc_data_zarvik5", {{"value", text("w")}}, "key = ?", {SaveValue(hostile)}));
    EXPECT_EQ(tableRows(savePath())[hostile], (Row{"w", "P"}));
    ASSERT_TRUE(store->deleteAction("etc_data_zarvik5", "key = ?", {SaveValue(hostile)}));
    EXPECT_EQ(tableRows(savePath()).size(), 2u);
    EXPECT_EQ(layer().backUpupdFlg, 1);

    ASSERT_TRUE(store->selectActionMaster("SELECT count(*) AS n FROM sqlite_master"));
    EXPECT_EQ(store->getResultLength(), 1);
}
