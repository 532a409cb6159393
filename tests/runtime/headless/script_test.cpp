// The script language: parsing, and each command against a small scene.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "scene_fixture.h"

using namespace rt;
using rt::test::SceneTest;

namespace {

using Words = std::vector<std::string>;

// These empty types only name suites, since TEST_F takes the suite name from the fixture class.
// googletest builds a new fixture object for each test, and the tests below count on starting at
// frame 0 with an empty log.
struct HeadlessParse : SceneTest {};
struct HeadlessAppCommands : SceneTest {};
struct HeadlessTap : SceneTest {};
struct HeadlessPointer : SceneTest {};
struct HeadlessLog : SceneTest {};
struct HeadlessTime : SceneTest {};
struct HeadlessExpect : SceneTest {};

}  // namespace

// ---- words and syntax ----

TEST(HeadlessScriptWords, SplitsBlanksQuotesAndComments) {
    struct Case {
        const char* line;
        Words words;
    };
    // An empty quoted string still counts as a word, so log "" gives two words, while a blank or
    // comment-only line gives none and is no error. Inside quotes '#' is plain text and the
    // escapes are resolved.
    const Case cases[] = {
        {"wait 10", {"wait", "10"}},
        {"  \twait\t 10  ", {"wait", "10"}},
        {"", {}},
        {"# a comment", {}},
        {"wait 3 # trailing comment", {"wait", "3"}},
        {"log \"スタート画面 # not a comment\"", {"log", "スタート画面 # not a comment"}},
        {"log \"\"", {"log", ""}},
        {"log \"say \\\"はい\\\" \\\\ ok\\n\\tend\"", {"log", "say \"はい\" \\ ok\n\tend"}},
        {"tap Main.ボタン", {"tap", "Main.ボタン"}},
        {"a#b", {"a#b"}},  // '#' starts a comment only at the start of a word
    };
    for (const Case& c : cases) {
        Words w;
        auto err = splitScriptLine(c.line, w);
        EXPECT_FALSE(err) << c.line << ": " << *err;
        EXPECT_EQ(w, c.words) << c.line;
    }
}

TEST(HeadlessScriptWords, RejectsBrokenQuoting) {
    struct Case {
        const char* line;
        const char* error;
    };
    // A trailing backslash escapes nothing and leaves the string open, hence the same error as a
    // missing quote. Quotes must enclose a whole word: they are refused, not joined, when they
    // touch other text.
    const Case cases[] = {
        {"log \"open", "unterminated quoted string"},
        {"log \"ends in backslash\\", "unterminated quoted string"},
        {"log \"a\\qb\"", "unknown escape \\q in a quoted string"},
        {"log \"a\"b", "a quoted string must be followed by a blank or the end of the line"},
        {"log a\"b\"", "a quote inside a word (put the whole word in quotes)"},
    };
    for (const Case& c : cases) {
        Words w;
        auto err = splitScriptLine(c.line, w);
        ASSERT_TRUE(err) << c.line;
        EXPECT_EQ(*err, c.error) << c.line;
    }
}

TEST_F(HeadlessParse, ReportsEveryErrorWithItsLineBeforeRunningAnything) {
    auto r = run(
        "log \"started\"\n"
        "wait 2\n"
        "\n"
        "wiat 3\n"
        "# fine\n"
        "wait-until-log \"x\" max 0\n"
        "expect Main.button.colour = 3\n"
        "drag 1,2 onto 3,4\n"
        "log \"\xff\"\n"
        "end\n");
    EXPECT_FALSE(r.ok);
    // Exit code 2 marks a script that could not be loaded; a command that fails while running
    // gives 1.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.message,
              "script t.script:4: unknown command 'wiat'\n"
              "script t.script:6: wait-until-log: '0' is not a positive whole number\n"
              "script t.script:7: expect: unknown property 'colour' (one of alpha, currentFrame, currentLabel, "
              "height, numChildren, rotation, scaleX, scaleY, text, totalFrames, visible, width, x, y)\n"
              "script t.script:8: usage: drag FROM to TO [frames N]\n"
              "script t.script:9: the line is not valid UTF-8");
    EXPECT_FALSE(scene.player->loaded());
    EXPECT_EQ(rt().frameNumber(), 0u);
    EXPECT_FALSE(rt().log().contains("started"));
}

