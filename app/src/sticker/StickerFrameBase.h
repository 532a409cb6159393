#pragma once
// The large views of one card: StickerFrameMC shows an owned card in full, HintFrameMC
// the hint of a card not owned. The card viewer and the share dialog hold them.
#include <string>
#include <vector>

#include "lib/ConstantTag.h"
#include "rt/core/symbol_clip.h"

class StickerFrameBase : public rt::SymbolClip {
public:
    StickerFrameBase(const std::string& symbol, const std::vector<std::string>& requiredNames)
        : rt::SymbolClip(symbol, requiredNames) {}

    int stickerNo() const { return _stickerNo; }
    int stageNo() const { return _stageNo; }

    virtual void remove() { removeChildren(); }
    virtual void playLoop() {}
    virtual void setSticker(int) {}
    virtual void setHint(int) {}
    virtual void dispNewMark() {}
    // Hidden and parked off the stage.
    virtual void animEnd() {
        setVisible(false);
        setX(DISP_OUT_POS);
    }

    static constexpr double DISP_OUT_POS = ConstantTag::OFF_SCREEN_POS;

protected:
    int _stickerNo = 0;
    int _stageNo = 0;
};
