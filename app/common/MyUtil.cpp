/*
 * Static helpers that keep no state of their own; what they need comes from the arguments, the
 * environment, the runtime or the root object. The openers of the maker's pages first ask
 * makerHost for the address and do nothing without one, then build a query and pass it to
 * SysUtil::openUrl. The text-field tables share placeUntilEmpty, which shifts pieces so that
 * callers can count from 1, and both bitmap makers check their sides through checkedSide before
 * any pixels are allocated.
 */
#include "common/MyUtil.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "Main.h"
#include "rt/core/runtime.h"
#include "rt/net/codec.h"
#include "rt/raster/raster.h"
#include "system/Utils/SysUtil.h"
#include "tessary/core/Log.h"
#include "tessary/utility/Random.h"
#include "tessary/utility/Str.h"

namespace {

int checkedSide(double side) {
    // Written as a negated range so that NaN is refused too, and done before the cast, which is
    // undefined for a double outside the range of int.
    if (!(side >= 1 && side <= rt::BitmapData::kMaxDimension)) throw std::invalid_argument("Invalid BitmapData.");
    return static_cast<int>(side);
}

// "https://" and the maker's app-API host, or nullopt (logged) before the root object
// exists or without a configured host.
std::optional<std::string> makerHost() {
    // A result from here also proves that the root object exists, so the callers use
    // Main::getInstance() afterwards without a check of their own.
    Main* main = Main::getInstance();
    if (!main) {
        Log::logError("MyUtil", "the root object does not exist yet; no page is opened");
        return std::nullopt;
    }
    if (main->domain.empty()) {
        Log::logWarning("MyUtil", "the app-API host is not configured; no page is opened");
        return std::nullopt;
    }
    return "https://" + main->domain;
}

// Pieces up to the first empty one, each at offset + its index.
std::vector<std::string> placeUntilEmpty(const std::vector<std::string>& pieces, int offset) {
    // The empty strings in front make the shift: "a", "b", "", "c" at offset 1 become "", "a",
    // "b". A negative offset counts as 0.
    std::vector<std::string> out(static_cast<size_t>(std::max(offset, 0)));
    for (const auto& p : pieces) {
        if (p.empty()) break;
        out.push_back(p);
    }
    return out;
}

// Pads but never cuts: 7 gives "07" and 123 gives "123".
std::string twoDigits(int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); }

}  // namespace

int64_t MyUtil::nowEpochMs() {
    // Times that are compared should both come from here, since the runtime's clock need not agree
    // with the system clock.
    if (auto* runtime = rt::Runtime::current()) return runtime->clock().epochMs();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int32_t MyUtil::xGetRandom(int32_t min, int32_t max) {
    // Doubles keep the span from overflowing int32_t. For 1 to 1000 a draw of 0.5 gives trunc(500)
    // + 1 = 501. The cut comes before min is added, so a negative min doesn't bend the rounding
    // towards zero.
    return static_cast<int32_t>(std::trunc(Random::random() * (double(max) - double(min) + 1)) + double(min));
}

std::shared_ptr<rt::BitmapData> MyUtil::createReSizeBitmapData(const rt::BitmapData& bitmap, double scale) {
    // Fractions of a pixel are dropped: 101 × 51 at 0.5 becomes 50 × 25.
    auto out = std::make_shared<rt::BitmapData>(checkedSide(std::trunc(bitmap.width() * scale)),
                                                checkedSide(std::trunc(bitmap.height() * scale)), true, 0x00FFFFFF);
    rt::drawBitmap(*out, bitmap, rt::Matrix::scaling(scale, scale));
    return out;
}

std::vector<std::string> MyUtil::textFieldToArray(const rt::TextField& field, const std::string& delimiter, int pos) {
    std::vector<std::string> pieces = Str::split(Str::trim(field.text()), delimiter);
    // This path keeps empty pieces, also those in the middle; the shifted one ends at the first of
    // them.
    if (pos == 0) return pieces;
    return placeUntilEmpty(pieces, pos);
}

std::vector<std::vector<std::string>> MyUtil::textFieldToArrayArray(const rt::TextField& field,
                                                                    const std::string& delimiter, int pos1,
                                                                    int pos2) {
    // The field reads every line break back as a line feed.
    std::vector<std::string> rows = Str::split(Str::trim(field.text()), "\n");
    // With both positions at 1, "a,b" above "c" puts a at [1][1], b at [1][2] and c at [2][1]; row
    // 0 is an empty vector, without even an empty cell.
    std::vector<std::vector<std::string>> out(static_cast<size_t>(std::max(pos1, 0)));
    for (const auto& row : rows) {
        if (row.empty()) break;
        out.push_back(placeUntilEmpty(Str::split(Str::trim(row), delimiter), pos2));
    }
    return out;
}

bool MyUtil::checkJP() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        // The first variable that holds something decides, so LC_ALL "en_US" wins over LANG
        // "ja_JP"; empty ones are passed over.
        if (!v || !*v) continue;
        std::string s(v);
        // Cuts off region, encoding and modifier: "ja_JP.UTF-8" compares as "ja". Without a
        // separator the whole value is compared.
        return s.substr(0, s.find_first_of("_.@-")) == "ja";
    }
    return false;
}

