// The advertising simulation in the window: the game starts as usual, the adapter
// gets its unit ids as from the server, the title is passed on frame 15 (the dummy
// banner comes up) and, with ZV_AD_PROBE=video, the dummy interstitial video plays on
// frame 30. Takes the game's command line (--stop-after-frames N, --storage DIR, ...);
// ad_screenshot_test.sh drives it.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "Main.h"
#include "lib/Pro.h"
#include "rt/core/runtime.h"
#include "rt/headless/cli.h"
#include "rt/sdl/window_backend.h"
#include "system/Ad/AppLovinMax.h"
#include "system/AdManager.h"

int main(int argc, char** argv) {
    auto parsed = rt::parseLaunchOptions(argc, argv);
    if (!parsed.ok()) {
        std::cerr << "ad_window_probe: " << parsed.error << "\n";
        return 2;
    }
    rt::LaunchOptions o = parsed.options;
    rt::RuntimeOptions ro = rt::runtimeOptions(o);
    if (ro.assetsDir.empty()) ro.assetsDir = ZV_ASSETS_DIR;
    ro.headless = false;
    const char* mode = std::getenv("ZV_AD_PROBE");
    bool video = mode && std::string(mode) == "video";

    rt::Runtime runtime(ro);
    std::string error;
    auto window = rt::WindowBackend::open(runtime, error);
    if (!window) {
        std::cerr << "ad_window_probe: " << error << "\n";
        return 1;
    }
    auto root = Main::create(1);
    runtime.stage().addChild(root);
    root->adManager->maxAd->apiSuccessHandler("max_in_and=IS-1&max_re_and=RV-1&max_ban_and=BN-1&max_rec_and=MR-1");
    root->adManager->setup(std::string(), true);

    int frame = 0;
    runtime.stage().addEventListener(rt::ev::ENTER_FRAME, [&](rt::Event&) {
        ++frame;
        if (frame == 15) {
            root->pro->enableTitleEnd();
            root->adManager->showFooter();
        }
        if (frame == 30 && video) root->adManager->playInterstitial("SceneChange", nullptr, root->lifetime());
    });
    return window->run(o);
}
