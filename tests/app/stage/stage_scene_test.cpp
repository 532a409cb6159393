// The stages' drawn clips: every shipped symbol passes the stage scene checks, each check
// catches its fault, and a script clip placeholder starts its children on its scripted
// frames and stops on its last.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "rt/core/assets.h"
#include "system/ClassCatalogue.h"
#include "src/stage/base/StageSceneLint.h"
#include "tessary/utility/McUtil.h"
#include "temp_runtime.h"

namespace {

using nlohmann::json;

// Problems are gathered over all symbols before the check, so one run reports them all.
TEST(StageSceneLint, EveryShippedSymbolPasses) {
    zvtest::TempRuntime rt(std::filesystem::path(ZV_SOURCE_DIR) / "assets");
    std::vector<std::string> problems;
    int stageSymbols = 0;
    for (const auto& name : rt->assets().symbolNames()) {
        for (auto& p : StageSceneLint::check(name, *rt->assets().definition(name))) problems.push_back(p);
        // Counts the symbols whose names mark them as script clips; a name with both marks counts
        // once.
        if (name.find("_endAnim_") != std::string::npos || name.find("_anim_") != std::string::npos) ++stageSymbols;
    }
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    // The exact count keeps the test from passing on an asset folder that lost its script clips or
    // renamed them. Adding or removing such a symbol means changing this number too.
    EXPECT_EQ(stageSymbols, 141);
}

// Each symbol is a small scene with at most one fault, and the expected text is the whole message,
// with its path, label and frames.
TEST(StageSceneLint, EachCheckFindsItsFault) {
    struct Case {
        const char* what;
        const char* symbol;
        const char* problem;  // empty: none
    };
    // The near misses fix the limits. A pan 5 frames after SHAKE_SCREEN (10 and 15) is inside the
    // shake, one 6 frames after (50 and 56) is not. An eased pan from frame 20 runs to 35: a cue
    // on 30 is lost, one on 35 is read. A clip rests on the frame of its stop, or on frame 1 when
    // it starts with playing false, and a sound label there is a fault. A label on the last frame
    // of a clip without a stop is accepted.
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
         R"({"frames": 90, "labels": {"START_SHAKE": 10, "CAMERA_MOVE_RIGHT1": 20, "STOP_SHAKE": 40}})",
         "STAGE_S: pan label CAMERA_MOVE_RIGHT1 on frame 20 lies inside the shake from frame 10"},
        {"pan inside a single shake", R"({"frames": 90, "labels": {"SHAKE_SCREEN": 10, "CAMERA_MOVE_LEFT": 15}})",
         "STAGE_S: pan label CAMERA_MOVE_LEFT on frame 15 lies inside the shake from frame 10"},
        {"pan after the shake",
         R"({"frames": 90, "labels": {"START_SHAKE": 10, "STOP_SHAKE": 30, "CAMERA_MOVE_RIGHT2": 31, "SHAKE_SCREEN": 50, "CAMERA_MOVE_DOWN": 56}})",
         ""},
        {"a fault of an inner clip names it",
         R"({"frames": 1, "children": [{"name": "endAnim_x", "kind": "clip", "frames": 20, "labels": {"SE_X": 20}, "scripts": [{"frame": 20, "do": ["stop"]}]}]})",
         "STAGE_S.endAnim_x: sound label SE_X on frame 20, where the clip rests"},
        {"cue on the last frame, where the clip waits",
         R"({"frames": 40, "labels": {"NUKETA": 40}, "scripts": [{"frame": 40, "do": ["stop"]}]})",
         "STAGE_S: label NUKETA on the last frame 40, where the clip waits"},
        {"cue on the last frame of a loop, read once a turn", R"({"frames": 40, "labels": {"ELF_2": 40}})", ""},
        {"cue while its own eased pan runs",
         R"({"frames": 90, "labels": {"CAMERA_MOVE_RIGHT": 20, "FADE_START": 30}})",
         "STAGE_S: label FADE_START on frame 30 falls inside the pan CAMERA_MOVE_RIGHT of frames 20 to 35"},
        {"cue once the eased pan has ended", R"({"frames": 90, "labels": {"CAMERA_MOVE_RIGHT": 20, "FADE_START": 35}})", ""},
        {"a well-made script clip",
         R"({"frames": 40, "labels": {"ANIM_START": 1, "SE_HIT_3": 12, "FADE_START": 39}, "playing": false, "scripts": [{"frame": 10, "do": [{"play": "anim_a"}]}, {"frame": 40, "do": ["stop"]}]})",
         ""},
    };
    // Outside stage scenes a label beyond a stop is a goto target (a switch's second state).
    EXPECT_TRUE(StageSceneLint::check("SettingPop", json::parse(R"({"frames": 10, "labels": {"SWITCH_ON": 9},
        "scripts": [{"frame": 8, "do": ["stop"]}]})")).empty());
    for (const auto& c : cases) {
        // The STAGE_ prefix matters: the SettingPop check above shows that a label beyond a stop
        // is accepted under another name.
        auto problems = StageSceneLint::check("STAGE_S", json::parse(c.symbol));
        // Comparing with a list of one also fails when a second problem is reported beside the
        // expected one.
        if (*c.problem)
            EXPECT_EQ(problems, std::vector<std::string>{c.problem}) << c.what;
        else
            EXPECT_TRUE(problems.empty()) << c.what << ": " << ::testing::PrintToString(problems);
    }
}

