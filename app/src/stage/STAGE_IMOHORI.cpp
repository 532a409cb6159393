#include "src/stage/STAGE_IMOHORI.h"

#include "Main.h"
#include "src/game/ItemMC.h"
#include "tessary/core/Log.h"
#include "tessary/utility/McUtil.h"

namespace {
constexpr const char* kStills[] = {"mc_bg", "mc_warehouse", "mc_diggedPotato", "mc_shSquat", "mc_shSquatHaveScoop",
                                   "mc_akiraStand", "mc_headmasterBackView", "mc_headmasterStand", "mc_wig",
                                   "mc_seedlingSmall", "mc_seedlingWormEaten", "mc_seedlingBig",
                                   "mc_seedlingStrange", "mc_stungScoop", "mc_itemScoop", "mc_itemKey"};

constexpr const char* kStoppedClips[] = {
    "anim_akiraPulledOut", "anim_headmasterNotice", "anim_headmasterWigFall", "anim_headmasterWigFallNoKey",
    "anim_warehouseDoorOpen", "anim_windowClose", "endAnim_seedlingWorm", "endAnim_seedlingSmall",
    "endAnim_seedlingBig", "endAnim_shGetBigPotato"};

}  // namespace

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
            .drops = {{"hitArea_useKeyWarehouse"}, {"hitArea_useScoopSh"}}};
}

std::vector<std::string> STAGE_IMOHORI::requiredNames() {
    std::vector<std::string> names = {"dummy", "mc_dummy2", "mc_fade", "anim_yutoStandFirm",
                                      "anim_warehouseDoorNotOpen", "anim_windowOpen"};
    names.insert(names.end(), std::begin(kStills), std::end(kStills));
    names.insert(names.end(), std::begin(kStoppedClips), std::end(kStoppedClips));
    return withRuleNames(names, sceneRules());
}

STAGE_IMOHORI::STAGE_IMOHORI() : MULTI_STAGE_BASE(CLASS_NAME, requiredNames(), sceneRules(), MAX_ITEM) {}

void STAGE_IMOHORI::init() {
    initScene();
    for (const char* name : kStills) McUtil::disableTap(container(name));
    hideChildren({"mc_shSquatHaveScoop", "mc_stungScoop"});
    startAnims({"anim_yutoStandFirm"});
    setStopAnim(clip("anim_warehouseDoorNotOpen"), true);
    setStopAnim(clip("anim_windowOpen"), true);
    for (const char* name : kStoppedClips) setStopAnim(clip(name));
    dispSh = clip("mc_shSquat");
    dispAkira = clip("mc_akiraStand");
    dispYuto = clip("anim_yutoStandFirm");
    dispHeadmaster = clip("mc_headmasterBackView");
    windowAnim = clip("anim_windowOpen");
    hideChildren({"mc_headmasterStand", "mc_wig", "mc_itemScoop", "mc_itemKey", "hitArea_seedlingBig", "hitArea_wig",
                  "hitArea_itemKey", "hitArea_itemScoop"});
    logStage("init() @ 開始。");
}

void STAGE_IMOHORI::startHeadmasterNotice() {
    isHeadmasterSee = 1;
    showChild("hitArea_window", false);
    dispHeadmaster->setVisible(false);
    // The arrows stay hidden from the reaction that led here to the end of the turn.
    startReaction(clip("anim_headmasterNotice"), STAT_HEADMASTER_NOTICE, false);
    logStage("stateStep() @ 校長先生が振り向く。");
}

void STAGE_IMOHORI::stateStep(int state) {
    switch (state) {
        case STAT_WINDOW_MOVE:
            // The window's labels are not sounds.
            if (!atLastFrame(windowAnim)) return;
            if (isWindowOpen && !isHeadmasterSee && isAkiraPulledOut) startHeadmasterNotice();
            else endReaction();
            return;
        case STAT_AKIRA_PULLED_OUT: {
            auto pull = clip("anim_akiraPulledOut");
            labelSound(pull);
            if (!atLastFrame(pull)) return;
            // The clip stays on its last frame: it now shows both friends.
            isAkiraPulledOut = 1;
            showChild("hitArea_seedlingBig");
            if (isWindowOpen) startHeadmasterNotice();
            else endReaction();
            return;
        }
        case STAT_HEADMASTER_NOTICE: {
            auto notice = clip("anim_headmasterNotice");
            labelSound(notice);
            if (!atLastFrame(notice)) return;
            stopAnim(notice);
            showChild("mc_wig");
            dispHeadmaster = clip("mc_headmasterStand");
            dispHeadmaster->setVisible(true);
            showChild("hitArea_wig");
            endReaction();
            return;
        }
        case STAT_HEADMASTER_WIG_FALL:
            labelSound(wigFallAnim);
            if (!atLastFrame(wigFallAnim)) return;
            stopAnim(wigFallAnim);
            dispHeadmaster->setVisible(true);
            showChild("mc_wig");
            if (isFallKey == 0) {
                isFallKey = 1;
                showChild("mc_itemKey");
                showChild("hitArea_itemKey");
                logStage("stateStep() @ 鍵が落ちた。");
            }
            endReaction();
            return;
        case STAT_END_BAD:
            labelSound(dispEndAnim);
            endAtLastFrame(dispEndAnim, ConstantTag::RESULT_BAD, resultType);
            return;
        case STAT_END_GET_BIG_POTATO: {
            auto potato = clip("endAnim_shGetBigPotato");
            labelSound(potato);
            endAtLastFrame(potato, ConstantTag::RESULT_GOOD, 1);
            return;
        }
        default:
            return;
    }
}

