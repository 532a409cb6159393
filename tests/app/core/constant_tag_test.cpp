// Game-wide constants: the stored codes and columns, and the two text patterns.
#include <gtest/gtest.h>

#include <regex>

#include "lib/ConstantTag.h"

namespace {

// These values are written to the save store or index the data files: a change
// would misread every existing save or table.
TEST(ConstantTag, StoredCodesAndColumnsKeepTheirValues) {
    // Each group of codes counts for itself, so equal numbers in different groups are no clash:
    // STEP_NEW and REVIEW_TWICE are both 2.
    const std::pair<int32_t, int32_t> pinned[] = {
        {ConstantTag::STEP_MIKAIHO, 0},        {ConstantTag::STEP_KAIHO_TAIKI, 1},
        {ConstantTag::STEP_NEW, 2},            {ConstantTag::STEP_TAIKI, 3},
        {ConstantTag::STEP_CLEAR_TAIKI, 4},    {ConstantTag::STEP_CLEAR, 5},
        {ConstantTag::STICKER_STEP_MIKAIHO, 0}, {ConstantTag::STICKER_STEP_HINT_KAIHO, 1},
        {ConstantTag::STICKER_STEP_KAIHO, 100}, {ConstantTag::REVIEW_NOT, 0},
        {ConstantTag::REVIEW_ONCE, 1},         {ConstantTag::REVIEW_TWICE, 2},
        {ConstantTag::REVIEW_END, 100},        {ConstantTag::MAX_STICKER_PER_STAGE, 10},
        {ConstantTag::STAGE_DATA_SAVE, 0},     {ConstantTag::STAGE_DATA_TAG, 1},
        {ConstantTag::STAGE_DATA_IS_START, 9}, {ConstantTag::STICKER_TAG, 2},
        {ConstantTag::STICKER_IMP, 7},         {ConstantTag::LAST_STAGE, 31},
        {ConstantTag::BONUS_STAGE, 32},
    };
    // A failure prints the two numbers but not the constant's name; look for the row by its
    // expected value.
    for (const auto& [value, expected] : pinned) EXPECT_EQ(value, expected);
}

// Each constant is tested against the union of those before it, so a shared bit shows up at the
// later one.
TEST(ConstantTag, RequestBitsCombineWithoutOverlap) {
    const int32_t bits[] = {
        ConstantTag::MOVE_BUTTON_ALL_HIDE,   ConstantTag::MOVE_BUTTON_ALL_HIDE_CHECK,
        ConstantTag::MOVE_BUTTON_VISIBLE_CHECK, ConstantTag::MOVE_BUTTON_LEFT_HIDE,
        ConstantTag::MOVE_BUTTON_RIGHT_HIDE, ConstantTag::MOVE_BUTTON_UP_HIDE,
        ConstantTag::MOVE_BUTTON_DOWN_HIDE,  ConstantTag::MOVE_BUTTON_LEFT_DISP,
        ConstantTag::MOVE_BUTTON_RIGHT_DISP, ConstantTag::MOVE_BUTTON_UP_DISP,
        ConstantTag::MOVE_BUTTON_DOWN_DISP,
    };
    int32_t field = 0;
    for (int32_t b : bits) {
        EXPECT_EQ(field & b, 0) << b;
        field |= b;
    }
    // Eleven constants without overlap fill the eleven lowest bits, 2^11 - 1 = 2047. A constant of
    // 0 would pass the overlap test but leave a gap here.
    EXPECT_EQ(field, 2047);
}

// The pattern takes one digit, not a whole number: removing the first match from "BAD12" would
// leave "BAD2".
TEST(ConstantTag, NumberExpFindsTheFirstDigitOnly) {
    std::smatch m;
    // A named string, since the match keeps iterators into it.
    const std::string tag = "BAD12";
    ASSERT_TRUE(std::regex_search(tag, m, ConstantTag::numberExp));
    EXPECT_EQ(m.str(), "1");
    EXPECT_EQ(std::regex_replace(std::string("BAD3"), ConstantTag::numberExp, "", std::regex_constants::format_first_only),
              ConstantTag::RESULT_BAD);
    EXPECT_FALSE(std::regex_search(ConstantTag::RESULT_GOOD, ConstantTag::numberExp));
}

// Marks are pairs taken from the left: four signs give two line breaks, and a single one stays.
TEST(ConstantTag, NewLineMarkExpReplacesEveryMark) {
    EXPECT_EQ(std::regex_replace(std::string("a##b####c#"), ConstantTag::newLineMarkExp, "\n"), "a\nb\n\nc#");
}

TEST(ConstantTag, AssetNamesAreBuiltFromPrefixes) {
    // The prefix brings its own trailing underscore; only the one before the number is added here.
    EXPECT_EQ(ConstantTag::TAG_ITEM + "s01" + "_" + std::to_string(2), "ITEM_BMP_s01_2");
    EXPECT_EQ(ConstantTag::TAG_QUIZ_NUM + std::to_string(3), "BMP_QUIZ_NUM_3");
}

}  // namespace
