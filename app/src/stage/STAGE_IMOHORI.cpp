/*
 * Plays a two-column puzzle in which flags record what has been done and tap areas appear as steps
 * are completed. onTap and onDrop start clips, and those that hold up play set a state that
 * stateStep watches to the end before it unlocks the next step. The chain runs from Akira's pull
 * and the open window, in either order, to the headmaster's turn, the wig, the key and the scoop.
 * Digging a seedling picks the ending, and for the big one isShHaveScoop decides between good and
 * bad. The disp pointers name the picture in use now, so they must follow each swap.
 */
#include "src/stage/STAGE_IMOHORI.h"

#include "Main.h"
#include "src/game/ItemMC.h"
#include "tessary/core/Log.h"

// Ties each tap code to its hit area and to the camera column it belongs to. requiredNames merges
// these hit areas and the drop targets with the clip names, which is why kChildren lists none of
// them.
StageScene::Rules STAGE_IMOHORI::sceneRules() {
    constexpr int CAMERA_1 = ConstantTag::CAMERA_1, CAMERA_2 = ConstantTag::CAMERA_2;
    // The key counts wherever its target lies on screen; the scoop has a guard of its own.
    return {.taps = {{TAP_SEEDLING_SMALL, "hitArea_seedlingSmall", CAMERA_1},
                     {TAP_SEEDLING_WORM, "hitArea_seedlingWormEaten", CAMERA_1},
                     {TAP_SEEDLING_BIG, "hitArea_seedlingBig", CAMERA_1},
                     {TAP_SEEDLING_STRANGE, "hitArea_seedlingStrange", CAMERA_2},
                     {TAP_WAREHOUSE_DOOR, "hitArea_warehouseDoor", CAMERA_1},
                     {TAP_WINDOW, "hitArea_window", CAMERA_2},
                     {TAP_WIG, "hitArea_wig", CAMERA_2},
                     {TAP_ITEM_KEY, "hitArea_itemKey", CAMERA_2},
                     {TAP_ITEM_SCOOP, "hitArea_itemScoop", CAMERA_1}},
            .drops = {{USE_KEY_WAREHOUSE}, {USE_SCOOP_SH}},
            // The sounds played as a clip starts; its labels do not play them again.
            .codeSounds = {{"SE_MUSTER_STRENGTH", "anim_akiraPulledOut"},
                           {"SE_CLOTH_BASATTO", "anim_headmasterWigFall"},
                           {"SE_CLOTH_BASATTO", "anim_headmasterWigFallNoKey"},
                           {"SE_DOOR_WONT_OPEN", "anim_warehouseDoorNotOpen"},
                           {"SE_KEY_OPEN", "anim_warehouseDoorOpen"},
                           {"SE_WINDOW_MOVE", "anim_windowClose"},
                           {"SE_WINDOW_OPEN", "anim_windowOpen"}}};
}

using S = STAGE_IMOHORI;
using enum Prep;
const StageChild<S> S::kChildren[] = {
    {"dummy"}, {"mc_dummy2"}, {"mc_fade", Fade}, {"mc_bg", Still}, {"mc_warehouse", Still}, {"mc_diggedPotato", Still},
    {"mc_shSquat", Still, &S::dispSh}, {"mc_shSquatHaveScoop", Hidden, &S::shSquatHaveScoop},
    {"mc_akiraStand", Still, &S::dispAkira}, {"mc_headmasterBackView", Still, &S::dispHeadmaster},
    {"mc_headmasterStand", Hidden, &S::headmasterStand}, {"mc_wig", Hidden, &S::wig},
    {"mc_seedlingSmall", Still, &S::seedlingSmall}, {"mc_seedlingWormEaten", Still, &S::seedlingWorm},
    {"mc_seedlingBig", Still, &S::seedlingBig}, {"mc_seedlingStrange", Still, &S::seedlingStrange},
    {"mc_stungScoop", Hidden, &S::stungScoop}, {"mc_itemScoop", Hidden, &S::itemScoop},
    {"mc_itemKey", Hidden, &S::itemKey}, {"anim_yutoStandFirm", Playing, &S::dispYuto},
    {"anim_warehouseDoorNotOpen", Resting, &S::doorNotOpen}, {"anim_windowOpen", Resting, &S::windowOpen},
    {"anim_akiraPulledOut", Stopped, &S::akiraPulledOut}, {"anim_headmasterNotice", Stopped, &S::headmasterNotice},
    {"anim_headmasterWigFall", Stopped, &S::wigFall}, {"anim_headmasterWigFallNoKey", Stopped, &S::wigFallNoKey},
    {"anim_warehouseDoorOpen", Stopped, &S::doorOpen}, {"anim_windowClose", Stopped, &S::windowClose},
    {"endAnim_seedlingWorm", Stopped, &S::endWorm}, {"endAnim_seedlingSmall", Stopped, &S::endSmall},
    {"endAnim_seedlingBig", Stopped, &S::endBig}, {"endAnim_shGetBigPotato", Stopped, &S::endBigPotato}};

std::vector<std::string> STAGE_IMOHORI::requiredNames() { return withRuleNames(namesOf(kChildren), sceneRules()); }

