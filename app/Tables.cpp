/*
 * Turns tab-separated text files into the stage, hint, card and quiz tables and answers lookups on
 * them. fileProblems() judges a text before it is used; setTextData() then stores it, and each
 * table is parsed once, on loadStageData() or on first need. Since a parsed table is not read
 * again, the texts must be stored before the first lookup. Row 0 is the header throughout, so
 * stage and question numbers starting at 1 serve directly as row indexes. A lookup outside its
 * range is logged and gives zero, false or an empty string.
 */
#include "Tables.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "Main.h"
#include "lib/ConstantTag.h"
#include "lib/Pro.h"
#include "tessary/core/Log.h"
#include "tessary/utility/Str.h"

namespace {

const char* kName = "Tables";

void outOfRange(const char* lookup, const std::string& what, int value) {
    Log::logError(kName, std::string(lookup) + "() @ " + what + "が範囲外です: " + std::to_string(value));
}

bool isNoCardTag(const std::string& tag) { return tag == "none" || tag == "NONE"; }

// Rows can be shorter than the layout, since parsing stops at an empty cell; a column beyond the
// end reads as empty.
std::string cellAt(const Tables::Row& row, size_t i) { return i < row.size() ? row[i] : std::string(); }

}  // namespace

// ---- the file format ----

std::vector<Tables::Row> Tables::parseRows(const std::string& text) {
    std::vector<Row> rows;
    const std::string whole = Str::trimLineBreaks(text);
    if (whole.empty()) return rows;
    size_t start = 0;
    // The bound includes size() itself. For "a\nb" the second line starts at 2 and ends at 3,
    // which sets start to 4, past the size of 3, and ends the loop.
    while (start <= whole.size()) {
        size_t end = whole.find('\n', start);
        if (end == std::string::npos) end = whole.size();
        std::string line = whole.substr(start, end - start);
        // A blank line of a CR LF file still holds its CR.
        if (line.empty() || line == "\r") break;
        // In a CR LF file each line but the last still ends in CR, which would otherwise become
        // part of the last cell.
        line = Str::trimLineBreaks(line);
        Row row;
        size_t c = 0;
        while (true) {
            size_t tab = line.find('\t', c);
            std::string cell = line.substr(c, tab == std::string::npos ? std::string::npos : tab - c);
            // An empty cell ends the row, so "a", an empty cell and "b" give just "a". Columns
            // after the gap are lost rather than shifted, and fileProblems() reports the short
            // row.
            if (cell.empty()) break;
            row.push_back(std::move(cell));
            if (tab == std::string::npos) break;
            c = tab + 1;
        }
        // A line that begins with a tab gives a row without cells, yet it is still added, so the
        // rows after it keep their indexes.
        rows.push_back(std::move(row));
        start = end + 1;
    }
    return rows;
}

// Reads a cell as a number and cuts off the fraction: " 3.9 " gives 3 and "-2.5" gives -2.
// Anything that is not wholly a number gives 0, as do "", "12a" and "1e3", so a result of 0 cannot
// tell a bad cell from a real zero.
int Tables::toInt(const std::string& cell) {
    size_t b = 0, e = cell.size();
    while (b < e && cell[b] == ' ') ++b;
    while (e > b && cell[e - 1] == ' ') --e;
    // std::from_chars does not accept a leading plus sign, so it is stepped over.
    if (b < e && cell[b] == '+') ++b;
    if (b == e) return 0;
    double v = 0;
    auto r = std::from_chars(cell.data() + b, cell.data() + e, v, std::chars_format::fixed);
    if (r.ec != std::errc() || r.ptr != cell.data() + e || !std::isfinite(v)) return 0;
    v = std::trunc(v);
    // Tested before the cast, because converting a double outside the range of int is undefined.
    // 2147483648 gives 0.
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return 0;
    return int(v);
}

