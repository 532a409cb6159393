// ONSEN's monkeys' ending turns the faucet's handle in its clip: the sound of it is heard
// only when the water was not just right already (a script cannot hear sounds).
#include <gtest/gtest.h>

#include "src/stage/STAGE_ONSEN.h"
#include "stage_env.h"

namespace stagetest {
namespace {

TEST_F(StageEnv, OnsenMonkeysEndingTurnsTheFaucetAudiblyUnlessTheWaterWasJustRight) {
    const struct {
        int turns;
        int temperature;
        int faucetSounds;
    } cases[] = {{0, STAGE_ONSEN::TEMPERATURE_COLD, 1},
                 {1, STAGE_ONSEN::TEMPERATURE_JUST_RIGHT, 0},
                 {2, STAGE_ONSEN::TEMPERATURE_HOT, 1}};
    main->pro->setStageSelectNo(15);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.turns);
        auto s = std::make_shared<STAGE_ONSEN>();
        main->addChild(s);
        s->init();
        auto step = [&](int tap) {
            s->buttonFlg = tap;
            frames(1);
            s->playLoop();
        };
        step(STAGE_ONSEN::TAP_HANDLE_EXPANSION);
        for (int i = 0; i < 10; ++i) step(0);
        for (int i = 0; i < c.turns; ++i) step(STAGE_ONSEN::TAP_HANDLE);
        ASSERT_EQ(s->waterTemperature, c.temperature);

        sounds.clear();
        step(STAGE_ONSEN::TAP_ONSEN);
        ASSERT_EQ(s->animStat, STAGE_ONSEN::STAT_END_MONKEY_THREAT);
        for (int i = 0; i < 300 && s->animStat != STAGE_BASE::STAT_RESULT; ++i) step(0);
        EXPECT_EQ(s->endTag, "BAD1");
        EXPECT_EQ(soundLines("play SE_TURN_ON_FAUCET "), c.faucetSounds);
        // The clip's own sound cues play once each.
        EXPECT_EQ(soundLines("play SE_MONKEY_VOICE "), 1);
        s->remove();
        main->removeChild(s.get());
    }
}

}  // namespace
}  // namespace stagetest
