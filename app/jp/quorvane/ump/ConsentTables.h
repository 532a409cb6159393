#pragma once
// The consent extension's enumerations: the texts the wrapper uses, and how the native
// side's numbers map onto them. A number outside a table is logged as a warning
// ("<Class>.convert() @ Unsupported value => N") and gives the table's fallback.
#include <string>

#include <nlohmann/json.hpp>

namespace ump {

struct ConsentStatus {
    static constexpr const char* UNKNOWN = "unknown";
    static constexpr const char* NOT_REQUIRED = "not_required";
    static constexpr const char* REQUIRED = "required";
    static constexpr const char* OBTAINED = "obtained";
    // 1 and 2 swap meaning between the two systems.
    static std::string convert(int value, bool ios);
};

struct PrivacyOptionsRequirementStatus {
    static constexpr const char* UNKNOWN = "unknown";
    static constexpr const char* NOT_REQUIRED = "not_required";
    static constexpr const char* REQUIRED = "required";
    // A number, or one of the names "UNKNOWN", "NOT_REQUIRED", "REQUIRED".
    static std::string convert(const nlohmann::json& value);
};

struct FormStatus {
    static constexpr const char* UNKNOWN = "unknown";
    static constexpr const char* AVAILABLE = "available";
    static constexpr const char* UNAVAILABLE = "unavailable";
    static std::string convert(int value);
};

struct DebugGeography {
    static constexpr const char* DEBUG_GEOGRAPHY_DISABLED = "disabled";
    static constexpr const char* DEBUG_GEOGRAPHY_EEA = "eea";
    static constexpr const char* DEBUG_GEOGRAPHY_NOT_EEA = "not_eea";
    static std::string convert(int value);
    // The number for a name; -1 for any other text.
    static int toNumber(const std::string& name);
};

struct RequestErrorCode {
    static constexpr const char* INTERNAL = "internal";
    static constexpr const char* INVALID_APP_ID = "invalid_app_id";
    static constexpr const char* NETWORK = "network";
    static constexpr const char* MISCONFIGURATION = "misconfiguration";
    static std::string convert(int value);
};

struct FormErrorCode {
    static constexpr const char* INTERNAL_ERROR = "internal_error";
    static constexpr const char* INTERNET_ERROR = "internet_error";
    static constexpr const char* INVALID_OPERATION = "invalid_operation";
    static constexpr const char* TIMEOUT = "timeout";
    static constexpr const char* ALREADY_USED = "already_used";
    static constexpr const char* UNAVAILABLE = "unavailable";
    static constexpr const char* INVALID_VIEW_CONTROLLER = "invalid_view_controller";
    // Android numbers 1 to 4, iOS numbers 5 to 9.
    static std::string convert(int value, bool ios, bool android);
};

}  // namespace ump
