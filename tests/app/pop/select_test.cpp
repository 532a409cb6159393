// The stage tiles, the card strip and the select pages on the shipped drawings: the
// progress looks, the opening flip and the clear stamp frame by frame, the presses, the
// quiz and bonus variants and the page's reports.
#include <vector>

#include "FixtureSelectPage.h"
#include "catalogue_rows.h"
#include "lib/ConstantTag.h"
#include "pop_fixture.h"
#include "src/select/BackDecorationBase.h"
#include "src/select/CardAcquisitionInfo.h"
#include "src/select/SelectPageBase.h"
#include "src/select/StageFrameExtra.h"
#include "src/select/StageFrames.h"
#include "system/ClassCatalogue.h"

namespace {

// Steps select pages and their tiles by hand, without a running scene. Tests that need a stage or
// card state force it before building the page, since set-up already draws the look from it; then
// they start an animation through the page or tile and count play_loop calls to pin it to exact
// frames. Only the quiz and back decoration tests also run the runtime's frames, because clips
// there advance on its ticks.
struct SelectTest : poptest::PopFixture {
    // A drawn page of the scene, set up as the scene sets it up.
    std::shared_ptr<SelectPageBase> makePage(int no) {
        // The page class is looked up by a name built from the number, so makePage(7) creates
        // "SelectPage7"; the number passed to setPageInit below has to match it.
        auto p = ClassCatalogue::get().create<SelectPageBase>("SelectPage" + std::to_string(no));
        main->addChild(p);
        p->setPosition(320, 600);
        p->setPageInit(no);
        p->hidePage();
        p->stopSelectAnimAll();
        return p;
    }
    // A page shown in place, no longer sliding.
    std::shared_ptr<SelectPageBase> shownPage(int no) {
        auto p = makePage(no);
        // startFirstMove begins a slide, and only play_loop carries it on. The loop below steps
        // until isMove turns false, so tests start counting frames from a page at rest.
        p->startFirstMove();
        while (p->isMove()) p->play_loop();
        return p;
    }
    // A drawing's origin need not be its top left corner, so half the size is added to the corner
    // of its own bounds before the point is converted to the global coordinates that the touch
    // calls are given.
    rt::Point centre(const rt::DisplayObject& o) {
        auto b = o.getBounds(nullptr);
        return o.localToGlobal({b.x + b.width / 2, b.y + b.height / 2});
    }
    // Forces cards 1 to n into the owned state; cards above n keep the state they had.
    void ownCards(int n) {
        for (int i = 1; i <= n; ++i) main->pro->forceStickerStat(i, ConstantTag::STICKER_STEP_KAIHO);
    }
    std::vector<std::shared_ptr<SelectPageBase>> pages;
};

}  // namespace

