#pragma once
// Headless-player commands that put play progress into a given state, so a script can
// start from a save with cleared stages or owned cards:
//
//   progress-stage FIRST[-LAST] STATE   stage states 0 to 5, outside the opening rules
//   progress-cards FIRST[-LAST]|all     the cards of those album numbers owned
//   progress-save                       the lazy save, at once
//
// Progress read at a scene's start (the select pages) shows the change at the next
// visit of that scene (transfer-to-scene TitleSelectScene).
namespace rt {
class ScriptPlayer;
}

namespace ProgressScriptCommands {
void define(rt::ScriptPlayer& player);
}
