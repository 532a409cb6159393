#pragma once
// The friend-link dialog: invites the player to add the maker's account on the
// messaging app; its add button opens the maker's friend-link page and stays open.
#include <string>
#include <vector>

#include "src/pop/BasePop.h"

class LineAtPop : public BasePop {
public:
    static constexpr const char* CLASS_NAME = "LineAtPop";
    static constexpr const char* SYMBOL = "LineAtPop";
    static std::vector<std::string> requiredNames() {
        return {"mc_dialog", "mc_dialog.button_add", "mc_dialog.button_close"};
    }
    static constexpr int BUTTON_ADD = 1;

    LineAtPop();
    void popOpen();
    bool playLoop();
    void remove() override;

private:
    std::shared_ptr<rt::DisplayObjectContainer> add_;
};
