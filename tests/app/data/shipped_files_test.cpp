// The shipped data files against the rules the game relies on: the stage table as
// given, hints in slot order, exactly the cards each stage script reserves, enough
// cards for the bonus stage, and a quiz the quiz stage can play.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "Tables.h"
#include "data_env.h"
#include "lib/StageStickerTable.h"
#include "tessary/utility/Str.h"

using namespace datatest;

namespace {

// One expected row of StageData.txt. The fields follow the file's columns in order, except that
// column 2, the title, has no field here and is checked on its own in the test.
struct StageRow {
    // The slot of the stage, which is not its stage number: the number is the position in kStages,
    // counted from 1. RAIN is stage 1 and has slot 7.
    int no;
    const char* tag;
    int across, down, firstAcross, firstDown, move, upDown, start;
};

// The stage table the game is built for, by stage number.
const StageRow kStages[] = {
    {7, "RAIN", 1, 1, 1, 1, 0, 0, 0},       {2, "FISHING", 1, 1, 1, 1, 0, 0, 0},    {10, "HAGE", 1, 1, 1, 1, 0, 0, 0},
    {26, "GRIMREAPER", 1, 1, 1, 1, 0, 0, 0}, {28, "SHOOT", 1, 1, 1, 1, 0, 0, 1},     {1, "VEGETABLE", 1, 1, 1, 1, 0, 0, 0},
    {9, "GAKE", 1, 1, 1, 1, 0, 0, 0},       {17, "BRAVE", 2, 1, 2, 1, 1, 0, 0},     {20, "TAISOFUKU", 2, 1, 1, 1, 1, 0, 0},
    {21, "GCAKE", 2, 1, 1, 1, 1, 0, 0},     {23, "KAKIGORI", 1, 1, 1, 1, 0, 0, 0},  {4, "HIP", 1, 1, 1, 1, 0, 0, 1},
    {5, "CATCHER", 1, 1, 1, 1, 0, 0, 1},    {8, "ZIPLINE", 3, 1, 1, 1, 1, 0, 1},    {3, "ONSEN", 1, 1, 1, 1, 0, 0, 0},
    {12, "IMOHORI", 2, 1, 1, 1, 1, 0, 0},   {16, "FAMIRES", 1, 1, 1, 1, 0, 0, 0},   {22, "MIMIC", 1, 1, 1, 1, 0, 0, 0},
    {29, "STORM", 2, 2, 2, 2, 1, 1, 0},     {13, "ZOMBIE", 2, 1, 1, 1, 1, 0, 1},    {11, "KENTA", 1, 1, 1, 1, 0, 0, 0},
    {27, "PRISON", 2, 1, 2, 1, 1, 0, 0},    {14, "APPLE", 2, 1, 1, 1, 1, 0, 0},     {24, "OHARAI", 1, 1, 1, 1, 0, 0, 0},
    {30, "HERO", 1, 2, 1, 2, 0, 1, 1},      {6, "GHOST", 3, 1, 2, 1, 1, 0, 0},      {25, "KAWARA", 1, 1, 1, 1, 0, 0, 1},
    {18, "TREASURE", 3, 1, 1, 1, 1, 0, 0},  {19, "TEST", 2, 1, 1, 1, 1, 0, 1},      {15, "HANSEL", 3, 1, 2, 1, 1, 0, 0},
    {31, "QUIZ", 1, 1, 1, 1, 0, 0, 0},      {32, "SECRET", 2, 1, 1, 1, 1, 0, 1},
};

// Kinds and rarities the stage scripts fix for some cards ("" / 0: the table's choice).
struct FixedCard {
    const char* tag;
    // Counted from 1 among the rows of the same tag, in file order, so the test reads index local
    // - 1.
    int local;
    const char* kind;
    // With 0 the rarity comparison is skipped, as for IMOHORI 5 and GHOST 3; the kind is still
    // compared.
    int rarity;
};
// Only the cards listed here are pinned down. Every other card just has to meet the general rules
// for kind and rarity in the card test.
const FixedCard kFixed[] = {
    {"FISHING", 1, "GOOD", 2},   {"FISHING", 2, "BAD", 1},   {"FISHING", 3, "BAD", 2},   {"FISHING", 4, "NETA", 3},
    {"VEGETABLE", 1, "GOOD", 2}, {"VEGETABLE", 2, "BAD", 1}, {"VEGETABLE", 3, "BAD", 1}, {"VEGETABLE", 4, "BAD", 1},
    {"GAKE", 1, "GOOD", 2},      {"GAKE", 2, "BAD", 1},      {"GAKE", 3, "BAD", 1},      {"HIP", 1, "GOOD", 2},
    {"HIP", 2, "BAD", 1},        {"HIP", 3, "BAD", 1},       {"HIP", 4, "BAD", 2},       {"CATCHER", 1, "GOOD", 2},
    {"CATCHER", 2, "BAD", 1},    {"CATCHER", 3, "BAD", 1},   {"CATCHER", 4, "BAD", 1},   {"CATCHER", 5, "NETA", 2},
    {"ONSEN", 1, "GOOD", 2},     {"ONSEN", 2, "BAD", 1},     {"ONSEN", 3, "BAD", 1},     {"ONSEN", 4, "BAD", 1},
    {"IMOHORI", 5, "NETA", 0},   {"GHOST", 3, "NETA", 0},
};

class DataFiles : public ::testing::Test {
protected:
    // Row 0 of the result is the header, so data row n sits at index n. That is why the loops
    // below start at 1 and the expected sizes are one above the number of entries.
    std::vector<Tables::Row> rows(const std::string& file) { return Tables::parseRows(shippedText(file)); }
};

}  // namespace

