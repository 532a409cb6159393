#pragma once
// Stage 9: the hero has left his gym suit at home. Column 1 is the classroom, column 2
// the house where the suit hangs wet on the laundry pole; the two are two drawings, and a
// shadow wipes across every pan while one replaces the other. The chalk draws a sun on
// the blackboard, the sun in the sky dries the suit, and the dry suit given to the hero
// lets him take part (GOOD). The door, the wet suit or the dirty eraser end it BAD.
#include <string>
#include <vector>

#include "src/stage/base/MULTI_STAGE_BASE.h"

class STAGE_TAISOFUKU : public MULTI_STAGE_BASE {
public:
    static constexpr const char* CLASS_NAME = "STAGE_TAISOFUKU";
    static StageScene::Rules sceneRules();
    static std::vector<std::string> requiredNames();

    STAGE_TAISOFUKU();

    void init() override;
    void advanceMoveAnim() override;
    void cameraRightMoveNotice() override;
    void cameraLeftMoveNotice() override;
    void cameraMoveEnd() override;

    static constexpr int ITEM_ERASER_DIRTY = 1;
    static constexpr int ITEM_CHALK = 2;
    static constexpr int ITEM_SUN = 3;
    static constexpr int ITEM_GYM_SUIT_WET = 4;
    static constexpr int ITEM_GYM_SUIT_DRY = 5;
    static constexpr int MAX_ITEM = 5;

    static constexpr int STAT_CHANGE_CLOTHES_WET = 2;
    static constexpr int STAT_CHANGE_CLOTHES_DRY = 3;
    static constexpr int STAT_CHANGE_CLOTHES_POWDER = 4;
    static constexpr int STAT_DRAWING_SUN = 5;
    static constexpr int STAT_SUN_SHINING = 6;
    static constexpr int STAT_GYM_CLOTHES_DRY = 8;
    static constexpr int STAT_END_BOCCHI_TOUR_1 = 101;
    static constexpr int STAT_END_BOCCHI_TOUR_2 = 102;
    static constexpr int STAT_END_SH_GYM_SUIT_WET = 103;
    static constexpr int STAT_END_SH_POWDER = 104;
    static constexpr int STAT_END_SH_PARTICIPATION1 = 201;
    static constexpr int STAT_END_SH_PARTICIPATION2 = 202;

    static constexpr int RESULT_SH_BOCCHI_TOUR = 1;
    static constexpr int RESULT_SH_GYM_SUIT_WET = 2;
    static constexpr int RESULT_SH_POWDER = 3;

protected:
    void duringPan() override;
    void stateStep(int state) override;
    void onTap(int tapCode) override;
    bool onDrop(ItemMC& item) override;
    bool onFadeDark(int from) override;
    void onFadeDelayEnd(int from) override;
    void onFadeCleared(int from) override;

private:
    static constexpr int TAP_DOOR = 2;
    static constexpr int TAP_ITEM_ERASER_DIRTY = 11;
    static constexpr int TAP_ITEM_CHALK = 12;
    static constexpr int TAP_ITEM_GYM_SUIT_WET = 14;
    static constexpr int TAP_ITEM_GYM_SUIT_DRY = 15;

    static constexpr const char* USE_CHALK_BLACKBOARD = "hitArea_useChalkBlackboard";
    static constexpr const char* USE_GYM_SUIT_WET_SH = "hitArea_useGymSuitWetSh";
    static constexpr const char* USE_GYM_SUIT_DRY_SH = "hitArea_useGymSuitDrySh";
    static constexpr const char* USE_GYM_SUIT_WET_POLE = "hitArea_useGymSuitWetPole";
    static constexpr const char* USE_SUN_SKY = "hitArea_useSunSky";
    static const StageChild<STAGE_TAISOFUKU> kChildren[];

    // Shows the set of the tile the camera stands on (or is panning to), hides the other.
    void bgAlignment();
    void startWipe(double from, int direction);
    void startGymClothesDry();
    // The closing step before every ending: the friends leave, the door opens, the bar goes down.
    void endOverheadProcess();
    // A clothes-changing reaction: the hero gives way to the clip.
    void startChange(const rt::MovieClipPtr& change, int state, bool tops);
    // One frame of a clothes-changing reaction; after its wait, the changed hero and the ending.
    void changeStep(const rt::MovieClipPtr& change, const char* bottomsSound, const rt::MovieClipPtr& equip,
                    const rt::MovieClipPtr& endClip, int endState, int card);
    // One frame of an ending's first clip: "HIDE_SH" hides the hero.
    std::string endingLabel(const rt::MovieClipPtr& endClip);

    rt::DisplayObjectPtr moveShadow, schoolSet, houseSet, shClothesButtoms, shClothesTops, door, itemEraserDirty,
        itemChalk, itemGymSuitWet, itemGymSuitDry;
    rt::MovieClipPtr shWhatLooking, shEquipWet, shEquipDry, shEquipPowder, changeWet, changeDry, changePowder,
        drawingSun, endBocchi1, endBocchi2, endGymSuitWet, endPowder, endParticipation1, endParticipation2, sun,
        strongSun, sunShining, gymClothesDry;
    int isPoleSetGymSuit = 0;
    int isSunlightShines = 0;
    double shadowLeftPoint = 0, shadowRightPoint = 0, shadowMoveLength = 0;
    double shadowMoveSpeed = 0, shadowMoveNum = 0;
    int bgAlignmentCheck = 0;
};
