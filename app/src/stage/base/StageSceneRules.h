#pragma once
// What a stage class declares about its scene, in one table that both the class (a
// multi-screen stage's tap handlers and camera guards) and the scene checks read:
// - its tap areas with their codes and the tile on which a tap counts;
// - its drop targets with the tile their guard names;
// - the pans its clips ask for by label, and those its states ask for in the frame they
//   start a clip, with their length;
// - the cues its states read on the clips they read;
// - the sounds it plays in code, with the clip it starts in the same frame;
// - the clips whose first frames pass before a state reads them.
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
// Frames of the second part of a fade-joined ending that no state reads: it starts in the
// dark, the cover clears over twenty frames (steps of 0.05) and its state reads it from the
// frame after that.
constexpr int FADE_CLEAR_FRAMES = 21;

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

// A clip whose first `frames` frames from its start ("ANIM_START") pass before a state reads
// its labels: under the fade that clears over it, or while the state that started it waits.
// A label there is never seen (a sound there never plays).
struct UnreadStart {
    std::string clip;
    int frames = FADE_CLEAR_FRAMES;
};

struct Rules {
    std::vector<TapArea> taps{};
    std::vector<DropTarget> drops{};
    std::vector<LabelPan> labelPans{};
    std::vector<RequiredLabel> requiredLabels{};
    std::vector<StatePan> statePans{};
    std::vector<CodeSound> codeSounds{};
    std::vector<UnreadStart> unreadStarts{};
};

}  // namespace StageScene
