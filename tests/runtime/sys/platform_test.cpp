/*
 * Checks the application's contact with its host system: reading a descriptor file, opening URLs,
 * the clipboard, exit requests and the keep-awake switch. Platform works without any hooks,
 * keeping state in memory or only logging, and forwards to a hook or backend once one is set; the
 * tests look at both modes. UrlLauncher is tested separately, first for which strings it accepts
 * and then by starting real child processes and collecting them with reap().
 */
#include "rt/sys/platform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "rt/sys/log.h"
#include "temp_dir.h"

namespace {

class SysPlatform : public ::testing::Test {
protected:
    SysPlatform() { log.setEcho(false); }

    std::filesystem::path writeFile(const char* name, const char* text) {
        auto p = tmp.path() / name;
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the path is returned. Writing the same name again truncates the old content.
        std::ofstream(p) << text;
        return p;
    }

    rt::test::TempDir tmp;
    rt::LogSink log;
    rt::Platform platform;
};

TEST_F(SysPlatform, DescriptorVersion) {
    EXPECT_EQ(platform.versionNumber(), "ERROR");  // before any descriptor

    struct Case {
        const char* text;  // nullptr: no file
        // Expected result of loadDescriptor(): true once the file holds a JSON object, even if
        // versionNumber is missing or is a number such as 100. The version then reads "ERROR"
        // while the load itself succeeds.
        bool read;
        const char* version;
        const char* id;
    };
    const Case cases[] = {
        {R"({"versionNumber":"1.0.0","id":"jp.example.game"})", true, "1.0.0", "jp.example.game"},
        {R"({"id":"jp.example.game"})", true, "ERROR", "jp.example.game"},
        {R"({"versionNumber":100})", true, "ERROR", ""},
        {R"({"versionNumber":"1.0.)", false, "ERROR", ""},
        {R"(["1.0.0"])", false, "ERROR", ""},
        {nullptr, false, "ERROR", ""},
        {"<folder>", false, "ERROR", ""},
    };
    // A directory exists at its path but cannot be read as a file. The "<folder>" text in the
    // table selects this path and is not written anywhere.
    std::filesystem::create_directories(tmp.path() / "folder.json");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "<missing>");
        std::string text = c.text ? c.text : "";
        auto p = !c.text ? tmp.path() / "missing.json"
                 : text == "<folder>" ? tmp.path() / "folder.json"
                                      : writeFile("app.json", c.text);
        // Load a good one first so a failed load visibly resets.
        platform.loadDescriptor(writeFile("good.json", R"({"versionNumber":"9.9","id":"old"})"));
        EXPECT_EQ(platform.loadDescriptor(p), c.read);
        // After a failed load the values must not be the "9.9" and "old" of the good descriptor
        // loaded just before.
        EXPECT_EQ(platform.versionNumber(), c.version);
        EXPECT_EQ(platform.applicationId(), c.id);
    }
}

TEST_F(SysPlatform, OpenUrlLogsAndCallsHookOnlyWhenSet) {
    platform.openUrl("https://example.jp/help?lang=ja");
    // Comparing the whole list also shows that one call writes exactly one line.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"openURL https://example.jp/help?lang=ja"});

    std::vector<std::string> opened;
    platform.setOpenUrlHook([&](const std::string& u) { opened.push_back(u); });
    platform.openUrl("https://example.jp/お知らせ");
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.jp/お知らせ"});
    EXPECT_EQ(log.lines().back(), "openURL https://example.jp/お知らせ");
}

TEST_F(SysPlatform, ClipboardInMemoryAndThroughBackend) {
    EXPECT_EQ(platform.clipboardText(), "");
    platform.setClipboardText("招待コード ABC123");
    EXPECT_EQ(platform.clipboardText(), "招待コード ABC123");

    // Plays the system clipboard. While it is empty the getter returns nullopt and clipboardText()
    // falls back to the text kept in memory.
    std::optional<std::string> system;
    platform.setClipboardBackend({[&](const std::string& t) { system = t; }, [&] { return system; }});
    EXPECT_EQ(platform.clipboardText(), "招待コード ABC123");  // backend has nothing yet
    platform.setClipboardText("XYZ");
    EXPECT_EQ(system, "XYZ");
    system = "copied elsewhere";
    // Once the backend has text it wins over the "XYZ" stored through the platform, so changes
    // made by other programs are seen.
    EXPECT_EQ(platform.clipboardText(), "copied elsewhere");
}

TEST_F(SysPlatform, ExitAndKeepAwake) {
    EXPECT_FALSE(platform.exitRequested());
    platform.exit(3);
    // exit() only records a request, and the first code stays: 3 followed by 0 leaves 3.
    platform.exit(0);
    EXPECT_TRUE(platform.exitRequested());
    EXPECT_EQ(platform.exitCode(), 3);

    std::vector<bool> calls;
    platform.setKeepAwakeHook([&](bool on) { calls.push_back(on); });
    platform.setKeepAwake(true);
    EXPECT_TRUE(platform.keepAwake());
    platform.setKeepAwake(false);
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

TEST(SysUrlLauncher, OnlySchemeUrlsAreOpenable) {
    struct Case {
        const char* url;
        bool ok;
    };
    // A URL needs a scheme that begins with a letter, followed by a colon. Spaces and control
    // characters are refused, while non-ASCII text in the path is accepted.
    const Case cases[] = {
        {"https://example.jp/a?b=c&d=e", true},
        {"mailto:support@example.jp", true},
        {"itms-apps://example", true},
        {"https://example.jp/日本語", true},
        {"", false},
        {"example.jp", false},
        {"-x https://example.jp", false},  // would be read as an option
        {"--help", false},
        {":nothing", false},
        {"1http://x", false},
        {"https://example.jp/a b", false},
        {"https://example.jp/\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(rt::UrlLauncher::isOpenableUrl(c.url), c.ok);
    }
}

TEST(SysUrlLauncher, StartsTheOpenerWithoutAShellAndReapsIt) {
    rt::LogSink log;
    log.setEcho(false);
    rt::test::TempDir tmp;
    // The opener gets the URL as its one argument; through a shell this would run `touch`.
    auto marker = tmp.path() / "ran";
    rt::UrlLauncher launcher("true");
    // ${IFS} would expand to whitespace in a shell, which lets the string carry a command without
    // a literal space that isOpenableUrl() would refuse.
    ASSERT_TRUE(launcher.open("https://example.jp/;touch${IFS}" + marker.string()));
    // reap() collects finished children and returns how many are still running. The loop waits at
    // most 500 times 10 ms, about five seconds, so a stuck child fails the test rather than
    // hanging it.
    for (int i = 0; i < 500 && launcher.reap() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(launcher.reap(), 0u);
    EXPECT_FALSE(std::filesystem::exists(marker));

    rt::UrlLauncher missing("zv-no-such-opener");
    // An opener that cannot be started must be reported by open() itself, not discovered later by
    // reap().
    EXPECT_FALSE(missing.open("https://example.jp/"));
    EXPECT_TRUE(log.contains("zv-no-such-opener"));
}

}  // namespace
