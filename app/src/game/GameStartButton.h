#pragma once
// The start button of the game scene. The drawn `button_start` moves into the stage at
// the scene's start, so that it scrolls with the picture, and stands on its tile; a
// press is turned into the stage's goToStartGame at the end of the frame, and the
// stage's show and hide bits are served after its playLoop.
#include <functional>
#include <memory>

namespace rt {
class DisplayObjectContainer;
}
class STAGE_BASE;

class GameStartButton {
public:
    // Moves the button into the stage (keeping its drawn place).
    void moveIntoStage(const std::shared_ptr<rt::DisplayObjectContainer>& button, STAGE_BASE& stage);
    // `isStartBtn` 0: no button, hidden for good; 1..3: its tile, the column, or the row on
    // a stage with up and down arrows. `onPress` records the press for the frame.
    void setup(int isStartBtn, bool onRows, std::function<void()> onPress);
    // The press, at the end of the frame: true when the stage began its final sequence.
    bool press();
    // The stage's show and hide bits: show wins and only its bit is cleared, so both in
    // one frame show the button for that frame and hide it in the next.
    void startButtonActivateCheck();
    void show();
    void hide();
    bool hasButton() const { return isStartBtn > 0; }
    void remove();

    std::shared_ptr<rt::DisplayObjectContainer> button_start;
    int isStartBtn = 0;
    bool endFlg = false;

private:
    STAGE_BASE* stage_ = nullptr;
};