// Marks only the first place where each word occurs. The words are handled in order on the same
// text, so a later word is searched for in a text that already holds the earlier marks.
std::string Tables::markEmphasis(std::string text, const std::vector<std::string>& words) {
    for (const std::string& w : words) {
        // An empty word would be found at position 0 and put an empty pair of marks at the front.
        if (w.empty()) continue;
        size_t at = text.find(w);
        if (at == std::string::npos) continue;
        text.replace(at, w.size(), EMPHASIS_OPEN + w + EMPHASIS_CLOSE);
    }
    return text;
}

std::string Tables::resolveLineBreaks(const std::string& text) { return std::regex_replace(text, ConstantTag::newLineMarkExp, LINE_BREAK); }

// ---- the launch check ----

namespace {

struct Column {
    size_t index;
    const char* name;
    int lo = 0, hi = -1;  // a whole number from lo to hi; text when hi < lo
};

// Stricter than toInt(): only digits, with spaces allowed around them, so "+1", "1.0" and "1 2"
// are refused. The span of at most nine characters keeps the value below the limit of int.
bool isWhole(const std::string& cell) {
    size_t b = cell.find_first_not_of(' '), e = cell.find_last_not_of(' ');
    if (b == std::string::npos || e - b > 8) return false;
    for (size_t i = b; i <= e; ++i)
        if (cell[i] < '0' || cell[i] > '9') return false;
    return true;
}

// The columns of each file the game reads, with the ranges its lookups index with.
struct Layout {
    std::vector<Column> columns;
    // Counts of data rows, without the header. Equal values demand an exact number.
    int minRows, maxRows;
};

// The columns must be listed in rising order, because fileProblems() takes the last one's index as
// the width a row needs.
Layout layoutOf(const std::string& fileName) {
    const int stages = ConstantTag::BONUS_STAGE;
    if (fileName == Tables::STAGE_FILE)
        return {{{0, "no", 1, stages},
                 {1, "tag"},
                 {2, "title"},
                 {3, "leftRightCamera", 1, 8},
                 {4, "upDownCamera", 1, 8},
                 {5, "firstLeftRightCamera", 1, 8},
                 {6, "firstUpDownCamera", 1, 8},
                 {7, "isMoveButton", 0, 1},
                 {8, "isUpDownButton", 0, 1},
                 {9, "isStartButton", 0, 1}},
                stages,
                stages};
    if (fileName == Tables::HINT_FILE)
        return {{{0, "no", 1, stages}, {1, "tag"}, {2, "hint1"}, {3, "hint2"}, {4, "hint3"}}, stages, stages};
    if (fileName == Tables::STICKER_FILE)
        return {{{2, "タグ"}, {3, "カードタイトル"}, {4, "レア度", 1, ConstantTag::STICKER_RARE}, {5, "分類"}, {6, "ヒント"}},
                1,
                stages * ConstantTag::MAX_STICKER_PER_STAGE};
    // The answer is checked only for being present; parseQuizTable() later forces it to 1 or 2.
    if (fileName == Tables::QUIZ_FILE)
        return {{{0, "問題番号", 1, Tables::QUIZ_QUESTION_NUM}, {1, "問題タグ"}, {2, "出典"}, {3, "文章"}, {4, "答え"}},
                Tables::QUIZ_QUESTION_NUM,
                Tables::QUIZ_QUESTION_NUM};
    // An unknown file name gets no columns and allows no rows, so a text with any data row under
    // it is reported.
    return {{}, 0, 0};
}

}  // namespace

const std::vector<std::string>& Tables::fileNames() {
    static const std::vector<std::string> names = {STAGE_FILE, HINT_FILE, STICKER_FILE, QUIZ_FILE};
    return names;
}

