/*
 * Supplies the symbol, the part names and the BAD choice to ResultBasePop, which does all the
 * work.
 */
#pragma once
// The result screen's layout after a BAD ending.
#include "src/pop/ResultBasePop.h"

class ResultBadPop : public ResultBasePop {
public:
    static constexpr const char* CLASS_NAME = "ResultBadPop";
    // Static, because it is called before the base class is constructed.
    static std::vector<std::string> requiredNames() {
        auto names = commonNames();
        names.insert(names.end(), {"button_hint", "button_lastRetry", "anim_titleLogo2", "anim_titleLogo.taitoru1"});
        return names;
    }
    ResultBadPop() : ResultBasePop(CLASS_NAME, requiredNames(), false) {}
};
