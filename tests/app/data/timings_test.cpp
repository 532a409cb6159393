// The notices and the review request, the cleared-stage count, the saved player flags,
// the music bookkeeping, the screen margins and the text helpers of play progress.
#include <gtest/gtest.h>

#include <cmath>

#include "SoundDG.h"
#include "data_env.h"
#include "lib/SoundMaster.h"
#include "rt/raster/bitmap_data.h"
#include "system/MySoundManager.h"

using namespace datatest;

namespace {

class DataTimings : public DataEnv {
protected:
    // Only one test creates a sound master, and main can be null if a test never launched, hence
    // the check. The static SoundDG::main is cleared before the base class tears down, so it does
    // not carry over into the next test.
    void TearDown() override {
        if (main) main->soundMaster.reset();
        SoundDG::main = nullptr;
        DataEnv::TearDown();
    }
    // First clears of stages 1, 2, ... (the first five are open at first launch).
    void clearStages(int n) {
        // Starts at stage 1 on each call, so clearStages(5) after clearStages(4) replays four
        // stages and adds a single new clear.
        for (int s = 1; s <= n; ++s) {
            play(s, "GOOD");
            settleSelectPage();
        }
    }
    // Plays stages from fromStage on, ending each as "BAD1" with as many of its cards as are still
    // wanted. It counts cards handed out, not cards newly owned, so callers must start at stages
    // whose cards are not owned yet. It stops at stage 30, and a remainder is dropped without
    // notice.
    void ownMore(int n, int fromStage) {
        for (int s = fromStage; s <= 30 && n > 0; ++s) {
            std::vector<int> locals;
            // l and n move together, one card each, so the last stage may give only some of its
            // cards.
            for (int l = 1; l <= tables->getStickerNum(s) && n > 0; ++l, --n) locals.push_back(l);
            play(s, "BAD1", locals);
        }
    }
};

}  // namespace

TEST_F(DataTimings, ReviewComesAfterFiveClearsThenAfterThirtyAndAtMostTwice) {
    launch();
    clearStages(4);
    EXPECT_FALSE(pro->getReviewTiming());
    clearStages(5);
    EXPECT_TRUE(pro->getReviewTiming());
    pro->setReviewFlg(1);
    EXPECT_EQ(pro->reviewStat(), 1);
    EXPECT_FALSE(pro->getReviewTiming()) << "the second request waits for thirty clears";
    // Passing the state already held does not keep it but jumps to 100. A different value, such as
    // the 2 below, is simply stored.
    pro->setReviewFlg(1);
    EXPECT_EQ(pro->reviewStat(), 100) << "a state equal to the current one ends the requests";
    pro->setReviewFlg(2);
    EXPECT_EQ(pro->reviewStat(), 2);
    EXPECT_TRUE(pro->isDirty());
    // The new state reaches the save data only when play_loop runs; until then it is just marked
    // dirty.
    pro->play_loop();
    EXPECT_EQ(saved("review"), "2");
}

TEST_F(DataTimings, ClearNoticeWithEnoughCardsComesOnceInItsSecondFace) {
    launch(shippedTexts(), 2);  // 99 cards owned
    ownMore(21, 25);
    // 99 from the launch and 21 from stage 25 on. The assertion makes sure that none of the 21 was
    // owned before.
    ASSERT_EQ(pro->getStickerAcquiredNum(), 120);
    EXPECT_FALSE(pro->getClearPopTiming()) << "the quiz is not cleared yet";
    play(31, "GOOD");
    EXPECT_TRUE(pro->getClearPopTiming());
    EXPECT_EQ(pro->clearpopState(), 2);
    EXPECT_LE(pro->getStickerNokori(), 0);
    // Asking for the notice also records it as given, so a second question straight after answers
    // false.
    EXPECT_FALSE(pro->getClearPopTiming());
}

TEST_F(DataTimings, ClearNoticeComesAgainWhenTheHundredthCardIsOwned) {
    launch(shippedTexts(), 1);
    ownMore(80, 1);
    play(31, "GOOD");
    EXPECT_TRUE(pro->getClearPopTiming());
    EXPECT_EQ(pro->clearpopState(), 1);
    // Counted down from 100: with 80 cards owned, 20 are missing. Above 100 the value is not
    // positive, as the previous test shows.
    EXPECT_EQ(pro->getStickerNokori(), 20);
    EXPECT_FALSE(pro->getClearPopTiming());
    // These must be cards the first 80 did not reach, or the total stays below 100 and the second
    // notice does not come.
    ownMore(20, 21);
    EXPECT_TRUE(pro->getClearPopTiming());
    EXPECT_EQ(pro->clearpopState(), 2);
    EXPECT_FALSE(pro->getClearPopTiming());
}

TEST_F(DataTimings, AdvertisementNoticeCertificateAndClearedCount) {
    launch();
    clearStages(2);
    EXPECT_FALSE(pro->getRegartingAdTiming());
    EXPECT_FALSE(pro->checkInterConditions(3));
    EXPECT_TRUE(pro->checkInterConditions(2));
    clearStages(3);
    EXPECT_TRUE(pro->getRegartingAdTiming());
    // Three clears are also enough for the default argument.
    EXPECT_TRUE(pro->checkInterConditions());
    pro->regartingAdEnd();
    EXPECT_FALSE(pro->getRegartingAdTiming());

    EXPECT_FALSE(pro->getStickerCompleteTiming());
    // Stages 1 to 30 hold 126 of the 131 cards. The last five belong to stage 32, which ownMore
    // does not reach, so they are reserved by hand below.
    ownMore(131 - 5, 1);
    // The stage is selected first, since the reserved numbers are local to it. The cards become
    // owned at stageEnd, and a "BAD1" ending is enough for that.
    pro->setStageSelectNo(32);
    pro->stickersReset();
    for (int l = 1; l <= 5; ++l) pro->addReservationSticker(l);
    pro->stageEnd("BAD1");
    ASSERT_EQ(pro->getStickerAcquiredNum(), 131);
    EXPECT_TRUE(pro->getStickerCompleteTiming());
    pro->stickerCompleteEnd();
    EXPECT_TRUE(pro->isStickerComplete());
    EXPECT_FALSE(pro->getStickerCompleteTiming());

    relaunch(shippedTexts(), 1);
    EXPECT_FALSE(pro->getRegartingAdTiming()) << "never under the debug level";
}

