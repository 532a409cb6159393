/*
 * Turns the command line into LaunchOptions, checks the paths they name and derives the runtime's
 * settings from them. parseLaunchOptions walks the arguments once and stops at the first problem;
 * it also collects the option names it saw, so clashes with the chosen mode are judged after the
 * loop, whatever the order of the arguments. Looking at the disk is left to checkLaunchFiles and
 * findAssetsDir, so parsing depends on the arguments alone. Problems come back as text, or as an
 * empty path from findAssetsDir.
 */
#include "rt/headless/cli.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <set>
#include <system_error>

namespace rt {

namespace {

// Takes only a string made wholly of decimal digits that fits 64 bits. "12x" stops short of the
// end, "-1" and "+1" do not match, and a larger number reports overflow; each gives nullopt.
std::optional<uint64_t> parseCount(std::string_view s) {
    uint64_t v = 0;
    if (s.empty()) return std::nullopt;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

// After an error the options hold whatever was read before it, so check ok() before using them. A
// repeated option overwrites its earlier value, except for taps, which add up.
LaunchParse parseLaunchOptions(int argc, const char* const* argv) {
    LaunchParse r;
    LaunchOptions& o = r.options;
    // Names are recorded because values cannot show what was typed: "--max-frames 100000" equals
    // the default but must still be refused without --headless.
    std::set<std::string> given;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        // Only long options are split at '='. A bare "--" or "-h=1" passes through whole and ends
        // as an unknown option.
        if (arg.size() > 2 && arg.substr(0, 2) == "--") {
            // Splits at the first '=', so "--storage=a=b" names the folder "a=b".
            if (size_t eq = arg.find('='); eq != std::string_view::npos) {
                name = arg.substr(0, eq);
                inlineValue = arg.substr(eq + 1);
            }
        } else if (arg.empty() || arg[0] != '-') {
            r.error = "unexpected argument '" + std::string(arg) + "'";
            return r;
        }

        auto flag = [&](bool& field) {
            if (inlineValue) {
                r.error = std::string(name) + " takes no value";
                return;
            }
            field = true;
        };
        // The value of an option: after '=', or the next argument.
        // An empty value ("--storage ''") is refused like a missing one: it would
        // silently mean the default.
        auto value = [&]() -> std::optional<std::string_view> {
            std::optional<std::string_view> v = inlineValue;
            // Advancing i consumes the value, so the loop does not read it again as an option. It
            // is taken as it stands, even with a leading dash.
            if (!v && i + 1 < argc) v = std::string_view(argv[++i]);
            if (!v || v->empty()) {
                r.error = std::string(name) + " needs a value";
                return std::nullopt;
            }
            return v;
        };
        auto count = [&](bool allowZero) -> std::optional<uint64_t> {
            auto v = value();
            // value() has already set the error, which must not be overwritten here.
            if (!v) return std::nullopt;
            auto n = parseCount(*v);
            if (!n || (!allowZero && *n == 0)) {
                r.error = std::string(name) + " needs a " + (allowZero ? "whole number" : "positive whole number") +
                          ", not '" + std::string(*v) + "'";
                return std::nullopt;
            }
            return n;
        };

        if (name == "--headless") {
            flag(o.headless);
        } else if (name == "--quiet") {
            flag(o.quiet);
        } else if (name == "--console") {
            flag(o.console);
        } else if (name == "--help" || name == "-h") {
            // Only recorded: the rest of the line is still parsed, so "--help --bogus" reports the
            // unknown option.
            flag(o.help);
        } else if (name == "--script") {
            if (auto v = value()) o.script = std::string(*v);
        } else if (name == "--storage") {
            if (auto v = value()) o.storageDir = std::string(*v);
        } else if (name == "--snapshots") {
            if (auto v = value()) o.snapshotDir = std::string(*v);
        } else if (name == "--assets") {
            if (auto v = value()) o.assetsDir = std::string(*v);
        } else if (name == "--font") {
            if (auto v = value()) o.fontPath = std::string(*v);
        } else if (name == "--device") {
            if (auto v = value()) {
                // The match is exact, case included, so "iOS" is refused.
                if (*v != "desktop" && *v != "ios" && *v != "android")
                    r.error = "--device must be desktop, ios or android, not '" + std::string(*v) + "'";
                else
                    o.device = std::string(*v);
            }
        } else if (name == "--seed") {
            // Zero is a valid seed, while the frame counts below must be at least 1.
            if (auto n = count(true)) o.seed = *n;
        } else if (name == "--max-frames") {
            if (auto n = count(false)) o.maxFrames = *n;
        } else if (name == "--stop-after-frames") {
            if (auto n = count(false)) o.stopAfterFrames = *n;
        } else if (name == "--tap-at-frame") {
            if (auto v = value()) {
                LaunchOptions::FrameTap t{};
                // Catches anything after the third number: "3,10,20x" fills it and makes sscanf
                // return 4, so only a clean end gives 3.
                char extra = 0;
                // %llu needs exactly this type, and uint64_t may be another one of the same size.
                unsigned long long frame = 0;
                if (std::sscanf(std::string(*v).c_str(), "%llu,%lf,%lf%c", &frame, &t.x, &t.y, &extra) == 3) {
                    t.frame = frame;
                    o.tapsAtFrames.push_back(t);
                } else {
                    r.error = "--tap-at-frame needs FRAME,X,Y, not '" + std::string(*v) + "'";
                }
            }
        } else {
            r.error = "unknown option '" + std::string(name) + "'";
        }
        // The lambdas can only set r.error, not leave the function, so every failure in the chain
        // returns from here.
        if (!r.error.empty()) return r;
        // The name is stored without "=value", so both spellings of an option match the checks
        // below.
        given.insert(std::string(name));
    }
    // Options the chosen build would ignore are refused rather than dropped unseen.
    for (const char* headlessOnly : {"--script", "--snapshots", "--max-frames"})
        if (!o.headless && given.count(headlessOnly)) {
            r.error = std::string(headlessOnly) + " works only with --headless";
            return r;
        }
    for (const char* windowOnly : {"--stop-after-frames", "--tap-at-frame"})
        if (o.headless && given.count(windowOnly)) {
            r.error = std::string(windowOnly) + " works only in the window";
            return r;
        }
    return r;
}

std::optional<std::string> checkLaunchFiles(const LaunchOptions& o) {
    namespace fs = std::filesystem;
    // With an error code the filesystem calls return false instead of throwing, so a path that
    // cannot be examined is reported as missing.
    std::error_code ec;
    auto quoted = [](const fs::path& p) { return "'" + p.string() + "'"; };
    if (!o.script.empty()) {
        if (!fs::exists(o.script, ec)) return "cannot read the script " + quoted(o.script) + ": no such file";
        if (!fs::is_regular_file(o.script, ec)) return "cannot read the script " + quoted(o.script) + ": not a file";
        // Existence and type do not show whether the file may be read, so it is opened briefly.
        // The font below gets only the first two checks.
        if (!std::ifstream(o.script)) return "cannot read the script " + quoted(o.script);
    }
    if (!o.fontPath.empty()) {
        if (!fs::exists(o.fontPath, ec)) return "cannot read the font '" + o.fontPath + "': no such file";
        if (!fs::is_regular_file(o.fontPath, ec)) return "cannot read the font '" + o.fontPath + "': not a file";
    }
    if (!o.assetsDir.empty() && !fs::is_directory(o.assetsDir, ec))
        return "the assets folder " + quoted(o.assetsDir) + (fs::exists(o.assetsDir, ec) ? " is not a folder" : " does not exist");
    // Each option name travels with a pointer to its path, for the message. An unset storage
    // folder is skipped, and the default snapshot folder "." passes as an existing one.
    for (auto [option, dir] : {std::pair{"--storage", &o.storageDir}, std::pair{"--snapshots", &o.snapshotDir}})
        if (!dir->empty() && fs::exists(*dir, ec) && !fs::is_directory(*dir, ec))
            return std::string(option) + " names " + quoted(*dir) + ", which is not a folder";
    return std::nullopt;
}

std::filesystem::path findAssetsDir(const std::filesystem::path& executable) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Resolves symbolic links, so a program started through a link finds the assets beside the
    // real file. This needs the path to exist; a failure gives the empty path.
    fs::path exe = fs::canonical(executable, ec);
    if (ec) return {};
    fs::path bin = exe.parent_path();
    // For /opt/x/bin/game this tries /opt/x/bin/assets, then /opt/x/share/zarvik5/assets. A folder
    // without app.json is passed over.
    for (const fs::path& candidate : {bin / "assets", bin.parent_path() / "share" / "zarvik5" / "assets"})
        if (fs::is_regular_file(candidate / "app.json", ec)) return candidate;
    return {};
}

std::string launchUsage(std::string_view program) {
    std::string p(program.empty() ? "zarvik5" : program);
    // The defaults quoted here are plain text and must be kept in step with LaunchOptions by hand.
    return "usage: " + p +
           " [options]\n"
           "  --headless             run without a window, in virtual time\n"
           "  --script FILE          play a test script (see docs/headless-player.md)\n"
           "  --seed N               seed of the game's random numbers (default 0)\n"
           "  --storage DIR          where saved data lives\n"
           "  --snapshots DIR        where the script's snapshots go (default: current dir)\n"
           "  --device NAME          desktop, ios or android (default desktop)\n"
           "  --max-frames N         headless: fail a script still running after N frames;\n"
           "                         without a script, run N frames (default 100000)\n"
           "  --assets DIR           the assets folder (default: assets/ beside the program,\n"
           "                         or share/zarvik5/assets/ of its install prefix)\n"
           "  --font FILE            the Japanese font (default: found through fontconfig)\n"
           "  --quiet                do not echo log lines on stdout\n"
           "  --console              echo the debug console on stderr: diagnostics of the\n"
           "                         platform layer, with their stack traces\n"
           "  --stop-after-frames N  window: freeze after N frames\n"
           "  --tap-at-frame N,X,Y   window: tap at stage point X,Y after frame N (repeatable)\n"
           "  --help, -h             this text\n";
}

// The script, snapshot folder and frame limit are not copied; runHeadless reads them from
// LaunchOptions.
RuntimeOptions runtimeOptions(const LaunchOptions& o) {
    RuntimeOptions r;
    r.assetsDir = o.assetsDir;
    r.storageDir = o.storageDir;
    r.deviceProfile = o.device;
    r.headless = o.headless;
    r.echoLog = !o.quiet;
    r.echoConsole = o.console;
    r.fontPath = o.fontPath;
    return r;
}

}  // namespace rt
