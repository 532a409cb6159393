// The quiz's answer panels: set-up from the drawn placeholder, taps, the chosen and
// not-chosen slides, the hint pulse and the return to the shown state.
#include <gtest/gtest.h>

#include <cmath>

#include "quiz_fixture.h"
#include "src/stage/mc/QuizChoicePanel.h"
#include "system/ClassCatalogue.h"

using namespace quiz_test;

namespace {

// Places two answer panels, number 1 on the left and number 2 on the right, and advances them by
// calling enterFrame directly, so slides, fades and pulses can be checked at exact step counts.
// Tests bring a panel to its shown state with show, start one animation or mode and step it; taps
// and sounds go through the quiz fixture.
struct QuizChoicePanelTest : QuizTest {
    std::shared_ptr<QuizChoicePanel> left, right;

    void SetUp() override {
        QuizTest::SetUp();
        // Has to come before place, whose cast needs the created clip to be a QuizChoicePanel.
        ClassCatalogue::get().registerClips(rt->assets());
        left = place(1, 160, 700);
        right = place(2, 480, 700);
    }
    std::shared_ptr<QuizChoicePanel> place(int no, double x, double y) {
        auto p = std::dynamic_pointer_cast<QuizChoicePanel>(rt->assets().createClip(QuizChoicePanel::SYMBOL));
        EXPECT_TRUE(p);
        p->setPosition(x, y);
        main->addChild(p);
        // Called once the panel stands at its place, which is where it must return after a slide.
        p->init(no);
        return p;
    }
    static void show(QuizChoicePanel& p, int question) {
        // Hiding first undoes what an earlier slide, fade or pulse left behind, so the same panel
        // can be shown again within one test.
        p.hideAnswer();
        p.changePanel(question);
        p.displayAnswer();
    }
    static void steps(QuizChoicePanel& p, int n) {
        for (int i = 0; i < n; ++i) p.enterFrame();
    }
};

TEST_F(QuizChoicePanelTest, SetUpTakesThePlaceholdersSizeAndShowsTheQuestionsPictureCentred) {
    EXPECT_EQ(left->defaultWidth, 240);
    EXPECT_EQ(left->defaultHeight, 240);
    EXPECT_FALSE(left->getChildByName("mc_placeholder"));
    EXPECT_FALSE(left->visible());
    show(*right, 4);
    ASSERT_EQ(right->numChildren(), 1);
    auto* picture = dynamic_cast<rt::Bitmap*>(right->getChildAt(0).get());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->bitmapData(), main->bitmapDataMaster->getQuizPanelBmp(4, 2));
    // Minus half of 240: the picture is centred on the panel's origin, so scaling the panel grows
    // it evenly to all sides.
    EXPECT_EQ(picture->x(), -120);
    EXPECT_EQ(picture->y(), -120);
    EXPECT_TRUE(right->visible());
    EXPECT_EQ(right->width(), 240);
}

TEST_F(QuizChoicePanelTest, ATapIsRememberedOnlyWhileShownAndUntilReset) {
    tap(160, 700);
    EXPECT_FALSE(left->isTap()) << "a hidden panel takes no taps";
    show(*left, 1);
    tap(160, 700);
    EXPECT_TRUE(left->isTap());
    EXPECT_FALSE(right->isTap());
    // A second tap must not toggle the remembered one off; only resetTapFlg clears it.
    tap(160, 700);
    EXPECT_TRUE(left->isTap());
    left->resetTapFlg();
    EXPECT_FALSE(left->isTap());
}

TEST_F(QuizChoicePanelTest, TheChosenPanelSlidesToTheCentreAndAnnouncesOnceOnArrival) {
    for (bool hint : {false, true}) {
        SCOPED_TRACE(hint ? "in hint mode" : "plain");
        // The second round reuses the panel and counts the sound from zero again.
        sounds.clear();
        show(*left, 1);
        if (hint) left->activeHintMode();
        left->startChosenAnim();
        EXPECT_FALSE(left->hintMode());
        // From 160 to the centre at 320 in 12 steps is 13.33 a step, so after 11 the panel stands
        // at about 306.67 and has not announced yet.
        steps(*left, 11);
        EXPECT_NEAR(left->x(), 160 + 160.0 * 11 / 12, 1e-9) << "constant speed";
        EXPECT_EQ(played("SE_TO_BE_ANNOUNCED"), 0);
        steps(*left, 1);
        EXPECT_EQ(left->x(), QuizChoicePanel::SELECTED_POS);
        EXPECT_EQ(left->y(), 700);
        EXPECT_FALSE(left->isAnim());
        EXPECT_NEAR(left->width(), 240, 1e-9);
        // Further steps after arrival must not repeat the sound.
        steps(*left, 30);
        EXPECT_EQ(played("SE_TO_BE_ANNOUNCED"), 1);
    }
}

