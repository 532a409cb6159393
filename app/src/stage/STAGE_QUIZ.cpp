/*
 * Runs a quiz of two-choice questions as a chain of timed states. startQuestion sets up the board
 * and the text, the answer panels appear once the text is written, choiceTapCheck records the
 * chosen panel, and answerCheck either loops back for the next question or starts the losing
 * ending. Going past the last question starts the clear ending, whose button leads to the title
 * select scene. The current question number drives the texts, the pictures and the right answer,
 * and Pro keeps the retry point and the wrong-answer mark that init reads on a retry.
 */
#include "src/stage/STAGE_QUIZ.h"

#include <algorithm>

#include "Main.h"
#include "Tables.h"
#include "common/TextWrite.h"
#include "lib/AnimHelper/AnimHelperManager.h"
#include "lib/BitmapDataMaster.h"
#include "lib/ButtonManager.h"
#include "lib/Pro.h"
#include "lib/SoundMaster.h"
#include "rt/core/text_field.h"
#include "src/scene/TitleSelectScene.h"
#include "src/stage/mc/QuizChoicePanel.h"
#include "system/SceneController.h"

namespace {
constexpr double LIGHT_EASING = 0.85;
}  // namespace

using S = STAGE_QUIZ;
using enum Prep;
// Registered as before: the still pictures, the clips stopped, the audience playing, then
// the button, the lamps, the panels and the board's pieces.
const StageChild<S> S::kChildren[] = {
    {"mc_fade", Fade}, {"mc_bg", Still}, {"mc_stage", Still}, {"mc_spinSupport", Still},
    {"mc_questionNumFrame", Still}, {"mc_questionNumFrameBg", Still}, {"mc_light", Still, &S::light},
    {"mc_spotlight", Still, &S::spotlight}, {"mc_spinFrame", Still, &S::spinFrame},
    {"mc_shTension", Still, &S::shTension}, {"mc_shCorrect", Still, &S::shCorrect},
    {"mc_questionFrame", Still, &S::questionFrame}, {"anim_audienceCorrect", Stopped, &S::anim_audienceCorrect},
    {"anim_correct", Stopped, &S::anim_correct}, {"anim_incorrect", Stopped, &S::anim_incorrect},
    {"anim_incorrectLight", Stopped, &S::anim_incorrectLight}, {"endAnim_shSpin", Stopped, &S::endAnim_shSpin},
    {"endAnim_clear", Stopped, &S::endAnim_clear}, {"anim_audience", Playing, &S::anim_audience},
    {"button_select", Find, &S::button_select}, {"mc_question1", Hidden, &S::question1},
    {"mc_question2", Hidden, &S::question2}, {"mc_question3", Hidden, &S::question3},
    {"mc_question4", Hidden, &S::question4}, {"mc_question5", Hidden, &S::question5},
    {"mc_question6", Hidden, &S::question6}, {ANSWER_PANEL_1}, {ANSWER_PANEL_2}, {TEXT_STAGE}, {TEXT_QUIZ},
    {"mc_questionFrame.mc_questionNum", Find, &S::questionNumMC},
    {"mc_questionFrame.mc_lightRun1", Find, &S::lightRun1}, {"mc_questionFrame.mc_lightRun2", Find, &S::lightRun2}};

// Kept in question order, entry 0 being question 1, so that a picture can be reached by its
// number.
rt::MovieClipPtr S::* const S::kQuestions[MAX_QUESTION] = {&S::question1, &S::question2, &S::question3,
                                                          &S::question4, &S::question5, &S::question6};

// answerCheck starts the correct clip and the audience clip in the same step, so its sounds are
// listed under both. All three cheers appear because the question number decides which one is
// heard.
StageScene::Rules STAGE_QUIZ::sceneRules() {
    // The sounds played as a clip starts; its labels do not play them again.
    return {.codeSounds = {{"SE_QUIZ_QUESTIONS", "anim_audience"},
                           {"SE_QUIZ_CHEERS1", "anim_audienceCorrect"},
                           {"SE_QUIZ_CHEERS2", "anim_audienceCorrect"},
                           {"SE_QUIZ_CHEERS3", "anim_audienceCorrect"},
                           {"SE_QUIZ_CORRECT", "anim_audienceCorrect"},
                           {"SE_QUIZ_CHEERS1", "anim_correct"},
                           {"SE_QUIZ_CHEERS2", "anim_correct"},
                           {"SE_QUIZ_CHEERS3", "anim_correct"},
                           {"SE_QUIZ_CORRECT", "anim_correct"},
                           {"SE_INCORRECT", "anim_incorrect"},
                           {"SE_INCORRECT", "anim_incorrectLight"},
                           {"SE_QUIZ_PUNISHMENT_GAME", "endAnim_shSpin"}}};
}