TEST_F(HeadlessParse, ChecksArgumentsOfEachCommand) {
    struct Case {
        const char* line;
        const char* error;  // nullptr: accepted
    };
    // Whether zero is accepted depends on the command: wait 0 and fps 0 pass, but max and frames
    // need at least 1. Coordinates may be negative or fractional. An expected value is checked
    // against the property's type at load time, so visible = yes and currentFrame = 2.5 are
    // refused without playing the script.
    const Case cases[] = {
        {"wait", "usage: wait N"},
        {"wait -1", "wait: '-1' is not a whole number"},
        {"wait 1.5", "wait: '1.5' is not a whole number"},
        {"wait 0", nullptr},
        {"wait-until-log \"a\" 5", "usage: wait-until-log \"text\" [max N]"},
        {"wait-until-log \"a\" maximum 5", "usage: wait-until-log \"text\" [max N]"},
        {"wait-until-log \"\"", "wait-until-log: the text is empty (it would match every line)"},
        {"tap Main..button", "tap: 'Main..button' is not a dotted path of names"},
        {"tap .Main", "tap: '.Main' is not a dotted path of names"},
        {"tap-at 10", "usage: tap-at X Y"},
        {"tap-at 10 abc", "tap-at: 'abc' is not a number"},
        {"press -5 7.25", nullptr},
        {"drag Main.button to 1,x", "drag: '1,x' is not a point X,Y"},
        {"drag 1,2 to 3,4 frames 0", "drag: '0' is not a positive whole number"},
        {"drag 1,2 to 3,4 steps 3", "usage: drag FROM to TO [frames N]"},
        {"drag Main.button to Main.target frames 3", nullptr},
        {"back now", "usage: back"},
        {"jump -1", "jump: '-1' is not a number of at least 0"},
        {"jump 0.5", nullptr},
        {"jump 1e12", "jump: 1e12 seconds is more than 30 years"},
        {"fps 0", nullptr},
        {"fps 7.5", "fps: '7.5' is not a whole number"},
        {"fps 5000", "fps: 5000 is more than 1000"},
        {"snapshot title.jpg", "snapshot: the name must end in .png"},
        {"snapshot ../title.png", "snapshot: give a file name; the folder is --snapshots"},
        {"snapshot タイトル.png", nullptr},
        {"expect Main.button shown", "usage: expect PATH exists|missing|visible|hidden, or expect PATH.prop = VALUE"},
        {"expect Main.button.x == 3", "usage: expect PATH exists|missing|visible|hidden, or expect PATH.prop = VALUE"},
        {"expect button = 3", "expect: 'button' names no property (PATH.prop)"},
        {"expect Main.button.x = left", "expect: 'left' is not a number"},
        {"expect Main.button.visible = yes", "expect: 'yes' is not true or false"},
        {"expect Main.button.currentFrame = 2.5", "expect: '2.5' is not a whole number"},
        {"expect Main.title.text = \"スタート 画面\"", nullptr},
        {"expect-frame x", "expect-frame: 'x' is not a whole number"},
        {"log", "usage: log \"text\""},
        {"end now", "usage: end"},
    };
    for (const Case& c : cases) {
        auto bad = scene.player->loadText(c.line, "t.script");
        if (!c.error) {
            EXPECT_FALSE(bad) << c.line << ": " << bad->message;
            continue;
        }
        ASSERT_TRUE(bad) << c.line;
        EXPECT_EQ(bad->message, std::string("script t.script:1: ") + c.error) << c.line;
    }
}

