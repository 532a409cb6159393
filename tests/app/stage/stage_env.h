/*
 * Boots the whole game without a window for each test and gives the test a stage to drive. SetUp
 * builds the runtime, attaches the sound log and runs frames until the data tables are in; a test
 * then makes a stage with probe, or builds its own and adds it to main. Time moves only when the
 * test calls frames, and soundLines reads back what was played or stopped. Runtime, Main and log
 * belong to the fixture, and TearDown releases Main before the runtime it lives in.
 */
#pragma once
// The game started headless on the shipped assets (with a probe stage's scene added),
// run until its data tables are in, and a probe stage that opens the base's services
// to the tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Main.h"
#include "Tables.h"
#include "lib/Pro.h"
#include "rt/core/runtime.h"
#include "rt/sound/engine.h"
#include "rt/sound/sound_log.h"
#include "src/stage/base/STAGE_BASE.h"
#include "temp_runtime.h"
#include "test_main.h"

namespace stagetest {

// A stage whose protected services the tests call directly.
class ProbeStage : public STAGE_BASE {
public:
    // The names are the children the scene must contain; a missing one, or one without size, makes
    // the constructor throw. The default list demands none.
    explicit ProbeStage(const std::vector<std::string>& names = {}, const std::string& symbol = "STAGE_PROBE")
        : STAGE_BASE(symbol, names) {}
    using STAGE_BASE::addReservationCard;
    using STAGE_BASE::clip;
    using STAGE_BASE::fadeMC;
    using STAGE_BASE::fadeDelayStep;
    using STAGE_BASE::fadeInStep;
    using STAGE_BASE::fadeOutStep;
    using STAGE_BASE::fadeStart;
    using STAGE_BASE::frameLabel;
    using STAGE_BASE::gotoResult;
    using STAGE_BASE::hideForPhoto;
    using STAGE_BASE::restoreAfterPhoto;
    using STAGE_BASE::mcMove;
    using STAGE_BASE::playSe;
    using STAGE_BASE::pushAnimMC;
    using STAGE_BASE::setStartAnim;
    using STAGE_BASE::setStopAnim;
    using STAGE_BASE::shakeAnimEnterFrame;
    using STAGE_BASE::soundNameOfLabel;
    using STAGE_BASE::startAnim;
    using STAGE_BASE::startShakeScreen;
    using STAGE_BASE::stopAnim;
    using STAGE_BASE::stopShakeAnim;
    using STAGE_BASE::enableShakeAnimLoop;
    using STAGE_BASE::endFooterDown;
    using STAGE_BASE::watchClip;
};

// Each clip stands for one case: anim_inner plays inside anim_a to test nested pausing, mc_one has
// a single frame, mc_empty has no size and must be refused when required. anim_cue stops itself on
// frame 6, so its cue on frame 3 is passed once for each start.
inline nlohmann::json probeScene() {
    return nlohmann::json::parse(R"({
      "frames": 1,
      "children": [
        {"name": "mc_bg", "kind": "picture", "rect": [0, 0, 640, 1120], "color": "#EEEEEE"},
        {"name": "anim_a", "kind": "clip", "frames": 10, "children": [
          {"name": "anim_inner", "kind": "clip", "frames": 5, "children": [
            {"name": "mc_p", "kind": "picture", "rect": [0, 0, 10, 10]}]}]},
        {"name": "anim_b", "kind": "clip", "frames": 10, "playing": false, "children": [
          {"name": "mc_p", "kind": "picture", "rect": [0, 0, 10, 10]}]},
        {"name": "anim_still", "kind": "clip", "frames": 10, "children": [
          {"name": "mc_p", "kind": "picture", "rect": [0, 0, 10, 10]}]},
        {"name": "mc_one", "kind": "clip", "children": [{"name": "mc_p", "kind": "picture", "rect": [0, 0, 10, 10]}]},
        {"name": "anim_cue", "kind": "clip", "frames": 6, "playing": false,
         "labels": {"ANIM_START": 1, "SE_BUTTON_2": 3},
         "scripts": [{"frame": 6, "do": ["stop"]}],
         "children": [{"name": "mc_p", "kind": "picture", "rect": [0, 0, 10, 10]}]},
        {"name": "mc_empty", "kind": "container"},
        {"name": "mc_fade", "kind": "clip", "children": [{"name": "mc_black", "kind": "picture", "rect": [0, 0, 640, 1120], "color": "#000000"}]}
      ]
    })");
}

class StageEnv : public ::testing::Test {
protected:
    void SetUp() override {
        // The assets are read from the source tree, so the tests do not depend on the directory
        // they are started from.
        runtime.reset(new zvtest::TempRuntime(std::filesystem::path(ZV_SOURCE_DIR) / "assets"));
        (*runtime)->assets().addSymbol("STAGE_PROBE", probeScene());
        (*runtime)->sound().setLog(&sounds);
        main = Main::create(0);
        (*runtime)->stage().addChild(main);
        // stageMax stays at 1000 until the tables replace it, so both conditions are needed to
        // know that loading is done. The limit of 200 frames turns a failed load into a test
        // failure instead of an endless loop.
        for (int i = 0; i < 200 && (!main->dataTables || main->pro->stageMax == 1000); ++i) frames(1);
        ASSERT_LT(main->pro->stageMax, 1000) << "the data tables did not load";
    }
    // Runs even when SetUp has failed, so main may still be null here.
    void TearDown() override {
        if (main && main->parent()) main->parent()->removeChild(main.get());
        main.reset();
        runtime.reset();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) (*runtime)->runFrame();
    }
    // Sound log lines that begin with the verb and name, e.g. "play SE_RAIN".
    int soundLines(const std::string& prefix) const {
        // The match is on the start of the line, so "play SE_BUTTON" would also count SE_BUTTON_2;
        // a space after the name excludes such longer names.
        int n = 0;
        for (const auto& e : sounds.entries())
            if (e.line.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    std::shared_ptr<ProbeStage> probe(const std::vector<std::string>& names = {}) {
        auto s = std::make_shared<ProbeStage>(names);
        main->addChild(s);
        return s;
    }

    // Declared before runtime, because members are destroyed in reverse order and the sound engine
    // keeps a pointer to this log.
    rt::SoundLog sounds;
    std::unique_ptr<zvtest::TempRuntime> runtime;
    std::shared_ptr<Main> main;
};

}  // namespace stagetest
