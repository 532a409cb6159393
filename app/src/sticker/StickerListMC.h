#pragma once
// An album page: 12 card cells in rows of 4 showing the album numbers
// (page − 1) × 12 + 1 to page × 12. A released cell stores its album number in
// stickerPopCallFlg, which the album scene reads and clears.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "lib/ConstantTag.h"
#include "rt/core/symbol_clip.h"

class StickerMC;

class StickerListMC : public rt::SymbolClip {
public:
    static constexpr const char* CLASS_NAME = "StickerListMC";
    static constexpr int CELLS = 12;
    static constexpr double DISP_OUT_POS = ConstantTag::OFF_SCREEN_POS;
    static std::vector<std::string> requiredNames();

    StickerListMC();
    void setDefaultPos(double x, double y) {
        defaultPosX = x;
        defaultPosY = y;
    }
    void setFirstStat(int no);
    // Finishes the page as the last one: spare cells hidden, a short last row centred.
    void listEnd();
    void playLoop();
    void remove();

    StickerMC* cell(int i) const { return i >= 1 && i <= CELLS ? cells_[size_t(i)].get() : nullptr; }

    int listNo = 0;
    double defaultPosX = 0, defaultPosY = 0;
    double pos2X = 0, pos3X = 0, pos4X = 0;
    int stickerPopCallFlg = 0;

private:
    std::array<std::shared_ptr<StickerMC>, CELLS + 1> cells_{};
};
