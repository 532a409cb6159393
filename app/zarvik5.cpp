// Entry point: the window build by default, the headless player with --headless.
#include <iostream>

#include "Main.h"
#include "headless/GameScriptCommands.h"
#include "rt/core/runtime.h"
#include "rt/core/symbol_clip.h"
#include "rt/headless/cli.h"
#include "rt/headless/headless.h"
#include "rt/headless/script.h"
#include "rt/sdl/window_backend.h"

namespace {

int run(int argc, char** argv) {
    auto parsed = rt::parseLaunchOptions(argc, argv);
    if (!parsed.ok()) {
        std::cerr << "zarvik5: " << parsed.error << "\n" << rt::launchUsage("zarvik5");
        return 2;
    }
    const rt::LaunchOptions& o = parsed.options;
    if (o.help) {
        std::cout << rt::launchUsage("zarvik5");
        return 0;
    }
    rt::RuntimeOptions ro = rt::runtimeOptions(o);
    if (ro.assetsDir.empty()) ro.assetsDir = ZV_ASSETS_DIR;

    rt::Runtime runtime(ro);
    std::unique_ptr<rt::WindowBackend> window;
    if (!o.headless) {
        std::string error;
        window = rt::WindowBackend::open(runtime, error);
        if (!window) {
            std::cerr << "zarvik5: " << error << "\n"
                      << "zarvik5: to play without a window, run with --headless (see --help).\n";
            return 1;
        }
    }

    // The stage owns the root, so a script's relaunch can replace it.
    runtime.stage().addChild(Main::create(o.seed));

    if (window) return window->run(o);
    rt::ScriptPlayer player(runtime);
    GameScriptCommands::define(player);
    return rt::runHeadless(runtime, o, player);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const rt::AssetError& e) {
        // A class whose symbol or required child is missing: the asset files and the code disagree.
        std::cerr << "zarvik5: " << e.what() << "\n";
        return 1;
    }
}
