#pragma once
// Names of the app-API calls (keys of the requests in progress) and their outcomes.
#include <string>

struct Api {
    static constexpr const char* APP_LAUNCH = "app_launch";
    static constexpr const char* GET_TIME = "get_time";
    static constexpr const char* SEND_DEBUG_DATA = "send_debug_data";
};

struct ApiResult {
    static constexpr const char* SUCCESS = "success";
    static constexpr const char* INVALID_PARAMS = "invalid_params";
    static constexpr const char* MAINTENANCE = "maintenance";
    static constexpr const char* OTHER_ERROR = "other_error";
    static constexpr const char* INVALID_RESPONSE = "invalid_response";
    static constexpr const char* NETWORK_ERROR = "network_error";

    // The reply's `result` code as an outcome: OK1, NG0, NG5; anything else is OTHER_ERROR.
    static std::string fromResultCode(const std::string& code) {
        if (code == "OK1") return SUCCESS;
        if (code == "NG0") return INVALID_PARAMS;
        if (code == "NG5") return MAINTENANCE;
        return OTHER_ERROR;
    }
    // Three letters for reports; "???" for a text that is no outcome.
    static std::string convertShortCode(const std::string& apiResult) {
        if (apiResult == SUCCESS) return "SUC";
        if (apiResult == INVALID_PARAMS) return "IVP";
        if (apiResult == MAINTENANCE) return "MNT";
        if (apiResult == OTHER_ERROR) return "OTH";
        if (apiResult == INVALID_RESPONSE) return "IVR";
        if (apiResult == NETWORK_ERROR) return "NET";
        return "???";
    }
};
