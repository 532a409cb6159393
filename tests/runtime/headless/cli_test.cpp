// The game's command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rt/headless/cli.h"

using namespace rt;

namespace {

LaunchParse parse(std::vector<std::string> args) {
    args.insert(args.begin(), "zarvik5");
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    return parseLaunchOptions(int(argv.size()), argv.data());
}

}  // namespace

TEST(HeadlessCli, DefaultsWithNoArguments) {
    auto r = parse({});
    ASSERT_TRUE(r.ok()) << r.error;
    const LaunchOptions& o = r.options;
    EXPECT_FALSE(o.headless);
    EXPECT_TRUE(o.script.empty());
    EXPECT_EQ(o.seed, 0u);
    EXPECT_EQ(o.snapshotDir, ".");
    EXPECT_EQ(o.device, "desktop");
    EXPECT_EQ(o.maxFrames, 100000u);
    EXPECT_FALSE(o.quiet);
    EXPECT_FALSE(o.stopAfterFrames);
    EXPECT_FALSE(o.help);
}

TEST(HeadlessCli, ReadsEveryOptionInBothForms) {
    auto r = parse({"--headless", "--script", "a b.script", "--seed=18446744073709551615", "--storage", "/tmp/s",
                    "--snapshots=out", "--device", "android", "--max-frames", "500", "--assets", "assets",
                    "--font=/f.ttf", "--quiet", "--stop-after-frames", "30", "--tap-at-frame=40,320,820.5", "--help"});
    ASSERT_TRUE(r.ok()) << r.error;
    const LaunchOptions& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "a b.script");
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.storageDir, "/tmp/s");
    EXPECT_EQ(o.snapshotDir, "out");
    EXPECT_EQ(o.device, "android");
    EXPECT_EQ(o.maxFrames, 500u);
    EXPECT_EQ(o.assetsDir, "assets");
    EXPECT_EQ(o.fontPath, "/f.ttf");
    EXPECT_TRUE(o.quiet);
    EXPECT_EQ(o.stopAfterFrames, 30u);
    ASSERT_TRUE(o.tapAtFrame);
    EXPECT_EQ(o.tapAtFrame->frame, 40u);
    EXPECT_EQ(o.tapAtFrame->x, 320);
    EXPECT_EQ(o.tapAtFrame->y, 820.5);
    EXPECT_TRUE(o.help);

    RuntimeOptions ro = runtimeOptions(o);
    EXPECT_EQ(ro.deviceProfile, "android");
    EXPECT_FALSE(ro.echoLog);
    EXPECT_TRUE(ro.headless);
    EXPECT_EQ(ro.assetsDir, "assets");
    EXPECT_EQ(ro.storageDir, "/tmp/s");
    EXPECT_EQ(ro.fontPath, "/f.ttf");
}

TEST(HeadlessCli, ProblemsComeBackAsText) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {{"--fullscreen"}, "unknown option '--fullscreen'"},
        {{"--script"}, "--script needs a value"},
        {{"--seed="}, "--seed needs a value"},
        {{"--seed", "-1"}, "--seed needs a whole number, not '-1'"},
        {{"--seed", "12x"}, "--seed needs a whole number, not '12x'"},
        {{"--seed", "99999999999999999999"}, "--seed needs a whole number, not '99999999999999999999'"},
        {{"--max-frames", "0"}, "--max-frames needs a positive whole number, not '0'"},
        {{"--stop-after-frames", "many"}, "--stop-after-frames needs a positive whole number, not 'many'"},
        {{"--tap-at-frame", "40,320"}, "--tap-at-frame needs FRAME,X,Y, not '40,320'"},
        {{"--tap-at-frame", "40,320,8x"}, "--tap-at-frame needs FRAME,X,Y, not '40,320,8x'"},
        {{"--device", "windows"}, "--device must be desktop, ios or android, not 'windows'"},
        {{"--quiet=yes"}, "--quiet takes no value"},
        {{"game.script"}, "unexpected argument 'game.script'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--headless", "--max-frames"}, "--max-frames needs a value"},
    };
    for (const Case& c : cases) {
        auto r = parse(c.args);
        EXPECT_EQ(r.error, c.error) << c.args[0];
    }
}

TEST(HeadlessCli, AValueMayLookLikeAnOption) {
    // The next argument is taken as the value whatever it looks like, as getopt does.
    auto r = parse({"--script", "--quiet"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.script, "--quiet");
    EXPECT_FALSE(r.options.quiet);
}

TEST(HeadlessCli, UsageNamesEveryOption) {
    std::string u = launchUsage("game");
    for (const char* opt : {"--headless", "--script", "--seed", "--storage", "--snapshots", "--device", "--max-frames",
                            "--assets", "--font", "--quiet", "--stop-after-frames", "--tap-at-frame", "--help"})
        EXPECT_NE(u.find(opt), std::string::npos) << opt;
    EXPECT_EQ(u.rfind("usage: game", 0), 0u);
}
