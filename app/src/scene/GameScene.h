#pragma once
// The game scene: one stage with its header, item bar and dialogs.
#include "src/scene/SceneBase.h"

class GameScene : public SceneBase {
public:
    static constexpr const char* CLASS_NAME = "GameScene";
    GameScene();

    void _start() override;
    void _remove() override;
    void _chudan() override;
    void _active() override;
    // The back key: a press of the in-game menu button, handled on the next frame.
    void virtualityKeyDown();

protected:
    void play_loop() override;

private:
    bool menuPressed_ = false;
    bool cutInPlaying_ = false;
    bool stageStopped_ = false;
};
