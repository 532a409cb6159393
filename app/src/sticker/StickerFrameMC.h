#pragma once
// An owned card in full: picture, frame by rarity, edge and badge by kind, stars,
// number, title, the NEW mark on request and a moving reflection on prism cards.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "rt/core/text_field.h"
#include "src/sticker/StickerBitmapView.h"
#include "src/sticker/StickerFrameBase.h"

class StickerFrameMC : public StickerFrameBase {
public:
    static constexpr const char* CLASS_NAME = "StickerFrameMC";
    static constexpr double SMALLER_TITLE = 5;
    static std::vector<std::string> requiredNames() {
        return {"text_no", "text_title", "mc_sticker", "mc_frame", "mc_edge", "mc_type", "mc_rarityStar1",
                "mc_rarityStar2", "mc_rarityStar3", "anim_new", "anim_reflectionLight"};
    }

    StickerFrameMC();
    void setSticker(int no) override;
    void dispNewMark() override;
    void animEnd() override;
    void remove() override;

    bool isNewMarkShown() const { return newMark_->visible(); }

private:
    std::shared_ptr<rt::TextField> textNo_, textTitle_;
    std::shared_ptr<rt::DisplayObjectContainer> sticker_, frame_, edge_, type_;
    std::array<std::shared_ptr<rt::DisplayObject>, 3> stars_;
    std::array<double, 3> starX_{};
    std::shared_ptr<rt::MovieClip> newMark_, reflection_;
    double titleDefaultWidth = 0;
    double defaultFontSize = 0;
    double defaultLetterSpacing = 3;
    std::string title_;
    StickerBitmapView stickerView_, frameView_, edgeView_, typeView_;
};
