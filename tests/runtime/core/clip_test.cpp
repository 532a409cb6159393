// Timeline clips: labels, frame scripts, child presence and the order of one frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "rt/core/assets.h"
#include "rt/core/movie_clip.h"
#include "rt/core/runtime.h"
#include "rt/sound/sound.h"

using namespace rt;

namespace {

// Gives each test its own Runtime over its own temporary folder, named after the test so that
// tests do not find each other's files. Time moves only when a test calls frames(), which makes
// the order within a pass observable.
struct Loop : ::testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("zv-clip-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::unique_ptr<Runtime> rt;

    void SetUp() override {
        std::filesystem::create_directories(dir / "assets" / "symbols");
        RuntimeOptions o;
        o.assetsDir = dir / "assets";
        o.storageDir = dir / "storage";
        o.echoLog = false;
        rt = std::make_unique<Runtime>(o);
    }
    void TearDown() override {
        // The runtime goes before the folder does, so that it is not still using files while they
        // are being deleted.
        rt.reset();
        std::filesystem::remove_all(dir);
    }
    // Call this before the library reads its symbols. Tests that use it make their own
    // AssetLibrary afterwards, so the file is in place by then.
    void writeSymbol(const std::string& name, const std::string& json) {
        std::ofstream(dir / "assets" / "symbols" / (name + ".json")) << json;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt->runFrame();
    }
};

}  // namespace

TEST_F(Loop, LabelIsReportedOnlyOnItsOwnFrame) {
    auto mc = std::make_shared<MovieClip>();
    mc->setTotalFrames(6);
    mc->addLabel(3, "SE_BUTTON");
    rt->stage().addChild(mc);
    std::vector<std::string> labels;
    // The listener runs after the playhead has moved, so five passes record the labels of frames 1
    // to 5, and the label on frame 3 gives the third entry.
    mc->addEventListener(ev::ENTER_FRAME, [&](Event&) { labels.push_back(mc->currentLabel()); });
    frames(5);
    // A clip made before the pass shows frame 1 in it; then each pass advances
    // before the listeners run.
    EXPECT_EQ(labels, (std::vector<std::string>{"", "", "SE_BUTTON", "", ""}));
    EXPECT_EQ(mc->frameOfLabel("SE_BUTTON"), 3);
    // The playhead stands on 5 by now, so this also shows that a label can be reached backwards.
    mc->gotoAndStop("SE_BUTTON");
    EXPECT_EQ(mc->currentFrame(), 3);
}

TEST_F(Loop, OneFrameRunsInputTimersPlayheadsListenersScriptsThenDeferred) {
    std::vector<std::string> order;
    auto mc = std::make_shared<MovieClip>();
    mc->setTotalFrames(3);
    mc->setName("clip");
    // A Sprite has no area of its own, so it is given a filled 100 by 100 shape; without it the
    // press at 10, 10 would find no target.
    auto hit = std::make_shared<Sprite>();
    auto face = std::make_shared<Shape>();
    face->graphics().beginFill(0);
    face->graphics().drawRect(0, 0, 100, 100);
    hit->addChild(face);
    rt->stage().addChild(hit);
    rt->stage().addChild(mc);
    frames(1);  // frame 1's scripts of the new clip run in the first pass

    mc->setFrameScript(2, [&] { order.push_back("script f" + std::to_string(mc->currentFrame())); });
    mc->addEventListener(ev::ENTER_FRAME, [&](Event&) { order.push_back("listener f" + std::to_string(mc->currentFrame())); });
    hit->addEventListener(ev::MOUSE_DOWN, [&](Event&) {
        order.push_back("input f" + std::to_string(mc->currentFrame()));
        // Queued during the input step, the earliest one, yet expected last: deferred calls wait
        // for the end of the pass whichever step made them.
        rt->callLater([&] { order.push_back("deferred"); });
    });
    rt->timers().setTimeout(0, [&] { order.push_back("timer"); });
    rt->input().push({InputRecord::Kind::Press, 10, 10});
    frames(1);
    // Input still sees frame 1 because it is handled before the playheads move; the listener and
    // the script already see frame 2.
    EXPECT_EQ(order, (std::vector<std::string>{"input f1", "timer", "listener f2", "script f2", "deferred"}));
}

