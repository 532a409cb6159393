#pragma once
// The yes/no dialog: the quit confirmation of the title and select screens and the
// confirmation to return to the stage select from the album. Its question is drawn
// on the frame of `mc_dialog` whose number is the form.
#include <string>
#include <vector>

#include "rt/core/symbol_clip.h"

class InfoPop : public rt::SymbolClip {
public:
    static constexpr const char* CLASS_NAME = "InfoPop";
    static std::vector<std::string> requiredNames() { return {"mc_dialog", "mc_dialog.button_yes", "mc_dialog.button_no"}; }
    static constexpr int BUTTON_YES = 1;
    static constexpr int BUTTON_CLOSE = 100;

    InfoPop();
    void popOpen(int form);
    // One frame: acts on the button pressed since the last frame.
    void playLoop();
    void remove();
    bool isOpen() const { return isOpen_; }
    int infoType = 0;

private:
    void closeCommon();
    std::shared_ptr<rt::MovieClip> dialog_;
    std::shared_ptr<rt::DisplayObjectContainer> yes_, no_;
    int buttonCode_ = 0;
    bool isOpen_ = false;
};
