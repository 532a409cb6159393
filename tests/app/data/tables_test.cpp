// Parsing of the data files and the lookups of the tables: the file format's edge
// cases, hint counting and colouring, card numbering, and arguments outside a table.
#include <gtest/gtest.h>

#include "Tables.h"
#include "data_env.h"

using namespace datatest;

namespace {

// The opening tag put before an emphasised word; kEnd closes it. The expected hints are built from
// both, so the tests pin the exact markup.
const std::string kMark = "<font color='#FA624E'>";
const std::string kEnd = "</font>";

// Only slot, tag and title vary. The other cells are fixed: two cameras across and one down,
// starting at 2 and 1, move button on, up-down button off, start button on. StageAndQuizLookups
// expects these values.
std::string stageRow(int slot, const std::string& tag) {
    return std::to_string(slot) + "\t" + tag + "\tタイトル" + tag + "\t2\t1\t2\t1\t1\t0\t1\n";
}

// A small set of files: three stages, A (slot 2), B (slot 3) and C (slot 1, no cards).
Texts smallTexts() {
    Texts t;
    t["StageData.txt"] = "no\ttag\ttitle\ta\tb\tc\td\te\tf\tg\n" + stageRow(2, "A") + stageRow(3, "B") + stageRow(1, "none");
    // The rows are in slot order, so stage 1 (A, slot 2) has its hints in row 2. B's words overlap
    // on purpose: the first is the start of the second.
    t["HintData.txt"] =
        "no\ttag\th1\th2\th3\twords\n"
        "1\tnone\tnone\tnone\tnone\tx\n"
        "2\tA\t鍵を##探そう\t鍵は鍵穴に\tnone\t鍵\n"
        "3\tB\tドアノブを回せ\tドアを開けよう\t窓\tドア,ドアノブ\n";
    // Listed in slot order: B's cards come before A's in the file.
    t["StickerData.txt"] =
        "n\tt\ttag\tname\tr\tkind\thint\tword\n"
        "3\tB\tB\tB1\t2\tGOOD\tビーを##押す\tビー\n"
        "3\tB\tB\tB2\t1\tBAD\tbee\tzz\n"
        "1\tA\tA\tA1\t3\tGOOD\tエーのエー\tエー\n"
        "9\tX\tnone\tstray\t1\tBAD\th\tw\n";
    // One question instead of six, so the first quiz lookup logs a wrong row count. The test that
    // counts log lines includes that line.
    t["QuizData.txt"] = "n\ttag\tsrc\ttext\tans\n1\tA\t＜A＞\t一行目##二行目\t2\tB\n";
    return t;
}

class DataTables : public DataEnv {
protected:
    void SetUp() override {
        DataEnv::SetUp();
        // Comes after the base class has set itself up. The tests read the runtime's log to see
        // what the tables reported.
        startRuntime();
    }
    Tables make(const Texts& texts) {
        Tables t;
        // The texts have to be in place before loadStageData, which works on them.
        for (auto& [f, s] : texts) t.setTextData(f, s);
        t.loadStageData("test");
        return t;
    }
};

}  // namespace

TEST_F(DataTables, RowsStopAtEmptyCellsAndLinesAndLoseOuterBlanks) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<Tables::Row> rows;
    };
    // The empty cell cases show that a row cannot skip a column: "a, blank, c" keeps only a.
    // Trimming covers the ideographic space U+3000 and acts on the row as a whole, not on its
    // cells, so " h \t x " becomes "h " and " x".
    const Case cases[] = {
        {"LF rows", "h\na\tb\n", {{"h"}, {"a", "b"}}},
        {"CR LF rows", "h\r\na\tb\r\nc\r\n", {{"h"}, {"a", "b"}, {"c"}}},
        {"an empty cell ends its row", "h\na\t\tc\n", {{"h"}, {"a"}}},
        {"a leading empty cell gives an empty row", "h\n\ta\n", {{"h"}, {}}},
        {"an empty line ends the file", "h\na\n\nb\n", {{"h"}, {"a"}}},
        {"a blank CR LF line ends the file", "h\r\na\r\n\r\nb\r\n", {{"h"}, {"a"}}},
        {"blanks around the file and rows go, inner ones stay", " \u3000\n h \t x \n\u3000a b\u3000\n\n", {{"h ", " x"}, {"a b"}}},
        {"an empty text has no rows", " \n\r\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Tables::parseRows(c.text), c.rows);
    }
    // A fraction is cut off, not rounded. Text that is not a number to its end, such as "3a", and
    // a value too large for int both give 0, so a result of 0 does not tell a bad cell from a real
    // zero.
    for (auto [cell, n] : std::vector<std::pair<std::string, int>>{
             {"12", 12}, {"-3", -3}, {"+4", 4}, {" 5 ", 5}, {"7.9", 7}, {"x", 0}, {"3a", 0}, {"", 0}, {"99999999999", 0}})
        EXPECT_EQ(Tables::toInt(cell), n) << cell;
}