std::vector<std::string> STAGE_QUIZ::requiredNames() { return namesOf(kChildren); }

// One item number is reserved, though no tap hands it out.
STAGE_QUIZ::STAGE_QUIZ() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(ITEM_MANGA); }
// Defaulted here, where the headers of TextWrite and AnimHelperManager are included, so that the
// owning pointers destroy complete types.
STAGE_QUIZ::~STAGE_QUIZ() = default;

void STAGE_QUIZ::init() {
    bindChildren(kChildren);
    // The listener only stores the tap; stateStep acts on it in STAT_END_SELECT_RECEPTION, after
    // the clear clip has shown the button.
    main->buttonManager->addEventListenerDownUp(button_select, [this](rt::MouseEvent&) { buttonFlg = TAP_SELECT; },
                                                0.9);
    // The stage sounds the button itself once it acts on the tap.
    main->buttonManager->changeSoundEfect(button_select, "");

    // The panels are stored under their own numbers, so a panel number can be used as the index
    // directly. The value 0 is left for choicePanelNo to mean that nothing is chosen yet.
    ansPanels[ANS_PANEL_1] = requiredChild<QuizChoicePanel>(ANSWER_PANEL_1);
    ansPanels[ANS_PANEL_2] = requiredChild<QuizChoicePanel>(ANSWER_PANEL_2);
    for (int p = ANS_PANEL_1; p <= MAX_ANS_PANEL; ++p) ansPanels[size_t(p)]->init(p);

    stageText = requiredChild<rt::TextField>(TEXT_STAGE);
    quizText = requiredChild<rt::TextField>(TEXT_QUIZ);
    for (const auto& field : {stageText, quizText}) {
        field->setEmbedFonts(true);
        field->setMouseEnabled(false);
    }
    textWriter = std::make_unique<TextWrite>(quizText);
    textWriter->setWriteSpeed(WRITE_SPEED);
    // Whatever the clip held is replaced by one bitmap of our own, whose picture startQuestion
    // changes for each question.
    questionNumMC->removeChildren();
    questionNumBmp = std::make_shared<rt::Bitmap>();
    questionNumBmp->setSmoothing(true);
    questionNumMC->addChild(questionNumBmp);

    // The end points are read from where the lights were placed, which must happen before
    // startLightMove sets them going.
    lightPointL = lightRun2->x();
    lightPointR = lightRun1->x();
    lightAnimHelper = std::make_unique<AnimHelperManager>();
    startLightMove();

    dispSh = shTension;
    shCorrect->setVisible(false);
    questionFrame->setVisible(false);
    button_select->setVisible(false);

    Pro& pro = *main->pro;
    if (pro.isRetry()) {
        pro.playBGM("BGM_QUIZ");
        // A retry taken before the first question began carries no question: it begins
        // question 1, at once like every retry.
        currentQuestion = std::clamp(pro.quizRetryPoint() - 1, 0, MAX_QUESTION - 1);
        // The pictures of the questions already passed are shown again, as they would be had the
        // player got here in one go.
        for (int q = 1; q <= currentQuestion; ++q) question(q)->setVisible(true);
        // Remembered until the panels next appear, when dispAnswerPanel turns it into a hint.
        if (pro.isQuizInCorrect()) lastTimeIncorrect = 1;
        logStage("init() @ 再挑戦。問題 " + std::to_string(currentQuestion + 1) + " から。");
        startQuestion();
    } else {
        // A fresh start clears the stored point and goes through the jingle and delay states,
        // while a retry calls startQuestion directly.
        pro.resetQuizPoint();
        main->soundMaster->stopFadeBGM(1000);
        changeAnimStat(STAT_START_JINGLE);
        logStage("init() @ 開始。");
    }
}

void STAGE_QUIZ::advanceMoveAnim() { startAnim(anim_audience); }

// Gives the number of the correct panel for the current question. The clamp keeps a table value
// outside the two panels from becoming a bad index into ansPanels.
int STAGE_QUIZ::rightPanel() const {
    return std::clamp(main->dataTables->getQuizAnswer(currentQuestion), ANS_PANEL_1, ANS_PANEL_2);
}

