#pragma once
// The bar at the top of the game scene: stage number, title, the settings and menu
// buttons and the row of the stage's cards. The scene slides it in and out.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rt/core/symbol_clip.h"

namespace rt {
class TextField;
}

class GameHeader : public rt::SymbolClip {
public:
    static constexpr const char* CLASS_NAME = "GameHeader";
    static std::vector<std::string> requiredNames() { return {"txt_stageNo", "txt_title", "button_setting", "button_menu", "mc_cardAcquisitionInfo"}; }

    GameHeader();
    // Fills the header for the selected stage and lifts it by the screen's correction.
    void init();
    // The two buttons shrink to 0.9 and call back silently (the scene plays the click).
    void setSettingEvent(std::function<void()> callback);
    void setMenuEvent(std::function<void()> callback);
    void remove();

    std::shared_ptr<rt::DisplayObjectContainer> buttonSetting() const { return buttonSetting_; }
    std::shared_ptr<rt::DisplayObjectContainer> buttonMenu() const { return buttonMenu_; }
    // The drawn row of card frames (filled by the card row's own class).
    std::shared_ptr<rt::DisplayObjectContainer> cardAcquisitionInfo() const { return cardRow_; }

private:
    void wire(const std::shared_ptr<rt::DisplayObjectContainer>& button, std::function<void()> callback);
    std::shared_ptr<rt::TextField> stageNoTxt_, titleTxt_;
    std::shared_ptr<rt::DisplayObjectContainer> buttonSetting_, buttonMenu_, cardRow_;
};
