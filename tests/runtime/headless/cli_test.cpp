// The game's command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "rt/headless/cli.h"

using namespace rt;

namespace {

// Puts a program name first, as a real argv has, and then passes the rest to the parser. The
// pointers are taken after the insert because it may move the strings, and they stay valid until
// the call returns because args is held by value.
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
    EXPECT_FALSE(o.console);
    EXPECT_FALSE(o.stopAfterFrames);
    EXPECT_FALSE(o.help);
}

// The two forms are "--name value" and "--name=value", mixed here in one command line. The seed is
// 2^64 - 1, the largest that fits, so a parser working in signed or narrower numbers would fail.
TEST(HeadlessCli, ReadsEveryOptionInBothForms) {
    auto r = parse({"--headless", "--script", "a b.script", "--seed=18446744073709551615", "--storage", "/tmp/s",
                    "--snapshots=out", "--device", "android", "--max-frames", "500", "--assets", "assets",
                    "--font=/f.ttf", "--quiet", "--console", "--help"});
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
    EXPECT_TRUE(o.console);
    EXPECT_TRUE(o.help);
    // Parsed apart from the options above because this one is refused together with --headless.
    // The same goes for the taps below.
    EXPECT_EQ(parse({"--stop-after-frames=30"}).options.stopAfterFrames, 30u);
    auto taps = parse({"--tap-at-frame=40,320,820.5", "--tap-at-frame", "80,178,288"}).options.tapsAtFrames;
    // The option may be repeated, and the taps keep the order in which they were given.
    // Coordinates may be fractions, while the frame is a whole number.
    ASSERT_EQ(taps.size(), 2u);
    EXPECT_EQ(taps[0].frame, 40u);
    EXPECT_EQ(taps[0].x, 320);
    EXPECT_EQ(taps[0].y, 820.5);
    EXPECT_EQ(taps[1].frame, 80u);
    EXPECT_EQ(taps[1].y, 288);

    RuntimeOptions ro = runtimeOptions(o);
    EXPECT_EQ(ro.deviceProfile, "android");
    // The flag is turned round on the way: quiet set means that the log is not echoed.
    EXPECT_FALSE(ro.echoLog);
    EXPECT_TRUE(ro.echoConsole);
    EXPECT_TRUE(ro.headless);
    EXPECT_EQ(ro.assetsDir, "assets");
    EXPECT_EQ(ro.storageDir, "/tmp/s");
    EXPECT_EQ(ro.fontPath, "/f.ttf");
}

// Each row gives a command line and the exact sentence expected for it, so changing a message in
// the parser means changing it here too.
TEST(HeadlessCli, ProblemsComeBackAsText) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // The number rows cover input that a plain C conversion would let through: "-1" would wrap
    // round to a huge value, "12x" would stop at 12, and the twenty nines exceed 64 bits. The last
    // rows are well formed but clash with the chosen mode. Some of them name --headless after the
    // option it conflicts with, so the mode can be judged only once all arguments are read.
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
        {{"--storage", ""}, "--storage needs a value"},
        {{"--assets="}, "--assets needs a value"},
        // What the chosen build would ignore.
        {{"--script", "a.play"}, "--script works only with --headless"},
        {{"--snapshots", "out", "--seed", "3"}, "--snapshots works only with --headless"},
        {{"--max-frames", "5"}, "--max-frames works only with --headless"},
        {{"--stop-after-frames", "3", "--headless"}, "--stop-after-frames works only in the window"},
        {{"--tap-at-frame", "40,320,820", "--headless"}, "--tap-at-frame works only in the window"},
    };
    for (const Case& c : cases) {
        auto r = parse(c.args);
        EXPECT_EQ(r.error, c.error) << c.args[0];
    }
}