TEST_F(HeadlessParse, AcceptsCrLfAndAByteOrderMark) {
    // With the mark or the CRs left in, the first word would not be wait and its count would be
    // "1" plus a CR. In the C++ literal a hex escape runs on through hex digits, so a script
    // starting with a letter from a to f right after \xBF would be swallowed by the escape.
    auto r = run("\xEF\xBB\xBFwait 1\r\nlog \"終わり\"\r\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(rt().log().lines().back(), "終わり");
}

// ---- application commands ----

TEST_F(HeadlessAppCommands, GetTheirWordsAndCanFailTheRun) {
    std::vector<Words> calls;
    // The handler gets the words after the command name. A returned string fails the script with
    // that text; nullopt lets it go on. The closing 2, 2 bound the number of arguments, which
    // loading checks, so args[1] can be read without a size test.
    scene.player->define(
        "expect-save",
        [&](const Words& args) -> std::optional<std::string> {
            calls.push_back(args);
            if (args[1] != "3") return "save key " + args[0] + " is 3, expected " + args[1];
            return std::nullopt;
        },
        2, 2);
    EXPECT_TRUE(scene.player->isCommand("expect-save"));
    EXPECT_THROW(scene.player->define("wait", [](const Words&) { return std::nullopt; }), std::invalid_argument);
    EXPECT_THROW(scene.player->define("two words", [](const Words&) { return std::nullopt; }), std::invalid_argument);

    auto bad = scene.player->loadText("expect-save stage\n", "t.script");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->message, "script t.script:1: expect-save: wrong number of arguments (1)");

    auto r = run("expect-save \"ステージ 1\" 3\nwait 1\nexpect-save stage 4\nlog \"not reached\"\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.message, "script t.script:3: save key stage is 3, expected 4");
    EXPECT_EQ(calls, (std::vector<Words>{{"ステージ 1", "3"}, {"stage", "4"}}));
    EXPECT_FALSE(rt().log().contains("not reached"));
}

TEST_F(HeadlessAppCommands, MayRunFrames) {
    scene.player->define("settle", [&](const Words&) { return scene.player->runFrames(5); });
    auto r = run("settle\nexpect-frame 5\n");
    EXPECT_TRUE(r.ok) << r.message;
}

// ---- taps ----

TEST_F(HeadlessTap, ReachesTheClickListener) {
    std::vector<std::string> seen;
    for (const char* type : {ev::MOUSE_DOWN, ev::MOUSE_UP, ev::CLICK})
        scene.button->addEventListener(type, [&, type](Event& e) {
            auto& m = static_cast<MouseEvent&>(e);
            seen.push_back(std::string(type) + "@" + std::to_string(rt().frameNumber()) + " " +
                           std::to_string(int(m.stageX)) + "," + std::to_string(int(m.stageY)));
        });
    // A tap takes two frames, and a listener sees the index of the frame under way: 0 for the
    // press, 1 for the release and its click. Afterwards the counter is 2. The button lies at
    // (100, 100) and measures 120 by 60, which puts its centre at (160, 130).
    auto r = run("tap Main.button\nexpect-log \"button clicked\"\nexpect-frame 2\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.message, "script t.script: ok (2 frames)");
    // Pressed in the first frame, released in the second, at the centre of the button.
    EXPECT_EQ(seen, (std::vector<std::string>{"mouseDown@0 160,130", "mouseUp@1 160,130", "click@1 160,130"}));
}

TEST_F(HeadlessTap, OnAShapeReachesItsClip) {
    // The path names a shape, but the click goes to the clip that holds it, and that counts as
    // reaching the named object.
    auto r = run("tap Main.button.bg\nexpect-log \"button clicked\"\n");
    EXPECT_TRUE(r.ok) << r.message;
}

TEST_F(HeadlessTap, FailsWhenTheObjectCannotBeTapped) {
    struct Case {
        const char* path;
        std::string message;
    };
    // Each message names the first obstacle: the object on top, the absent child with its existing
    // siblings, or the hidden ancestor. Main.panel.ok has its own visible flag set; the panel's
    // false flag is what hides it.
    const Case cases[] = {
        {"Main.target", "Main.target is covered by Main.cover (container) at (350, 450)"},
        {"Main.start", "Main.start is missing: Main has no child \"start\" (it has button, target, cover, title, panel)"},
        {"Main.button.bg.x", "Main.button.bg.x is missing: Main.button.bg is a shape, not a container"},
        {"Menu.button", "Menu.button is missing: the stage has no child \"Menu\" (it has Main)"},
        {"Main.panel.ok", "Main.panel.ok is hidden: Main.panel.visible is false"},
    };
    for (const Case& c : cases) {
        auto r = run("wait 1\ntap " + std::string(c.path) + "\nlog \"after\"\n");
        EXPECT_FALSE(r.ok) << c.path;
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.message, "script t.script:2: " + c.message);
    }
    // The log is kept from run to run, so one check after the loop covers all the cases: no click
    // was sent and no script went on to its last line.
    EXPECT_FALSE(rt().log().contains("clicked"));
    EXPECT_FALSE(rt().log().contains("after"));
}

TEST_F(HeadlessTap, NamesWhereATapLandsInsteadAndWhatIsOffTheStage) {
    scene.button->setMouseEnabled(false);
    auto r = run("tap Main.button\n");
    EXPECT_EQ(r.message, "script t.script:1: Main.button takes no tap at the centre of its bounds (160, 130): "
                         "the tap lands on the stage");

    // Moving x from 300 to 900 shifts the centre from 350 to 950, past the stage's edge.
    scene.target->setX(900);
    r = run("tap Main.target\n");
    EXPECT_EQ(r.message, "script t.script:1: Main.target is off the stage (the centre of its bounds is at (950, 450))");
}

TEST_F(HeadlessTap, ThroughAContainerThatKeepsTapsItself) {
    // The cover takes taps for its whole subtree: tapping a child inside reaches the cover.
    auto knob = std::make_shared<MovieClip>();
    knob->setName("knob");
    knob->addChild(rt::test::filledBox(20, 20, 0xFFFFFF));
    scene.cover->addChild(knob);
    scene.cover->setMouseChildren(false);
    int clicks = 0;
    // The hit is reported on the cover, so the listener sits there. Unlike the covered target
    // above, the object hit is an ancestor of the named one, and the tap is accepted.
    scene.cover->addEventListener(ev::CLICK, [&](Event&) { ++clicks; });
    auto r = run("tap Main.cover.knob\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(clicks, 1);
}

TEST_F(HeadlessPointer, TapAtAndRawPointerRecords) {
    std::vector<std::string> seen;
    for (const char* type : {ev::MOUSE_DOWN, ev::MOUSE_MOVE, ev::MOUSE_UP, ev::CLICK})
        rt().stage().addEventListener(type, [&, type](Event& e) {
            auto& m = static_cast<MouseEvent&>(e);
            seen.push_back(std::string(type) + " " + std::to_string(int(m.stageX)) + "," + std::to_string(int(m.stageY)));
        });
    // tap-at uses two frames and press, move and release one each, hence frame 5. (110, 110) lies
    // inside the button, so its own listener logs as well. The later press and release are at
    // different points and still produce a click, placed at the release.
    auto r = run("tap-at 110 110\npress 5 6\nmove 7 8\nrelease 9 10\nexpect-frame 5\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(seen, (Words{"mouseDown 110,110", "mouseUp 110,110", "click 110,110", "mouseDown 5,6", "mouseMove 7,8",
                           "mouseUp 9,10", "click 9,10"}));
    EXPECT_TRUE(rt().log().contains("button clicked"));
}