// Every stage class: its areas on their tiles, its pans, cues and sounds.
TEST(StageSceneLint, EveryStageFollowsItsRules) {
    // The rules come from the class catalogue and the scenes from the shipped assets, so a change
    // on either side that no longer fits the other fails here.
    zvtest::TempRuntime rt(std::filesystem::path(ZV_SOURCE_DIR) / "assets");
    auto& assets = rt->assets();
    // Gives the check the definition of a clip that a scene places by its symbol name. It holds
    // the assets by reference and must not outlive rt.
    const StageSceneLint::Lookup lookup = [&](const std::string& name) { return assets.definition(name); };
    // A stage without rules still has its stop cues checked.
    for (const auto* e : ClassCatalogue::get().ofKind(ClassKind::Stage)) {
        const auto* scene = assets.definition(e->symbol);
        // A stage whose symbol has no definition ends the test here, because the next line
        // dereferences the pointer.
        ASSERT_TRUE(scene) << e->symbol;
        auto problems = StageSceneLint::checkRules(e->symbol, *scene, e->sceneRules, lookup);
        EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    }
}

// The fixtures' scene places one script clip, S_endAnim_placed.
StageSceneLint::Lookup placing(const json& placed) {
    // The lookup keeps a reference to the JSON, so the caller's object must live as long as the
    // lookup; do not pass a temporary. Any other symbol name gives null.
    return [&placed](const std::string& name) -> const json* { return name == "S_endAnim_placed" ? &placed : nullptr; };
}

// The rules that a case leaves out stay at their defaults, and problems is the complete list
// expected, empty when the scene obeys the rules.
struct RulesCase {
    const char* what;
    StageScene::Rules rules;
    std::vector<std::string> problems;
};

