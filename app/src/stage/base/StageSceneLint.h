#pragma once
// Checks of the drawn clips that the stage scripts rely on, beyond the asset lint:
// - a clip whose frame script starts children stops on its last frame, since the
//   stage goes on only when the clip's current frame reaches its total frames;
// - in stage scenes and script clips, labels lie at or before the frame on which the
//   clip, played from "ANIM_START", stops, or they never show;
// - no "SE_" label sits on a frame where the clip rests;
// - no pan label ("CAMERA_MOVE...") lies inside a screen shake ("START_SHAKE" to
//   "STOP_SHAKE", or the six frames of "SHAKE_SCREEN"), whose next step would undo the pan;
// - in stage scenes no label sits on the last frame of a clip that stops there (a state
//   waits on it);
// - no label falls while the pan asked for by a label of the same clip runs (the stage
//   sits in its pan state and never sees it): an eased pan here, the declared length below.
// With a stage class's rules (its sceneRules()), also:
// - every tap area and drop target lies on the tile its guard names;
// - no label falls inside a declared label pan, nor inside a pan a state asks for in the
//   frame it starts the clip;
// - every cue a state reads stands on the clip that state reads;
// - a "STOP_SE_X" cue stops a sound "SE_X" that the stage starts, by a label of its scene
//   (or of a clip it places) or in code;
// - a sound the stage plays in code as it starts a clip is not a label of that clip too;
// - no label lies on the frames a clip runs through before a state reads it (the second
//   part of a fade-joined ending under the clearing cover).
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/stage/base/StageSceneRules.h"

namespace StageSceneLint {

// Problems of one symbol and the clips drawn inside it, each naming the clip.
std::vector<std::string> check(const std::string& symbol, const nlohmann::json& definition);

// The definition of a symbol by name (script clips placed by the scene), nullptr when absent.
using Lookup = std::function<const nlohmann::json*(const std::string&)>;

// Problems of a stage scene against its class's rules, each naming the child.
std::vector<std::string> checkRules(const std::string& symbol, const nlohmann::json& scene,
                                    const StageScene::Rules& rules, const Lookup& lookup);

}  // namespace StageSceneLint
