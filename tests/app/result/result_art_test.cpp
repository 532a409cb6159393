// The shipped art covers what the stages and the card table name: a character clip for
// every ending in the endings table, a picture for every card, a share picture for
// every stage, and the pictures the card views ask for by rarity and kind.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Tables.h"
#include "results/endings.h"
#include "rt/core/assets.h"
#include "../pop/pop_fixture.h"

namespace {

struct ResultArt : poptest::PopFixture {
    std::vector<endings::Stage> table = endings::read(ZV_SOURCE_DIR "/tools/assetgen/results/endings.tsv");
    Tables& tables() { return *main->dataTables; }
};

TEST_F(ResultArt, EveryStageHasItsEndingsAndEveryEndingItsCharacterClip) {
    std::set<std::string> tags;
    for (auto& row : table) tags.insert(row.tag);
    for (int n = 1; n <= tables().stageNum(); ++n) {
        const std::string tag = tables().getStageTag(n);
        SCOPED_TRACE(tag);
        EXPECT_TRUE(tags.count(tag)) << "the endings table has no row for the stage";
        EXPECT_TRUE(rt->assets().hasBitmap("BMP_SHARE_" + tag));
    }
    for (auto& row : table) {
        SCOPED_TRACE(row.tag);
        EXPECT_FALSE(row.clear.empty() && row.bad.empty());
        for (int c : row.clear) EXPECT_TRUE(rt->assets().hasSymbol(endings::clipName(true, c, row.tag))) << c;
        for (int b : row.bad) EXPECT_TRUE(rt->assets().hasSymbol(endings::clipName(false, b, row.tag))) << b;
    }
    // The quiz stage has its one failure screen and no GOOD one.
    EXPECT_TRUE(rt->assets().hasSymbol("RESULT_BAD1_QUIZ"));
    EXPECT_FALSE(rt->assets().hasSymbol("RESULT_CLEAR1_QUIZ"));
}

TEST_F(ResultArt, EveryCardHasItsPictureAndTheViewsTheirEdgesFramesAndBadges) {
    ASSERT_GT(tables().getStickerMax(), 0);
    for (int no = 1; no <= tables().getStickerMax(); ++no) {
        const int stage = tables().getStickerStageNo(no);
        int local = 0;
        for (int k = 1; k <= no; ++k)
            if (tables().getStickerStageNo(k) == stage) ++local;
        const std::string name = "STICKER_BMP_" + tables().getStageTag(stage) + "_" + std::to_string(local);
        EXPECT_TRUE(rt->assets().hasBitmap(name)) << name;
        const std::string r = std::to_string(tables().getStickerRarity(no)), kind = tables().getStickerType(no);
        for (const std::string& b : {"STICKER_EDGE_" + r, "STICKER_FRAME_EXPANSION_" + r, "STICKER_EDGE_EXPANSION_" + kind,
                                     "STICKER_TYPE_EXPANSION_" + kind})
            EXPECT_TRUE(rt->assets().hasBitmap(b)) << b << " for card " << no;
    }
    for (const char* b : {"STICKER_FRAME_1", "STICKER_FRAME_2", "CARD_BMP_POSSESSION"}) EXPECT_TRUE(rt->assets().hasBitmap(b)) << b;
}

// The logos' frame scripts are what the result screen waits on: they rest on frame 1,
// start at "ANIM_START" and stop by themselves.
TEST_F(ResultArt, TitleClipsStartAtTheirLabelAndStopOnTheirLastScriptedFrame) {
    struct Case {
        const char* symbol;
        int stopFrame;
    };
    for (auto c : {Case{"ResultTitleLogoGood", 65}, Case{"ResultTitleLogoBad", 65}, Case{"ResultTitleLogoBad2", 95}}) {
        SCOPED_TRACE(c.symbol);
        auto clip = rt->assets().createClip(c.symbol);
        ASSERT_TRUE(clip);
        rt->stage().addChild(clip);
        rt->runFrame();
        EXPECT_EQ(clip->currentFrame(), 1);
        EXPECT_FALSE(clip->isPlaying());
        clip->gotoAndPlay("ANIM_START");
        for (int i = 0; i < c.stopFrame + 5; ++i) rt->runFrame();
        EXPECT_EQ(clip->currentFrame(), c.stopFrame);
        EXPECT_FALSE(clip->isPlaying());
        rt->stage().removeChild(clip.get());
    }
}

}  // namespace
