#pragma once
// The review prompt: asks how the player likes the game and leads a pleased player to
// the store's review page. Five drawn screens inside `mc_dialog`, one shown at a time;
// the answers set the saved review state (Pro::setReviewFlg), which decides whether the
// prompt comes again. Only the two end screens close it.
#include <array>

#include <string>
#include <vector>

#include "src/pop/BasePop.h"

class ReviewPop : public BasePop {
public:
    static constexpr const char* CLASS_NAME = "ReviewPop";
    static constexpr const char* SYMBOL = "ReviewPop";
    static std::vector<std::string> requiredNames() {
        return {"mc_dialog", "mc_dialog.mc_question.button_omosiro", "mc_dialog.mc_question.button_mada", "mc_dialog.mc_question.button_tumarana", "mc_dialog.mc_lastQuestion.button_god", "mc_dialog.mc_lastQuestion.button_omosiro", "mc_dialog.mc_lastQuestion.button_sokosoko", "mc_dialog.mc_review.button_review", "mc_dialog.mc_review.button_noReview", "mc_dialog.mc_end.button_close", "mc_dialog.mc_lastEnd.button_close", "mc_dialog.mc_lastEnd.button_jisya"};
    }
    static constexpr int BUTTON_OMOSHIROI = 1;
    static constexpr int BUTTON_MADA = 2;
    static constexpr int BUTTON_TUMARANAI = 3;
    static constexpr int BUTTON_GOD = 4;
    static constexpr int BUTTON_SOKOSOKO = 5;
    static constexpr int BUTTON_REVIEW = 6;
    static constexpr int BUTTON_NO_REVIEW = 7;
    static constexpr int BUTTON_JISYA = 8;

    ReviewPop();
    void popOpen();
    void playLoop();
    void remove() override;

    // 1 when stage 30 was cleared at the opening: the second prompt's screens.
    int lastStageMode = 0;

private:
    enum Screen { QUESTION, LAST_QUESTION, REVIEW, END, LAST_END, SCREENS };
    void show(Screen s);
    void showEnd() { show(lastStageMode ? LAST_END : END); }
    // REVIEW_TWICE from REVIEW_ONCE, otherwise REVIEW_END.
    int twiceOrEnd() const;
    std::array<std::shared_ptr<rt::DisplayObjectContainer>, SCREENS> screens_;
    std::vector<std::shared_ptr<rt::DisplayObjectContainer>> buttons_;
};