// Returns an empty list when the text is usable. A blank line, a missing header or a wrong row
// count ends the check at once; after that the problems of all rows are gathered.
std::vector<std::string> Tables::fileProblems(const std::string& fileName, const std::string& text) {
    std::vector<std::string> out;
    const Layout layout = layoutOf(fileName);
    const std::vector<Row> rows = parseRows(text);
    // The table ends at its first blank line: rows after one would be dropped unseen.
    {
        const std::string whole = Str::trimLineBreaks(text);
        size_t line = 1, start = 0;
        while (start < whole.size()) {
            // The last line has no line break, and the minimum turns npos into the end of the
            // text.
            size_t end = std::min(whole.find('\n', start), whole.size());
            std::string_view l(whole.data() + start, end - start);
            if (l.empty() || l == "\r") {
                out.push_back("line " + std::to_string(line) + " is blank, so the rows after it are lost");
                return out;
            }
            start = end + 1;
            ++line;
        }
    }
    if (rows.empty()) return {"has no header row"};
    const int count = int(rows.size()) - 1;
    if (count < layout.minRows || count > layout.maxRows) {
        out.push_back(layout.minRows == layout.maxRows
                          ? "must hold " + std::to_string(layout.minRows) + " rows, not " + std::to_string(count)
                          : "must hold " + std::to_string(layout.minRows) + " to " + std::to_string(layout.maxRows) +
                                " rows, not " + std::to_string(count));
        return out;
    }
    // One more than the last column's index: the stage file ends at column 9, so its rows need 10
    // cells.
    const size_t needed = layout.columns.empty() ? 0 : layout.columns.back().index + 1;
    std::map<std::string, int> stageNos, tags, cardsOfTag;
    for (size_t r = 1; r < rows.size(); ++r) {
        const Row& row = rows[r];
        const std::string at = "row " + std::to_string(r) + ": ";
        if (row.size() < needed) {
            out.push_back(at + "has " + std::to_string(row.size()) + " cells (a cell is empty or missing), needs " +
                          std::to_string(needed));
            // Skipping the short row also keeps the cell indexes below within range.
            continue;
        }
        for (const Column& c : layout.columns) {
            if (c.hi < c.lo) continue;  // a text: present is enough
            const std::string& cell = row[c.index];
            // isWhole() has to be asked first. toInt() turns junk into 0, which would pass for a
            // column that runs from 0 to 1, such as "isMoveButton".
            if (!isWhole(cell) || toInt(cell) < c.lo || toInt(cell) > c.hi)
                out.push_back(at + "\"" + c.name + "\" must be a whole number from " + std::to_string(c.lo) + " to " +
                              std::to_string(c.hi) + ", not \"" + cell + "\"");
        }
        if (fileName == STAGE_FILE) {
            // Comparing with exactly 2 reports a repeated value once, however often it comes
            // again.
            if (++stageNos[row[0]] == 2) out.push_back(at + "\"no\" " + row[0] + " is used twice");
            if (++tags[row[1]] == 2) out.push_back(at + "\"tag\" " + row[1] + " is used twice");
            if (toInt(row[5]) > toInt(row[3]) || toInt(row[6]) > toInt(row[4]))
                out.push_back(at + "the first camera lies outside the stage's cameras");
        } else if ((fileName == HINT_FILE || fileName == QUIZ_FILE) && toInt(row[0]) != int(r) && isWhole(row[0])) {
            // Questions and hint counts are looked up by row position, so data row 3 must carry
            // the number 3. A cell that is not a whole number was reported above and is not
            // reported again here.
            out.push_back(at + "\"" + layout.columns[0].name + "\" must be " + std::to_string(r) + ", not " + row[0]);
        } else if (fileName == STICKER_FILE && ++cardsOfTag[row[2]] == ConstantTag::MAX_STICKER_PER_STAGE + 1) {
            // Reported once for a tag, at the first card over the limit.
            out.push_back(at + "the tag " + row[2] + " has more than " +
                          std::to_string(ConstantTag::MAX_STICKER_PER_STAGE) + " cards");
        }
    }
    return out;
}

// ---- texts ----

void Tables::setTextData(const std::string& fileName, const std::string& text) { texts_[fileName] = text; }

const std::string& Tables::text(const std::string& fileName) const {
    // Static, so that the reference returned for a missing file stays valid. Its table then parses
    // to no rows and its lookups fall back to their defaults.
    static const std::string none;
    auto it = texts_.find(fileName);
    if (it == texts_.end()) {
        Log::logError(kName, "データファイルのテキストがありません: " + fileName);
        return none;
    }
    return it->second;
}

// ---- parsing ----

