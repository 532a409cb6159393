#pragma once
// The app's own helpers: random ids, bitmap copies, text-field tables, number and
// time texts, and the openers of the maker's pages and the social apps.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rt/core/display.h"
#include "rt/core/text_field.h"
#include "rt/raster/bitmap_data.h"

class MyUtil {
public:
    // Now in milliseconds since the epoch, on the runtime's clock (the system clock
    // without a runtime).
    static int64_t nowEpochMs();
    // Every integer from min to max, both included.
    static int32_t xGetRandom(int32_t min, int32_t max);

    // int(width * scale) x int(height * scale), transparent, the bitmap drawn scaled
    // without smoothing. Throws std::invalid_argument for a side under 1 pixel.
    static std::shared_ptr<rt::BitmapData> createReSizeBitmapData(const rt::BitmapData& bitmap, double scale);

    // The field's trimmed text split at delimiter. With pos 0 the pieces as they come;
    // otherwise piece i lands at index pos + i (lower indices empty), up to the first
    // empty piece.
    static std::vector<std::string> textFieldToArray(const rt::TextField& field, const std::string& delimiter,
                                                     int pos = 1);
    // The field's trimmed text as rows (at its line breaks) of cells; row r, cell c
    // lands at [pos1 + r][pos2 + c]; rows and cells stop at the first empty one.
    static std::vector<std::vector<std::string>> textFieldToArrayArray(const rt::TextField& field,
                                                                       const std::string& delimiter, int pos1 = 1,
                                                                       int pos2 = 1);

    // True when the system language (LC_ALL, LC_MESSAGES, LANG) is Japanese.
    static bool checkJP();
    // The leading and trailing runs of space, LF and CR removed.
    static std::string trim(const std::string& text);
    static void webOpen(const std::string& address);

    // Zero-padded whole part cut to its last `digits` characters, sign and fraction kept.
    static std::string formatZero(double number, int digits);
    static std::string numberFormat(double number);
    // 4294967295 -> "42億9496万7295".
    static std::string numberFormatJP(double number);

    // The colour part of a lightness: below 0 darkens (multipliers 1 + lightness),
    // otherwise lightens (multipliers 1 - lightness, offsets 255 * lightness); the
    // alpha part is the plain one.
    static rt::ColorTransform lightnessTransform(double lightness);
    // Gives the clip that lightness; the alpha part of its transform is kept.
    static void meidoChange(rt::DisplayObject& clip, double lightness);
    // ASCII digits to full-width digits.
    static std::string Han2Zen(const std::string& text);
    // {"hh", "mm", "ss"}; "00" each for 0 or less.
    static std::vector<std::string> secToArray(int64_t seconds);
    static rt::Point getGlobalPoint(const rt::DisplayObject& object);

    static void _review();
    static void _line(const std::string& text);
    static void _fb(const std::string& message);
    // An opaque black int(width * scale) x int(height * scale) bitmap holding the clip's
    // part at (x, y), scaled. Throws std::invalid_argument for a side under 1 pixel.
    static std::shared_ptr<rt::BitmapData> movieClipToBitmapData(const rt::DisplayObject& clip, double x, double y,
                                                                 double width, double height, double scale);
    static void _line_kidou();
    static void _tw_kidou();
    static void _fb_kidou();
    static void _insta_kidou();
    static void setShare(rt::TextField& field, const std::string& text);
    // The end of every share text: a line break, "アプリ→" and the store-redirect link
    // (left out when no host is configured), a line break and "#" with the app's name.
    static std::string shareLinkTail();
    static void copyShare(const rt::TextField& field);
    static void _line_friend();
    // Milliseconds since prevTime (epoch milliseconds), never below 0; 0 for a negative prevTime.
    static int64_t getElapsedTime(int64_t prevTime);
};