TEST_F(HeadlessPointer, DragSendsInterpolatedMovesOnePerFrame) {
    std::vector<std::string> seen;
    for (const char* type : {ev::MOUSE_DOWN, ev::MOUSE_MOVE, ev::MOUSE_UP})
        rt().stage().addEventListener(type, [&, type](Event& e) {
            auto& m = static_cast<MouseEvent&>(e);
            seen.push_back(std::string(type) + "@" + std::to_string(rt().frameNumber()) + " " +
                           std::to_string(m.stageX) + "," + std::to_string(m.stageY));
        });
    // The press comes at the start point in frame 0, move k of 4 covers k/4 of the way in frame k,
    // and the release repeats the end point in a frame of its own. Move 1 gives x = 10 + 100/4 =
    // 35 and y = 20 + 200/4 = 70.
    auto r = run("drag 10,20 to 110,220 frames 4\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(seen, (Words{"mouseDown@0 10.000000,20.000000", "mouseMove@1 35.000000,70.000000",
                           "mouseMove@2 60.000000,120.000000", "mouseMove@3 85.000000,170.000000",
                           "mouseMove@4 110.000000,220.000000", "mouseUp@5 110.000000,220.000000"}));

    // From an object's centre to a point, ten moves by default.
    seen.clear();
    // Frame numbers carry on from the first drag, which took 6: press in frame 6, ten moves in 7
    // to 16, release in 17. y climbs from 130 to 230 in steps of 10.
    r = run("drag Main.button to 160,230\nexpect-frame 18\n");
    EXPECT_TRUE(r.ok) << r.message;
    ASSERT_EQ(seen.size(), 12u);
    EXPECT_EQ(seen.front(), "mouseDown@6 160.000000,130.000000");
    EXPECT_EQ(seen[1], "mouseMove@7 160.000000,140.000000");
    EXPECT_EQ(seen.back(), "mouseUp@17 160.000000,230.000000");

    r = run("drag Main.target to 0,0\n");
    EXPECT_EQ(r.message, "script t.script:1: Main.target is covered by Main.cover (container) at (350, 450)");
}

