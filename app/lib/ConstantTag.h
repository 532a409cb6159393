#pragma once
// Game-wide constants. The stage, card and review states and the data-file columns
// are part of the save and data formats: their values must never change.
#include <cstdint>
#include <regex>
#include <string>

class ConstantTag {
public:
    ConstantTag() = delete;

    // ---- progress rules ----
    static constexpr int32_t INITIAL_RELEASE = 5;
    static constexpr int32_t AD_TIMING = 3;
    static constexpr int32_t FIRST_REVIEW_TIMING = 5;
    static constexpr int32_t BONUS_STAGE_RELEASE_TIMING = 100;
    static constexpr int32_t NORMAL_STAGE_MAX = 30;
    static constexpr int32_t LAST_STAGE = 31;
    static constexpr int32_t BONUS_STAGE = 32;

    // ---- stage states (stored) ----
    static constexpr int32_t STEP_MIKAIHO = 0;
    static constexpr int32_t STEP_KAIHO_TAIKI = 1;
    static constexpr int32_t STEP_NEW = 2;
    static constexpr int32_t STEP_TAIKI = 3;
    static constexpr int32_t STEP_CLEAR_TAIKI = 4;
    static constexpr int32_t STEP_CLEAR = 5;

    // ---- card states (stored); 100 or more counts as owned ----
    static constexpr int32_t STICKER_STEP_MIKAIHO = 0;
    static constexpr int32_t STICKER_STEP_HINT_KAIHO = 1;
    static constexpr int32_t STICKER_STEP_KAIHO = 100;

    // ---- review states (stored) ----
    static constexpr int32_t REVIEW_NOT = 0;
    static constexpr int32_t REVIEW_ONCE = 1;
    static constexpr int32_t REVIEW_TWICE = 2;
    static constexpr int32_t REVIEW_END = 100;

    // ---- card local numbers (a card's place among its stage's rows, from 1) ----
    static constexpr int32_t STICKER_GOOD = 1;
    static constexpr int32_t STICKER_BAD1 = 2;
    static constexpr int32_t STICKER_BAD2 = 3;
    static constexpr int32_t STICKER_BAD3 = 4;
    static constexpr int32_t STICKER_BAD4 = 5;
    static constexpr int32_t STICKER_BAD5 = 6;
    static constexpr int32_t STICKER_BAD6 = 7;

    // ---- stage table columns, from 0 ----
    static constexpr int32_t STAGE_DATA_SAVE = 0;
    static constexpr int32_t STAGE_DATA_TAG = 1;
    static constexpr int32_t STAGE_DATA_NAME = 2;
    static constexpr int32_t STAGE_DATA_LEFT_RIGHT_CAMERA_NUM = 3;
    static constexpr int32_t STAGE_DATA_UP_DOWN_CAMERA_NUM = 4;
    static constexpr int32_t STAGE_DATA_START_LEFT_RIGHTCAMERA = 5;
    static constexpr int32_t STAGE_DATA_START_UP_DOWN_CAMERA = 6;
    static constexpr int32_t STAGE_DATA_IS_MOVE = 7;
    static constexpr int32_t STAGE_DATA_IS_UPDOWN = 8;
    static constexpr int32_t STAGE_DATA_IS_START = 9;

    // ---- card table columns, from 0 ----
    static constexpr int32_t STICKER_TAG = 2;
    static constexpr int32_t STICKER_NAME = 3;
    static constexpr int32_t STICKER_RARITY = 4;
    static constexpr int32_t STICKER_TYPE = 5;
    static constexpr int32_t STICKER_HINT = 6;
    static constexpr int32_t STICKER_IMP = 7;
    // Card slots the save store keeps for every stage.
    static constexpr int32_t MAX_STICKER_PER_STAGE = 10;

