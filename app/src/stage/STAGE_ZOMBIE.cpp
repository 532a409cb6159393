#include "src/stage/STAGE_ZOMBIE.h"

#include "Main.h"
#include "src/game/ItemMC.h"
#include "tessary/core/Log.h"

namespace {
constexpr const char* kEndClips[] = {"endAnim_shBittenYuto",  "endAnim_shHideCardboardBittenYuto",
                                     "endAnim_shHideFireHydrantBittenYuto", "endAnim_shBittenAkira",
                                     "endAnim_shEscape",      "endAnim_dreamPunchLine"};

}  // namespace

StageScene::Rules STAGE_ZOMBIE::sceneRules() {
    constexpr int CAMERA_1 = ConstantTag::CAMERA_1, CAMERA_2 = ConstantTag::CAMERA_2;
    return {.taps = {{TAP_LOCKER, "hitArea_locker", CAMERA_1},
                     {TAP_WAREHOUSE, "hitArea_warehouse", CAMERA_2},
                     {TAP_FIRE_HYDRANT, "hitArea_fireHydrant", CAMERA_1},
                     {TAP_ITEM_CARDBOARD, "hitArea_itemCardboard", CAMERA_2},
                     {TAP_ITEM_CARDBOARD_SH, "hitArea_itemCardboardSh", CAMERA_1},
                     {TAP_ITEM_MIRROR, "hitArea_itemMirror", CAMERA_1},
                     {TAP_ITEM_MIRROR_SH, "hitArea_itemMirrorSh", CAMERA_2}},
            .drops = {{"hitArea_useCardboardSh", CAMERA_1}, {"hitArea_useMirrorSh", CAMERA_2}},
            .labelPans = {{"anim_shHideFireHydrantCardboard", "CAMERA_MOVE_RIGHT", SNEAK_PAN_FRAMES}},
            .requiredLabels = {{"anim_shHideFireHydrantCardboard", "CAMERA_MOVE_RIGHT"},
                               {"endAnim_shEscape", "FADE_START"}}};
}

std::vector<std::string> STAGE_ZOMBIE::requiredNames() {
    std::vector<std::string> names = {
        "dummy", "mc_dummy2", "hitArea_card", "mc_fade", "mc_bg", "mc_shHideFireHydrant", "mc_shHideCardboard",
        "mc_shHidePillar", "mc_shHidePillarHaveMirror", "anim_shHideCardboard", "anim_shHideFireHydrantCardboard",
        "anim_yutoStand", "anim_akiraStand", "mc_guidLight", "mc_exitLight", "mc_warehouse", "mc_pillar", "mc_locker",
        "mc_fireHydrant", "mc_lockerDoor", "anim_warehouseDoorOpen", "mc_itemCardboard", "mc_itemMirror"};
    names.insert(names.end(), std::begin(kEndClips), std::end(kEndClips));
    return withRuleNames(names, sceneRules());
}

STAGE_ZOMBIE::STAGE_ZOMBIE() : MULTI_STAGE_BASE(CLASS_NAME, requiredNames(), sceneRules(), MAX_ITEM) {}

void STAGE_ZOMBIE::init() {
    initScene();
    stillPictures({"mc_bg", "mc_shHideFireHydrant", "mc_shHidePillar", "mc_shHidePillarHaveMirror",
                   "mc_shHideCardboard"});
    hideChildren({"mc_shHidePillar", "mc_shHidePillarHaveMirror", "mc_shHideCardboard"});
    stopAnims({"anim_shHideCardboard", "anim_shHideFireHydrantCardboard"});
    startAnims({"anim_akiraStand", "anim_yutoStand"});
    stillPictures({"mc_guidLight", "mc_exitLight", "mc_warehouse", "mc_pillar", "mc_locker", "mc_lockerDoor",
                   "mc_fireHydrant"});
    setStopAnim(clip("anim_warehouseDoorOpen"), true);
    stillPictures({"mc_itemCardboard", "mc_itemMirror"});
    for (const char* name : kEndClips) setStopAnim(clip(name));

    shHydePosition = BACK_FIRE_HYDRANT;
    dispSh = clip("mc_shHideFireHydrant");
    dispAkira = clip("anim_akiraStand");
    dispYuto = clip("anim_yutoStand");

    hideChildren({"mc_itemCardboard", "mc_itemMirror", "hitArea_locker", "hitArea_itemCardboard",
                  "hitArea_itemCardboardSh", "hitArea_itemMirror", "hitArea_itemMirrorSh"});
    setStartButtonBmp("BMP_START_ZOMBIE");
    logStage("init() @ 開始。");
}