// ---- the frame ----

void STAGE_QUIZ::everyFrame() {
    // The panels, the fading picture and the running lights advance here without looking at the
    // state, so they keep moving through the waits in stateStep.
    for (int p = ANS_PANEL_1; p <= MAX_ANS_PANEL; ++p) ansPanels[size_t(p)]->enterFrame();
    questionAnim();
    lightAnim();
}

void STAGE_QUIZ::stateStep(int state) {
    switch (state) {
        case STAT_START_JINGLE:
            if (waited(0.3)) {
                main->pro->playBGM("BGM_QUIZ");
                changeAnimStat(STAT_START_DELAY);
            }
            break;
        case STAT_START_DELAY:
            if (waited(2)) startQuestion();
            break;
        case STAT_QUESTION_WRITING:
            if (!waited(1)) break;
            // Writing goes on frame by frame after the opening wait; isStart turning false is the
            // sign that the text is finished.
            textWriter->writeLoop();
            if (!textWriter->isStart()) {
                dispAnswerPanel();
                // Taps that reached the panels before the answers were on show are thrown away, so
                // they cannot count as a choice.
                for (int p = ANS_PANEL_1; p <= MAX_ANS_PANEL; ++p) ansPanels[size_t(p)]->resetTapFlg();
                main->soundMaster->playSE("SE_THINKING_TIME");
                changeAnimStat(STAT_RECEPTION);
                // The panels wait from the frame they show: this frame is already one of reception.
                receptionStep();
                STAGE_BASE::playLoop();
            }
            break;
        case STAT_CHOICE_ANIM:
            // The wait begins once both panels stand still.
            if (ansPanels[ANS_PANEL_1]->isAnim() || ansPanels[ANS_PANEL_2]->isAnim()) {
                statDelayCnt = 0;
                break;
            }
            if (waited(1)) changeAnimStat(STAT_TO_BE_ANNOUNCED);
            break;
        case STAT_TO_BE_ANNOUNCED:
            if (waited(2.5)) answerCheck();
            break;
        case STAT_ECHOES_ANSWER:
            if (waited(1)) {
                // choiceTapCheck faded the music out for the suspense, so it is brought back here
                // before the next question.
                main->pro->playFadeBGM("BGM_QUIZ");
                stopAnim(anim_correct);
                // The same delay state that opened the quiz leads to startQuestion again, which
                // also notices when the last question has been passed.
                changeAnimStat(STAT_START_DELAY);
            }
            break;
        case STAT_END_INCORRECT:
            if (waited(1)) {
                stopAnim(dispSh);
                startAnim(endAnim_shSpin);
                main->soundMaster->playSE("SE_QUIZ_PUNISHMENT_GAME");
                changeAnimStat(STAT_END_SH_SPIN);
            }
            break;
        case STAT_END_SH_SPIN:
            if (watchClip(endAnim_shSpin)) {
                main->pro->playFadeBGM("BGM_MAIN");
                logStage("BAD " + std::to_string(RESULT_SH_CRY) + " @ 問題 " + std::to_string(currentQuestion));
                gotoResult(ConstantTag::RESULT_BAD, RESULT_SH_CRY);
            }
            break;
        case STAT_END_CLEAR:
            if (labelSound(endAnim_clear) == "START_CLEAR_BGM") main->pro->playBGM("BGM_END");
            if (atLastFrame(endAnim_clear)) {
                button_select->setVisible(true);
                // The good ending stays in this scene to offer the select button, so the stage's
                // end is reported to Pro here instead of going through gotoResult.
                main->pro->stageEnd(ConstantTag::RESULT_GOOD);
                logStage("全問正解。");
                changeAnimStat(STAT_END_SELECT_RECEPTION);
            }
            break;
        case STAT_END_SELECT_RECEPTION:
            if (latchedTap() == TAP_SELECT) {
                main->sceneController->toScene(SceneClass::of<TitleSelectScene>());
                main->soundMaster->playSE("SE_BUTTON");
            }
            break;
        default:
            break;
    }
}