// One scene serves all cases, so that only the rules decide which of its areas and labels count as
// faults.
TEST(StageSceneLint, RulesFindAreasOffTheirTilesAndLabelsThePanHides) {
    // hitArea_straddles spans x 600 to 700 and so crosses the edge between the columns.
    // hitArea_nested reaches column 2 only through its parent's offset: 640 + 10 = 650.
    // hitArea_useLow, at y 1500, lies in row 2. endAnim_walk has no ANIM_START, so its frames are
    // counted from 1.
    const json scene = json::parse(R"({"frames": 1, "children": [
        {"name": "hitArea_onTwo", "kind": "tapArea", "rect": [700, 100, 100, 100]},
        {"name": "hitArea_straddles", "kind": "tapArea", "rect": [600, 100, 100, 100]},
        {"name": "mc_set", "kind": "container", "x": 640, "children": [
          {"name": "hitArea_nested", "kind": "tapArea", "rect": [10, 10, 50, 50]}]},
        {"name": "hitArea_useLow", "kind": "tapArea", "rect": [100, 1500, 100, 100]},
        {"name": "endAnim_walk", "kind": "clip", "frames": 200, "labels": {"CAMERA_MOVE_RIGHT": 50, "SE_STEP": 100, "FADE_START": 140},
         "scripts": [{"frame": 200, "do": ["stop"]}]},
        {"name": "endAnim_placed", "kind": "clip", "symbol": "S_endAnim_placed"},
        {"name": "anim_land", "kind": "clip", "frames": 36, "playing": false, "labels": {"ANIM_START": 1, "SHAKE_SCREEN": 12},
         "scripts": [{"frame": 36, "do": ["stop"]}]},
        {"name": "anim_landLate", "kind": "clip", "frames": 36, "playing": false, "labels": {"ANIM_START": 1, "SHAKE_SCREEN": 16},
         "scripts": [{"frame": 36, "do": ["stop"]}]},
        {"name": "anim_fromFive", "kind": "clip", "frames": 40, "labels": {"ANIM_START": 5, "FRIEND_GAZE": 20}}]})");
    // The scene names this clip only by its symbol; its labels and length reach the check through
    // the lookup.
    const json placed = json::parse(R"({"frames": 90, "labels": {"ANIM_START": 1, "SE_X": 10}, "scripts": [{"frame": 90, "do": ["stop"]}]})");
    const StageSceneLint::Lookup lookup = placing(placed);
    // A tap names its column and a drop its column and row; hitArea_straddles passes in the first
    // case because no column is given. A pan of 87 frames from label frame 50 runs to 137 and
    // hides SE_STEP on 100, while one of 48 ends on 98. A state pan starts on ANIM_START and takes
    // 15 frames unless told otherwise: 1 to 16, or 5 to 25 with a length of 20. An unread start of
    // 49 frames from frame 1 makes 50 the first frame read, so the label there survives; with 50
    // it is lost.
    const std::vector<RulesCase> cases = {
        {"areas on their tiles", {.taps = {{1, "hitArea_onTwo", 2}, {2, "hitArea_nested", 2}, {3, "hitArea_straddles"}},
                                  .drops = {{"hitArea_useLow", 1, 2}}}, {}},
        {"an area on the other tile", {.taps = {{1, "hitArea_onTwo", 1}}},
         {"STAGE_S.hitArea_onTwo: lies off the tile 1,1 its guard names"}},
        {"an area across two tiles", {.taps = {{1, "hitArea_straddles", 2}}},
         {"STAGE_S.hitArea_straddles: lies off the tile 2,1 its guard names"}},
        {"a target on the other row", {.drops = {{"hitArea_useLow", 1, 1}}},
         {"STAGE_S.hitArea_useLow: lies off the tile 1,1 its guard names"}},
        {"labels after a declared pan", {.labelPans = {{"endAnim_walk", "CAMERA_MOVE_RIGHT", 48}},
                                         .requiredLabels = {{"endAnim_walk", "FADE_START"}}}, {}},
        {"a label inside a declared pan", {.labelPans = {{"endAnim_walk", "CAMERA_MOVE_RIGHT", 87}}},
         {"STAGE_S.endAnim_walk: label SE_STEP on frame 100 falls inside the pan CAMERA_MOVE_RIGHT of frames 50 to 137"}},
        {"a required label missing from a placed script clip", {.requiredLabels = {{"endAnim_placed", "FADE_START"}}},
         {"STAGE_S.endAnim_placed: no label FADE_START, which its state reads; it stands on STAGE_S.endAnim_walk"}},
        {"a pan label missing", {.labelPans = {{"endAnim_placed", "CAMERA_MOVE_LEFT", 36}}},
         {"STAGE_S.endAnim_placed: no label CAMERA_MOVE_LEFT"}},
        // A state asks for a pan as it starts a clip: the next state reads the clip's cues
        // only from the pan's last frame on.
        {"a cue inside the pan started with its clip", {.statePans = {{"anim_land"}}},
         {"STAGE_S.anim_land: label SHAKE_SCREEN on frame 12 falls inside the pan started with the clip of frames 1 to 16"}},
        {"a cue on the pan's last frame", {.statePans = {{"anim_landLate"}}}, {}},
        {"a pan of its own length, from a later start", {.statePans = {{"anim_fromFive", 20}}},
         {"STAGE_S.anim_fromFive: label FRIEND_GAZE on frame 20 falls inside the pan started with the clip of frames 5 to 25"}},
        {"a state pan's clip missing", {.statePans = {{"anim_none"}}}, {"STAGE_S: no clip anim_none"}},
        // A clip that runs unread from its start (a second part under the clearing fade):
        // its labels there are lost; the window counts from "ANIM_START".
        {"a label under the clearing fade, from a later start", {.unreadStarts = {{"anim_fromFive"}}},
         {"STAGE_S.anim_fromFive: label FRIEND_GAZE on frame 20 passes before its state reads the clip, from frame 26"}},
        {"a label on the first frame read", {.unreadStarts = {{"endAnim_walk", 49}}}, {}},
        {"a label on the last frame unread", {.unreadStarts = {{"endAnim_walk", 50}}},
         {"STAGE_S.endAnim_walk: label CAMERA_MOVE_RIGHT on frame 50 passes before its state reads the clip, from frame 51"}},
        {"a sound of a placed script clip unread", {.unreadStarts = {{"endAnim_placed", 10}}},
         {"STAGE_S.endAnim_placed: label SE_X on frame 10 passes before its state reads the clip, from frame 11"}},
        {"an unread clip missing", {.unreadStarts = {{"anim_none"}}}, {"STAGE_S: no clip anim_none"}},
    };
    // Since the whole list is compared, a new fault in the shared scene would break every case,
    // not only the one it was meant for.
    for (const auto& c : cases) EXPECT_EQ(StageSceneLint::checkRules("STAGE_S", scene, c.rules, lookup), c.problems) << c.what;
}

