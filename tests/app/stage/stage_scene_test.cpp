// The stages' drawn clips: every shipped symbol passes the stage scene checks, each check
// catches its fault, and a script clip placeholder starts its children on its scripted
// frames and stops on its last.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "rt/core/assets.h"
#include "src/stage/base/StageSceneLint.h"
#include "tessary/utility/McUtil.h"
#include "temp_runtime.h"

namespace {

using nlohmann::json;

TEST(StageSceneLint, EveryShippedSymbolPasses) {
    zvtest::TempRuntime rt(std::filesystem::path(ZV_SOURCE_DIR) / "assets");
    std::vector<std::string> problems;
    int stageSymbols = 0;
    for (const auto& name : rt->assets().symbolNames()) {
        for (auto& p : StageSceneLint::check(name, *rt->assets().definition(name))) problems.push_back(p);
        if (name.find("_endAnim_") != std::string::npos || name.find("_anim_") != std::string::npos) ++stageSymbols;
    }
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    EXPECT_EQ(stageSymbols, 141);
}

TEST(StageSceneLint, EachCheckFindsItsFault) {
    struct Case {
        const char* what;
        const char* symbol;
        const char* problem;  // empty: none
    };
    const Case cases[] = {
        {"script clip stopping early",
         R"({"frames": 40, "scripts": [{"frame": 10, "do": [{"play": "anim_a"}]}, {"frame": 30, "do": ["stop"]}]})",
         "STAGE_S: starts its children by script but does not stop on its last frame 40"},
        {"script clip that never stops", R"({"frames": 40, "scripts": [{"frame": 10, "do": [{"play": "anim_a"}]}]})",
         "STAGE_S: starts its children by script but does not stop on its last frame 40"},
        {"cue after the stop",
         R"({"frames": 40, "labels": {"FADE_START": 35}, "scripts": [{"frame": 30, "do": ["stop"]}]})",
         "STAGE_S: label FADE_START on frame 35 lies after the stop on frame 30"},
        {"sound where the clip rests",
         R"({"frames": 40, "labels": {"SE_DOOR_2": 40}, "scripts": [{"frame": 40, "do": ["stop"]}]})",
         "STAGE_S: sound label SE_DOOR_2 on frame 40, where the clip rests"},
        {"sound on the first frame of a clip that starts still",
         R"({"frames": 4, "playing": false, "labels": {"SE_EAT": 1}})",
         "STAGE_S: sound label SE_EAT on frame 1, where the clip rests"},
        {"pan inside a looping shake",
         R"({"frames": 90, "labels": {"START_SHAKE": 10, "CAMERA_MOVE_RIGHT1": 20, "STOP_SHAKE": 30}})",
         "STAGE_S: pan label CAMERA_MOVE_RIGHT1 on frame 20 lies inside the shake from frame 10"},
        {"pan inside a single shake", R"({"frames": 90, "labels": {"SHAKE_SCREEN": 10, "CAMERA_MOVE_LEFT": 15}})",
         "STAGE_S: pan label CAMERA_MOVE_LEFT on frame 15 lies inside the shake from frame 10"},
        {"pan after the shake",
         R"({"frames": 90, "labels": {"START_SHAKE": 10, "STOP_SHAKE": 30, "CAMERA_MOVE_RIGHT2": 31, "SHAKE_SCREEN": 50, "CAMERA_MOVE_DOWN": 56}})",
         ""},
        {"a fault of an inner clip names it",
         R"({"frames": 1, "children": [{"name": "endAnim_x", "kind": "clip", "frames": 20, "labels": {"SE_X": 20}, "scripts": [{"frame": 20, "do": ["stop"]}]}]})",
         "STAGE_S.endAnim_x: sound label SE_X on frame 20, where the clip rests"},
        {"a well-made script clip",
         R"({"frames": 40, "labels": {"ANIM_START": 1, "SE_HIT_3": 12, "FADE_START": 39}, "playing": false, "scripts": [{"frame": 10, "do": [{"play": "anim_a"}]}, {"frame": 40, "do": ["stop"]}]})",
         ""},
    };
    // Outside stage scenes a label beyond a stop is a goto target (a switch's second state).
    EXPECT_TRUE(StageSceneLint::check("SettingPop", json::parse(R"({"frames": 10, "labels": {"SWITCH_ON": 9},
        "scripts": [{"frame": 8, "do": ["stop"]}]})")).empty());
    for (const auto& c : cases) {
        auto problems = StageSceneLint::check("STAGE_S", json::parse(c.symbol));
        if (*c.problem)
            EXPECT_EQ(problems, std::vector<std::string>{c.problem}) << c.what;
        else
            EXPECT_TRUE(problems.empty()) << c.what << ": " << ::testing::PrintToString(problems);
    }
}

TEST(ScriptClip, StartsItsChildrenOnTheirFramesAndStopsOnItsLast) {
    zvtest::TempRuntime rt(std::filesystem::path(ZV_SOURCE_DIR) / "assets");
    // 4: anim_shThunder; 42: anim_shBurnt; stop 91.
    auto clip = rt->assets().createClip("RAIN_endAnim_shRainCoatLightningStrike");
    ASSERT_TRUE(clip);
    rt->stage().addChild(clip);
    EXPECT_EQ(clip->totalFrames(), 91);
    EXPECT_FALSE(clip->isPlaying());

    auto run = [&] {
        clip->gotoAndStop("ANIM_START");
        McUtil::playAllMovieClips(*clip);
        std::map<int, std::pair<bool, bool>> seen;  // frame -> thunder, burnt present and playing
        for (int i = 0; i < 120; ++i) {
            rt->runFrame();
            auto playing = [&](const char* name) {
                auto c = std::dynamic_pointer_cast<rt::MovieClip>(clip->getChildByName(name));
                return c && c->isPlaying();
            };
            seen[clip->currentFrame()] = {playing("anim_shThunder"), playing("anim_shBurnt")};
        }
        return seen;
    };
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first run" : "started again after it stopped");
        auto seen = run();
        EXPECT_EQ(seen[3], std::make_pair(false, false));
        EXPECT_EQ(seen[4], std::make_pair(true, false));
        EXPECT_EQ(seen[41].second, false);
        EXPECT_EQ(seen[42].second, true);
        EXPECT_EQ(clip->currentFrame(), 91);
        EXPECT_FALSE(clip->isPlaying());
        EXPECT_FALSE(seen.count(92));
    }
}

}  // namespace
