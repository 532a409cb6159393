/*
 * Runs the game without a window, either by handing control to the script player or by running
 * plain frames, and turns the outcome into an exit code.
 */
#include "rt/headless/headless.h"

#include <iostream>

#include "rt/core/runtime.h"

namespace rt {

int runHeadless(Runtime& rt, const LaunchOptions& o, ScriptPlayer& player, std::ostream& out, std::ostream& err) {
    if (&player.runtime() != &rt) {
        err << "headless: the script player belongs to another runtime\n";
        return 2;
    }
    rt.log().setEcho(!o.quiet);
    rt.log().setConsoleEcho(o.console);
    if (!o.script.empty()) {
        if (auto bad = player.load(o.script)) {
            err << bad->message << '\n';
            return bad->exitCode;
        }
    }
    if (player.loaded()) {
        player.setSnapshotDir(o.snapshotDir);
        player.setMaxFrames(o.maxFrames);
        ScriptPlayer::Result r = player.play();
        (r.ok ? out : err) << r.message << '\n';
        (r.ok ? out : err).flush();
        return r.exitCode;
    }
    // The exit request is tested before each frame, so one already pending runs none. Reaching the
    // limit without one counts as success and returns 0.
    for (uint64_t i = 0; i < o.maxFrames && !rt.platform().exitRequested(); ++i) rt.runFrame();
    return rt.platform().exitRequested() ? rt.platform().exitCode() : 0;
}

int runHeadless(Runtime& rt, const LaunchOptions& o, ScriptPlayer& player) {
    return runHeadless(rt, o, player, std::cout, std::cerr);
}

}  // namespace rt
