/*
 * Turns the flat text of a status event into a typed event. fromLevel() has items() cut the level
 * text at its commas, then matches each item against nine known keys and stores what remains of it
 * in that key's field. The values stay text; revenue() converts at each call, so a malformed
 * number shows up there and not while parsing.
 */
#include "jp/quorvane/max/MaxEvent.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

const char* const MaxEvent::TYPES[11] = {DID_INITIALIZE_SDK, DID_LOAD,           DID_FAIL_TO_LOAD, DID_DISPLAY,
                                         DID_CLICK,          DID_HIDE,           DID_FAIL_TO_DISPLAY,
                                         DID_REWARD_USER,    DID_AD_EXPANDED,    DID_AD_COLLAPSED,
                                         DID_PAY_REVENUE};

MaxEvent::MaxEvent(std::string type, std::string adUnitID, std::string adNetworkName, std::string placement,
                   std::string creativeId, std::string dspName, std::string adFormat, std::string revenue,
                   std::string errorCode, std::string errorMessage)
    : rt::Event(std::move(type)),
      adUnitID_(std::move(adUnitID)),
      adNetworkName_(std::move(adNetworkName)),
      placement_(std::move(placement)),
      creativeId_(std::move(creativeId)),
      dspName_(std::move(dspName)),
      adFormat_(std::move(adFormat)),
      revenue_(std::move(revenue)),
      errorCode_(std::move(errorCode)),
      errorMessage_(std::move(errorMessage)) {}

namespace {

// Compares directly, so the result does not depend on the locale and a negative char needs no
// cast, as std::isspace would.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Every comma with the white space on both sides of it becomes one comma; one comma
// at the very start and one at the very end go; the rest splits at runs of commas.
std::vector<std::string> items(const std::string& level) {
    // For example "A:1 , ,B:2" becomes "A:1,,B:2" here and ends as the two items "A:1" and "B:2".
    std::string s;
    for (size_t i = 0; i < level.size(); ++i) {
        if (level[i] != ',') {
            s += level[i];
            continue;
        }
        while (!s.empty() && isBlank(s.back())) s.pop_back();
        s += ',';
        while (i + 1 < level.size() && isBlank(level[i + 1])) ++i;
    }
    if (!s.empty() && s.front() == ',') s.erase(0, 1);
    if (!s.empty() && s.back() == ',') s.pop_back();
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == ',') {
            // Empty pieces are skipped, so an empty level or one of commas alone gives no items.
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

}  // namespace

MaxEvent MaxEvent::fromLevel(const std::string& code, const std::string& level) {
    static const char* const kKeys[9] = {"AdUnitID", "AdNetworkName", "Placement", "CreativeId",  "DspName",
                                         "AdFormat", "Revenue",       "ErrorCode", "ErrorMessage"};
    // A field whose key does not occur stays "".
    std::string f[9];
    for (const std::string& item : items(level)) {
        for (int k = 0; k < 9; ++k) {
            std::string key = std::string(kKeys[k]) + ":";
            // The key may stand anywhere in the item and is cut out: "Revenue:0.01" leaves "0.01".
            // When a key comes twice, the later item wins.
            size_t at = item.find(key);
            if (at == std::string::npos) continue;
            std::string v = item;
            v.erase(at, key.size());
            f[k] = v;
        }
    }
    return MaxEvent(code, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]);
}

double MaxEvent::revenue() const {
    size_t b = 0, e = revenue_.size();
    while (b < e && isBlank(revenue_[b])) ++b;
    while (e > b && isBlank(revenue_[e - 1])) --e;
    if (b == e) return 0;
    std::string t = revenue_.substr(b, e - b);
    // Decimal notation only: digits, one point, an optional sign and exponent.
    bool digit = false;
    // Keeps out what strtod would also accept, such as "0x1F", "inf" and "nan".
    for (char c : t) {
        if (c >= '0' && c <= '9') digit = true;
        else if (c != '.' && c != '-' && c != '+' && c != 'e' && c != 'E') return std::numeric_limits<double>::quiet_NaN();
    }
    // Catches texts such as "-" or "." that pass the character test.
    if (!digit) return std::numeric_limits<double>::quiet_NaN();
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    // "1.5.2" gets this far, but strtod stops after "1.5", so the leftover makes it NaN.
    if (end != t.c_str() + t.size()) return std::numeric_limits<double>::quiet_NaN();
    return v;
}
