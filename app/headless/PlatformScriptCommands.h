#pragma once
// Headless-player commands that play the platform's side of its services on the desktop
// simulation. GameScriptCommands adds them.
//
//   push-notification KIND [ARG]   a push arrives while the app runs: KIND is
//                                  notification, selected, action (ARG: the action's
//                                  identifier, default OPEN) or group (ARG: the group
//                                  key, default news); fails when the push service was
//                                  never set up (an unsupported platform)
namespace rt {
class ScriptPlayer;
}

class PlatformScriptCommands {
public:
    static void define(rt::ScriptPlayer& player);
};
