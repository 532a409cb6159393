// The quiz stage in the running game: the opening and its music, where a retry
// begins, the hint after a wrong answer and the wrong-answer mark.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Main.h"
#include "lib/Pro.h"
#include "rt/core/runtime.h"
#include "rt/sound/sound_log.h"
#include "src/scene/GameScene.h"
#include "src/scene/TitleSelectScene.h"
#include "src/stage/STAGE_QUIZ.h"
#include "src/stage/mc/QuizChoicePanel.h"
#include "system/SceneController.h"
#include "temp_runtime.h"

namespace {

// Runs the real game headless and checks the quiz stage through the objects the game itself
// builds. SetUp steps frames until the title and select scene is up. enterQuiz then puts the stage
// number and retry state into Pro and switches scene, so whatever a test wants set in Pro must be
// set before that call. quiz(), panel() and playing() look up the live stage, its panels and the
// sound log afresh on each use, while runUntil advances the game frame by frame until a condition
// holds.
struct QuizStageTest : ::testing::Test {
    zvtest::TempRuntime rt{std::filesystem::path(ZV_SOURCE_DIR) / "assets"};
    std::shared_ptr<Main> main;
    rt::SoundLog sounds;

    // The log is attached before Main is created, so sounds started while the title comes up are
    // recorded too. A failed wait here keeps the test body from running.
    void SetUp() override {
        rt->sound().setLog(&sounds);
        main = Main::create(1);
        rt->stage().addChild(main);
        ASSERT_TRUE(runUntil([&] { return currentScene<TitleSelectScene>() != nullptr; }, 200));
        main->pro->tutorialEnd();  // no how-to-play dialog over the stage
    }
    void TearDown() override {
        if (auto* p = main->parent()) p->removeChild(main.get());
        main.reset();
    }

    // Gives null while a scene of another type is current. The pointer owns nothing, so fetch it
    // again after a scene change instead of keeping it.
    template <class T>
    T* currentScene() const {
        return dynamic_cast<T*>(main->sceneController->getStartScene().get());
    }
    // Null until the game scene is current and holds a quiz stage, which is what enterQuiz polls
    // for.
    STAGE_QUIZ* quiz() const {
        auto* game = currentScene<GameScene>();
        return game ? dynamic_cast<STAGE_QUIZ*>(game->gameMC.get()) : nullptr;
    }
    // Needs a live quiz stage and an existing panel number, as nothing is checked before the
    // dereference. The tests use 1 and 2.
    QuizChoicePanel& panel(int no) const {
        return *std::dynamic_pointer_cast<QuizChoicePanel>(quiz()->getChildByName("mc_answerPanel" + std::to_string(no)));
    }
    // The condition is tested before each frame and once more after the last, so one that already
    // holds costs no frame. A limit of 5 means at most 5 frames and 6 tests.
    template <class F>
    bool runUntil(F done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            rt->runFrame();
        }
        return done();
    }
    // Enters the quiz as the select or a retry button would; runs until the stage exists.
    void enterQuiz(bool retry) {
        main->pro->setStageSelectNo(31);
        if (retry) main->pro->enableRetry();
        // Drops what earlier scenes or loop cases played, so playing() answers only for this entry
        // into the stage.
        sounds.clear();
        main->sceneController->toScene(SceneClass::of<GameScene>());
        ASSERT_TRUE(runUntil([&] { return quiz() != nullptr; }, 200));
    }
    // Matches only at the start of a line, and the space after the name keeps a search for
    // BGM_QUIZ from accepting a longer name that begins the same way.
    bool playing(const std::string& name) const {
        for (const auto& e : sounds.entries())
            if (e.line.rfind("play " + name + " ", 0) == 0) return true;
        return false;
    }
};

TEST_F(QuizStageTest, AFreshPlayStartsItsMusicOnTheSeventhFrameOfTheOpening) {
    enterQuiz(false);
    // The select page's music goes on into the stage; the quiz's own starts later.
    EXPECT_EQ(main->pro->currentPlayingBgm(), "BGM_MAIN");
    EXPECT_EQ(main->pro->quizRetryPoint(), 0);
    // Its one item number is reserved and never handed out.
    EXPECT_EQ(quiz()->maxStageItem, STAGE_QUIZ::ITEM_MANGA);
    EXPECT_FALSE(quiz()->isItemObtained(STAGE_QUIZ::ITEM_MANGA));
    EXPECT_EQ(quiz()->getFooterItemNum(), 0);
    int countBefore = -1;
    ASSERT_TRUE(runUntil(
        [&] {
            // Returning before the count is stored leaves countBefore at its value from the frame
            // before the music: 6, so the music came on 7.
            if (playing("BGM_QUIZ")) return true;
            EXPECT_EQ(quiz()->animStat, STAGE_QUIZ::STAT_START_JINGLE);
            countBefore = quiz()->statDelayCnt;
            return false;
        },
        400));
    EXPECT_EQ(countBefore, 6) << "played on the frame that counted 7";
    EXPECT_EQ(quiz()->animStat, STAGE_QUIZ::STAT_START_DELAY);
    EXPECT_EQ(quiz()->currentQuestion, 0);
    // Question 1 begins 48 frames later.
    ASSERT_TRUE(runUntil([&] { return quiz()->currentQuestion == 1; }, 60));
    EXPECT_EQ(main->pro->quizRetryPoint(), 1);
}

