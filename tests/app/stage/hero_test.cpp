// HERO's television divides by sizes of the drawn scene (the capture scale, the row
// shifts over the screen's height) and sizes its bitmaps from them: a scene whose pieces
// have no size must be refused at load, never divided by, and the stage still plays.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

}  // namespace
}  // namespace stagetest
