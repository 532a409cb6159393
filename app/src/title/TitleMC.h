#pragma once
// The title overlay under the select screen: a background strip scrolling upward
// without end, the logo, the start area, two trophies, the friend-link and privacy
// buttons. The start tap ends the title: the logo leaves, the rest disappears, the strip
// slows down and goes on behind the select screen, and the opt-in chain starts.
#include <memory>
#include <string>
#include <vector>

#include "rt/core/symbol_clip.h"

class LineAtPop;

class TitleMC : public rt::SymbolClip {
public:
    static constexpr const char* CLASS_NAME = "TitleMC";
    static std::vector<std::string> requiredNames() {
        return {"mc_haikei", "anim_title", "anim_title.mc_titleLogo", "anim_start", "mc_compCardTrophy",
                "mc_stageClearTrophy", "button_line", "button_privacyPolicy"};
    }
    static constexpr double HAIKEI_SPEED_HIGH = 10;
    static constexpr double HAIKEI_SPEED_LOW = 1;
    static constexpr int BUTTON_START = 1;
    static constexpr int BUTTON_LINE = 2;
    static constexpr int BUTTON_PRIVACY = 3;
    static constexpr int TOROPHY_COMP = 2;
    static constexpr double MOVE_LIMIT_Y = -4102;

    TitleMC();
    // Registers the taps and decides the trophies; run once the overlay is in its scene.
    void init();
    void playLoop();
    void startTitleEndAnim();
    void changeMoveSpeedHigh() { moveSpeed = HAIKEI_SPEED_HIGH; }
    void changeMoveSpeedLow() { moveSpeed = HAIKEI_SPEED_LOW; }
    void remove();

    int startFlg = 0;
    double moveSpeed = HAIKEI_SPEED_HIGH;
    double haikeiBaseY = 0;
    double moveLimitY = MOVE_LIMIT_Y;
    std::shared_ptr<LineAtPop> linePop;

private:
    int buttonFlg_ = 0;
    std::shared_ptr<rt::DisplayObject> haikei_;
    std::shared_ptr<rt::MovieClip> titleAnim_, titleLogoMC_, start_;
    std::shared_ptr<rt::DisplayObjectContainer> line_, privacy_, compTrophy_, clearTrophy_;
};
