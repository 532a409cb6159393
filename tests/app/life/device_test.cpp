// Platform and model detection from the runtime's two system descriptions, the model
// table, and the screen geometry the lifecycle's start-up takes from them.
#include <set>

#include "life_fixture.h"
#include "tessary/utility/IosHardware.h"

namespace {

// An empty osVersion means the OS text had too few words, while "-1" is a real answer. An empty
// hardware means the platform isn't iOS; an iOS model that can't be found is "unknown" instead.
struct Expected {
    const char* osName;
    std::optional<std::string> osVersion;
    bool ipad;
    std::optional<std::string> hardware;
    bool notch, island;
};

void expectDevice(const Expected& e) {
    EXPECT_EQ(Device::osName(), e.osName);
    EXPECT_EQ(Device::osVersion(), e.osVersion);
    EXPECT_EQ(Device::isIpad(), e.ipad);
    EXPECT_EQ(Device::hardware(), e.hardware);
    EXPECT_EQ(Device::hasNotch(), e.notch);
    EXPECT_EQ(Device::hasDynamicIsland(), e.island);
    // The three platform tests must agree with osName, so at most one of them is true, and for
    // "other" none is.
    const std::string os = e.osName;
    EXPECT_EQ(Device::isIos(), os == "ios");
    EXPECT_EQ(Device::isAndroid(), os == "android");
    EXPECT_EQ(Device::isWindows(), os == "windows");
}

class LifeDevice : public life::LifeFixture {};

}  // namespace

