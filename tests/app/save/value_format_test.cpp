// The typed text form of every value kind in the store's table, and its way back.
#include <cmath>

#include "save_env.h"
#include "system/SaveData/SaveValueCodec.h"

using namespace savetest;
using Kind = SaveValue::VectorKind;

namespace {

SaveValue arr(std::vector<SaveValue> v) { return SaveValue::array(std::move(v)); }
SaveValue vec(Kind k, std::vector<SaveValue> v) { return SaveValue::vector(k, std::move(v)); }

// An array indexed from 1, as play progress builds them: element 0 never set.
SaveValue fromOne(std::vector<SaveValue> tail) {
    // Assigning from index 1 makes the array one longer than tail: {3, 0, 5} gives length 4 with a
    // hole at index 0.
    SaveValue a = SaveValue::array();
    for (size_t i = 0; i < tail.size(); ++i) a[i + 1] = tail[i];
    return a;
}

// value and readBack differ where the text form loses the type: a number written as P returns as
// text, while "true" and "false" return as booleans, even when the value written was the text
// "true".
struct FormatCase {
    const char* name;
    SaveValue value;
    Row row;            // what lands in the table
    SaveValue readBack;  // what a relaunch gives
};

// In the stored text a line feed ends each outer element and a tab ends each inner one. Code P is
// a scalar, A a flat array and AA an array holding arrays; vector codes start with V, or VV when
// nested, and end in the element kind. Array cells come back as text or booleans, while vector
// cells get their element kind back.
std::vector<FormatCase> formatCases() {
    // Both levels have a hole at index 0. The outer hole becomes a bare line feed and reads back
    // as an empty array; the inner one becomes a bare tab and reads back as empty text, giving
    // "\n\t0\t1\t0\t\n" in all.
    SaveValue nested = SaveValue::array();
    nested[1] = fromOne({0, 1, 0});
    // Some shapes don't survive the trip, and the table pins that down. A line feed inside a text
    // element isn't escaped, so "a\nb" returns as two elements. A scalar beside an array in an AA
    // value is written without a tab, so the 3 in "1\t2\t\n3\n" returns as an empty array.
    return {
        {"integer", SaveValue(7), {"7", "P"}, text("7")},
        {"real", SaveValue(0.5), {"0.5", "P"}, text("0.5")},
        {"negative", SaveValue(-12), {"-12", "P"}, text("-12")},
        {"text_true_reads_as_true", text("true"), {"true", "P"}, SaveValue(true)},
        {"false", SaveValue(false), {"false", "P"}, SaveValue(false)},
        {"text", text("日本語 text"), {"日本語 text", "P"}, text("日本語 text")},
        {"empty_text", text(""), {"", "P"}, text("")},
        {"empty_array", arr({}), {"", "A"}, arr({})},
        {"array_from_index_1", fromOne({3, 0, 5}), {"\n3\n0\n5\n", "A"}, arr({text(""), text("3"), text("0"), text("5")})},
        {"array_cells", arr({true, false, SaveValue::null(), text("x")}), {"true\nfalse\nnull\nx\n", "A"},
         arr({true, false, text("null"), text("x")})},
        {"two_level_from_index_1", nested, {"\n\t0\t1\t0\t\n", "AA"},
         arr({arr({}), arr({text(""), text("0"), text("1"), text("0")})})},
        {"two_level_mixed", arr({arr({1, 2}), SaveValue(3)}), {"1\t2\t\n3\n", "AA"}, arr({arr({text("1"), text("2")}), arr({})})},
        {"text_with_line_feed_splits", arr({text("a\nb")}), {"a\nb\n", "A"}, arr({text("a"), text("b")})},
        {"VI", vec(Kind::Int, {1, -2, 3}), {"1\n-2\n3\n", "VI"}, vec(Kind::Int, {1, -2, 3})},
        {"VVI", vec(Kind::Int, {vec(Kind::Int, {1, 2}), vec(Kind::Int, {})}), {"1\t2\t\n\n", "VVI"},
         vec(Kind::Int, {vec(Kind::Int, {1, 2}), vec(Kind::Int, {})})},
        {"VUI", vec(Kind::UInt, {4294967295u, 0u}), {"4294967295\n0\n", "VUI"}, vec(Kind::UInt, {4294967295u, 0u})},
        {"VVUI", vec(Kind::UInt, {vec(Kind::UInt, {7u})}), {"7\t\n", "VVUI"}, vec(Kind::UInt, {vec(Kind::UInt, {7u})})},
        {"VN", vec(Kind::Number, {0.25, -1e-7}), {"0.25\n-1e-7\n", "VN"}, vec(Kind::Number, {0.25, -1e-7})},
        {"VVN", vec(Kind::Number, {vec(Kind::Number, {1.5})}), {"1.5\t\n", "VVN"}, vec(Kind::Number, {vec(Kind::Number, {1.5})})},
        {"VS", vec(Kind::Text, {text("a"), SaveValue::null(), text("")}), {"a\nnull\n\n", "VS"},
         vec(Kind::Text, {text("a"), SaveValue::null(), text("")})},
        {"VVS", vec(Kind::Text, {vec(Kind::Text, {text("p"), text("q")})}), {"p\tq\t\n", "VVS"},
         vec(Kind::Text, {vec(Kind::Text, {text("p"), text("q")})})},
        {"VB", vec(Kind::Bool, {true, false}), {"true\nfalse\n", "VB"}, vec(Kind::Bool, {true, false})},
        {"VVB", vec(Kind::Bool, {vec(Kind::Bool, {false, true})}), {"false\ttrue\t\n", "VVB"},
         vec(Kind::Bool, {vec(Kind::Bool, {false, true})})},
    };
}

class SaveFormat : public SaveEnv {};

}  // namespace

