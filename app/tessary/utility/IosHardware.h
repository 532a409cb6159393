/*
 * Supplies the vocabulary of model names together with the lookups that produce and consume it. An
 * identifier goes into find(), and the name that comes out can be compared with these constants or
 * handed to the two display checks. Everything is static, so no object is needed.
 */
#pragma once
// Apple model identifiers ("iPhone15,2") to model names ("iphone_14_pro"), and which
// models have a notch or a Dynamic Island.
#include <string>
#include <utility>
#include <vector>

// Compare these constants as std::string: comparing two const char* values compares addresses, not
// text. The strings are also what find() returns, so changing one changes what callers receive.
class IosHardware {
public:
    static constexpr const char* iPhone_16_Pro_Max = "iphone_16_pro_max";
    static constexpr const char* iPhone_16_Pro = "iphone_16_pro";
    static constexpr const char* iPhone_16_Plus = "iphone_16_plus";
    static constexpr const char* iPhone_16 = "iphone_16";
    static constexpr const char* iPhone_15_Pro_Max = "iphone_15_pro_max";
    static constexpr const char* iPhone_15_Pro = "iphone_15_pro";
    static constexpr const char* iPhone_15_Plus = "iphone_15_plus";
    static constexpr const char* iPhone_15 = "iphone_15";
    // The island divides the 14 series: the Pro and Pro Max are in both display lists, the 14 and
    // 14 Plus only in the notch list.
    static constexpr const char* iPhone_14_Pro_Max = "iphone_14_pro_max";
    static constexpr const char* iPhone_14_Pro = "iphone_14_pro";
    static constexpr const char* iPhone_14_Plus = "iphone_14_plus";
    static constexpr const char* iPhone_14 = "iphone_14";
    static constexpr const char* iPhone_13_Pro_Max = "iphone_13_pro_max";
    static constexpr const char* iPhone_13_Pro = "iphone_13_pro";
    static constexpr const char* iPhone_13_mini = "iphone_13_mini";
    static constexpr const char* iPhone_13 = "iphone_13";
    // Comes from "iPhone14,6", between the 13 and 14 models of the same prefix, so the major
    // number alone does not tell the model. None of the SE names is in a display list.
    static constexpr const char* iPhone_SE_3rd = "iphone_se_3rd";
    static constexpr const char* iPhone_12_Pro_Max = "iphone_12_pro_max";
    static constexpr const char* iPhone_12_Pro = "iphone_12_pro";
    static constexpr const char* iPhone_12_mini = "iphone_12_mini";
    static constexpr const char* iPhone_12 = "iphone_12";
    static constexpr const char* iPhone_11_Pro_Max = "iphone_11_pro_max";
    static constexpr const char* iPhone_11_Pro = "iphone_11_pro";
    static constexpr const char* iPhone_11 = "iphone_11";
    static constexpr const char* iPhone_SE_2nd = "iphone_se_2nd";
    static constexpr const char* iPhone_XS_Max = "iphone_xs_max";
    static constexpr const char* iPhone_XS = "iphone_xs";
    static constexpr const char* iPhone_XR = "iphone_xr";
    // The oldest name in the notch list. It shares the "iPhone10," prefix with the 8 and 8 Plus,
    // which are not in it.
    static constexpr const char* iPhone_X = "iphone_x";
    static constexpr const char* iPhone_8_Plus = "iphone_8_plus";
    // Two identifiers, "iPhone10,1" and "iPhone10,4", lead to this name, so a name cannot always
    // be turned back into one identifier.
    static constexpr const char* iPhone_8 = "iphone_8";
    static constexpr const char* iPhone_7_Plus = "iphone_7_plus";
    static constexpr const char* iPhone_7 = "iphone_7";
    static constexpr const char* iPhone_6s_Plus = "iphone_6s_plus";
    static constexpr const char* iPhone_6s = "iphone_6s";
    // The first SE has no generation suffix, unlike the later two.
    static constexpr const char* iPhone_SE = "iphone_se";
    static constexpr const char* iPhone_6_Plus = "iphone_6_plus";
    static constexpr const char* iPhone_6 = "iphone_6";
    static constexpr const char* iPhone_5s = "iphone_5s";
    static constexpr const char* iPhone_5c = "iphone_5c";
    static constexpr const char* iPhone_5 = "iphone_5";
    static constexpr const char* iPhone_4s = "iphone_4s";
    static constexpr const char* iPhone_4 = "iphone_4";
    static constexpr const char* iPhone_3GS = "iphone_3gs";
    static constexpr const char* iPhone_3G = "iphone_3g";