TEST_F(DataFiles, StageTableIsTheGivenTableWithTitles) {
    auto stage = rows("StageData.txt");
    // This must stop the test on a mismatch, because the loop indexes kStages with n - 1 and a
    // longer file would read past its end.
    ASSERT_EQ(stage.size(), std::size(kStages) + 1);
    std::set<int> slots;
    for (size_t n = 1; n < stage.size(); ++n) {
        SCOPED_TRACE("stage " + std::to_string(n));
        const Tables::Row& r = stage[n];
        const StageRow& want = kStages[n - 1];
        // Ten cells are needed before the loop below may read up to r[9]. A blank cell in the file
        // would cut the row short and end the test here.
        ASSERT_EQ(r.size(), 10u);
        EXPECT_EQ(Tables::toInt(r[0]), want.no);
        EXPECT_EQ(r[1], want.tag);
        // Listed in the order of columns 3 to 9, so numbers[0] belongs to column 3 (across) and
        // numbers[6] to column 9 (start). Reordering this array breaks the pairing.
        const int numbers[] = {want.across, want.down, want.firstAcross, want.firstDown, want.move, want.upDown, want.start};
        // Compared as text and not through toInt, so a cell such as "01" or "1.0" fails although
        // it would read as 1.
        for (size_t c = 0; c < 7; ++c) EXPECT_EQ(r[c + 3], std::to_string(numbers[c])) << "column " << c + 3;
        slots.insert(Tables::toInt(r[0]));
        const std::string& title = r[2];
        // Stages 31 (QUIZ) and 32 (SECRET) are exempt from the title ending.
        if (n <= 30) {
            const std::string suffix = "回避";
            // The strict size comparison also refuses a title that is nothing but the suffix, and
            // it keeps the subtraction from wrapping around on a shorter title.
            EXPECT_TRUE(title.size() > suffix.size() && title.compare(title.size() - suffix.size(), suffix.size(), suffix) == 0)
                << title;
        }
    }
    // Together with the two checks below this proves the permutation: 32 distinct whole numbers
    // with smallest 1 and largest 32 can only be 1 to 32, each once.
    EXPECT_EQ(slots.size(), 32u) << "the slots are a permutation of 1 to 32";
    EXPECT_EQ(*slots.begin(), 1);
    EXPECT_EQ(*slots.rbegin(), 32);
    EXPECT_EQ(stage[8][2], "抜けない回避");
    EXPECT_EQ(stage[32][2], "お誕生日パーティー");
}