void Tables::loadStageData(const std::string&) {
    if (stageDataLoaded_) return;
    // Set before the work, so a call that comes back here through addToPlayData() returns at once.
    stageDataLoaded_ = true;
    parseStageTable();
    parseHintTable();
    loadStickerNameData();
    // Runs after the three tables are parsed, so it can look up stages, hints and cards.
    // maximumStageNum_ is set only after it returns. Both the root and its pro must exist by now.
    Main::getInstance()->pro->addToPlayData();
    maximumStageNum_ = stageNum();
}

void Tables::parseStageTable() {
    if (stageParsed_) return;
    stageParsed_ = true;
    stageRows_ = parseRows(text(STAGE_FILE));
}

void Tables::parseHintTable() {
    if (hintParsed_) return;
    hintParsed_ = true;
    hintRows_ = parseRows(text(HINT_FILE));
    // One slot for each row, indexed by row number. Slot 0 belongs to the header and stays 0.
    hintNumBySlot_.assign(hintRows_.size(), 0);
    for (size_t n = 0; n < hintRows_.size(); ++n) {
        Row& row = hintRows_[n];
        // Line breaks are resolved before the emphasis words are searched for, so the words are
        // matched against the text as it is shown.
        for (std::string& cell : row) cell = resolveLineBreaks(cell);
        // Counted on the plain cells, and only the hints marked: an emphasis word inside
        // "none" or the tag must not change the count or the tag lookup.
        int count = 0;
        // Counting stops at the first "none", so hints must fill the columns from the left: "a",
        // "none", "b" counts as 1.
        for (size_t c = 2; c <= 4 && c < row.size() && row[c] != "none"; ++c) ++count;
        if (n > 0) hintNumBySlot_[n] = count;
        if (row.size() > 5) {
            const std::vector<std::string> words = Str::split(row[5], ",");
            for (size_t c = 2; c < 2 + size_t(count); ++c) row[c] = markEmphasis(row[c], words);
        }
    }
}

// Builds the album by walking the stages and collecting each one's cards in file order, so album
// numbers follow the stage order. With 2 cards for stage 1, none for stage 2 and 3 for stage 3,
// the albums are 1 to 2 and 3 to 5, and the counts from slot 0 are 0, 2, 0, 3.
void Tables::loadStickerNameData() {
    if (stickerParsed_) return;
    stickerParsed_ = true;
    parseStageTable();
    const std::vector<Row> rows = parseRows(text(STICKER_FILE));
    const int stages = stageNum();
    stickers_.clear();
    // One slot more than there are stages, so that a stage number is the index itself.
    stickerNumByStage_.assign(size_t(stages) + 1, 0);
    for (int stageNo = 1; stageNo <= stages; ++stageNo) {
        const std::string tag = cellAt(stageRows_[size_t(stageNo)], ConstantTag::STAGE_DATA_TAG);
        if (isNoCardTag(tag) || tag.empty()) continue;
        int count = 0;
        for (size_t r = 1; r < rows.size(); ++r) {
            const Row& row = rows[r];
            // A card whose tag belongs to no stage is never picked up and gets no album number.
            if (cellAt(row, ConstantTag::STICKER_TAG) != tag) continue;
            Sticker s;
            s.stageNo = stageNo;
            s.name = cellAt(row, ConstantTag::STICKER_NAME);
            s.rarity = toInt(cellAt(row, ConstantTag::STICKER_RARITY));
            s.type = cellAt(row, ConstantTag::STICKER_TYPE);
            // The whole cell is taken as one emphasis word, unlike the comma-separated list of the
            // hints. The line breaks are still unresolved here; getStickerHint() resolves them on
            // reading.
            s.hint = markEmphasis(cellAt(row, ConstantTag::STICKER_HINT), {cellAt(row, ConstantTag::STICKER_IMP)});
            stickers_.push_back(std::move(s));
            ++count;
        }
        stickerNumByStage_[size_t(stageNo)] = count;
    }
    stickerMax_ = int(stickers_.size());
}

