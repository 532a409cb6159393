// The letter-by-letter writer: the turn of every letter, line breaks, wrapping by
// measurement, scrolling, waits, coloured words and the hold after the last letter.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Main.h"
#include "common/TextWrite.h"
#include "rt/core/runtime.h"
#include "temp_runtime.h"
#include "test_main.h"

namespace {

// Drives a TextWrite one writeLoop call at a time on a real text field and checks on which step
// text appears as well as what it says. run() stores the result and the field's text of each call
// as a Step, and changes() reduces those to the steps where the text changed. A test sets up the
// writer, queues text and calls writeStart before stepping. The order matters for coloured words,
// which apply only to text queued after them. Fields for wrapping and scrolling are sized from
// measured letters, so they do not rely on fixed font metrics.
struct Step {
    int result;
    std::string text;
};

// Main stays off the stage and the steps are called by hand. The frame rate is asserted because
// the expected holds are counted from it: 24 × 0.2 gives 5 steps, one second gives 24.
struct TextWriteTest : ::testing::Test {
    zvtest::TempRuntime runtime;
    std::shared_ptr<Main> main;

    void SetUp() override {
        main = zvtest::makeMain(zvtest::MainSetup().offStage());
        ASSERT_EQ(main->fps, 24);
    }

    // The format has to be in place before a TextWrite is built on the field, since the writer
    // takes its frame and size from it. Word wrap is switched on so that a test can see the writer
    // switch it off.
    static std::shared_ptr<rt::TextField> field(double w, double h, double size = 24) {
        auto f = std::make_shared<rt::TextField>();
        rt::TextFormat fmt;
        fmt.size = size;
        f->setDefaultTextFormat(fmt);
        f->setMultiline(true);
        f->setWordWrap(true);
        f->setFieldWidth(w);
        f->setFieldHeight(h);
        return f;
    }
    // The text width and height of `html` at size 24, as the writer measures them.
    static std::pair<double, double> measured(const std::string& html) {
        rt::TextField m;
        rt::TextFormat fmt;
        fmt.size = 24;
        m.setDefaultTextFormat(fmt);
        m.setMultiline(true);
        m.setHtmlText(html);
        return {m.textWidth(), m.textHeight()};
    }
    // A field that takes exactly `letters` letters "あ" across and `lines` lines down.
    static std::shared_ptr<rt::TextField> fieldFor(int letters, int lines) {
        // The height sample starts with one line, so its loop begins at 1: three lines give two
        // breaks.
        std::string across, down = "あ";
        for (int i = 0; i < letters; ++i) across += "あ";
        for (int i = 1; i < lines; ++i) down += "<br>あ";
        // The spare 4 and 1 let the measured text fit, yet are far smaller than another letter or
        // line at size 24.
        return field(measured(across).first + 4, measured(down).second + 1);
    }
    // `f` must be the field `w` writes to. Its text is copied after each call, so later steps do
    // not alter earlier entries.
    static std::vector<Step> run(TextWrite& w, rt::TextField& f, int steps) {
        std::vector<Step> out;
        for (int i = 0; i < steps; ++i) {
            int r = w.writeLoop();
            out.push_back({r, f.text()});
        }
        return out;
    }
    // The step numbers (from 1) on which the field's text changed from `before`.
    static std::vector<int> changes(const std::vector<Step>& steps, std::string before = "") {
        // When the run starts in the middle of a text, `before` has to be what the field already
        // shows; otherwise step 1 would count as a change.
        std::vector<int> out;
        std::string last = std::move(before);
        for (size_t i = 0; i < steps.size(); ++i) {
            if (steps[i].text != last) out.push_back(int(i) + 1);
            last = steps[i].text;
        }
        return out;
    }
};

TEST_F(TextWriteTest, TakesTheFieldsFrameAndSizeAndKeepsItsText) {
    auto f = field(400, 200, 30);
    f->setText("もとの文");
    TextWrite w(f);
    EXPECT_EQ(w.defaultFontSize(), 30);
    EXPECT_NE(w.frameStart().find("SIZE=\"30\""), std::string::npos);
    EXPECT_FALSE(w.frameEnd().empty());
    EXPECT_EQ(f->text(), "もとの文");
    // The field came with word wrap on. The writer turns it off because it breaks lines itself, by
    // measuring.
    EXPECT_FALSE(f->wordWrap());
    EXPECT_EQ(w.holdSteps(), 5);  // fps × 0.2, rounded
    EXPECT_FALSE(w.isStart());
    EXPECT_EQ(w.writeLoop(), TextWrite::PROCESS_NOT_STARTED);
}

TEST_F(TextWriteTest, WithoutAWholeSizeInItsFrameTheSizeIs24) {
    auto f = field(400, 200, 30.5);  // written SIZE="30.5": no whole number
    TextWrite w(f);
    EXPECT_EQ(w.defaultFontSize(), TextWrite::DEFAULT_FONT_SIZE);
}

TEST_F(TextWriteTest, FirstLetterOnTheFirstStepThenOneEverySpeedStepsThenHoldAndStop) {
    for (int speed : {1, 2, 3}) {
        SCOPED_TRACE(speed);
        auto f = field(400, 200);
        TextWrite w(f);
        w.setWriteSpeed(speed);
        w.addText("あいう");
        w.writeStart();
        // Three letters at speed 3 come on steps 1, 4 and 7, so the last one is on 1 + 2 × 3.
        const int last = 1 + 2 * speed;
        // Speed 1 gives 10 steps: letters on 1 to 3, the hold on 4 to 8, the end on 9, and one
        // more that finds the writer stopped.
        auto steps = run(w, *f, last + 1 + w.holdSteps() + 1);
        EXPECT_EQ(changes(steps), (std::vector<int>{1, 1 + speed, last}));
        EXPECT_EQ(steps[0].text, "あ");
        EXPECT_EQ(steps[size_t(last) - 1].text, "あいう");
        for (int s = 1; s <= last; ++s) EXPECT_EQ(steps[size_t(s) - 1].result, TextWrite::PROCESS_OUTPUTTING) << s;
        // The step after the last letter begins the hold; the writer stops hold + 1 steps after it.
        for (int s = last + 1; s <= last + w.holdSteps(); ++s)
            EXPECT_EQ(steps[size_t(s) - 1].result, TextWrite::PROCESS_WAIT_AFTER_OUTPUT) << s;
        EXPECT_EQ(steps[size_t(last + w.holdSteps())].result, TextWrite::PROCESS_OUTPUT_END);
        EXPECT_EQ(steps.back().result, TextWrite::PROCESS_NOT_STARTED);
        EXPECT_FALSE(w.isStart());
        EXPECT_EQ(f->text(), "あいう");
    }
}

TEST_F(TextWriteTest, SpeedZeroOrLessWritesOneLetterPerStep) {
    auto f = field(400, 200);
    TextWrite w(f);
    w.setWriteSpeed(-3);
    w.addText("あいう");
    w.writeStart();
    EXPECT_EQ(changes(run(w, *f, 3)), (std::vector<int>{1, 2, 3}));
}

TEST_F(TextWriteTest, TheQuizHoldOfOneSecondStopsTheWriter25StepsAfterTheLastLetter) {
    auto f = field(400, 200);
    TextWrite w(f);
    w.setWriteSpeed(2);
    // The value is in seconds: 24 steps at 24 fps. The only letter is out on step 1, so the hold
    // covers steps 2 to 25 and step 26 ends it.
    w.setOwariMachi(1);
    w.addText("あ");
    w.writeStart();
    auto steps = run(w, *f, 26);
    EXPECT_EQ(steps[24].result, TextWrite::PROCESS_WAIT_AFTER_OUTPUT);
    EXPECT_EQ(steps[25].result, TextWrite::PROCESS_OUTPUT_END);
}

TEST_F(TextWriteTest, EachLineBreakFormIsOneBreakAndTwoInARowLeaveABlankLine) {
    struct Case {
        const char* given;
        const char* shown;
        int lines;
    } cases[] = {
        {"あ\r\nい", "あ\nい", 2},
        {"あ\nい", "あ\nい", 2},
        {"あ\rい", "あ\nい", 2},
        {"あΘい", "あ\nい", 2},
        {"あ\r\n\r\nい", "あ\n\nい", 3},
        {"あ\n\rい", "あ\n\nい", 3},  // LF then CR: two breaks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        auto f = field(400, 300);
        TextWrite w(f);
        w.addText(c.given);
        w.writeStart();
        // More steps than any case has turns, so the text is complete whatever the breaks cost.
        run(w, *f, 10);
        EXPECT_EQ(f->text(), c.shown);
        EXPECT_EQ(w.lineCount(), c.lines);
    }
}

TEST_F(TextWriteTest, ABreakTakesItsOwnTurnAndTheLineWaitFollowsIt) {
    auto f = field(400, 300);
    TextWrite w(f);
    w.setMachiKai(3);
    w.addText("あ\nい");
    // The break on step 2 leaves the field's text as it was, so it is missing from the list; the
    // wait of 3 then brings い on step 5.
    w.writeStart();
    // あ at 1, the break at 2, い three steps later.
    EXPECT_EQ(changes(run(w, *f, 6)), (std::vector<int>{1, 5}));
}

TEST_F(TextWriteTest, TextsQueuedTogetherJoinOnANewLineOrRunOn) {
    for (bool join : {true, false}) {
        auto f = field(400, 300);
        TextWrite w(f);
        w.addText("あい");
        // True puts a break between the two texts, false lets them run on. The first text has
        // nothing before it to join.
        w.addText("うえ", join);
        w.writeStart();
        run(w, *f, 8);
        EXPECT_EQ(f->text(), join ? "あい\nうえ" : "あいうえ");
    }
}

TEST_F(TextWriteTest, MeasuresTheLinesThatFit) {
    for (int lines : {1, 3, 5}) {
        auto f = fieldFor(3, lines);
        TextWrite w(f);
        EXPECT_EQ(w.maxLines(), lines);
    }
}

TEST_F(TextWriteTest, AFullFieldScrollsItsOldestLineAwayBlankLinesIncluded) {
    auto f = fieldFor(4, 3);
    TextWrite w(f);
    ASSERT_EQ(w.maxLines(), 3);
    w.addText("あ\nい\n\nう\nえ");
    w.writeStart();
    std::vector<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        w.writeLoop();
        // Keeps each new state once and drops the timing, so only the order of the contents is
        // compared.
        if (seen.empty() || seen.back() != f->text()) seen.push_back(f->text());
    }
    // The scroll shows together with the next letter, not at the break. う makes a fourth line, so
    // あ goes; え then pushes い out and leaves the blank line on top.
    EXPECT_EQ(seen, (std::vector<std::string>{"あ", "あ\nい", "あ\nい\n", "い\n\nう", "\nう\nえ"}));
    EXPECT_EQ(w.lineCount(), 3);
}

