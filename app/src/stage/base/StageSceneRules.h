#pragma once
// What a multi-screen stage class declares about its scene, in one table that both the
// class (its tap handlers and camera guards) and the scene checks read:
// - its tap areas with their codes and the tile on which a tap counts;
// - its drop targets with the tile their guard names;
// - the pans its clips ask for by label, and those its states ask for in the frame they
//   start a clip, with their length;
// - the cues its states read on the clips they read;
// - the sounds it plays in code, with the clip it starts in the same frame.
#include <string>
#include <vector>

namespace StageScene {

// Tiles: columns from 1 at x = 640 * (column - 1), rows from 1 at y = 1420 * (row - 1).
constexpr int TILE_WIDTH = 640;
constexpr int TILE_HEIGHT = 1120;
constexpr int ROW_PITCH = 1420;
// Frames of an eased pan of one or two tiles at the default easing; labels of a clip
// that asks for an eased pan are out of reach for that long.
constexpr int EASED_PAN_FRAMES = 15;

// A tap area and the code its handler stores. `column` and `row` name the tile on which
// the tap counts (0: any). A press-release area stores `pressCode` on the press and
// `code` on the release (or when the finger slides off it).
struct TapArea {
    int code;
    std::string name;
    int column = 0;
    int row = 0;
    int pressCode = 0;
};

// A drop target and the tile its guard names (0: none, it counts wherever it is on screen).
struct DropTarget {
    std::string name;
    int column = 0;
    int row = 0;
};

// A pan the clip asks for on a label: `frames` of constant speed, 0 for an eased pan.
struct LabelPan {
    std::string clip, label;
    int frames = 0;
};

// A pan a state asks for in the frame it starts the clip (from "ANIM_START"): the next
// state watches the clip only once the pan has ended. `frames` as for a label pan.
struct StatePan {
    std::string clip;
    int frames = 0;
};

// A cue a state reads on the clip it reads: one it waits for ("FADE_START" of a two-part
// ending's first part) or acts on ("START_ALARM" of an arrest). It must stand on that clip,
// not on a clip started with it that no state reads.
struct RequiredLabel {
    std::string clip, label;
};

// A sound the stage plays by name, and the clip it starts in the same frame ("" for none).
// That clip does not cue the sound as well (it would play twice), and a "STOP_SE_" cue of
// the stage may stop it.
struct CodeSound {
    std::string sound;
    std::string clip{};
};

struct Rules {
    std::vector<TapArea> taps{};
    std::vector<DropTarget> drops{};
    std::vector<LabelPan> labelPans{};
    std::vector<RequiredLabel> requiredLabels{};
    std::vector<StatePan> statePans{};
    std::vector<CodeSound> codeSounds{};
};

}  // namespace StageScene
