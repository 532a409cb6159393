// What the shipped data shows a player: texts that fit their boxes, characters the font
// has, Japanese words. Each check also runs over a small fixture with the fault it finds.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "shown_checks.h"
#include "src/pop/ResultBasePop.h"
#include "temp_runtime.h"

namespace {

// Words the game writes in Latin letters: its name, the card number's "No." and the
// card types of the card table, the stage title "G回避" of the stage table, and the
// loanwords Japanese screens write so themselves (OK, ON/OFF, BGM, NEW, the quiz's
// choice marks Ａ and Ｂ).
const std::set<std::string> kLatinWords = {"Zarvik5", "No",  "GOOD", "BAD", "NETA", "G", "OK",
                                           "ON",      "OFF", "BGM",  "NEW", "Ａ",    "Ｂ"};

const std::filesystem::path kFixture = ZV_SOURCE_DIR "/tests/fixtures/shown";

struct ShownData : ::testing::Test {
    zvtest::TempRuntime shipped{ZV_SOURCE_DIR "/assets"};
};

std::string lines(const std::vector<std::string>& problems) {
    std::string out;
    for (const auto& p : problems) out += "\n  " + p;
    return out;
}

bool mentions(const std::vector<std::string>& problems, const std::string& part) {
    for (const auto& p : problems)
        if (p.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST_F(ShownData, EveryFixedTextFitsItsBox) {
    auto problems = zvtest::textFitProblems(*shipped);
    EXPECT_TRUE(problems.empty()) << lines(problems);
}

TEST_F(ShownData, EveryCharacterIsInTheFont) {
    auto problems = zvtest::missingGlyphProblems(*shipped);
    EXPECT_TRUE(problems.empty()) << lines(problems);
}

// Select and retry of the BAD result move up by the raise when the stage has no hints;
// the last-retry button is never shown.
TEST_F(ShownData, NoResultButtonLiesUnderTheAdvertisementFrame) {
    auto problems = zvtest::buttonsUnderAdFrame(*shipped, "ResultGoodPop");
    auto bad = zvtest::buttonsUnderAdFrame(*shipped, "ResultBadPop", {"button_lastRetry"}, {"button_select", "button_retry"},
                                           ResultBasePop::NO_HINT_BUTTON_RAISE);
    problems.insert(problems.end(), bad.begin(), bad.end());
    EXPECT_TRUE(problems.empty()) << lines(problems);
}

TEST_F(ShownData, EveryWordAPlayerReadsIsJapanese) {
    auto problems = zvtest::latinWordProblems(*shipped, kLatinWords);
    EXPECT_TRUE(problems.empty()) << lines(problems);
}

// The fixture holds one of each fault beside texts that pass.
struct ShownFixture : ::testing::Test {
    zvtest::TempRuntime fixture{kFixture / "assets"};
};

TEST_F(ShownFixture, TextsThatDoNotFitAreFound) {
    auto problems = zvtest::textFitProblems(*fixture);
    const char* expected[] = {
        // A text wrapped where it has no break, on a frame other than the first.
        "ShownFaults.txt_wraps: \"回避クイズクリアおめでとう！ / ボーナスステージまで、カードあ / と\" breaks",
        // A one-line field wider than its box: its end is cut.
        "ShownFaults.txt_cut: \"しばらく操作がなかったので広告を表示しています\" is ",
        "ShownFaults.button_menu.mc_face: caption \"メ / ニュー\" breaks",
        "ITEM_BMP_WRAPS: caption \"レイン / コート\" breaks",
        "ITEM_BMP_EDGE: caption \"釣り竿\" reaches the edge of its 120 x 120 picture",
    };
    for (const char* e : expected) EXPECT_TRUE(mentions(problems, e)) << e << lines(problems);
    EXPECT_EQ(problems.size(), std::size(expected)) << lines(problems);
}

TEST_F(ShownFixture, CharactersOutsideTheFontAreFound) {
    auto problems = zvtest::missingGlyphProblems(*fixture);
    ASSERT_EQ(problems.size(), 1u) << lines(problems);
    EXPECT_TRUE(mentions(problems, "ShownFaults.mc_finger: \"☝\"")) << lines(problems);
}

TEST_F(ShownFixture, LatinWordsAreFoundOutsideTheAllowedOnes) {
    auto problems = zvtest::latinWordProblems(*fixture, kLatinWords);
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "symbols/ShownFaults.json: ShownFaults.txt_english: \"Loading\" in \"Loading the video...\" is not Japanese",
                            "symbols/ShownFaults.json: ShownFaults.txt_english: \"the\" in \"Loading the video...\" is not Japanese",
                            "symbols/ShownFaults.json: ShownFaults.txt_english: \"video\" in \"Loading the video...\" is not Japanese",
                        }));
}

TEST_F(ShownFixture, ButtonsUnderTheAdvertisementFrameAreFound) {
    auto problems = zvtest::buttonsUnderAdFrame(*fixture, "AdFrameFault", {"button_hidden"}, {"button_raised"}, 70);
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "AdFrameFault.button_raised raised by 70 lies under mc_adFrame (y 750 to 1030)",
                            "AdFrameFault.button_under lies under mc_adFrame (y 750 to 1030)",
                        }));
}