TEST_F(DataFiles, HintRowsFollowTheSlotsAndColourOnlyWordsTheyHold) {
    auto stage = rows("StageData.txt");
    auto hint = rows("HintData.txt");
    ASSERT_EQ(hint.size(), 33u);
    std::map<int, std::string> tagBySlot;
    // The stage file is ordered by stage number and the hint file by slot, so this map translates
    // between them. RAIN, stage 1 with slot 7, has to be found in hint row 7.
    for (size_t n = 1; n < stage.size(); ++n) tagBySlot[Tables::toInt(stage[n][0])] = stage[n][1];
    int withNone = 0, withFewer = 0;
    for (size_t n = 1; n < hint.size(); ++n) {
        SCOPED_TRACE("hint row " + std::to_string(n));
        const Tables::Row& r = hint[n];
        // Number, tag, three hint cells and the emphasis words make six. Since an empty cell ends
        // a row, an absent hint has to be written as "none"; left blank, it would take the word
        // cell away with it. Cells after the sixth are allowed but not looked at here.
        ASSERT_GE(r.size(), 6u);
        ASSERT_LE(r.size(), 10u);
        EXPECT_EQ(r[1], tagBySlot[int(n)]) << "row N holds the stage whose slot is N";
        // Counts the hint cells before the first "none". A row with hint, hint, "none" gives 2,
        // and one that starts with "none" gives 0.
        int count = 0;
        while (count < 3 && r[size_t(count) + 2] != "none") ++count;
        for (int c = count; c < 3; ++c) EXPECT_EQ(r[size_t(c) + 2], "none") << "no hint after the first none";
        if (count == 0) ++withNone;
        if (count < 3) ++withFewer;
        for (const std::string& w : Str::split(r[5], ",")) {
            // A row without hints still carries a word cell, which then has nothing to match, so
            // its words are not checked.
            if (count == 0) continue;
            bool found = false;
            // The search stops at count, so a word that merely occurs inside a "none" cell is not
            // taken as found.
            for (int c = 0; c < count; ++c) found = found || r[size_t(c) + 2].find(w) != std::string::npos;
            EXPECT_TRUE(found) << "emphasis word " << w << " is in no hint";
        }
    }
    EXPECT_GT(withNone, 0) << "the menu and result layouts of a stage without hints are reachable";
    // Rows without hints are counted in both totals, so only a strictly larger withFewer shows a
    // row with one or two hints.
    EXPECT_GT(withFewer, withNone) << "some stage has one or two hints";
}

TEST_F(DataFiles, CardRowsAreExactlyTheCardsEachStageReserves) {
    auto stage = rows("StageData.txt");
    auto card = rows("StickerData.txt");
    // Guards the indexing of entries() by n - 1 below. The table has one entry for each stage,
    // including QUIZ, which has no cards.
    ASSERT_EQ(StageStickerTable::entries().size(), stage.size() - 1);
    std::set<std::string> tags;
    for (size_t n = 1; n < stage.size(); ++n) {
        EXPECT_EQ(StageStickerTable::entries()[n - 1].tag, stage[n][1]) << "the card table follows the stage numbers";
        tags.insert(stage[n][1]);
    }
    // The pointers refer to rows inside card, which must not be changed or resized while this map
    // is in use. Rows are appended in file order, so a card's position in its list, plus one, is
    // its local number.
    std::map<std::string, std::vector<const Tables::Row*>> byTag;
    for (size_t r = 1; r < card.size(); ++r) {
        // All eight cells must be filled, the last being the emphasis word. This also gives the
        // word check below a word that is not empty, which would otherwise be found in any hint.
        ASSERT_EQ(card[r].size(), 8u) << "card row " << r;
        EXPECT_TRUE(tags.count(card[r][2])) << "card row " << r << " names no stage: " << card[r][2];
        byTag[card[r][2]].push_back(&card[r]);
    }
    int forStages1To30 = 0;
    for (const auto& e : StageStickerTable::entries()) {
        SCOPED_TRACE(e.tag);
        // A tag without rows gets an empty list here, so a stage with no cards compares as 0 and
        // needs no special case.
        const auto& list = byTag[e.tag];
        ASSERT_EQ(int(list.size()), e.cards);
        // SECRET is the bonus stage itself, so its cards cannot help to open it. QUIZ passes this
        // condition too but adds nothing.
        if (std::string(e.tag) != "SECRET") forStages1To30 += int(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            const Tables::Row& r = *list[i];
            // Comparing the two conditions with each other checks both directions: the first card
            // has to be GOOD, and a later one must not be.
            EXPECT_EQ(r[5] == "GOOD", i == 0) << "the GOOD card first, and only one";
            EXPECT_TRUE(r[5] == "GOOD" || r[5] == "BAD" || r[5] == "NETA") << r[5];
            const int rarity = Tables::toInt(r[4]);
            EXPECT_TRUE(rarity >= 1 && rarity <= 3) << r[4];
            EXPECT_NE(r[6].find(r[7]), std::string::npos) << "the emphasis word is in the hint";
        }
    }
    EXPECT_TRUE(byTag["QUIZ"].empty());
    EXPECT_GE(forStages1To30, 100) << "the bonus stage opens only with 100 cards owned before it";
    for (const FixedCard& f : kFixed) {
        SCOPED_TRACE(std::string(f.tag) + " card " + std::to_string(f.local));
        // The checked at() throws if the tag has fewer cards than the fixed list expects, so the
        // test fails instead of reading past the list.
        const Tables::Row& r = *byTag[f.tag].at(size_t(f.local) - 1);
        EXPECT_EQ(r[5], f.kind);
        if (f.rarity) { EXPECT_EQ(Tables::toInt(r[4]), f.rarity); }
    }
}

