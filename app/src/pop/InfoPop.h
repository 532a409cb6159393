#pragma once
// The yes/no dialog: the quit confirmation of the title and select screens and the
// confirmation to return to the stage select from the album. `mc_dialog` draws one
// question per frame; the dialog stops it on the frame whose number is the form.
#include <string>
#include <vector>

#include "src/pop/BasePop.h"

class InfoPop : public BasePop {
public:
    static constexpr const char* CLASS_NAME = "InfoPop";
    static constexpr const char* SYMBOL = "InfoPop";
    static std::vector<std::string> requiredNames() {
        return {"mc_dialog", "mc_dialog.button_yes", "mc_dialog.button_no"};
    }
    static constexpr int BUTTON_YES = 1;

    InfoPop();
    // Opens with a form of ConstantTag (INFO_TO_TITLE, INFO_TO_SELECT, INFO_EXIT_GAME).
    void popOpen(int form);
    // One frame; the owner reads isOpen() afterwards.
    void playLoop();
    void remove() override;

    int infoType = 0;

private:
    std::shared_ptr<rt::DisplayObjectContainer> yes_;
};