// ---- per frame ----

void STAGE_ZOMBIE::stateStep(int state) {
    switch (state) {
        case STAT_SH_HIDE_CARDBOARD: {
            auto anim = clip("anim_shHideCardboard");
            labelSound(anim);
            if (!atLastFrame(anim)) return;
            stopAnim(anim);
            dispSh = clip("mc_shHideCardboard");
            dispSh->setVisible(true);
            showChild("hitArea_itemCardboardSh");
            enableStartButton();
            logStage("stateStep() @ 段ボールをかぶった。");
            endReaction();
            return;
        }
        case STAT_SH_YUTO_THROUGH: {
            auto anim = clip("anim_shHideFireHydrantCardboard");
            if (labelSound(anim) == "CAMERA_MOVE_RIGHT") labelCameraMove(ConstantTag::MOVE_RIGHT, SNEAK_PAN_FRAMES);
            if (!atLastFrame(anim)) return;
            showChild("hitArea_itemCardboardSh", false);
            stopAnim(anim);
            dispSh = clip("mc_shHidePillar");
            dispSh->setVisible(true);
            showChild("hitArea_locker");
            // The box stays behind by the hydrant, out of reach.
            showChild("mc_shHideCardboard");
            endLabelCameraMove();
            dispStartButton();
            // The button walks with the hero: from here on it stands by the pillar.
            setStartButtonPosX(main->stageWidth);
            shHydePosition = BACK_PILLAR;
            logStage("stateStep() @ 柱の陰へ移った。");
            endReaction();
            return;
        }
        case STAT_END_SH_BITTEN_ZINBIE:
            if (labelSound(bittenZombieEndAnim) == "ZOMBIE_BITE") playSe("SE_DISAPPOINTED");
            endAtLastFrame(bittenZombieEndAnim, ConstantTag::RESULT_BAD, resultType);
            return;
        case STAT_END_ESCAPE:
            // Its last frame is never waited for: the fade takes over.
            if (labelSound(clip("endAnim_shEscape")) == "FADE_START") fadeStart();
            return;
        case STAT_END_DREAM_PUNCH_LINE: {
            auto dream = clip("endAnim_dreamPunchLine");
            labelSound(dream);
            endAtLastFrame(dream, ConstantTag::RESULT_GOOD, 1);
            return;
        }
        default:
            return;
    }
}

// In the dark the dream clip is laid, still, over the stopped escape; it starts once the
// overlay has cleared.
bool STAGE_ZOMBIE::onFadeDark(int from) {
    if (from != STAT_END_ESCAPE) return false;
    showChild("endAnim_dreamPunchLine");
    return true;
}

void STAGE_ZOMBIE::onFadeCleared(int from) {
    if (from != STAT_END_ESCAPE) return;
    startAnim(clip("endAnim_dreamPunchLine"));
    changeAnimStat(STAT_END_DREAM_PUNCH_LINE);
    logStage("onFadeCleared() @ 夢オチ。");
}

void STAGE_ZOMBIE::startBite(const char* endClip, int card, int resultNo) {
    bittenZombieEndAnim = clip(endClip);
    startEnding(bittenZombieEndAnim, card, STAT_END_SH_BITTEN_ZINBIE, resultNo);
    logStage(std::string("ending @ ") + endClip);
}

// ---- taps ----

