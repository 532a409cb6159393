#pragma once
// Stage 1, the rain: a storm cloud drifts over the street on a fixed weather timeline of
// 600 steps (rain, puddles, lightning). The hero must wear the raincoat from the shop
// and hide in the manhole before the lightning (GOOD); staying out unprotected, going in
// without the raincoat or waiting outside in it ends badly.
//
// Until the stage has been cleared once it runs as a finger tutorial: the weather stands
// still, a finger shows each step 72 frames after it began, and the hero goes into the
// opened manhole by himself once he wears the raincoat, so the play can only end GOOD.
//
// The manhole endings play their second half at weather count 600, however early the
// hero went in.
#include <memory>
#include <string>
#include <vector>

#include "lib/AnimHelper/AnimHelperManager.h"
#include "src/stage/base/STAGE_BASE.h"
#include "src/stage/base/StageSceneRules.h"

class STAGE_RAIN : public STAGE_BASE {
public:
    static constexpr const char* CLASS_NAME = "STAGE_RAIN";
    static std::vector<std::string> requiredNames();
    static StageScene::Rules sceneRules();

    static constexpr int STAT_END_BAD = 101, STAT_END_MANHOLE_1 = 102, STAT_END_MANHOLE_2 = 103;
    static constexpr int STAT_END_ESCAPE_1 = 201, STAT_END_ESCAPE_2 = 202;

    static constexpr int ITEM_UMBRELLA = 1;  // drawn, but the scene never hands it out
    static constexpr int ITEM_RAIN_COAT = 2, ITEM_MAX = 2;
    static constexpr int TAP_MANHOLE = 1, TAP_ITEM_UMBRELLA = 11, TAP_ITEM_RAIN_COAT = 12;
    static constexpr int RESULT_SOAKING_WET = 1, RESULT_MANHOLE_WET = 2, RESULT_SURPRISED_THUNDER = 4;

    // The weather timeline, in weather steps (plain frames, whatever the frame rate).
    static constexpr int FRAME_RAIN_START = 162, FRAME_ZUBUNURE = 275, FRAME_PUDDLE = 290, FRAME_LIGHTNING = 322;
    static constexpr int FRAME_RAIN_SE_STOP = 560, TOTAL_GAME_FRAME = 600;
    static constexpr int CLOUD_MOVE_LENGTH = 2945;  // px to the left over TOTAL_GAME_FRAME steps

    // The tutorial starts its weather this far on, with the cloud where that many steps
    // would have brought it; each finger shows this many frames after its step began.
    static constexpr int TUTORIAL_START_COUNT = 120, TUTORIAL_FINGER_DELAY = 72;
    static constexpr int MANHOLE_OPEN_WAIT_FRAME = 24;  // manholeOpen rests here until the hero jumps
    static constexpr int MANHOLE_OPEN_SLIDE_FRAME = 46;

    static constexpr int TUTO_TAKE_RAIN_COAT = 0, TUTO_WEAR_RAIN_COAT = 1, TUTO_TAP_MANHOLE = 2;
    static constexpr int TUTO_MANHOLE_OPENED = 3, TUTO_END = 10;

    STAGE_RAIN();

    void init() override;
    void playLoop() override { runFrame(); }
    void remove() override;

    // ---- play state (public for tests) ----
    int firstFlg = 0, gameAnimCnt = 0, isRainActive = 0, isRainCoatEquip = 0, isManholeIn = 0;
    int tutoStep = TUTO_TAKE_RAIN_COAT, tutoCnt = 0;

private:
    static const StageChild<STAGE_RAIN> kChildren[];

    void everyFrame() override;
    void stateStep(int state) override;
    void onTap(int tap) override;
    bool onDrop(ItemMC& item) override;
    void rainEnterFrame();
    void checkShEquip();
    void tutorialFinger();
    // Hides the hero and starts a BAD ending that plays out to its last frame.
    void startBadEnd(const rt::MovieClipPtr& endClip, int card, int resultNo);
    // The sounds of an ending clip's frame, and the manhole's own at its MANHOLE_OPEN cue.
    void endingCues(const rt::MovieClipPtr& endClip);

    std::unique_ptr<AnimHelperManager> cloudAnimHelper;
    rt::MovieClipPtr badEndAnim;
    rt::MovieClipPtr shStandard, shRainCoat, manholeLid, raincoat, cloud, rain, lightningStrike, puddle, puddle2,
        manholeOpen, yubiCappa, yubiItemSwipe, yubiManhole, endSoakingWet, endSurprisedThunder, endManhole1,
        endManhole2, endEscape1, endEscape2;
    rt::DisplayObjectPtr hitManhole, hitItemRainCoat, hitUseRainCoatSh;
    int lastManholeOpenFrame = 0;
};
