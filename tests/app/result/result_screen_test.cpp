// The result screen: hidden until started, the logo's fade-in, the card slide, the
// button delay, the layouts by kind and stage, and its requests to the game scene.
#include "result_fixture.h"

#include "lib/Pro.h"
#include "rt/core/text_field.h"
#include "src/pop/ResultBadPop.h"
#include "src/pop/ResultGoodPop.h"
#include "src/pop/StickerPop.h"
#include "src/sticker/StickerFrameMC.h"
#include "system/AdManager.h"

namespace {

using resulttest::ResultFixture;

// Plays the good and bad result screens from construction to their buttons, checking layout,
// timing and the orders they leave in popOrderFlg. The stage and the result card lists are set
// before make(), because initBase() lays the screen out from them. After startAnim(), each step
// moves the screen on through the card slide, the button delay and the state that accepts taps. A
// screen without a card skips the slide. The tests share one base pointer, so stepping and
// teardown work for either kind.
struct ResultScreen : ResultFixture {
    std::shared_ptr<ResultBasePop> screen;

    void TearDown() override {
        if (screen) screen->remove();
        screen.reset();
        ResultFixture::TearDown();
    }
    // Returns the concrete type for the test, while the base pointer keeps the screen for step()
    // and TearDown(). The reference must not be used once the screen has been reset and taken off
    // the root.
    template <class T>
    T& make(const std::string& kind, int no) {
        auto s = std::make_shared<T>();
        screen = s;
        main->addChild(s);
        s->initBase(kind, no);
        return *s;
    }
    // Steps the screen as the game scene does, one call per frame.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            rt->runFrame();
            screen->playLoop();
        }
    }
    // Counts the steps taken until the state is seen, the first being 1, or gives -1 at the limit.
    // The state is read after each step, so one entered and left within a single step would be
    // missed.
    int stepUntilStat(int stat, int limit = 400) {
        for (int i = 1; i <= limit; ++i) {
            step();
            if (screen->stat() == stat) return i;
        }
        return -1;
    }
};

TEST_F(ResultScreen, AGoodEndingSlidesInItsNewCardThenShowsItsButtons) {
    playStage(RAIN);
    own(card(1));
    main->pro->resultStickers = {card(1)};
    auto& s = make<ResultGoodPop>("GOOD", 1);
    auto collection = at(s, "mc_collection");
    // Taken before the animation moves the card cell, as both ends of the slide are measured from
    // this resting x.
    const double drawnX = collection->x();
    step(5);  // before startAnim: hidden, nothing moves
    EXPECT_FALSE(s.visible());
    EXPECT_FALSE(s.isOpen());
    ASSERT_TRUE(s.characterHolder());
    EXPECT_EQ(s.characterClipName(), "RESULT_CLEAR1_RAIN");
    EXPECT_EQ(s.characterHolder()->name(), "RESULT_CLEAR1_RAIN");

    s.startAnim();
    const int fade = stepUntilStat(ResultBasePop::STAT_STICKER_ANIM);
    // The fade-in lasts as long as the logo runs from "ANIM_START" to its stop.
    EXPECT_GE(fade, 15);
    EXPECT_TRUE(main->adManager->isShownRectan());
    EXPECT_FALSE(main->adManager->isShownFooter());
    EXPECT_TRUE(at(s, "mc_collection.anim_new")->visible());
    EXPECT_FALSE(at(s, "mc_collection.mc_collectionNum")->visible());
    step();
    // The first step of the slide puts the cell 115.05 to the right of its resting place.
    EXPECT_NEAR(collection->x(), drawnX + 115.05, 1e-9);
    // That first step was already taken above, so the whole slide lasts 31 steps: one to place the
    // cell and 30 more to bring it home.
    EXPECT_EQ(stepUntilStat(ResultBasePop::STAT_BUTTON_DISP_DELAY), 30);
    EXPECT_NEAR(collection->x(), drawnX, 1e-9);
    EXPECT_NEAR(collection->alpha(), 1, 1e-9);
    EXPECT_FALSE(at(s, "button_select")->visible());
    // The delay is cut to whole frames: a rate of 24 would give 19 and one of 30 would give 24.
    EXPECT_EQ(stepUntilStat(ResultBasePop::STAT_BUTTON_RECEPTION), int(main->fps * 0.8));
    for (const char* b : {"button_select", "button_retry", "button_share", "button_line"}) EXPECT_TRUE(at(s, b)->visible()) << b;
}

