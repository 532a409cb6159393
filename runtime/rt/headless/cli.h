#pragma once
// The game binary's command line. Both the window build and the headless player
// read it, so it lives here; parsing never prints or exits, it hands back the text
// of the first problem and lets main() decide.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>
#include <string_view>

#include "rt/core/runtime.h"

namespace rt {

struct LaunchOptions {
    bool headless = false;
    std::filesystem::path script;                 // empty: no script
    uint64_t seed = 0;
    std::filesystem::path storageDir;             // empty: the runtime's default
    std::filesystem::path snapshotDir = ".";
    std::string device = "desktop";               // desktop, ios or android
    uint64_t maxFrames = 100000;                  // headless safety limit
    std::filesystem::path assetsDir;              // empty: the caller's default
    std::string fontPath;                         // empty: found through fontconfig
    bool quiet = false;                           // no log echo on stdout
    bool console = false;                         // echo the debug console on stderr
    std::optional<uint64_t> stopAfterFrames;      // window build: freeze after N frames
    // Window build: taps at stage points, each pressed before frame `frame` + 1 runs and
    // released before the next, as the headless player's `tap-at` after `wait frame`,
    // so a window check can reach a screen behind taps and still match a snapshot.
    // The option may be repeated, one tap each.
    struct FrameTap {
        uint64_t frame;
        double x, y;
    };
    std::vector<FrameTap> tapsAtFrames;
    bool help = false;
};

struct LaunchParse {
    LaunchOptions options;
    std::string error;  // empty when the command line was understood
    bool ok() const { return error.empty(); }
};

// argv[0] is the program and is skipped. Options take their value as the next
// argument or after '=' (--seed=7). An empty value is refused, and so are options
// the chosen build ignores (--script, --snapshots, --max-frames without --headless;
// --stop-after-frames with it).
LaunchParse parseLaunchOptions(int argc, const char* const* argv);

// The first problem with the files and folders the options name, as one sentence for
// stderr, checked before the game starts: a script or font that is missing or no
// file, an assets folder that is missing or no folder, a storage or snapshot path that
// is a file. nullopt when all can be used (folders yet to be made are fine).
std::optional<std::string> checkLaunchFiles(const LaunchOptions& o);

// The assets folder of an installed or built program: assets/ beside the executable,
// else share/zarvik5/assets/ under its install prefix (the folder holding app.json);
// empty when neither is there.
std::filesystem::path findAssetsDir(const std::filesystem::path& executable);

// The --help text.
std::string launchUsage(std::string_view program);

// The runtime settings the options imply; fields the command line does not cover
// keep their defaults, and an empty assets or storage folder is left for the caller.
RuntimeOptions runtimeOptions(const LaunchOptions& o);

}  // namespace rt