TEST_F(SelectTest, ProgressLooksByStageState) {
    struct Case {
        int state;
        bool tappable, clearMark, notClear;
        double red;  // the red multiplier of the lightness
    };
    // States 0 and 1 are dimmed to half and untappable, and tiles are tappable from 3 on. State 4
    // shows neither mark: the stage no longer counts as not cleared, but its stamp has yet to be
    // played. Only state 5 shows the clear mark.
    const Case cases[] = {{0, false, false, false, 0.5}, {1, false, false, false, 0.5}, {3, true, false, true, 1},
                          {4, true, false, false, 1},    {5, true, true, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        setStage(3, c.state);
        // No play_loop follows, so the looks checked below must come from set-up alone.
        auto p = makePage(1);
        auto* t = p->tile(3);
        EXPECT_EQ(t->mouseEnabled(), c.tappable);
        EXPECT_EQ(t->getChildByName("mc_clearMark")->visible(), c.clearMark);
        EXPECT_EQ(t->getChildByName("mc_notClear")->visible(), c.notClear);
        EXPECT_DOUBLE_EQ(t->colorTransform().redMultiplier, c.red);
        EXPECT_TRUE(t->getChildByName("mc_stageNo")->visible());
        p->remove();
    }
}

TEST_F(SelectTest, OpeningFlipTurnsTwicePerSecondAndEndsTappableOnItsLastFrame) {
    setStage(2, ConstantTag::STEP_KAIHO_TAIKI);
    auto p = shownPage(1);
    auto* t = p->tile(2);
    // This call only reports that an opening is pending. kaihoAnimCheck on the next line starts it
    // and returns the number of the opened stage.
    EXPECT_TRUE(p->confilmKaihoAnimAdvance());
    EXPECT_EQ(p->kaihoAnimCheck(), 2);
    EXPECT_EQ(main->pro->checkStageStat(2), ConstantTag::STEP_TAIKI) << "the state moves when the flip starts";
    EXPECT_EQ(main->pro->getLastStageNo(), 2);
    // One full turn as horizontal scales, negative while the tile is mirrored. It takes 10 frames,
    // so at 24 frames per second the loop ends on index (24 - 1) % 10 = 3, scale -0.5, in the
    // middle of a turn. The step after the loop therefore has to set the scale to 1 itself.
    const double expected[] = {0.5, 0.2, -0.2, -0.5, -1, -0.5, -0.2, 0.2, 0.5, 1};
    for (int k = 1; k <= main->fps; ++k) {
        p->play_loop();
        ASSERT_DOUBLE_EQ(t->scaleX(), expected[(k - 1) % 10]) << "frame " << k;
        // The stage state has already moved on by now, so the running flip, not the state, is what
        // keeps the tile from being tapped.
        ASSERT_FALSE(t->mouseEnabled());
    }
    EXPECT_TRUE(p->isKaihoAnim());
    // Step fps + 1 is the landing step: scale, lightness, tappability and marks all change to the
    // opened look together.
    p->play_loop();
    EXPECT_EQ(t->scaleX(), 1);
    EXPECT_TRUE(t->mouseEnabled());
    EXPECT_DOUBLE_EQ(t->colorTransform().redMultiplier, 1);
    EXPECT_TRUE(t->getChildByName("mc_notClear")->visible());
    EXPECT_EQ(p->getChildByName("anim_newMark").get() != nullptr, true) << "the NEW mark moves onto the page";
    EXPECT_EQ(t->getChildByName("anim_newMark"), nullptr);
    p->play_loop();
    EXPECT_FALSE(p->isKaihoAnim());
}

TEST_F(SelectTest, ClearStampRunsNineteenFramesFromTheStateChange) {
    setStage(1, ConstantTag::STEP_CLEAR_TAIKI);
    auto p = shownPage(1);
    auto* t = p->tile(1);
    auto mark = t->getChildByName("mc_clearMark");
    EXPECT_FALSE(mark->visible());
    EXPECT_TRUE(p->clearAnimCheck());
    // The stage counts as cleared as soon as the stamp starts, so the progress does not depend on
    // the animation being played to its end.
    EXPECT_TRUE(main->pro->isStageCleared(1));
    // The last child is drawn on top. The mark starts at more than three times its size and would
    // otherwise be covered by tiles that come later in the page.
    EXPECT_EQ(p->getChildIndex(t), p->numChildren() - 1) << "raised over its neighbours";
    EXPECT_EQ(mark->alpha(), 0);
    p->play_loop();
    EXPECT_DOUBLE_EQ(mark->scaleX(), 3.39);
    EXPECT_DOUBLE_EQ(mark->alpha(), 0.43);
    // One step was made above and this loop adds 17, so after 18 the stamp is still running. The
    // next play_loop is the nineteenth and lands on scale 1 and full opacity.
    for (int k = 2; k < 19; ++k) p->play_loop();
    EXPECT_TRUE(t->isClearAnim());
    p->play_loop();
    EXPECT_EQ(mark->scaleX(), 1);
    EXPECT_EQ(mark->alpha(), 1);
    EXPECT_FALSE(t->isClearAnim());
    EXPECT_FALSE(p->clearAnimCheck()) << "it runs once: the stage has left state 4";
}

TEST_F(SelectTest, PressMoveAndReleaseOnATile) {
    auto p = shownPage(1);
    auto* t = p->tile(1);
    const rt::Point in = centre(*t->getChildByName("hitArea_touch"));
    // Far enough to the right to lie outside the tile's hit area.
    const rt::Point out{in.x + 1000, in.y};
    // Pressed, moved out: restored, nothing reported.
    EXPECT_TRUE(t->touchDown(in));
    // A pressed tile is darkened to 0.7; leaving the hit area restores the full lightness and
    // cancels the press, so the release below reports nothing even though it is back inside.
    EXPECT_DOUBLE_EQ(t->colorTransform().redMultiplier, 0.7);
    t->touchMove(out);
    EXPECT_DOUBLE_EQ(t->colorTransform().redMultiplier, 1);
    t->touchUp(in);
    EXPECT_EQ(t->selectNotifi, 0);
    // A release anywhere counts once the press stayed inside.
    EXPECT_TRUE(t->touchDown(in));
    // touchUp does not judge its own point: only a touchMove that leaves the area cancels. The
    // notice then holds the number of the tile, here 1.
    t->touchUp(out);
    EXPECT_EQ(t->selectNotifi, 1);
    EXPECT_FALSE(t->touchDown(out));
    // A locked tile refuses the press.
    auto* locked = p->tile(6);
    EXPECT_FALSE(locked->touchDown(centre(*locked->getChildByName("hitArea_touch"))));
}

TEST_F(SelectTest, SelectionPulsesAndAlternatesThePictureAndDeselectionResets) {
    auto p = shownPage(1);
    p->startStageSelectAnim(2);
    auto* t = p->tile(2);
    EXPECT_TRUE(t->getChildByName("mc_selectFrame")->visible());
    // The pulse has grown to 1.04 after five steps; the five steps of the next loop complete the
    // ten after which the second picture shows.
    for (int k = 0; k < 5; ++k) p->play_loop();
    EXPECT_DOUBLE_EQ(t->scaleX(), 1.04);
    for (int k = 5; k < 10; ++k) p->play_loop();
    EXPECT_EQ(t->pictureIndex(), 2) << "the picture changes every 10 frames";
    // Selecting another tile on the page is what deselects the first, so the caller needs no
    // separate reset.
    p->startStageSelectAnim(3);
    EXPECT_EQ(t->scaleX(), 1);
    EXPECT_EQ(t->pictureIndex(), 1);
    EXPECT_FALSE(t->getChildByName("mc_selectFrame")->visible());
    EXPECT_EQ(p->selectStageNo, 3);
}

TEST_F(SelectTest, ASelectedTileWaitingForItsStampNeitherPulsesNorChangesItsPicture) {
    setStage(2, ConstantTag::STEP_CLEAR_TAIKI);
    auto p = shownPage(1);
    p->startStageSelectAnim(2);
    // Twelve steps go beyond both points at which a selected tile would otherwise change: the
    // pulse within the first five and the picture at the tenth.
    for (int k = 0; k < 12; ++k) p->tile(2)->play_loop();
    EXPECT_EQ(p->tile(2)->scaleX(), 1);
    EXPECT_EQ(p->tile(2)->pictureIndex(), 1);
}

TEST_F(SelectTest, TwoOpeningsOnOnePageMakeTheHigherSlotTheCurrentStage) {
    // Stage 6 is set before stage 4 so that the result follows the slot and not the order in which
    // the states were set. Both flips start in the same check, but only the higher number is
    // returned and stored.
    setStage(6, ConstantTag::STEP_KAIHO_TAIKI);
    setStage(4, ConstantTag::STEP_KAIHO_TAIKI);
    auto p = shownPage(1);
    EXPECT_EQ(p->kaihoAnimCheck(), 6);
    EXPECT_EQ(main->pro->stageSelectNo, 6);
    EXPECT_TRUE(p->tile(4)->isKaihoAnim());
}

TEST_F(SelectTest, ATapIsCollectedFromTheTilesAndOnlyAfterTheSlide) {
    auto p = makePage(1);
    p->startFirstMove();
    auto* t = p->tile(2);
    // The notice is written directly, standing in for a finished tap, so the test covers only how
    // the page collects it.
    t->selectNotifi = 2;
    p->play_loop();
    EXPECT_EQ(p->selectNotifi, 0) << "nothing reaches the page while it slides";
    while (p->isMove()) p->play_loop();
    // The loop above ends with the step that finishes the slide; this further step makes sure that
    // the page has looked at its tiles once while at rest.
    p->play_loop();
    EXPECT_EQ(p->selectNotifi, 2);
    // Collecting clears the tile's notice, so one tap reaches the page once.
    EXPECT_EQ(t->selectNotifi, 0);
}

TEST_F(SelectTest, CardStripShowsTheStagesCardsFromCellOne) {
    // Stage 1 has its cards as the table says; own cards 1 and 3 of it.
    const int n = main->dataTables->getStickerNum(1);
    // Card 3 has to lie inside the strip, or its cell would be hidden and the check for ownership
    // would prove nothing.
    ASSERT_GE(n, 3);
    main->pro->forceStickerStat(1, ConstantTag::STICKER_STEP_KAIHO);
    main->pro->forceStickerStat(3, ConstantTag::STICKER_STEP_KAIHO);
    auto p = makePage(1);
    auto strip = p->tile(1)->child<CardAcquisitionInfo>("mc_cardFrame");
    ASSERT_TRUE(strip);
    for (int i = 1; i <= CardAcquisitionInfo::CELLS; ++i) {
        SCOPED_TRACE(i);
        auto* c = strip->cell(i);
        EXPECT_EQ(c->visible(), i <= n);
        if (i <= n) {
            EXPECT_EQ(c->x(), strip->cell(1)->x() + 20 * (i - 1));
        }
        // Checked for the hidden cells as well: a cell beyond the stage's cards must not read as
        // owned.
        EXPECT_EQ(c->isPossessed(), i == 1 || i == 3);
    }
    // Removing the strip drops its cells, and cell() then returns null, so a cell pointer must not
    // be kept beyond this call.
    strip->remove();
    EXPECT_EQ(strip->cell(1), nullptr);
}

TEST_F(SelectTest, QuizTileHasNoStripAndItsStampWaitsForTheFrameChange) {
    setStage(ConstantTag::LAST_STAGE, ConstantTag::STEP_CLEAR_TAIKI);
    auto p = shownPage(6);
    auto* t = dynamic_cast<StageFrameQuiz*>(p->tile(1));
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->getChildByName("mc_cardFrame")->visible());
    t->startClearAnim();
    EXPECT_TRUE(main->pro->isStageCleared(ConstantTag::LAST_STAGE));
    EXPECT_TRUE(t->isClearAnim());
    auto change = t->child<rt::MovieClip>("anim_clearFrameChange");
    auto mark = t->getChildByName("mc_clearMark");
    // This local hides the fixture's frames(n), which is why the test calls rt->runFrame()
    // directly.
    int frames = 0;
    // The clip runs on the runtime's ticks; the tile waits fps frames on its last frame.
    main->addEventListener(rt::ev::ENTER_FRAME, [&](rt::Event&) { t->play_loop(); });
    // The cap of 100 keeps a clip that never reaches its last frame from hanging the test; the
    // assertion after the loop reports that case.
    while (change->currentFrame() < change->totalFrames() && frames < 100) {
        rt->runFrame();
        ++frames;
    }
    ASSERT_LT(frames, 100) << "the frame change stops on its last frame";
    EXPECT_TRUE(t->isFrameChanging()) << "the first frame on the last frame counts as one";
    // The arrival already counted as one, so at 24 frames per second these 22 runs bring the count
    // to 23 and the change is still on. The next run is the 24th, which ends it and plays the
    // first stamp frame.
    for (int k = 1; k < main->fps - 1; ++k) rt->runFrame();
    EXPECT_TRUE(t->isFrameChanging());
    rt->runFrame();
    EXPECT_FALSE(t->isFrameChanging());
    EXPECT_DOUBLE_EQ(mark->scaleX(), 3.39) << "the stamp's first frame in the same step";
    EXPECT_EQ(t->pictureIndex(), 1);
}