// The cues and sounds a stage's states read, against the clips that carry them: a cue on a
// clip started with the one its state reads is never seen, a stop cue needs its sound
// started somewhere in the stage, and a sound the stage plays as it starts a clip is not
// cued by that clip too.
TEST(StageSceneLint, RulesFindCuesAndSoundsTheSceneLosesOrDoubles) {
    // anim_jump stops SE_DRINK, which is started only by the clip inside the placed one, so the
    // check has to follow placed clips and their children to find it.
    const json scene = json::parse(R"({"frames": 1, "children": [
        {"name": "endAnim_front", "kind": "clip", "frames": 160, "playing": false,
         "labels": {"ANIM_START": 1, "STOP_BGM": 120}, "scripts": [{"frame": 160, "do": ["stop"]}]},
        {"name": "endAnim_back", "kind": "clip", "frames": 200, "playing": false,
         "labels": {"ANIM_START": 1, "START_ALARM": 10}, "scripts": [{"frame": 200, "do": ["stop"]}]},
        {"name": "anim_jump", "kind": "clip", "frames": 30, "playing": false,
         "labels": {"ANIM_START": 1, "STOP_SE_DRINK": 8}, "scripts": [{"frame": 30, "do": ["stop"]}]},
        {"name": "anim_rewrite", "kind": "clip", "frames": 72, "playing": false,
         "labels": {"ANIM_START": 1, "SE_PAPER_2": 8, "BGM_EMERGENCY": 48}, "scripts": [{"frame": 72, "do": ["stop"]}]},
        {"name": "endAnim_placed", "kind": "clip", "symbol": "S_endAnim_placed"}]})");
    // A script clip placed by the scene, whose inner clip starts the drink.
    const json placed = json::parse(R"({"frames": 90, "labels": {"ANIM_START": 1, "STOP_SE_GULP": 40},
        "scripts": [{"frame": 90, "do": ["stop"]}],
        "children": [{"name": "anim_sip", "kind": "clip", "frames": 20, "labels": {"SE_DRINK": 2}}]})");
    const StageSceneLint::Lookup lookup = placing(placed);
    // Nothing in the scene starts SE_GULP, so the cases about other faults declare it as played in
    // code to keep its message out of their lists. In the doubling case SE_PAPER_2 counts as
    // SE_PAPER, without its number. SE_DRINK is declared as played with anim_jump and gives no
    // message, since that clip only stops it.
    const std::vector<RulesCase> cases = {
        {"a cue on the clip started with the one its state reads",
         {.requiredLabels = {{"endAnim_front", "START_ALARM"}}, .codeSounds = {{"SE_GULP"}}},
         {"STAGE_S.endAnim_front: no label START_ALARM, which its state reads; it stands on STAGE_S.endAnim_back"}},
        {"a stop cue of a placed clip whose sound nothing starts", {},
         {"STAGE_S.endAnim_placed: label STOP_SE_GULP on frame 40 stops SE_GULP, which the stage never starts"}},
        {"cues where their states read them, a stop cue for a sound played in code",
         {.requiredLabels = {{"endAnim_back", "START_ALARM"}, {"endAnim_front", "STOP_BGM"}},
          .codeSounds = {{"SE_GULP"}}},
         {}},
        {"a sound played in code as its clip starts, cued by the clip too",
         {.codeSounds = {{"SE_GULP"}, {"SE_PAPER", "anim_rewrite"}, {"SE_DRINK", "anim_jump"}}},
         {"STAGE_S.anim_rewrite: label SE_PAPER_2 on frame 8 plays SE_PAPER a second time: the stage plays it as it "
          "starts the clip"}},
        {"a code sound's clip missing", {.codeSounds = {{"SE_GULP", "anim_none"}}}, {"STAGE_S: no clip anim_none"}},
    };
    for (const auto& c : cases) EXPECT_EQ(StageSceneLint::checkRules("STAGE_S", scene, c.rules, lookup), c.problems) << c.what;

    // Without the inner clip's start, the jump's stop cue stops nothing.
    json silent = placed;
    // Removes SE_DRINK from the inner clip, the only start of that sound in this scene.
    silent["children"][0]["labels"] = json::object();
    // SE_GULP is still declared, which leaves the stop cue of anim_jump as the single problem.
    EXPECT_EQ(StageSceneLint::checkRules("STAGE_S", scene, {.codeSounds = {{"SE_GULP"}}}, placing(silent)),
              std::vector<std::string>{
                  "STAGE_S.anim_jump: label STOP_SE_DRINK on frame 8 stops SE_DRINK, which the stage never starts"});
}

