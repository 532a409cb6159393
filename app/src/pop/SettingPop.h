#pragma once
// The settings dialog: the music and sound-effect volume sliders and the switch that
// makes the result screen also show cards owned before the play. Pointer events on the
// whole dialog are only recorded; playLoop() routes the last one of the frame.
#include <string>
#include <vector>

#include "rt/sys/event.h"
#include "src/pop/BasePop.h"

class SoundBgmSlider;
class SoundSeSlider;

class SettingPop : public BasePop {
public:
    static constexpr const char* CLASS_NAME = "SettingPop";
    static constexpr const char* SYMBOL = "SettingPop";
    static std::vector<std::string> requiredNames() {
        return {"mc_dialog", "mc_dialog.mc_bgmSlider", "mc_dialog.mc_seSlider", "mc_dialog.anim_stickerSwitch",
                "mc_dialog.anim_stickerSwitch.mc_handler", "mc_dialog.button_close"};
    }
    // Frames of the switch's handle.
    static constexpr int STICKER_ON = 1;
    static constexpr int STICKER_OFF = 2;

    SettingPop();
    // Opens showing the stored volumes and the current result setting.
    void popOpen();
    // False while closed; true while open (the owner then skips its own input).
    bool playLoop();
    void remove() override;

    std::shared_ptr<SoundBgmSlider> bgmSlider;
    std::shared_ptr<SoundSeSlider> seSlider;

private:
    // The pointer listeners on the dialog itself, added on the first open (a dialog
    // under construction has no owner to hand them).
    void listen();
    void record(int code, rt::MouseEvent& e);
    void toggleSwitch();
    std::shared_ptr<rt::MovieClip> switch_, handler_;
    bool listening_ = false;
    int touch_ = 0;
    rt::MouseEvent event_{rt::ev::MOUSE_DOWN};
    // A release that a later event of the same frame replaced: the sliders hear it first.
    bool upPending_ = false;
    rt::MouseEvent upEvent_{rt::ev::MOUSE_UP};
};
