/*
 * Runs the zombie stage as a small state machine on top of MULTI_STAGE_BASE. In STAT_RECEPTION
 * taps, drops and the start button change the scene, and some of them start a clip and enter a
 * state whose branch in stateStep follows that clip. dispSh points at the picture of the hero now
 * on screen, while shHydePosition and the two isShEquip flags decide which ending the alarm or the
 * start button leads to. A bite ending goes straight to its result; the escape goes into a fade,
 * whose hooks hand over to the dream clip.
 */
#include "src/stage/STAGE_ZOMBIE.h"

#include "Main.h"
#include "src/game/ItemMC.h"
#include "tessary/core/Log.h"

// A tap row joins a code and an area to the camera column it answers on; a drop row joins a target
// to its column. TAP_WAREHOUSE, for one, is refused while the camera is on CAMERA_1.
StageScene::Rules STAGE_ZOMBIE::sceneRules() {
    constexpr int CAMERA_1 = ConstantTag::CAMERA_1, CAMERA_2 = ConstantTag::CAMERA_2;
    return {.taps = {{TAP_LOCKER, "hitArea_locker", CAMERA_1},
                     {TAP_WAREHOUSE, "hitArea_warehouse", CAMERA_2},
                     {TAP_FIRE_HYDRANT, "hitArea_fireHydrant", CAMERA_1},
                     {TAP_ITEM_CARDBOARD, "hitArea_itemCardboard", CAMERA_2},
                     {TAP_ITEM_CARDBOARD_SH, "hitArea_itemCardboardSh", CAMERA_1},
                     {TAP_ITEM_MIRROR, "hitArea_itemMirror", CAMERA_1},
                     {TAP_ITEM_MIRROR_SH, "hitArea_itemMirrorSh", CAMERA_2}},
            .drops = {{USE_CARDBOARD_SH, CAMERA_1}, {USE_MIRROR_SH, CAMERA_2}},
            .labelPans = {{HIDE_HYDRANT_CARDBOARD, "CAMERA_MOVE_RIGHT", SNEAK_PAN_FRAMES}},
            .requiredLabels = {{HIDE_HYDRANT_CARDBOARD, "CAMERA_MOVE_RIGHT"}, {END_ESCAPE, "FADE_START"}},
            // The sounds played as a clip starts; its labels do not play them again.
            .codeSounds = {{"SE_SLIDE_DOOR_OPEN", "anim_warehouseDoorOpen"},
                           {"SE_FIRE_ALARM", "endAnim_shHideFireHydrantBittenYuto"}}};
}

using S = STAGE_ZOMBIE;
using enum Prep;
// Ties child names of the symbol to their preparation and, where one is given, to the member that
// holds the clip. bittenZombieEndAnim has no row, because startBite points it at one of the end
// clips.
const StageChild<S> S::kChildren[] = {
    {"dummy"}, {"mc_dummy2"}, {"hitArea_card"}, {"mc_fade", Fade}, {"mc_bg", Still},
    {"mc_shHideFireHydrant", Still, &S::shHideFireHydrant}, {"mc_shHidePillar", Hidden, &S::shHidePillar},
    {"mc_shHidePillarHaveMirror", Hidden, &S::shHidePillarHaveMirror},
    {"mc_shHideCardboard", Hidden, &S::shHideCardboard}, {"anim_shHideCardboard", Stopped, &S::hideCardboard},
    {HIDE_HYDRANT_CARDBOARD, Stopped, &S::hideHydrantCardboard}, {"anim_akiraStand", Playing, &S::dispAkira},
    {"anim_yutoStand", Playing, &S::dispYuto}, {"mc_guidLight", Still}, {"mc_exitLight", Still},
    {"mc_warehouse", Still}, {"mc_pillar", Still}, {"mc_locker", Still}, {"mc_lockerDoor", Still, &S::lockerDoor},
    {"mc_fireHydrant", Still}, {"anim_warehouseDoorOpen", Resting, &S::warehouseDoorOpen},
    {"mc_itemCardboard", Hidden, &S::itemCardboard}, {"mc_itemMirror", Hidden, &S::itemMirror},
    {"endAnim_shBittenYuto", Stopped, &S::endBittenYuto},
    {"endAnim_shHideCardboardBittenYuto", Stopped, &S::endCardboardBittenYuto},
    {"endAnim_shHideFireHydrantBittenYuto", Stopped, &S::endHydrantBittenYuto},
    {"endAnim_shBittenAkira", Stopped, &S::endBittenAkira}, {END_ESCAPE, Stopped, &S::endEscape},
    {"endAnim_dreamPunchLine", Stopped, &S::endDreamPunchLine}};

std::vector<std::string> STAGE_ZOMBIE::requiredNames() { return withRuleNames(namesOf(kChildren), sceneRules()); }

STAGE_ZOMBIE::STAGE_ZOMBIE() : MULTI_STAGE_BASE(CLASS_NAME, requiredNames(), sceneRules(), MAX_ITEM) {}

