// The dialogs of the play driven through their loops: the menu's layout without hints
// and its requests, the tutorial's fades, cues, replay and close, the item dialog's
// item view, count, logo and callback, and the photo dialog's copy, share text and
// hand-back.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lib/BitmapDataMaster.h"
#include "lib/ConstantTag.h"
#include "pop_fixture.h"
#include "rt/core/text_field.h"
#include "rt/raster/bitmap_data.h"
#include "rt/sound/sound_log.h"
#include "src/game/ItemMC.h"
#include "src/pop/CameraPop.h"
#include "src/pop/HowToPlayPop.h"
#include "src/pop/ItemGetPop.h"
#include "src/pop/MenuPop.h"
#include "system/MainShori.h"
#include "system/MyShare.h"
#include "system/PlatformExtensions.h"

namespace {

// Adds a sound log to the pop fixture. Tests make a dialog with stepped, open it themselves, since
// popOpen takes different arguments, and then compare state, timeline frames and logged sounds
// after a counted number of frames.
struct InGamePopsTest : poptest::PopFixture {
    rt::SoundLog sounds;

    void SetUp() override {
        PopFixture::SetUp();
        // Hooked after the base SetUp and unhooked before the base TearDown, so the runtime is
        // there for both calls and does not keep a pointer to the fixture's log.
        rt->sound().setLog(&sounds);
    }
    void TearDown() override {
        rt->sound().setLog(nullptr);
        PopFixture::TearDown();
    }
    // A dialog on the root, stepped every frame as its owner steps it; `loops` counts
    // the frames on which playLoop answered true.
    template <class P>
    std::shared_ptr<P> stepped() {
        auto p = std::make_shared<P>();
        main->addChild(p);
        std::weak_ptr<P> weak = p;
        // Captures the dialog weakly because the dialog owns this listener; a shared_ptr would
        // keep it alive for good.
        p->addEventListener(rt::ev::ENTER_FRAME, [this, weak](rt::Event&) {
            if (auto q = weak.lock()) loops += q->playLoop() ? 1 : 0;
        });
        return p;
    }
    // Paths start at the dialog itself: the tutorial's buttons lie directly on it, while the other
    // dialogs' paths name mc_dialog first.
    void press(rt::DisplayObjectContainer& pop, const std::string& path) {
        auto b = pop.findByPath(path);
        ASSERT_TRUE(b) << path;
        frames(3);  // the buttons' double-press guard
        tap(*b);
    }
    int played(const std::string& name) const {
        // The trailing space makes the match exact: "SE_BUTTON" does not count a line for
        // "SE_BUTTON_2".
        const std::string head = "play " + name + " ";
        return int(std::count_if(sounds.entries().begin(), sounds.entries().end(),
                                 [&](const rt::SoundLog::Entry& e) { return e.line.rfind(head, 0) == 0; }));
    }
    // The first stage with (or without) hints in the shipped tables.
    int stageWithHints(bool with) {
        // Stages are numbered from 1, so the 0 returned when none fits cannot be mistaken for a
        // stage.
        for (int n = 1; n <= main->pro->stageMax; ++n)
            if ((main->dataTables->getHintNum(n) > 0) == with) return n;
        return 0;
    }
    int loops = 0;
};

TEST_F(InGamePopsTest, MenuHidesTheHintButtonOnAStageWithoutHints) {
    struct Case {
        bool hints;
        bool hintShown;
        double retryY, stageY, shareY;
    };
    auto drawnY = [](MenuPop& m, const char* name) { return m.findByPath(std::string("mc_dialog.") + name)->y(); };
    // Without hints the three remaining buttons each move up by 28 to close up the gap: -65
    // becomes -93, 65 becomes 37 and 195 becomes 167.
    const Case cases[] = {{true, true, -65, 65, 195}, {false, false, -93, 37, 167}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hints ? "with hints" : "without hints");
        const int stage = stageWithHints(c.hints);
        ASSERT_GT(stage, 0) << "the shipped tables need a stage of each kind";
        // Selected before the menu is made and opened, since the layout depends on the selected
        // stage.
        main->pro->setStageSelectNo(stage);
        auto menu = stepped<MenuPop>();
        menu->popOpen();
        frames(10);
        EXPECT_EQ(menu->hintButton->visible(), c.hintShown);
        EXPECT_EQ(drawnY(*menu, "button_retry"), c.retryY);
        EXPECT_EQ(drawnY(*menu, "button_stage"), c.stageY);
        EXPECT_EQ(drawnY(*menu, "button_share"), c.shareY);
        menu->remove();
        // The menu of one case must leave the root before the next one is added.
        main->removeChild(menu);
    }
}

