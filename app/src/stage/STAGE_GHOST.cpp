#include "src/stage/STAGE_GHOST.h"

#include "Main.h"
#include "src/game/ItemMC.h"
#include "tessary/core/Log.h"

namespace {
// The standing clip of the hero's ghost on each column.
const char* standingGhost(int tile) {
    switch (tile) {
        case 1: return "anim_shGhostLeft";
        case 3: return "anim_shGhostRight";
        default: return "anim_shGhostCenter";
    }
}

// The walk between two neighbouring columns; pans here move one column at a time.
const char* walkingGhost(int from, int to) {
    if (from == 1 && to == 2) return "anim_shMoveLtoC";
    if (from == 3 && to == 2) return "anim_shMoveRtoC";
    if (from == 2 && to == 1) return "anim_shMoveCtoL";
    if (from == 2 && to == 3) return "anim_shMoveCtoR";
    return nullptr;
}

}  // namespace

StageScene::Rules STAGE_GHOST::sceneRules() {
    constexpr int CAMERA_1 = ConstantTag::CAMERA_1, CAMERA_2 = ConstantTag::CAMERA_2, CAMERA_3 = ConstantTag::CAMERA_3;
    return {.taps = {{TAP_PRIEST, "hitArea_priest", CAMERA_3},
                     {TAP_PRE_PRIEST_PHOTO, "hitArea_prePriestPhoto", CAMERA_3},
                     {TAP_WINDOW, "hitArea_window", CAMERA_1},
                     {TAP_ITEM_PRE_PRIEST, "hitArea_itemPrePriestGhost", CAMERA_3},
                     {TAP_ITEM_MAYONNAISE, "hitArea_itemMayonnaise", CAMERA_3},
                     {TAP_ITEM_CLEANER, "hitArea_itemCleaner", CAMERA_1},
                     {TAP_ITEM_FILTER, "hitArea_itemFilter", CAMERA_2},
                     {TAP_ITEM_FILTER_L, "hitArea_itemFilterL", CAMERA_1},
                     {TAP_ITEM_FILTER_R, "hitArea_itemFilterR", CAMERA_3}},
            .drops = {{"hitArea_usePrePriestGhostSh", CAMERA_2},
                      {"hitArea_useMayoSh", CAMERA_2},
                      {"hitArea_useFilterSh", CAMERA_2},
                      {"hitArea_useCleanerShGhost", CAMERA_2},
                      {"hitArea_usePrePriestGhostPriest", CAMERA_3},
                      {"hitArea_useCleanerShGhostR", CAMERA_3},
                      {"hitArea_useMayoKids", CAMERA_1},
                      {"hitArea_useCleanerShGhostL", CAMERA_1}}};
}

std::vector<std::string> STAGE_GHOST::requiredNames() {
    return withRuleNames(
        {"dummy", "mc_dummy2", "mc_fade", "mc_bg", "mc_shFainting", "anim_effectFainting", "anim_shGhostLeft",
         "anim_shGhostCenter", "anim_shGhostRight", "anim_shMoveLtoC", "anim_shMoveRtoC", "anim_shMoveCtoL",
         "anim_shMoveCtoR", "anim_shNormalSuctionGhostL", "anim_shNormalSuctionGhost", "anim_shNormalSuctionGhostR",
         "anim_shNormalSuctionEntityL", "anim_shNormalSuctionEntity", "anim_shNormalSuctionEntityR", "mc_priestSit",
         "anim_priestSeanceGhost", "anim_priestSeanceEntity", "anim_priestMayoDrinkGhost",
         "anim_priestMayoDrinkEntity", "anim_priestMayoFeaturedGhost", "anim_priestMayoFeaturedEntity",
         "anim_kidsWhatLooking", "anim_kidsMayoMess", "mc_kidsMayoAfter", "mc_itemCleaner", "mc_itemMayoEmpty",
         "mc_prePriestPhoto", "anim_prePriestSummon", "anim_prePriestGhost", "anim_windowLtoR", "anim_windowRtoL",
         "mc_leaningAgainstCleanerL", "mc_leaningAgainstCleaner", "mc_leaningAgainstCleanerR", "mc_telephonePole",
         "mc_stairs", "mc_japaneseCushion", "mc_curtain", "mc_flowerBed", "endAnim_shBuddhahoodGhost",
         "endAnim_shBuddhahoodEntity", "endAnim_shHijackedGhost", "endAnim_shHijackedEntity",
         "endAnim_shMayoDrinkGhost", "endAnim_shMayoDrinkEntity", "endAnim_shRevivalGhost",
         "endAnim_shRevivalEntity"},
        sceneRules());
}