TEST_F(QuizChoicePanelTest, TheOtherPanelSlidesOutwardsAndFadesIn21Frames) {
    struct Case {
        std::shared_ptr<QuizChoicePanel> panel;
        double endX;
    } cases[] = {{left, 0}, {right, 640}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.panel->choicesNo);
        show(*c.panel, 2);
        c.panel->startNotChosenAnim();
        steps(*c.panel, 12);
        EXPECT_EQ(c.panel->x(), c.endX);
        // 12 + 8 = 20 steps: the slide is long over, but the fade needs one more, and isAnim stays
        // true until both are done.
        steps(*c.panel, 8);
        EXPECT_GT(c.panel->alpha(), 0);
        EXPECT_TRUE(c.panel->isAnim());
        steps(*c.panel, 1);
        EXPECT_EQ(c.panel->alpha(), 0);
        EXPECT_FALSE(c.panel->isAnim());
        EXPECT_TRUE(c.panel->visible()) << "stays shown, fully transparent";
    }
    EXPECT_EQ(played("SE_TO_BE_ANNOUNCED"), 0);
}

TEST_F(QuizChoicePanelTest, HintModeWaitsFiveSecondsThenPulsesBetween110And90Percent) {
    show(*right, 3);
    right->activeHintMode();
    // Five seconds at 24 steps each are 120 steps; the last of them already makes the panel grow.
    steps(*right, 119);
    EXPECT_EQ(right->width(), 240) << "still during the delay";
    steps(*right, 1);
    EXPECT_GT(right->width(), 240);
    steps(*right, 11);  // 12 frames of growing
    EXPECT_NEAR(right->width(), 264, 1e-9);
    EXPECT_NEAR(right->height(), 264, 1e-9);
    steps(*right, 12);
    EXPECT_NEAR(right->width(), 216, 1e-9);
    EXPECT_EQ(right->stretchPhase(), QuizChoicePanel::STRETCH_ZOOM_OUT);
    steps(*right, 12);
    EXPECT_NEAR(right->width(), 264, 1e-9);
    EXPECT_EQ(right->x(), 480) << "the pulse never moves the panel";
}

TEST_F(QuizChoicePanelTest, ChoosingDuringTheHintDelayEndsHintModeBeforeAnyPulse) {
    show(*right, 3);
    right->activeHintMode();
    steps(*right, 60);
    right->startNotChosenAnim();
    EXPECT_FALSE(right->hintMode());
    // 60 of the 120 delay steps are used up, so a delay that still counted would start pulsing
    // well within these 200.
    for (int i = 0; i < 200; ++i) {
        right->enterFrame();
        ASSERT_NEAR(right->width(), 240, 1e-9) << "frame " << i;
    }
}

TEST_F(QuizChoicePanelTest, AHiddenPanelComesBackAtItsPlaceFullSizeAndOpaque) {
    show(*left, 5);
    left->activeHintMode();
    // The pulse begins on step 120, so the panel is six steps into growing and not at its normal
    // size.
    steps(*left, 125);  // mid-pulse
    left->startNotChosenAnim();
    steps(*left, 6);  // mid-slide and mid-fade
    left->hideAnswer();
    EXPECT_FALSE(left->visible());
    left->changePanel(6);
    left->displayAnswer();
    // These steps would reveal a slide, fade or pulse that had survived the hiding.
    steps(*left, 30);
    EXPECT_TRUE(left->visible());
    EXPECT_EQ(left->x(), 160);
    EXPECT_EQ(left->y(), 700);
    EXPECT_EQ(left->scaleX(), 1);
    EXPECT_EQ(left->scaleY(), 1);
    EXPECT_EQ(left->alpha(), 1);
}

TEST_F(QuizChoicePanelTest, RemovedPanelsDropTheirPictureAndStepNoMore) {
    show(*left, 1);
    left->startChosenAnim();
    left->remove();
    EXPECT_EQ(left->numChildren(), 0);
    const double x = left->x();
    // More than the 12 steps the slide needs, so a panel still moving would have arrived and
    // played its sound.
    steps(*left, 20);
    EXPECT_EQ(left->x(), x);
    EXPECT_EQ(played("SE_TO_BE_ANNOUNCED"), 0);
}

}  // namespace