TEST_F(TextWriteTest, ALetterThatWouldPassTheWidthStartsTheNextLineOneStepLate) {
    auto f = fieldFor(3, 4);
    TextWrite w(f);
    w.setWriteSpeed(2);
    w.addText("あいうえお");
    w.writeStart();
    // At speed 2 the turns are 1, 3, 5 and 7. え no longer fits on its turn and shows on 8, which
    // moves お to 10 as well.
    auto steps = run(w, *f, 12);
    // え's turn is step 7; moved to a new line, it shows machiMax − 1 steps later.
    EXPECT_EQ(changes(steps), (std::vector<int>{1, 3, 5, 8, 10}));
    EXPECT_EQ(f->text(), "あいう\nえお");
}

TEST_F(TextWriteTest, ALetterWiderThanTheFieldStandsAloneOnItsLineAndWritingGoesOn) {
    // Half a letter wide, so no letter ever fits. Moving on to a new line each time without
    // writing would never end.
    auto f = field(measured("あ").first / 2, 400);
    TextWrite w(f);
    w.addText("あいう");
    w.writeStart();
    auto steps = run(w, *f, 3 + 1 + w.holdSteps());
    // With one letter per step, the delay for changing line is 1 − 1 = 0, so no step is lost.
    EXPECT_EQ(changes(steps), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(f->text(), "あ\nい\nう");
    EXPECT_EQ(steps.back().result, TextWrite::PROCESS_OUTPUT_END);
}

TEST_F(TextWriteTest, TheLineCountStopsOnFieldsThatNeverFillUp) {
    auto single = field(400, 40);
    single->setMultiline(false);  // only the first line is measured
    auto growing = field(400, 40);
    growing->setAutoSize(rt::TextField::AutoSize::Left);
    // Neither field's height is exceeded by adding lines: one measures only its first, the other
    // grows with its text. The cap ends the count, and getting as far as the check below is part
    // of the test.
    for (auto& f : {single, growing}) {
        TextWrite w(f);
        EXPECT_LE(w.maxLines(), TextWrite::LINE_COUNT_LIMIT);
    }
}

TEST_F(TextWriteTest, LetterWaitsAndInvisibleLettersShiftTheNextLetter) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<int> shownAt;
        const char* shown;
    } cases[] = {
        {"wait after い", "あいう", {1, 2, 6}, "あいう"},
        {"invisible ・", "あ・い", {1, 4}, "あい"},
        {"zero waits", "えおか", {1, 2, 3}, "えおか"},
    };
    // う would come on step 3 and the wait of 3 moves it to 6. い would come on 2 and the unseen ・
    // moves it to 4. A wait of 0 for お leaves か on 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = field(400, 200);
        TextWrite w(f);
        w.setMachi("い", 3);
        w.setMachiNoDisp("・", 2);
        w.setMachi("お", 0);
        w.addText(c.text);
        w.writeStart();
        auto steps = run(w, *f, 8);
        EXPECT_EQ(changes(steps), c.shownAt);
        EXPECT_EQ(f->text(), c.shown);
    }
}