TEST_F(Loop, GotoRunsTheDestinationScriptAtOnceAndWrapsPlaying) {
    auto mc = std::make_shared<MovieClip>();
    mc->setTotalFrames(4);
    std::vector<int> ran;
    for (int f = 1; f <= 4; ++f) mc->setFrameScript(f, [&ran, f] { ran.push_back(f); });
    rt->stage().addChild(mc);
    frames(1);  // frame 1 script at the first pass
    // The script of frame 3 runs inside this call, without waiting for a pass, which is why the
    // list is checked with no frames() in between.
    mc->gotoAndStop(3);
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    mc->gotoAndStop(3);
    EXPECT_EQ(ran.size(), 2u) << "going to the current frame runs nothing";
    mc->play();
    frames(2);  // 4, then wrap to 1
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 4, 1}));
    EXPECT_EQ(mc->currentFrame(), 1);
}

TEST_F(Loop, GotoInsideAScriptRunsTheDestinationAfterTheScript) {
    auto mc = std::make_shared<MovieClip>();
    mc->setTotalFrames(5);
    std::vector<std::string> ran;
    mc->setFrameScript(2, [&] {
        ran.push_back("2 begin");
        // The playhead is sent to 5 in the middle of frame 2's script. Were the script of frame 5
        // run at once, the list would read "2 begin", "5", "2 end"; it is held back until the
        // running script returns.
        mc->gotoAndStop(5);
        ran.push_back("2 end");
    });
    mc->setFrameScript(5, [&] { ran.push_back("5"); });
    rt->stage().addChild(mc);
    frames(2);
    EXPECT_EQ(ran, (std::vector<std::string>{"2 begin", "2 end", "5"}));
    EXPECT_FALSE(mc->isPlaying());
}

TEST_F(Loop, DataScriptsAndChildPresenceByFrame) {
    // A nested clip that starts children on scripted frames and stops on its last frame.
    writeSymbol("Holder", R"({
      "frames": 6,
      "scripts": [ {"frame": 3, "do": [{"play": "inner"}]}, {"frame": 6, "do": ["stop"]} ],
      "children": [
        {"name": "always", "kind": "picture", "rect": [0, 0, 10, 10]},
        {"name": "inner", "kind": "clip", "present": [[3, 6]], "playing": false,
         "children": [{"name": "dot", "kind": "picture", "rect": [0, 0, 4, 4]}],
         "scripts": [{"frame": 1, "do": ["stop"]}]
        }
      ]})");
    // A library of its own, made after the file is written, so that it is sure to see Holder.
    AssetLibrary lib(dir / "assets");
    EXPECT_TRUE(lib.lint().empty()) << testing::PrintToString(lib.lint());
    auto mc = lib.createClip("Holder");
    ASSERT_TRUE(mc);
    rt->stage().addChild(mc);
    EXPECT_TRUE(mc->getChildByName("always"));
    EXPECT_FALSE(mc->getChildByName("inner")) << "not present before frame 3";
    // In the third pass inner comes into being, its own frame 1 script stops it, and then the
    // parent's frame 3 script plays it. With these two the other way round, inner would end up
    // stopped.
    frames(3);  // frames 1 (shown), 2, 3
    ASSERT_EQ(mc->currentFrame(), 3);
    auto inner = mc->child<MovieClip>("inner");
    ASSERT_TRUE(inner);
    EXPECT_TRUE(inner->isPlaying()) << "the parent's frame 3 script starts it after its own frame 1 stop";
    // Three passes are enough to get from frame 3 to 6. The other seven show that the clip stays
    // there instead of wrapping to frame 1.
    frames(10);
    EXPECT_EQ(mc->currentFrame(), 6);
    EXPECT_FALSE(mc->isPlaying()) << "stops on its last frame";
}

TEST_F(Loop, FrameRateZeroStopsTicksAndClipsButNotTimers) {
    auto mc = std::make_shared<MovieClip>();
    mc->setTotalFrames(10);
    rt->stage().addChild(mc);
    int ticks = 0, timers = 0;
    mc->addEventListener(ev::ENTER_FRAME, [&](Event&) { ++ticks; });
    rt->timers().setInterval(10, [&] { ++timers; });
    frames(2);
    rt->stage().setFrameRate(0);
    int frameBefore = mc->currentFrame(), ticksBefore = ticks, timersBefore = timers;
    // The clock must go on at the last rate while the stage's rate is 0: 24 passes at 24 per
    // second make 1000 ms, and the 10 ms interval keeps firing during them.
    int64_t t0 = getTimer();
    frames(24);
    EXPECT_EQ(mc->currentFrame(), frameBefore);
    EXPECT_EQ(ticks, ticksBefore);
    EXPECT_GT(timers, timersBefore);
    EXPECT_EQ(getTimer() - t0, 1000) << "the loop keeps its last rate";
    rt->stage().setFrameRate(24);
    frames(1);
    // One step on from where it stood: the passes spent at rate 0 are not caught up.
    EXPECT_EQ(mc->currentFrame(), frameBefore + 1);
}