void STAGE_ZOMBIE::init() {
    // This has to come first: it binds shHideFireHydrant, which dispSh is given next, and puts the
    // handlers on the areas hidden below.
    initScene(kChildren);
    shHydePosition = BACK_FIRE_HYDRANT;
    dispSh = shHideFireHydrant;
    // These areas come into view as play goes on. The locker's waits until the hero is behind the
    // pillar, so the mirror cannot be reached while he is still at the hydrant.
    for (int tap : {TAP_LOCKER, TAP_ITEM_CARDBOARD, TAP_ITEM_CARDBOARD_SH, TAP_ITEM_MIRROR, TAP_ITEM_MIRROR_SH})
        showTapArea(tap, false);
    setStartButtonBmp("BMP_START_ZOMBIE");
    logStage("init() @ 開始。");
}

// ---- per frame ----

void STAGE_ZOMBIE::stateStep(int state) {
    switch (state) {
        case STAT_SH_HIDE_CARDBOARD:
            if (!watchClip(hideCardboard)) return;
            stopAnim(hideCardboard);
            dispSh = shHideCardboard;
            dispSh->setVisible(true);
            showTapArea(TAP_ITEM_CARDBOARD_SH);
            enableStartButton();
            logStage("stateStep() @ 段ボールをかぶった。");
            endReaction();
            return;
        case STAT_SH_YUTO_THROUGH:
            // labelSound gives the label only in the frame in which the clip enters it, so the pan
            // is asked for once.
            if (labelSound(hideHydrantCardboard) == "CAMERA_MOVE_RIGHT")
                labelCameraMove(ConstantTag::MOVE_RIGHT, SNEAK_PAN_FRAMES);
            if (!atLastFrame(hideHydrantCardboard)) return;
            // Hidden because its tap would swap dispSh back to the hydrant picture after the hero
            // has left.
            showTapArea(TAP_ITEM_CARDBOARD_SH, false);
            stopAnim(hideHydrantCardboard);
            dispSh = shHidePillar;
            dispSh->setVisible(true);
            showTapArea(TAP_LOCKER);
            // The box stays behind by the hydrant, out of reach.
            shHideCardboard->setVisible(true);
            endLabelCameraMove();
            dispStartButton();
            // The button walks with the hero: from here on it stands by the pillar.
            setStartButtonPosX(main->stageWidth);
            shHydePosition = BACK_PILLAR;
            logStage("stateStep() @ 柱の陰へ移った。");
            endReaction();
            return;
        case STAT_END_SH_BITTEN_ZINBIE:
            if (labelSound(bittenZombieEndAnim) == "ZOMBIE_BITE") playSe("SE_DISAPPOINTED");
            // labelSound has already played this frame's label, hence endAtLastFrame; watchEnding
            // would play it a second time.
            endAtLastFrame(bittenZombieEndAnim, ConstantTag::RESULT_BAD, resultType);
            return;
        case STAT_END_ESCAPE:
            // Its last frame is never waited for: the fade takes over.
            if (labelSound(endEscape) == "FADE_START") fadeStart();
            return;
        case STAT_END_DREAM_PUNCH_LINE:
            watchEnding(endDreamPunchLine, ConstantTag::RESULT_GOOD, 1);
            return;
        default:
            return;
    }
}

// In the dark the dream clip is laid, still, over the stopped escape; it starts once the
// overlay has cleared.
bool STAGE_ZOMBIE::onFadeDark(int from) {
    // True holds the dark for a second (fps frames) before the overlay starts to clear; false goes
    // straight on to clearing. fadeFrame has just stopped the clips, so the dream clip is shown
    // here without being started.
    if (from != STAT_END_ESCAPE) return false;
    endDreamPunchLine->setVisible(true);
    return true;
}

void STAGE_ZOMBIE::onFadeCleared(int from) {
    if (from != STAT_END_ESCAPE) return;
    startAnim(endDreamPunchLine);
    // Naming a state here keeps fadeFrame from going back to STAT_END_ESCAPE, where stateStep
    // would be watching the stopped escape clip.
    changeAnimStat(STAT_END_DREAM_PUNCH_LINE);
    logStage("onFadeCleared() @ 夢オチ。");
}

void STAGE_ZOMBIE::startBite(const rt::MovieClipPtr& endClip, int card, int resultNo) {
    // Set before the state changes, because the STAT_END_SH_BITTEN_ZINBIE branch watches whichever
    // clip is held here. resultNo is kept in resultType, which that branch hands on to the result.
    bittenZombieEndAnim = endClip;
    startEnding(bittenZombieEndAnim, card, STAT_END_SH_BITTEN_ZINBIE, resultNo);
    logStage("ending @ " + endClip->name());
}

// ---- taps ----

