#pragma once
// The in-game menu: hints, retry, back to the stage select, share, close. Retry and
// stage select change the scene themselves; hints and share are requests that the
// menu leaves in openFlg for the game scene, which opens that dialog over the menu.
#include <memory>
#include <string>
#include <vector>

#include "src/pop/BasePop.h"

class MenuPop : public BasePop {
public:
    static constexpr const char* CLASS_NAME = "MenuPop";
    static constexpr const char* SYMBOL = "MenuPop";
    static std::vector<std::string> requiredNames() {
        return {"mc_dialog", "mc_dialog.button_hint", "mc_dialog.button_retry", "mc_dialog.button_stage",
                "mc_dialog.button_share", "mc_dialog.button_close"};
    }
    static constexpr int BUTTON_HINT = 2;
    static constexpr int BUTTON_RETRY = 3;
    static constexpr int BUTTON_STAGE = 4;
    static constexpr int BUTTON_SHARE = 5;
    // Where the three other buttons stand in the body when the stage has no hints.
    static constexpr double NO_HINT_RETRY_Y = -93;
    static constexpr double NO_HINT_STAGE_Y = 37;
    static constexpr double NO_HINT_SHARE_Y = 167;

    MenuPop();
    // Opens; on a stage without hints the hint button goes and the others move up. The
    // menu lives for one play of one stage, so nothing restores the first layout.
    void popOpen();
    // False while closed; true while open (the game scene then holds the stage).
    bool playLoop();
    void remove() override;

    std::shared_ptr<rt::DisplayObjectContainer> hintButton, retryButton, stageButton, shareButton;

private:
    // Leaves the play for the scene: stops every effect, sounds the button itself and
    // takes no further tap inside the menu.
    void leaveTo(const std::string& sceneClass);
};
