#pragma once
// The root object: the root display container of the game and the holder of the
// application constants and shared managers, reached from everywhere as Main::getInstance().
#include <cstdint>
#include <memory>
#include <string>

#include "rt/core/movie_clip.h"

namespace rt {
class ScriptPlayer;
}

class Main : public rt::MovieClip {
public:
    // Builds the one instance (a second call returns the first) and runs the start-up.
    static std::shared_ptr<Main> create(uint64_t seed = 0);
    static Main* getInstance();
    ~Main() override;

    // Commands the game adds to the headless player.
    void defineScriptCommands(rt::ScriptPlayer& player);

    const int appID = 241;
    const std::string appName = "Zarvik5";
    const std::string appPrefix = "zarvik5";
    int fps = 24;
    static constexpr int stageWidth = 640;
    static constexpr int stageHeight = 1120;

private:
    Main();
    void start(uint64_t seed);
    static Main* instance_;
};