void STAGE_ZOMBIE::onTap(int tapCode) {
    switch (tapCode) {
        case TAP_LOCKER:
            toggleItemSwitch(clip("mc_lockerDoor"), ITEM_MIRROR, "mc_itemMirror", "hitArea_itemMirror",
                             "SE_LOCKER_OPEN", "SE_LOCKER_CLOSE");
            break;
        case TAP_WAREHOUSE:
            showChild("hitArea_warehouse", false);
            showChild("mc_itemCardboard");
            showChild("hitArea_itemCardboard");
            startAnim(clip("anim_warehouseDoorOpen"));
            playSe("SE_SLIDE_DOOR_OPEN");
            break;
        case TAP_FIRE_HYDRANT:
            if (shHydePosition != BACK_FIRE_HYDRANT) break;
            dispSh->setVisible(false);
            dispYuto->setVisible(false);
            showChild("hitArea_fireHydrant", false);
            if (isShEquipCardboard > 0) {
                showChild("hitArea_itemMirrorSh", false);
                startReaction(clip("anim_shHideFireHydrantCardboard"), STAT_SH_YUTO_THROUGH);
                hideStartButton();
                logStage("onTap() @ 段ボールで火災報知器。");
            } else {
                startBite("endAnim_shHideFireHydrantBittenYuto", ConstantTag::STICKER_BAD3, RESULT_SH_BITTEN_YUTO);
            }
            playSe("SE_FIRE_ALARM");
            break;
        case TAP_ITEM_CARDBOARD:
            // The box can be reached only once the door has slid open.
            if (clip("anim_warehouseDoorOpen")->isPlaying()) break;
            pickUpItem(ITEM_CARDBOARD, "mc_itemCardboard", "hitArea_itemCardboard");
            break;
        case TAP_ITEM_CARDBOARD_SH:
            if (!obtainItem(ITEM_CARDBOARD)) break;
            swapRole(dispSh, clip("mc_shHideFireHydrant"));
            showChild("hitArea_itemCardboardSh", false);
            isShEquipCardboard = 0;
            break;
        case TAP_ITEM_MIRROR:
            pickUpItem(ITEM_MIRROR, "mc_itemMirror", "hitArea_itemMirror");
            break;
        case TAP_ITEM_MIRROR_SH:
            if (!obtainItem(ITEM_MIRROR)) break;
            swapRole(dispSh, clip("mc_shHidePillar"));
            showChild("hitArea_itemMirrorSh", false);
            isShEquipMirror = 0;
            break;
        default:
            break;
    }
}

// ---- drops ----

bool STAGE_ZOMBIE::onDrop(ItemMC& item) {
    switch (item.itemNo()) {
        case ITEM_CARDBOARD:
            if (!isDropOn("hitArea_useCardboardSh", item)) return false;
            isShEquipCardboard = 1;
            dispSh->setVisible(false);
            startReaction(clip("anim_shHideCardboard"), STAT_SH_HIDE_CARDBOARD);
            // Dimmed and untappable while the box goes on.
            disableStartButton();
            return true;
        case ITEM_MIRROR:
            if (!isDropOn("hitArea_useMirrorSh", item)) return false;
            isShEquipMirror = 1;
            swapRole(dispSh, clip("mc_shHidePillarHaveMirror"));
            showChild("hitArea_itemMirrorSh");
            playSe("SE_HAVE");
            return true;
        default:
            return false;
    }
}

// ---- the start button: the hero walks on ----

bool STAGE_ZOMBIE::goToStartGame() {
    if (animStat != STAT_RECEPTION) return false;
    dispSh->setVisible(false);
    endFooterDown();
    playSe("SE_MOTIVATION");
    if (shHydePosition == BACK_FIRE_HYDRANT) {
        dispYuto->setVisible(false);
        if (isShEquipCardboard > 0)
            startBite("endAnim_shHideCardboardBittenYuto", ConstantTag::STICKER_BAD2, RESULT_SH_BITTEN_YUTO);
        else
            startBite("endAnim_shBittenYuto", ConstantTag::STICKER_BAD1, RESULT_SH_BITTEN_YUTO);
    } else {
        dispAkira->setVisible(false);
        if (isShEquipMirror > 0) {
            startEnding(clip("endAnim_shEscape"), ConstantTag::STICKER_GOOD, STAT_END_ESCAPE);
            logStage("ending @ endAnim_shEscape");
        } else {
            startBite("endAnim_shBittenAkira", ConstantTag::STICKER_BAD4, RESULT_SH_BITTEN_AKIRA);
        }
    }
    return true;
}

void STAGE_ZOMBIE::remove() {
    bittenZombieEndAnim = nullptr;
    MULTI_STAGE_BASE::remove();
}
