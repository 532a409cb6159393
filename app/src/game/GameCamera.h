#pragma once
// The camera of the game scene: a stage larger than the screen is shown one tile at a
// time by moving the whole stage (columns 640 pixels apart, rows 1420), panned from
// tile to tile by the arrows or at the stage's request, or jumped at once. The arrows
// show only where a move is possible, hide during a pan, and answer the stage's
// request bits.
#include <functional>
#include <memory>

namespace rt {
class DisplayObjectContainer;
}
class AnimHelperManager;
class GameStartButton;
class STAGE_BASE;

class GameCamera {
public:
    // The size of one tile of a stage's drawing.
    static constexpr double TILE_WIDTH = 640;
    static constexpr double TILE_HEIGHT = 1420;
    static constexpr double TILE_STANDARD_POS_X_1 = 0;
    static constexpr double TILE_STANDARD_POS_X_2 = -TILE_WIDTH;
    static constexpr double TILE_STANDARD_POS_X_3 = -2 * TILE_WIDTH;
    static constexpr double TILE_STANDARD_POS_Y_1 = 0;
    static constexpr double TILE_STANDARD_POS_Y_2 = -TILE_HEIGHT;

    struct Grid {
        int columns = 1, rows = 1;
        int firstColumn = 1, firstRow = 1;
        bool isMoveBtn = false;  // left and right arrows in use
        int isUpDown = 0;        // above 0: up and down arrows in use
    };
    struct Arrows {
        std::shared_ptr<rt::DisplayObjectContainer> right, left, up, down;
    };
    // A press of an arrow: its button code, and whether it goes to the far tile.
    using RecordPress = std::function<void(int button, bool moveMost)>;

    GameCamera();
    ~GameCamera();

    // During the scene's start: tells the stage its tile, places it, wires or hides the arrows.
    void setup(STAGE_BASE& stage, const Grid& grid, const Arrows& arrows, GameStartButton& startButton,
               RecordPress record);

    // ---- the scene's frame ----
    void cameraMoveLoop();
    // The stage's return to the start tile, then its column and row jumps (gameLoop).
    void serveForcedStandard();
    void serveTeleports();
    // An arrow code of the frame (a press or a served pan request): starts the pan.
    void startMove(int button, bool moveMost);
    // The arrow layout of the current tile.
    void moveButtonActivateCheck();
    // The stage's arrow request bits, in their fixed order; all cleared afterwards.
    void moveButtonActivateCheckChildOrder();
    // Every arrow in use; the start button too when `withStart` or after a start press
    // that began the final sequence.
    void hideAllArrows(bool withStart);
    void remove();

    static double columnX(int column);
    static double rowY(int row);

    // ---- state (public: read by tests and the headless checks) ----
    int cameraLeftRightNum = 1, cameraUpDownNum = 1;
    int currentLeftRightCameraNo = 1, currentUpDownCameraNo = 1;
    int standardLeftRightCameraNo = 1, standardUpDownCameraNo = 1;
    bool isMoveBtn = false;
    int isUpDown = 0;
    int cameraMoveFlg = 0;
    int forcedStartBtnVisibleCheckFlg = 0;
    std::unique_ptr<AnimHelperManager> cameraAnimHelper;

private:
    // Which of the stage's coordinates a pan keeps; the current tile gives the others.
    enum class Keep { None, X, Y };
    // Starts the tween to the current tile; `notice` is the stage's hook told of the pan
    // (null for a pan without one).
    void startPan(Keep keep, bool constantSpeed, void (STAGE_BASE::*notice)());
    void panEnd();
    void setArrow(const std::shared_ptr<rt::DisplayObjectContainer>& arrow, bool visible);

    STAGE_BASE* stage_ = nullptr;
    GameStartButton* start_ = nullptr;
    Arrows arrows_;
};