// ---- log expectations ----

TEST_F(HeadlessLog, WaitUntilLogRunsFramesUntilTheLineAppears) {
    rt().timers().setTimeout(500, [&] { rt().log().write("stage 1 ready"); });
    auto r = run("wait-until-log \"ready\"\nexpect-frame 13\n");
    // 500 ms at 24 fps is reached at the start of the thirteenth pass (frame index 12).
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.message, "script t.script: ok (13 frames)");
}

TEST_F(HeadlessLog, WaitUntilLogSeesALineThatIsAlreadyThere) {
    rt().log().write("booted");
    // The search includes lines written before the script started, and a match needs no frame, so
    // the counter stays at 0.
    auto r = run("wait-until-log \"booted\"\nexpect-frame 0\n");
    EXPECT_TRUE(r.ok) << r.message;
}

TEST_F(HeadlessLog, WaitUntilLogTimesOut) {
    rt().timers().setTimeout(5000, [&] { rt().log().write("late"); });
    // One frame from wait and the five allowed by max make six, about 250 ms at 24 fps, far short
    // of the timer's 5000 ms.
    auto r = run("wait 1\nwait-until-log \"late\" max 5\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.message, "script t.script:2: no log line containing \"late\" within 5 frames");
    EXPECT_EQ(rt().frameNumber(), 6u);
}

TEST_F(HeadlessLog, WaitUntilLogWaitsForANewLineEachTime) {
    rt().timers().setInterval(100, [&] { rt().log().write("tick " + std::to_string(getTimer())); });
    // Each match consumes its line, so the next wait looks only at later ones. Otherwise the first
    // tick would satisfy all three waits and the script would end at frame 4. The third tick falls
    // in the pass with index 8, leaving the counter at 9.
    auto r = run("wait-until-log \"tick\"\nwait-until-log \"tick\"\nwait-until-log \"tick\"\nexpect-frame 9\n");
    // Ticks fall due at 100, 200, 300 ms: frames 3 (125 ms), 5 (208 ms), 8 (333 ms).
    EXPECT_TRUE(r.ok) << r.message;
}

TEST_F(HeadlessLog, ExpectLogNextChecksOrder) {
    rt().timers().setTimeout(50, [&] { rt().log().write("A: open"); });
    rt().timers().setTimeout(100, [&] { rt().log().write("B: load"); });
    rt().timers().setTimeout(150, [&] { rt().log().write("C: show"); });
    // Ten frames last about 417 ms, so all three lines are logged before the first check.
    // expect-log-next may skip lines and moves a cursor to its match; expect-log searches the
    // whole log and still finds B behind that cursor.
    auto r = run("wait 10\nexpect-log-next \"A:\"\nexpect-log-next \"C:\"\nexpect-log \"B:\"\n");
    EXPECT_TRUE(r.ok) << r.message;

    r = run("wait 10\nexpect-log-next \"A:\"\nexpect-log-next \"C:\"\nexpect-log-next \"B:\"\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message,
              "script t.script:4: no log line containing \"B:\" after log line 3 (\"C: show\"); "
              "it appears earlier, at log line 2");

    // A repeated line is matched once per expectation.
    rt().log().write("C: show");
    r = run("expect-log-next \"C:\"\nexpect-log-next \"C:\"\nexpect-log-next \"C:\"\n");
    EXPECT_EQ(r.message, "script t.script:3: no log line containing \"C:\" after log line 4 (\"C: show\"); "
                         "it appears earlier, at log line 3");
}

