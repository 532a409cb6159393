// The game scene's camera with a probe stage: a pan that starts while a looping shake
// runs ends the shake, so the stage lands exactly on the tile the pan goes to, and tells
// the stage of the pan before, while the shake still runs.
#include <gtest/gtest.h>

#include "lib/ConstantTag.h"
#include "src/game/GameCamera.h"
#include "src/game/GameStartButton.h"
#include "stage_env.h"

namespace stagetest {
namespace {

class PanProbe : public ProbeStage {
public:
    using STAGE_BASE::changeCameraMoveSpeedFrame;
    using STAGE_BASE::enableCameraLeftRightConstantSpeed;

    bool shakingAtNotice = false;
    void cameraRightMoveNotice() override {
        ProbeStage::cameraRightMoveNotice();
        shakingAtNotice = isScreenShake();
    }
};

TEST_F(StageEnv, APanEndsARunningShakeAndLandsOnItsTile) {
    for (const bool constantSpeed : {false, true}) {
        SCOPED_TRACE(constantSpeed ? "constant speed" : "eased");
        auto s = std::make_shared<PanProbe>();
        main->addChild(s);
        GameStartButton start;
        start.setup(0, false, [] {});
        GameCamera camera;
        camera.setup(*s, {.columns = 3, .rows = 1, .firstColumn = 1, .firstRow = 1, .isMoveBtn = true}, {}, start,
                     [](int, bool) {});
        if (constantSpeed) {
            s->enableCameraLeftRightConstantSpeed();
            s->changeCameraMoveSpeedFrame(25);
        }
        s->enableShakeAnimLoop();
        s->startShakeScreen();
        for (int i = 0; i < 3; ++i) s->shakeAnimEnterFrame();
        ASSERT_NE(s->y(), 0);

        camera.startMove(ConstantTag::BUTTON_MOVE_RIGHT, false);
        EXPECT_TRUE(s->shakingAtNotice) << "the notice comes while the shake runs";
        EXPECT_FALSE(s->isScreenShake());
        EXPECT_EQ(s->isShakeLoop, 0);
        // The stage goes on stepping its shake every frame, as a trap ending does.
        for (int i = 0; i < 60 && camera.cameraMoveFlg == 1; ++i) {
            camera.cameraMoveLoop();
            s->shakeAnimEnterFrame();
        }
        EXPECT_EQ(camera.cameraMoveFlg, 0);
        for (int i = 0; i < 6; ++i) s->shakeAnimEnterFrame();
        EXPECT_DOUBLE_EQ(s->x(), -640);
        EXPECT_DOUBLE_EQ(s->y(), 0);
        EXPECT_EQ(s->currentLeftRightCameraNo, 2);
        camera.remove();
        s->remove();
    }
}

}  // namespace
}  // namespace stagetest
