#pragma once
// The unlock confirmation of a hint: its watch button asks the hint dialog, through
// adOrderFlg, to start the rewarded video.
#include <memory>
#include <string>
#include <vector>

#include "src/pop/BasePop.h"

class KaihoPop : public BasePop {
public:
    static constexpr const char* CLASS_NAME = "KaihoPop";
    static constexpr int BUTTON_AD = 1;
    static std::vector<std::string> requiredNames() { return {"mc_dialog.button_ad", "mc_dialog.button_close"}; }

    KaihoPop();
    void popOpen() { openCommon(); }
    void playLoop();
    void changeAdBtnEnabled(bool enabled);
    bool isAdButtonEnabled() const;
    void remove() override;

    int adOrderFlg = 0;

private:
    std::shared_ptr<rt::DisplayObjectContainer> adButton_;
};
