// The bitmap cache and the display-tree disposer, and the pictures they share.
#include <gtest/gtest.h>

#include "input_fixture.h"
#include "lib/BitmapDataMaster.h"
#include "lib/McInBmpDisposer.h"
#include "rt/core/text_field.h"

using namespace input_test;

namespace {

struct InputBitmapCache : InputTest {
    std::shared_ptr<BitmapDataMaster> cache;
    std::shared_ptr<McInBmpDisposer> disposer;

    void SetUp() override {
        InputTest::SetUp();
        cache = std::make_shared<BitmapDataMaster>();
        cache->stageTagOf = [](int n) { return n == 1 ? std::string("RAIN") : "STAGE" + std::to_string(n); };
        cache->maximumStageNum = [] { return 20; };
        main->bitmapDataMaster = cache;
        disposer = std::make_shared<McInBmpDisposer>();
        main->mcInBmpDisposer = disposer;
    }
    void TearDown() override {
        main->bitmapDataMaster.reset();
        main->mcInBmpDisposer.reset();
        InputTest::TearDown();
    }
};

}  // namespace

TEST_F(InputBitmapCache, EachPictureIsMadeOncePerNameAndScale) {
    auto a = cache->getItemBmp("ITEM_BMP_RAIN_1", 0.38);
    ASSERT_TRUE(a);
    EXPECT_EQ(cache->getItemBmp("ITEM_BMP_RAIN_1", 0.38), a);
    EXPECT_EQ(a->width(), 46);  // ceil(120 × 0.38)
    EXPECT_EQ(a->height(), 38);
    auto one = cache->getItemBmp("ITEM_BMP_RAIN_1");
    EXPECT_NE(one, a);
    EXPECT_EQ(one->width(), 120);
    // The unscaled getter keeps its own entry, apart from the scaled one at 1.
    auto plain = cache->getStageBmpTag("ITEM_BMP_RAIN_1");
    EXPECT_NE(plain, one);
    EXPECT_EQ(cache->getStageBmpTag("ITEM_BMP_RAIN_1"), plain);
    EXPECT_EQ(cache->size(), 3u);
    EXPECT_EQ(BitmapDataMaster::scaleSuffix(1), "_100");
    EXPECT_EQ(BitmapDataMaster::scaleSuffix(0.38), "_38");
    EXPECT_EQ(BitmapDataMaster::scaleSuffix(0.56), "_56");

    // Names built from a stage's tag and other numbers.
    EXPECT_TRUE(cache->getCutInStageIconBmp(1));
    EXPECT_TRUE(cache->getStickerFrame(1));
    auto grey = cache->getCutInStageIconGrayBmp(1);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->getPixel32(3, 3), 0xFFB4B4B4u);
    EXPECT_NE(grey, cache->getCutInStageIconBmp(1));
}

TEST_F(InputBitmapCache, MissingAssetsAnswerNoneAndAreTriedAgain) {
    EXPECT_FALSE(cache->getItemBmp("ITEM_BMP_NONE_1", 0.38));
    EXPECT_FALSE(cache->getItemBmp("ITEM_BMP_NONE_1", 0.38));
    EXPECT_FALSE(cache->getStageBmp(5));                    // STAGE_BMP_STAGE5 does not exist
    EXPECT_FALSE(cache->getItemBmp("ITEM_BMP_RAIN_1", 0));  // a 0-pixel side cannot be made
    EXPECT_FALSE(cache->getStickerBmp(1));                  // no card lookup set
    EXPECT_EQ(cache->size(), 0u);
}

TEST_F(InputBitmapCache, SceneDeletionKeepsCachedPicturesAndReleasesTheScenesOwn) {
    auto scene = std::make_shared<rt::MovieClip>();
    main->addChild(scene);
    auto panel = std::make_shared<rt::MovieClip>();
    scene->addChild(panel);
    auto cached = cache->getItemBmp("ITEM_BMP_RAIN_1", 0.38);
    // One owner cleared its bitmap as it should; another forgot to.
    auto cleared = std::make_shared<rt::Bitmap>(cached);
    panel->addChild(cleared);
    cleared->setBitmapData(nullptr);
    auto forgot = std::make_shared<rt::Bitmap>(cached);
    panel->addChild(forgot);
    auto own = std::make_shared<rt::BitmapData>(50, 50, true, 0xFF00FF00);
    std::weak_ptr<rt::BitmapData> ownWatch = own;
    panel->addChild(std::make_shared<rt::Bitmap>(std::move(own)));
    auto shape = box(10, 10);
    scene->addChild(shape);
    auto text = std::make_shared<rt::TextField>();
    scene->addChild(text);
    panel->play();

    disposer->deleteDisplayObject(scene, false);

    EXPECT_EQ(scene->parent(), main.get());  // the detach flag was off
    EXPECT_EQ(scene->numChildren(), 0);
    EXPECT_EQ(panel->numChildren(), 0);
    EXPECT_FALSE(panel->isPlaying());
    EXPECT_FALSE(scene->isPlaying());
    EXPECT_FALSE(shape->parent());
    EXPECT_FALSE(forgot->bitmapData());
    // The cache still hands out an intact picture; the scene's own picture is gone.
    EXPECT_FALSE(cached->isDisposed());
    EXPECT_EQ(cached->width(), 46);
    EXPECT_EQ(cache->getItemBmp("ITEM_BMP_RAIN_1", 0.38), cached);
    EXPECT_TRUE(ownWatch.expired());

    // A shape or a text field given on its own is detached even with the flag off.
    auto lone = box(5, 5);
    main->addChild(lone);
    disposer->deleteDisplayObject(lone, false);
    EXPECT_FALSE(lone->parent());
}

TEST_F(InputBitmapCache, DisposerWalksAtMost500ChildrenPerContainer) {
    auto big = std::make_shared<rt::Sprite>();
    main->addChild(big);
    for (int i = 0; i < 600; ++i) big->addChild(std::make_shared<rt::Sprite>());
    auto first = big->getChildAt(0);
    auto last500 = big->getChildAt(499);
    auto kept = big->getChildAt(500);
    disposer->deleteDisplayObject(big);
    EXPECT_EQ(big->numChildren(), 100);
    EXPECT_EQ(big->getChildAt(0), kept);
    EXPECT_FALSE(first->parent());
    EXPECT_FALSE(last500->parent());
    EXPECT_FALSE(big->parent());
}

TEST(InputBitmapFilters, GreyBlurAndResizeWorkPixelByPixel) {
    rt::BitmapData src(3, 1, true, 0);
    src.setPixel32(0, 0, 0xFF306090);
    src.setPixel32(1, 0, 0xFF000000);
    auto g = BitmapDataMaster::grayScaleFilter(src);
    EXPECT_EQ(g->getPixel32(0, 0), 0xFF606060u);
    EXPECT_EQ(g->getPixel32(2, 0), 0u);
    auto b = BitmapDataMaster::blur(src, 3);
    EXPECT_EQ(b->getPixel32(0, 0), 0xFF183048u);  // the two visible pixels, averaged
    EXPECT_EQ(b->getPixel32(2, 0) & 0x00FFFFFFu, 0u);
    rt::BitmapData wide(641, 100);
    auto half = BitmapDataMaster::resizeBitmap(wide, 0.5, 0.5);
    EXPECT_EQ(half->width(), 321);
    EXPECT_EQ(half->height(), 50);
}