TEST_F(TextWriteTest, RegisteredWordsAreColouredAcrossInvisibleLetters) {
    auto f = field(400, 200);
    TextWrite w(f);
    w.setMachiNoDisp("・", 1);
    // Matches い・う in the queued text, because the unseen ・ does not break the word. The last い has
    // no う after it and stays plain.
    w.setColor("いう", "#FF0000", 30);
    w.setColor("え", "#0000FF");
    w.setColor("え", "#00FF00");  // already registered: ignored
    w.addText("あい・うえい");
    w.writeStart();
    w.textAllWrite();
    ASSERT_EQ(f->text(), "あいうえい");
    struct Want {
        char32_t letter;
        uint32_t color;
        double size;
    };
    // The styled runs are flattened to one entry per letter, so the check does not depend on how
    // the field groups letters into runs.
    std::vector<Want> got;
    for (auto& r : f->styledText().runs)
        for (char32_t c : r.text) got.push_back({c, r.format.color, r.format.size});
    // Has to stop the test on a mismatch, since the loop below indexes five entries.
    ASSERT_EQ(got.size(), 5u);
    const Want want[] = {{U'あ', 0, 24}, {U'い', 0xFF0000, 30}, {U'う', 0xFF0000, 30}, {U'え', 0x0000FF, 24},
                         {U'い', 0, 24}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(got[i].color, want[i].color) << i;
        EXPECT_EQ(got[i].size, want[i].size) << i;
    }
}