STAGE_IMOHORI::STAGE_IMOHORI() : MULTI_STAGE_BASE(CLASS_NAME, requiredNames(), sceneRules(), MAX_ITEM) {}

void STAGE_IMOHORI::init() {
    initScene(kChildren);
    // The opening clip at rest stands for the closed window, so windowAnim points to it while
    // isWindowOpen is 0. tapWindow dereferences windowAnim at once, so it must be set before the
    // first tap.
    windowAnim = windowOpen;
    // These areas wait for an earlier step: the big seedling for Akira's pull, the wig for the
    // headmaster's turn, the key for the first wig fall, and the scoop for the opened warehouse.
    for (int tap : {TAP_SEEDLING_BIG, TAP_WIG, TAP_ITEM_KEY, TAP_ITEM_SCOOP}) showTapArea(tap, false);
    logStage("init() @ 開始。");
}

// Reached from stateStep by whichever of the two conditions, open window or pulled seedling, is
// met last. The window's tap area goes away for good, so the window stays open from here on.
void STAGE_IMOHORI::startHeadmasterNotice() {
    isHeadmasterSee = 1;
    showTapArea(TAP_WINDOW, false);
    dispHeadmaster->setVisible(false);
    // The arrows stay hidden from the reaction that led here to the end of the turn.
    startReaction(headmasterNotice, STAT_HEADMASTER_NOTICE, false);
    logStage("stateStep() @ 校長先生が振り向く。");
}

void STAGE_IMOHORI::stateStep(int state) {
    switch (state) {
        case STAT_WINDOW_MOVE:
            // The window's labels are not sounds.
            if (!atLastFrame(windowAnim)) return;
            // isWindowOpen was flipped at the tap, so it already tells which way the window has
            // just moved. If the window is opened before the pull, isAkiraPulledOut is still 0 and
            // the reaction simply ends; the pull then starts the turn itself.
            if (isWindowOpen && !isHeadmasterSee && isAkiraPulledOut) startHeadmasterNotice();
            else endReaction();
            return;
        case STAT_AKIRA_PULLED_OUT:
            if (!watchClip(akiraPulledOut)) return;
            // The clip stays on its last frame: it now shows both friends.
            isAkiraPulledOut = 1;
            showTapArea(TAP_SEEDLING_BIG);
            if (isWindowOpen) startHeadmasterNotice();
            else endReaction();
            return;
        case STAT_HEADMASTER_NOTICE:
            if (!watchClip(headmasterNotice)) return;
            stopAnim(headmasterNotice);
            wig->setVisible(true);
            dispHeadmaster = headmasterStand;
            dispHeadmaster->setVisible(true);
            showTapArea(TAP_WIG);
            endReaction();
            return;
        case STAT_HEADMASTER_WIG_FALL:
            if (!watchClip(wigFallAnim)) return;
            stopAnim(wigFallAnim);
            // The headmaster and his wig are put back and the wig's tap area was never hidden, so
            // the gag can be repeated. isFallKey lets the key drop the first time only.
            dispHeadmaster->setVisible(true);
            wig->setVisible(true);
            if (isFallKey == 0) {
                isFallKey = 1;
                itemKey->setVisible(true);
                showTapArea(TAP_ITEM_KEY);
                logStage("stateStep() @ 鍵が落ちた。");
            }
            endReaction();
            return;
        case STAT_END_BAD:
            // The bad endings share this state, and dispEndAnim tells which clip is running.
            watchEnding(dispEndAnim, ConstantTag::RESULT_BAD, resultType);
            return;
        case STAT_END_GET_BIG_POTATO:
            watchEnding(endBigPotato, ConstantTag::RESULT_GOOD, 1);
            return;
        default:
            return;
    }
}

// Common path for the small and worm-eaten seedlings. The hero and the plant are hidden because
// the ending clip takes their place.
void STAGE_IMOHORI::digBad(const rt::MovieClipPtr& seedling, const rt::MovieClipPtr& endClip, int resultNo, int card) {
    dispSh->setVisible(false);
    seedling->setVisible(false);
    dispEndAnim = endClip;
    startEnding(dispEndAnim, card, STAT_END_BAD, resultNo);
    // The scoop changes only the picture and adds a sound here; the card and the result stay those
    // the caller passed.
    if (isShHaveScoop) {
        stungScoop->setVisible(true);
        playSe("SE_DIG_SCOOP");
    }
    moveButtonHideCheck();
    playSe("SE_MUSTER_STRENGTH");
    logStage("onTap() @ " + endClip->name());
}

void STAGE_IMOHORI::tapWindow() {
    // A tap while the window is still moving is ignored, so the flag cannot flip twice during one
    // clip.
    if (windowAnim->isPlaying()) return;
    // The old clip must be stopped while windowAnim still points to it, since the branches below
    // may point it at the other one.
    stopAnim(windowAnim);
    if (isWindowOpen) {
        isWindowOpen = 0;
        windowAnim = windowClose;
        playSe("SE_WINDOW_MOVE");
    } else {
        isWindowOpen = 1;
        windowAnim = windowOpen;
        playSe("SE_WINDOW_OPEN");
    }
    startReaction(windowAnim, STAT_WINDOW_MOVE);
    logStage(isWindowOpen ? "onTap() @ 窓を開けた。" : "onTap() @ 窓を閉めた。");
}