TEST_F(ResultScreen, OwnedCardsMetAgainCountInTheBadgeAndTheViewerListsTheNewOneFirst) {
    playStage(RAIN);
    own(card(1));
    own(card(3));
    main->pro->resultStickers = {card(3)};
    // Cards met again go in a list of their own. Card 3 is the new one here and card 1 the repeat,
    // so the new count is 1 while the badge counts both.
    main->pro->resultStickerAcquireds = {card(1)};
    auto& s = make<ResultGoodPop>("GOOD", 1);
    EXPECT_EQ(s.shownStickers(), (std::vector<int>{card(3), card(1)}));
    EXPECT_EQ(s.newCount(), 1);
    EXPECT_EQ(at<rt::TextField>(s, "mc_collection.mc_collectionNum.txt_collectionNum")->text(), "2");
    // Cards 2 and 4 of the stage are missing.
    EXPECT_EQ(s.missingStickers(), (std::vector<int>{card(2), card(4)}));
    EXPECT_EQ(at<rt::TextField>(s, "mc_sealStatusFrame.txt_remaining")->text(), "2");

    s.startAnim();
    // The tap has to wait for this state, because taps made before the buttons show are dropped.
    ASSERT_GT(stepUntilStat(ResultBasePop::STAT_BUTTON_RECEPTION), 0);
    tap(*at(s, "mc_collection.mc_sticker"));
    screen->playLoop();
    StickerPop& viewer = *s.stickerPop();
    ASSERT_TRUE(viewer.isOpen());
    EXPECT_EQ(viewer.stickerNos(), s.shownStickers());
    auto* center = dynamic_cast<StickerFrameMC*>(viewer.centerMC());
    ASSERT_TRUE(center);
    EXPECT_EQ(center->stickerNo(), card(3));
    EXPECT_TRUE(center->isNewMarkShown());
    // The rectangle ad that came up with the result is taken down while the viewer is open.
    EXPECT_FALSE(main->adManager->isShownRectan());

    // Share inside the viewer asks the game scene for a card share for one frame.
    step(12);
    tap(*at(viewer, "mc_dialog.button_share"));
    screen->playLoop();
    // The order carries the card's album number on top of 100, so album number 3 would give 103.
    // It is read right after playLoop(), before another step can clear it.
    EXPECT_EQ(s.popOrderFlg, 100 + card(3));
}

TEST_F(ResultScreen, ABadEndingOfAStageWithoutHintsRaisesRetryAndSelectInsteadOfAHintButton) {
    struct Case {
        int stage;
        bool hintButton;
    };
    for (auto c : {Case{HIP, true}, Case{SECRET, false}}) {
        SCOPED_TRACE(c.stage);
        playStage(c.stage);
        main->pro->resultStickers = {};
        auto& s = make<ResultBadPop>("BAD", 1);
        // The drawn heights are read before startAnim(), so the raise is measured from the layout
        // and not from a button already moved.
        const double retryY = at(s, "button_retry")->y(), selectY = at(s, "button_select")->y();
        s.startAnim();
        ASSERT_GT(stepUntilStat(ResultBasePop::STAT_BUTTON_RECEPTION), 0);
        EXPECT_EQ(at(s, "button_hint")->visible(), c.hintButton);
        EXPECT_FALSE(at(s, "button_lastRetry")->visible());
        // Without a hint button the other two move up by 70, which is a smaller y. With one they
        // stay where they were drawn.
        const double raise = c.hintButton ? 0 : 70;
        EXPECT_DOUBLE_EQ(at(s, "button_retry")->y(), retryY - raise);
        EXPECT_DOUBLE_EQ(at(s, "button_select")->y(), selectY - raise);
        if (c.hintButton) {
            tap(*at(s, "button_hint"));
            screen->playLoop();
            EXPECT_EQ(s.popOrderFlg, ResultBasePop::POP_OPEN_HINT);
        }
        // Each round builds its own screen, so the old one is shut down and taken off the root
        // first. TearDown() then finds no screen and skips it.
        screen->remove();
        main->removeChild(screen.get());
        screen.reset();
    }
}

TEST_F(ResultScreen, TheQuizFailureHasItsCharacterButNoCardCellOrMissingCardsFrame) {
    playStage(QUIZ);
    main->pro->resultStickers = {};
    auto& s = make<ResultBadPop>("BAD", 0);  // 0 counts as ending 1
    EXPECT_EQ(s.characterClipName(), "RESULT_BAD1_QUIZ");
    ASSERT_TRUE(s.characterHolder());
    EXPECT_EQ(s.characterHolder()->name(), "RESULT_BAD1_QUIZ");
    s.startAnim();
    // No card to show: the fade-in goes straight to the button delay.
    ASSERT_GT(stepUntilStat(ResultBasePop::STAT_BUTTON_DISP_DELAY), 0);
    EXPECT_FALSE(at(s, "mc_collection")->visible());
    EXPECT_FALSE(at(s, "mc_sealStatusFrame")->visible());
}

TEST_F(ResultScreen, AMissingCharacterClipIsLoggedAndLeavesTheLogoEmpty) {
    playStage(RAIN);
    // The clip name is put together from the kind, the ending number and the stage tag, and this
    // stage has no ending 9.
    auto& s = make<ResultGoodPop>("GOOD", 9);
    EXPECT_TRUE(logged("no character clip RESULT_CLEAR9_RAIN"));
    EXPECT_EQ(at(s, "anim_titleLogo.anim_char")->numChildren(), 0);
    s.startAnim();
    // Missing art must not hold the screen up: it still reaches the state where its buttons work.
    EXPECT_GT(stepUntilStat(ResultBasePop::STAT_BUTTON_RECEPTION), 0);
}

TEST_F(ResultScreen, TapsBeforeTheButtonsShowAreDroppedAndStartAdWaitsForTheScreen) {
    playStage(RAIN);
    auto& s = make<ResultGoodPop>("GOOD", 1);
    s.startAd();  // a dialog closing while the screen is hidden
    EXPECT_FALSE(main->adManager->isShownRectan());
    s.startAnim();
    // Three steps are well inside the fade-in, which the good ending's test requires to last at
    // least 15.
    step(3);
    tap(*at(s, "button_share"));  // hidden and not yet taken
    screen->playLoop();
    // The tap is dropped and not kept for later, so no order is raised.
    EXPECT_EQ(s.popOrderFlg, 0);
}

}  // namespace
