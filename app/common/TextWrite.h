#pragma once
// Writes a text into an existing text field one letter per turn, as a typewriter does.
// The owner calls writeLoop() once per frame and reads its result; the writer has no
// frame handler of its own.
//
// The field's own formatting is kept as an HTML frame (tagStart, tagEnd) taken at
// construction; every text shown is tagStart + the lines joined by "<br>" + tagEnd.
// Lines wrap by measuring the text in a second field with the same settings; when the
// field is full the oldest line scrolls away. Registered words get their own colour
// and size, chosen letters and line breaks can add waits, invisible letters only add a
// pause, and a hold after the last letter comes before the writer reports its end.
//
// Inside the queue a line break is the break mark "Θ" (U+0398), so a "Θ" in a given
// text breaks the line as well. Letters are code points.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rt/core/text_field.h"

class TextWrite {
public:
    // Results of writeLoop().
    static constexpr int PROCESS_NOT_STARTED = 0;
    static constexpr int PROCESS_OUTPUTTING = 1;
    static constexpr int PROCESS_WAIT_AFTER_OUTPUT = 2;
    static constexpr int PROCESS_OUTPUT_END = 3;

    static constexpr char32_t BREAK_MARK = U'\u0398';
    // Stored for a wait of zero or less: the letter adds no extra wait.
    static constexpr int NO_EXTRA_WAIT = 999999;
    // The size used when the field's HTML carries no size attribute.
    static constexpr int DEFAULT_FONT_SIZE = 24;
    // Lines counted at most when measuring how many fit, so that a field that grows
    // with its text (or never grows) cannot keep the count going.
    static constexpr int LINE_COUNT_LIMIT = 200;

    // The field keeps its text and format; its word wrap is switched off.
    explicit TextWrite(std::shared_ptr<rt::TextField> field);

    bool isStart() const { return startFlg == 1; }
    bool isPause() const { return pauseFlg == 1; }

    // Empties the field and the queue; registered words and waits, the speed, the hold
    // time and the pause stay.
    void clearText();
    void setFontSize(int size);
    void setDefaultFontSize() { setFontSize(defFontSize); }
    void clearColor() { words.clear(); }
    // Registers a word to be shown in `color` (and at `size` when above 0) in texts
    // queued from now on; an empty or already registered word is ignored.
    void setColor(const std::string& word, const std::string& color, int size = 0);
    // Queues a text; with joinLine, a text queued after others starts on a new line.
    void addText(const std::string& text, bool joinLine = true);
    void writeStart();
    void writePause() { pauseFlg = 1; }
    void writeResume() { pauseFlg = 0; }
    // Steps per letter, at least 1; takes effect at the next letter.
    void setWriteSpeed(int steps) { defMachi = steps < 1 ? 1 : steps; }
    // Extra steps after a line break before the next letter (zero or less: none).
    void setMachiKai(int steps) { kaiMachiCnt = steps <= 0 ? 0 : steps; }
    // After this letter the next one comes `steps` steps later than usual.
    void setMachi(const std::string& letter, int steps);
    // This letter is never shown; it only holds the next one back by `steps`.
    void setMachiNoDisp(const std::string& letter, int steps);
    // The hold after the last letter, in seconds.
    void setOwariMachi(double seconds);
    // Shows every remaining letter at once; the writer is then in its hold.
    void textAllWrite();
    // One step: PROCESS_NOT_STARTED when paused or not writing, PROCESS_OUTPUTTING
    // while letters come, PROCESS_WAIT_AFTER_OUTPUT during the hold, PROCESS_OUTPUT_END
    // on the step that ends it.
    int writeLoop();
    // Ends writing at once; the text stays shown and the queue stays.
    void mati_kesi();
    void _remove();
    int getEndDelay() const { return delayFlg; }
    // The letter about to be shown (on the two steps before its turn), or "".
    std::string getLastChar() const;

    // Read by tests and tracing.
    int lineCount() const { return lineNum; }
    int maxLines() const { return lineMax; }
    int defaultFontSize() const { return defFontSize; }
    int holdSteps() const { return delayMax; }
    const std::string& frameStart() const { return tagStart; }
    const std::string& frameEnd() const { return tagEnd; }

    // The measuring field.
    std::shared_ptr<rt::TextField> duumyTextField;
    bool USE_TRACE_FLG = false;

private:
    struct Word {
        std::u32string letters;
        std::string color;
        int size = 0;
    };

    // One step; sets `again` when the step must run once more within this frame.
    int step(bool& again);
    void openLine();
    void redraw();
    std::string letterHtml(size_t index) const;
    bool isInvisible(char32_t c) const { return machiDummyArray.count(c) != 0; }
    int waitAfter(int extra) const;
    void trace(const std::string& text) const;

    std::shared_ptr<rt::TextField> targetTextField;
    int mojiCnt = 0;
    int machiCnt = 0;
    int machiMax = 10;
    int kaiMachiCnt = 0;
    int kaiCnt = 0;
    int startFlg = 0;
    int defMachi = 1;
    std::string tagStart, tagEnd;
    int lineNum = 0;
    int lineMax = 1;
    int defFontSize = DEFAULT_FONT_SIZE;
    int delayMax = 0;
    int delayFlg = 0;
    int delayCnt = 0;
    int now_size = 0;
    int pauseFlg = 0;
    int allWriteFlg = 0;
    std::string allWriteStr;
    std::string displayStr;
    std::u32string retArray;
    std::map<char32_t, int> machiArray;
    std::map<char32_t, int> machiDummyArray;
    // In registration order; where words overlap, the one registered last wins.
    std::vector<Word> words;
    std::vector<std::string> colorMojiArray;
    std::vector<int> sizeMojiArray;
    std::vector<std::string> lineArray;
};
