// One frame (tick and draw) of the game scene playing a stage of 300 animated clips,
// all registered with the stage base, with the header, the item bar and a ripple; and
// one frame of the widest stage scene shipped with its class, panning from end to end;
// and one frame of HERO's roof while its television shows the friends' live capture.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "Main.h"
#include "Tables.h"
#include "lib/ConstantTag.h"
#include "lib/Pro.h"
#include "rt/core/runtime.h"
#include "rt/raster/bitmap_data.h"
#include "src/scene/GameScene.h"
#include "src/stage/base/STAGE_BASE.h"
#include "system/ClassCatalogue.h"
#include "system/SceneController.h"
#include "headless/GameScriptCommands.h"
#include "rt/headless/script.h"

namespace {

constexpr int kClips = 300;

nlohmann::json benchScene() {
    nlohmann::json children = nlohmann::json::array();
    children.push_back({{"name", "mc_bg"}, {"kind", "picture"}, {"rect", {0, 0, 640, 1120}}, {"color", "#DDEEFF"}});
    for (int i = 0; i < kClips; ++i) {
        // A looping clip whose picture moves, some with a sound cue on the way.
        nlohmann::json clip = {{"name", "anim_" + std::to_string(i)},
                               {"kind", "clip"},
                               {"x", (i * 61) % 560},
                               {"y", (i * 97) % 1040},
                               {"frames", 24},
                               {"labels", {{"ANIM_START", 1}}},
                               {"children",
                                {{{"name", "mc_art"},
                                  {"kind", "picture"},
                                  {"rect", {0, 0, 40 + i % 5 * 10, 30 + i % 7 * 8}},
                                  {"color", "#3366CC"},
                                  {"keys", {{{"frame", 1}, {"x", 0}}, {{"frame", 24}, {"x", 30}}}}}}}};
        if (i % 10 == 0) clip["labels"]["SE_BUTTON_" + std::to_string(i % 10 + 1)] = 12;
        children.push_back(clip);
    }
    return {{"frames", 1}, {"children", children}};
}

class STAGE_BENCH : public STAGE_BASE {
public:
    static constexpr const char* CLASS_NAME = "STAGE_BENCH";
    STAGE_BENCH() : STAGE_BASE(CLASS_NAME, {}) {}
    void init() override {
        for (int i = 0; i < kClips; ++i) {
            auto mc = clip("anim_" + std::to_string(i));
            setStartAnim(mc);
            clips_.push_back(mc);
        }
    }
    void playLoop() override {
        mcMove();
        for (const auto& mc : clips_) playSe(frameLabel(mc));
        STAGE_BASE::playLoop();
    }

private:
    std::vector<rt::MovieClipPtr> clips_;
};

// The shipped stage with the most tiles whose class and scene are both there; 0 when none.
int widestStage(Main& main, rt::Runtime& rt) {
    int best = 0, bestTiles = 1;
    Tables& t = *main.dataTables;
    for (int no = 1; no <= t.stageNum(); ++no) {
        const std::string tag = t.getStageTag(no);
        if (tag.empty() || !ClassCatalogue::get().find("STAGE_" + tag) || !rt.assets().definition("STAGE_" + tag)) continue;
        const int tiles = t.getStageLeftRightCameraNum(no) * t.getStageUpDownCameraNum(no);
        if (tiles > bestTiles) best = no, bestTiles = tiles;
    }
    return best;
}

struct Game {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "zv-stage-bench";
    std::unique_ptr<rt::Runtime> rt;
    std::shared_ptr<Main> main;
    int stageNo = 0;