void STAGE_IMOHORI::digBad(const char* seedling, const char* endClip, int resultNo, int card) {
    dispSh->setVisible(false);
    showChild(seedling, false);
    dispEndAnim = clip(endClip);
    startEnding(dispEndAnim, card, STAT_END_BAD, resultNo);
    if (isShHaveScoop) {
        showChild("mc_stungScoop");
        playSe("SE_DIG_SCOOP");
    }
    moveButtonHideCheck();
    playSe("SE_MUSTER_STRENGTH");
    logStage(std::string("onTap() @ ") + endClip);
}

void STAGE_IMOHORI::tapWindow() {
    if (windowAnim->isPlaying()) return;
    stopAnim(windowAnim);
    if (isWindowOpen) {
        isWindowOpen = 0;
        windowAnim = clip("anim_windowClose");
        playSe("SE_WINDOW_MOVE");
    } else {
        isWindowOpen = 1;
        windowAnim = clip("anim_windowOpen");
        playSe("SE_WINDOW_OPEN");
    }
    startReaction(windowAnim, STAT_WINDOW_MOVE);
    logStage(isWindowOpen ? "onTap() @ 窓を開けた。" : "onTap() @ 窓を閉めた。");
}

void STAGE_IMOHORI::onTap(int tapCode) {
    switch (tapCode) {
        case TAP_SEEDLING_SMALL:
            digBad("mc_seedlingSmall", "endAnim_seedlingSmall", RESULT_BAD_SMALL, ConstantTag::STICKER_BAD2);
            break;
        case TAP_SEEDLING_WORM:
            digBad("mc_seedlingWormEaten", "endAnim_seedlingWorm", RESULT_BAD_WORM, ConstantTag::STICKER_BAD1);
            break;
        case TAP_SEEDLING_BIG:
            dispSh->setVisible(false);
            showChild("mc_seedlingBig", false);
            if (isShHaveScoop) {
                stopAnim(clip("anim_akiraPulledOut"));
                startEnding(clip("endAnim_shGetBigPotato"), ConstantTag::STICKER_GOOD, STAT_END_GET_BIG_POTATO);
                logStage("onTap() @ endAnim_shGetBigPotato");
            } else {
                dispEndAnim = clip("endAnim_seedlingBig");
                startEnding(dispEndAnim, ConstantTag::STICKER_BAD3, STAT_END_BAD, RESULT_BAD_BIG);
                logStage("onTap() @ endAnim_seedlingBig");
            }
            moveButtonHideCheck();
            break;
        case TAP_SEEDLING_STRANGE:
            for (const auto& friendClip : {dispAkira, dispYuto}) friendClip->setVisible(false);
            showChild("mc_seedlingStrange", false);
            showChild("hitArea_seedlingStrange", false);
            // Not an ending: the bar stays up, and the card comes with whatever ending follows.
            addReservationCard(STICKER_NETA1);
            startReaction(clip("anim_akiraPulledOut"), STAT_AKIRA_PULLED_OUT);
            playSe("SE_MUSTER_STRENGTH");
            logStage("onTap() @ アキラが変な苗を抜いた。");
            break;
        case TAP_WAREHOUSE_DOOR: {
            auto rattle = clip("anim_warehouseDoorNotOpen");
            if (rattle->isPlaying()) break;
            startAnim(rattle);
            playSe("SE_DOOR_WONT_OPEN");
            break;
        }
        case TAP_WINDOW:
            tapWindow();
            break;
        case TAP_WIG:
            dispHeadmaster->setVisible(false);
            showChild("mc_wig", false);
            wigFallAnim = clip(isFallKey == 0 ? "anim_headmasterWigFall" : "anim_headmasterWigFallNoKey");
            startReaction(wigFallAnim, STAT_HEADMASTER_WIG_FALL);
            playSe("SE_CLOTH_BASATTO");
            break;
        case TAP_ITEM_KEY:
            pickUpItem(ITEM_KEY, "mc_itemKey", "hitArea_itemKey");
            break;
        case TAP_ITEM_SCOOP:
            pickUpItem(ITEM_SCOOP, "mc_itemScoop", "hitArea_itemScoop");
            break;
        default:
            break;
    }
}

bool STAGE_IMOHORI::onDrop(ItemMC& item) {
    switch (item.itemNo()) {
        case ITEM_KEY:
            if (!isDropOn("hitArea_useKeyWarehouse", item)) return false;
            stopAnim(clip("anim_warehouseDoorNotOpen"));
            showChild("hitArea_warehouseDoor", false);
            showChild("mc_itemScoop");
            showChild("hitArea_itemScoop");
            startAnim(clip("anim_warehouseDoorOpen"));
            playSe("SE_KEY_OPEN");
            logStage("hitCheck() @ 倉庫が開いた。");
            return true;
        case ITEM_SCOOP:
            // Only while the camera rests on column 1, not during a pan towards it.
            if (!isDropOn("hitArea_useScoopSh", item) || x() != 0) return false;
            isShHaveScoop = 1;
            swapRole(dispSh, clip("mc_shSquatHaveScoop"));
            playSe("SE_HAVE");
            logStage("hitCheck() @ スコップを持った。");
            return true;
        default:
            return false;
    }
}

void STAGE_IMOHORI::remove() {
    dispHeadmaster = dispEndAnim = windowAnim = wigFallAnim = nullptr;
    MULTI_STAGE_BASE::remove();
}
