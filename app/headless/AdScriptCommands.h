#pragma once
// Commands for headless scripts that drive advertising (test tooling, not a feature).
namespace rt {
class ScriptPlayer;
}

namespace AdScriptCommands {
// ad-units REPLY: the adapter takes REPLY as the answer of its unit-id request.
// ad-setup: the opt-in chain's completion (the SDK starts once units are known).
// ad-clear-stages N: stages 1..N are cleared, as interstitials need.
// ad-stage N: the current stage.
// ad-net-settle: runs frames until no HTTP request is in flight (at most 5 s real time).
// ad-show-wall: the house app wall, as its button on the title opens it.
// ad-play-rewarded EVENT / ad-play-interstitial EVENT: a play request whose outcome is
// logged as "[AdScript] result: <result>".
void define(rt::ScriptPlayer& player);
}  // namespace AdScriptCommands
