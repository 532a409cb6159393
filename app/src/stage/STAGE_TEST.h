#pragma once
// Stage 29: the hero must turn his zero-mark test (column 2) into a hundred. The rope from
// column 1 opens the duct above both columns; the poster found in the left duct is copied
// in the printer; both posters pasted on column 1 make a heart that switches the statue's
// sensor off, so the start button walks him over to his test. Once it is rewritten the
// guard comes: only the climb into the right duct gets him away (GOOD); the desk, the
// cabinet, the light switch and the sensor all end in his arrest.
#include <string>
#include <vector>

#include "src/stage/base/MULTI_STAGE_BASE.h"

class STAGE_TEST : public MULTI_STAGE_BASE {
public:
    static constexpr const char* CLASS_NAME = "STAGE_TEST";
    static StageScene::Rules sceneRules();
    static std::vector<std::string> requiredNames();

    STAGE_TEST();

    void init() override;
    bool goToStartGame() override;
    void remove() override;

    static constexpr int ITEM_JUMP_ROPE = 1;
    static constexpr int ITEM_POSTER = 2;
    static constexpr int ITEM_HEART = 3;
    static constexpr int MAX_ITEM = 3;

    static constexpr int STAT_START_DELAY = 1;
    static constexpr int STAT_SH_UPDOWN_MOVE = 2;
    static constexpr int STAT_PRINT_COPY = 3;
    static constexpr int STAT_HEART_DISP = 4;
    static constexpr int STAT_SENSOR_RELEASE = 5;
    static constexpr int STAT_SH_MOVE_RIGHT = 6;
    static constexpr int STAT_TEST_REWRITES = 7;
    static constexpr int STAT_END_SH_ARREST = 101;
    static constexpr int STAT_END_SH_HIDE_DUCT1 = 201;
    static constexpr int STAT_END_SH_HIDE_DUCT2 = 202;

    static constexpr int RESULT_SH_ARREST = 1;

    static constexpr int PRINTER_CLOSE = 1;
    static constexpr int PRINTER_CLOSE_NO_PAPER = 2;
    static constexpr int PRINTER_OPEN = 3;
    static constexpr int PRINTER_OPEN_POSTER = 4;
    static constexpr int VENT_CLOSE = 1;
    static constexpr int VENT_OPEN = 2;

    // The overlay alpha step of a climb clip of `frames` frames; a clip without frames
    // (reported at load) would otherwise divide by zero.
    static double alphaStep(int frames) { return frames > 0 ? 1.0 / frames : 1.0; }

    // ---- play state (public: read by tests) ----
    int shStandCamera = ConstantTag::CAMERA_1;
    int isShDuct = 0;
    int remainingPaper = 1;
    int isPosterOriginal = 0;
    int setOriginalPaperNum = 0;
    int isPosterCopyDisp = 0;
    int isSetPoster1 = 0;
    int isSetPoster2 = 0;
    int isSensorRelease = 0;
    int isCanShHideSelect = 0;
    double setRopeTied = 0;
    double filterAlphaSpeed = 0;

protected:
    void stateStep(int state) override;
    void onTap(int tapCode) override;
    bool onDrop(ItemMC& item) override;
    bool onFadeDark(int from) override;
    void onFadeDelayEnd(int from) override;
    void onFadeCleared(int from) override;

private:
    static constexpr int TAP_VENT_L = 1;
    static constexpr int TAP_VENT_R = 2;
    static constexpr int TAP_PRINTER = 3;
    static constexpr int TAP_LIGHT_SWITCH = 4;
    static constexpr int TAP_MOVE_UP_DOWN_L = 5;
    static constexpr int TAP_MOVE_UP_DOWN_R = 6;
    static constexpr int TAP_TEST = 7;
    static constexpr int TAP_DESK = 8;
    static constexpr int TAP_CABINET = 9;
    static constexpr int TAP_ITEM_JUMP_ROPE = 11;
    static constexpr int TAP_ITEM_POSTER = 12;
    static constexpr int TAP_ITEM_HEART = 13;
    static constexpr int TAP_ITEM_POSTER_COPY = 14;
    static constexpr int TAP_ITEM_POSTER_ORIGINAL = 15;
    static constexpr int TAP_ITEM_POSTER_PASTED1 = 16;
    static constexpr int TAP_ITEM_POSTER_PASTED2 = 17;
    static constexpr int TAP_ITEM_JUMP_ROPE_TIED_L = 18;
    static constexpr int TAP_ITEM_JUMP_ROPE_TIED_R = 19;

    // The walk's pan to column 2, in frames at constant speed.
    static constexpr int WALK_PAN_FRAMES = 120;

    // What each column's side of the room holds for the climb and the rope.
    struct Side {
        using Clip = rt::MovieClipPtr STAGE_TEST::*;
        int column;
        // The hero stands below the duct (stand) or in it (duct).
        Clip moveUp, moveDown, stand, duct, vent, ropeTied, hecklerUp, hecklerDown;
        int tapVent, tapMoveUpDown, tapRopeTied;
        const char* ropeTarget;
    };
    static const Side kSides[2];
    static const Side& sideOf(int column) { return column == ConstantTag::CAMERA_1 ? kSides[0] : kSides[1]; }
    static const StageChild<STAGE_TEST> kChildren[];

    void posterCheck();
    void checkHecklerDisp();
    void hideUpDownHeakler();
    void climb(const Side& side);
    void endClimb();
    void tieRope(const Side& side);
    void untieRope(const Side& side);
    void pastePoster(int place);
    void takePastedPoster(int place);
    void startArrest(const rt::MovieClipPtr& endClip, int card);
    void lightSwitchEnding();
    void hideEnding(const rt::MovieClipPtr& hidden, const rt::MovieClipPtr& endClip, int card);
    void finish(const std::string& kind, int resultNo);

    rt::MovieClipPtr shArrestEndAnim, shMoveAnim, filterFadeIn, filterFadeOut;

    rt::MovieClipPtr bg2, door, window, shelf, desk, chair, cabinet, cabinetDoor, statueMale, statueWoman,
        statueSensorLight, globe, test0Points, redPen, poster1, poster2, test100Points, printer, itemPosterCopy;
    rt::MovieClipPtr ventL, ventR, jumpRopeTiedL, jumpRopeTiedR, itemJumpRope, itemDuctPoster, filterBelow,
        filterAreOnTop, upHecklerL, downHecklerL, upHecklerR, downHecklerR, shStandRight, shDuctL, shDuctR,
        securityGuardShadow;
    rt::MovieClipPtr shStandLeft, shMoveUpL, shMoveDownL, shMoveUpR, shMoveDownR, shMoveToRight, shPanic, printCopy,
        sensorRelease, testRewriteSh, testRewriteShadow, itemHeartDisp;
    rt::MovieClipPtr endSwitchArrestL, endSwitchArrestR, endSwitchArrestQuickR, endSensorArrestBack,
        endSensorArrestFront, endHideDeskArrest, endHideCabinetArrest, endHideDuctEscape1, endHideDuctEscape2;
};
