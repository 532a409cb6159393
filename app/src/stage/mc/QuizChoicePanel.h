#pragma once
// One of the quiz's two answer panels: shows the answer picture of the current
// question, remembers a tap, slides to the centre when chosen or out and away when
// not, and in hint mode pulses in size to point at the right answer. The quiz stage
// steps both panels every frame (enterFrame); a panel has no frame handler of its own.
//
// The drawn content is only a placeholder that gives the panel its size; set-up
// replaces it with the answer picture, which is expected to fit that size.
#include <memory>

#include "lib/AnimHelper/AnimHelperManager.h"
#include "rt/core/symbol_clip.h"
#include "rt/geom.h"

class Main;

class QuizChoicePanel : public rt::SymbolClip {
public:
    static constexpr const char* CLASS_NAME = "QuizChoicePanel";
    static constexpr const char* SYMBOL = "QuizChoicePanel";

    // The x the chosen panel slides to: the middle of the screen.
    static constexpr double SELECTED_POS = 320;
    static constexpr int CHOICES_LEFT = 1;
    static constexpr int CHOICES_RIGHT = 2;
    static constexpr int STRETCH_ZOOM_IN = 1;
    static constexpr int STRETCH_ZOOM_OUT = 2;

    QuizChoicePanel();

    void init(int panelNo);
    void remove();
    void enterFrame();
    void changePanel(int questionNo);
    void displayAnswer();
    void hideAnswer();
    void startChosenAnim();
    void startNotChosenAnim();
    void activeHintMode();
    void resetTapFlg() { tapFlg = 0; }
    bool isAnim() const { return animHelper && animHelper->isMove(); }
    bool isTap() const { return tapFlg > 0; }
    void onTap(rt::MouseEvent& e);

    int choicesNo = 0;
    int defaultWidth = 0;
    int defaultHeight = 0;
    bool hintMode() const { return isHintMode == 1; }
    int stretchPhase() const { return stretchStat; }

private:
    // Ends hint mode and brings the panel back to its default size.
    void leaveHintMode();
    int halfSecond() const;

    int tapFlg = 0;
    std::shared_ptr<rt::Bitmap> panelBmp;
    std::unique_ptr<AnimHelperManager> animHelper;
    int isHintMode = 0;
    int hintModeDelay = 0;
    int stretchStat = STRETCH_ZOOM_IN;
    rt::Point dispPos;
    Main* main = nullptr;
};
