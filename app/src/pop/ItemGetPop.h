#pragma once
// Tells the player that an item has gone into the item bar: its picture, the number
// of pieces when more than one, and a logo for an item obtained or made by combining
// two. On close it hands the item number back to the stage.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/pop/BasePop.h"

class ItemMC;

namespace rt {
class TextField;
}  // namespace rt

class ItemGetPop : public BasePop {
public:
    static constexpr const char* CLASS_NAME = "ItemGetPop";
    static constexpr const char* SYMBOL = "ItemGetPop";
    static std::vector<std::string> requiredNames() {
        return {"mc_dialog", "mc_dialog.mc_item", "mc_dialog.txt_numberPieces", "mc_dialog.mc_logo",
                "mc_dialog.button_close"};
    }
    // Frames of the logo.
    static constexpr int ITEM_NORMAL = 1;
    static constexpr int ITEM_UNION = 2;

    ItemGetPop();
    // Shows item `itemNo` of the stage tagged `itemTag` ("ITEM_BMP_<tag>_<no>").
    void popOpen(const std::string& itemTag, int itemNo, int numberPieces, bool combined);
    // False while closed, true while open. Its one button acts in its own handler.
    bool playLoop() const { return isOpen(); }
    // Stop, hide, park, clear the open flag, then hand the item number to the callback.
    void frameEnd() override;
    void remove() override;
    void setItemCallBack(std::function<void(int)> fn) { itemCallBack = std::move(fn); }
    void resetItemCallBack() { itemCallBack = nullptr; }

    // The item shown, 0 when idle.
    int itemNo = 0;
    std::shared_ptr<rt::TextField> numberPiecesTxt;
    std::shared_ptr<ItemMC> itemMC;
    std::shared_ptr<rt::MovieClip> logoMC;

private:
    std::function<void(int)> itemCallBack;
};