// The menu does not open the other dialogs itself: it leaves a request in openFlg for its owner
// and stays open. The test plays the owner by reading and clearing the flag.
TEST_F(InGamePopsTest, MenuAsksForHintAndShareAndStaysOpen) {
    main->pro->setStageSelectNo(stageWithHints(true));
    auto menu = stepped<MenuPop>();
    menu->popOpen();
    // A tap during the open animation is lost.
    frames(3);
    tap(*menu->hintButton);
    EXPECT_EQ(menu->openFlg, 0);
    frames(10);
    const std::pair<const char*, int> requests[] = {{"mc_dialog.button_hint", ConstantTag::POP_OPEN_HINT},
                                                     {"mc_dialog.button_share", ConstantTag::POP_OPEN_SHARE}};
    for (const auto& [path, flag] : requests) {
        SCOPED_TRACE(path);
        press(*menu, path);
        EXPECT_EQ(menu->openFlg, flag);
        // Cleared as an owner would do, so the next request cannot pass on the value left by the
        // last one.
        menu->openFlg = 0;
        EXPECT_TRUE(menu->isOpen());
        EXPECT_FALSE(menu->isAnimating());
    }
    press(*menu, "mc_dialog.button_close");
    frames(12);
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(menu->x(), BasePop::PARK_X);
    menu->remove();
}

// --- the tutorial ---

TEST_F(InGamePopsTest, TutorialFadesInStoppedThenRunsToItsEndButtons) {
    auto pop = stepped<HowToPlayPop>();
    EXPECT_FALSE(pop->findByPath("button_ok")->visible());
    pop->popOpen();
    // The tutorial opens by fading, not on the shared open timeline: popStat tells the fades from
    // the normal run, and taps count in the normal run.
    EXPECT_EQ(pop->alpha(), 0);
    EXPECT_EQ(pop->popStat, HowToPlayPop::STAT_FADE_IN);
    // A second opening changes nothing.
    frames(3);
    pop->popOpen();
    // Starting the fade again would have put alpha back to 0, so a value above 0.2 shows that the
    // second call was ignored.
    EXPECT_GT(pop->alpha(), 0.2);
    // Ten frames of fade with the timeline standing on frame 1, then the tutorial runs.
    frames(7);
    EXPECT_EQ(pop->alpha(), 1);
    EXPECT_EQ(pop->popStat, HowToPlayPop::STAT_NORMAL);
    EXPECT_TRUE(pop->isPlaying());
    // The run starts from frame 1, so FRAME_LAST frames are enough to reach the end, and the
    // checks below also show that it stops there.
    frames(HowToPlayPop::FRAME_LAST);
    EXPECT_EQ(pop->currentFrame(), HowToPlayPop::FRAME_LAST);
    EXPECT_FALSE(pop->isPlaying());
    EXPECT_TRUE(pop->findByPath("button_ok")->visible());
    EXPECT_TRUE(pop->findByPath("button_replay")->visible());
    // Every cue sounded once, the counted labels as their plain name.
    EXPECT_EQ(played("SE_BUTTON"), 3);  // SE_BUTTON, SE_BUTTON_2, SE_BUTTON_10
    EXPECT_EQ(played("SE_ITEM_GET"), 1);
    EXPECT_EQ(played("SE_CAMERA"), 1);

    // Replay: the end buttons go until the last frame again, and the cues sound again.
    sounds.clear();
    // The log was emptied first, so the count after the replay holds just the sounds of the second
    // run.
    press(*pop, "button_replay");
    EXPECT_TRUE(pop->isPlaying());
    EXPECT_FALSE(pop->findByPath("button_ok")->visible());
    EXPECT_FALSE(pop->findByPath("button_replay")->visible());
    frames(HowToPlayPop::FRAME_LAST);
    EXPECT_TRUE(pop->findByPath("button_ok")->visible());
    EXPECT_EQ(played("SE_ITEM_GET"), 1);

    // OK fades out over ten frames and ends hidden, parked, at full transparency again.
    press(*pop, "button_ok");
    EXPECT_EQ(pop->popStat, HowToPlayPop::STAT_FADE_OUT);
    // isOpen stays true through the fade, so an owner keeps waiting; it turns false on the tenth
    // frame.
    EXPECT_TRUE(pop->isOpen());
    frames(9);
    EXPECT_TRUE(pop->isOpen());
    frames(1);
    EXPECT_FALSE(pop->isOpen());
    EXPECT_FALSE(pop->visible());
    EXPECT_EQ(pop->x(), BasePop::PARK_X);
    EXPECT_EQ(pop->alpha(), 1);
    pop->remove();
}