TEST_F(DataTimings, SavedPlayerFlagsGoOutWithTheLazySave) {
    launch();
    EXPECT_TRUE(pro->isTutorialTiming());
    pro->tutorialEnd();
    pro->play_loop();
    pro->tutorialEnd();
    EXPECT_FALSE(pro->isDirty()) << "a second call does nothing";
    pro->disableResultDispAcquiredSticker();
    pro->displayedHasArrived();
    // Writes the two flags out before the relaunch, which starts again from the saved data.
    pro->play_loop();
    relaunch();
    EXPECT_FALSE(pro->isTutorialTiming());
    EXPECT_FALSE(pro->isResultDispAcquiredSticker());
    EXPECT_EQ(saved("edHasArrived"), "1");
    EXPECT_EQ(saved("edHasntArrived"), "1");
    // The flags of a run start over.
    EXPECT_FALSE(pro->isRetry());
    EXPECT_FALSE(pro->isTitleEnd());
    EXPECT_EQ(pro->quizRetryPoint(), 0);
}

TEST_F(DataTimings, StopCheckLeavesTheMainTrackAlone) {
    launch();
    main->soundMaster = std::make_shared<SoundMaster>();
    SoundDG::regist();
    pro->playBGM("BGM_MAIN");
    EXPECT_TRUE(pro->isPlayingDefaultSame());
    // Another track started without play progress.
    main->soundMaster->playBGM("BGM_QUIZ");
    // The check goes by the name play progress has recorded, still BGM_MAIN, and not by what is
    // really playing. The quiz track started behind its back therefore keeps running.
    pro->stopCheckBGM();
    frames(48);
    EXPECT_EQ(main->soundMaster->sm->currentBGMName(), "BGM_QUIZ");

    pro->playBGM("BGM_QUIZ");
    EXPECT_FALSE(pro->isPlayingDefaultSame());
    pro->stopCheckBGM();
    // Gives the fade time to finish. The same wait above makes sure that a fade started by mistake
    // would have shown.
    frames(48);
    EXPECT_EQ(main->soundMaster->sm->currentBGMName(), "") << "faded out";
    EXPECT_EQ(pro->currentPlayingBgm(), "BGM_QUIZ") << "the recorded name stays";
}

TEST(DataLayout, MarginsOfTheVisibleArea) {
    struct Case {
        int size;
        double margin;
    };
    // Across: a square screen gives 120, not 240; half of -1 truncates to 0.
    for (Case c : {Case{640, 0}, Case{641, 0}, Case{600, -20}, Case{1120, 120}, Case{2000, 120}}) {
        // Half of what exceeds 640, cut to a whole number and capped at 120: 600 gives -20, and
        // 1120 would give 240 but gives 120.
        EXPECT_EQ(Pro::marginX(c.size), c.margin) << c.size;
        // 0.0 and -0.0 compare equal, so the line above cannot tell them apart; the sign bit can.
        if (c.margin == 0) { EXPECT_FALSE(std::signbit(Pro::marginX(c.size))) << "no negative zero: " << c.size; }
    }
    for (Case c : {Case{1120, 0}, Case{1121, 0}, Case{1122, 1}, Case{1270, 75}, Case{1400, 75}, Case{1000, -60}})
        EXPECT_EQ(Pro::marginY(c.size), c.margin) << c.size;
}

TEST(DataLayout, TextHelpers) {
    EXPECT_EQ(Pro::hoseiStickerNo(7), "No.007");
    EXPECT_EQ(Pro::hoseiStickerNo(131), "No.131");
    // Three digits is the least width, not a limit, so longer numbers are not cut.
    EXPECT_EQ(Pro::hoseiStickerNo(1234), "No.1234");
    // A single digit is written full-width, while two digits stay half-width.
    EXPECT_EQ(Pro::convertStageNoStr(7), "ステージ ７");
    EXPECT_EQ(Pro::convertStageNoStr(12), "ステージ 12");
    EXPECT_EQ(Pro::itemTagNoExtract("ITEM_BMP_RAIN_2"), 2);
    EXPECT_EQ(Pro::itemTagNoExtract("ITEM_BMP_TAISOFUKU_12"), 12);

    rt::BitmapData src(2, 1, true, 0);
    src.setPixel32(0, 0, 0xFF336699);
    auto out = Pro::sepia(src);
    // The mean brightness as a fraction of full white: (51 + 102 + 153) / 765 = 0.4. It scales the
    // tone 240, 200, 145 to 96, 80, 58, so the original hue no longer matters.
    const double k = (0x33 + 0x66 + 0x99) / 765.0;
    EXPECT_EQ(out->getPixel32(0, 0), 0xFF000000u | (uint32_t(240 * k) << 16) | (uint32_t(200 * k) << 8) | uint32_t(145 * k));
    EXPECT_EQ(out->getPixel32(1, 0), 0u) << "transparent pixels stay";
    EXPECT_EQ(src.getPixel32(0, 0), 0xFF336699u) << "a copy";
}
