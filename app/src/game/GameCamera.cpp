/*
 * Moves a stage between the columns and rows of a camera grid. setup() binds the stage, the start
 * button and the arrows; an arrow press goes to a recorder, startMove() begins the pan,
 * cameraMoveLoop() advances it and panEnd() closes it. Through flags of its own the stage can also
 * ask for a return to the standard place, a jump without animation or a change of the arrows, and
 * the methods that serve these flags clear them.
 */
#include "src/game/GameCamera.h"

#include "Main.h"
#include "lib/AnimHelper/AnimHelperManager.h"
#include "lib/ButtonManager.h"
#include "lib/ConstantTag.h"
#include "src/game/GameStartButton.h"
#include "src/stage/base/STAGE_BASE.h"

GameCamera::GameCamera() = default;
GameCamera::~GameCamera() = default;

// Columns count from 1, so place 0 of the table is a filler; a column outside 1 to 3 gets the
// place of column 1.
double GameCamera::columnX(int column) {
    static constexpr double xs[] = {TILE_STANDARD_POS_X_1, TILE_STANDARD_POS_X_1, TILE_STANDARD_POS_X_2,
                                    TILE_STANDARD_POS_X_3};
    return xs[column >= 1 && column <= 3 ? column : 1];
}

double GameCamera::rowY(int row) { return row == 2 ? TILE_STANDARD_POS_Y_2 : TILE_STANDARD_POS_Y_1; }

// Keeps bare pointers to the stage and the start button, so both must live until remove(). The
// standard place stays at the grid's first column and row even if the stage asks to open
// elsewhere: with firstColumn 1 and a requested column 2 it opens on 2, and serveForcedStandard()
// later returns it to 1.
void GameCamera::setup(STAGE_BASE& stage, const Grid& grid, const Arrows& arrows, GameStartButton& startButton,
                       RecordPress record) {
    stage_ = &stage;
    start_ = &startButton;
    arrows_ = arrows;
    cameraAnimHelper = std::make_unique<AnimHelperManager>();
    cameraLeftRightNum = grid.columns;
    cameraUpDownNum = grid.rows;
    currentLeftRightCameraNo = standardLeftRightCameraNo = grid.firstColumn;
    currentUpDownCameraNo = standardUpDownCameraNo = grid.firstRow;
    isMoveBtn = grid.isMoveBtn;
    isUpDown = grid.isUpDown;

    stage.setCameraLeftRightNo(currentLeftRightCameraNo);
    stage.setCameraUpDownNo(currentUpDownCameraNo);
    if (isUpDown > 0) stage.setUpDownButton(arrows.up, arrows.down);
    // With a single column the stage keeps its own x, and likewise its y with a single row.
    if (cameraLeftRightNum > 1) {
        if (stage.beforeStartingCameraMovementLR() > 0) {
            currentLeftRightCameraNo = stage.beforeStartingCameraMovementLR();
            stage.setCameraLeftRightNo(currentLeftRightCameraNo);
        }
        stage.setX(columnX(currentLeftRightCameraNo));
    }
    if (cameraUpDownNum > 1) {
        if (stage.beforeStartingCameraMovementUD() > 0) {
            currentUpDownCameraNo = stage.beforeStartingCameraMovementUD();
            stage.setCameraUpDownNo(currentUpDownCameraNo);
        }
        stage.setY(rowY(currentUpDownCameraNo));
    }
    stage.resetBeforeStartingCameraMovement();

    auto& buttons = *Main::getInstance()->buttonManager;
    auto wire = [&](const std::shared_ptr<rt::DisplayObjectContainer>& arrow, int button, bool leftRight) {
        if (!arrow) return;
        buttons.addEventListenerDownUp(
            arrow,
            [this, record, button, leftRight](rt::MouseEvent&) {
                // isMoveMost() is asked at the press, not at setup, and for left and right alone.
                // After remove() the stage_ test makes it false.
                record(button, leftRight && stage_ && stage_->isMoveMost());
            },
            0.9, leftRight ? (button == ConstantTag::BUTTON_MOVE_RIGHT ? ConstantTag::MOVE_DIRECTION_RIGHT
                                                                         : ConstantTag::MOVE_DIRECTION_LEFT)
                           : (button == ConstantTag::BUTTON_MOVE_DOWN ? ConstantTag::MOVE_DIRECTION_DOWN
                                                                       : ConstantTag::MOVE_DIRECTION_UP));
    };
    if (isMoveBtn) {
        wire(arrows.right, ConstantTag::BUTTON_MOVE_RIGHT, true);
        wire(arrows.left, ConstantTag::BUTTON_MOVE_LEFT, true);
    } else {
        // Hidden once here, because moveButtonActivateCheck() and hideAllArrows() pass over arrows
        // the grid doesn't use.
        setArrow(arrows.right, false);
        setArrow(arrows.left, false);
    }
    if (isUpDown > 0) {
        wire(arrows.down, ConstantTag::BUTTON_MOVE_DOWN, false);
        wire(arrows.up, ConstantTag::BUTTON_MOVE_UP, false);
    } else {
        setArrow(arrows.down, false);
        setArrow(arrows.up, false);
    }
}

