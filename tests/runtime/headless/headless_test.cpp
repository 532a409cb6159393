// The headless player as the game binary runs it: scripts from files, the verdict and
// exit code, runs without a script, snapshots, and repeatable runs.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "rt/headless/headless.h"
#include "rt/raster/bitmap_data.h"
#include "scene_fixture.h"

using namespace rt;
using rt::test::HeadlessTempDir;
using rt::test::Scene;
using rt::test::SceneTest;

namespace {

// What a caller of the game binary would see: the exit code and the text of both output streams.
struct Outcome {
    int code;
    std::string out, err;
};

// Runs the headless entry point on the fixture's scene, with options as the parser would leave
// them. Each test changes only the options it is about.
struct HeadlessRun : SceneTest {
    LaunchOptions options() {
        LaunchOptions o;
        o.headless = true;
        o.quiet = true;
        // This folder does not exist yet, so a snapshot test also shows that it is created when
        // needed.
        o.snapshotDir = dir.path() / "shots";
        return o;
    }
    // Every call overwrites the same file, so a test may use it in a loop. Binary mode keeps the
    // line ends as written.
    std::filesystem::path writeScript(const std::string& text) {
        auto p = dir.path() / "play.script";
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    Outcome headless(const LaunchOptions& o) {
        std::ostringstream out, err;
        int code = runHeadless(rt(), o, *scene.player, out, err);
        return {code, out.str(), err.str()};
    }
};

}  // namespace

TEST_F(HeadlessRun, PlaysAScriptFileAndPrintsTheVerdict) {
    LaunchOptions o = options();
    o.script = writeScript("# title screen\ntap Main.button\nwait 3\nexpect-log \"button clicked\"\n");
    Outcome r = headless(o);
    EXPECT_EQ(r.code, 0);
    // The wait accounts for three of the five frames, and the tap and the log check for the rest.
    EXPECT_EQ(r.out, "script " + o.script.string() + ": ok (5 frames)\n");
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(rt().log().echo());
}

TEST_F(HeadlessRun, FailuresGoToStderrWithTheirExitCodes) {
    struct Case {
        const char* script;
        int code;
        const char* err;  // after "script FILE:"
    };
    // Code 1 is for a script that ran and failed, code 2 for one that could not be understood. In
    // the second row both bad lines are reported at once. In the third, a wait of 200 frames
    // cannot finish within the limit of 50.
    const Case cases[] = {
        {"wait 1\nexpect-log \"never\"\n", 1, "2: no log line contains \"never\"\n"},
        {"wait 1\nwait two\ntap\n", 2, "2: wait: 'two' is not a whole number\nscript FILE:3: usage: tap PATH\n"},
        {"wait 200\n", 1, "1: reached the frame limit (--max-frames 50) with the script still running\n"},
    };
    for (const Case& c : cases) {
        LaunchOptions o = options();
        o.maxFrames = 50;
        o.script = writeScript(c.script);
        Outcome r = headless(o);
        std::string expected = "script " + o.script.string() + ":" + c.err;
        // The first file name is already in the expected text. This fills in the name for any
        // further message, as in the second row, where each error repeats it.
        for (size_t at; (at = expected.find("FILE")) != std::string::npos;) expected.replace(at, 4, o.script.string());
        EXPECT_EQ(r.code, c.code) << c.script;
        EXPECT_EQ(r.err, expected);
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(HeadlessRun, AMissingScriptIsAUsageError) {
    std::filesystem::create_directories(dir.path() / "folder.play");
    // One name does not exist, and the other is a folder, which exists but cannot be read as a
    // script.
    for (const char* name : {"nope.script", "folder.play"}) {
        SCOPED_TRACE(name);
        LaunchOptions o = options();
        o.script = dir.path() / name;
        Outcome r = headless(o);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err, "script " + o.script.string() + ": cannot read the file\n");
        // The script is read before the game moves, so no frame has passed.
        EXPECT_EQ(rt().frameNumber(), 0u);
    }
}

TEST_F(HeadlessRun, WithoutAScriptRunsTheFrameLimit) {
    LaunchOptions o = options();
    o.maxFrames = 30;
    Outcome r = headless(o);
    // Without a script the frame limit is the normal end of the run, not a failure as it is for a
    // script still running.
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(rt().frameNumber(), 30u);
    EXPECT_EQ(r.out + r.err, "");
}

TEST_F(HeadlessRun, WithoutAScriptStopsWhenTheGameExits) {
    // The code given to exit becomes the result of the run, which ends long before the default
    // frame limit.
    rt().timers().setTimeout(200, [&] { rt().platform().exit(4); });
    LaunchOptions o = options();
    Outcome r = headless(o);
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(rt().frameNumber(), 6u);  // 200 ms at 24 fps falls in the sixth pass (208 ms)
}

TEST_F(HeadlessRun, PlaysAScriptLoadedBeforehand) {
    // The game may load the script itself (to define commands first); no --script then.
    ASSERT_FALSE(scene.player->loadText("wait 2\n", "inline"));
    // These options name no script, so the player keeps the one it holds, and the verdict uses the
    // name given when it was loaded.
    Outcome r = headless(options());
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "script inline: ok (2 frames)\n");
}

TEST_F(HeadlessRun, SnapshotWritesTheFrameAsPng) {
    LaunchOptions o = options();
    // The file name is quoted and not ASCII, so this also covers its way through the script parser
    // and the file system.
    o.script = writeScript("wait 1\nsnapshot \"タイトル.png\"\n");
    Outcome r = headless(o);
    ASSERT_EQ(r.code, 0) << r.err;

    std::ifstream in(o.snapshotDir / "タイトル.png", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Decoding the file checks the picture itself, so the test does not depend on how the PNG was
    // compressed.
    auto png = BitmapData::decodePNG(bytes);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width(), 640);
    EXPECT_EQ(png->height(), 1120);
    // The drawn tree, not an empty frame: the red button and the grey cover over the blue target.
    EXPECT_EQ(png->getPixel(160, 130), 0xFF0000u);
    // This point lies in both the target (x 300 to 400, y 400 to 500) and the cover, so grey shows
    // that the cover is drawn later.
    EXPECT_EQ(png->getPixel(350, 450), 0x808080u);
    // No part of the scene reaches this point.
    EXPECT_EQ(png->getPixel(600, 20), 0x000000u);
}

TEST_F(HeadlessRun, SnapshotThatCannotBeWrittenFails) {
    LaunchOptions o = options();
    std::ofstream(dir.path() / "file") << "x";
    o.snapshotDir = dir.path() / "file";  // a file, not a folder
    o.script = writeScript("snapshot a.png\n");
    Outcome r = headless(o);
    // The script itself was valid, so this counts as a failed run, not as a usage error.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "script " + o.script.string() + ":1: cannot write the snapshot " +
                         (dir.path() / "file" / "a.png").string() + "\n");
}

