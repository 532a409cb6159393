#pragma once
// The photo the player has just taken of the stage, with its share text and a share
// button. Opened with the column and row of the camera tile the photo shows; hands
// both back when it has closed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/pop/BasePop.h"

namespace rt {
class Bitmap;
class BitmapData;
class TextField;
}  // namespace rt

class CameraPop : public BasePop {
public:
    static constexpr const char* CLASS_NAME = "CameraPop";
    static constexpr const char* SYMBOL = "CameraPop";
    static std::vector<std::string> requiredNames() {
        return {"mc_dummy", "mc_dialog", "mc_dialog.mc_photo", "mc_dialog.button_share", "mc_dialog.button_close",
                "mc_dialog.txt_share"};
    }
    static constexpr int BUTTON_SHARE = 1;
    // The shown photo's size against the snapshot.
    static constexpr double PHOTO_SCALE = 0.8;

    CameraPop();
    // Opens on the current snapshot (Pro::cameraBmp), remembering the tile.
    void popOpen(int leftRightCamera, int upDownCamera);
    // False while closed; true while open.
    bool playLoop();
    // Stop, hide, park, clear the open flag, then the callback with the tile.
    void frameEnd() override;
    void remove() override;
    void setCameraCallBack(std::function<void(int, int)> fn) { cameraCallBack = std::move(fn); }

    // "ステージ <no> - <title>" and the link tail, for the stage being played.
    static std::string shareText(Main& main, int stageNo);

    int currentLeftRightCameraNo = 0;
    int currentUpDownCameraNo = 0;
    std::string shareStr;
    // The reduced copy shown; the dialog's own, replaced at each opening.
    std::shared_ptr<rt::BitmapData> photo;

private:
    std::function<void(int, int)> cameraCallBack;
    std::shared_ptr<rt::DisplayObjectContainer> photoHolder_, share_;
    std::shared_ptr<rt::Bitmap> photoView_;
    std::shared_ptr<rt::TextField> text_;
};
