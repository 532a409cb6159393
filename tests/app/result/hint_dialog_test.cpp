// The hint dialog: the rows it shows from the saved unlocks, and each outcome of the
// rewarded video that the unlock confirmation asks for.
#include "result_fixture.h"

#include "Tables.h"
#include "lib/Pro.h"
#include "rt/core/text_field.h"
#include "src/pop/HintPop.h"
#include "src/pop/KaihoPop.h"
#include "src/pop/NoAdPop.h"
#include "system/Ad/VideoAdResult.h"
#include "system/AdManager.h"
#include "system/MainShori.h"
#include "system/MyAnalytics.h"

namespace {

struct HintDialog : resulttest::DialogFixture<HintPop> {
    std::shared_ptr<MainShori> shori;
    void prepare() override {
        playStage(HIP);  // two hints
        // Without loaded videos the facade keeps each request waiting until the test ends it.
        // A video's end resumes the app and reports the view, through the lifecycle service.
        shori.reset();  // one lifecycle service at a time: it is the instance the facade reaches
        shori = std::make_shared<MainShori>();
        shori->analytics = std::make_shared<MyAnalytics>();
        main->mainShori = shori;
    }
    void open() {
        pop->popOpen();
        step(12);
    }
    bool tappable(int row) const { return pop->hintButton(row)->mouseEnabled(); }
    int slot() { return main->dataTables->getSaveKanriNo(HIP); }
    // Taps the first locked row, then the confirmation's watch button.
    void askForVideo(int row) {
        tap(*pop->hintButton(row));
        pop->playLoop();
        step(12);
        ASSERT_TRUE(pop->kaiho() && pop->kaiho()->isOpen());
        tap(*at(*pop->kaiho(), "mc_dialog.button_ad"));
        pop->playLoop();
    }
};

TEST_F(HintDialog, ShowsTheUnlockedHintsThenTheFirstLockedOneAsAButton) {
    open();
    EXPECT_TRUE(pop->hintButton(1)->visible());
    EXPECT_EQ(pop->hintButton(1)->currentFrame(), HintPop::HINT_UNWATCHED);
    EXPECT_TRUE(tappable(1));
    EXPECT_FALSE(pop->hintButton(2)->visible());
    EXPECT_FALSE(pop->hintButton(3)->visible());

    main->pro->releaseStageHint(HIP, 1);
    pop->closeCommon();
    step(12);
    open();
    EXPECT_EQ(pop->hintButton(1)->currentFrame(), HintPop::HINT_RELEASED);
    EXPECT_FALSE(tappable(1));
    EXPECT_EQ(at<rt::TextField>(*pop->hintButton(1), "txt_no")->text(), "ヒント その1");
    EXPECT_FALSE(at<rt::TextField>(*pop->hintButton(1), "txt_hint")->text().empty());
    EXPECT_TRUE(pop->hintButton(2)->visible());
    EXPECT_TRUE(tappable(2));
    EXPECT_FALSE(pop->hintButton(3)->visible());  // the stage has two hints
}

TEST_F(HintDialog, EachVideoOutcomeUnlocksOnlyWhenWatchedToTheEnd) {
    struct Case {
        const char* result;
        bool unlocked, confirmationStays, notice;
    };
    for (auto c : {Case{VideoAdResult::FINISHED, true, false, false}, Case{VideoAdResult::CANCELED, false, true, false},
                   Case{VideoAdResult::FAILED, false, false, true}, Case{VideoAdResult::TIMEOUT, false, false, true}}) {
        SCOPED_TRACE(c.result);
        TearDown();
        SetUp();
        open();
        askForVideo(1);
        ASSERT_TRUE(main->adManager->isWaitingRewardedAd());
        // One request at a time: the watch button is deaf until the outcome.
        EXPECT_FALSE(pop->kaiho()->isAdButtonEnabled());
        step(3);
        main->adManager->endRewardedWait(c.result);
        EXPECT_TRUE(pop->kaiho()->isAdButtonEnabled());
        step(12);
        EXPECT_EQ(main->pro->getStageHintRelease(slot(), 1) > 0, c.unlocked);
        EXPECT_EQ(pop->kaiho()->isOpen(), c.confirmationStays);
        EXPECT_EQ(pop->noAd() && pop->noAd()->isOpen(), c.notice);
        EXPECT_EQ(pop->hintButton(1)->currentFrame(), c.unlocked ? HintPop::HINT_RELEASED : HintPop::HINT_UNWATCHED);
        EXPECT_EQ(pop->hintButton(2)->visible(), c.unlocked);
        EXPECT_EQ(pop->selectedHint(), c.unlocked ? 0 : 1);
    }
}

TEST_F(HintDialog, AWatchTapWhileTheConfirmationOpensIsDropped) {
    open();
    tap(*pop->hintButton(1));
    pop->playLoop();
    // The confirmation is still opening: its watch button's tap is lost.
    auto& kaiho = *pop->kaiho();
    ASSERT_TRUE(kaiho.isAnimating());
    tap(*at(kaiho, "mc_dialog.button_ad"));
    pop->playLoop();
    EXPECT_FALSE(main->adManager->isWaitingRewardedAd());
}

TEST_F(HintDialog, ADesktopWithoutVideosOpensTheNoticeAndKeepsTheHintLocked) {
    main->adManager->enableAdFailureMode();
    open();
    askForVideo(1);
    step(12);
    EXPECT_TRUE(pop->noAd()->isOpen());
    EXPECT_EQ(main->pro->getStageHintRelease(slot(), 1), 0);
}

}  // namespace