// expect-no-log-next looks only past the consumed lines, so a line expected once is
// checked not to come again.
TEST_F(HeadlessLog, ExpectNoLogNextLooksPastTheConsumedLines) {
    rt().timers().setTimeout(50, [&] { rt().log().write("play X"); });
    rt().timers().setTimeout(100, [&] { rt().log().write("play Y"); });
    auto r = run("wait 10\nexpect-log-next \"play X\"\nexpect-no-log-next \"play X\"\nexpect-no-log-next \"play Y\"\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "script t.script:4: log line 2 contains \"play Y\": \"play Y\"");
    // It leaves the cursor where it is.
    r = run("expect-log-next \"play X\"\nexpect-no-log-next \"play X\"\nexpect-log-next \"play Y\"\n");
    EXPECT_TRUE(r.ok) << r.message;

    rt().log().write("play X");
    r = run("expect-log-next \"play X\"\nexpect-no-log-next \"play X\"\n");
    EXPECT_EQ(r.message, "script t.script:2: log line 3 contains \"play X\": \"play X\"");
}

TEST_F(HeadlessLog, ExpectLogAndExpectNoLog) {
    auto r = run("log \"合図 1\"\nexpect-log \"合図\"\nexpect-no-log \"エラー\"\n");
    EXPECT_TRUE(r.ok) << r.message;
    r = run("expect-log \"エラー\"\n");
    EXPECT_EQ(r.message, "script t.script:1: no log line contains \"エラー\"");
    r = run("log \"x\"\nexpect-no-log \"合図\"\n");
    EXPECT_EQ(r.message, "script t.script:2: log line 1 contains \"合図\": \"合図 1\"");
}

// ---- time, frames and the lifecycle ----

TEST_F(HeadlessTime, JumpMovesTheClockWithoutRunningFrames) {
    std::vector<int64_t> fired;
    rt().timers().setTimeout(30000, [&] { fired.push_back(getTimer()); });
    // A frame lasts about 41.67 ms at 24 fps. Two frames bring the clock to 83 and the jump to
    // 60083, well past the timer's 30000, but the timer fires only when the next frame runs. That
    // frame ends at 60125.
    auto r = run("wait 2\njump 60\nexpect-frame 2\nwait 1\n");
    EXPECT_TRUE(r.ok) << r.message;
    // Two frames (83 ms), the jump, then the frame that sees the timer due.
    EXPECT_EQ(fired, (std::vector<int64_t>{60083}));
    EXPECT_EQ(getTimer(), 60125);
    r = run("jump 0.25\n");
    EXPECT_EQ(getTimer(), 60375);
}