TEST_F(DataFiles, QuizHasSixQuestionsWithAnswerOneOrTwo) {
    auto quiz = rows("QuizData.txt");
    ASSERT_EQ(quiz.size(), 7u);
    for (size_t n = 1; n < quiz.size(); ++n) {
        SCOPED_TRACE("question " + std::to_string(n));
        ASSERT_EQ(quiz[n].size(), 6u);
        const int answer = Tables::toInt(quiz[n][4]);
        EXPECT_TRUE(answer == 1 || answer == 2);
        EXPECT_EQ(quiz[n][5], answer == 1 ? "A" : "B");
        // rfind with position 0 tests only the very start of the text, so this is a "starts with"
        // check.
        EXPECT_EQ(quiz[n][2].rfind("＜ステージ", 0), 0u) << quiz[n][2];
        // Table lookups turn the two characters ## into a line break, so the cell holds the mark
        // and not a real break, which would end the row.
        EXPECT_NE(quiz[n][3].find("##"), std::string::npos) << "the question breaks its line";
        // The question is typed into an HTML frame.
        EXPECT_EQ(quiz[n][3].find_first_of("<>&"), std::string::npos);
    }
}

TEST_F(DataFiles, StageScriptsReserveOnlyTheirOwnLocalNumbers) {
    // RAIN has four cards, so 4 is the last number it may reserve, while 5 and 0 lie just outside.
    // QUIZ is a known stage with no cards and refuses even 1.
    EXPECT_TRUE(StageStickerTable::isReservable("RAIN", 4));
    EXPECT_FALSE(StageStickerTable::isReservable("RAIN", 5));
    EXPECT_FALSE(StageStickerTable::isReservable("RAIN", 0));
    EXPECT_FALSE(StageStickerTable::isReservable("QUIZ", 1));
    EXPECT_FALSE(StageStickerTable::isReservable("NOSUCH", 1));
    // An unknown tag answers -1, which keeps it apart from a known stage with 0 cards.
    EXPECT_EQ(StageStickerTable::cardCount("NOSUCH"), -1);
}

