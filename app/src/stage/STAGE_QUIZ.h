#pragma once
// Stage 31, the quiz show: six questions about earlier stages, each typed letter by
// letter on the board and answered by tapping one of two picture panels. A right
// answer lights the question's lamp; a wrong one ends in the punishment spin (BAD 1).
// After the sixth the clear clip plays, the stage records its own clear and offers a
// button back to the stage select instead of the result screen.
//
// A retry begins at the question that was being asked (play progress keeps the retry
// point in memory), with the earlier lamps lit; after a wrong answer the right panel
// of that question pulses as a hint.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "src/stage/base/STAGE_BASE.h"
#include "src/stage/base/StageSceneRules.h"

class AnimHelperManager;
class QuizChoicePanel;
class TextWrite;

namespace rt {
class Bitmap;
class TextField;
}  // namespace rt

class STAGE_QUIZ : public STAGE_BASE {
public:
    static constexpr const char* CLASS_NAME = "STAGE_QUIZ";
    static std::vector<std::string> requiredNames();
    static StageScene::Rules sceneRules();

    static constexpr int STAT_START_JINGLE = 1;
    static constexpr int STAT_START_DELAY = 2;
    static constexpr int STAT_QUESTION_WRITING = 3;
    static constexpr int STAT_CHOICE_ANIM = 4;
    static constexpr int STAT_TO_BE_ANNOUNCED = 5;
    static constexpr int STAT_ECHOES_ANSWER = 6;
    static constexpr int STAT_END_INCORRECT = 101;
    static constexpr int STAT_END_SH_SPIN = 102;
    static constexpr int STAT_END_CLEAR = 201;
    static constexpr int STAT_END_SELECT_RECEPTION = 202;

    // The stage's one item number; no tap hands it out.
    static constexpr int ITEM_MANGA = 1;
    static constexpr int TAP_SELECT = 1;
    static constexpr int RESULT_SH_CRY = 1;

    static constexpr int WRITE_SPEED = 2;  // frames per letter
    static constexpr int MAX_QUESTION = 6;
    static constexpr int MAX_ANS_PANEL = 2;
    static constexpr int ANS_PANEL_1 = 1;
    static constexpr int ANS_PANEL_2 = 2;

    static constexpr int ANIM_FADE_OUT = 1;
    static constexpr int ANIM_FADE_IN = 2;
    static constexpr double ANIM_FADE_SPEED = 0.05;

    STAGE_QUIZ();
    ~STAGE_QUIZ() override;

    void init() override;
    void playLoop() override { runFrame(); }
    void advanceMoveAnim() override;
    void remove() override;

    // ---- play state (public: read by tests and the headless checks) ----
    int currentQuestion = 0;  // 1 to 6; 7 once all six are answered
    int choicePanelNo = 0;    // 0 while none is chosen
    std::shared_ptr<QuizChoicePanel> choicePanel;  // the panel chosen last
    int lastTimeIncorrect = 0;
    int isQuestionAnim = 0;
    int questionAnimStat = ANIM_FADE_IN;

private:
    // Children the stage reads by type, named once here.
    static constexpr const char* ANSWER_PANEL_1 = "mc_answerPanel1";
    static constexpr const char* ANSWER_PANEL_2 = "mc_answerPanel2";
    static constexpr const char* TEXT_STAGE = "mc_questionFrame.text_stage";
    static constexpr const char* TEXT_QUIZ = "mc_questionFrame.text_quiz";
    static const StageChild<STAGE_QUIZ> kChildren[];
    static rt::MovieClipPtr STAGE_QUIZ::* const kQuestions[MAX_QUESTION];

    void everyFrame() override;
    void stateStep(int state) override;
    void receptionStep() override { choiceTapCheck(); }
    void questionAnim();
    void lightAnim();
    void startLightMove();
    void startQuestion();
    void dispAnswerPanel();
    void choiceTapCheck();
    void answerCheck();
    // The right panel of the current question, 1 or 2.
    int rightPanel() const;
    // The lamp of question q (1 to 6).
    const rt::MovieClipPtr& question(int q) const { return this->*kQuestions[size_t(q - 1)]; }

    std::array<std::shared_ptr<QuizChoicePanel>, MAX_ANS_PANEL + 1> ansPanels{};
    rt::MovieClipPtr dispQuestion;
    std::shared_ptr<rt::TextField> stageText, quizText;
    std::unique_ptr<TextWrite> textWriter;
    std::shared_ptr<rt::Bitmap> questionNumBmp;
    double lightPointL = 0, lightPointR = 0;
    std::unique_ptr<AnimHelperManager> lightAnimHelper;

    rt::MovieClipPtr shTension, shCorrect, questionFrame, light, spotlight, spinFrame, questionNumMC, lightRun1,
        lightRun2, question1, question2, question3, question4, question5, question6;
    rt::MovieClipPtr anim_audience, anim_audienceCorrect, anim_correct, anim_incorrect, anim_incorrectLight;
    rt::MovieClipPtr endAnim_shSpin, endAnim_clear, button_select;
};