void GameCamera::setArrow(const std::shared_ptr<rt::DisplayObjectContainer>& arrow, bool visible) {
    if (arrow) arrow->setVisible(visible);
}

// ---- pans ----

void GameCamera::cameraMoveLoop() {
    if (cameraMoveFlg == 1) cameraAnimHelper->play_loop();
}

// Callers change the current column or row first, and the target is worked out from those numbers.
// A null notice, as in the forced return, skips the call to the stage.
void GameCamera::startPan(Keep keep, bool constantSpeed, void (STAGE_BASE::*notice)()) {
    STAGE_BASE& st = *stage_;
    cameraMoveFlg = 1;
    st.changeCameraMoveFlg(1);
    st.setCameraLeftRightNo(currentLeftRightCameraNo);
    st.setCameraUpDownNo(currentUpDownCameraNo);
    // The stage hears of the pan while its shake still runs: it may end the shake's sound
    // with it.
    if (notice) (st.*notice)();
    // A shake steps from the place it started at: left running it would pull the stage
    // back. Ended, it leaves the stage on its resting place, whose other coordinate the
    // pan keeps.
    st.stopShakeAnim();
    // A sideways pan keeps y, since a stage with one row may stand at a y that rowY() doesn't
    // give; the same goes for x.
    const double x = keep == Keep::X ? st.x() : columnX(currentLeftRightCameraNo);
    const double y = keep == Keep::Y ? st.y() : rowY(currentUpDownCameraNo);
    auto self = st.self();
    if (constantSpeed)
        cameraAnimHelper->setMoveGradually(self, x, y, st.cameraMoveSpeedFrame());
    else
        cameraAnimHelper->setMoveEasing(self, x, y, st.cameraMoveSpeed());
    cameraAnimHelper->setEndCallBack([this] { panEnd(); });
}

