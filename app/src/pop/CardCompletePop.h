#pragma once
// The all-cards certificate: names the number of cards, plays confetti, shares a
// congratulation with a picture of the certificate, leads back to the title screen.
#include <string>
#include <vector>

#include "src/pop/BasePop.h"

namespace rt {
class BitmapData;
}

class CardCompletePop : public BasePop {
public:
    static constexpr const char* CLASS_NAME = "CardCompletePop";
    static constexpr const char* SYMBOL = "CardCompletePop";
    static std::vector<std::string> requiredNames() {
        return {"mc_dialog", "mc_dialog.anim_confetti", "mc_dialog.mc_certificateFrame.txt_completeNum", "mc_dialog.button_share", "mc_dialog.button_toTitle", "mc_dialog.button_close"};
    }
    static constexpr int BUTTON_SHARE = 1;
    static constexpr int BUTTON_TITLE = 2;
    // Six lines, each ending in a line break; "***" takes the number of cards.
    static constexpr const char* COMP_MESSAGE =
        "カードコンプリートおめでとう！\n\nあなたは***枚\nすべてのカードをあつめました。\n"
        "その努力をたたえここに賞します。\nこれからもZarvikをよろしくね！\n";

    CardCompletePop();
    void popOpen();
    void playLoop();
    void frameEnd() override;
    void remove() override;

    std::string shareMessage;
    // The certificate as drawn at the opening; the dialog's own.
    std::shared_ptr<rt::BitmapData> shareBmd;

private:
    std::shared_ptr<rt::DisplayObjectContainer> share_, toTitle_;
};