TEST(ScriptClip, StartsItsChildrenOnTheirFramesAndStopsOnItsLast) {
    zvtest::TempRuntime rt(std::filesystem::path(ZV_SOURCE_DIR) / "assets");
    // 4: anim_shThunder; 42: anim_shBurnt; stop 91.
    auto clip = rt->assets().createClip("RAIN_endAnim_shRainCoatLightningStrike");
    ASSERT_TRUE(clip);
    // The clip has to be on the stage for runFrame to advance it.
    rt->stage().addChild(clip);
    EXPECT_EQ(clip->totalFrames(), 91);
    EXPECT_FALSE(clip->isPlaying());

    // Rewinds the clip, starts it and records what its two children do on each frame it shows. The
    // 120 frames run well past the stop on 91, so a clip that ran on or looped would be noticed.
    auto run = [&] {
        clip->gotoAndStop("ANIM_START");
        McUtil::playAllMovieClips(*clip);
        // A frame shown more than once keeps its last reading, so the entry for 91 describes the
        // clip at rest.
        std::map<int, std::pair<bool, bool>> seen;  // frame -> thunder, burnt present and playing
        for (int i = 0; i < 120; ++i) {
            rt->runFrame();
            auto playing = [&](const char* name) {
                auto c = std::dynamic_pointer_cast<rt::MovieClip>(clip->getChildByName(name));
                // A child that is not there, or is no movie clip, counts as not playing.
                return c && c->isPlaying();
            };
            seen[clip->currentFrame()] = {playing("anim_shThunder"), playing("anim_shBurnt")};
        }
        return seen;
    };
    // The second pass shows that the frame scripts fire again after the clip has stopped once.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first run" : "started again after it stopped");
        auto seen = run();
        // Each child is read on the frame before its script and on the frame itself: 3 and 4 for
        // the thunder, 41 and 42 for the burnt clip.
        EXPECT_EQ(seen[3], std::make_pair(false, false));
        EXPECT_EQ(seen[4], std::make_pair(true, false));
        EXPECT_EQ(seen[41].second, false);
        EXPECT_EQ(seen[42].second, true);
        EXPECT_EQ(clip->currentFrame(), 91);
        EXPECT_FALSE(clip->isPlaying());
        // count is used because operator[] would insert the very frame it asks about.
        EXPECT_FALSE(seen.count(92));
    }
}

}  // namespace