TEST_F(Loop, AssetLintReportsBadFiles) {
    // One file with many mistakes, so that the lint has to go on past the first. With 4 frames,
    // label 9, script 7 and the span 3 to 8 all lie outside; the first a has no width, and the
    // second a repeats its name.
    writeSymbol("Bad", R"({
      "frames": 4,
      "labels": {"late": 9},
      "scripts": [{"frame": 7, "do": ["stop"]}, {"frame": 1, "do": [{"gotoAndPlay": "nowhere"}]}],
      "children": [
        {"name": "a", "kind": "picture", "rect": [0, 0, 0, 10]},
        {"name": "a", "kind": "picture", "rect": [0, 0, 5, 5], "present": [[3, 8]]},
        {"name": "s", "kind": "clip", "symbol": "Missing"}
      ]})");
    writeSymbol("Broken", "{ not json");
    AssetLibrary lib(dir / "assets");
    auto problems = lib.lint();
    auto has = [&](const std::string& text) {
        return std::any_of(problems.begin(), problems.end(), [&](auto& p) { return p.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("label late lies outside"));
    EXPECT_TRUE(has("script on frame 7"));
    EXPECT_TRUE(has("unknown label nowhere"));
    EXPECT_TRUE(has("positive size"));
    EXPECT_TRUE(has("two children named a"));
    EXPECT_TRUE(has("frame span outside"));
    EXPECT_TRUE(has("unknown symbol Missing"));
    EXPECT_TRUE(has("Broken"));
    EXPECT_EQ(lib.createClip("Nope"), nullptr);
    // This library is not the one the runtime made, yet its message arrives in the runtime's log.
    EXPECT_TRUE(rt->log().contains("no symbol named Nope"));
}

TEST_F(Loop, BitmapTablesInTheBitmapsFolderJoinTheMainTable) {
    std::ofstream(dir / "assets" / "bitmaps.json") << R"({"MAIN_BMP": {"w": 4, "h": 4}})";
    std::filesystem::create_directories(dir / "assets" / "bitmaps");
    // MAIN_BMP comes again with another size, so the width tells which definition won: 4 from
    // bitmaps.json, 9 from here.
    std::ofstream(dir / "assets" / "bitmaps" / "a.json") << R"({"EXTRA_BMP": {"w": 6, "h": 3}, "MAIN_BMP": {"w": 9, "h": 9}})";
    std::ofstream(dir / "assets" / "bitmaps" / "b.json") << "[1, 2]";
    AssetLibrary lib(dir / "assets");
    EXPECT_TRUE(lib.hasBitmap("MAIN_BMP"));
    // An ASSERT, since the next line dereferences the spec.
    ASSERT_TRUE(lib.hasBitmap("EXTRA_BMP"));
    EXPECT_EQ(lib.bitmapSpec("EXTRA_BMP")->width, 6);
    EXPECT_EQ(lib.bitmapSpec("MAIN_BMP")->width, 4) << "the first definition stays";
    auto problems = lib.lint();
    auto has = [&](const std::string& text) {
        return std::any_of(problems.begin(), problems.end(), [&](auto& p) { return p.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("bitmaps/a.json MAIN_BMP: bitmap defined twice"));
    EXPECT_TRUE(has("bitmaps/b.json: not an object"));
}

TEST_F(Loop, MissingNamesLooksAcrossFrames) {
    writeSymbol("Scene", R"({
      "frames": 2,
      "children": [
        {"name": "mc_a", "kind": "clip", "children": [{"name": "button_ok", "kind": "tapArea", "rect": [0,0,10,10]}]},
        {"name": "late", "kind": "picture", "rect": [0, 0, 5, 5], "present": [2]}
      ]})");
    AssetLibrary lib(dir / "assets");
    // The late picture is present on frame 2 alone, and no frame is played here, so names are
    // looked up over the whole timeline and not as the clip first shows. Only mc_b, which no frame
    // places, comes back.
    auto missing = lib.missingNames("Scene", {"mc_a.button_ok", "late", "mc_b"});
    EXPECT_EQ(missing, (std::vector<std::string>{"mc_b"}));
}

// Scripts that change the tree during the pass: each container's children are walked as
// they stood when the walk reached it. A sibling removed (and dropped) by an earlier
// script still runs its script in this pass, reordering changes the next pass only, and
// a clip added meanwhile runs after the tree, with the clips that are off it.
TEST_F(Loop, ScriptsThatChangeTheTreeDuringThePassSeeItAsItStood) {
    std::vector<std::string> ran;
    auto holder = std::make_shared<Sprite>();
    rt->stage().addChild(holder);
    auto clip = [&](const std::string& name) {
        auto mc = std::make_shared<MovieClip>();
        mc->setTotalFrames(2);
        mc->setName(name);
        return mc;
    };
    auto a = clip("a"), b = clip("b"), c = clip("c"), d = clip("d");
    for (auto& mc : {a, b, c}) holder->addChild(mc);
    frames(1);  // their first-frame scripts
    std::weak_ptr<MovieClip> cAlive = c;
    for (auto& mc : {a, b, c, d}) {
        // A raw pointer, because a script holding a shared_ptr to its own clip would keep that
        // clip alive for good, and the check that c expires could not pass.
        MovieClip* self = mc.get();
        mc->setFrameScript(2, [&ran, self] { ran.push_back(self->name()); });
    }
    // Replaces the plain script a got in the loop. The list goes from a, b, c to a, b after the
    // removal, to a, b, d, and to a, d, b after the index change. The result of removeChild is
    // dropped, so nothing here keeps c alive.
    a->setFrameScript(2, [&, self = a.get(), cRaw = c.get()] {
        ran.push_back(self->name());
        holder->removeChild(cRaw);
        holder->addChild(d);
        holder->setChildIndex(b.get(), 2);  // b last from now on
    });
    c.reset();  // the tree held the only other reference
    frames(1);
    // The walk holds the children as they stood, so b and c still follow a, although c has left
    // the tree. d was not among them and comes last.
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_TRUE(cAlive.expired()) << "the removed clip is let go once walked";
    EXPECT_EQ(holder->numChildren(), 3);
    EXPECT_EQ(holder->getChildAt(2).get(), b.get());

    // The next pass walks the changed list: d before b.
    ran.clear();
    // The clips have 2 frames, so the next pass wraps them to frame 1, and the new scripts go
    // there.
    a->setFrameScript(1, [&ran] { ran.push_back("a1"); });
    b->setFrameScript(1, [&ran] { ran.push_back("b1"); });
    d->setFrameScript(1, [&ran] { ran.push_back("d1"); });
    frames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"a1", "d1", "b1"}));
}