    // stageNo 0: the 300-clip stage in place of stage 1; -1: the widest shipped stage.
    explicit Game(int stageNo = 0) {
        std::filesystem::remove_all(dir);
        rt::RuntimeOptions o;
        o.assetsDir = ZV_SOURCE_DIR "/assets";
        o.storageDir = dir / "storage";
        o.echoLog = false;
        rt = std::make_unique<rt::Runtime>(o);
        if (stageNo == 0) {
            rt->assets().addSymbol(STAGE_BENCH::CLASS_NAME, benchScene());
            auto row = ::row<STAGE_BENCH>(ClassKind::Stage);
            row.name = "STAGE_RAIN";
            ClassCatalogue::get().add(row);
        }
        main = Main::create(0);
        rt->stage().addChild(main);
        for (int i = 0; i < 200 && main->pro->stageMax == 1000; ++i) rt->runFrame();
        for (int i = 0; i < 30; ++i) rt->runFrame();
        if (stageNo < 0) stageNo = widestStage(*main, *rt);
        this->stageNo = stageNo;
        main->pro->tutorialEnd();
        main->pro->setStageSelectNo(stageNo == 0 ? 1 : stageNo);
        main->pro->enableRetry();  // no cut-in
        main->sceneController->toScene(SceneClass::named(GameScene::CLASS_NAME));
        for (int i = 0; i < 120; ++i) rt->runFrame();
    }
    ~Game() {
        if (main && main->parent()) main->parent()->removeChild(main.get());
        main.reset();
        rt.reset();
        std::filesystem::remove_all(dir);
    }
};

void BM_StageFrameTickAndDraw(benchmark::State& state) {
    Game game;
    if (!game.main->findByPath("GameScene.STAGE_BENCH")) {
        state.SkipWithError("the stage did not start");
        return;
    }
    for (auto _ : state) {
        game.rt->runFrame();
        const auto& frame = game.rt->renderFrame();
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_StageFrameTickAndDraw)->Unit(benchmark::kMillisecond);

// The widest scene while it pans: a pan to the far column and back, again and again, so
// that most frames draw two tiles in part and the rest of the scene lies off screen.
void BM_WidestStageWhilePanning(benchmark::State& state) {
    Game game(-1);
    auto* scene = dynamic_cast<GameScene*>(game.main->sceneController->getStartScene().get());
    STAGE_BASE* stage = scene ? scene->gameMC.get() : nullptr;
    if (game.stageNo == 0 || !stage) {
        state.SkipWithError("no multi-screen stage with its class");
        return;
    }
    const int columns = game.main->dataTables->getStageLeftRightCameraNum(game.stageNo);
    int panFrames = 0;
    for (auto _ : state) {
        if (!stage->isCameraMove()) {
            stage->moveCameraCheckFlg =
                stage->currentLeftRightCameraNo < columns ? ConstantTag::MOVE_RIGHT : ConstantTag::MOVE_LEFT;
        } else {
            ++panFrames;
        }
        game.rt->runFrame();
        const auto& frame = game.rt->renderFrame();
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetLabel(game.main->dataTables->getStageTag(game.stageNo) + ", " + std::to_string(columns) + " columns");
    state.counters["panning"] = benchmark::Counter(double(panFrames) / double(state.iterations()));
}
BENCHMARK(BM_WidestStageWhilePanning)->Unit(benchmark::kMillisecond);

// HERO's roof with the live television: each frame films the scene into the capture
// bitmap, draws the source into the television and shifts its rows one by one. The steps
// to the broadcast are played as a player would, from the GOOD ending's script.
void BM_HeroLiveTelevision(benchmark::State& state) {
    constexpr int HERO_ROW = 25;
    Game game(HERO_ROW);
    rt::ScriptPlayer player(*game.rt);
    GameScriptCommands::define(player);
    std::string steps;
    {
        std::ifstream in(ZV_SOURCE_DIR "/tests/scripts/game/stages/HERO_GOOD1.play");
        std::string line;
        // Up to the television switched on, from the first step after the help: the
        // fixture has already put the stage on screen, as a retry (no help shown).
        bool playing = false;
        while (std::getline(in, line)) {
            // The script's snapshot of the television marks the end; the bench takes none.
            if (line.rfind("snapshot HERO_GOOD1_tvGlitch.png", 0) == 0) break;
            if (playing) steps += line + "\n";
            if (line.rfind("tap Main.GameScene.HowToPlayPop.button_close", 0) == 0) playing = true;
        }
    }
    if (auto failed = player.loadText(steps, "HERO_GOOD1 (to the broadcast)")) {
        state.SkipWithError(failed->message.c_str());
        return;
    }
    if (const auto result = player.play(); !result.ok) {
        state.SkipWithError(result.message.c_str());
        return;
    }
    auto media = game.main->findByPath("GameScene.STAGE_HERO.anim_akiraMedia");
    if (!media || !media->visible()) {
        state.SkipWithError("the friends are not filming");
        return;
    }
    for (auto _ : state) {
        game.rt->runFrame();
        const auto& frame = game.rt->renderFrame();
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_HeroLiveTelevision)->Unit(benchmark::kMillisecond);

}  // namespace
