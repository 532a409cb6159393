// Entry point: the window build by default, the headless player with --headless.
//
// Every input the command line names is checked before the game starts: what cannot be
// used ends the run with one line on stderr and exit code 2, never an abort; so are the
// asset files (exit 1, or the data-file error screen in the window).
#include <iostream>

#include "Main.h"
#include "headless/GameScriptCommands.h"
#include "rt/core/runtime.h"
#include "rt/core/symbol_clip.h"
#include "rt/headless/cli.h"
#include "rt/headless/headless.h"
#include "rt/headless/script.h"
#include "rt/sdl/window_backend.h"
#include "rt/text/font.h"
#include "system/LaunchCheck.h"
#include "system/SaveData/SaveErrorScreen.h"
#include "system/TextFileManager.h"

namespace {

int usageError(const std::string& message) {
    std::cerr << "zarvik5: " << message << "\n";
    return 2;
}

int run(int argc, char** argv) {
    auto parsed = rt::parseLaunchOptions(argc, argv);
    if (!parsed.ok()) {
        std::cerr << "zarvik5: " << parsed.error << "\n" << rt::launchUsage("zarvik5");
        return 2;
    }
    rt::LaunchOptions o = parsed.options;
    if (o.help) {
        std::cout << rt::launchUsage("zarvik5");
        return 0;
    }
    if (auto bad = rt::checkLaunchFiles(o)) return usageError(*bad);
    if (o.assetsDir.empty()) o.assetsDir = rt::findAssetsDir("/proc/self/exe");
    if (o.assetsDir.empty())
        return usageError("no assets folder beside the program or under its install prefix; name one with --assets");

    std::unique_ptr<rt::Runtime> runtime;
    try {
        runtime = std::make_unique<rt::Runtime>(rt::runtimeOptions(o));
    } catch (const rt::text::FontError& e) {
        return usageError(std::string("cannot use the font: ") + e.what());
    }

    // The script is read and parsed before the game starts, so a bad one costs no start-up.
    rt::ScriptPlayer player(*runtime);
    if (o.headless) {
        GameScriptCommands::define(player);
        if (!o.script.empty()) {
            if (auto bad = player.load(o.script)) {
                std::cerr << bad->message << '\n';
                return bad->exitCode;
            }
            o.script.clear();  // loaded: runHeadless plays it
        }
    }

    std::unique_ptr<rt::WindowBackend> window;
    if (!o.headless) {
        std::string error;
        window = rt::WindowBackend::open(*runtime, error);
        if (!window) {
            std::cerr << "zarvik5: " << error << "\n"
                      << "zarvik5: to play without a window, run with --headless (see --help).\n";
            return 1;
        }
    }

    // Files the loader would refuse stop the start: the window shows the data-file error
    // screen naming them, a headless run ends with the first problem. Files that passed
    // unchanged at an earlier launch are not checked again.
    // The check covers, besides the asset library's own files, the data files and every
    // class's symbol.
    Main::registerAssetChecks(runtime->assets());
    if (std::vector<std::string> bad = LaunchCheck::run(*runtime, LaunchCheck::recordFolder(*runtime)); !bad.empty()) {
        if (!window) {
            std::cerr << "zarvik5: " << bad.front() << "\n";
            return 1;
        }
        auto screen = std::make_shared<SaveErrorScreen>();
        screen->show(runtime->stage(), TextFileManager::errorMessage(bad));
        return window->run(o);
    }

    // The stage owns the root, so a script's relaunch can replace it.
    runtime->stage().addChild(Main::create(o.seed));

    if (window) return window->run(o);
    return rt::runHeadless(*runtime, o, player);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const rt::AssetError& e) {
        // A class whose symbol is missing or unusable, or lacks a required child: the
        // message names the symbol, or the file and the field.
        std::cerr << "zarvik5: " << e.what() << "\n";
        return 1;
    }
}