// Every kind is written with its code and text, comes back as the readers expect after
// a relaunch, and compares equal to what was written: the next flush writes nothing.
TEST_F(SaveFormat, EveryKindRoundTripsThroughARelaunch) {
    auto cases = formatCases();
    auto store = launch();
    // The cases share one store, each under its own name as key, so the names must be unique.
    for (auto& c : cases) store->data[c.name] = c.value;
    ASSERT_TRUE(store->flush());

    auto rows = tableRows(savePath());
    for (auto& c : cases) EXPECT_EQ(rows[c.name], c.row) << c.name;

    store = relaunch();
    for (auto& c : cases) {
        // Presence is checked before the value is read, because data[...] would add a missing key
        // as a null entry.
        ASSERT_TRUE(store->has(c.name)) << c.name;
        // Strict equality tells the text "7" from the number 7, which the loose comparison used by
        // a flush treats as equal.
        EXPECT_TRUE(store->data[c.name].strictEquals(c.readBack)) << c.name << ": " << store->data[c.name].toText();
    }
    WriteWatch watch;
    watch.attach(layer().connIns);
    ASSERT_TRUE(store->flush());
    // The message is built only when the check fails, so front() is not reached on an empty list.
    EXPECT_TRUE(watch.changes.empty()) << watch.changes.front();
}

