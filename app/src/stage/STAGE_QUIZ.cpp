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
#include "tessary/core/Log.h"
#include "tessary/utility/McUtil.h"

namespace {
constexpr double LIGHT_EASING = 0.85;

}  // namespace

std::vector<std::string> STAGE_QUIZ::requiredNames() {
    return {"mc_fade", "mc_bg", "mc_stage", "mc_spinSupport", "mc_questionNumFrame", "mc_questionNumFrameBg",
            "mc_light", "mc_spotlight", "mc_spinFrame", "mc_shTension", "mc_shCorrect", "mc_answerPanel1",
            "mc_answerPanel2", "mc_question1", "mc_question2", "mc_question3", "mc_question4", "mc_question5",
            "mc_question6", "mc_questionFrame", "mc_questionFrame.text_stage", "mc_questionFrame.text_quiz",
            "mc_questionFrame.mc_questionNum", "mc_questionFrame.mc_lightRun1", "mc_questionFrame.mc_lightRun2",
            "anim_audience", "anim_audienceCorrect", "anim_correct", "anim_incorrect", "anim_incorrectLight",
            "endAnim_shSpin", "endAnim_clear", "button_select"};
}

// One item number is reserved, though no tap hands it out.
STAGE_QUIZ::STAGE_QUIZ() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(ITEM_MANGA); }
STAGE_QUIZ::~STAGE_QUIZ() = default;

void STAGE_QUIZ::init() {
    fadeMC = clip("mc_fade");
    fadeMC->setVisible(false);
    for (const char* still : {"mc_bg", "mc_stage", "mc_spinSupport", "mc_questionNumFrame", "mc_questionNumFrameBg",
                              "mc_light", "mc_spotlight", "mc_spinFrame", "mc_shTension", "mc_shCorrect",
                              "mc_questionFrame"})
        McUtil::disableTap(container(still));
    shTension = clip("mc_shTension");
    shCorrect = clip("mc_shCorrect");
    questionFrame = clip("mc_questionFrame");
    light = clip("mc_light");
    spotlight = clip("mc_spotlight");
    spinFrame = clip("mc_spinFrame");

    anim_audience = clip("anim_audience");
    anim_audienceCorrect = clip("anim_audienceCorrect");
    anim_correct = clip("anim_correct");
    anim_incorrect = clip("anim_incorrect");
    anim_incorrectLight = clip("anim_incorrectLight");
    endAnim_shSpin = clip("endAnim_shSpin");
    endAnim_clear = clip("endAnim_clear");
    for (const auto& mc : {anim_audienceCorrect, anim_correct, anim_incorrect, anim_incorrectLight, endAnim_shSpin,
                           endAnim_clear})
        setStopAnim(mc);
    setStartAnim(anim_audience);

    button_select = container("button_select");
    main->buttonManager->addEventListenerDownUp(button_select, [this](rt::MouseEvent&) { onSelect(); }, 0.9);
    // The stage sounds the button itself once it acts on the tap.
    main->buttonManager->changeSoundEfect(button_select, "");

    questions.assign(MAX_QUESTION + 1, nullptr);
    for (int q = 1; q <= MAX_QUESTION; ++q) {
        questions[size_t(q)] = clip("mc_question" + std::to_string(q));
        questions[size_t(q)]->setVisible(false);
        McUtil::disableTap(questions[size_t(q)]);
    }
    for (int p = ANS_PANEL_1; p <= MAX_ANS_PANEL; ++p) {
        auto panel = requiredChild<QuizChoicePanel>("mc_answerPanel" + std::to_string(p));
        panel->init(p);
        ansPanels[size_t(p)] = panel;
    }

    stageText = requiredChild<rt::TextField>("mc_questionFrame.text_stage");
    quizText = requiredChild<rt::TextField>("mc_questionFrame.text_quiz");
    for (const auto& field : {stageText, quizText}) {
        field->setEmbedFonts(true);
        field->setMouseEnabled(false);
    }
    textWriter = std::make_unique<TextWrite>(quizText);
    textWriter->setWriteSpeed(WRITE_SPEED);
    questionNumMC = clip("mc_questionFrame.mc_questionNum");
    questionNumMC->removeChildren();
    questionNumBmp = std::make_shared<rt::Bitmap>();
    questionNumBmp->setSmoothing(true);
    questionNumMC->addChild(questionNumBmp);

    lightRun1 = clip("mc_questionFrame.mc_lightRun1");
    lightRun2 = clip("mc_questionFrame.mc_lightRun2");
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
        for (int q = 1; q <= currentQuestion; ++q) questions[size_t(q)]->setVisible(true);
        if (pro.isQuizInCorrect()) lastTimeIncorrect = 1;
        logStage("init() @ 再挑戦。問題 " + std::to_string(currentQuestion + 1) + " から。");
        startQuestion();
    } else {
        pro.resetQuizPoint();
        main->soundMaster->stopFadeBGM(1000);
        changeAnimStat(STAT_START_JINGLE);
        logStage("init() @ 開始。");
    }
}