void Tables::parseQuizTable() {
    if (quizParsed_) return;
    quizParsed_ = true;
    quizRows_ = parseRows(text(QUIZ_FILE));
    for (Row& row : quizRows_)
        for (std::string& cell : row) cell = resolveLineBreaks(cell);
    // quizNum() calls this method again. The flag set above makes that inner call return at once;
    // without it the two would call each other endlessly.
    if (quizNum() != QUIZ_QUESTION_NUM)
        Log::logError(kName, "問題データの行数が " + std::to_string(QUIZ_QUESTION_NUM) + " ではありません: " +
                                 std::to_string(quizNum()));
    for (size_t q = 1; q < quizRows_.size(); ++q) {
        Row& row = quizRows_[q];
        const std::string cell = cellAt(row, 4);
        const int answer = toInt(cell);
        if (answer == 1 || answer == 2) continue;
        // "0" or a cell that is not a number becomes 1, and "3" becomes 2, so each parsed question
        // ends up with an answer of 1 or 2.
        const int clamped = answer < 1 ? 1 : 2;
        Log::logError(kName, "問題 " + std::to_string(q) + " の答えが 1 か 2 ではありません: \"" + cell + "\" → " +
                                 std::to_string(clamped));
        // A row cut short by an empty cell has no column 4 yet, so it is widened before the answer
        // is written.
        if (row.size() < 5) row.resize(5);
        row[4] = std::to_string(clamped);
    }
}

// ---- stages ----

int Tables::stageNum() {
    parseStageTable();
    return stageRows_.empty() ? 0 : int(stageRows_.size()) - 1;
}

// The stage table is parsed on the first call, through stageNum(). The name in lookup serves only
// to show in the log which getter was given the bad number.
const Tables::Row* Tables::stageRow(int stageNo, const char* lookup) {
    if (stageNo < 1 || stageNo > stageNum()) {
        outOfRange(lookup, "ステージ番号", stageNo);
        return nullptr;
    }
    return &stageRows_[size_t(stageNo)];
}

std::string Tables::stageCell(int stageNo, int column, const char* lookup) {
    const Row* row = stageRow(stageNo, lookup);
    return row ? cellAt(*row, size_t(column)) : std::string();
}

int Tables::getSaveKanriNo(int stageNo) { return toInt(stageCell(stageNo, ConstantTag::STAGE_DATA_SAVE, "getSaveKanriNo")); }
std::string Tables::getStageTag(int stageNo) { return stageCell(stageNo, ConstantTag::STAGE_DATA_TAG, "getStageTag"); }
std::string Tables::getStageName(int stageNo) { return stageCell(stageNo, ConstantTag::STAGE_DATA_NAME, "getStageName"); }
int Tables::getStageLeftRightCameraNum(int stageNo) {
    return toInt(stageCell(stageNo, ConstantTag::STAGE_DATA_LEFT_RIGHT_CAMERA_NUM, "getStageLeftRightCameraNum"));
}
int Tables::getStageUpDownCameraNum(int stageNo) {
    return toInt(stageCell(stageNo, ConstantTag::STAGE_DATA_UP_DOWN_CAMERA_NUM, "getStageUpDownCameraNum"));
}
int Tables::getStageStartLeftRightCamera(int stageNo) {
    return toInt(stageCell(stageNo, ConstantTag::STAGE_DATA_START_LEFT_RIGHTCAMERA, "getStageStartLeftRightCamera"));
}
int Tables::getStageStartUpDownCamera(int stageNo) {
    return toInt(stageCell(stageNo, ConstantTag::STAGE_DATA_START_UP_DOWN_CAMERA, "getStageStartUpDownCamera"));
}
bool Tables::getStageIsMoveBtn(int stageNo) { return toInt(stageCell(stageNo, ConstantTag::STAGE_DATA_IS_MOVE, "getStageIsMoveBtn")) > 0; }
int Tables::getStageIsUpDownBtn(int stageNo) { return toInt(stageCell(stageNo, ConstantTag::STAGE_DATA_IS_UPDOWN, "getStageIsUpDownBtn")); }
int Tables::getStageIsStartBtn(int stageNo) { return toInt(stageCell(stageNo, ConstantTag::STAGE_DATA_IS_START, "getStageIsStartBtn")); }