TEST_F(InGamePopsTest, TutorialClosesMidwayWithEveryClipStopped) {
    auto pop = stepped<HowToPlayPop>();
    pop->popOpen();
    // The close button during the fade-in is dropped.
    frames(2);
    tap(*pop->findByPath("button_close"));
    EXPECT_EQ(pop->popStat, HowToPlayPop::STAT_FADE_IN);
    // Long enough to finish the fade-in and reach a part of the tutorial where the text bubble is
    // on the stage; the two assertions below make sure the run is still midway.
    frames(130);
    auto bubble = std::dynamic_pointer_cast<rt::MovieClip>(pop->findByPath("anim_textPop"));
    ASSERT_TRUE(bubble);
    ASSERT_TRUE(pop->isPlaying());
    press(*pop, "button_close");
    // Both frame numbers are noted right after the tap and compared five frames later, in the
    // middle of the fade-out.
    const int frame = pop->currentFrame(), bubbleFrame = bubble->currentFrame();
    EXPECT_FALSE(pop->isPlaying());
    // The bubble has a timeline of its own, so stopping the dialog alone would leave it moving.
    EXPECT_FALSE(bubble->isPlaying());
    frames(5);
    EXPECT_EQ(pop->currentFrame(), frame);
    EXPECT_EQ(bubble->currentFrame(), bubbleFrame);
    // With the five frames above this makes the ten of the fade-out.
    frames(5);
    EXPECT_FALSE(pop->isOpen());
    EXPECT_EQ(pop->alpha(), 1);
    pop->remove();
}

// --- the item dialog ---