void STAGE_IMOHORI::onTap(int tapCode) {
    switch (tapCode) {
        case TAP_SEEDLING_SMALL:
            digBad(seedlingSmall, endSmall, RESULT_BAD_SMALL, ConstantTag::STICKER_BAD2);
            break;
        case TAP_SEEDLING_WORM:
            digBad(seedlingWorm, endWorm, RESULT_BAD_WORM, ConstantTag::STICKER_BAD1);
            break;
        case TAP_SEEDLING_BIG:
            dispSh->setVisible(false);
            seedlingBig->setVisible(false);
            // The tap area for this seedling appears only after Akira's pull, so akiraPulledOut is
            // standing in for both friends at this point. The good ending takes that clip down
            // first; digging by hand leaves it in place.
            if (isShHaveScoop) {
                stopAnim(akiraPulledOut);
                startEnding(endBigPotato, ConstantTag::STICKER_GOOD, STAT_END_GET_BIG_POTATO);
                logStage("onTap() @ endAnim_shGetBigPotato");
            } else {
                dispEndAnim = endBig;
                startEnding(dispEndAnim, ConstantTag::STICKER_BAD3, STAT_END_BAD, RESULT_BAD_BIG);
                logStage("onTap() @ endAnim_seedlingBig");
            }
            moveButtonHideCheck();
            break;
        case TAP_SEEDLING_STRANGE:
            // The pulling clip shows both friends, so their separate pictures go. Hiding the tap
            // area as well makes the pull, and the gag card reserved with it, happen once.
            for (const auto& friendClip : {dispAkira, dispYuto}) friendClip->setVisible(false);
            seedlingStrange->setVisible(false);
            showTapArea(TAP_SEEDLING_STRANGE, false);
            // Not an ending: the bar stays up, and the card comes with whatever ending follows.
            addReservationCard(STICKER_NETA1);
            startReaction(akiraPulledOut, STAT_AKIRA_PULLED_OUT);
            playSe("SE_MUSTER_STRENGTH");
            logStage("onTap() @ アキラが変な苗を抜いた。");
            break;
        case TAP_WAREHOUSE_DOOR:
            // Tapping again while the door rattles does not restart the clip. The rattle sets no
            // state, so play goes on around it.
            if (doorNotOpen->isPlaying()) break;
            startAnim(doorNotOpen);
            playSe("SE_DOOR_WONT_OPEN");
            break;
        case TAP_WINDOW:
            tapWindow();
            break;
        case TAP_WIG:
            dispHeadmaster->setVisible(false);
            wig->setVisible(false);
            // isFallKey turns 1 only when the first fall has ended, so the first tap gets the clip
            // with the key and later taps the one without it.
            wigFallAnim = isFallKey == 0 ? wigFall : wigFallNoKey;
            startReaction(wigFallAnim, STAT_HEADMASTER_WIG_FALL);
            playSe("SE_CLOTH_BASATTO");
            break;
        case TAP_ITEM_KEY:
            pickUpItem(ITEM_KEY, itemKey, tapAreaOf(TAP_ITEM_KEY));
            break;
        case TAP_ITEM_SCOOP:
            pickUpItem(ITEM_SCOOP, itemScoop, tapAreaOf(TAP_ITEM_SCOOP));
            break;
        default:
            break;
    }
}

bool STAGE_IMOHORI::onDrop(ItemMC& item) {
    switch (item.itemNo()) {
        case ITEM_KEY:
            if (!isDropOn(USE_KEY_WAREHOUSE, item)) return false;
            // The door may still be rattling when the key is dropped. Its clip is stopped and its
            // tap area removed before the opening clip starts, and the scoop can be taken without
            // waiting for that clip.
            stopAnim(doorNotOpen);
            showTapArea(TAP_WAREHOUSE_DOOR, false);
            itemScoop->setVisible(true);
            showTapArea(TAP_ITEM_SCOOP);
            startAnim(doorOpen);
            playSe("SE_KEY_OPEN");
            logStage("hitCheck() @ 倉庫が開いた。");
            return true;
        case ITEM_SCOOP:
            // Only while the camera rests on column 1, not during a pan towards it.
            if (!isDropOn(USE_SCOOP_SH, item) || x() != 0) return false;
            // onTap and digBad read this flag when a seedling is dug. dispSh must change with it,
            // because they hide the hero through that pointer.
            isShHaveScoop = 1;
            swapRole(dispSh, shSquatHaveScoop);
            playSe("SE_HAVE");
            logStage("hitCheck() @ スコップを持った。");
            return true;
        default:
            return false;
    }
}

void STAGE_IMOHORI::remove() {
    // Lets go of the pointers to the clips in current use before the base class does its own
    // removal.
    dispHeadmaster = dispEndAnim = windowAnim = wigFallAnim = nullptr;
    MULTI_STAGE_BASE::remove();
}
