#pragma once
// The animated tutorial over the first stage the player ever starts. Unlike the other
// dialogs it has no open and close animations: it fades the whole dialog in, plays
// its long timeline from "POP_OPEN" (frame labels with "SE_" cue sound effects), stops
// on its last frame with OK and replay shown, and fades out on OK or close. The close
// button works during the tutorial too.
#include <memory>
#include <string>
#include <vector>

#include "src/pop/BasePop.h"

class HowToPlayPop : public BasePop {
public:
    static constexpr const char* CLASS_NAME = "HowToPlayPop";
    static constexpr const char* SYMBOL = "HowToPlayPop";
    static std::vector<std::string> requiredNames() { return {"button_close", "button_ok", "button_replay"}; }
    static constexpr int BUTTON_REPLAY = 1;
    static constexpr int FRAME_LAST = 409;
    enum Stat { STAT_NORMAL = 0, STAT_FADE_IN = 1, STAT_FADE_OUT = 2 };
    // Transparency step per frame of the fades (ten frames each).
    static constexpr double FADE_STEP = 0.1;

    HowToPlayPop();
    // Fades in with every clip stopped where it stands; ignored while open.
    void popOpen();
    // False while closed; true while open, fading included.
    bool playLoop();
    void remove() override;

    int popStat = STAT_NORMAL;

protected:
    // Plays the effect the label cues, if it names one.
    void soundControler(const std::string& label);

private:
    void showEndButtons(bool shown);
    void startFadeOut();
    // One fade-out step; the end puts the transparency back at 1 for a later opening.
    void fadeOutStep();
    std::shared_ptr<rt::DisplayObjectContainer> ok_, replay_;
};
