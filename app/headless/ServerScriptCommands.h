#pragma once
// Headless-player commands for runs against the loopback server, which answers in real
// time while the script's clock is virtual. GameScriptCommands adds them.
//
//   server-settle [max N]   runs frames (at most N, default 240) until no request is in
//                           flight, letting each request finish before the next frame
//   relaunch                the app ends (what is pending is written) and starts again on
//                           the same storage and clock: a new process start, so the
//                           install beacon and the check-in go out again
namespace rt {
class ScriptPlayer;
}

class ServerScriptCommands {
public:
    static void define(rt::ScriptPlayer& player);
};
