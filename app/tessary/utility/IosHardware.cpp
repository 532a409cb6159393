/*
 * Expands a compact table of Apple identifiers into full identifier and name pairs, and answers
 * lookups from it. Rows hold a prefix and groups of minor numbers; table() flattens them into a
 * vector once, and byIdentifier() copies that vector into a map for find(). The notch and Dynamic
 * Island checks use separate lists keyed by model name, so a caller first gets the name from
 * find() and then passes that name on.
 */
#include "tessary/utility/IosHardware.h"

#include <algorithm>
#include <initializer_list>
#include <map>

namespace {

using H = IosHardware;

// The minor numbers under one prefix that share a model name. The initializer_list refers to its
// numbers without owning them.
struct Group {
    std::initializer_list<int> minors;
    const char* name;
};

struct Row {
    // Keeps its trailing comma, because table() appends the minor number directly: "iPhone17," and
    // 2 make "iPhone17,2".
    const char* prefix;  // "iPhone17,"
    std::initializer_list<Group> groups;
};

// By the identifier's beginning, newest first.
const Row kRows[] = {
    {"iPhone17,", {{{1}, H::iPhone_16}, {{2}, H::iPhone_16_Plus}, {{3}, H::iPhone_16_Pro}, {{4}, H::iPhone_16_Pro_Max}}},
    {"iPhone16,", {{{1}, H::iPhone_15_Pro}, {{2}, H::iPhone_15_Pro_Max}}},
    {"iPhone15,", {{{2}, H::iPhone_14_Pro}, {{3}, H::iPhone_14_Pro_Max}, {{4}, H::iPhone_15}, {{5}, H::iPhone_15_Plus}}},
    {"iPhone14,",
     {{{2}, H::iPhone_13_Pro},
      {{3}, H::iPhone_13_Pro_Max},
      {{4}, H::iPhone_13_mini},
      {{5}, H::iPhone_13},
      {{6}, H::iPhone_SE_3rd},
      {{7}, H::iPhone_14},
      {{8}, H::iPhone_14_Plus}}},
    {"iPhone13,", {{{1}, H::iPhone_12_mini}, {{2}, H::iPhone_12}, {{3}, H::iPhone_12_Pro}, {{4}, H::iPhone_12_Pro_Max}}},
    {"iPhone12,", {{{1}, H::iPhone_11}, {{3}, H::iPhone_11_Pro}, {{5}, H::iPhone_11_Pro_Max}, {{8}, H::iPhone_SE_2nd}}},
    {"iPhone11,", {{{2}, H::iPhone_XS}, {{4, 6}, H::iPhone_XS_Max}, {{8}, H::iPhone_XR}}},
    {"iPhone10,",
     {{{1}, H::iPhone_8},
      {{2}, H::iPhone_8_Plus},
      {{3}, H::iPhone_X},
      {{4}, H::iPhone_8},
      {{5}, H::iPhone_8_Plus},
      {{6}, H::iPhone_X}}},
    {"iPhone9,", {{{1}, H::iPhone_7}, {{2}, H::iPhone_7_Plus}, {{3}, H::iPhone_7}, {{4}, H::iPhone_7_Plus}}},
    {"iPhone8,", {{{1}, H::iPhone_6s}, {{2}, H::iPhone_6s_Plus}, {{4}, H::iPhone_SE}}},
    {"iPhone7,", {{{1}, H::iPhone_6_Plus}, {{2}, H::iPhone_6}}},
    {"iPhone6,", {{{1, 2}, H::iPhone_5s}}},
    {"iPhone5,", {{{1, 2}, H::iPhone_5}, {{3, 4}, H::iPhone_5c}}},
    {"iPhone4,", {{{1}, H::iPhone_4s}}},
    {"iPhone3,", {{{1, 2, 3}, H::iPhone_4}}},
    {"iPhone2,", {{{1}, H::iPhone_3GS}}},
    {"iPhone1,", {{{2}, H::iPhone_3G}}},
    {"iPad14,", {{{1, 2}, H::iPad_mini_6th}, {{3, 4}, H::iPad_Pro_11_4th}, {{5, 6}, H::iPad_Pro_129_6th}}},
    {"iPad13,",
     {{{1, 2}, H::iPad_Air_4th},
      {{4, 5, 6, 7}, H::iPad_Pro_11_3rd},
      {{8, 9, 10, 11}, H::iPad_Pro_129_5th},
      {{16, 17}, H::iPad_Air_5th},
      {{18, 19}, H::iPad_10th}}},
    {"iPad12,", {{{1, 2}, H::iPad_9th}}},
    {"iPad11,", {{{1, 2}, H::iPad_mini_5th}, {{3, 4}, H::iPad_Air_3rd}, {{6, 7}, H::iPad_8th}}},
    {"iPad8,",
     {{{1, 2, 3, 4}, H::iPad_Pro_11_1st},
      {{5, 6, 7, 8}, H::iPad_Pro_129_3rd},
      {{9, 10}, H::iPad_Pro_11_2nd},
      {{11, 12}, H::iPad_Pro_129_4th}}},
    {"iPad7,",
     {{{1, 2}, H::iPad_Pro_129_2nd}, {{3, 4}, H::iPad_Pro_105_1st}, {{5, 6}, H::iPad_6th}, {{11, 12}, H::iPad_7th}}},
    {"iPad6,", {{{3, 4}, H::iPad_Pro_97_1st}, {{7, 8}, H::iPad_Pro_129_1st}, {{11, 12}, H::iPad_5th}}},
    {"iPad5,", {{{1, 2}, H::iPad_mini_4}, {{3, 4}, H::iPad_Air_2}}},
    {"iPad4,", {{{1, 2, 3}, H::iPad_Air_1st}, {{4, 5, 6}, H::iPad_mini_2nd}, {{7, 8, 9}, H::iPad_mini_3}}},
    {"iPad3,", {{{1, 2, 3}, H::iPad_3rd}, {{4, 5, 6}, H::iPad_4th}}},
    {"iPad2,", {{{1, 2, 3, 4}, H::iPad_2}, {{5, 6, 7}, H::iPad_mini_1st}}},
    {"iPad1,", {{{1}, H::iPad_1st}}},
};

// Model names, not identifiers. A new model needs its own entry here as well as a row in kRows,
// otherwise it is found by name but reported without a notch.
const char* const kNotch[] = {
    H::iPhone_16_Pro_Max, H::iPhone_16_Pro,     H::iPhone_16_Plus,    H::iPhone_16,     H::iPhone_15_Pro_Max,
    H::iPhone_15_Pro,     H::iPhone_15_Plus,    H::iPhone_15,         H::iPhone_14_Pro_Max, H::iPhone_14_Pro,
    H::iPhone_14_Plus,    H::iPhone_14,         H::iPhone_13_Pro_Max, H::iPhone_13_Pro, H::iPhone_13_mini,
    H::iPhone_13,         H::iPhone_12_Pro_Max, H::iPhone_12_Pro,     H::iPhone_12_mini, H::iPhone_12,
    H::iPhone_11_Pro_Max, H::iPhone_11_Pro,     H::iPhone_11,         H::iPhone_XR,     H::iPhone_XS_Max,
    H::iPhone_XS,         H::iPhone_X,
};

// Each name here is also in kNotch, so these models answer true to both checks. The iPhone 14 and
// 14 Plus are only in kNotch.
const char* const kDynamicIsland[] = {
    H::iPhone_16_Pro_Max, H::iPhone_16_Pro, H::iPhone_16_Plus,    H::iPhone_16,    H::iPhone_15_Pro_Max,
    H::iPhone_15_Pro,     H::iPhone_15_Plus, H::iPhone_14_Pro_Max, H::iPhone_14_Pro, H::iPhone_15,
};

// Built on the first lookup and kept for the life of the process. Should two rows yield the same
// identifier, the map keeps the first one, while table() would list both.
const std::map<std::string, std::string>& byIdentifier() {
    static const std::map<std::string, std::string> m(IosHardware::table().begin(), IosHardware::table().end());
    return m;
}

// The array's length is deduced, so a list can grow without a count to update. Comparing through
// std::string checks the text rather than the pointers.
template <size_t N>
bool listed(const char* const (&list)[N], const std::string& name) {
    return std::any_of(std::begin(list), std::end(list), [&](const char* n) { return name == n; });
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& IosHardware::table() {
    static const std::vector<std::pair<std::string, std::string>> t = [] {
        std::vector<std::pair<std::string, std::string>> out;
        // Row, group and minor order together fix the order of the result. The "iPhone11," row,
        // for example, yields minors 2, 4, 6 and 8, with 4 and 6 both named iphone_xs_max.
        for (const Row& r : kRows)
            for (const Group& g : r.groups)
                for (int minor : g.minors) out.emplace_back(r.prefix + std::to_string(minor), g.name);
        return out;
    }();
    return t;
}

// Needs the whole identifier: "iPad7,5" gives "ipad_6th", while "iPad7," or "iPad7,9" gives
// "unknown", as there is no nearest match or prefix match.
std::string IosHardware::find(const std::string& hardware) {
    auto it = byIdentifier().find(hardware);
    return it == byIdentifier().end() ? Unknown : it->second;
}

// Given an identifier such as "iPhone15,2" this is false, since the list holds names like
// "iphone_14_pro".
bool IosHardware::hasNotch(const std::string& hardware) { return listed(kNotch, hardware); }

bool IosHardware::hasDynamicIsland(const std::string& hardware) { return listed(kDynamicIsland, hardware); }
