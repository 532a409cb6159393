// The album scene's page jumps: the slider's page choice along the track, and a jump to
// a lower page that ends whatever the layout's resting x.
#include "result_fixture.h"

#include "src/scene/StickerScene.h"
#include "src/sticker/StickerListMC.h"

namespace {

struct AlbumScene : resulttest::ResultFixture {
    std::shared_ptr<StickerScene> scene;

    void start(double restingX) {
        scene = std::make_shared<StickerScene>();
        at(*scene, "mc_pageContainer.mc_dummyStickerList")->setX(restingX);
        main->addChild(scene);
        scene->_start();
        rt->runFrame();  // the start's jump to page 1
    }
    void TearDown() override {
        if (scene) {
            scene->_remove();
            scene->_delete();
            main->removeChild(scene);
        }
        scene.reset();
        ResultFixture::TearDown();
    }
};

TEST_F(AlbumScene, AJumpToALowerPageEndsOnTheRestingXWhateverTheLayout) {
    // The resting x of the layout (320), one at 0 and one left of it: each slide ends on
    // the resting x within about half a second and parks the page it leaves.
    for (double resting : {320.0, 0.0, -40.0}) {
        SCOPED_TRACE(resting);
        start(resting);
        auto page1 = scene->page(1), page3 = scene->page(3);
        scene->pageJumpFlg = 3;
        ASSERT_GT(framesUntil([&] { return page3->x() == resting && !page1->visible(); }, 40), 0);
        scene->pageJumpFlg = 1;
        const int frames = framesUntil([&] { return page1->x() == resting && !page3->visible(); }, 40);
        EXPECT_GT(frames, 0);
        EXPECT_LE(frames, main->fps / 2 + 2);
        EXPECT_EQ(scene->pageNo, 1);
        EXPECT_DOUBLE_EQ(page3->x(), StickerListMC::DISP_OUT_POS);
        scene->_remove();
        scene->_delete();
        main->removeChild(scene);
        scene.reset();
    }
}

}  // namespace