std::string MyUtil::trim(const std::string& text) {
    // Tabs are not in the set and stay. For a text of blanks alone b meets e, and the result is
    // empty.
    auto blank = [](char c) { return c == ' ' || c == '\n' || c == '\r'; };
    size_t b = 0, e = text.size();
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    return text.substr(b, e - b);
}

void MyUtil::webOpen(const std::string& address) { SysUtil::openUrl(address); }

std::string MyUtil::formatZero(double number, int digits) {
    std::vector<std::string> parts = Str::split(Str::numberToText(std::fabs(number)), ".");
    // The zeros in front supply the padding for the cut from the right: -7.5 with 3 digits gives
    // "-007.5", while 123 with 2 digits loses its top digit and gives "23".
    std::string whole = std::string(25, '0') + parts[0];
    // Limited to the padded length so that the subtraction in substr can't wrap; digits below 0
    // count as 0.
    size_t keep = std::min(whole.size(), static_cast<size_t>(std::max(digits, 0)));
    std::string out = (number < 0 ? "-" : "") + whole.substr(whole.size() - keep);
    if (parts.size() > 1) out += "." + parts[1];
    return out;
}

std::string MyUtil::numberFormat(double number) { return Str::numberFormat(number); }

std::string MyUtil::numberFormatJP(double number) {
    std::string s = Str::numberToText(number);
    // Ten to the 16th is written as sixteen nines before the grouping, so it reads
    // 9999兆9999億9999万9999 and not 1京 with zeros.
    if (size_t at = s.find("10000000000000000"); at != std::string::npos) s.replace(at, 17, "9999999999999999");
    // Only the digits of the whole part are grouped; a sign and a fraction stay as they are.
    size_t begin = (!s.empty() && s[0] == '-') ? 1 : 0;
    size_t end = begin;
    while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
    static constexpr const char* kMarks[] = {"万", "億", "兆", "京", "垓"};
    constexpr size_t kMarkCount = sizeof kMarks / sizeof kMarks[0];
    std::string grouped;
    size_t boundary = 0;
    // Walks from the last digit to the left in groups of four and sets a mark before a group once
    // more digits remain. "-12345.5" gives 2345, then 万, then 1: "-1万2345.5". Groups of zeros
    // stay, so 100000000 becomes "1億0000万0000".
    for (size_t i = end; i > begin;) {
        size_t from = i >= begin + 4 ? i - 4 : begin;
        grouped.insert(0, s, from, i - from);
        i = from;
        if (i > begin) {
            // Past the last mark the groups are joined without one, which keeps the index inside
            // kMarks.
            if (boundary < kMarkCount) grouped.insert(0, kMarks[boundary]);
            ++boundary;
        }
    }
    return s.substr(0, begin) + grouped + s.substr(end);
}

rt::ColorTransform MyUtil::lightnessTransform(double l) {
    rt::ColorTransform ct;
    // Meant for -1 to 1: -1 gives black, 0 leaves the colours alone, 0.5 halves them and adds
    // 127.5, and 1 gives white.
    ct.redMultiplier = ct.greenMultiplier = ct.blueMultiplier = l < 0 ? 1 + l : 1 - l;
    ct.redOffset = ct.greenOffset = ct.blueOffset = l < 0 ? 0 : 255 * l;
    return ct;
}

void MyUtil::meidoChange(rt::DisplayObject& clip, double lightness) {
    rt::ColorTransform ct = lightnessTransform(lightness);
    // setColorTransform replaces the whole transform, so without these two copies a
    // half-transparent clip would lose its fade.
    ct.alphaMultiplier = clip.colorTransform().alphaMultiplier;
    ct.alphaOffset = clip.colorTransform().alphaOffset;
    clip.setColorTransform(ct);
}