    // ---- counts and limits ----
    static constexpr int32_t STAGE_PER_PAGE = 6;
    static constexpr int32_t MAX_FOOTER_ITEM = 5;
    static constexpr int32_t MAX_STAGE_HINT = 3;
    static constexpr int32_t MAX_ONE_STAGE_STICKER = 7;
    static constexpr int32_t ONE_LIST_STICKER_MAX = 12;
    static constexpr int32_t ONE_LINE_MAX = 4;
    static constexpr int32_t MAX_STICKER_NO_KETA = 3;
    static constexpr int32_t MAX_SOUND_DUPLICATES = 10;
    static constexpr int32_t RARITY_STAR_MAX = 3;

    // ---- rarity and card finish ----
    static constexpr int32_t RATIRY_NORMAL = 1;
    static constexpr int32_t RATIRY_GOLD = 2;
    static constexpr int32_t RATIRY_PRISM = 3;
    static constexpr int32_t STICKER_RARE = 3;
    static constexpr int32_t STICKER_NORMAL = 1;
    static constexpr int32_t STICKER_HOLOGRAM_SILVER = 2;
    static constexpr int32_t STICKER_HOLOGRAM_RAINBOW = 3;

    // ---- camera tiles along one axis ----
    static constexpr int32_t CAMERA_1 = 1;
    static constexpr int32_t CAMERA_2 = 2;
    static constexpr int32_t CAMERA_3 = 3;

    // ---- game-scene buttons (7 is not assigned) ----
    static constexpr int32_t BUTTON_SETTING = 1;
    static constexpr int32_t BUTTON_MENU = 2;
    static constexpr int32_t BUTTON_CAMERA = 3;
    static constexpr int32_t BUTTON_MOVE_RIGHT = 4;
    static constexpr int32_t BUTTON_MOVE_LEFT = 5;
    static constexpr int32_t BUTTON_START = 6;
    static constexpr int32_t BUTTON_MOVE_DOWN = 8;
    static constexpr int32_t BUTTON_MOVE_UP = 9;

    // ---- camera moves a stage requests ----
    static constexpr int32_t MOVE_LEFT = 1;
    static constexpr int32_t MOVE_RIGHT = 2;
    static constexpr int32_t MOVE_DOWN = 3;
    static constexpr int32_t MOVE_UP = 4;
    // Move directions: one pair per axis, so a code means nothing without its axis.
    static constexpr int32_t MOVE_DIRECTION_RIGHT = 1;
    static constexpr int32_t MOVE_DIRECTION_LEFT = 2;
    static constexpr int32_t MOVE_DIRECTION_DOWN = 1;
    static constexpr int32_t MOVE_DIRECTION_UP = 2;

    // ---- item bar ----
    static constexpr int32_t FOOTER_UP = 1;
    static constexpr int32_t FOOTER_DOWN = 2;
    static constexpr int32_t FOOTER_STAT_RISING = 1;
    static constexpr int32_t FOOTER_STAT_OPEN = 2;
    static constexpr int32_t FOOTER_STAT_DESCENDING = 3;
    static constexpr int32_t FOOTER_STAT_CLSOE = 4;

    // ---- input codes ----
    static constexpr int32_t TAP_DOWN = 1;
    static constexpr int32_t TAP_UP = 2;
    static constexpr int32_t MOUSE_DOWN = 1;
    static constexpr int32_t MOUSE_UP = 2;
    static constexpr int32_t MOUSE_MOVE = 3;

    // ---- request bits a stage ORs into the game scene's 32-bit request fields ----
    // Integers, so that they combine with | and & without conversions.
    static constexpr int32_t MOVE_BUTTON_ALL_HIDE = 1;
    static constexpr int32_t MOVE_BUTTON_ALL_HIDE_CHECK = 2;
    static constexpr int32_t MOVE_BUTTON_VISIBLE_CHECK = 4;
    static constexpr int32_t MOVE_BUTTON_LEFT_HIDE = 8;
    static constexpr int32_t MOVE_BUTTON_RIGHT_HIDE = 16;
    static constexpr int32_t MOVE_BUTTON_UP_HIDE = 32;
    static constexpr int32_t MOVE_BUTTON_DOWN_HIDE = 64;
    static constexpr int32_t MOVE_BUTTON_LEFT_DISP = 128;
    static constexpr int32_t MOVE_BUTTON_RIGHT_DISP = 256;
    static constexpr int32_t MOVE_BUTTON_UP_DISP = 512;
    static constexpr int32_t MOVE_BUTTON_DOWN_DISP = 1024;
    // Bits of the separate start-button field.
    static constexpr int32_t DISP_STARTBUTTON_VISIBLE = 1;
    static constexpr int32_t HIDE_STARTBUTTON_VISIBLE = 2;

