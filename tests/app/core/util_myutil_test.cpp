// The app's helpers: number and time texts, text-field tables, page openers and sharing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "Main.h"
#include "common/MyUtil.h"
#include "rt/core/runtime.h"
#include "temp_runtime.h"
#include "rt/net/codec.h"
#include "system/Utils/SysUtil.h"
#include "test_main.h"

namespace {

// The fixture replaces the platform's URL opener with a hook that records addresses, and creates a
// Main whose domain supplies the host for the page openers and share texts. Tests then change one
// condition, such as an empty domain, a throwing opener or no Main at all, and check the recorded
// addresses and the log. The UtilMyUtilText tests at the end cover helpers that need neither
// runtime nor Main, so they run without the fixture.
struct UtilMyUtil : ::testing::Test {
    zvtest::TempRuntime runtime;
    std::shared_ptr<Main> main;
    std::vector<std::string> opened;

    void SetUp() override {
        // The hook writes into this fixture's list, so no test starts a real browser.
        runtime->platform().setOpenUrlHook([this](const std::string& url) { opened.push_back(url); });
        main = zvtest::makeMain(zvtest::MainSetup().offStage());
        main->domain = "app.example.test";
    }
    void TearDown() override {
        // Members are destroyed in reverse order, so without this reset the list used by the hook
        // would be gone before Main is released.
        main.reset();
    }
    bool logged(const std::string& line) const {
        // The whole line has to match, so the expected texts include the level and the prefix.
        for (const auto& l : runtime->log().lines())
            if (l == line) return true;
        return false;
    }
};

TEST_F(UtilMyUtil, PageOpenersBuildTheMakersAddresses) {
    MyUtil::_review();
    // The message is percent-encoded: a raw & would end in_msg early and start another parameter.
    MyUtil::_fb("a b&c");
    MyUtil::_line_friend();
    MyUtil::webOpen("https://example.test/x?y=1");
    EXPECT_EQ(opened, (std::vector<std::string>{
                          "https://app.example.test/api_v1/review.php?app_id=241",
                          "https://app.example.test/api_v1/fb.php?app_id=241&fb_ins=1&in_msg=a%20b%26c",
                          "https://app.example.test/qv-friend?241-banner",
                          "https://example.test/x?y=1",
                      }));
    EXPECT_TRUE(logged("openURL https://app.example.test/qv-friend?241-banner"));
}

TEST_F(UtilMyUtil, WithoutAHostNoPageOpens) {
    // The host is read at each call, so clearing it after SetUp is enough. webOpen is left out
    // because it takes a complete address.
    main->domain.clear();
    MyUtil::_review();
    MyUtil::_fb("a");
    MyUtil::_line("b");
    MyUtil::_line_friend();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(logged("[MyUtil] <WARNING> the app-API host is not configured; no page is opened"));
}

TEST_F(UtilMyUtil, LineMessageIsPercentEncodedUtf8) {
    MyUtil::_line("クリア！");
    ASSERT_EQ(opened.size(), 1u);
    const std::string prefix = "https://app.example.test/api_v1/line_ver2.php?in_msg=";
    ASSERT_EQ(opened[0].rfind(prefix, 0), 0u);
    const std::string query = opened[0].substr(prefix.size());
    // No raw line break, space, & or ? may be left in the query. Decoding then has to give back
    // the three lines: title, message and link.
    EXPECT_EQ(query.find_first_of("\n &?"), std::string::npos);
    EXPECT_EQ(rt::urlDecode(query), "Zarvik5\nクリア！\nアプリ→https://app.example.test/qv-zarvik5");
}

TEST_F(UtilMyUtil, OpenerFailuresAreIgnored) {
    runtime->platform().setOpenUrlHook([](const std::string&) { throw std::runtime_error("no browser"); });
    EXPECT_NO_THROW(MyUtil::_review());
    EXPECT_NO_THROW(SysUtil::openUrl("https://example.test/"));
    MyUtil::_insta_kidou();  // the app links go through the same opener
    // The log line is there although the hook threw, so a logged address does not prove that a
    // page opened.
    EXPECT_TRUE(logged("openURL instagram://app"));
}

TEST_F(UtilMyUtil, OpenersWithoutTheRootObjectOpenNothing) {
    // The openers get the host from the root object. Its absence is logged as an error, unlike the
    // warning for an empty host.
    main.reset();
    MyUtil::_review();
    MyUtil::_line("x");
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(logged("[MyUtil] <ERROR> the root object does not exist yet; no page is opened"));
}

TEST_F(UtilMyUtil, ShareTextAndClipboard) {
    rt::TextField field;
    MyUtil::setShare(field, "全部見つけた");
    EXPECT_EQ(field.text(), "Zarvik5\n全部見つけた\nアプリ→\nhttps://app.example.test/qv-zarvik5");
    // An empty message drops its whole line and leaves no blank one between the title and the
    // link.
    MyUtil::setShare(field, "");
    EXPECT_EQ(field.text(), "Zarvik5\nアプリ→\nhttps://app.example.test/qv-zarvik5");
    MyUtil::copyShare(field);
    EXPECT_EQ(runtime->platform().clipboardText(), field.text());
}

TEST_F(UtilMyUtil, ShareLinkTailLeavesTheLinkOutWithoutAHost) {
    EXPECT_EQ(MyUtil::shareLinkTail(), "\nアプリ→https://app.example.test/qv-zarvik5\n#Zarvik5");
    main->domain.clear();
    EXPECT_EQ(MyUtil::shareLinkTail(), "\n#Zarvik5");
}

TEST_F(UtilMyUtil, ElapsedTimeIsNeverNegative) {
    const int64_t now = runtime->clock().epochMs();
    // The exact 1500 needs the runtime clock to stand still between reading now and this call.
    EXPECT_EQ(MyUtil::getElapsedTime(now - 1500), 1500);
    EXPECT_EQ(MyUtil::getElapsedTime(now + 1500), 0);
    // A negative start counts as no time at all: plain subtraction would give now + 1.
    EXPECT_EQ(MyUtil::getElapsedTime(-1), 0);
}

TEST_F(UtilMyUtil, TextFieldTablesStopAtTheFirstEmptyPiece) {
    rt::TextField field;
    field.setText(" a,b,,c ");
    // By default the entries start at index 1 behind an empty one, and reading ends at the gap, so
    // c is lost. With 0 as the last argument, the gap and c are both kept.
    EXPECT_EQ(MyUtil::textFieldToArray(field, ","), (std::vector<std::string>{"", "a", "b"}));
    EXPECT_EQ(MyUtil::textFieldToArray(field, ",", 0), (std::vector<std::string>{"a", "b", "", "c"}));

    field.setText("a,b\r c,,d");
    // The \r separates rows. Both levels start at index 1, hence the empty row 0 and the empty
    // first cell. The second row ends at its gap, so d is missing, even when both start indexes
    // are 0.
    auto table = MyUtil::textFieldToArrayArray(field, ",");
    EXPECT_EQ(table, (std::vector<std::vector<std::string>>{{}, {"", "a", "b"}, {"", "c"}}));
    EXPECT_EQ(MyUtil::textFieldToArrayArray(field, ",", 0, 0),
              (std::vector<std::vector<std::string>>{{"a", "b"}, {"c"}}));
}

TEST(UtilMyUtilText, NumberTexts) {
    const std::pair<double, const char*> jp[] = {
        {4294967295, "42億9496万7295"},
        {50000000, "5000万0000"},
        {1234, "1234"},
        {12345, "1万2345"},
        {1e16, "9999兆9999億9999万9999"},
        {2e20, "2垓0000京0000兆0000億0000万0000"},
        {-12345, "-1万2345"},
    };
    // Digits are grouped by four from the right, each group followed by its unit, and lower groups
    // keep their zeros: 50000000 is 5000 and 0000. Values below 10000 have no unit.
    for (const auto& [v, text] : jp) EXPECT_EQ(MyUtil::numberFormatJP(v), text) << v;

    EXPECT_EQ(MyUtil::formatZero(5, 3), "005");
    // The sign goes in front of the padding and does not count towards the width. The fraction of
    // 1.25 does not count either, while a whole part that is too long loses its leading digits.
    EXPECT_EQ(MyUtil::formatZero(-5, 3), "-005");
    EXPECT_EQ(MyUtil::formatZero(12345, 3), "345");
    EXPECT_EQ(MyUtil::formatZero(1.25, 3), "001.25");
    EXPECT_EQ(MyUtil::formatZero(7, 40), std::string(25, '0') + "7");
    EXPECT_EQ(MyUtil::numberFormat(1234567), "1,234,567");
}

TEST(UtilMyUtilText, TrimDigitsAndSeconds) {
    // Only spaces and line breaks are removed, so the tab and the full-width space stop the
    // trimming. Str::trim removes those as well.
    EXPECT_EQ(MyUtil::trim(" \r\n\ta b\u3000\n"), "\ta b\u3000");
    EXPECT_EQ(MyUtil::Han2Zen("Stage12あ"), "Stage１２あ");
    EXPECT_EQ(MyUtil::secToArray(0), (std::vector<std::string>{"00", "00", "00"}));
    EXPECT_EQ(MyUtil::secToArray(-3), (std::vector<std::string>{"00", "00", "00"}));
    EXPECT_EQ(MyUtil::secToArray(3725), (std::vector<std::string>{"01", "02", "05"}));
}

TEST(UtilMyUtilText, MeidoChangeDarkensOrLightensAndKeepsAlpha) {
    rt::Sprite clip;
    rt::ColorTransform faded;
    faded.alphaMultiplier = 0.5;
    clip.setColorTransform(faded);

    MyUtil::meidoChange(clip, -0.5);
    EXPECT_DOUBLE_EQ(clip.colorTransform().redMultiplier, 0.5);
    EXPECT_DOUBLE_EQ(clip.colorTransform().blueOffset, 0);
    EXPECT_DOUBLE_EQ(clip.colorTransform().alphaMultiplier, 0.5);

    // Lightening by 0.25 sets the multiplier to 1 - 0.25 = 0.75 and the offset to 255 * 0.25 =
    // 63.75. The second call replaces the first: stacked on it, the multiplier would be 0.375.
    MyUtil::meidoChange(clip, 0.25);
    EXPECT_DOUBLE_EQ(clip.colorTransform().greenMultiplier, 0.75);
    EXPECT_DOUBLE_EQ(clip.colorTransform().redOffset, 63.75);
    EXPECT_DOUBLE_EQ(clip.colorTransform().alphaMultiplier, 0.5);
}

TEST(UtilMyUtilText, CheckJpReadsTheSystemLanguage) {
    const char* saved = std::getenv("LC_ALL");
    // The value is copied because setenv may invalidate the pointer from getenv. Afterwards saved
    // is only tested for null, which tells an unset variable from an empty one.
    std::string keep = saved ? saved : "";
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    EXPECT_TRUE(MyUtil::checkJP());
    setenv("LC_ALL", "en_US.UTF-8", 1);
    EXPECT_FALSE(MyUtil::checkJP());
    if (saved)
        setenv("LC_ALL", keep.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

}  // namespace
