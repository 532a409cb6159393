// TAISOFUKU's wipe exchanges its two drawings once per pan, at whatever frame rate the
// game runs (a script plays at 24 only): at 24 fps halfway through the shadow's
// crossing, at a rate where the shadow is too slow for the pan at its end, and at a rate
// where int(fps * 0.4) is 0 in a finite step.
#include <gtest/gtest.h>

#include <cmath>

#include "src/stage/STAGE_TAISOFUKU.h"
#include "stage_env.h"

namespace stagetest {
namespace {

TEST_F(StageEnv, TaisofukuWipeExchangesTheSetsOncePerPanAtAnyFrameRate) {
    constexpr int PAN_FRAMES = 13;  // an eased pan of one tile at the default easing
    const struct {
        int fps;
        int exchangeFrame;  // the pan frame on which the house replaces the classroom
    } cases[] = {{24, 5}, {100, PAN_FRAMES}, {2, 1}};
    main->pro->setStageSelectNo(9);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fps);
        main->fps = c.fps;
        auto s = std::make_shared<STAGE_TAISOFUKU>();
        main->addChild(s);
        s->setCameraLeftRightNo(1);
        s->init();
        auto school = s->findByPath("mc_schoolSet"), house = s->findByPath("mc_houseSet");
        auto shadow = s->findByPath("mc_moveShadow");
        ASSERT_TRUE(school->visible());
        ASSERT_FALSE(house->visible());

        // The camera's order: move flag, destination tile, notice; then a step a frame.
        s->changeCameraMoveFlg(1);
        s->setCameraLeftRightNo(2);
        s->cameraRightMoveNotice();
        int exchangedAt = 0;
        for (int frame = 1; frame <= PAN_FRAMES; ++frame) {
            if (frame == PAN_FRAMES) {
                s->changeCameraMoveFlg(0);
                s->cameraMoveEnd();
            }
            s->playLoop();
            EXPECT_TRUE(std::isfinite(shadow->x()));
            EXPECT_NE(school->visible(), house->visible()) << "frame " << frame;
            if (!exchangedAt && house->visible()) exchangedAt = frame;
        }
        EXPECT_EQ(exchangedAt, c.exchangeFrame);
        EXPECT_FALSE(shadow->visible());
        EXPECT_EQ(s->animStat, STAGE_BASE::STAT_RECEPTION);
        s->remove();
        main->removeChild(s.get());
    }
    main->fps = 24;
}

}  // namespace
}  // namespace stagetest
