// The shipped asset files are well formed, and every symbol holds the names its code looks up.
#include <gtest/gtest.h>

#include "rt/core/assets.h"
#include "rt/core/runtime.h"
#include "src/pop/InfoPop.h"
#include "src/scene/TitleSelectScene.h"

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

TEST_F(ShippedAssets, SymbolsHoldTheNamesTheirCodeRequires) {
    const std::map<std::string, std::vector<std::string>> required = {
        {"Loading", {"_in"}},
        {"LoadingFace", {}},
        {"TitleSelectScene", TitleSelectScene::requiredNames()},
        {"GameScene", {}},
        {"StickerScene", {}},
        {"InfoPop", InfoPop::requiredNames()},
        {"EffectMC", {}},
        {"ConnectingPop", {"pop", "bg", "pop.animation"}},
        {"ErrorPop", {"pop", "bg", "pop.retryBtn", "pop.titleBtn", "pop.centerTitleBtn"}},
        {"DefaultVideoLoading", {"bg", "popBase", "cancelButton"}},
    };
    for (auto& [symbol, names] : required) {
        SCOPED_TRACE(symbol);
        ASSERT_TRUE(rt.assets().hasSymbol(symbol));
        EXPECT_TRUE(rt.assets().missingNames(symbol, names).empty())
            << ::testing::PrintToString(rt.assets().missingNames(symbol, names));
    }
    // The cover's face shows the loading face on frame 1 and the pre-advertisement face on frame 2.
    auto face = rt.assets().createClip("LoadingFace");
    ASSERT_TRUE(face);
    EXPECT_EQ(face->totalFrames(), 2);
    auto cover = rt.assets().createClip("Loading");
    EXPECT_EQ(cover->totalFrames(), 18);
    EXPECT_TRUE(rt.assets().hasBitmap("hitAreaDummyBmp"));
}
