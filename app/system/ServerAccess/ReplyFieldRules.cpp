/*
 * Checks number texts from server replies against a fixed table of ranges. A caller gets the rule
 * for a call and field from find(), passes it with the text to read(), and logs a refused text
 * through shown(). No state changes after the table is built.
 */
#include "system/ServerAccess/ReplyFieldRules.h"

#include <cmath>

#include "system/SaveData/SaveValue.h"
#include "system/ServerAccess/Api.h"

const std::vector<ReplyFieldRules::Rule>& ReplyFieldRules::all() {
    static const std::vector<Rule> rules = {
        {Api::APP_LAUNCH, "time", kEarliestServerTime, kLatestServerTime},
        {Api::APP_LAUNCH, "send_debug", 0, 1},
        {Api::GET_TIME, "time", kEarliestServerTime, kLatestServerTime},
    };
    return rules;
}

const ReplyFieldRules::Rule* ReplyFieldRules::find(const std::string& api, const std::string& field) {
    for (const Rule& r : all())
        if (api == r.api && field == r.field) return &r;
    return nullptr;
}

std::optional<int64_t> ReplyFieldRules::read(const Rule& rule, const std::string& text) {
    // A number read up to a NUL would hide what follows it; blanks alone would read as 0.
    if (text.find('\0') != std::string::npos || text.find_first_not_of(" \t\n\r\f\v") == std::string::npos)
        return std::nullopt;
    // A fraction, an infinity or a NaN ends here: "1.5" truncates to 1 and differs. The finite
    // test comes first, and the range test then makes the cast to int64_t exact.
    const double d = SaveValue(text).toNumber();
    // The bounds are far below 2^53, so they and every whole number between them are exact.
    if (!std::isfinite(d) || std::trunc(d) != d) return std::nullopt;
    if (d < double(rule.lo) || d > double(rule.hi)) return std::nullopt;
    return int64_t(d);
}

std::string ReplyFieldRules::shown(const std::string& text) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < text.size() && i < 40; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F && c != '%') {
            out += char(c);
        } else {
            // '%' is escaped too, so an escape can't be confused with received text; byte 0x0A
            // becomes "%0A".
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    if (text.size() > 40) out += "...";
    return out;
}
