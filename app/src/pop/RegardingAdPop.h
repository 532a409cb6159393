#pragma once
// The notice about advertisements, opened once after the third cleared stage.
#include <string>
#include <vector>

#include "src/pop/BasePop.h"

class RegardingAdPop : public BasePop {
public:
    static constexpr const char* CLASS_NAME = "RegardingAdPop";
    static constexpr const char* SYMBOL = "RegardingAdPop";
    static std::vector<std::string> requiredNames() {
        return {"mc_dialog", "mc_dialog.button_close"};
    }

    RegardingAdPop();
    void popOpen();
    void playLoop();
};
