/*
 * Supplies the symbol, the part names and the GOOD choice to ResultBasePop, which does all the
 * work.
 */
#pragma once
// The result screen's layout after a GOOD ending.
#include "src/pop/ResultBasePop.h"

class ResultGoodPop : public ResultBasePop {
public:
    static constexpr const char* CLASS_NAME = "ResultGoodPop";
    // Static, because it is called before the base class is constructed.
    static std::vector<std::string> requiredNames() {
        auto names = commonNames();
        names.insert(names.end(), {"button_share", "button_line", "anim_titleLogo.haikei", "anim_titleLogo.taitoru2"});
        return names;
    }
    ResultGoodPop() : ResultBasePop(CLASS_NAME, requiredNames(), true) {}
};