TEST_F(DataTables, HintCountsAndColouring) {
    Tables t = make(smallTexts());
    ASSERT_EQ(t.stageNum(), 3);
    // The argument is the stage number: stage 1 is A, whose hints are found in the row of that
    // tag.
    EXPECT_EQ(t.getHintNum(1), 2) << "\"none\" in the third hint cell: two hints";
    EXPECT_EQ(t.getHintNum(2), 3) << "no \"none\": three hints";
    EXPECT_EQ(t.getHintNum(3), 0) << "\"none\" first: no hint";
    EXPECT_EQ(t.getHintContent(1, 1), kMark + "鍵" + kEnd + "を\n探そう") << "line breaks resolved";
    EXPECT_EQ(t.getHintContent(1, 2), kMark + "鍵" + kEnd + "は鍵穴に") << "only the first occurrence";
    // The earlier word took the start of the longer one, which is then not coloured there.
    EXPECT_EQ(t.getHintContent(2, 1), kMark + "ドア" + kEnd + "ノブを回せ");
    // Words are tried in the order of the cell. The first one is coloured, and the longer second
    // one does not occur in this hint.
    EXPECT_EQ(t.getHintContent(2, 2), kMark + "ドア" + kEnd + "を開けよう");
    EXPECT_EQ(t.getHintContent(2, 3), "窓");
}

// An emphasis word found in "none" or in the tag changes neither the count nor the
// row the hints are found by.
TEST_F(DataTables, EmphasisTouchesOnlyTheHintCells) {
    Texts texts = smallTexts();
    texts["HintData.txt"] =
        "no\ttag\th1\th2\th3\twords\n"
        "1\tnone\tnone\tnone\tnone\tno\n"
        "2\tA\tAを押す\tnone\tnone\tA,no\n"
        "3\tB\tnone\tnone\tnone\tno\n";
    // "no" is part of "none" and "A" is also the tag. Colouring the whole row would turn "none"
    // into other text and would hide A's row from the search by tag.
    Tables t = make(texts);
    EXPECT_EQ(t.getHintNum(1), 1);
    EXPECT_EQ(t.getHintContent(1, 1), kMark + "A" + kEnd + "を押す");
    EXPECT_EQ(t.getHintContent(1, 2), "none") << "a cell after the hints is no hint and stays plain";
    EXPECT_EQ(t.getHintNum(2), 0);
    EXPECT_EQ(t.getHintNum(3), 0) << "a marked \"none\" would have counted as a hint";
}

TEST_F(DataTables, CardsAreNumberedByStageNumberNotFileOrder) {
    Tables t = make(smallTexts());
    // The file has four card rows, but the one tagged "none" is not counted. Numbering runs
    // through the stages: A's card is 1, and B's are 2 and 3 although they come first in the file.
    EXPECT_EQ(t.getStickerMax(), 3);
    EXPECT_EQ(t.getStickerNum(1), 1);
    EXPECT_EQ(t.getStickerNum(2), 2);
    EXPECT_EQ(t.getStickerNum(3), 0) << "a \"none\" stage has no cards, even with rows tagged \"none\"";
    EXPECT_EQ(t.getStickerName(1), "A1");
    EXPECT_EQ(t.getStickerStageNo(1), 1);
    EXPECT_EQ(t.getStickerName(2), "B1");
    EXPECT_EQ(t.getStickerStageNo(3), 2);
    EXPECT_EQ(t.getStickerRarity(1), 3);
    EXPECT_EQ(t.getStickerType(3), "BAD");
    EXPECT_EQ(t.getStickerHint(1), kMark + "エー" + kEnd + "のエー");
    EXPECT_EQ(t.getStickerHint(2), kMark + "ビー" + kEnd + "を\n押す");
    EXPECT_EQ(t.getStickerHint(2), t.getStickerHint(2)) << "every lookup resolves the marks again";
    // The emphasis word "zz" does not occur in this hint, so the text comes back without markup.
    EXPECT_EQ(t.getStickerHint(3), "bee");
}

