/*
 * Checks the built-in device profiles, looked up by exact name, and the overriding of single
 * fields from text. A lookup yields an optional that is empty for an unknown name, and set()
 * reports through its result whether the value was taken.
 */
#include "rt/sys/device.h"

#include <gtest/gtest.h>

namespace {

TEST(SysDevice, ProfilesReportTheirPlatform) {
    auto desktop = rt::DeviceProfile::byName("desktop");
    ASSERT_TRUE(desktop);
    EXPECT_EQ(*desktop, rt::DeviceProfile::defaultProfile());
    // The game picks its desktop behaviour by finding "Windows" in these.
    EXPECT_NE(desktop->os.find("Windows"), std::string::npos);
    EXPECT_NE(desktop->manufacturer.find("Windows"), std::string::npos);
    EXPECT_EQ(desktop->hardwareModel, "");
    EXPECT_EQ(desktop->screenWidth, 640);
    EXPECT_EQ(desktop->screenHeight, 1120);

    auto ios = rt::DeviceProfile::byName("ios");
    ASSERT_TRUE(ios);
    EXPECT_EQ(ios->hardwareModel, "iPhone15,2");
    EXPECT_NE(ios->manufacturer.find("iOS"), std::string::npos);

    auto android = rt::DeviceProfile::byName("android");
    ASSERT_TRUE(android);
    EXPECT_NE(android->os.find("Android"), std::string::npos);

    // A phone profile containing "Windows" in either field would be taken for a desktop.
    for (const auto& p : {*ios, *android}) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.os.find("Windows"), std::string::npos);
        EXPECT_EQ(p.manufacturer.find("Windows"), std::string::npos);
    }
    EXPECT_EQ(rt::DeviceProfile::names(), (std::vector<std::string>{"desktop", "ios", "android"}));
    // Lookup is case-sensitive, with no fallback to the default profile.
    EXPECT_FALSE(rt::DeviceProfile::byName("Desktop"));
    EXPECT_FALSE(rt::DeviceProfile::byName(""));
}

TEST(SysDevice, FieldOverrides) {
    auto p = *rt::DeviceProfile::byName("ios");
    EXPECT_TRUE(p.set("model", "iPhone14,2"));
    EXPECT_TRUE(p.set("dpi", "326"));
    EXPECT_TRUE(p.set("os", "iPhone OS 15.0"));
    EXPECT_EQ(p.hardwareModel, "iPhone14,2");
    EXPECT_EQ(p.dpi, 326);
    EXPECT_EQ(p.os, "iPhone OS 15.0");

    // Snapshot for the check after the loop: a refused set() must leave the whole profile as it
    // was.
    const auto before = p;
    // Sizes must be positive whole numbers with nothing after them, so "12px" is refused and not
    // read as 12. An unknown field is refused too.
    for (auto [field, value] : std::initializer_list<std::pair<const char*, const char*>>{
             {"width", "0"}, {"width", "-5"}, {"height", "12px"}, {"dpi", ""}, {"colour", "red"}}) {
        SCOPED_TRACE(std::string(field) + "=" + value);
        EXPECT_FALSE(p.set(field, value));
    }
    EXPECT_EQ(p, before);
}

}  // namespace
