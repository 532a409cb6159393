// The card viewer in the album's way (every card, owned or not) and the share dialog:
// arrows at the ends of the list, the slide, the hint of a card not owned and of a
// locked stage, the go-to-stage button, the share texts and the card picture.
#include "result_fixture.h"

#include "Tables.h"
#include "lib/Pro.h"
#include "rt/core/text_field.h"
#include "rt/raster/bitmap_data.h"
#include "shown_checks.h"
#include "src/pop/SharePop.h"
#include "src/pop/StickerPop.h"
#include "src/sticker/HintFrameMC.h"
#include "src/sticker/StickerFrameMC.h"

namespace {

// Drives two dialogs against the shipped card table: the viewer that pages through cards, and the
// dialog that builds a share text and picture. Each test first sets stage states and owned cards,
// because the dialogs pick their clips, texts and buttons from them when they open. A tap takes
// effect at the next playLoop() call, and step() pairs that call with a rendered frame for
// whatever moves. Here setStickers() without a list gives the viewer the whole album, while one
// test passes its own list.
struct CardViewer : resulttest::DialogFixture<StickerPop> {
    void SetUp() override {
        DialogFixture::SetUp();
        pop->setStickers();
    }
    void open(int no) {
        pop->popOpen(no);
        step(12);
    }
    bool shown(const char* path) { return at(*pop, std::string("mc_dialog.") + path)->visible(); }
    int total() { return main->dataTables->getStickerMax(); }
};

TEST_F(CardViewer, ArrowsShowOnlyWhereThereIsACardToPageTo) {
    struct Case {
        int position;  // 0 = first, 1 = middle, 2 = last
        bool left, right;
    };
    for (auto c : {Case{0, false, true}, Case{1, true, true}, Case{2, true, false}}) {
        // Position 0 opens card 1, position 1 opens card 5 and position 2 opens the last card, so
        // the middle case needs a table of more than five cards.
        const int no = c.position == 0 ? 1 : c.position == 1 ? 5 : total();
        SCOPED_TRACE(no);
        open(no);
        EXPECT_EQ(shown("button_left"), c.left);
        EXPECT_EQ(shown("button_right"), c.right);
    }
    // A list of one card shows neither.
    std::vector<int> one = {3};
    pop->setStickers(&one);
    // No frame runs between popOpen() and the checks, so the arrows must already be settled when
    // popOpen() returns.
    pop->popOpen(3);
    EXPECT_FALSE(shown("button_left"));
    EXPECT_FALSE(shown("button_right"));
}

TEST_F(CardViewer, PagingFromAnOwnedCardToOneNotOwnedSlidesInItsHint) {
    playStage(RAIN);
    // Card 2 stays without an owner, so one page to the right changes the centre clip from a card
    // frame to a hint frame.
    own(1);
    open(1);
    ASSERT_TRUE(dynamic_cast<StickerFrameMC*>(pop->centerMC()));
    EXPECT_TRUE(shown("button_share"));
    tap(*at(*pop, "mc_dialog.button_right"));
    // Called without a frame, so the tap is taken but the slide has not yet used up any of the
    // frames counted below.
    pop->playLoop();
    // The owner learns the new card on the frame the slide starts.
    EXPECT_EQ(pop->moveNo, 2);
    ASSERT_TRUE(pop->isSliding());
    int frames = 0;
    // The limit of 20 ends the loop if the slide never finishes, and the exact count below then
    // fails.
    while (pop->isSliding() && frames < 20) {
        step();
        ++frames;
    }
    // The product is cut to a whole number: a rate of 24 would give 7 frames and one of 60 would
    // give 18, still under the loop's limit.
    EXPECT_EQ(frames, int(main->fps * 0.3));
    auto* hint = dynamic_cast<HintFrameMC*>(pop->centerMC());
    ASSERT_TRUE(hint);
    EXPECT_NEAR(hint->x(), 0, 1e-6);
    EXPECT_EQ(hint->stickerNo(), 2);
    EXPECT_FALSE(shown("button_share"));
    EXPECT_EQ(pop->stickerIndex(), 2);
}

TEST_F(CardViewer, ACardOfALockedStageHidesItsStageAndHintAndCannotGoThere) {
    struct Case {
        int stageState;
        const char* title;
        int gotoFrame;
        bool gotoTappable;
    };
    const int no = 1;
    const int stage = main->dataTables->getStickerStageNo(no);
    for (auto c : {Case{0, "???", StickerPop::GOTO_BUTTON_CANTPUSH, false}, Case{1, "???", StickerPop::GOTO_BUTTON_CANTPUSH, false},
                   Case{3, nullptr, StickerPop::GOTO_BUTTON_PUSHABLE, true}}) {
        SCOPED_TRACE(c.stageState);
        // The state is set before opening, since the title and the button are chosen then. States
        // 0 and 1 count as locked and 3 as open.
        setStage(stage, c.stageState);
        open(no);
        auto title = at<rt::TextField>(*pop, "mc_dialog.mc_hintCenter.text_title")->text();
        if (c.title) {
            EXPECT_EQ(title, c.title);
        } else {
            // The full-width digit is written out, so this holds while card 1 belongs to stage 1.
            // The share text uses plain digits instead.
            EXPECT_EQ(title, "ステージ" + std::string("１") + " " + main->dataTables->getStageName(stage));
        }
        auto gotoStage = at<rt::MovieClip>(*pop, "mc_dialog.button_gotoStage");
        EXPECT_EQ(gotoStage->currentFrame(), c.gotoFrame);
        EXPECT_EQ(gotoStage->mouseEnabled(), c.gotoTappable);
    }
}

struct ShareDialog : resulttest::DialogFixture<SharePop> {
    // Runs before the dialog is constructed, so the link in its texts has a fixed host.
    void prepare() override { main->domain = "example.test"; }
};

TEST_F(ShareDialog, TheTextNamesTheStageInPlainDigitsAndEndsWithTheLinkTail) {
    playStage(RAIN);
    pop->popOpenStage();
    EXPECT_EQ(pop->shareText(), "ステージ 1 - " + main->dataTables->getStageName(RAIN) +
                                    "\nアプリ→https://example.test/qv-zarvik5\n#Zarvik5");
    EXPECT_EQ(at<rt::TextField>(*pop, "mc_dialog.txt_share")->text(), pop->shareText());
}

TEST_F(ShareDialog, ACardShareNamesTheCardsOwnStageAndKeepsItsFirstPictureSize) {
    playStage(RAIN);
    const int a = 1, b = main->dataTables->getStickerMax();
    own(a);
    own(b);
    pop->popOpenSticker(b);
    // rfind() with position 0 tests the start of the text. The number comes from the card table,
    // not from the stage being played.
    EXPECT_EQ(pop->shareText().rfind("ステージ " + std::to_string(main->dataTables->getStickerStageNo(b)) + " - ", 0), 0u);
    auto picture = pop->stickerPicture();
    ASSERT_TRUE(picture);
    const int w = picture->width(), h = picture->height();
    // The pixel is copied out now because the next share redraws this same bitmap, and the old
    // colour would be gone.
    const uint32_t centre = picture->getPixel32(w / 2, h / 2);
    pop->popOpenSticker(a);
    // Compares pointers: the second share must reuse the bitmap object, not just make one of equal
    // size.
    EXPECT_EQ(pop->stickerPicture(), picture);
    EXPECT_EQ(picture->width(), w);
    EXPECT_EQ(picture->height(), h);
    // The second share pictures the second card only.
    EXPECT_NE(picture->getPixel32(w / 2, h / 2), centre);
}

TEST_F(ShareDialog, ACardSharedIsTheCardOnScreen) {
    playStage(RAIN);
    own(1);
    pop->popOpenSticker(1);
    auto view = pop->findByPath("mc_dialog.mc_stickerShare");
    ASSERT_TRUE(view && pop->stickerPicture());
    EXPECT_EQ(zvtest::sharedPictureDiffers(*view, *pop->stickerPicture()), "");
}

}  // namespace
