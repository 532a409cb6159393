#pragma once
// The sticker-album scene.
#include <memory>

#include "src/scene/SceneBase.h"

class InfoPop;

class StickerScene : public SceneBase {
public:
    static constexpr const char* CLASS_NAME = "StickerScene";
    StickerScene();

    void _start() override;
    void _delete() override;
    // The back key: the question whether to return to the stage select.
    void keyDown();

    std::shared_ptr<InfoPop> infoPop;

protected:
    void play_loop() override;
};
