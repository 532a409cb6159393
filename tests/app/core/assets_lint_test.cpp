// The shipped asset files are well formed.
#include <gtest/gtest.h>

#include "rt/core/assets.h"
#include "rt/core/runtime.h"

namespace {

struct ShippedAssets : ::testing::Test {
    rt::RuntimeOptions options() {
        rt::RuntimeOptions o;
        o.assetsDir = ZV_SOURCE_DIR "/assets";
        o.storageDir = std::filesystem::temp_directory_path() / "zv-lint";
        o.echoLog = false;
        return o;
    }
    rt::Runtime rt{options()};
};

}  // namespace

TEST_F(ShippedAssets, LintFindsNothing) {
    auto problems = rt.assets().lint();
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

// The names each class requires of its symbol are checked over the class catalogue
// (catalogue_test.cpp); this checks the cover's drawing that the scene change relies on.
TEST_F(ShippedAssets, TheLoadingCoverAndItsFaceHaveTheirFrames) {
    // The cover's face shows the loading face on frame 1 and the pre-advertisement face on frame 2.
    auto face = rt.assets().createClip("LoadingFace");
    ASSERT_TRUE(face);
    EXPECT_EQ(face->totalFrames(), 2);
    auto cover = rt.assets().createClip("Loading");
    EXPECT_EQ(cover->totalFrames(), 18);
    EXPECT_TRUE(rt.assets().hasBitmap("hitAreaDummyBmp"));
}
