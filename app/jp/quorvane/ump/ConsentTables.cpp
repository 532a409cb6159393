/*
 * Translates the native consent numbers into the wrapper's texts, and for the debug geography also
 * back. Values without an entry go through unsupported(), which logs them and returns the fallback
 * chosen by the caller. The consent and privacy-options tables fall back to UNKNOWN; the others
 * return the number itself as text, so their callers must expect texts outside the constants.
 */
#include "jp/quorvane/ump/ConsentTables.h"

#include "jp/quorvane/ump/UMP.h"

namespace ump {

namespace {

std::string unsupported(const char* cls, const std::string& value, std::string fallback) {
    Log::warning(std::string(cls) + ".convert() @ Unsupported value => " + value);
    return fallback;
}

}  // namespace

std::string ConsentStatus::convert(int value, bool ios) {
    switch (value) {
    case 0: return UNKNOWN;
    // With ios true, 1 gives "required"; with false, "not_required". A wrong flag swaps the two
    // without any warning.
    case 1: return ios ? REQUIRED : NOT_REQUIRED;
    case 2: return ios ? NOT_REQUIRED : REQUIRED;
    case 3: return OBTAINED;
    default: return unsupported("ConsentStatus", std::to_string(value), UNKNOWN);
    }
}

std::string PrivacyOptionsRequirementStatus::convert(const nlohmann::json& value) {
    if (value.is_string()) {
        std::string s = value.get<std::string>();
        // The comparison is case-sensitive: "REQUIRED" matches, while the wrapper's own "required"
        // gives UNKNOWN and a warning.
        if (s == "UNKNOWN") return UNKNOWN;
        if (s == "NOT_REQUIRED") return NOT_REQUIRED;
        if (s == "REQUIRED") return REQUIRED;
        return unsupported("PrivacyOptionsRequirementStatus", s, UNKNOWN);
    }
    // Null, booleans and fractions become -1 and so reach the default case, where the warning
    // shows the original JSON and not -1.
    int n = value.is_number_integer() ? value.get<int>() : -1;
    switch (n) {
    case 0: return UNKNOWN;
    case 1: return NOT_REQUIRED;
    case 2: return REQUIRED;
    default: return unsupported("PrivacyOptionsRequirementStatus", value.dump(), UNKNOWN);
    }
}

std::string FormStatus::convert(int value) {
    switch (value) {
    case 0: return UNKNOWN;
    case 1: return AVAILABLE;
    case 2: return UNAVAILABLE;
    // For example, 7 gives the text "7".
    default: return unsupported("FormStatus", std::to_string(value), std::to_string(value));
    }
}

std::string DebugGeography::convert(int value) {
    switch (value) {
    case 0: return DEBUG_GEOGRAPHY_DISABLED;
    case 1: return DEBUG_GEOGRAPHY_EEA;
    case 2: return DEBUG_GEOGRAPHY_NOT_EEA;
    default: return unsupported("DebugGeography", std::to_string(value), std::to_string(value));
    }
}

// Must mirror the numbers in convert(). An unknown name is not logged; setDebugGeography() relies
// on the negative result to ignore it.
int DebugGeography::toNumber(const std::string& name) {
    if (name == DEBUG_GEOGRAPHY_DISABLED) return 0;
    if (name == DEBUG_GEOGRAPHY_EEA) return 1;
    if (name == DEBUG_GEOGRAPHY_NOT_EEA) return 2;
    return -1;
}

std::string RequestErrorCode::convert(int value) {
    switch (value) {
    case 1: return INTERNAL;
    case 2: return INVALID_APP_ID;
    case 3: return NETWORK;
    case 4: return MISCONFIGURATION;
    // 0 has no entry either, so it is logged and comes back as "0".
    default: return unsupported("RequestErrorCode", std::to_string(value), std::to_string(value));
    }
}

std::string FormErrorCode::convert(int value, bool ios, bool android) {
    // Android is tested first and wins if both flags are set. The number ranges do not overlap: 7
    // is "unavailable" on iOS but an unsupported "7" on Android.
    if (android) {
        switch (value) {
        case 1: return INTERNAL_ERROR;
        case 2: return INTERNET_ERROR;
        case 3: return INVALID_OPERATION;
        case 4: return TIMEOUT;
        default: break;
        }
    } else if (ios) {
        switch (value) {
        case 5: return INTERNAL_ERROR;
        case 6: return ALREADY_USED;
        case 7: return UNAVAILABLE;
        case 8: return TIMEOUT;
        case 9: return INVALID_VIEW_CONTROLLER;
        default: break;
        }
    }
    // Reached by an unlisted number on either system, and by every number when both flags are
    // false.
    return unsupported("FormErrorCode", std::to_string(value), std::to_string(value));
}

}  // namespace ump
