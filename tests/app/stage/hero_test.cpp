// HERO's television divides by sizes of the drawn scene (the capture scale, the row
// shifts over the screen's height) and sizes its bitmaps from them: a scene whose pieces
// have no size must be refused at load, never divided by, and the stage still plays.
// On the street the monster's footsteps shake the scene: a pan up ends the shake together
// with its sound.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lib/ConstantTag.h"
#include "src/game/GameCamera.h"
#include "src/game/GameStartButton.h"
#include "src/stage/STAGE_HERO.h"
#include "stage_env.h"

namespace stagetest {
namespace {

TEST(HeroTvGeometry, EverySizeMustBePositive) {
    const STAGE_HERO::TvGeometry sound{330, 210, 221, 220, 140, 24};
    EXPECT_EQ(STAGE_HERO::checkTvGeometry(sound), "");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        STAGE_HERO::TvGeometry g;
    } faults[] = {
        {"camera area without width", {0, 210, 221, 220, 140, 24}},
        {"camera area without height", {330, -1, 221, 220, 140, 24}},
        {"camera area of no number", {nan, 210, 221, 220, 140, 24}},
        {"source without width", {330, 210, 0, 220, 140, 24}},
        {"screen under a pixel wide", {330, 210, 221, 0.5, 140, 24}},
        {"screen without height", {330, 210, 221, 220, 0, 24}},
        {"filming clip without frames", {330, 210, 221, 220, 140, 0}},
    };
    for (const auto& f : faults) EXPECT_NE(STAGE_HERO::checkTvGeometry(f.g), "") << f.what;
}

TEST_F(StageEnv, HeroWithAScreenOfNoSizeLoadsAndPlaysWithoutItsPicture) {
    main->pro->setStageSelectNo(25);
    for (const char* piece : {"mc_akiraCameraArea", "mc_tvNotShown", "mc_tvContainer"}) {
        SCOPED_TRACE(piece);
        auto s = std::make_shared<STAGE_HERO>();
        main->addChild(s);
        s->findByPath(piece)->setScaleX(0);
        ASSERT_NO_THROW(s->init());
        s->setCameraUpDownNo(1);
        for (int frame = 0; frame < 30; ++frame) ASSERT_NO_THROW(s->playLoop());
        s->remove();
        main->removeChild(s.get());
    }
}

// The camera pans the stage itself here, without the game scene around it.
TEST_F(StageEnv, HeroPanUpStopsTheFootstepsWithTheirShakeAndCountsAgain) {
    main->pro->setStageSelectNo(25);
    auto s = std::make_shared<STAGE_HERO>();
    main->addChild(s);
    s->init();
    GameStartButton start;
    start.setup(0, false, [] {});
    GameCamera camera;
    camera.setup(*s, {.columns = 1, .rows = 2, .firstColumn = 1, .firstRow = 2, .isUpDown = 1}, {}, start,
                 [](int, bool) {});
    // Frames of reception (those in which no pan runs once the frame's pan step is done)
    // until the footsteps sound again.
    auto receptionUntilFootsteps = [&] {
        const int before = soundLines("play SE_BIG_FOOTSTEPS");
        int reception = 0;
        for (int frame = 0; frame < 400; ++frame) {
            camera.cameraMoveLoop();
            if (camera.cameraMoveFlg == 0) ++reception;
            s->playLoop();
            if (soundLines("play SE_BIG_FOOTSTEPS") > before) return reception;
        }
        return -1;
    };
    const int every = int(main->fps * 3);
    ASSERT_EQ(receptionUntilFootsteps(), every - int(main->fps * 2.5));
    s->playLoop();
    ASSERT_TRUE(s->isScreenShake());
    ASSERT_NE(s->y(), GameCamera::rowY(2));

    camera.startMove(ConstantTag::BUTTON_MOVE_UP, false);
    EXPECT_EQ(soundLines("stop SE_BIG_FOOTSTEPS"), 1);
    EXPECT_FALSE(s->isScreenShake());
    for (int i = 0; i < 60 && camera.cameraMoveFlg == 1; ++i) {
        camera.cameraMoveLoop();
        s->playLoop();
    }
    EXPECT_DOUBLE_EQ(s->x(), 0);
    EXPECT_DOUBLE_EQ(s->y(), GameCamera::rowY(1));
    // Back on the street, the next footsteps come a whole count after the return.
    camera.startMove(ConstantTag::BUTTON_MOVE_DOWN, false);
    EXPECT_EQ(receptionUntilFootsteps(), every);
    camera.remove();
    s->remove();
    main->removeChild(s.get());
}

}  // namespace
}  // namespace stagetest