STAGE_GHOST::STAGE_GHOST() : MULTI_STAGE_BASE(CLASS_NAME, requiredNames(), sceneRules(), MAX_ITEM) {}

void STAGE_GHOST::init() {
    initScene();
    stillPictures({"mc_bg", "mc_shFainting"});
    setStartAnim(clip("anim_shGhostCenter"));
    stopAnims({"anim_shGhostLeft", "anim_shGhostRight", "anim_shMoveLtoC", "anim_shMoveRtoC", "anim_shMoveCtoL",
               "anim_shMoveCtoR", "anim_shNormalSuctionGhostL", "anim_shNormalSuctionGhost",
               "anim_shNormalSuctionGhostR", "anim_shNormalSuctionEntityL", "anim_shNormalSuctionEntity",
               "anim_shNormalSuctionEntityR"});
    stillPictures({"mc_priestSit", "mc_kidsMayoAfter"});
    stopAnims({"anim_priestSeanceGhost", "anim_priestSeanceEntity", "anim_priestMayoDrinkGhost",
               "anim_priestMayoDrinkEntity", "anim_priestMayoFeaturedGhost", "anim_priestMayoFeaturedEntity",
               "anim_kidsMayoMess"});
    hideChildren({"mc_kidsMayoAfter"});
    startAnims({"anim_kidsWhatLooking", "anim_effectFainting"});
    stillPictures({"mc_telephonePole", "mc_prePriestPhoto", "mc_stairs", "mc_japaneseCushion", "mc_curtain",
                   "mc_flowerBed"});
    stopAnims({"anim_prePriestGhost", "anim_prePriestSummon"});
    setStopAnim(clip("anim_windowLtoR"), true);
    stopAnims({"anim_windowRtoL"});
    stillPictures({"mc_leaningAgainstCleanerL", "mc_leaningAgainstCleaner", "mc_leaningAgainstCleanerR",
                   "mc_itemCleaner", "mc_itemMayoEmpty"});
    hideChildren({"mc_itemCleaner", "mc_itemMayoEmpty"});
    stopAnims({"endAnim_shBuddhahoodGhost", "endAnim_shBuddhahoodEntity", "endAnim_shHijackedGhost",
               "endAnim_shHijackedEntity", "endAnim_shMayoDrinkGhost", "endAnim_shMayoDrinkEntity",
               "endAnim_shRevivalGhost", "endAnim_shRevivalEntity"});
    dispSh = clip("anim_shGhostCenter");
    hideChildren({"mc_leaningAgainstCleanerL", "mc_leaningAgainstCleaner", "mc_leaningAgainstCleanerR",
                  "hitArea_itemPrePriestGhost", "hitArea_itemMayonnaise", "hitArea_itemCleaner", "hitArea_itemFilterL",
                  "hitArea_itemFilter", "hitArea_itemFilterR"});
    windowWhichOne = WINDOW_LEFT;
    dispWindow = clip("anim_windowLtoR");
    // Slower pans than the default give the ghost's walk its time, until the suction.
    changeCameraMoveSpeed(0.7);
    logStage("init() @ 開始。");
}

void STAGE_GHOST::advanceMoveAnim() {
    startAnim(dispSh);
    startAnim(clip("anim_effectFainting"));
}

// ---- the ghost follows the camera ----

bool STAGE_GHOST::setCameraLeftRightNo(int no) {
    const int from = currentLeftRightCameraNo;
    if (STAGE_BASE::setCameraLeftRightNo(no)) return true;  // the set-up call: the centre ghost already stands
    if (isShSuction > 0 || from == no) return false;
    stopAnim(dispSh);
    dispSh = clip(standingGhost(no));
    if (const char* walk = walkingGhost(from, no)) {
        dispShMoveAnim = clip(walk);
        startAnim(dispShMoveAnim);
    }
    return false;
}

void STAGE_GHOST::changeCameraMoveFlg(int flg) {
    STAGE_BASE::changeCameraMoveFlg(flg);
    if (flg != 0 || !dispShMoveAnim || isShSuction > 0) return;
    stopAnim(dispShMoveAnim);
    startAnim(dispSh);
    dispShMoveAnim = nullptr;
}

// ---- the frame ----

