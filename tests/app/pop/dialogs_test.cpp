// The dialogs of the select screen driven through their loops: the review prompt's
// answers and states, the clear notice's forms, the sliders at and beyond their ends
// and a gauge drawn without width, and the scene's choice of notices.
#include <algorithm>
#include <string>
#include <vector>

#include "lib/ConstantTag.h"
#include "pop_fixture.h"
#include "rt/core/text_field.h"
#include "rt/sound/sound_log.h"
#include "src/pop/BaseSoundSlider.h"
#include "src/pop/ClearPop.h"
#include "src/pop/ReviewPop.h"
#include "src/pop/SettingPop.h"
#include "src/scene/TitleSelectScene.h"
#include "src/title/TitleMC.h"
#include "system/ClassCatalogue.h"

namespace {

// Each test sets up main's shared state first, then builds a dialog with opened, taps it with
// press, and reads the outcome from main and from the dialog's drawn parts. The dialogs act on a
// tap inside playLoop, so nothing happens unless frames run between the steps.
struct DialogsTest : poptest::PopFixture {
    template <class P>
    std::shared_ptr<P> opened() {
        auto p = std::make_shared<P>();
        main->addChild(p);
        // Stepped every frame, as its owner steps it.
        std::weak_ptr<P> weak = p;
        // The listener is held by the dialog itself, so a shared_ptr captured here would form a
        // cycle and the dialog would never be freed. The weak pointer is locked just for the
        // length of one step.
        p->addEventListener(rt::ev::ENTER_FRAME, [weak](rt::Event&) {
            if (auto q = weak.lock()) q->playLoop();
        });
        p->popOpen();
        // Taps are dropped while a dialog animates open; these ten frames plus the three that
        // press waits carry it past the opening.
        frames(10);
        return p;
    }
    // Taps the button of the open dialog and steps its loop once the tap is in.
    void press(rt::DisplayObjectContainer& pop, const std::string& path) {
        // Paths are given below mc_dialog. The assertion on the next line returns from press
        // alone, so after a wrong path the calling test still runs on.
        auto b = pop.findByPath("mc_dialog." + path);
        ASSERT_TRUE(b) << path;
        frames(3);  // the buttons' double-press guard
        tap(*b);
    }
    // The screen must exist in the drawing, hidden or not, because the found object is used
    // directly.
    bool shown(rt::DisplayObjectContainer& pop, const std::string& screen) {
        return pop.findByPath("mc_dialog." + screen)->visible();
    }
    // Sets cards 1 to n, so calls add up: after ownCards(99), ownCards(100) sets the first 99
    // again and adds card 100.
    void ownCards(int n) {
        for (int i = 1; i <= n; ++i) main->pro->forceStickerStat(i, ConstantTag::STICKER_STEP_KAIHO);
    }
};

}  // namespace

