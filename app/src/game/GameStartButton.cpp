/*
 * Moves the start button from the scene into the stage, so that it travels with the tiles, then
 * puts it on its tile, reports presses to the stage and serves the stage's show and hide bits.
 * moveIntoStage must run before setup, which uses the button and stage it stores.
 */
#include "src/game/GameStartButton.h"

#include "Main.h"
#include "lib/ButtonManager.h"
#include "lib/ConstantTag.h"
#include "src/game/GameCamera.h"
#include "src/stage/base/STAGE_BASE.h"

void GameStartButton::moveIntoStage(const std::shared_ptr<rt::DisplayObjectContainer>& button, STAGE_BASE& stage) {
    stage_ = &stage;
    button_start = button;
    if (!button) return;
    // Subtracting the position of an unscaled stage keeps the button in place on screen: at x 320
    // with the stage at -640 it gets 960.
    const double x = button->x() - stage.x(), y = button->y() - stage.y();
    if (auto* parent = button->parent()) parent->removeChild(button.get());
    button->setPosition(x, y);
    stage.addChild(button);
}

void GameStartButton::setup(int startTile, bool onRows, std::function<void()> onPress) {
    isStartBtn = startTile;
    if (!button_start) return;
    if (isStartBtn <= 0) {
        button_start->setVisible(false);
        return;
    }
    Main::getInstance()->buttonManager->addEventListenerDownUp(
        button_start, [onPress = std::move(onPress)](rt::MouseEvent&) { onPress(); }, 0.9);
    stage_->setStartButton(button_start);
    // Tiles count from 1: tile 3 on columns adds 2 * 640 = 1280 to x.
    const double tiles = isStartBtn - 1;
    if (onRows)
        button_start->setY(button_start->y() + GameCamera::TILE_HEIGHT * tiles);
    else
        button_start->setX(button_start->x() + GameCamera::TILE_WIDTH * tiles);
}

bool GameStartButton::press() {
    endFlg = stage_ && stage_->goToStartGame();
    return endFlg;
}

void GameStartButton::startButtonActivateCheck() {
    if (!stage_ || !hasButton()) return;
    int& bits = stage_->startButtonActivateCheckFlg;
    // One bit is served per call, show before hide; if both are set, hide waits for the next call.
    if (bits & ConstantTag::DISP_STARTBUTTON_VISIBLE) {
        show();
        bits &= ~ConstantTag::DISP_STARTBUTTON_VISIBLE;
    } else if (bits & ConstantTag::HIDE_STARTBUTTON_VISIBLE) {
        hide();
        bits &= ~ConstantTag::HIDE_STARTBUTTON_VISIBLE;
    }
}

void GameStartButton::show() {
    if (button_start && hasButton()) button_start->setVisible(true);
}

void GameStartButton::hide() {
    if (button_start) button_start->setVisible(false);
}

void GameStartButton::remove() {
    button_start.reset();
    stage_ = nullptr;
}
