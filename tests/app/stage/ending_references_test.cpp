// A stage's remove lets go of the clips it picked up while playing (the ending under
// way, the picture standing in for a role): afterwards such a clip is held no more than
// a sibling of its kind that was never picked.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "src/stage/STAGE_GCAKE.h"
#include "src/stage/STAGE_STORM.h"
#include "src/stage/STAGE_ZIPLINE.h"
#include "stage_env.h"

namespace stagetest {
namespace {

TEST_F(StageEnv, RemoveReleasesTheClipsAStageChoseWhilePlaying) {
    struct Case {
        const char* what;
        int stageNo;
        std::function<std::shared_ptr<STAGE_BASE>()> make;
        // Brings the stage to where it holds the chosen clips.
        std::function<void(STAGE_BASE&)> play;
        // Each chosen clip and an unchosen sibling bound the same way.
        std::vector<std::pair<std::string, std::string>> chosenAndSibling;
    };
    const Case cases[] = {
        {"GCAKE: the cake tapped",
         10,
         [] { return std::make_shared<STAGE_GCAKE>(); },
         [](STAGE_BASE& s) {
             s.buttonFlg = 2;  // the cake's tap area
             s.playLoop();
             ASSERT_EQ(s.animStat, STAGE_GCAKE::STAT_END_SH_LOSE);
         },
         {{"endAnim_shFaceMosaic", "endAnim_cakeRuined"}}},
        {"ZIPLINE: the start without a harness",
         14,
         [] { return std::make_shared<STAGE_ZIPLINE>(); },
         [](STAGE_BASE& s) { ASSERT_TRUE(s.goToStartGame()); },
         {{"endAnim_shMuscle", "endAnim_shAdultHarness"}}},
        {"STORM: the umbrella tapped",
         19,
         [] { return std::make_shared<STAGE_STORM>(); },
         [](STAGE_BASE& s) {
             s.setCameraLeftRightNo(2);
             s.setCameraUpDownNo(2);
             s.buttonFlg = 2;  // the umbrella's tap area
             s.playLoop();
             ASSERT_EQ(s.animStat, STAGE_STORM::STAT_END_SH_BAD);
         },
         {{"endAnim_shBlownAway", "endAnim_shTowel"},
          {"mc_washingMachineEmpty", "mc_washingMachineAfterWashing"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        main->pro->setStageSelectNo(c.stageNo);
        auto s = c.make();
        main->addChild(s);
        s->init();
        c.play(*s);
        std::vector<std::pair<std::weak_ptr<rt::DisplayObject>, std::weak_ptr<rt::DisplayObject>>> held;
        for (const auto& [chosen, sibling] : c.chosenAndSibling) {
            held.emplace_back(s->findByPath(chosen), s->findByPath(sibling));
            ASSERT_FALSE(held.back().first.expired()) << chosen;
            ASSERT_FALSE(held.back().second.expired()) << sibling;
        }
        s->remove();
        main->removeChild(s.get());
        for (size_t i = 0; i < held.size(); ++i)
            EXPECT_EQ(held[i].first.use_count(), held[i].second.use_count()) << c.chosenAndSibling[i].first;
    }
}

}  // namespace
}  // namespace stagetest
