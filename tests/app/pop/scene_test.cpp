// The title and select scene stepped frame by frame: its notice rules (one at a time, in
// order, none used up unseen) and the stamp and opening sequence with its waits.
#include "lib/ConstantTag.h"
#include "pop_fixture.h"
#include "src/pop/CardCompletePop.h"
#include "src/pop/ClearPop.h"
#include "src/pop/RegardingAdPop.h"
#include "src/pop/ReviewPop.h"
#include "src/scene/TitleSelectScene.h"
#include "src/select/SelectPageBase.h"
#include "src/select/StageFrameBase.h"
#include "src/title/TitleMC.h"

namespace {

struct SceneTest : poptest::PopFixture {
    std::shared_ptr<TitleSelectScene> scene;
    void start() {
        scene = std::make_shared<TitleSelectScene>();
        main->addChild(scene);
        scene->_start();
    }
    void TearDown() override {
        if (scene) {
            scene->_remove();
            scene->_delete();
        }
        scene.reset();
        PopFixture::TearDown();
    }
    // Frames until the scene is in its select state (at most n).
    int untilSelect(int n = 200) {
        int i = 0;
        while (scene->sceneStat != TitleSelectScene::STAT_SELECT && i < n) {
            frames(1);
            ++i;
        }
        return i;
    }
};

}  // namespace

TEST_F(SceneTest, ADueClearNoticeWaitsThroughTheTitleAndStoreReviewMode) {
    setStage(ConstantTag::LAST_STAGE, ConstantTag::STEP_CLEAR);
    start();
    frames(30);
    EXPECT_EQ(scene->sceneStat, TitleSelectScene::STAT_TITLE);
    EXPECT_EQ(main->pro->clearpopState(), 0) << "not asked on the title";
    main->adManager->setSinsaMode(true);
    scene->title->startTitleEndAnim();
    untilSelect();
    frames(30);
    EXPECT_FALSE(scene->clearPop);
    EXPECT_EQ(main->pro->clearpopState(), 0) << "not asked in store-review mode";
    main->adManager->setSinsaMode(false);
    frames(1);
    ASSERT_TRUE(scene->clearPop);
    EXPECT_TRUE(scene->clearPop->isOpen());
    EXPECT_EQ(main->pro->clearpopState(), 1);
    EXPECT_FALSE(main->pro->isDirty()) << "the advanced notice state was saved in the same frame";
}

TEST_F(SceneTest, StoreReviewModeOpensOnlyTheCertificate) {
    for (int s = 1; s <= ConstantTag::NORMAL_STAGE_MAX; ++s) setStage(s, ConstantTag::STEP_CLEAR);
    for (int n = 1; n <= main->pro->stickerMax(); ++n) main->pro->forceStickerStat(n, ConstantTag::STICKER_STEP_KAIHO);
    main->adManager->setSinsaMode(true);
    main->pro->enableTitleEnd();
    main->domain = "example.test";
    start();
    untilSelect();
    frames(2);
    ASSERT_TRUE(scene->cardCompletePop);
    EXPECT_TRUE(scene->cardCompletePop->isOpen());
    EXPECT_TRUE(main->pro->isStickerComplete());
    EXPECT_NE(scene->cardCompletePop->shareMessage.find("あなたは131枚\n"), std::string::npos);
    EXPECT_NE(scene->cardCompletePop->shareMessage.find("よろしくね！\n\nアプリ→https://example.test/"), std::string::npos);
    frames(10);
    scene->cardCompletePop->closeCommon();
    frames(40);
    EXPECT_FALSE(scene->cardCompletePop->isOpen());
    EXPECT_FALSE(scene->reviewPop);
    EXPECT_FALSE(scene->regardingAdPop);
    EXPECT_FALSE(scene->clearPop);
}

TEST_F(SceneTest, StampThenOpeningWithTheirWaitsThenTheNewStageIsSelected) {
    main->pro->enableTitleEnd();
    setStage(1, ConstantTag::STEP_CLEAR_TAIKI);
    setStage(6, ConstantTag::STEP_KAIHO_TAIKI);
    start();
    // The title was passed in this run: the select screen slides in at once.
    EXPECT_TRUE(scene->title->startFlg);
    EXPECT_TRUE(main->adManager->isShownFooter());
    while (scene->sceneStat != TitleSelectScene::STAT_CLEAR_CHECK) frames(1);
    SelectPageBase& page = *scene->page(1);
    const int half = int(main->fps * 0.5);
    frames(half - 1);
    EXPECT_FALSE(page.isClearAnim());
    frames(1);
    EXPECT_TRUE(page.isClearAnim()) << "the stamp starts after half a second";
    EXPECT_EQ(scene->popAfterDelay, int(main->fps * 0.8));
    while (scene->sceneStat != TitleSelectScene::STAT_KAIHO_CHECK) frames(1);
    frames(half);
    EXPECT_TRUE(page.isKaihoAnim());
    EXPECT_EQ(scene->selectStageNo, 6);
    EXPECT_FALSE(page.tile(6)->isSelectAnimActive()) << "it pulses once its flip has ended";
    while (scene->sceneStat != TitleSelectScene::STAT_SELECT) frames(1);
    EXPECT_TRUE(page.tile(6)->isSelectAnimActive());
    EXPECT_FALSE(scene->getChildByName("button_right")->visible()) << "the arrows wait for the delay";
    frames(int(main->fps * 0.8) + 1);
    EXPECT_TRUE(scene->getChildByName("button_right")->visible());
}