    // ---- result tags; a stage ends with one followed by the ending's number ----
    static inline const std::string RESULT_GOOD = "GOOD";
    static inline const std::string RESULT_BAD = "BAD";

    // ---- dialog selectors ----
    static constexpr int32_t POP_OPEN_HINT = 1;
    static constexpr int32_t POP_OPEN_SHARE = 2;
    static constexpr int32_t INFO_TO_TITLE = 1;
    static constexpr int32_t INFO_TO_SELECT = 2;
    static constexpr int32_t INFO_EXIT_GAME = 3;

    // ---- volume-slider touch codes ----
    static constexpr int32_t SOUND_TOUCH_DOWN = 1;
    static constexpr int32_t SOUND_TOUCH_UP = 2;
    static constexpr int32_t SOUND_TOUCH_OUT = 3;
    static constexpr int32_t SOUND_TOUCH_MOVE = 4;

    // ---- parking ----
    // A position this far out on either axis lies off the design stage: closed dialogs,
    // stopped ripples and cut-ins and items out of sight wait there.
    static constexpr double OFF_SCREEN_POS = 2000;

    // ---- start-button brightness ----
    static constexpr double LIGHTNESS_ENABLE = 0;
    static constexpr double LIGHTNESS_DISABLE = -0.5;

    // ---- asset-name prefixes of the shipped bitmaps ----
    static inline const std::string TAG_STAGE_PHOTO = "STAGE_BMP_";
    static inline const std::string TAG_STAGE_PHOTO_GRAY = "STAGE_GREY_BMP_";
    static inline const std::string TAG_STAGE_UNIMPLEMENTED = "UNIMPLEMENTED_BMP";
    static inline const std::string TAG_ITEM = "ITEM_BMP_";
    static inline const std::string TAG_STICKER = "STICKER_BMP_";
    static inline const std::string TAG_CUTIN_STAGE_ICON = "CUTIN_STAGE_ICON_";
    static inline const std::string TAG_STICKER_FRAME_EXPANSION = "STICKER_FRAME_EXPANSION_";
    static inline const std::string TAG_STICKER_EDGE_EXPANSION = "STICKER_EDGE_EXPANSION_";
    static inline const std::string TAG_STICKER_TYPE_EXPANSION = "STICKER_TYPE_EXPANSION_";
    static inline const std::string TAG_STICKER_FRAME = "STICKER_FRAME_";
    static inline const std::string TAG_STICKER_EDGE = "STICKER_EDGE_";
    static inline const std::string TAG_STICKER_FRAME_LIGHT = "STICKER_FRAME_LIGHT_";
    static inline const std::string TAG_STAGE_SELECT = "STAGE_SELECT_BMP_";
    static inline const std::string TAG_STAGE_SELECT_CLEAR = "STAGE_SELECT_CLEAR_BMP_";
    static inline const std::string TAG_CARD_POSSESSION = "CARD_BMP_POSSESSION";
    static inline const std::string TAG_QUIZ_PANEL = "BMP_QUIZ_";
    static inline const std::string TAG_QUIZ_NUM = "BMP_QUIZ_NUM_";

    // ---- text patterns ----
    // One decimal digit: searched once (std::regex_search, or std::regex_replace with
    // format_first_only) it splits "BAD3" into 3 and "BAD"; a two-digit number gives
    // its first digit only.
    static inline const std::regex numberExp{"[0-9]"};
    // "##", which stands for a line break inside a data-file cell; std::regex_replace
    // replaces every occurrence.
    static inline const std::regex newLineMarkExp{"##"};
};