void STAGE_QUIZ::advanceMoveAnim() { startAnim(anim_audience); }

bool STAGE_QUIZ::hitCheck(ItemMC&) { return false; }

int STAGE_QUIZ::rightPanel() const {
    return std::clamp(main->dataTables->getQuizAnswer(currentQuestion), ANS_PANEL_1, ANS_PANEL_2);
}

// ---- the frame ----

void STAGE_QUIZ::playLoop() {
    mcMove();
    const int tap = buttonFlg;
    buttonFlg = 0;
    choiceEnterFrame();
    questionAnim();
    lightAnim();
    stateLoop(tap);
    if (animStat == STAT_RECEPTION) {
        choiceTapCheck();
        STAGE_BASE::playLoop();
    }
}

void STAGE_QUIZ::stateLoop(int tap) {
    const int fps = main->fps;
    switch (animStat) {
        case STAT_START_JINGLE:
            if (waited(int(fps * 0.3))) {
                main->pro->playBGM("BGM_QUIZ");
                changeAnimStat(STAT_START_DELAY);
            }
            break;
        case STAT_START_DELAY:
            if (waited(int(fps * 2))) startQuestion();
            break;
        case STAT_QUESTION_WRITING:
            if (!waited(fps)) break;
            textWriter->writeLoop();
            if (!textWriter->isStart()) {
                dispAnswerPanel();
                for (int p = ANS_PANEL_1; p <= MAX_ANS_PANEL; ++p) ansPanels[size_t(p)]->resetTapFlg();
                main->soundMaster->playSE("SE_THINKING_TIME");
                changeAnimStat(STAT_RECEPTION);
            }
            break;
        case STAT_CHOICE_ANIM:
            // The wait begins once both panels stand still.
            if (ansPanels[ANS_PANEL_1]->isAnim() || ansPanels[ANS_PANEL_2]->isAnim()) {
                statDelayCnt = 0;
                break;
            }
            if (waited(fps)) changeAnimStat(STAT_TO_BE_ANNOUNCED);
            break;
        case STAT_TO_BE_ANNOUNCED:
            if (waited(int(fps * 2.5))) answerCheck();
            break;
        case STAT_ECHOES_ANSWER:
            if (waited(fps)) {
                main->pro->playFadeBGM("BGM_QUIZ");
                stopAnim(anim_correct);
                changeAnimStat(STAT_START_DELAY);
            }
            break;
        case STAT_END_INCORRECT:
            if (waited(fps)) {
                stopAnim(dispSh);
                startAnim(endAnim_shSpin);
                main->soundMaster->playSE("SE_QUIZ_PUNISHMENT_GAME");
                changeAnimStat(STAT_END_SH_SPIN);
            }
            break;
        case STAT_END_SH_SPIN:
            playSe(frameLabel(endAnim_shSpin));
            if (endAnim_shSpin->currentFrame() == endAnim_shSpin->totalFrames()) {
                main->pro->playFadeBGM("BGM_MAIN");
                logStage("BAD " + std::to_string(RESULT_SH_CRY) + " @ 問題 " + std::to_string(currentQuestion));
                gotoResult(ConstantTag::RESULT_BAD, RESULT_SH_CRY);
            }
            break;
        case STAT_END_CLEAR: {
            const std::string label = frameLabel(endAnim_clear);
            playSe(label);
            if (label == "START_CLEAR_BGM") main->pro->playBGM("BGM_END");
            if (endAnim_clear->currentFrame() == endAnim_clear->totalFrames()) {
                button_select->setVisible(true);
                main->pro->stageEnd(ConstantTag::RESULT_GOOD);
                logStage("全問正解。");
                changeAnimStat(STAT_END_SELECT_RECEPTION);
            }
            break;
        }
        case STAT_END_SELECT_RECEPTION:
            if (tap == TAP_SELECT) {
                main->sceneController->toScene(SceneClass::of<TitleSelectScene>());
                main->soundMaster->playSE("SE_BUTTON");
            }
            break;
        default:
            break;
    }
}