    // No iPad name is in either display list, so both checks are false for all of them.
    static constexpr const char* iPad_mini_6th = "ipad_mini_6th";
    static constexpr const char* iPad_Pro_11_4th = "ipad_pro_11_4th";
    // The constant's name drops the decimal point, which C++ does not allow there, but the string
    // keeps it: 129 stands for "12.9". The 10.5 and 9.7 models follow the same pattern.
    static constexpr const char* iPad_Pro_129_6th = "ipad_pro_12.9_6th";
    static constexpr const char* iPad_Air_4th = "ipad_air_4th";
    static constexpr const char* iPad_Pro_11_3rd = "ipad_pro_11_3rd";
    static constexpr const char* iPad_Pro_129_5th = "ipad_pro_12.9_5th";
    static constexpr const char* iPad_Air_5th = "ipad_air_5th";
    static constexpr const char* iPad_10th = "ipad_10th";
    static constexpr const char* iPad_9th = "ipad_9th";
    static constexpr const char* iPad_mini_5th = "ipad_mini_5th";
    static constexpr const char* iPad_Air_3rd = "ipad_air_3rd";
    static constexpr const char* iPad_8th = "ipad_8th";
    static constexpr const char* iPad_Pro_11_1st = "ipad_pro_11_1st";
    static constexpr const char* iPad_Pro_129_3rd = "ipad_pro_12.9_3rd";
    static constexpr const char* iPad_Pro_11_2nd = "ipad_pro_11_2nd";
    static constexpr const char* iPad_Pro_129_4th = "ipad_pro_12.9_4th";
    static constexpr const char* iPad_Pro_129_2nd = "ipad_pro_12.9_2nd";
    static constexpr const char* iPad_Pro_105_1st = "ipad_pro_10.5_1st";
    static constexpr const char* iPad_6th = "ipad_6th";
    static constexpr const char* iPad_7th = "ipad_7th";
    static constexpr const char* iPad_Pro_97_1st = "ipad_pro_9.7_1st";
    static constexpr const char* iPad_Pro_129_1st = "ipad_pro_12.9_1st";
    static constexpr const char* iPad_5th = "ipad_5th";
    // Ends in a plain number where others have an ordinal, as do iPad_Air_2, iPad_mini_3 and
    // iPad_2, so names cannot be put together from a fixed pattern.
    static constexpr const char* iPad_mini_4 = "ipad_mini_4";
    static constexpr const char* iPad_Air_2 = "ipad_air_2";
    static constexpr const char* iPad_Air_1st = "ipad_air_1st";
    static constexpr const char* iPad_mini_2nd = "ipad_mini_2nd";
    static constexpr const char* iPad_mini_3 = "ipad_mini_3";
    static constexpr const char* iPad_3rd = "ipad_3rd";
    static constexpr const char* iPad_4th = "ipad_4th";
    static constexpr const char* iPad_2 = "ipad_2";
    // Comes from "iPad2,5" to "iPad2,7", under the same prefix as iPad_2.
    static constexpr const char* iPad_mini_1st = "ipad_mini_1st";
    static constexpr const char* iPad_1st = "ipad_1st";

    // An ordinary string rather than an error: find() returns it for an empty or unlisted
    // identifier, and both display checks answer false for it.
    static constexpr const char* Unknown = "unknown";

    // The model name of an identifier (exact, case-sensitive), or "unknown".
    static std::string find(const std::string& hardware);
    // Takes a model name as returned by find(), despite the parameter sharing its name with
    // find()'s identifier.
    static bool hasNotch(const std::string& hardware);
    // Also takes a model name. To single out models with a notch but no island, test both:
    // "iphone_14" is true for hasNotch() and false here, "iphone_14_pro" is true for both.
    static bool hasDynamicIsland(const std::string& hardware);

    // Every identifier with its model name, in table order.
    static const std::vector<std::pair<std::string, std::string>>& table();
};