bool STAGE_GHOST::pairDone(const rt::MovieClipPtr& ghost, const rt::MovieClipPtr& entity) {
    labelSound(ghost);
    labelSound(entity);
    return atLastFrame(ghost) && atLastFrame(entity);
}

void STAGE_GHOST::stateStep(int state) {
    switch (state) {
        case STAT_PRE_PRIEST_SUMMON: {
            // The summon is silent: its labels are not offered as sounds.
            auto summon = clip("anim_prePriestSummon");
            if (!atLastFrame(summon)) return;
            stopAnim(summon);
            showChild("hitArea_itemPrePriestGhost");
            startAnim(clip("anim_prePriestGhost"));
            endReaction();
            return;
        }
        case STAT_PRIEST_SEANCE: {
            auto ghost = clip("anim_priestSeanceGhost"), entity = clip("anim_priestSeanceEntity");
            if (!pairDone(ghost, entity)) return;
            stopAnim(ghost);
            stopAnim(entity);
            showChild("hitArea_itemMayonnaise");
            startAnim(clip("anim_priestMayoDrinkGhost"));
            startAnim(clip("anim_priestMayoDrinkEntity"));
            endReaction();
            playSe("SE_DRINK_LITTLE_SLOWLY");
            return;
        }
        case STAT_KIDS_MAYO_MESS: {
            auto mess = clip("anim_kidsMayoMess");
            labelSound(mess);
            if (!atLastFrame(mess)) return;
            stopAnim(mess);
            showChild("mc_kidsMayoAfter");
            showChild("mc_itemCleaner");
            showChild("mc_itemMayoEmpty");
            windowBackItemDispCheck();
            endReaction();
            return;
        }
        case STAT_SH_SUCTION:
            // The pair stays on its last frames until the filter is taken.
            if (pairDone(shSuctionGhostAnim, shSuctionEntityAnim)) endReaction();
            return;
        case STAT_END_BUDDHAHOOD:
        case STAT_END_HIJACKED:
        case STAT_END_MAYO_DRINK:
        case STAT_END_SH_RVIVAL: {
            static constexpr struct {
                int state;
                const char *ghost, *entity;
                int result;
            } endings[] = {
                {STAT_END_BUDDHAHOOD, "endAnim_shBuddhahoodGhost", "endAnim_shBuddhahoodEntity", RESULT_BUDDHAHOOD},
                {STAT_END_HIJACKED, "endAnim_shHijackedGhost", "endAnim_shHijackedEntity", RESULT_HIJACKED},
                {STAT_END_MAYO_DRINK, "endAnim_shMayoDrinkGhost", "endAnim_shMayoDrinkEntity", RESULT_MAYO_DRINK},
                {STAT_END_SH_RVIVAL, "endAnim_shRevivalGhost", "endAnim_shRevivalEntity", 1},
            };
            for (const auto& e : endings) {
                if (e.state != state) continue;
                if (pairDone(clip(e.ghost), clip(e.entity)))
                    gotoResult(state == STAT_END_SH_RVIVAL ? ConstantTag::RESULT_GOOD : ConstantTag::RESULT_BAD,
                               e.result);
            }
            return;
        }
        default:
            return;
    }
}

// ---- taps ----

void STAGE_GHOST::windowBackItemDispCheck() {
    if (isMayoMess == 0) return;
    showChild("hitArea_itemCleaner", windowWhichOne == WINDOW_LEFT && !isItemObtained(ITEM_CLEANER));
}

void STAGE_GHOST::startPair(const char* ghost, const char* entity, int state) {
    startAnim(clip(ghost));
    startAnim(clip(entity));
    changeAnimStat(state);
}

void STAGE_GHOST::pickUpFilter(const char* area, const char* leaningCleaner) {
    if (!obtainItem(ITEM_FILTER_SH)) return;
    showChild(area, false);
    stopAnim(shSuctionGhostAnim);
    stopAnim(shSuctionEntityAnim);
    showChild(leaningCleaner);
}

