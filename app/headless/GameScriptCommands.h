#pragma once
// The commands the game adds to the headless player: save dumps and checks, and the
// save-transfer commands. Built apart from the game library, so the game itself does
// not depend on the player; the game binary and the tests link them.
namespace rt {
class ScriptPlayer;
}

class GameScriptCommands {
public:
    //   dump-save                  every save key and its value as text, one log line each
    //   expect-save KEY VALUE      the live value of KEY as text; "-" expects no value
    //   play-stage N [retry]       plays stage N as a tap on its tile would ("retry": as a retry)
    //   expect-photo-pixel X Y RRGGBB  the pixel of the last in-game photo
    // and the commands of TransferScriptCommands, ProgressScriptCommands and AdScriptCommands.
    static void define(rt::ScriptPlayer& player);
};
