#pragma once
// Stage 20: the hero hides from two zombies, Yuto by the fire hydrant (column 1) and Akira
// by the pillar (column 2); the start button makes him walk on from where he hides.
// From the hydrant that always ends in Yuto's bite, and so does the hydrant's fire alarm
// pressed without a cover. Under the box from the warehouse the alarm draws Yuto away
// while the hero sneaks to the pillar (the camera follows him). From the pillar, walking
// on without the mirror from the locker ends in Akira's bite; with it the hero escapes,
// and behind a fade to dark it all turns out to be a dream (GOOD).
#include <string>
#include <vector>

#include "src/stage/base/MULTI_STAGE_BASE.h"

class STAGE_ZOMBIE : public MULTI_STAGE_BASE {
public:
    static constexpr const char* CLASS_NAME = "STAGE_ZOMBIE";
    static StageScene::Rules sceneRules();
    static std::vector<std::string> requiredNames();

    STAGE_ZOMBIE();

    void init() override;
    bool goToStartGame() override;
    void remove() override;

    static constexpr int ITEM_CARDBOARD = 1;
    static constexpr int ITEM_MIRROR = 2;
    static constexpr int MAX_ITEM = 2;

    static constexpr int STAT_SH_HIDE_CARDBOARD = 1;
    static constexpr int STAT_SH_YUTO_THROUGH = 2;
    static constexpr int STAT_END_SH_BITTEN_ZINBIE = 101;
    static constexpr int STAT_END_ESCAPE = 201;
    static constexpr int STAT_END_DREAM_PUNCH_LINE = 202;

    static constexpr int RESULT_SH_BITTEN_YUTO = 1;
    static constexpr int RESULT_SH_BITTEN_AKIRA = 2;

    static constexpr int BACK_FIRE_HYDRANT = 1;
    static constexpr int BACK_PILLAR = 2;

    // ---- play state (public: read by tests) ----
    int shHydePosition = BACK_FIRE_HYDRANT;
    int isShEquipCardboard = 0;
    int isShEquipMirror = 0;

protected:
    void stateStep(int state) override;
    void onTap(int tapCode) override;
    bool onDrop(ItemMC& item) override;
    bool onFadeDark(int from) override;
    void onFadeCleared(int from) override;

private:
    static constexpr int TAP_LOCKER = 1;
    static constexpr int TAP_WAREHOUSE = 2;
    static constexpr int TAP_FIRE_HYDRANT = 3;
    static constexpr int TAP_ITEM_CARDBOARD = 11;
    static constexpr int TAP_ITEM_CARDBOARD_SH = 12;
    static constexpr int TAP_ITEM_MIRROR = 13;
    static constexpr int TAP_ITEM_MIRROR_SH = 14;

    static constexpr int LOCKER_DOOR_CLOSE = 1;
    static constexpr int LOCKER_DOOR_OPEN = 2;

    // The fire-alarm reaction's pan to the pillar, in frames at constant speed.
    static constexpr int SNEAK_PAN_FRAMES = 36;

    // One of the bite endings, which share one state and watch the clip chosen here.
    void startBite(const rt::MovieClipPtr& endClip, int card, int resultNo);

    static constexpr const char* USE_CARDBOARD_SH = "hitArea_useCardboardSh";
    static constexpr const char* USE_MIRROR_SH = "hitArea_useMirrorSh";
    static constexpr const char* HIDE_HYDRANT_CARDBOARD = "anim_shHideFireHydrantCardboard";
    static constexpr const char* END_ESCAPE = "endAnim_shEscape";
    static const StageChild<STAGE_ZOMBIE> kChildren[];

    rt::MovieClipPtr bittenZombieEndAnim;
    rt::MovieClipPtr shHideFireHydrant, shHidePillar, shHidePillarHaveMirror, shHideCardboard, hideCardboard,
        hideHydrantCardboard, lockerDoor, warehouseDoorOpen, itemCardboard, itemMirror;
    rt::MovieClipPtr endBittenYuto, endCardboardBittenYuto, endHydrantBittenYuto, endBittenAkira, endEscape,
        endDreamPunchLine;
};