void STAGE_GHOST::onTap(int tapCode) {
    switch (tapCode) {
        case TAP_PRIEST:
            stopAnim(dispSh);
            showChild("mc_priestSit", false);
            startAnim(clip("endAnim_shBuddhahoodEntity"));
            endState_ = STAT_END_BUDDHAHOOD;
            startEnding(clip("endAnim_shBuddhahoodGhost"), ConstantTag::STICKER_BAD1, STAT_END_BUDDHAHOOD);
            logStage("ending @ 成仏");
            break;
        case TAP_PRE_PRIEST_PHOTO:
            isPrePriestSummon = 1;
            showChild("hitArea_prePriestPhoto", false);
            startReaction(clip("anim_prePriestSummon"), STAT_PRE_PRIEST_SUMMON);
            playSe("SE_GHOST_APPEARANCE");
            break;
        case TAP_WINDOW: {
            if (dispWindow->isPlaying()) break;
            stopAnim(dispWindow);
            if (windowWhichOne == WINDOW_LEFT) {
                windowWhichOne = WINDOW_RIGHT;
                dispWindow = clip("anim_windowLtoR");
            } else {
                windowWhichOne = WINDOW_LEFT;
                dispWindow = clip("anim_windowRtoL");
            }
            windowBackItemDispCheck();
            playSe("SE_WINDOW_MOVE");
            startAnim(dispWindow);
            break;
        }
        case TAP_ITEM_PRE_PRIEST:
            if (!obtainItem(ITEM_PRE_PRIEST_GHOST)) break;
            stopAnim(clip("anim_prePriestGhost"));
            showChild("hitArea_itemPrePriestGhost", false);
            break;
        case TAP_ITEM_MAYONNAISE:
            if (!obtainItem(ITEM_MAYONNAISE)) break;
            stopAnim(clip("anim_priestMayoDrinkGhost"));
            stopAnim(clip("anim_priestMayoDrinkEntity"));
            startAnim(clip("anim_priestMayoFeaturedGhost"));
            startAnim(clip("anim_priestMayoFeaturedEntity"));
            showChild("hitArea_itemMayonnaise", false);
            break;
        case TAP_ITEM_CLEANER:
            if (dispWindow->isPlaying() || windowWhichOne == WINDOW_RIGHT) break;
            pickUpItem(ITEM_CLEANER, "mc_itemCleaner", "hitArea_itemCleaner");
            break;
        case TAP_ITEM_FILTER_L: pickUpFilter("hitArea_itemFilterL", "mc_leaningAgainstCleanerL"); break;
        case TAP_ITEM_FILTER: pickUpFilter("hitArea_itemFilter", "mc_leaningAgainstCleaner"); break;
        case TAP_ITEM_FILTER_R: pickUpFilter("hitArea_itemFilterR", "mc_leaningAgainstCleanerR"); break;
        default: break;
    }
}

// ---- drops ----

void STAGE_GHOST::startBodyEnding(const char* ghost, const char* entity, int card, int state, int resultNo) {
    showChild("mc_shFainting", false);
    stopAnim(dispSh);
    stopAnim(clip("anim_effectFainting"));
    startAnim(clip(entity));
    endState_ = state;
    startEnding(clip(ghost), card, state, resultNo);
    logStage(std::string("ending @ ") + entity);
}

bool STAGE_GHOST::onDrop(ItemMC& item) {
    switch (item.itemNo()) {
        case ITEM_PRE_PRIEST_GHOST:
            if (isDropOn("hitArea_usePrePriestGhostSh", item)) {
                startBodyEnding("endAnim_shHijackedGhost", "endAnim_shHijackedEntity", ConstantTag::STICKER_BAD2,
                                STAT_END_HIJACKED, RESULT_HIJACKED);
                playSe("SE_GHOST_APPEARANCE");
                return true;
            }
            if (!isDropOn("hitArea_usePrePriestGhostPriest", item)) return false;
            isMayoBrought = 1;
            showChild("mc_priestSit", false);
            showChild("hitArea_priest", false);
            startPair("anim_priestSeanceGhost", "anim_priestSeanceEntity", STAT_PRIEST_SEANCE);
            moveButtonHideCheck();
            playSe("SE_GHOST_APPEARANCE");
            return true;
        case ITEM_MAYONNAISE:
            if (isDropOn("hitArea_useMayoSh", item)) {
                startBodyEnding("endAnim_shMayoDrinkGhost", "endAnim_shMayoDrinkEntity", ConstantTag::STICKER_BAD3,
                                STAT_END_MAYO_DRINK, RESULT_MAYO_DRINK);
                return true;
            }
            if (!isDropOn("hitArea_useMayoKids", item) || dispWindow->isPlaying() || windowWhichOne != WINDOW_RIGHT)
                return false;
            isMayoMess = 1;
            stopAnim(clip("anim_kidsWhatLooking"));
            startReaction(clip("anim_kidsMayoMess"), STAT_KIDS_MAYO_MESS);
            playSe("SE_HAVE");
            return true;
        case ITEM_CLEANER: {
            if (isShSuction != 0) return false;
            static constexpr struct {
                const char *target, *ghost, *entity, *filter;
            } places[] = {
                {"hitArea_useCleanerShGhost", "anim_shNormalSuctionGhost", "anim_shNormalSuctionEntity",
                 "hitArea_itemFilter"},
                {"hitArea_useCleanerShGhostL", "anim_shNormalSuctionGhostL", "anim_shNormalSuctionEntityL",
                 "hitArea_itemFilterL"},
                {"hitArea_useCleanerShGhostR", "anim_shNormalSuctionGhostR", "anim_shNormalSuctionEntityR",
                 "hitArea_itemFilterR"},
            };
            for (const auto& p : places) {
                if (!isDropOn(p.target, item)) continue;
                isShSuction = 1;
                stopAnim(dispSh);
                shSuctionGhostAnim = clip(p.ghost);
                shSuctionEntityAnim = clip(p.entity);
                showChild(p.filter);
                startPair(p.ghost, p.entity, STAT_SH_SUCTION);
                moveButtonHideCheck();
                playSe("SE_INHALE");
                resetCameraMoveSpeed();
                logStage(std::string("onDrop() @ 霊を吸い込んだ。") + p.target);
                return true;
            }
            return false;
        }
        case ITEM_FILTER_SH:
            if (!isDropOn("hitArea_useFilterSh", item)) return false;
            startBodyEnding("endAnim_shRevivalGhost", "endAnim_shRevivalEntity", ConstantTag::STICKER_GOOD,
                            STAT_END_SH_RVIVAL, 0);
            playSe("SE_CLOTH_GOSOGOSO");
            return true;
        default:
            return false;
    }
}

