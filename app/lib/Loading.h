#pragma once
// The loading cover drawn for this game.
#include "system/BaseLoading.h"

class Loading : public BaseLoading {
public:
    static constexpr const char* CLASS_NAME = "Loading";
    static std::vector<std::string> requiredNames() { return {"_in"}; }
    Loading();
};
