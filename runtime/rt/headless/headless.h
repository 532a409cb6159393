#pragma once
// The headless player: runs the game in virtual time, as fast as the machine allows,
// playing a test script when one is given. Everything the run does follows from the
// script, the seed and the assets, so two runs print the same log.
#include <iosfwd>

#include "rt/headless/cli.h"
#include "rt/headless/script.h"

namespace rt {

class Runtime;

// Plays o.script (or the script already loaded into `player`) and returns the
// process exit code: 0 (or the game's own exit code) on success, 1 when an
// expectation fails, 2 when the script cannot be read or parsed. Without a script it
// runs o.maxFrames frames, or until the game asks to exit. The verdict goes to `out`
// ("script FILE: ok (N frames)") or `err` ("script FILE:LINE: ...").
int runHeadless(Runtime& rt, const LaunchOptions& o, ScriptPlayer& player, std::ostream& out, std::ostream& err);
// The same on stdout and stderr.
int runHeadless(Runtime& rt, const LaunchOptions& o, ScriptPlayer& player);

}  // namespace rt