TEST_F(SceneTest, APageStillSlidingOutWhenTheNextMoveStartsGoesOnSliding) {
    main->pro->enableTitleEnd();
    start();
    untilSelect();
    ASSERT_EQ(scene->pageNo, 1);
    auto& right = *scene->getChildByName("button_right");
    frames(3);  // the buttons' double-press guard
    tap(right);
    ASSERT_EQ(scene->sceneStat, TitleSelectScene::STAT_SELECT_PAGE_MOVE);
    frames(1);
    tap(right);  // during the move: the next one starts at once
    ASSERT_EQ(scene->pageNo, 3);
    SelectPageBase& first = *scene->page(1);
    ASSERT_TRUE(first.isMove()) << "page 1 has not left yet";
    const double x = first.x();
    frames(1);
    EXPECT_NE(first.x(), x) << "page 1 goes on sliding out";
    untilSelect();
    EXPECT_FALSE(first.isMove());
    EXPECT_FALSE(first.visible());
    EXPECT_DOUBLE_EQ(scene->page(3)->x(), 320);
}

TEST_F(SceneTest, APressOnTheFrameAMoveEndsInAStampCheckStillActs) {
    setStage(13, ConstantTag::STEP_CLEAR_TAIKI);  // page 3 waits for a stamp
    main->pro->enableTitleEnd();
    start();
    untilSelect();
    ASSERT_EQ(scene->pageNo, 1);
    auto& right = *scene->getChildByName("button_right");
    auto push = [&](rt::InputRecord::Kind kind) {
        auto b = right.getBounds(nullptr);
        auto c = right.localToGlobal({b.x + b.width / 2, b.y + b.height / 2});
        rt->input().push({kind, c.x, c.y});
    };
    frames(3);  // the buttons' double-press guard
    // Page 1 to page 2 (nothing waits there) measures the two delays: from a release
    // to the frame the scene acts on it, and from there to the frame the move ends.
    push(rt::InputRecord::Kind::Press);
    frames(1);
    push(rt::InputRecord::Kind::Release);
    int toAct = 0, toEnd = 0;
    while (scene->sceneStat != TitleSelectScene::STAT_SELECT_PAGE_MOVE && toAct < 10) {
        frames(1);
        ++toAct;
    }
    while (scene->sceneStat == TitleSelectScene::STAT_SELECT_PAGE_MOVE && toEnd < 40) {
        frames(1);
        ++toEnd;
    }
    ASSERT_EQ(scene->sceneStat, TitleSelectScene::STAT_SELECT);
    ASSERT_GT(toEnd, toAct + 1);
    frames(3);

    // Page 2 to page 3, the same move, ending in the stamp check; the next press is
    // acted on in the very frame the move ends.
    push(rt::InputRecord::Kind::Press);
    frames(1);
    push(rt::InputRecord::Kind::Release);
    frames(toAct);
    ASSERT_EQ(scene->pageNo, 3);
    frames(toEnd - toAct - 1);
    push(rt::InputRecord::Kind::Press);
    frames(1);
    push(rt::InputRecord::Kind::Release);
    frames(toAct);
    EXPECT_DOUBLE_EQ(scene->page(3)->x(), 320) << "page 3 arrived in this frame";
    EXPECT_EQ(scene->pageNo, 4) << "the press was not dropped";
    EXPECT_EQ(scene->sceneStat, TitleSelectScene::STAT_SELECT_PAGE_MOVE);
}

TEST_F(SceneTest, PagesAndSlotsOfStages) {
    struct Case {
        int stage, page, slot;
    };
    const Case cases[] = {{1, 1, 1}, {6, 1, 6}, {7, 2, 1}, {30, 5, 6}, {31, 6, 1}, {32, 7, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(TitleSelectScene::pageOfStage(c.stage), c.page) << c.stage;
        EXPECT_EQ(TitleSelectScene::slotOfStage(c.stage), c.slot) << c.stage;
    }
}