// ---- hints ----

int Tables::getHintNum(int stageNo) {
    if (!stageRow(stageNo, "getHintNum")) return 0;
    parseHintTable();
    // The hint count is indexed by the stage's number in its own first column, not by its row: a
    // stage at row 5 carrying the number 8 reads slot 8. That number may lie beyond the hint rows,
    // hence the range test.
    int slot = getSaveKanriNo(stageNo);
    return slot >= 1 && size_t(slot) < hintNumBySlot_.size() ? hintNumBySlot_[size_t(slot)] : 0;
}

std::string Tables::getHintContent(int stageNo, int hintNo) {
    if (!stageRow(stageNo, "getHintContent")) return "";
    if (hintNo < 1 || hintNo > ConstantTag::MAX_STAGE_HINT) {
        outOfRange("getHintContent", "ヒント番号", hintNo);
        return "";
    }
    parseHintTable();
    const std::string tag = getStageTag(stageNo);
    // The text is found by the stage's tag, not by the slot getHintNum() uses. Hint 1 is in column
    // 2, so the column is hintNo + 1.
    for (size_t r = 1; r < hintRows_.size(); ++r)
        if (cellAt(hintRows_[r], 1) == tag) return cellAt(hintRows_[r], size_t(hintNo) + 1);
    return "";
}

// ---- cards ----

int Tables::getStickerNum(int stageNo) {
    if (!stageRow(stageNo, "getStickerNum")) return 0;
    loadStickerNameData();
    // stageRow() has confirmed the stage number and the load sized the list to match, so the index
    // is within range.
    return stickerNumByStage_[size_t(stageNo)];
}

// This const lookup does not start the load as the stage and quiz lookups do, so the cards must be
// loaded beforehand. Album numbers start at 1 while the list starts at 0, hence the minus 1.
const Tables::Sticker* Tables::sticker(int albumNo, const char* lookup) const {
    if (albumNo < 1 || albumNo > stickerMax_) {
        outOfRange(lookup, "カード番号", albumNo);
        return nullptr;
    }
    return &stickers_[size_t(albumNo) - 1];
}

int Tables::getStickerStageNo(int albumNo) const {
    auto* s = sticker(albumNo, "getStickerStageNo");
    return s ? s->stageNo : 0;
}
std::string Tables::getStickerName(int albumNo) const {
    auto* s = sticker(albumNo, "getStickerName");
    return s ? s->name : std::string();
}
std::string Tables::getStickerHint(int albumNo) const {
    auto* s = sticker(albumNo, "getStickerHint");
    return s ? resolveLineBreaks(s->hint) : std::string();
}
int Tables::getStickerRarity(int albumNo) const {
    auto* s = sticker(albumNo, "getStickerRarity");
    return s ? s->rarity : 0;
}
std::string Tables::getStickerType(int albumNo) const {
    auto* s = sticker(albumNo, "getStickerType");
    return s ? s->type : std::string();
}

// ---- quiz ----

int Tables::quizNum() {
    parseQuizTable();
    return quizRows_.empty() ? 0 : int(quizRows_.size()) - 1;
}

const Tables::Row* Tables::quizRow(int questionNo, const char* lookup) {
    if (questionNo < 1 || questionNo > quizNum()) {
        outOfRange(lookup, "問題番号", questionNo);
        return nullptr;
    }
    return &quizRows_[size_t(questionNo)];
}

std::string Tables::getQuizTitle(int questionNo) {
    const Row* row = quizRow(questionNo, "getQuizTitle");
    return row ? cellAt(*row, 2) : std::string();
}
std::string Tables::getQuizQuestion(int questionNo) {
    const Row* row = quizRow(questionNo, "getQuizQuestion");
    return row ? cellAt(*row, 3) : std::string();
}
int Tables::getQuizAnswer(int questionNo) {
    const Row* row = quizRow(questionNo, "getQuizAnswer");
    // For a valid question this is 1 or 2, because parsing corrected the cell; 0 means the
    // question number was out of range.
    return row ? toInt(cellAt(*row, 4)) : 0;
}