// Makes the current question's picture fade in and out without pause, one step a frame, until
// answerCheck clears isQuestionAnim.
void STAGE_QUIZ::questionAnim() {
    if (!dispQuestion || currentQuestion == 0 || isQuestionAnim != 1) return;
    double a = dispQuestion->alpha();
    if (questionAnimStat == ANIM_FADE_IN) {
        a += ANIM_FADE_SPEED;
        // The small tolerance absorbs rounding. With a step of 0.1, ten additions give slightly
        // less than 1, and an exact test would spend one more frame going past it.
        if (a >= 1 - 1e-9) {
            a = 1;
            questionAnimStat = ANIM_FADE_OUT;
        }
    } else {
        a -= ANIM_FADE_SPEED;
        if (a <= 1e-9) {
            a = 0;
            questionAnimStat = ANIM_FADE_IN;
        }
    }
    dispQuestion->setAlpha(a);
}

void STAGE_QUIZ::startLightMove() { lightAnimHelper->setMoveEasing(lightRun1, lightPointL, lightRun1->y(), LIGHT_EASING); }

void STAGE_QUIZ::lightAnim() {
    lightAnimHelper->play_loop();
    // The second light mirrors the first about the screen's centre line.
    lightRun2->setX(Main::stageWidth - lightRun1->x());
    if (lightAnimHelper->isMove()) return;
    // At the end of a run both lights jump back to their starting places and the same run begins
    // again, which makes an endless loop.
    lightRun1->setX(lightPointR);
    lightRun2->setX(lightPointL);
    startLightMove();
}

// ---- questions ----

void STAGE_QUIZ::startQuestion() {
    choicePanelNo = 0;
    ++currentQuestion;
    // The fade may have left the previous picture half transparent, and it stays on the board. On
    // the first question there is no previous picture.
    if (dispQuestion) dispQuestion->setAlpha(1);
    for (int p = ANS_PANEL_1; p <= MAX_ANS_PANEL; ++p) ansPanels[size_t(p)]->hideAnswer();

    // Answering the last question correctly also comes back here, with the number now one too
    // high; this must be caught before the number is used to look up texts or pictures.
    if (currentQuestion > MAX_QUESTION) {
        spinFrame->setVisible(false);
        startAnim(endAnim_clear);
        changeAnimStat(STAT_END_CLEAR);
        main->soundMaster->stopFadeBGM(1000);
        questionFrame->setVisible(false);
        logStage("endAnim_clear 開始。");
        return;
    }
    Pro& pro = *main->pro;
    Tables& tables = *main->dataTables;
    // The question is reported as it begins, so Pro knows how far the player has come.
    pro.changeQuizPoint(currentQuestion);

    questionFrame->setVisible(true);
    stageText->setText(tables.getQuizTitle(currentQuestion));
    textWriter->clearText();
    textWriter->addText(tables.getQuizQuestion(currentQuestion));
    textWriter->setOwariMachi(1);
    textWriter->writeStart();

    dispQuestion = question(currentQuestion);
    dispQuestion->setVisible(true);
    // Starting fully transparent and in the fade-in phase lets questionAnim bring the picture up
    // from nothing.
    dispQuestion->setAlpha(0);
    questionAnimStat = ANIM_FADE_IN;

    auto number = main->bitmapDataMaster->getQuizNumBmp(currentQuestion);
    questionNumBmp->setBitmapData(number);
    // Centres the number on the clip's origin: a picture 40 wide and 60 high is placed at -20,
    // -30. Without a picture there is no size to read, so the position is left alone.
    if (number) questionNumBmp->setPosition(-number->width() / 2.0, -number->height() / 2.0);

    // The hero may still be in his correct-answer pose from the last question, so the current one
    // is stopped before the tense one is shown.
    stopAnim(dispSh);
    dispSh = shTension;
    dispSh->setVisible(true);
    stopAnim(anim_correct);
    stopAnim(anim_audienceCorrect);
    startAnim(anim_audience);
    isQuestionAnim = 1;

    changeAnimStat(STAT_QUESTION_WRITING);
    main->soundMaster->playSE("SE_QUIZ_QUESTIONS");
    logStage("startQuestion() @ 問題 " + std::to_string(currentQuestion));
}

void STAGE_QUIZ::dispAnswerPanel() {
    for (int p = ANS_PANEL_1; p <= MAX_ANS_PANEL; ++p) {
        ansPanels[size_t(p)]->changePanel(currentQuestion);
        ansPanels[size_t(p)]->displayAnswer();
    }
    logStage("dispAnswerPanel() @ 問題 " + std::to_string(currentQuestion));
    if (lastTimeIncorrect == 1) {
        // Cleared as it is used, so the hint is given for one question only.
        lastTimeIncorrect = 0;
        ansPanels[size_t(rightPanel())]->activeHintMode();
        logStage("dispAnswerPanel() @ ヒント: パネル " + std::to_string(rightPanel()));
    }
}