TEST_F(SelectTest, BonusConditionsShowWhatIsMetWhileTheBonusStageIsLocked) {
    setStage(ConstantTag::LAST_STAGE, ConstantTag::STEP_CLEAR_TAIKI);
    ownCards(99);
    auto p = makePage(7);
    auto* t = dynamic_cast<StageFrameSecret*>(p->tile(1));
    ASSERT_TRUE(t);
    auto panel = t->conditions();
    EXPECT_EQ(panel->parent(), p.get()) << "moved onto the page";
    // With the last stage still waiting for its stamp and 99 cards owned, the first condition
    // already reads as met and the second does not.
    EXPECT_EQ(panel->child<rt::MovieClip>("mc_conditions1")->currentFrame(), StageFrameSecret::CONDITIONS_ACHIEVED);
    EXPECT_EQ(panel->child<rt::MovieClip>("mc_conditions2")->currentFrame(), StageFrameSecret::CONDITIONS_NOT_ACHIEVED);
    EXPECT_FALSE(t->getChildByName("mc_stageTitle")->visible());
    p->remove();

    // Opening pending at set-up: no panel; the flip ends with the title shown.
    setStage(ConstantTag::BONUS_STAGE, ConstantTag::STEP_KAIHO_TAIKI);
    auto q = shownPage(7);
    auto* b = dynamic_cast<StageFrameSecret*>(q->tile(1));
    EXPECT_FALSE(b->conditions()->visible());
    q->kaihoAnimCheck();
    // Counting from 0 up to and including fps gives fps + 1 steps: the turning frames and the
    // landing step that shows the title.
    for (int k = 0; k <= main->fps; ++k) q->play_loop();
    EXPECT_TRUE(b->getChildByName("mc_stageTitle")->visible());
}