TEST_F(TextWriteTest, AWordRegisteredAfterItsTextWasQueuedIsNotColoured) {
    auto f = field(400, 200);
    TextWrite w(f);
    // Queued before the word is registered: words are matched as text is queued, not as it is
    // written.
    w.addText("いう");
    w.setColor("いう", "#FF0000");
    w.writeStart();
    w.textAllWrite();
    for (auto& r : f->styledText().runs) EXPECT_EQ(r.format.color, 0u);
}

TEST_F(TextWriteTest, LettersThatLookLikeMarkupAreShownAsThemselves) {
    auto f = field(400, 200);
    TextWrite w(f);
    // The writer fills the field with markup, so these characters have to be escaped on the way or
    // <b> would be taken as a tag.
    w.addText("<b>&");
    w.writeStart();
    w.textAllWrite();
    EXPECT_EQ(f->text(), "<b>&");
}

TEST_F(TextWriteTest, AllAtOnceShowsTheRestAndThenHoldsLikeANormalRun) {
    auto f = field(400, 200);
    TextWrite w(f);
    w.setWriteSpeed(5);
    w.addText("あいう\nえお");
    w.writeStart();
    w.writeLoop();
    ASSERT_EQ(f->text(), "あ");
    w.textAllWrite();
    EXPECT_EQ(f->text(), "あいう\nえお");
    // Showing everything at once already counts as the first hold step. The end therefore comes
    // holdSteps() calls later, not one more as after a normal last letter.
    EXPECT_EQ(w.getEndDelay(), 1);
    auto steps = run(w, *f, w.holdSteps());
    EXPECT_EQ(steps[size_t(w.holdSteps()) - 2].result, TextWrite::PROCESS_WAIT_AFTER_OUTPUT);
    EXPECT_EQ(steps.back().result, TextWrite::PROCESS_OUTPUT_END);
}

