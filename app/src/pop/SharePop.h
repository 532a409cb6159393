#pragma once
// The share dialog: a share text with a picture, handed to the share sheet by its
// share button. Stage mode shares the current stage with its share picture; card mode
// one card, pictured from a large card view.
#include <memory>
#include <string>
#include <vector>

#include "src/pop/BasePop.h"

namespace rt {
class Bitmap;
class BitmapData;
class TextField;
}  // namespace rt
class StickerFrameMC;

class SharePop : public BasePop {
public:
    static constexpr const char* CLASS_NAME = "SharePop";
    static constexpr int MODE_STAGE = 1, MODE_STICKER = 2;
    static constexpr int BUTTON_SHARE = 1;
    static std::vector<std::string> requiredNames() {
        return {"mc_dialog.mc_closeButton", "mc_dialog.mc_shareButton", "mc_dialog.mc_stageShare",
                "mc_dialog.mc_stickerShare", "mc_dialog.txt_share"};
    }

    SharePop();
    void popOpenStage();
    void popOpenSticker(int no);
    bool playLoop();
    void remove() override;

    int popMode = 0;
    const std::string& shareText() const { return shareStr; }
    const std::shared_ptr<rt::BitmapData>& stickerPicture() const { return stickerBmp_; }

    // "ステージ 7 - <title>" and the link tail.
    static std::string buildShareText(int stageNo);

private:
    std::string shareStr;
    std::shared_ptr<rt::DisplayObjectContainer> shareButton_, stageHolder_;
    std::shared_ptr<StickerFrameMC> stickerView_;
    std::shared_ptr<rt::TextField> txtShare_;
    std::shared_ptr<rt::Bitmap> stageView_;
    std::shared_ptr<rt::BitmapData> stickerBmp_;
};
