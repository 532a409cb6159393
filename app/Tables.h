#pragma once
// The four data files (stages, hints, cards, quiz questions), parsed once, and their
// lookups by stage number, save slot, album number and quiz question number.
//
// Numbers: a stage number is a data row of the stage table (1 to stageNum()); its save
// slot is the row's first cell; album numbers count the cards from 1 in stage-number
// order and, within a stage, in the order of its rows in the card table.
//
// An argument outside a table is the caller's programming error: it is logged as an
// error and answered with "", 0 or false, never read out of bounds.
#include <map>
#include <regex>
#include <string>
#include <vector>

class Tables {
public:
    using Row = std::vector<std::string>;

    static inline const std::string STAGE_FILE = "StageData.txt";
    static inline const std::string HINT_FILE = "HintData.txt";
    static inline const std::string STICKER_FILE = "StickerData.txt";
    static inline const std::string QUIZ_FILE = "QuizData.txt";

    // The colour markup of emphasised words in hint texts.
    static inline const std::string EMPHASIS_OPEN = "<font color='#FA624E'>";
    static inline const std::string EMPHASIS_CLOSE = "</font>";
    // What "##" in a cell stands for.
    static inline const std::string LINE_BREAK = "\n";

    // The first run of decimal digits of a text (an end tag's number).
    static inline const std::regex numberExp{"[0-9]+"};

    // Keeps the whole text of one data file under its name, for the life of the process.
    void setTextData(const std::string& fileName, const std::string& text);
    bool hasText(const std::string& fileName) const { return texts_.count(fileName) != 0; }

    // Parses the stage, hint and card tables once, then has play progress build its
    // records (Pro::addToPlayData). The label only names the caller.
    void loadStageData(const std::string& callerLabel);
    // Parses the card table once (after the stage table); part of loadStageData.
    void loadStickerNameData();

    // Number of stages (data rows of the stage table); parses it first if needed.
    int stageNum();
    // Number of stages once loadStageData has run, else 0.
    int maximumStageNum() const { return maximumStageNum_; }

    int getSaveKanriNo(int stageNo);
    std::string getStageTag(int stageNo);
    std::string getStageName(int stageNo);
    int getStageLeftRightCameraNum(int stageNo);
    int getStageUpDownCameraNum(int stageNo);
    int getStageStartLeftRightCamera(int stageNo);
    int getStageStartUpDownCamera(int stageNo);
    bool getStageIsMoveBtn(int stageNo);
    int getStageIsUpDownBtn(int stageNo);
    int getStageIsStartBtn(int stageNo);

    // Hints 0 to 3, from the hint row at the stage's save slot (0 when there is none).
    int getHintNum(int stageNo);
    // Hint 1 to 3 of the first hint row with the stage's tag, with line breaks and the
    // emphasis markup; "" when no row has the tag.
    std::string getHintContent(int stageNo, int hintNo);

    int getStickerNum(int stageNo);
    int getStickerMax() const { return stickerMax_; }
    int getStickerStageNo(int albumNo) const;
    std::string getStickerName(int albumNo) const;
    // The hint with its emphasis markup, "##" turned into line breaks.
    std::string getStickerHint(int albumNo) const;
    int getStickerRarity(int albumNo) const;
    std::string getStickerType(int albumNo) const;

    // Quiz lookups parse the quiz table on first use. The quiz asks QUIZ_QUESTION_NUM
    // questions, each answered by panel 1 or 2: parsing logs a table of another length,
    // and an answer cell outside 1..2 is logged and clamped into it.
    static constexpr int QUIZ_QUESTION_NUM = 6;
    std::string getQuizTitle(int questionNo);
    std::string getQuizQuestion(int questionNo);
    int getQuizAnswer(int questionNo);
    int quizNum();

    // ---- the file format, shared by the four files ----
    // Rows of a data file; row 0 is the header. A row ends at its first empty cell, the
    // file at its first empty line.
    static std::vector<Row> parseRows(const std::string& text);
    // A number cell as an integer; 0 for a cell that is no number.
    static int toInt(const std::string& cell);
    // Why one of the four files could not be used as it stands: each problem names the
    // row and the column ("row 3: \"upDownCamera\" must be ..."); empty when the game can
    // use it. Checked are the row counts and every cell the game reads a number, a
    // tag or a text from; a file is used whole or not at all.
    static std::vector<std::string> fileProblems(const std::string& fileName, const std::string& text);
    static inline const std::string FOLDER = "textfile/";
    static const std::vector<std::string>& fileNames();
    // Wraps the first occurrence of each word, in list order, in the emphasis markup.
    static std::string markEmphasis(std::string text, const std::vector<std::string>& words);
    static std::string resolveLineBreaks(const std::string& text);

private:
    struct Sticker {
        int stageNo = 0;
        std::string name;
        std::string hint;
        int rarity = 0;
        std::string type;
    };

    const std::string& text(const std::string& fileName) const;
    void parseStageTable();
    void parseHintTable();
    void parseQuizTable();
    // The stage row, or nullptr (logged) for a stage number outside the table.
    const Row* stageRow(int stageNo, const char* lookup);
    std::string stageCell(int stageNo, int column, const char* lookup);
    const Sticker* sticker(int albumNo, const char* lookup) const;
    const Row* quizRow(int questionNo, const char* lookup);

    std::map<std::string, std::string> texts_;
    std::vector<Row> stageRows_;
    std::vector<Row> hintRows_;
    std::vector<int> hintNumBySlot_;  // index = slot (= data row of the hint table)
    std::vector<Sticker> stickers_;   // index = album number - 1
    std::vector<int> stickerNumByStage_;  // index = stage number
    std::vector<Row> quizRows_;
    int stickerMax_ = 0;
    int maximumStageNum_ = 0;
    bool stageParsed_ = false;
    bool hintParsed_ = false;
    bool stickerParsed_ = false;
    bool quizParsed_ = false;
    bool stageDataLoaded_ = false;
};