// The same script on a fresh runtime gives the same log, line by line: the clock is
// virtual, the epoch fixed, and nothing reads the host.
TEST(HeadlessDeterminism, TwoRunsOfOneScriptLogTheSame) {
    HeadlessTempDir dir;  // the same assets for both runs
    // Builds a scene, plays the script and returns the log. The listeners hold references to
    // locals of this call, which is sound because the scene, and the runtime with it, ends here
    // too.
    auto once = [&dir] {
        Scene scene(dir.path());
        Runtime& rt = *scene.rt;
        auto spinner = std::make_shared<MovieClip>();
        spinner->setName("spinner");
        spinner->setTotalFrames(5);
        spinner->setFrameScript(5, [&rt] {
            rt.log().write("spinner frame 5 at " + std::to_string(getTimer()) + " ms, epoch " +
                           std::to_string(rt.clock().epochMs()));
        });
        scene.main->addChild(spinner);
        // 130 ms is no whole number of frames at 24 fps (three frames take 125 ms), so the logged
        // times depend on how timers fall into frame passes.
        rt.timers().setInterval(130, [&rt] { rt.log().write("tick at " + std::to_string(getTimer())); });
        scene.button->addEventListener(ev::CLICK, [&rt, &scene](Event&) {
            // The script below waits for this text, so the two must stay in step.
            rt.timers().setTimeout(400, [&rt] { rt.log().write("dialog open at " + std::to_string(getTimer())); });
            scene.button->gotoAndPlay("down");
        });
        scene.button->addEventListener(ev::ENTER_FRAME, [&rt, &scene](Event&) {
            // The button starts out stopped, so these lines begin only after the tap has sent it
            // to "down".
            if (scene.button->isPlaying())
                rt.log().write("button frame " + std::to_string(scene.button->currentFrame()));
        });
        auto r = scene.run(
            "wait 7\n"
            "tap Main.button\n"
            "wait-until-log \"dialog open\"\n"
            "deactivate\n"
            "jump 3600\n"
            "activate\n"
            "drag Main.button to 300,300 frames 3\n"
            "wait 12\n");
        EXPECT_TRUE(r.ok) << r.message;
        // The lambda returns the lines by value, so they outlive the runtime that is destroyed on
        // return.
        return rt.log().lines();
    };
    std::vector<std::string> first = once(), second = once();
    // Two empty or very short logs would also be equal, so a minimum length shows that the scene
    // was really active.
    ASSERT_GT(first.size(), 20u);
    // Must hold before the loop, which uses an index from the first log on the second.
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "log line " << i + 1;
}