// ---- the photo ----

rt::MovieClipPtr STAGE_GHOST::endingGhost(int state) const {
    switch (state) {
        case STAT_END_BUDDHAHOOD: return clip("endAnim_shBuddhahoodGhost");
        case STAT_END_HIJACKED: return clip("endAnim_shHijackedGhost");
        case STAT_END_MAYO_DRINK: return clip("endAnim_shMayoDrinkGhost");
        case STAT_END_SH_RVIVAL: return clip("endAnim_shRevivalGhost");
        default: return nullptr;
    }
}

void STAGE_GHOST::startCameraProcess() {
    const bool spiritFloats = isPrePriestSummon > 0 && !isItemObtained(ITEM_PRE_PRIEST_GHOST);
    // A pan runs only from reception, and the result waits on the ending's last frames:
    // both photograph what those states show, so no ghost slips into the picture.
    int state = animStat;
    if (state == STAT_CAMERA_MOVE) state = STAT_RECEPTION;
    if (state == STAT_RESULT) state = endState_;
    hideForPhoto(dispShMoveAnim);
    switch (state) {
        case STAT_RECEPTION:
            if (isShSuction == 0) hideForPhoto(dispSh);
            else if (!isItemObtained(ITEM_FILTER_SH)) hideForPhoto(shSuctionGhostAnim);
            if (spiritFloats) hideForPhoto(clip("anim_prePriestGhost"));
            if (isMayoBrought > 0)
                hideForPhoto(clip(isItemObtained(ITEM_MAYONNAISE) ? "anim_priestMayoFeaturedGhost"
                                                                  : "anim_priestMayoDrinkGhost"));
            break;
        case STAT_PRE_PRIEST_SUMMON:
            hideForPhoto(dispSh);
            hideForPhoto(clip("anim_prePriestSummon"));
            break;
        case STAT_PRIEST_SEANCE:
            hideForPhoto(dispSh);
            hideForPhoto(clip("anim_priestSeanceGhost"));
            break;
        case STAT_KIDS_MAYO_MESS: hideForPhoto(dispSh); break;
        case STAT_SH_SUCTION: hideForPhoto(shSuctionGhostAnim); break;
        case STAT_END_BUDDHAHOOD:
            hideForPhoto(endingGhost(state));
            if (spiritFloats) hideForPhoto(clip("anim_prePriestGhost"));
            break;
        default: hideForPhoto(endingGhost(state)); break;
    }
}

void STAGE_GHOST::endCameraProcess() { restoreAfterPhoto(); }

void STAGE_GHOST::remove() {
    dispShMoveAnim = nullptr;
    dispWindow = nullptr;
    shSuctionGhostAnim = nullptr;
    shSuctionEntityAnim = nullptr;
    MULTI_STAGE_BASE::remove();
}