// A relaunch in one process: nothing the application left queued runs afterwards, as
// none of it would have outlived the application's process.
TEST_F(Loop, EndingThePendingWorkLeavesNothingOfTheAppToRun) {
    // The press is delivered before anything else is queued, so that the runtime has a held
    // pointer to let go of.
    rt->input().push({InputRecord::Kind::Press, 10, 10});
    frames(1);
    ASSERT_TRUE(rt->pointer().pressed());
    std::vector<std::string> ran;
    auto holder = std::make_shared<Sprite>();  // kept alive, as a closure may keep an object
    holder->addEventListener(ev::ENTER_FRAME, [&](Event&) { ran.push_back("frame"); });
    rt->timers().setTimeout(1, [&] { ran.push_back("timeout"); });
    auto timer = std::make_shared<Timer>(10);
    timer->addEventListener(ev::TIMER, [&](Event&) { ran.push_back("timer"); });
    timer->start();
    rt->callLater([&] { ran.push_back("deferred"); });
    std::ofstream(dir / "assets" / "a.txt") << "a";
    rt->files().readAsync(rt->files().appPath("a.txt"), [&](auto) { ran.push_back("read"); });
    auto channel = rt->sound().play(std::make_shared<Sound>("BGM", 10000, SoundKind::Music), 0, 5);
    ASSERT_TRUE(channel);
    rt->stage().addEventListener(ev::MOUSE_UP, [&](Event&) { ran.push_back("input"); });
    // Pushed but not delivered: no pass runs before endPendingWork, so the MOUSE_UP listener on
    // the stage would fire if the input queue survived.
    rt->input().push({InputRecord::Kind::Release, 10, 10});
    // The rate and the activity are put into unusual states, so that the checks below can tell a
    // real reset from values that never changed.
    rt->stage().setFrameRate(0);
    rt->deactivate();

    rt->endPendingWork();
    EXPECT_FALSE(rt->pointer().pressed());
    frames(3);

    // front() is evaluated only when the expectation fails, that is, when the list has at least
    // one entry.
    EXPECT_TRUE(ran.empty()) << ran.front();
    EXPECT_FALSE(channel->playing());
    EXPECT_EQ(rt->stage().frameRate(), 24);
    EXPECT_TRUE(rt->active());
    // A timer object of the new start runs again when started.
    EXPECT_FALSE(timer->running());
    // The listener added before the cut is still there: ending the work stops the timer but does
    // not strip it.
    timer->start();
    frames(2);
    EXPECT_EQ(ran, (std::vector<std::string>{"timer"}));
}
