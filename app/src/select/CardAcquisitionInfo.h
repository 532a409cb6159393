#pragma once
// The card strip: up to seven cells showing, for one stage, how many cards it has and
// which of them the player owns, on the stage tiles, the game header and the result
// screen. Owners call init() once, setCard() once and remove() at their tear-down.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "rt/core/symbol_clip.h"

namespace rt {
class Bitmap;
}

// One cell: drawn as a card not owned, or holding the one owned picture.
class SelectCardFrame : public rt::SymbolClip {
public:
    static constexpr const char* CLASS_NAME = "SelectCardFrame";

    SelectCardFrame();
    void changeCardPossession();
    void remove();
    bool isPossessed() const { return bmp_ != nullptr; }

private:
    std::shared_ptr<rt::Bitmap> bmp_;
};

class CardAcquisitionInfo : public rt::SymbolClip {
public:
    static constexpr const char* CLASS_NAME = "CardAcquisitionInfo";
    static constexpr int CARD_INTERVAL = 20;
    static constexpr int BASE_CARD_NO = 1;
    static constexpr int CELLS = 7;
    static std::vector<std::string> requiredNames() {
        return {"mc_cardIcon", "mc_card1", "mc_card2", "mc_card3", "mc_card4", "mc_card5", "mc_card6", "mc_card7"};
    }

    CardAcquisitionInfo();
    void init();
    void setCard(int stageNo);
    void remove();

    // Cell i (1 to 7), or null before init.
    SelectCardFrame* cell(int i) const { return i >= 1 && i <= CELLS ? cards_[size_t(i)].get() : nullptr; }

private:
    std::array<std::shared_ptr<SelectCardFrame>, CELLS + 1> cards_{};
    int iconX_ = 0;
    int iconToFirst_ = 0;
};