// At the edge of the grid a press does nothing, not even hide the arrows. moveMost goes to the end
// column: from column 1 of 3, right leads to 3 instead of 2. Up and down ignore it and go one row
// at a time.
void GameCamera::startMove(int button, bool moveMost) {
    if (!stage_) return;
    STAGE_BASE& st = *stage_;
    if (button == ConstantTag::BUTTON_MOVE_RIGHT) {
        if (currentLeftRightCameraNo >= cameraLeftRightNum) return;
        currentLeftRightCameraNo = moveMost ? cameraLeftRightNum : currentLeftRightCameraNo + 1;
        startPan(Keep::Y, st.isCameraLeftRightConstantSpeed(), &STAGE_BASE::cameraRightMoveNotice);
    } else if (button == ConstantTag::BUTTON_MOVE_LEFT) {
        if (currentLeftRightCameraNo <= 1) return;
        currentLeftRightCameraNo = moveMost ? 1 : currentLeftRightCameraNo - 1;
        startPan(Keep::Y, st.isCameraLeftRightConstantSpeed(), &STAGE_BASE::cameraLeftMoveNotice);
    } else if (button == ConstantTag::BUTTON_MOVE_DOWN) {
        if (currentUpDownCameraNo >= cameraUpDownNum) return;
        ++currentUpDownCameraNo;
        startPan(Keep::X, st.isCameraUpDownConstantSpeed(), &STAGE_BASE::cameraDownMoveNotice);
    } else if (button == ConstantTag::BUTTON_MOVE_UP) {
        if (currentUpDownCameraNo <= 1) return;
        --currentUpDownCameraNo;
        startPan(Keep::X, st.isCameraUpDownConstantSpeed(), &STAGE_BASE::cameraUpMoveNotice);
    } else {
        return;
    }
    // The arrows stay away during the pan; panEnd() has them checked again.
    hideAllArrows(false);
}

// The order matters to the stage: when cameraMoveEnd() is called, the arrows have been rechecked
// and the stage's moving flag is down. The null test covers a pan that ends after remove().
void GameCamera::panEnd() {
    cameraMoveFlg = 0;
    moveButtonActivateCheck();
    if (!stage_) return;
    stage_->changeCameraMoveFlg(0);
    stage_->cameraMoveEnd();
}

// Needs a stage, so it may run only between setup() and remove(). The request is cleared even when
// the camera already stands on the standard place, so it can't fire on a later call.
void GameCamera::serveForcedStandard() {
    STAGE_BASE& st = *stage_;
    const bool asked = st.forcedCameraStandardFlg > 0;
    st.forcedCameraStandardFlg = 0;
    if (!asked) return;
    if (currentLeftRightCameraNo == standardLeftRightCameraNo && currentUpDownCameraNo == standardUpDownCameraNo)
        return;
    currentLeftRightCameraNo = standardLeftRightCameraNo;
    currentUpDownCameraNo = standardUpDownCameraNo;
    // Column and row may both differ, hence Keep::None.
    startPan(Keep::None, false, nullptr);
}

// Sets the position outright, with no pan and no notice. Each request is cleared as it is read, so
// one that points off the grid is dropped, not kept for later. Unlike in startMove(), isMoveMost()
// counts for rows too. Needs a stage, as serveForcedStandard() does.
void GameCamera::serveTeleports() {
    STAGE_BASE& st = *stage_;
    const bool most = st.isMoveMost();
    const int column = st.teleportLeftRightCameraCheckFlg;
    st.teleportLeftRightCameraCheckFlg = 0;
    if ((column == ConstantTag::MOVE_LEFT && currentLeftRightCameraNo > 1) ||
        (column == ConstantTag::MOVE_RIGHT && currentLeftRightCameraNo < cameraLeftRightNum)) {
        if (column == ConstantTag::MOVE_LEFT)
            currentLeftRightCameraNo = most ? 1 : currentLeftRightCameraNo - 1;
        else
            currentLeftRightCameraNo = most ? cameraLeftRightNum : currentLeftRightCameraNo + 1;
        st.setX(columnX(currentLeftRightCameraNo));
        st.setCameraLeftRightNo(currentLeftRightCameraNo);
        moveButtonActivateCheck();
    }
    const int row = st.teleportUpDownCameraCheckFlg;
    st.teleportUpDownCameraCheckFlg = 0;
    if ((row == ConstantTag::MOVE_UP && currentUpDownCameraNo > 1) ||
        (row == ConstantTag::MOVE_DOWN && currentUpDownCameraNo < cameraUpDownNum)) {
        if (row == ConstantTag::MOVE_UP)
            currentUpDownCameraNo = most ? 1 : currentUpDownCameraNo - 1;
        else
            currentUpDownCameraNo = most ? cameraUpDownNum : currentUpDownCameraNo + 1;
        st.setY(rowY(currentUpDownCameraNo));
        st.setCameraUpDownNo(currentUpDownCameraNo);
    }
}

