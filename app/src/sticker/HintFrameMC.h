#pragma once
// The hint of a card not owned: its number, its stage and how to earn it; while the
// stage is not open yet, only that it is not.
#include <memory>
#include <string>
#include <vector>

#include "rt/core/text_field.h"
#include "src/sticker/StickerFrameBase.h"

class HintFrameMC : public StickerFrameBase {
public:
    static constexpr const char* CLASS_NAME = "HintFrameMC";
    static std::vector<std::string> requiredNames() { return {"text_no", "text_title", "text_hint"}; }

    HintFrameMC();
    void setHint(int no) override;

private:
    std::shared_ptr<rt::TextField> textNo_, textTitle_, textHint_;
};