TEST_F(QuizStageTest, ARetryBeginsAtOnceAtItsQuestionWithTheEarlierLampsLit) {
    struct Case {
        const char* what;
        int retryPoint;
        bool wrongMark;
        int question;
        int hintPanel;  // 0: none
    } cases[] = {
        {"before any question began", 0, false, 1, 0},
        {"after a wrong answer at question 4", 4, true, 4, 2},
        {"from the menu while question 4 was typed", 4, false, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        main->pro->changeQuizPoint(c.retryPoint);
        // Set or cleared for each case, because waiting at the panels in the previous case leaves
        // the mark set, and the mark decides whether a hint is expected.
        c.wrongMark ? main->pro->quizIncorrect() : main->pro->resetQuizIncorrect();
        enterQuiz(true);
        STAGE_QUIZ& q = *quiz();
        EXPECT_TRUE(playing("BGM_QUIZ")) << "no opening jingle";
        EXPECT_EQ(q.animStat, STAGE_QUIZ::STAT_QUESTION_WRITING);
        EXPECT_EQ(q.currentQuestion, c.question);
        // A retry point of 0 is raised to 1 as question 1 begins; a point of 4 stays 4.
        EXPECT_EQ(main->pro->quizRetryPoint(), c.question);
        // For question 4, lamps 1 to 4 are visible and 1 to 3 fully opaque. The current question's
        // own lamp is not checked for opacity.
        for (int lamp = 1; lamp <= STAGE_QUIZ::MAX_QUESTION; ++lamp) {
            auto mc = q.getChildByName("mc_question" + std::to_string(lamp));
            EXPECT_EQ(mc->visible(), lamp <= c.question) << lamp;
            if (lamp < c.question) {
                EXPECT_EQ(mc->alpha(), 1) << lamp;
            }
        }
        ASSERT_TRUE(runUntil([&] { return q.animStat == STAGE_QUIZ::STAT_RECEPTION; }, 400));
        // With hintPanel 0 neither number matches, so both panels must be without a hint.
        for (int p = 1; p <= 2; ++p) EXPECT_EQ(panel(p).hintMode(), p == c.hintPanel) << p;
    }
}

TEST_F(QuizStageTest, TheWrongAnswerMarkIsSetWhileThePanelsWaitAndClearedByTheRightChoice) {
    enterQuiz(true);
    ASSERT_TRUE(runUntil([&] { return quiz()->animStat == STAGE_QUIZ::STAT_RECEPTION; }, 400));
    rt->runFrame();
    EXPECT_TRUE(main->pro->isQuizInCorrect());
    // Clearing the mark by hand and running one frame tells a mark set on each frame from one set
    // once on arrival.
    main->pro->resetQuizIncorrect();
    rt->runFrame();
    EXPECT_TRUE(main->pro->isQuizInCorrect()) << "set again on every waiting frame";
    // Question 1's right answer is the right-hand panel.
    rt->input().push({rt::InputRecord::Kind::Press, 490, 720});
    rt->runFrame();
    // The press had a frame of its own; the release is handled by the frames runUntil runs next.
    rt->input().push({rt::InputRecord::Kind::Release, 490, 720});
    ASSERT_TRUE(runUntil([&] { return quiz()->choicePanelNo != 0; }, 5));
    EXPECT_EQ(quiz()->choicePanelNo, 2);
    EXPECT_EQ(quiz()->choicePanel.get(), &panel(2));
    EXPECT_FALSE(main->pro->isQuizInCorrect());
    EXPECT_EQ(quiz()->animStat, STAGE_QUIZ::STAT_CHOICE_ANIM);
    // Taps after the choice change nothing.
    rt->input().push({rt::InputRecord::Kind::Press, 150, 720});
    rt->runFrame();
    rt->input().push({rt::InputRecord::Kind::Release, 150, 720});
    // Runs on to the next state, so a late effect of the second tap would show up in the checks
    // below.
    ASSERT_TRUE(runUntil([&] { return quiz()->animStat == STAGE_QUIZ::STAT_ECHOES_ANSWER; }, 200));
    EXPECT_EQ(quiz()->choicePanelNo, 2);
    EXPECT_EQ(quiz()->choicePanel.get(), &panel(2));
}

}  // namespace