void STAGE_ZOMBIE::onTap(int tapCode) {
    switch (tapCode) {
        case TAP_LOCKER:
            toggleItemSwitch(lockerDoor, ITEM_MIRROR, itemMirror, tapAreaOf(TAP_ITEM_MIRROR),
                             "SE_LOCKER_OPEN", "SE_LOCKER_CLOSE");
            break;
        case TAP_WAREHOUSE:
            showTapArea(TAP_WAREHOUSE, false);
            itemCardboard->setVisible(true);
            showTapArea(TAP_ITEM_CARDBOARD);
            startAnim(warehouseDoorOpen);
            playSe("SE_SLIDE_DOOR_OPEN");
            break;
        case TAP_FIRE_HYDRANT:
            // The alarm can be pressed once: its area is hidden here and not shown again.
            // isShEquipCardboard is already 1 when the box clip starts, but no tap gets here
            // before that clip ends, as runFrame drops taps outside STAT_RECEPTION.
            if (shHydePosition != BACK_FIRE_HYDRANT) break;
            dispSh->setVisible(false);
            dispYuto->setVisible(false);
            showTapArea(TAP_FIRE_HYDRANT, false);
            if (isShEquipCardboard > 0) {
                showTapArea(TAP_ITEM_MIRROR_SH, false);
                startReaction(hideHydrantCardboard, STAT_SH_YUTO_THROUGH);
                hideStartButton();
                logStage("onTap() @ 段ボールで火災報知器。");
            } else {
                startBite(endHydrantBittenYuto, ConstantTag::STICKER_BAD3, RESULT_SH_BITTEN_YUTO);
            }
            playSe("SE_FIRE_ALARM");
            break;
        case TAP_ITEM_CARDBOARD:
            // The box can be reached only once the door has slid open.
            if (warehouseDoorOpen->isPlaying()) break;
            pickUpItem(ITEM_CARDBOARD, itemCardboard, tapAreaOf(TAP_ITEM_CARDBOARD));
            break;
        case TAP_ITEM_CARDBOARD_SH:
            if (!obtainItem(ITEM_CARDBOARD)) break;
            swapRole(dispSh, shHideFireHydrant);
            showTapArea(TAP_ITEM_CARDBOARD_SH, false);
            isShEquipCardboard = 0;
            break;
        case TAP_ITEM_MIRROR:
            pickUpItem(ITEM_MIRROR, itemMirror, tapAreaOf(TAP_ITEM_MIRROR));
            break;
        case TAP_ITEM_MIRROR_SH:
            if (!obtainItem(ITEM_MIRROR)) break;
            swapRole(dispSh, shHidePillar);
            showTapArea(TAP_ITEM_MIRROR_SH, false);
            isShEquipMirror = 0;
            break;
        default:
            break;
    }
}

// ---- drops ----

bool STAGE_ZOMBIE::onDrop(ItemMC& item) {
    // hitCheck calls this in STAT_RECEPTION only, so nothing can be dropped while the box clip
    // runs. True means the item was put to use; false, that nothing changed.
    switch (item.itemNo()) {
        case ITEM_CARDBOARD:
            if (!isDropOn(USE_CARDBOARD_SH, item)) return false;
            isShEquipCardboard = 1;
            dispSh->setVisible(false);
            startReaction(hideCardboard, STAT_SH_HIDE_CARDBOARD);
            // Dimmed and untappable while the box goes on.
            disableStartButton();
            return true;
        case ITEM_MIRROR:
            if (!isDropOn(USE_MIRROR_SH, item)) return false;
            isShEquipMirror = 1;
            swapRole(dispSh, shHidePillarHaveMirror);
            showTapArea(TAP_ITEM_MIRROR_SH);
            playSe("SE_HAVE");
            return true;
        default:
            return false;
    }
}

// ---- the start button: the hero walks on ----

bool STAGE_ZOMBIE::goToStartGame() {
    // True means the walk has begun. Each ending below leaves STAT_RECEPTION, so a second press
    // gets false.
    if (animStat != STAT_RECEPTION) return false;
    dispSh->setVisible(false);
    endFooterDown();
    playSe("SE_MOTIVATION");
    if (shHydePosition == BACK_FIRE_HYDRANT) {
        dispYuto->setVisible(false);
        if (isShEquipCardboard > 0)
            startBite(endCardboardBittenYuto, ConstantTag::STICKER_BAD2, RESULT_SH_BITTEN_YUTO);
        else
            startBite(endBittenYuto, ConstantTag::STICKER_BAD1, RESULT_SH_BITTEN_YUTO);
    } else {
        dispAkira->setVisible(false);
        if (isShEquipMirror > 0) {
            // No result number is passed: stateStep gives the dream ending its number, 1, when
            // that clip finishes.
            startEnding(endEscape, ConstantTag::STICKER_GOOD, STAT_END_ESCAPE);
            logStage("ending @ endAnim_shEscape");
        } else {
            startBite(endBittenAkira, ConstantTag::STICKER_BAD4, RESULT_SH_BITTEN_AKIRA);
        }
    }
    return true;
}

void STAGE_ZOMBIE::remove() {
    // startBite set this reference outside kChildren, so it is let go here.
    bittenZombieEndAnim = nullptr;
    MULTI_STAGE_BASE::remove();
}
