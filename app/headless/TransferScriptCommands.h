#pragma once
// Headless-player commands for the save transfer: open and close its dialog (no
// screen of the game opens it yet), type into its input fields, use the clipboard,
// read and write save keys, change scenes, and wait for a transfer to end while the
// loopback server answers in real time. GameScriptCommands::define adds them.
namespace rt {
class ScriptPlayer;
}

class TransferScriptCommands {
public:
    //   transfer-show | transfer-close
    //   transfer-type PATH TEXT             types TEXT into the input field at PATH
    //   transfer-clipboard TEXT | transfer-expect-clipboard TEXT
    //   transfer-save-set KEY VALUE         a text value in the save map (not flushed)
    //   transfer-flush true|false           flushes and expects that result
    //   transfer-expect-save KEY VALUE      the value's text ("" when missing)
    //   transfer-to-scene NAME              a scene change to a registered scene class
    //   transfer-settle [max N]             runs frames (at most N, default 600) until no
    //                                       send, cancel or receive runs, letting each
    //                                       request finish before the next frame
    static void define(rt::ScriptPlayer& player);
};