TEST_F(DataTables, StageAndQuizLookups) {
    Tables t;
    for (auto& [f, s] : smallTexts()) t.setTextData(f, s);
    // maximumStageNum is set by loadStageData alone. The lookup in between parses the table on
    // demand and leaves it at 0.
    EXPECT_EQ(t.maximumStageNum(), 0);
    EXPECT_EQ(t.getStageTag(2), "B") << "a stage lookup parses the stage table itself";
    EXPECT_EQ(t.maximumStageNum(), 0);
    t.loadStageData("test");
    EXPECT_EQ(t.maximumStageNum(), 3);
    // The slot from the first column, not the stage number: stage 1 is saved under 2.
    EXPECT_EQ(t.getSaveKanriNo(1), 2);
    EXPECT_EQ(t.getStageName(1), "タイトルA");
    EXPECT_EQ(t.getStageLeftRightCameraNum(1), 2);
    EXPECT_EQ(t.getStageUpDownCameraNum(1), 1);
    EXPECT_EQ(t.getStageStartLeftRightCamera(1), 2);
    EXPECT_EQ(t.getStageStartUpDownCamera(1), 1);
    EXPECT_TRUE(t.getStageIsMoveBtn(1));
    EXPECT_EQ(t.getStageIsUpDownBtn(1), 0);
    EXPECT_EQ(t.getStageIsStartBtn(1), 1);
    EXPECT_EQ(t.quizNum(), 1);
    EXPECT_EQ(t.getQuizTitle(1), "＜A＞");
    EXPECT_EQ(t.getQuizQuestion(1), "一行目\n二行目");
    EXPECT_EQ(t.getQuizAnswer(1), 2);
}

TEST_F(DataTables, ArgumentsOutsideTheTablesAreLoggedAndAnsweredEmpty) {
    Tables t = make(smallTexts());
    // Drops whatever loading has logged, so the count below covers only the lookups that follow.
    runtime->log().clear();
    EXPECT_EQ(t.getStageTag(0), "");
    EXPECT_EQ(t.getSaveKanriNo(4), 0);
    EXPECT_EQ(t.getHintNum(4), 0);
    EXPECT_EQ(t.getHintContent(1, 4), "");
    EXPECT_EQ(t.getStickerName(4), "");
    EXPECT_EQ(t.getStickerRarity(0), 0);
    EXPECT_EQ(t.getQuizAnswer(2), 0);
    // The quiz table is parsed by that lookup, which logs its single row as well.
    EXPECT_EQ(runtime->log().lines().size(), 8u);
    EXPECT_TRUE(logged("[Tables] <ERROR> 問題データの行数が 6 ではありません: 1"));
    EXPECT_TRUE(logged("[Tables] <ERROR> getStageTag() @ ステージ番号が範囲外です: 0"));
    EXPECT_TRUE(logged("[Tables] <ERROR> getStickerName() @ カード番号が範囲外です: 4"));
    EXPECT_TRUE(logged("[Tables] <ERROR> getQuizAnswer() @ 問題番号が範囲外です: 2"));
}

TEST_F(DataTables, QuizAnswersOutsideOneAndTwoAreLoggedAndClamped) {
    Texts texts = smallTexts();
    texts["QuizData.txt"] =
        "n\ttag\tsrc\ttext\tans\n"
        "1\tA\tS\tQ\t1\n"
        "2\tA\tS\tQ\t2\n"
        "3\tA\tS\tQ\t3\n"
        "4\tA\tS\tQ\t0\n"
        "5\tA\tS\tQ\tB\n"
        "6\tA\tS\tQ\n";
    Tables t = make(texts);
    runtime->log().clear();
    // The cells read 1, 2, 3, 0, B and nothing. A number above the range becomes 2; zero, text and
    // a missing cell become 1.
    const int want[] = {1, 2, 2, 1, 1, 1};
    for (int q = 1; q <= 6; ++q) EXPECT_EQ(t.getQuizAnswer(q), want[q - 1]) << q;
    // The four lines belong to questions 3 to 6. The row count is right this time and adds no
    // line.
    EXPECT_EQ(runtime->log().lines().size(), 4u) << "six rows: only the four answers are logged";
    EXPECT_TRUE(logged("[Tables] <ERROR> 問題 3 の答えが 1 か 2 ではありません: \"3\" → 2"));
    EXPECT_TRUE(logged("[Tables] <ERROR> 問題 6 の答えが 1 か 2 ではありません: \"\" → 1"));
    EXPECT_EQ(t.getQuizQuestion(6), "Q");
}

TEST_F(DataTables, ShippedTablesNumberCardsFromStageOne) {
    Tables t = make(shippedTexts());
    EXPECT_EQ(t.stageNum(), 32);
    EXPECT_EQ(t.getStickerStageNo(1), 1) << "album number 1 is RAIN's first card, although the file starts at slot 1";
    EXPECT_EQ(t.getStickerType(1), "GOOD");
    // RAIN has four cards, so number 5 is the first card of stage 2.
    EXPECT_EQ(t.getStickerStageNo(5), 2);
    EXPECT_EQ(t.getStickerNum(31), 0);
    EXPECT_EQ(t.getStickerMax(), 131);
    EXPECT_EQ(t.getHintNum(31), 0);
    // Each shipped hint must contain at least one coloured word. A stage with no hints, such as
    // 31, skips the inner loop.
    for (int s = 1; s <= 32; ++s)
        for (int h = 1; h <= t.getHintNum(s); ++h) EXPECT_NE(t.getHintContent(s, h).find(kMark), std::string::npos) << s << " " << h;
    EXPECT_EQ(t.quizNum(), 6);
}