// The launch check of the data files, from damaged copies of the shipped ones: each
// is refused with its row and column named, and the shipped files pass.
TEST_F(DataFiles, DamagedFilesAreRefusedNamingRowAndColumn) {
    auto shipped = [](const std::string& f) { return shippedText(f); };
    auto join = [](const std::vector<std::string>& parts, const char* glue) {
        std::string out;
        for (size_t i = 0; i < parts.size(); ++i) out += (i ? glue : "") + parts[i];
        return out;
    };
    // Changes one cell of a copy: line (0 = header), cell, new text.
    auto withCell = [&](const std::string& f, size_t line, size_t cell, const std::string& text) {
        std::vector<std::string> lines = Str::split(shipped(f), "\n");
        std::vector<std::string> cells = Str::split(lines.at(line), "\t");
        cells.at(cell) = text;
        lines[line] = join(cells, "\t");
        return join(lines, "\n");
    };
    auto firstLines = [&](const std::string& f, size_t n) {
        std::vector<std::string> lines = Str::split(shipped(f), "\n");
        // Without the minimum, resize would pad a short file with empty lines and change what is
        // being tested.
        lines.resize(std::min(n, lines.size()));
        return join(lines, "\n");
    };
    auto repeated = [&](const std::string& f, int rows) {
        // The line breaks at the end go first; otherwise the empty piece after the last one would
        // be repeated as a data row and end the table early.
        std::vector<std::string> lines = Str::split(Str::trimLineBreaks(shipped(f)), "\n");
        std::string out = lines[0];
        // Runs through the data lines in a circle: with 32 of them, r = 32 takes lines[1] again.
        for (int r = 0; r < rows; ++r) out += "\n" + lines[1 + size_t(r) % (lines.size() - 1)];
        return out;
    };
    struct Case {
        std::string file, text;
        const char* problem;  // the start of the first one; "" = usable
    };
    // Each damage hits one rule. Slot 7 in row 3 repeats RAIN's in row 1; first camera 2 is
    // outside RAIN's single one; 2147483648 is one above the largest 32-bit int; a blanked cell
    // shortens its row. "1.5" is refused although toInt would cut it to a number. The 320 card
    // rows are the 131 shipped ones in a circle: VEGETABLE's four cards come first, so two passes
    // hold eight and row 265, the third of pass three, is the eleventh. Too many rows also repeat
    // slots, but the count is reported first.
    const Case cases[] = {
        {Tables::STAGE_FILE, repeated(Tables::STAGE_FILE, 3000), "must hold 32 rows, not 3000"},
        {Tables::STAGE_FILE, repeated(Tables::STAGE_FILE, 31), "must hold 32 rows, not 31"},
        {Tables::STAGE_FILE, withCell(Tables::STAGE_FILE, 5, 4, "x"), "row 5: \"upDownCamera\" must be a whole number from 1 to 8, not \"x\""},
        {Tables::STAGE_FILE, withCell(Tables::STAGE_FILE, 2, 0, "0"), "row 2: \"no\" must be a whole number from 1 to 32"},
        {Tables::STAGE_FILE, withCell(Tables::STAGE_FILE, 2, 0, "1.5"), "row 2: \"no\" must be a whole number"},
        {Tables::STAGE_FILE, withCell(Tables::STAGE_FILE, 3, 0, "7"), "row 3: \"no\" 7 is used twice"},
        {Tables::STAGE_FILE, withCell(Tables::STAGE_FILE, 3, 1, "RAIN"), "row 3: \"tag\" RAIN is used twice"},
        {Tables::STAGE_FILE, withCell(Tables::STAGE_FILE, 1, 5, "2"), "row 1: the first camera lies outside"},
        {Tables::STAGE_FILE, withCell(Tables::STAGE_FILE, 1, 7, "2147483648"), "row 1: \"isMoveButton\" must be"},
        {Tables::STAGE_FILE, withCell(Tables::STAGE_FILE, 4, 2, ""), "row 4: has 2 cells"},
        {Tables::HINT_FILE, withCell(Tables::HINT_FILE, 3, 0, "4"), "row 3: \"no\" must be 3, not 4"},
        {Tables::HINT_FILE, withCell(Tables::HINT_FILE, 3, 3, ""), "row 3: has 3 cells"},
        {Tables::STICKER_FILE, withCell(Tables::STICKER_FILE, 1, 4, "4"), "row 1: \"レア度\" must be a whole number from 1 to 3"},
        {Tables::STICKER_FILE, repeated(Tables::STICKER_FILE, 320), "row 265: the tag VEGETABLE has more than 10 cards"},
        {Tables::QUIZ_FILE, withCell(Tables::QUIZ_FILE, 6, 0, "x"), "row 6: \"問題番号\" must be a whole number"},
        {Tables::QUIZ_FILE, repeated(Tables::QUIZ_FILE, 7), "must hold 6 rows, not 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + ": " + c.problem);
        auto problems = Tables::fileProblems(c.file, c.text);
        // front() on an empty vector is undefined, so the test has to stop here if the damage went
        // unnoticed.
        ASSERT_FALSE(problems.empty());
        EXPECT_EQ(problems.front().rfind(c.problem, 0), 0u) << problems.front();
    }
    // Broken as a whole, the same for every file.
    for (const std::string& f : Tables::fileNames()) {
        SCOPED_TRACE(f);
        EXPECT_EQ(Tables::fileProblems(f, shipped(f)), std::vector<std::string>{}) << "the shipped file";
        EXPECT_EQ(Tables::fileProblems(f, shipped(f) + "\r\n\r\n"), std::vector<std::string>{}) << "trailing blank lines";
        const struct {
            std::string text;
            const char* problem;
        } whole[] = {
            {"", "has no header row"},
            {"\r\r\r\r", "has no header row"},
            {"\n\n", "has no header row"},
            {firstLines(f, 1), "must hold "},
            {firstLines(f, 3) + "\n\n" + shipped(f), "line 4 is blank, so the rows after it are lost"},
            {Str::replaceAll(firstLines(f, 3) + "\n\n" + shipped(f), "\n", "\r\n"), "line 4 is blank"},
        };
        for (const auto& w : whole) {
            auto problems = Tables::fileProblems(f, w.text);
            ASSERT_FALSE(problems.empty()) << w.problem;
            EXPECT_EQ(problems.front().rfind(w.problem, 0), 0u) << problems.front();
        }
    }
}
