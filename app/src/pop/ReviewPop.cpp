/*
 * Leads the player through a chain of screens inside one dialog, showing one at a time. popOpen
 * picks the first question by whether the last normal stage is cleared, and playLoop maps each
 * button code to the next screen and to a new review state. That state is stored in Pro as soon as
 * an answer is tapped, so closing the dialog afterwards changes nothing.
 */
#include "src/pop/ReviewPop.h"

#include "Main.h"
#include "lib/ConstantTag.h"
#include "lib/Pro.h"
#include "system/AdManager.h"
#include "system/Utils/SysUtil.h"

ReviewPop::ReviewPop() : BasePop(SYMBOL, requiredNames()) {
    const char* names[SCREENS] = {"mc_question", "mc_lastQuestion", "mc_review", "mc_end", "mc_lastEnd"};
    for (int i = 0; i < SCREENS; ++i) screens_[size_t(i)] = part(names[i]);
    // Codes repeat across screens: BUTTON_OMOSHIROI stands on both questions, and lastStageMode
    // tells them apart in playLoop.
    const std::pair<const char*, int> buttons[] = {
        {"mc_question.button_omosiro", BUTTON_OMOSHIROI},  {"mc_question.button_mada", BUTTON_MADA},
        {"mc_question.button_tumarana", BUTTON_TUMARANAI}, {"mc_lastQuestion.button_god", BUTTON_GOD},
        {"mc_lastQuestion.button_omosiro", BUTTON_OMOSHIROI}, {"mc_lastQuestion.button_sokosoko", BUTTON_SOKOSOKO},
        {"mc_review.button_review", BUTTON_REVIEW},        {"mc_review.button_noReview", BUTTON_NO_REVIEW},
        {"mc_end.button_close", BUTTON_CLOSE},             {"mc_lastEnd.button_close", BUTTON_CLOSE},
        {"mc_lastEnd.button_jisya", BUTTON_JISYA}};
    for (auto& [path, code] : buttons) {
        auto b = part(path);
        addButton(b, code);
        if (b) buttons_.push_back(b);
    }
}

void ReviewPop::show(Screen s) {
    // The loop index is compared with the enum value, so the order of names in the constructor
    // must match Screen.
    for (int i = 0; i < SCREENS; ++i)
        if (screens_[size_t(i)]) screens_[size_t(i)]->setVisible(i == s);
}

// Only REVIEW_ONCE moves on to REVIEW_TWICE; any other state, REVIEW_TWICE included, gives
// REVIEW_END.
int ReviewPop::twiceOrEnd() const {
    return main->pro->reviewStat() == ConstantTag::REVIEW_ONCE ? ConstantTag::REVIEW_TWICE : ConstantTag::REVIEW_END;
}

void ReviewPop::popOpen() {
    openCommon();
    Main::playSE("SE_BUTTON");
    lastStageMode = main->pro->checkStageStat(ConstantTag::NORMAL_STAGE_MAX) == ConstantTag::STEP_CLEAR ? 1 : 0;
    show(lastStageMode ? LAST_QUESTION : QUESTION);
}

void ReviewPop::playLoop() {
    int code = takeButton();
    if (!isOpen() || isAnimating()) return;
    Pro& pro = *main->pro;
    switch (code) {
        case BUTTON_OMOSHIROI:
            show(REVIEW);
            // On the ordinary question this stores REVIEW_ONCE; on the last one a stored
            // REVIEW_ONCE becomes REVIEW_TWICE.
            pro.setReviewFlg(lastStageMode ? twiceOrEnd() : ConstantTag::REVIEW_ONCE);
            break;
        case BUTTON_MADA:
        case BUTTON_TUMARANAI:
            showEnd();
            pro.setReviewFlg(ConstantTag::REVIEW_ONCE);
            break;
        case BUTTON_GOD:
        case BUTTON_SOKOSOKO:
            show(REVIEW);
            pro.setReviewFlg(twiceOrEnd());
            break;
        case BUTTON_REVIEW:
            SysUtil::openReview();
            showEnd();
            pro.setReviewFlg(ConstantTag::REVIEW_END);
            break;
        // Stores nothing, so the state set by the answer before it stands.
        case BUTTON_NO_REVIEW:
            showEnd();
            break;
        case BUTTON_CLOSE:
            closeCommon();
            break;
        case BUTTON_JISYA:
            // The dialog stays open behind this, still waiting for its close button.
            main->adManager->showJishaWall();
            break;
        default:
            break;
    }
}

void ReviewPop::remove() {
    for (auto& b : buttons_) removeButton(b);
    buttons_.clear();
    screens_ = {};
    BasePop::remove();
}