TEST(HeadlessCli, AValueMayLookLikeAnOption) {
    // The next argument is taken as the value whatever it looks like, as getopt does.
    auto r = parse({"--headless", "--script", "--quiet"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.script, "--quiet");
    // The word was used up as the script's name and must not also count as the flag.
    EXPECT_FALSE(r.options.quiet);
}

TEST(HeadlessCli, UsageNamesEveryOption) {
    std::string u = launchUsage("game");
    // This list is kept by hand, so a new option needs an entry here before the test can notice
    // that the usage text lacks it.
    for (const char* opt : {"--headless", "--script", "--seed", "--storage", "--snapshots", "--device", "--max-frames",
                            "--assets", "--font", "--quiet", "--console", "--stop-after-frames", "--tap-at-frame", "--help"})
        EXPECT_NE(u.find(opt), std::string::npos) << opt;
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the text begins with these words.
    EXPECT_EQ(u.rfind("usage: game", 0), 0u);
}

// Files and folders are checked before the game starts: each unusable one is one sentence.
TEST(HeadlessCli, UnusableFilesAreNamedBeforeTheStart) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folders.
    fs::path dir = fs::temp_directory_path() / ("zv-cli-" + std::to_string(::getpid()));
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "file.play") << "wait 1\n";
    const std::string d = dir.string();
    struct Case {
        std::vector<std::string> args;
        std::string error;  // "" when usable
    };
    // Each row holds at least two arguments, since the second one labels a failure below. In the
    // first row the storage folder does not exist yet and is still accepted, unlike a missing
    // script, font or assets folder. Storage and snapshots are refused only when the name belongs
    // to something that is not a folder.
    const Case cases[] = {
        {{"--headless", "--script", d + "/file.play", "--storage", d + "/new", "--snapshots", d + "/folder"}, ""},
        {{"--assets", d + "/folder", "--font", d + "/file.play"}, ""},  // a font's content is the font loader's to judge
        {{"--headless", "--script", d + "/none.play"}, "cannot read the script '" + d + "/none.play': no such file"},
        {{"--headless", "--script", d + "/folder"}, "cannot read the script '" + d + "/folder': not a file"},
        {{"--font", d + "/none.ttf"}, "cannot read the font '" + d + "/none.ttf': no such file"},
        {{"--font", d}, "cannot read the font '" + d + "': not a file"},
        {{"--assets", d + "/none"}, "the assets folder '" + d + "/none' does not exist"},
        {{"--assets", d + "/file.play"}, "the assets folder '" + d + "/file.play' is not a folder"},
        {{"--storage", d + "/file.play"}, "--storage names '" + d + "/file.play', which is not a folder"},
        {{"--headless", "--snapshots", d + "/file.play"}, "--snapshots names '" + d + "/file.play', which is not a folder"},
    };
    for (const Case& c : cases) {
        auto r = parse(c.args);
        // Parsing must succeed for every row: the parser looks only at the words, and the disk is
        // consulted by checkLaunchFiles alone.
        ASSERT_TRUE(r.ok()) << r.error;
        // No value means no problem, which becomes the empty string that the usable rows expect.
        EXPECT_EQ(checkLaunchFiles(r.options).value_or(""), c.error) << c.args[1];
    }
    fs::remove_all(dir);
}

// The folders are added step by step, and the search is repeated after each step to show which
// place wins.
TEST(HeadlessCli, AssetsAreFoundBesideTheProgramOrUnderItsPrefix) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("zv-cli-assets-" + std::to_string(::getpid()));
    fs::create_directories(dir / "bin");
    // An empty file is enough to stand for the program, since only its location matters. The
    // stream is a temporary, so the file is closed by the end of the statement.
    std::ofstream(dir / "bin" / "zarvik5") << "";
    EXPECT_EQ(findAssetsDir(dir / "bin" / "zarvik5"), fs::path()) << "none anywhere";
    fs::create_directories(dir / "share" / "zarvik5" / "assets");
    std::ofstream(dir / "share" / "zarvik5" / "assets" / "app.json") << "{}";
    // The result comes back with symbolic links resolved, so the expected path is resolved too.
    // Otherwise the test would fail where the temporary folder is itself a link.
    EXPECT_EQ(findAssetsDir(dir / "bin" / "zarvik5"), fs::canonical(dir) / "share" / "zarvik5" / "assets");
    fs::create_directories(dir / "bin" / "assets");
    EXPECT_EQ(findAssetsDir(dir / "bin" / "zarvik5"), fs::canonical(dir) / "share" / "zarvik5" / "assets")
        << "a folder without app.json is no assets folder";
    // With app.json in both places the folder beside the program is chosen, though the one under
    // share was found a moment ago.
    std::ofstream(dir / "bin" / "assets" / "app.json") << "{}";
    EXPECT_EQ(findAssetsDir(dir / "bin" / "zarvik5"), fs::canonical(dir) / "bin" / "assets") << "beside comes first";
    fs::remove_all(dir);
}