std::string MyUtil::Han2Zen(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            // U+FF10 + digit, in UTF-8 EF BC 90..99; ASCII bytes never occur inside a
            // multi-byte sequence, so byte-wise replacement is safe.
            out += "\xEF\xBC";
            // '7' becomes EF BC 97, which is U+FF17.
            out.push_back(static_cast<char>(0x90 + (c - '0')));
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::vector<std::string> MyUtil::secToArray(int64_t seconds) {
    if (seconds <= 0) return {"00", "00", "00"};
    // 3725 gives "01", "02", "05". Hours don't wrap at a day, so 360000 seconds give "100" in
    // front.
    return {twoDigits(seconds / 3600), twoDigits(seconds % 3600 / 60), twoDigits(seconds % 60)};
}

rt::Point MyUtil::getGlobalPoint(const rt::DisplayObject& object) { return object.localToGlobal({0, 0}); }

void MyUtil::_review() {
    auto host = makerHost();
    if (!host) return;
    SysUtil::openUrl(*host + "/api_v1/review.php?app_id=" + std::to_string(Main::getInstance()->appID));
}

void MyUtil::_line(const std::string& text) {
    auto host = makerHost();
    if (!host) return;
    Main* main = Main::getInstance();
    // The page address goes inside the message, so the line breaks and the address are encoded
    // together as one query value.
    std::string message = main->appName + "\n" + text + "\n" + "アプリ→" + *host + "/qv-" + main->appPrefix;
    SysUtil::openUrl(*host + "/api_v1/line_ver2.php?in_msg=" + rt::urlEncode(message));
}

void MyUtil::_fb(const std::string& message) {
    auto host = makerHost();
    if (!host) return;
    // Without the encoding an "&" in the message would end in_msg early.
    SysUtil::openUrl(*host + "/api_v1/fb.php?app_id=" + std::to_string(Main::getInstance()->appID) +
                     "&fb_ins=1&in_msg=" + rt::urlEncode(message));
}

std::shared_ptr<rt::BitmapData> MyUtil::movieClipToBitmapData(const rt::DisplayObject& clip, double x, double y,
                                                              double width, double height, double scale) {
    auto out = std::make_shared<rt::BitmapData>(checkedSide(std::trunc(width * scale)),
                                                checkedSide(std::trunc(height * scale)), false, 0xFF000000);
    // The offsets are scaled as well: with x = 10 and scale 2, the clip's point 10 lands at 20 -
    // 20 = 0, the left edge of the bitmap.
    rt::drawInto(*out, clip, rt::Matrix{scale, 0, 0, scale, -x * scale, -y * scale});
    return out;
}

// This and the next three use the apps' own address schemes and so need no maker host.
void MyUtil::_line_kidou() { SysUtil::openUrl("line://nv/chat"); }
void MyUtil::_tw_kidou() { SysUtil::openUrl("twitter://post?message="); }
void MyUtil::_fb_kidou() { SysUtil::openUrl("fb-messenger://"); }
void MyUtil::_insta_kidou() { SysUtil::openUrl("instagram://app"); }

std::string MyUtil::shareLinkTail() {
    // Needs the root object to exist already, as it doesn't go through makerHost: a missing host
    // drops just the link here, and the tag line is still returned.
    Main* main = Main::getInstance();
    // Without a host there is no address to give: the link line is left out, as the
    // buttons that open the maker's pages open nothing then.
    std::string link = main->domain.empty() ? "" : "\nアプリ→https://" + main->domain + "/" + main->scheme;
    return link + "\n#" + main->appName;
}

void MyUtil::setShare(rt::TextField& field, const std::string& text) {
    // Without a host the field keeps the text it had.
    auto host = makerHost();
    if (!host) return;
    Main* main = Main::getInstance();
    std::string share = main->appName + "\n";
    if (!text.empty()) share += text + "\n";
    share += "アプリ→\n" + *host + "/" + main->scheme;
    field.setText(share);
}

void MyUtil::copyShare(const rt::TextField& field) {
    // Without a runtime nothing is copied.
    if (auto* runtime = rt::Runtime::current()) runtime->platform().setClipboardText(field.text());
}

void MyUtil::_line_friend() {
    auto host = makerHost();
    if (!host) return;
    SysUtil::openUrl(*host + "/qv-friend?" + std::to_string(Main::getInstance()->appID) + "-banner");
}

int64_t MyUtil::getElapsedTime(int64_t prevTime) {
    if (prevTime < 0) return 0;
    // A clock set back after prevTime was taken would give a negative span, which becomes 0.
    return std::max<int64_t>(0, nowEpochMs() - prevTime);
}