// ---- arrows ----

void GameCamera::moveButtonActivateCheck() {
    // An arrow is shown only if a column or row lies on its side: in column 1 of 3, left is hidden
    // and right shown. remove() clears start_ together with stage_, so the one null test covers
    // both.
    if (!stage_ || !stage_->isMoveEndButtonVisibleCheck()) return;
    if (start_->endFlg) return;
    if (start_->hasButton() && currentLeftRightCameraNo == start_->isStartBtn &&
        stage_->isMoveEndStartButtonVisibleCheck())
        start_->show();
    if (isMoveBtn) {
        setArrow(arrows_.left, currentLeftRightCameraNo > 1);
        setArrow(arrows_.right, currentLeftRightCameraNo < cameraLeftRightNum);
    }
    if (isUpDown > 0) {
        setArrow(arrows_.up, currentUpDownCameraNo > 1);
        setArrow(arrows_.down, currentUpDownCameraNo < cameraUpDownNum);
    }
}

void GameCamera::hideAllArrows(bool withStart) {
    if (isMoveBtn) {
        setArrow(arrows_.left, false);
        setArrow(arrows_.right, false);
    }
    if (isUpDown > 0) {
        setArrow(arrows_.up, false);
        setArrow(arrows_.down, false);
    }
    // The flag is 1 only while hide() runs for a withStart call. Once endFlg is set, the start
    // button is hidden without withStart too.
    forcedStartBtnVisibleCheckFlg = withStart ? 1 : 0;
    if (withStart || start_->endFlg) start_->hide();
    forcedStartBtnVisibleCheckFlg = 0;
}

// Requests for all arrows are applied before those for single ones, so the single ones win:
// MOVE_BUTTON_ALL_HIDE with MOVE_BUTTON_LEFT_DISP leaves the left arrow showing. If both bits of
// one arrow are set, hiding wins.
void GameCamera::moveButtonActivateCheckChildOrder() {
    if (!stage_) return;
    int& bits = stage_->moveButtonActivateCheckFlg;
    if (bits & ConstantTag::MOVE_BUTTON_ALL_HIDE) hideAllArrows(true);
    if (bits & ConstantTag::MOVE_BUTTON_ALL_HIDE_CHECK) hideAllArrows(false);
    if (bits & ConstantTag::MOVE_BUTTON_VISIBLE_CHECK) moveButtonActivateCheck();
    struct One {
        int hide, disp;
        const std::shared_ptr<rt::DisplayObjectContainer>& arrow;
    };
    for (const One& one : {One{ConstantTag::MOVE_BUTTON_LEFT_HIDE, ConstantTag::MOVE_BUTTON_LEFT_DISP, arrows_.left},
                           One{ConstantTag::MOVE_BUTTON_RIGHT_HIDE, ConstantTag::MOVE_BUTTON_RIGHT_DISP, arrows_.right},
                           One{ConstantTag::MOVE_BUTTON_UP_HIDE, ConstantTag::MOVE_BUTTON_UP_DISP, arrows_.up},
                           One{ConstantTag::MOVE_BUTTON_DOWN_HIDE, ConstantTag::MOVE_BUTTON_DOWN_DISP, arrows_.down}}) {
        if (bits & one.hide)
            setArrow(one.arrow, false);
        else if (bits & one.disp)
            setArrow(one.arrow, true);
    }
    // bits refers to the stage's own field, so this clears the requests there and each is served
    // once.
    bits = 0;
}

// The helper is missing if setup() never ran. With stage_ null, startMove() and the arrow checks
// return at once; clearing arrows_ drops the camera's share in the arrows.
void GameCamera::remove() {
    if (cameraAnimHelper) cameraAnimHelper->remove();
    stage_ = nullptr;
    start_ = nullptr;
    arrows_ = {};
}