TEST_F(SelectTest, ATileBeyondTheTableStaysHiddenAndDeaf) {
    // Built directly, without the catalogue or a page, so every call below meets a tile that
    // set-up left inactive and must return without effect.
    StageFrameRain t;
    t.setStageInit(40);
    EXPECT_FALSE(t.visible());
    EXPECT_FALSE(t.isActive());
    t.startClearAnim();
    t.startKaihoAnim();
    t.startSelectAnim();
    EXPECT_FALSE(t.isClearAnim() || t.isKaihoAnim() || t.isSelectAnimActive());
    EXPECT_FALSE(t.touchDown({0, 0}));
    t.touchUp({0, 0});
    EXPECT_EQ(t.selectNotifi, 0);
}

// A page whose drawing holds a back decoration: it rests untappable with every clip in
// it stopped until started from "ANIM_START"; its end rests on the last frame.
TEST_F(SelectTest, BackDecorationOfAPageRestsUntilStarted) {
    // The fixture class, its symbols and the link between clips and classes all have to be in
    // place before create is called with the name.
    zvtest::addCatalogueFixtures();
    rt->assets().loadSymbols(zvtest::catalogueFixtureSymbols());
    ClassCatalogue::get().registerClips(rt->assets());
    auto page = ClassCatalogue::get().create<FixtureSelectPage>("FixtureSelectPage");
    ASSERT_TRUE(page);
    main->addChild(page);
    page->setPageInit(1);
    ASSERT_TRUE(page->backDecoration);
    auto& deco = *page->backDecoration;
    auto sparkle = std::dynamic_pointer_cast<rt::MovieClip>(deco.getChildByName("anim_sparkle"));
    ASSERT_TRUE(sparkle);
    EXPECT_FALSE(deco.mouseEnabled());
    EXPECT_FALSE(deco.mouseChildren());
    EXPECT_FALSE(deco.isAnim());
    EXPECT_FALSE(sparkle->isPlaying());
    // Three runtime frames would have moved a playing clip, so staying on frame 1 shows that the
    // decoration and the clip inside it are really stopped.
    frames(3);
    EXPECT_EQ(deco.currentFrame(), 1);
    EXPECT_EQ(sparkle->currentFrame(), 1);

    // Hidden first, to show that startAnim makes the decoration visible by itself.
    deco.hide();
    deco.startAnim();
    EXPECT_TRUE(deco.visible());
    EXPECT_EQ(deco.currentFrame(), deco.frameOfLabel(BackDecorationBase::ANIM_START));
    EXPECT_TRUE(deco.isAnim());
    frames(2);
    EXPECT_EQ(deco.currentFrame(), deco.frameOfLabel(BackDecorationBase::ANIM_START) + 2);
    deco.endAnim();
    EXPECT_EQ(deco.currentFrame(), deco.totalFrames());
    EXPECT_FALSE(deco.isAnim());
    deco.hide();
    EXPECT_FALSE(deco.visible());
    EXPECT_EQ(page->tileCount(), 1) << "the decoration is no tile";
    page->remove();
}