TEST_F(TextWriteTest, StartDuringWritingIsIgnoredAndClearingStopsAndEmpties) {
    auto f = field(400, 200);
    TextWrite w(f);
    w.setWriteSpeed(3);
    w.addText("あいう");
    w.writeStart();
    run(w, *f, 2);
    w.writeStart();  // would bring い forward to the next step
    EXPECT_EQ(changes(run(w, *f, 2), "あ"), (std::vector<int>{2}));  // い on step 4 overall
    w.clearText();
    EXPECT_FALSE(w.isStart());
    EXPECT_EQ(f->text(), "");
    EXPECT_EQ(w.writeLoop(), TextWrite::PROCESS_NOT_STARTED);
}

TEST_F(TextWriteTest, APauseHoldsEveryStepAndTheNextLetterKeepsItsTurn) {
    auto f = field(400, 200);
    TextWrite w(f);
    w.setWriteSpeed(2);
    w.addText("あい");
    w.writeStart();
    w.writeLoop();
    w.writePause();
    EXPECT_TRUE(w.isPause());
    // A paused writer returns the same result as a stopped one, so isPause() is what tells them
    // apart. These calls do not use up the wait: い was due two steps after あ and still is after
    // the resume.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(w.writeLoop(), TextWrite::PROCESS_NOT_STARTED);
    w.writeResume();
    EXPECT_EQ(changes(run(w, *f, 2), "あ"), (std::vector<int>{2}));
    EXPECT_EQ(f->text(), "あい");
}

TEST_F(TextWriteTest, EndingAtOnceKeepsTheTextAndTheQueue) {
    auto f = field(400, 200);
    TextWrite w(f);
    w.addText("あいう");
    w.writeStart();
    w.writeLoop();
    // Stops without a hold and without clearing, so the next writeStart goes on with い instead of
    // beginning again at あ.
    w.mati_kesi();
    EXPECT_FALSE(w.isStart());
    EXPECT_EQ(f->text(), "あ");
    w.writeStart();
    run(w, *f, 2);
    EXPECT_EQ(f->text(), "あいう");
}

TEST_F(TextWriteTest, TheLetterAboutToComeIsKnownOnTheTwoStepsBeforeItsTurn) {
    auto f = field(400, 200);
    TextWrite w(f);
    w.setWriteSpeed(3);
    w.addText("あ\nい");
    w.writeStart();
    // The first letter is known as soon as writing starts, before any step has run.
    EXPECT_EQ(w.getLastChar(), "あ");
    w.writeLoop();               // あ shown; the break is next
    EXPECT_EQ(w.getLastChar(), "");
    // At speed 3 the break has its turn on step 4, the last of these three.
    run(w, *f, 3);               // the break shown; い next, on the step after
    EXPECT_EQ(w.getLastChar(), "い");
}

TEST_F(TextWriteTest, ALargerFontSizeIsUsedForLaterLetters) {
    auto f = field(600, 200);
    TextWrite w(f);
    w.setFontSize(40);
    w.addText("あ");
    w.writeStart();
    w.writeLoop();
    EXPECT_EQ(f->styledText().runs.at(0).format.size, 40);
    // Returns to the size taken from the field, 24, and the opening markup is rebuilt to match.
    w.setDefaultFontSize();
    EXPECT_NE(w.frameStart().find("SIZE=\"24\""), std::string::npos);
}

}  // namespace