// Checks one answer path per row: the state before, the stage that picks the prompt, the taps in
// order, then the stored state and the visible screen after the last tap.
TEST_F(DialogsTest, ReviewAnswersSetTheReviewState) {
    struct Case {
        int before;
        bool lastStage;  // stage 30 cleared: the second prompt
        std::vector<std::string> taps;
        int after;
        const char* screen;
    };
    // The answer itself stores the new state, before the review screen is answered:
    // mc_question.button_omosiro alone takes 0 to 1, button_review then makes it 100, and
    // button_noReview leaves it at 1.
    const Case cases[] = {
        {0, false, {"mc_question.button_mada"}, 1, "mc_end"},
        {0, false, {"mc_question.button_tumarana"}, 1, "mc_end"},
        {0, false, {"mc_question.button_omosiro"}, 1, "mc_review"},
        {0, false, {"mc_question.button_omosiro", "mc_review.button_review"}, 100, "mc_end"},
        {0, false, {"mc_question.button_omosiro", "mc_review.button_noReview"}, 1, "mc_end"},
        {1, true, {"mc_lastQuestion.button_god"}, 2, "mc_review"},
        {1, true, {"mc_lastQuestion.button_sokosoko"}, 2, "mc_review"},
        {1, true, {"mc_lastQuestion.button_omosiro", "mc_review.button_review"}, 100, "mc_lastEnd"},
        // A second-prompt answer in REVIEW_NOT, or a first-prompt one in REVIEW_ONCE, ends all prompting.
        {0, true, {"mc_lastQuestion.button_god"}, 100, "mc_review"},
        {1, false, {"mc_question.button_mada"}, 100, "mc_end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taps.front() + " from state " + std::to_string(c.before));
        // A new Pro for each row keeps the review state of the row before from carrying over.
        main->pro = std::make_shared<Pro>();
        main->pro->createPlayData();
        main->dataTables = std::make_shared<Tables>(*main->dataTables);
        main->pro->addToPlayData();
        // Rows that start at 0 skip this and rely on new play data reading 0.
        if (c.before) main->pro->setReviewFlg(c.before);
        // The stage has to be set before the dialog is made, because lastStageMode is checked
        // before the first tap.
        setStage(30, c.lastStage ? ConstantTag::STEP_CLEAR : ConstantTag::STEP_TAIKI);
        auto pop = opened<ReviewPop>();
        EXPECT_EQ(pop->lastStageMode, c.lastStage ? 1 : 0);
        for (const auto& t : c.taps) press(*pop, t);
        EXPECT_EQ(main->pro->reviewStat(), c.after);
        EXPECT_TRUE(shown(*pop, c.screen));
        pop->remove();
        // Taken off main as well, since the next row adds its own dialog to the same root.
        main->removeChild(pop);
    }
}

TEST_F(DialogsTest, ReviewClosesOnlyFromAnEndScreenAndStaysOpenOverTheAppWall) {
    main->domain = "example.test";
    main->adManager->useJishaWall(nullptr, nullptr, nullptr);
    setStage(30, ConstantTag::STEP_CLEAR);
    // Stage 30 cleared together with REVIEW_ONCE brings up the second prompt, which is why the
    // paths below start at mc_lastQuestion.
    main->pro->setReviewFlg(ConstantTag::REVIEW_ONCE);
    auto pop = opened<ReviewPop>();
    press(*pop, "mc_lastQuestion.button_god");
    press(*pop, "mc_review.button_noReview");
    press(*pop, "mc_lastEnd.button_jisya");
    EXPECT_TRUE(main->adManager->isShownJishaWall());
    // Opening the wall must not start the close: the dialog still stands on mc_lastEnd behind it
    // and can be closed from there afterwards.
    EXPECT_TRUE(pop->isOpen());
    EXPECT_TRUE(shown(*pop, "mc_lastEnd"));
    // The wall covers the screen until the player closes it.
    main->adManager->closeJishaWall();
    press(*pop, "mc_lastEnd.button_close");
    // The close runs for ten frames and isOpen stays true until it ends, so twelve frames are
    // enough.
    frames(12);
    EXPECT_FALSE(pop->isOpen());
    pop->remove();
}

// With 99 cards the first form shows 100 - 99 = 1 as the number missing; at 100 nothing is missing
// and the second form takes its place.
TEST_F(DialogsTest, ClearNoticeCountsTheCardsMissingToAHundred) {
    ownCards(99);
    auto one = opened<ClearPop>();
    EXPECT_TRUE(shown(*one, "clearPop1"));
    EXPECT_FALSE(shown(*one, "clearPop2"));
    EXPECT_EQ(std::dynamic_pointer_cast<rt::TextField>(one->findByPath("mc_dialog.clearPop1.nokoriText"))->text(), "1");
    press(*one, "clearPop1.okBtn");
    frames(12);
    EXPECT_FALSE(one->isOpen());
    one->remove();
    ownCards(100);
    auto two = opened<ClearPop>();
    EXPECT_TRUE(shown(*two, "clearPop2"));
    EXPECT_FALSE(shown(*two, "clearPop1"));
    two->remove();
}

TEST_F(DialogsTest, SlidersShowTheStoredVolumesAndStopAtTheirEnds) {
    // Set before the dialog is made, so the text and the handler must come from the stored value:
    // 0.75 reads "75" and puts the handler at three quarters of the gauge.
    main->soundMaster->bgmVol(0.75);
    auto pop = opened<SettingPop>();
    auto& bgm = *pop->bgmSlider;
    EXPECT_EQ(bgm.child<rt::TextField>("txt_vol")->text(), "75");
    EXPECT_DOUBLE_EQ(bgm.getChildByName("mc_handler")->x(), bgm.gaugeWidth() * 0.75);
    auto gauge = bgm.getChildByName("mc_gauge");
    // Input records carry stage coordinates, while the tests think in distances along the gauge.
    auto at = [&](double localX) { return gauge->localToGlobal({localX, 0}); };
    // The frames after each record let the slider's loop handle the press, the move and the
    // release one after the other.
    auto drag = [&](double fromX, double toX) {
        auto a = at(fromX), b = at(toX);
        rt->input().push({rt::InputRecord::Kind::Press, a.x, a.y});
        frames(3);
        rt->input().push({rt::InputRecord::Kind::Move, b.x, b.y});
        frames(3);
        rt->input().push({rt::InputRecord::Kind::Release, b.x, b.y});
        frames(3);
    };
    // Past the gauge's ends but inside the dialog (leaving the dialog ends the press).
    drag(10, bgm.gaugeWidth() + 100);
    EXPECT_EQ(main->soundMaster->bgmVol(), 1);
    EXPECT_EQ(bgm.child<rt::TextField>("txt_vol")->text(), "100");
    EXPECT_DOUBLE_EQ(bgm.getChildByName("mc_handler")->x(), bgm.gaugeWidth());
    // Ends 40 to the left of the gauge's start, where an unlimited ratio would be negative; the
    // volume has to stop at 0.
    drag(bgm.gaugeWidth() - 10, -40);
    EXPECT_EQ(main->soundMaster->bgmVol(), 0);
    EXPECT_EQ(bgm.child<rt::TextField>("txt_vol")->text(), "0");
    pop->remove();
}

TEST_F(DialogsTest, ASliderDragThatLeavesThePanelKeepsItsPressUntilTheScreensEdge) {
    rt::SoundLog sounds;
    // The log is a local object, so it has to be unhooked again before the test returns.
    rt->sound().setLog(&sounds);
    // Starting at full volume means the 0.5 below can only come from the drag.
    main->soundMaster->seVol(1);
    auto pop = opened<SettingPop>();
    auto& se = *pop->seSlider;
    auto gauge = se.getChildByName("mc_gauge");
    const auto from = gauge->localToGlobal({se.gaugeWidth() - 10, 0});
    const auto half = gauge->localToGlobal({se.gaugeWidth() / 2, 0});
    auto panel = pop->findByPath("mc_dialog");
    // The box is read in the panel's own coordinates, so its lower edge goes through localToGlobal
    // before it is compared with the stage height.
    const auto box = panel->getBounds(nullptr);
    // Straight down from the gauge's middle, past the panel, over the dialog's backdrop.
    const double belowPanel = panel->localToGlobal({0, box.y + box.height}).y + 100;
    // The point must still lie on the stage; otherwise the test would cover leaving the screen
    // instead of leaving the panel.
    ASSERT_LT(belowPanel, Main::stageHeight);
    auto seButtons = [&] {
        // The space after the name keeps longer names such as SE_BUTTON_2 out of the count.
        return std::count_if(sounds.entries().begin(), sounds.entries().end(),
                             [](const rt::SoundLog::Entry& e) { return e.line.rfind("play SE_BUTTON ", 0) == 0; });
    };
    rt->input().push({rt::InputRecord::Kind::Press, from.x, from.y});
    frames(3);
    rt->input().push({rt::InputRecord::Kind::Move, half.x, belowPanel});
    frames(3);
    // Just the x of the pointer counts: it is half the gauge's width from the start, however far
    // below the gauge it is.
    EXPECT_DOUBLE_EQ(main->soundMaster->seVol(), 0.5) << "the move off the panel still sets the volume";
    rt->input().push({rt::InputRecord::Kind::Release, half.x, belowPanel});
    frames(3);
    EXPECT_EQ(seButtons(), 1) << "the release off the panel plays the slider's sound";
    EXPECT_EQ(se.child<rt::TextField>("txt_vol")->text(), "50");
    pop->remove();
    rt->sound().setLog(nullptr);
}

TEST_F(DialogsTest, AGaugeDrawnWithoutWidthLeavesTheVolumeAsItWas) {
    auto made = std::make_shared<SoundBgmSlider>();
    auto& slider = *made;
    main->addChild(made);
    // The mask is squeezed before checkAlreadyInstalled, after which gaugeWidth reads 0. A press 5
    // along the gauge then has no ratio, since it would be 5 divided by 0.
    slider.getChildByName("mc_gaugeMask")->setScaleX(0);
    slider.checkAlreadyInstalled();
    ASSERT_EQ(slider.gaugeWidth(), 0);
    // A value between the ends, so that a fall to 0 or a jump to 1 would both be noticed.
    main->soundMaster->bgmVol(0.4);
    rt::MouseEvent e(rt::ev::MOUSE_DOWN);
    auto p = slider.localToGlobal({5, 0});
    e.stageX = p.x;
    e.stageY = p.y;
    // The slider is not stepped by a listener here, so the press and one loop are called by hand,
    // in the order a frame would bring them.
    slider.onDown(e);
    slider.playLoop();
    EXPECT_DOUBLE_EQ(main->soundMaster->bgmVol(), 0.4);
    EXPECT_TRUE(logged("gauge mask has no width"));
}