TEST_F(InGamePopsTest, ItemDialogShowsCountAndLogoAnewAtEachOpening) {
    auto pop = stepped<ItemGetPop>();
    // It waits on "POP_OPEN", stopped, from the start.
    EXPECT_EQ(pop->currentFrame(), pop->frameOfLabel(BasePop::LABEL_OPEN));
    EXPECT_FALSE(pop->isPlaying());
    std::vector<int> handedBack;
    // Collects the item numbers so that both their values and the number of calls can be checked.
    pop->setItemCallBack([&](int no) { handedBack.push_back(no); });
    struct Case {
        int item, pieces;
        bool combined;
        bool countShown;
        const char* count;
        int logo;
    };
    // The count shows for separate pieces, so 3 gives "×3", and is hidden for a combined item or
    // for 0 pieces. The plain item after the combined one shows that the logo and count are set
    // again at each opening, not left from the last.
    const Case cases[] = {{2, 3, false, true, "×3", ItemGetPop::ITEM_NORMAL},
                          {5, 1, true, false, "", ItemGetPop::ITEM_UNION},
                          {4, 2, false, true, "×2", ItemGetPop::ITEM_NORMAL},
                          {1, 0, false, false, "", ItemGetPop::ITEM_NORMAL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        sounds.clear();
        pop->popOpen("RAIN", c.item, c.pieces, c.combined);
        EXPECT_EQ(played("SE_ITEM_GET"), 1);
        EXPECT_EQ(pop->itemNo, c.item);
        EXPECT_EQ(pop->numberPiecesTxt->visible(), c.countShown);
        // For a hidden count the text is left unchecked, as the empty string in the row is just a
        // filler.
        if (c.countShown) {
            EXPECT_EQ(pop->numberPiecesTxt->text(), c.count);
        }
        EXPECT_EQ(pop->logoMC->currentFrame(), c.logo);
        // A close tap while it opens does nothing; once it stands, one tap closes.
        frames(1);
        tap(*pop->findByPath("mc_dialog.button_close"));
        EXPECT_TRUE(pop->isOpen());
        frames(10);
        press(*pop, "mc_dialog.button_close");
        frames(12);
        EXPECT_FALSE(pop->isOpen());
        // Checked first because back() on an empty vector is undefined.
        ASSERT_FALSE(handedBack.empty());
        // The callback gets the number of the item shown, although itemNo has been reset to 0 by
        // the time the dialog is closed.
        EXPECT_EQ(handedBack.back(), c.item);
        EXPECT_EQ(pop->itemNo, 0);
    }
    // One call per opening: the taps dropped during the opening must not add any.
    EXPECT_EQ(handedBack.size(), std::size(cases));
    pop->remove();
}

TEST_F(InGamePopsTest, ItemDialogShowsTheItemThroughAnItemViewAndFreesIt) {
    main->pro->setStageSelectNo(1);
    auto pop = stepped<ItemGetPop>();
    // The drawn mc_item, a frame standing in for the item, gives way to an item view.
    auto view = std::dynamic_pointer_cast<ItemMC>(pop->findByPath("mc_dialog.mc_item"));
    ASSERT_TRUE(view) << "mc_item is an item view";
    EXPECT_FALSE(pop->findByPath("mc_dialog.mc_item.mc_itemFrame"));
    EXPECT_EQ(view->y(), -30);
    // The picture's key is made of the stage's tag and the item number, so for item 2 it ends in
    // "_2".
    const std::string tag = main->dataTables->getStageTag(1);
    pop->popOpen(tag, 2, 1, false);
    EXPECT_TRUE(view->isDisp());
    EXPECT_EQ(view->itemTag(), "ITEM_BMP_" + tag + "_2");
    EXPECT_EQ(view->itemNo(), 2);
    auto picture = std::dynamic_pointer_cast<rt::Bitmap>(view->getChildByName("itemBmp"));
    ASSERT_TRUE(picture);
    ASSERT_TRUE(picture->bitmapData());
    // Compares pointers, not pixels: the view shows the bitmap held by the master and no copy of
    // it.
    EXPECT_EQ(picture->bitmapData(), main->bitmapDataMaster->getItemBmp("ITEM_BMP_" + tag + "_2"));
    pop->remove();
    // The local view pointer keeps the object alive past remove, so its emptied child list can
    // still be read.
    EXPECT_EQ(view->numChildren(), 0) << "ItemMC.remove freed the picture";
}

// --- the photo dialog ---

TEST_F(InGamePopsTest, PhotoShareTextWritesOneDigitStagesFullWidth) {
    // The domain goes into the link of the text, so it is fixed here before shareText is called.
    main->domain = "example.test";
    const std::string tail = "\nアプリ→https://example.test/" + main->scheme + "\n#Zarvik5";
    // A single digit is written full width, so 7 becomes "７", while 12 keeps its plain digits.
    EXPECT_EQ(CameraPop::shareText(*main, 7), "ステージ ７ - " + main->dataTables->getStageName(7) + tail);
    EXPECT_EQ(CameraPop::shareText(*main, 12), "ステージ 12 - " + main->dataTables->getStageName(12) + tail);
}

TEST_F(InGamePopsTest, PhotoShowsTheLatestSnapshotReducedAndHandsBackItsTile) {
    main->pro->setStageSelectNo(3);
    auto pop = stepped<CameraPop>();
    std::vector<std::pair<int, int>> tiles;
    // The callback receives the same two numbers that popOpen was given, in the same order.
    pop->setCameraCallBack([&](int lr, int ud) { tiles.emplace_back(lr, ud); });
    // Two colours, one per opening, so a photo kept from the first opening would fail the second.
    const uint32_t colours[] = {0xFF336699, 0xFFCC3300};
    const std::pair<int, int> opened[] = {{2, 1}, {1, 3}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The snapshot has to be in place before popOpen, which makes the photo from it. The photo
        // is 0.8 of its size: 640 by 1120 becomes 512 by 896.
        main->pro->cameraBmp = std::make_shared<rt::BitmapData>(640, 1120, false, colours[i]);
        sounds.clear();
        pop->popOpen(opened[i].first, opened[i].second);
        EXPECT_EQ(played("SE_CAMERA"), 1);
        ASSERT_TRUE(pop->photo);
        EXPECT_EQ(pop->photo->width(), 512);
        EXPECT_EQ(pop->photo->height(), 896);
        // Reads the middle of the photo, away from its edges, where scaling might blend colours.
        EXPECT_EQ(pop->photo->getPixel32(256, 448), colours[i]);
        EXPECT_EQ(std::dynamic_pointer_cast<rt::TextField>(pop->findByPath("mc_dialog.txt_share"))->text(),
                  CameraPop::shareText(*main, 3));
        frames(10);
        press(*pop, "mc_dialog.button_close");
        frames(12);
        EXPECT_FALSE(pop->isOpen());
        // Grows by one with each close, so a missing or doubled call is caught in the round where
        // it happens.
        ASSERT_EQ(tiles.size(), size_t(i + 1));
        EXPECT_EQ(tiles.back(), opened[i]);
    }
    pop->remove();
}

// Records what goes to the share sheet, which closes at once.
struct RecordingShare : ShareExtension {
    bool isSupported() const override { return true; }
    std::string version() const override { return "test"; }
    // Reports the outcome and then the closing before it returns, so the caller's callbacks run
    // inside its own call to share.
    void share(const std::string& message, const std::shared_ptr<rt::BitmapData>& image,
               const std::optional<std::string>&, std::function<void(const ShareOutcome&)> outcome,
               std::function<void()> closed) override {
        messages.push_back(message);
        images.push_back(image);
        outcome({ShareOutcome::COMPLETED, "test", ""});
        closed();
    }
    std::vector<std::string> messages;
    std::vector<std::shared_ptr<rt::BitmapData>> images;
};

TEST_F(InGamePopsTest, PhotoSharesTheFullSnapshotAndStaysOpen) {
    auto sheet = std::make_shared<RecordingShare>();
    // The share extension is set for the whole process, so it is put back to null at the end, or
    // later tests would get this recorder.
    PlatformExtensions::setShare(sheet);
    auto shori = std::make_shared<MainShori>();
    shori->share = std::make_shared<MyShare>();
    // The share button's way to the sheet runs through these objects, which the test has to put on
    // main itself.
    main->mainShori = shori;
    main->pro->cameraBmp = std::make_shared<rt::BitmapData>(640, 1120, false, 0xFF00FF00);
    auto pop = stepped<CameraPop>();
    pop->popOpen(1, 1);
    frames(10);
    press(*pop, "mc_dialog.button_share");
    // Stops the test before the indexing below if nothing was shared, and also catches a second
    // share from one tap.
    ASSERT_EQ(sheet->messages.size(), 1u);
    EXPECT_EQ(sheet->messages[0], pop->shareStr);
    // The sheet gets the full snapshot itself, compared by pointer, and not the reduced photo that
    // the dialog shows.
    EXPECT_EQ(sheet->images[0], main->pro->cameraBmp);
    EXPECT_NE(sheet->images[0], pop->photo);
    EXPECT_TRUE(pop->isOpen());
    pop->remove();
    main->mainShori = nullptr;
    PlatformExtensions::setShare(nullptr);
}

}  // namespace
