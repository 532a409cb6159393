#pragma once
// The clear notice: after stage 31 is cleared, saying how many cards are still missing
// to 100 (form 1, `clearPop1` with `nokoriText`), or for a player who owns 100 or more
// (form 2, `clearPop2`). The form is fixed when the dialog is made.
#include <string>
#include <vector>

#include "src/pop/BasePop.h"

class ClearPop : public BasePop {
public:
    static constexpr const char* CLASS_NAME = "ClearPop";
    static constexpr const char* SYMBOL = "ClearPop";
    static std::vector<std::string> requiredNames() {
        return {"mc_dialog", "mc_dialog.clearPop1.okBtn", "mc_dialog.clearPop1.nokoriText", "mc_dialog.clearPop2.okBtn"};
    }

    ClearPop();
    void popOpen();
    bool playLoop();
};
