#pragma once
// The title and stage-select scene: the title screen over the stage-select pages.
#include <memory>
#include <string>
#include <vector>

#include "src/scene/SceneBase.h"

class InfoPop;

class TitleSelectScene : public SceneBase {
public:
    static constexpr const char* CLASS_NAME = "TitleSelectScene";
    static std::vector<std::string> requiredNames();
    TitleSelectScene();
    ~TitleSelectScene() override;

    void _start() override;
    void _remove() override;
    void _delete() override;
    // The back key: the question whether to end the application.
    void keyDown();

    std::shared_ptr<InfoPop> infoPop;

protected:
    void play_loop() override;

private:
    void titlePassed();
    rt::DisplayObjectPtr title_, select_;
    std::shared_ptr<rt::DisplayObjectContainer> startButton_;
    bool startTapped_ = false;
};