TEST_F(LifeDevice, RuntimeProfiles) {
    struct Case {
        const char* profile;
        Expected e;
    };
    const Case cases[] = {
        {"desktop", {"windows", "10", false, std::nullopt, false, false}},
        // The runtime reports the iOS model apart from the OS text ("iPhone15,2").
        {"ios", {"ios", "17.2", false, "iphone_14_pro", true, true}},
        {"android", {"android", "-1", false, std::nullopt, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        boot(c.profile);
        expectDevice(c.e);
        // Called by hand so that each profile boots from a clean start. gtest calls it again after
        // the body, so the fixture's TearDown has to bear running twice.
        TearDown();
    }
}

TEST_F(LifeDevice, DescriptionsTable) {
    struct Case {
        const char* os;
        const char* manufacturer;
        Expected e;
    };
    // The version is picked by word position: the second word for iPadOS and Windows, the third
    // for other iOS texts. So "iOS 12.4 16G77 iPad7,5" gives "16G77", and the double blank in
    // "iPhone  OS 17.5" adds an empty word that moves "OS" into third place.
    const Case cases[] = {
        {"iPadOS 17.5 iPad13,4", "iOS Apple", {"ios", "17.5", true, "ipad_pro_11_3rd", false, false}},
        {"iPhone OS 17.5 iPhone15,2", "iOS Apple", {"ios", "17.5", false, "iphone_14_pro", true, true}},
        {"iPhone OS 17.5 iPhone14,7", "iOS Apple", {"ios", "17.5", false, "iphone_14", true, false}},
        {"iPhone OS 17.5 iPhone14,6", "iOS Apple", {"ios", "17.5", false, "iphone_se_3rd", false, false}},
        {"iPhone OS 18.0 iPhone17,1", "iOS Apple", {"ios", "18.0", false, "iphone_16", true, true}},
        {"iPhone OS 12.0 iPhone11,4", "iOS Apple", {"ios", "12.0", false, "iphone_xs_max", true, false}},
        {"iPhone OS 12.0 iPhone11,6", "iOS Apple", {"ios", "12.0", false, "iphone_xs_max", true, false}},
        {"iPhone OS 9.0 iPhone7,1", "iOS Apple", {"ios", "9.0", false, "iphone_6_plus", false, false}},
        {"iPhone OS 9.0 iPhone7,2", "iOS Apple", {"ios", "9.0", false, "iphone_6", false, false}},
        // Identifiers the table does not hold.
        {"iPhone OS 19.0 iPhone18,1", "iOS Apple", {"ios", "19.0", false, "unknown", false, false}},
        {"iPhone OS 14.0 iPhone12,2", "iOS Apple", {"ios", "14.0", false, "unknown", false, false}},
        {"iPhone OS 17.5", "iOS Apple", {"ios", "17.5", false, "unknown", false, false}},
        // An iPad that does not say iPadOS counts as an iPhone.
        {"iOS 12.4 16G77 iPad7,5", "iOS Apple", {"ios", "16G77", false, "unknown", false, false}},
        // Too few words: no version.
        {"iPhone OS", "iOS Apple", {"ios", std::nullopt, false, "unknown", false, false}},
        // Every blank separates words.
        {"iPhone  OS 17.5", "iOS Apple", {"ios", "OS", false, "unknown", false, false}},
        {"Linux 5.10 Android 13", "Android Linux", {"android", "-1", false, std::nullopt, false, false}},
        {"Windows 10", "Windows Desktop", {"windows", "10", false, std::nullopt, false, false}},
        {"Windows", "Windows Desktop", {"windows", std::nullopt, false, std::nullopt, false, false}},
        {"Mac OS 14.4", "Apple Computer, Inc.", {"other", "-1", false, std::nullopt, false, false}},
        // The manufacturer's iOS wins over an OS text naming Windows; the tests are case-sensitive.
        {"Windows 10 iPhone15,2", "iOS", {"ios", "iPhone15,2", false, "iphone_14_pro", true, true}},
        {"windows 10", "ios android", {"other", "-1", false, std::nullopt, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.os) + " / " + c.manufacturer);
        // Setting new descriptions has to drop the cached answers too, or each row would be
        // checked against those of the row before.
        Device::setDescriptionsForTest(c.os, c.manufacturer);
        expectDevice(c.e);
    }
    // The descriptions and cached answers are shared by the whole process, so they are reset here
    // to keep them out of the tests that follow.
    Device::resetForTest();
}

TEST_F(LifeDevice, MissingVersionIsWorkedOutAgainAndAnswersAreCached) {
    Device::setDescriptionsForTest("iPhone OS", "iOS Apple");
    EXPECT_EQ(Device::osVersion(), std::nullopt);
    EXPECT_EQ(Device::osVersion(), std::nullopt);
    // A cached answer does not follow a later profile: the process has one device.
    boot("ios");
    Device::osName();
    auto hw = Device::hardware();
    // Reset only after hw has been copied, so the check below still sees the answer given under
    // the booted profile.
    Device::resetForTest();
    EXPECT_EQ(hw, "iphone_14_pro");
}

// A failed read answers "-1" for good and logs the failure, the stack of the read on the
// second line, then the error's own text.
TEST_F(LifeDevice, AFailedVersionReadLogsItsStackThenItsText) {
    boot("ios");
    Device::setDescriptionsForTest("iPhone OS 17.2 iPhone15,2", "iOS Apple");
    Device::failNextVersionReadForTest("the OS text is unreadable");
    // Start-up may write lines of its own; clearing them lets the count of three below cover just
    // the failed read.
    runtime->log().clear();
    EXPECT_EQ(Device::osVersion(), "-1");
    // Only one read is made to fail, so a second real read would find 17.2 in the text; getting
    // "-1" again shows the answer came from the cache.
    EXPECT_EQ(Device::osVersion(), "-1") << "cached: no second failure";
    const auto& lines = runtime->log().lines();
    // An ASSERT, because the lines are indexed right after it and a shorter log would be read out
    // of bounds.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "[Device] <ERROR> OS バージョンの取得に失敗。");
    // rfind with position 0 can match at the start alone, so this is a starts-with test; the rest
    // of the line depends on the build.
    EXPECT_EQ(lines[1].rfind("[Device] <ERROR> at Device::osVersion() (", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find("Device.cpp:"), std::string::npos) << "the test build has line tables: " << lines[1];
    // The whole stack is one log entry with line breaks inside it, which is why the log holds
    // three entries however deep the stack is.
    EXPECT_NE(lines[1].find("\n\tat "), std::string::npos) << "its callers follow, a frame a line";
    EXPECT_EQ(lines[2], "the OS text is unreadable");
    Device::resetForTest();
}

TEST_F(LifeDevice, InfoBlock) {
    boot("ios");
    runtime->log().clear();
    Device::INFO();
    ASSERT_EQ(runtime->log().lines().size(), 1u);
    // The block is one entry compared as a whole, so a change of spacing, order or version text
    // fails here.
    EXPECT_EQ(runtime->log().lines()[0],
              "\n====================\n Device: 0.6.0\n====================\n\n"
              "  osName    : ios\n  osVersion : 17.2\n\n"
              "  isAndroid : false\n  isIos     : true\n  isIpad    : false\n  isWindows : false\n\n"
              "  hardware         : iphone_14_pro\n  hasNotch         : true\n  hasDynamicIsland : true\n\n"
              "  os           : iPhone OS 17.2 iPhone15,2\n  manufacturer : iOS Apple\n");
    TearDown();
    boot("desktop");
    runtime->log().clear();
    Device::INFO();
    // Off iOS there is no hardware name, and the block prints the word null in its place.
    EXPECT_NE(runtime->log().lines().at(0).find("  hardware         : null\n"), std::string::npos);
}

TEST(LifeIosHardware, TableAndLists) {
    const auto& table = IosHardware::table();
    // Sets drop repeats: ids must stay as large as the table, while names is smaller because
    // several identifiers share a model, as iPhone11,4 and iPhone11,6 both give iphone_xs_max.
    std::set<std::string> ids, names;
    for (const auto& [id, name] : table) {
        ids.insert(id);
        names.insert(name);
        // Looking up each row's own identifier also catches an identifier entered twice under
        // different names, since find can return only one of them.
        EXPECT_EQ(IosHardware::find(id), name) << id;
    }
    EXPECT_EQ(table.size(), 137u);
    EXPECT_EQ(ids.size(), 137u) << "no identifier twice";
    EXPECT_EQ(names.size(), 78u);

    int notch = 0, island = 0;
    // Counts run over distinct names, so a model with several identifiers adds 1 and not one per
    // row.
    for (const auto& name : names) {
        notch += IosHardware::hasNotch(name);
        island += IosHardware::hasDynamicIsland(name);
        if (IosHardware::hasDynamicIsland(name)) {
            EXPECT_TRUE(IosHardware::hasNotch(name)) << name;
        }
        if (name.find("ipad") == 0 || name.find("_se") != std::string::npos) {
            EXPECT_FALSE(IosHardware::hasNotch(name)) << name;
        }
    }
    // Every island model also counts as a notch model, so the 27 include the 10 below. A new
    // island model raises both numbers.
    EXPECT_EQ(notch, 27);
    EXPECT_EQ(island, 10);
    EXPECT_FALSE(IosHardware::hasNotch(IosHardware::Unknown));

    // Lookups need the exact identifier: a lower-case letter or a trailing blank already gives
    // "unknown".
    const std::pair<const char*, const char*> lookups[] = {
        {"iPhone15,2", "iphone_14_pro"}, {"iPad6,4", "ipad_pro_9.7_1st"}, {"iPad14,6", "ipad_pro_12.9_6th"},
        {"iPad13,19", "ipad_10th"},      {"iPhone1,2", "iphone_3g"},      {"iPhone2,1", "iphone_3gs"},
        {"iPhone1,1", "unknown"},        {"iphone15,2", "unknown"},       {"iPhone15,2 ", "unknown"},
        {"iPad13,3", "unknown"},         {"", "unknown"},
    };
    for (auto [id, name] : lookups) EXPECT_EQ(IosHardware::find(id), name) << id;
}

TEST_F(LifeDevice, StartupGeometryPerProfile) {
    struct Case {
        const char* profile;
        int displayWidth, displayHeight, adjY;
        double screenScale, originalHeight;
    };
    // For ios the scale is 1179 / 640 ≈ 1.842, and 2556 / 1.842 ≈ 1387.5 is kept as 1387. That is
    // the full screen height in display units, more than the 1270 that displayHeight takes.
    const Case cases[] = {
        {"desktop", 640, 1120, 0, 1.0, 1120},
        // 1179 x 2556 with the Dynamic Island: the margin is held to 50.
        {"ios", 640, 1270, 50, 1179.0 / 640, 1387},
        {"android", 640, 1270, 75, 1080.0 / 640, 1422},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        boot(c.profile);
        launch();
        EXPECT_EQ(main->displayWidth, c.displayWidth);
        EXPECT_EQ(main->displayHeight, c.displayHeight);
        EXPECT_EQ(main->adjY, c.adjY);
        // The scale and original height are not held by main, so each launch has to set them
        // afresh; a value left from the profile before would fail here.
        EXPECT_DOUBLE_EQ(MainShori::screenScale, c.screenScale);
        EXPECT_EQ(MainShori::originalDisplayHeight, c.originalHeight);
        EXPECT_FALSE(MainShori::kuroobiFlg);
        // Of the three profiles, only ios is expected to have the screen kept awake after launch.
        EXPECT_EQ(runtime->platform().keepAwake(), std::string(c.profile) == "ios");
        TearDown();
    }
}