// Turns a tap on either panel into the choice and starts both panels' animations. If both were
// tapped in the same frame, the first panel wins and the other tap is dropped.
void STAGE_QUIZ::choiceTapCheck() {
    QuizChoicePanel& one = *ansPanels[ANS_PANEL_1];
    QuizChoicePanel& two = *ansPanels[ANS_PANEL_2];
    if (one.isTap()) {
        one.startChosenAnim();
        two.startNotChosenAnim();
        choicePanelNo = ANS_PANEL_1;
    } else if (two.isTap()) {
        two.startChosenAnim();
        one.startNotChosenAnim();
        choicePanelNo = ANS_PANEL_2;
    }
    one.resetTapFlg();
    two.resetTapFlg();
    // Set on every waiting frame as well, so a retry from the menu meanwhile gets the hint.
    if (rightPanel() != choicePanelNo) main->pro->quizIncorrect();
    else main->pro->resetQuizIncorrect();
    // Without a choice the state is left alone and the question stays open.
    if (choicePanelNo == 0) return;
    choicePanel = ansPanels[size_t(choicePanelNo)];
    changeAnimStat(STAT_CHOICE_ANIM);
    // The thinking sound was started when the panels appeared and is cut here, at the moment of
    // choice.
    main->soundMaster->stopSE("SE_THINKING_TIME");
    main->soundMaster->stopFadeBGM(1000);
    logStage("choiceTapCheck() @ 問題 " + std::to_string(currentQuestion) + " パネル " + std::to_string(choicePanelNo));
}

// Compares the recorded choice with the right panel after the suspense. A wrong one darkens the
// stage and leads to the punishment ending; a right one shows the happy hero and audience and
// returns to the delay before the next question.
void STAGE_QUIZ::answerCheck() {
    if (rightPanel() != choicePanelNo) {
        spotlight->setVisible(false);
        light->setVisible(false);
        startAnim(anim_incorrectLight);
        startAnim(anim_incorrect);
        changeAnimStat(STAT_END_INCORRECT);
        main->soundMaster->playSE("SE_INCORRECT");
        main->soundMaster->stopFadeBGM(1000);
        logStage("answerCheck() @ 問題 " + std::to_string(currentQuestion) + " 不正解");
        return;
    }
    stopAnim(dispSh);
    dispSh = shCorrect;
    dispSh->setVisible(true);
    // The picture is made fully visible and its fade switched off, so it remains solid on the
    // board after the answer.
    dispQuestion->setAlpha(1);
    isQuestionAnim = 0;
    startAnim(anim_correct);
    changeAnimStat(STAT_ECHOES_ANSWER);
    stopAnim(anim_audience);
    startAnim(anim_audienceCorrect);
    main->soundMaster->playSE("SE_QUIZ_CORRECT");
    static constexpr const char* cheers[] = {"SE_QUIZ_CHEERS1", "SE_QUIZ_CHEERS2", "SE_QUIZ_CHEERS3"};
    // Integer division gives each cheer to two questions: 1 and 2 use entry 0, 3 and 4 entry 1, 5
    // and 6 entry 2. A seventh question would need another entry.
    main->soundMaster->playSE(cheers[(currentQuestion - 1) / 2]);
    logStage("answerCheck() @ 問題 " + std::to_string(currentQuestion) + " 正解");
}

void STAGE_QUIZ::remove() {
    dispQuestion.reset();
    choicePanel.reset();
    stageText.reset();
    quizText.reset();
    for (auto& panel : ansPanels) {
        // The null checks let this run even where init never filled a slot or created a helper.
        // Each helper has its own remove called before its pointer is let go, and the base comes
        // last.
        if (panel) panel->remove();
        panel.reset();
    }
    if (textWriter) textWriter->_remove();
    textWriter.reset();
    // The number picture came from bitmapDataMaster, so it is detached from the bitmap before the
    // bitmap is released.
    if (questionNumBmp) questionNumBmp->setBitmapData(nullptr);
    questionNumBmp.reset();
    if (lightAnimHelper) lightAnimHelper->remove();
    lightAnimHelper.reset();
    STAGE_BASE::remove();
}