TEST_F(HeadlessTime, FpsChangesTheFrameRate) {
    // A clip that is not playing would stay on its frame throughout. wait counts passes, so it
    // completes even at fps 0 while the clip holds frame 2; one pass at 12 fps then brings it to
    // frame 3, labelled down.
    scene.button->play();
    // A clip's first pass shows its first frame; then one frame per pass, none while suspended.
    auto r = run("wait 2\nexpect Main.button.currentFrame = 2\nfps 0\nwait 3\nexpect Main.button.currentFrame = 2\n"
                 "fps 12\nwait 1\nexpect Main.button.currentFrame = 3\nexpect Main.button.currentLabel = down\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(rt().stage().frameRate(), 12);
}

TEST_F(HeadlessTime, LifecycleCommandsReachTheApplication) {
    for (const char* type : {ev::ACTIVATE, ev::DEACTIVATE, ev::EXITING})
        rt().application().addEventListener(type, [&, type](Event&) { rt().log().write(std::string("app ") + type); });
    // The commands deliver their events at once, without a frame, which is why the counter still
    // reads 0 at the end. The log checks then confirm the order of arrival.
    auto r = run("deactivate\nactivate\nexiting\nexpect-log-next \"app deactivate\"\n"
                 "expect-log-next \"app activate\"\nexpect-log-next \"app exiting\"\nexpect-frame 0\n");
    EXPECT_TRUE(r.ok) << r.message;
}

TEST_F(HeadlessTime, BackKeyLeavesUnlessAHandlerCancelsIt) {
    std::vector<std::string> keys;
    auto id = rt().stage().addEventListener(ev::KEY_DOWN, [&](Event& e) {
        keys.push_back("down");
        e.preventDefault();
    });
    rt().stage().addEventListener(ev::KEY_UP, [&](Event&) { keys.push_back("up"); });
    auto r = run("back\nwait 1\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(keys, (Words{"down", "up"}));
    EXPECT_FALSE(rt().platform().exitRequested());

    rt().stage().removeEventListener(id);
    // With the cancelling listener removed, the same key requests an exit. back is the last
    // command, so nothing is left unrun and the run still passes.
    r = run("back\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(rt().platform().exitRequested());
}

TEST_F(HeadlessTime, GameExitEndsTheRun) {
    // The 100 ms are reached in the pass with index 3 (125 ms), so the exit cuts wait 50 short
    // after 4 frames in all.
    rt().timers().setTimeout(100, [&] { rt().platform().exit(3); });
    // Exiting during the last command passes the game's code through.
    auto r = run("wait 1\nwait 50\nend\n");
    // The end line after the interrupted wait does not count as a command left over, so the run
    // passes and keeps code 3.
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.message, "script t.script: ok (4 frames)");
}

TEST_F(HeadlessTime, GameExitWithCommandsLeftFails) {
    rt().timers().setTimeout(100, [&] { rt().platform().exit(0); });
    auto r = run("wait 50\nexpect-log \"x\"\n");
    // The game's own code 0 does not carry through: expect-log was never reached, and that makes
    // the run fail with 1.
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.message, "script t.script:1: the game exited at frame 4");

    // A game that has already asked to exit plays nothing.
    r = run("log \"first\"\n");
    EXPECT_EQ(r.message, "script t.script:1: the game exited at frame 4");
    EXPECT_FALSE(rt().log().contains("first"));
}

TEST_F(HeadlessLog, WaitUntilLogFailsWhenTheGameExitsFirst) {
    rt().timers().setTimeout(100, [&] { rt().platform().exit(0); });
    // An exit during a last wait passes, but here the awaited line never came, so the command
    // reports a failure.
    auto r = run("wait-until-log \"never\"\n");
    EXPECT_EQ(r.message, "script t.script:1: the game exited at frame 4 before a log line containing \"never\"");
}

TEST_F(HeadlessTime, FrameLimitFailsARunningScript) {
    scene.player->setMaxFrames(20);
    auto r = run("wait 15\nwait 15\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "script t.script:2: reached the frame limit (--max-frames 20) with the script still running");
    EXPECT_EQ(rt().frameNumber(), 20u);

    // Exactly at the limit is fine, and `end` stops before what follows.
    scene.player->setMaxFrames(10);
    // The frame number is already 20 at this point, so a limit of 10 works only because frames are
    // counted afresh for each run.
    r = run("wait 10\nend\nwait 10\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.message, "script t.script: ok (10 frames)");
}

// ---- object expectations ----

TEST_F(HeadlessExpect, ObjectStates) {
    struct Case {
        const char* line;
        std::string failure;  // empty: passes
    };
    // exists and missing ask only whether the path resolves, so the hidden ok still exists.
    // visible and hidden need an object: an absent one fails both. A path leading through a shape
    // counts as missing, not as an error.
    const Case cases[] = {
        {"expect Main.button exists", ""},
        {"expect Main.panel.ok exists", ""},
        {"expect Main.panel.ok hidden", ""},
        {"expect Main.button visible", ""},
        {"expect Main.start missing", ""},
        {"expect Main.button.bg.x missing", ""},
        {"expect Main.button missing", "Main.button exists: Main.button (clip)"},
        {"expect Main.panel.ok visible", "Main.panel.ok is hidden: Main.panel.visible is false"},
        {"expect Main.button hidden", "Main.button is visible"},
        {"expect Main.start exists",
         "Main.start is missing: Main has no child \"start\" (it has button, target, cover, title, panel)"},
        {"expect Main.start hidden",
         "Main.start is missing: Main has no child \"start\" (it has button, target, cover, title, panel)"},
    };
    for (const Case& c : cases) {
        auto r = run(c.line);
        // The googletest macros guard against a dangling else, so these unbraced branches pair as
        // indented.
        if (c.failure.empty())
            EXPECT_TRUE(r.ok) << c.line << ": " << r.message;
        else
            EXPECT_EQ(r.message, "script t.script:1: " + c.failure) << c.line;
    }
}

TEST_F(HeadlessExpect, Properties) {
    scene.target->setAlpha(0.5);
    // Numbers compare with a tolerance: 100.0004 passes for 100, a difference of 0.0004, while
    // 100.01 is off by 0.0096 and fails.
    scene.button->setX(100.0004);
    scene.button->gotoAndStop("down");
    struct Case {
        const char* line;
        std::string failure;  // empty: passes
    };
    // A property must suit its object: numChildren on a text field, currentFrame on a plain
    // container or text on a clip fails with the kind of object found, not with a value mismatch.
    const Case cases[] = {
        {"expect Main.button.x = 100", ""},
        {"expect Main.button.x = 100.01", "Main.button.x is 100.0004, expected 100.01"},
        {"expect Main.button.y = 100", ""},
        {"expect Main.target.alpha = 0.5", ""},
        {"expect Main.target.alpha = 1", "Main.target.alpha is 0.5, expected 1"},
        {"expect Main.button.width = 120", ""},
        {"expect Main.panel.visible = false", ""},
        {"expect Main.panel.ok.visible = true", ""},  // its own flag, whatever its parents say
        {"expect Main.button.visible = false", "Main.button.visible is true, expected false"},
        {"expect Main.button.currentFrame = 3", ""},
        {"expect Main.button.totalFrames = 4", ""},
        {"expect Main.button.currentFrame = 1", "Main.button.currentFrame is 3, expected 1"},
        {"expect Main.button.currentLabel = down", ""},
        {"expect Main.button.currentLabel = idle", "Main.button.currentLabel is \"down\", expected \"idle\""},
        {"expect Main.numChildren = 5", ""},
        {"expect Main.button.numChildren = 2", "Main.button.numChildren is 1, expected 2"},
        {"expect Main.title.text = \"スタート\"", ""},
        {"expect Main.title.text = スタート!", "Main.title.text is \"スタート\", expected \"スタート!\""},
        {"expect Main.title.numChildren = 0", "Main.title is a text field, not a container"},
        {"expect Main.cover.currentFrame = 1", "Main.cover is a container, not a clip"},
        {"expect Main.button.text = x", "Main.button is a clip, not a text field"},
        {"expect Main.nothing.x = 1",
         "Main.nothing is missing: Main has no child \"nothing\" (it has button, target, cover, title, panel)"},
    };
    for (const Case& c : cases) {
        auto r = run(c.line);
        if (c.failure.empty())
            EXPECT_TRUE(r.ok) << c.line << ": " << r.message;
        else
            EXPECT_EQ(r.message, "script t.script:1: " + c.failure) << c.line;
    }
}

TEST_F(HeadlessExpect, FrameAndLog) {
    auto r = run("wait 3\nexpect-frame 3\nlog \"ここ\"\nexpect-frame 4\n");
    EXPECT_EQ(r.message, "script t.script:4: the frame is 3, expected 4");
    EXPECT_EQ(rt().log().lines().back(), "ここ");
}
