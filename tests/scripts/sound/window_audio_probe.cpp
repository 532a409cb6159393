// The window build's sound path with the game's own sound code: opens the window and
// its audio device, starts the sound facade as start-up does, plays the title track
// and an effect, and runs the window loop. Takes the game's command line
// (--stop-after-frames N, --storage DIR, ...). window_audio_test.sh drives it.
#include <iostream>
#include <memory>

#include "Main.h"
#include "SoundDG.h"
#include "lib/SoundMaster.h"
#include "rt/core/runtime.h"
#include "rt/headless/cli.h"
#include "rt/sdl/window_backend.h"
#include "system/SaveData/BaseSaveStore.h"
#include "test_main.h"

int main(int argc, char** argv) {
    auto parsed = rt::parseLaunchOptions(argc, argv);
    if (!parsed.ok()) {
        std::cerr << "window_audio_probe: " << parsed.error << "\n";
        return 2;
    }
    rt::LaunchOptions o = parsed.options;
    rt::RuntimeOptions ro = rt::runtimeOptions(o);
    if (ro.assetsDir.empty()) ro.assetsDir = ZV_ASSETS_DIR;
    ro.headless = false;

    rt::Runtime runtime(ro);
    std::string error;
    auto window = rt::WindowBackend::open(runtime, error);
    if (!window) {
        std::cerr << "window_audio_probe: " << error << "\n";
        return 1;
    }
    std::cout << "probe: audio " << (window->hasAudio() ? "open" : "missing") << std::endl;

    auto root = zvtest::makeMain();
    SoundDG::regist();
    root->soundMaster->muteSet();
    root->soundMaster->initMasterVolume();
    root->soundMaster->playBGM("BGM_MAIN");
    root->soundMaster->playSE("SE_ITEM_GET");

    int rc = window->run(o);
    root->soundMaster.reset();
    return rc;
}
