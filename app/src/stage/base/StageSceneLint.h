#pragma once
// Checks of the drawn clips that the stage scripts rely on, beyond the asset lint:
// - a clip whose frame script starts children stops on its last frame, since the
//   stage goes on only when the clip's current frame reaches its total frames;
// - in stage scenes and script clips, labels lie at or before the frame on which the
//   clip, played from "ANIM_START", stops, or they never show;
// - no "SE_" label sits on a frame where the clip rests;
// - no pan label ("CAMERA_MOVE...") lies inside a screen shake ("START_SHAKE" to
//   "STOP_SHAKE", or the six frames of "SHAKE_SCREEN"), whose next step would undo the pan.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace StageSceneLint {

// Problems of one symbol and the clips drawn inside it, each naming the clip.
std::vector<std::string> check(const std::string& symbol, const nlohmann::json& definition);

}  // namespace StageSceneLint