// The writer replaces missing, NaN and "undefined" elements in the live value itself.
TEST_F(SaveFormat, MissingElementsAreReplacedInTheLiveValue) {
    auto store = launch();
    // The array starts as a hole, NaN, "undefined" and 4. The flush turns the first three into
    // empty text and leaves 4 a number, so the row reads "\n\n\n4\n".
    store->data["a"] = fromOne({std::nan(""), text("undefined"), 4});
    // Setting only index 2 leaves two holes in the inner array, which shows that the replacement
    // reaches the second level too.
    SaveValue inner = SaveValue::array();
    inner[2] = 1;
    store->data["aa"] = arr({inner});
    // In an Int vector the hole at index 0 is filled with 0 and not with empty text, so the
    // element keeps its kind.
    SaveValue ints = vec(Kind::Int, {});
    ints[1] = 9;
    store->data["vi"] = ints;
    ASSERT_TRUE(store->flush());

    // These checks read the live map with no relaunch between, so they see what the writer itself
    // changed and not what a reader decoded.
    EXPECT_TRUE(store->data["a"].strictEquals(arr({text(""), text(""), text(""), 4}))) << store->data["a"].toText();
    EXPECT_TRUE(store->data["aa"].at(0).strictEquals(arr({text(""), text(""), 1})));
    EXPECT_TRUE(store->data["vi"].strictEquals(vec(Kind::Int, {0, 9})));
    auto rows = tableRows(savePath());
    EXPECT_EQ(rows["a"], (Row{"\n\n\n4\n", "A"}));
    EXPECT_EQ(rows["aa"], (Row{"\t\t1\t\n", "AA"}));
    EXPECT_EQ(rows["vi"], (Row{"0\n9\n", "VI"}));
}

// Rows as another device or an older version may hold them, decoded by the cell rules
// of each kind.
TEST_F(SaveFormat, ForeignCellsDecodeByTheirKind) {
    struct Case {
        const char* type;
        const char* value;
        SaveValue expected;
    };
    // Int cells drop the fraction towards zero and wrap at 32 bits: 4294967297 is 2^32 + 1 and
    // gives 1, and -1 as UInt gives 4294967295. In a Bool vector "maybe" counts as true, while
    // null, undefined and an empty cell count as false. A cell counts only once its terminator is
    // there, so an A text without a line feed is an empty array and "x\n" under AA holds an empty
    // inner array.
    std::vector<Case> cases = {
        {"VB", "true\nmaybe\nfalse\nnull\nundefined\n\n", vec(Kind::Bool, {true, true, false, false, false, false})},
        {"VS", "null\nundefined\nx\n", vec(Kind::Text, {SaveValue::null(), SaveValue::null(), text("x")})},
        {"VI", "3.9\n-3.9\n4294967297\nabc\n\n", vec(Kind::Int, {3, -3, 1, 0, 0})},
        {"VUI", "-1\n", vec(Kind::UInt, {4294967295u})},
        {"A", "null\n5\n", arr({text("null"), text("5")})},
        {"A", "no line feed at the end", arr({})},
        {"AA", "x\n\ta\t\n", arr({arr({}), arr({text(""), text("a")})})},
        {"P", "false", SaveValue(false)},
    };
    // decode is called directly, so these cells are checked without a database or a launch.
    for (auto& c : cases) {
        auto v = SaveValueCodec::decode(c.type, c.value);
        ASSERT_TRUE(v) << c.type;
        EXPECT_TRUE(v->strictEquals(c.expected)) << c.type << " " << c.value << " -> " << v->toText();
    }
    // NaN is unequal even to itself, so this kind can't join the table above. An unreadable number
    // cell gives NaN here, but an empty one gives 0.
    auto vn = SaveValueCodec::decode("VN", "abc\n\n2\n");
    ASSERT_TRUE(vn);
    EXPECT_TRUE(std::isnan(vn->at(0).toNumber()));
    EXPECT_EQ(vn->at(1).toNumber(), 0);
    EXPECT_EQ(vn->at(2).toNumber(), 2);
    // An unknown code yields no value at all, not even a text one; reading such a row as text is
    // left to the store.
    EXPECT_FALSE(SaveValueCodec::decode("X", "1"));
}

// A row with a code outside the format is read as its text and left as it is.
TEST_F(SaveFormat, UnknownTypeCodeIsReadAsTextAndKept) {
    // The row is written before the launch so that the store finds it when it loads the file.
    writeSave({{"odd", "12", "Q"}});
    auto store = launch();
    EXPECT_TRUE(store->data["odd"].strictEquals(text("12")));
    ASSERT_TRUE(store->flush());
    // The code Q must survive the flush. Had the row been rewritten, a scalar would have been
    // stored with code P.
    EXPECT_EQ(tableRows(savePath())["odd"], (Row{"12", "Q"}));
}