void STAGE_QUIZ::choiceEnterFrame() {
    for (int p = ANS_PANEL_1; p <= MAX_ANS_PANEL; ++p) ansPanels[size_t(p)]->enterFrame();
}

void STAGE_QUIZ::questionAnim() {
    if (!dispQuestion || currentQuestion == 0 || isQuestionAnim != 1) return;
    double a = dispQuestion->alpha();
    if (questionAnimStat == ANIM_FADE_IN) {
        a += ANIM_FADE_SPEED;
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
    lightRun1->setX(lightPointR);
    lightRun2->setX(lightPointL);
    startLightMove();
}

// ---- questions ----

void STAGE_QUIZ::startQuestion() {
    choicePanelNo = 0;
    ++currentQuestion;
    if (dispQuestion) dispQuestion->setAlpha(1);
    for (int p = ANS_PANEL_1; p <= MAX_ANS_PANEL; ++p) ansPanels[size_t(p)]->hideAnswer();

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
    pro.changeQuizPoint(currentQuestion);

    questionFrame->setVisible(true);
    stageText->setText(tables.getQuizTitle(currentQuestion));
    textWriter->clearText();
    textWriter->addText(tables.getQuizQuestion(currentQuestion));
    textWriter->setOwariMachi(1);
    textWriter->writeStart();

    dispQuestion = questions[size_t(currentQuestion)];
    dispQuestion->setVisible(true);
    dispQuestion->setAlpha(0);
    questionAnimStat = ANIM_FADE_IN;

    auto number = main->bitmapDataMaster->getQuizNumBmp(currentQuestion);
    questionNumBmp->setBitmapData(number);
    if (number) questionNumBmp->setPosition(-number->width() / 2.0, -number->height() / 2.0);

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
        lastTimeIncorrect = 0;
        ansPanels[size_t(rightPanel())]->activeHintMode();
        logStage("dispAnswerPanel() @ ヒント: パネル " + std::to_string(rightPanel()));
    }
}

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
    if (choicePanelNo == 0) return;
    choicePanel = ansPanels[size_t(choicePanelNo)];
    changeAnimStat(STAT_CHOICE_ANIM);
    main->soundMaster->stopSE("SE_THINKING_TIME");
    main->soundMaster->stopFadeBGM(1000);
    logStage("choiceTapCheck() @ 問題 " + std::to_string(currentQuestion) + " パネル " + std::to_string(choicePanelNo));
}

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
    dispQuestion->setAlpha(1);
    isQuestionAnim = 0;
    startAnim(anim_correct);
    changeAnimStat(STAT_ECHOES_ANSWER);
    stopAnim(anim_audience);
    startAnim(anim_audienceCorrect);
    main->soundMaster->playSE("SE_QUIZ_CORRECT");
    static constexpr const char* cheers[] = {"SE_QUIZ_CHEERS1", "SE_QUIZ_CHEERS2", "SE_QUIZ_CHEERS3"};
    main->soundMaster->playSE(cheers[(currentQuestion - 1) / 2]);
    logStage("answerCheck() @ 問題 " + std::to_string(currentQuestion) + " 正解");
}

void STAGE_QUIZ::remove() {
    dispQuestion.reset();
    stageText.reset();
    quizText.reset();
    choicePanel.reset();
    questions.clear();
    for (auto& panel : ansPanels) {
        if (panel) panel->remove();
        panel.reset();
    }
    if (textWriter) textWriter->_remove();
    textWriter.reset();
    if (questionNumBmp) questionNumBmp->setBitmapData(nullptr);
    questionNumBmp.reset();
    questionNumMC.reset();
    if (lightAnimHelper) lightAnimHelper->remove();
    lightAnimHelper.reset();
    lightRun1.reset();
    lightRun2.reset();
    shTension.reset();
    shCorrect.reset();
    questionFrame.reset();
    light.reset();
    spotlight.reset();
    spinFrame.reset();
    anim_audience.reset();
    anim_audienceCorrect.reset();
    anim_correct.reset();
    anim_incorrect.reset();
    anim_incorrectLight.reset();
    endAnim_shSpin.reset();
    endAnim_clear.reset();
    button_select.reset();
    STAGE_BASE::remove();
}
