#pragma once
// A card cell of the album page and of the result screen: the card's number, rarity
// stars and edge, then its picture when owned, the empty frame by rarity when not, or
// the animated frame of a rare card not owned.
#include <memory>
#include <string>
#include <vector>

#include "rt/core/symbol_clip.h"
#include "rt/core/text_field.h"
#include "src/sticker/StickerBitmapView.h"

class StickerMC : public rt::SymbolClip {
public:
    static constexpr const char* CLASS_NAME = "StickerMC";
    static constexpr double STICKER_SCALE = 0.56;
    static std::vector<std::string> requiredNames() {
        return {"text_no", "mc_rarityStar1", "mc_rarityStar2", "mc_rarityStar3", "mc_edge", "mc_sticker", "mc_frame",
                "anim_rareFrame"};
    }

    StickerMC();
    void setStickerNo(int no);
    // The result screen's look: edge and picture only.
    void enableResultMode();
    int stickerNo() const { return _stickerNo; }
    void playLoop() {}
    void remove();

private:
    int _stickerNo = 0;
    std::string title_, hint_;
    int rarity_ = 0;
    std::shared_ptr<rt::TextField> textNo_;
    std::shared_ptr<rt::DisplayObject> stars_[3];
    std::shared_ptr<rt::DisplayObjectContainer> edge_, sticker_, frame_;
    std::shared_ptr<rt::MovieClip> rareFrame_;
    StickerBitmapView edgeView_, stickerView_, frameView_;
};
