#pragma once
// The game scene: one stage with its header, item bar and dialogs.
#include "src/scene/SceneBase.h"

class GameScene : public SceneBase {
public:
    static constexpr const char* CLASS_NAME = "GameScene";
    // A stage class is named by this prefix and the stage's tag ("STAGE_RAIN").
    static constexpr const char* STAGE_PREFIX = "STAGE_";
    GameScene();

    void _start() override;
    void _remove() override;
    void _chudan() override;
    void _active() override;
    // The back key: a press of the in-game menu button, handled on the next frame.
    void virtualityKeyDown();
    // The stage being played; nullptr before the start or when the stage has no class.
    const rt::MovieClipPtr& stage() const { return stage_; }

protected:
    void play_loop() override;

private:
    rt::MovieClipPtr stage_;
    bool menuPressed_ = false;
    bool cutInPlaying_ = false;
    bool stageStopped_ = false;
};
