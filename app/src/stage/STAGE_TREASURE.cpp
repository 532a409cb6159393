#include "src/stage/STAGE_TREASURE.h"

#include <algorithm>

#include "Main.h"
#include "lib/AnimHelper/AnimHelperManager.h"
#include "lib/SoundMaster.h"
#include "src/game/ItemMC.h"
#include "tessary/core/Log.h"
#include "tessary/utility/McUtil.h"

namespace {
std::string slotName(const char* prefix, int place) { return prefix + std::to_string(place); }

// Every panel of a puzzle stands where its answer says (entry 0 is unused).
template <size_t N>
bool solved(const std::array<int, N>& stats, const std::array<int, N>& answers) {
    return std::equal(stats.begin() + 1, stats.end(), answers.begin() + 1);
}

}  // namespace

StageScene::Rules STAGE_TREASURE::sceneRules() {
    constexpr int CAMERA_1 = ConstantTag::CAMERA_1, CAMERA_2 = ConstantTag::CAMERA_2, CAMERA_3 = ConstantTag::CAMERA_3;
    return {.taps = {{TAP_INTERCOM_UP, "hitArea_intercom", CAMERA_1, 0, TAP_INTERCOM_DOWN},
                     {TAP_MEDJED_PANEL, "hitArea_medjedPanel", CAMERA_2},
                     {TAP_BASTET_PANEL, "hitArea_bastetPanel", CAMERA_3},
                     {TAP_SET_RELIEF1, "hitArea_setRelief1", CAMERA_1},
                     {TAP_SET_RELIEF2, "hitArea_setRelief2", CAMERA_1},
                     {TAP_ITEM_NAIL_PULLER, "hitArea_itemNailPuller", CAMERA_1},
                     {TAP_ITEM_WOOD_BOARD, "hitArea_itemProppedUpWoodBoard", CAMERA_2},
                     {TAP_ITEM_ANUBIS_RELIEF, "hitArea_itemAnubisRelief", CAMERA_2},
                     {TAP_ITEM_BASTET_RELIEF, "hitArea_itemBastetRelief", CAMERA_3},
                     {TAP_ITEM_SAND, "hitArea_itemSand", CAMERA_3}},
            .drops = {{"hitArea_useNailPullerWoodBoard", CAMERA_2},
                      {"hitArea_useReliefPos1", CAMERA_1},
                      {"hitArea_useReliefPos2", CAMERA_1},
                      {"hitArea_useSandHole", CAMERA_2},
                      {"hitArea_useWoodBoardThorn", CAMERA_3}},
            .labelPans = {{"endAnim_capturedMedjed", "CAMERA_MOVE_RIGHT1", 25},
                          {"endAnim_capturedBastet", "CAMERA_MOVE_RIGHT1", 25},
                          {"endAnim_capturedBastet", "CAMERA_MOVE_RIGHT2", 52},
                          {"endAnim_shEscape1", "CAMERA_MOVE_RIGHT2", 52}},
            .requiredLabels = {{"endAnim_shEscape1", "FADE_START"}}};
}

std::vector<std::string> STAGE_TREASURE::requiredNames() {
    return withRuleNames(
        {"dummy", "mc_dummy2", "mc_fade", "mc_bg", "mc_shBagStand", "mc_shSurprise", "mc_shSurpriseBagOpen",
         "mc_stoneDoor", "anim_openStoneDoor", "mc_anubisMural", "mc_intercom", "mc_setReliefPos1_1",
         "mc_setReliefPos1_2", "mc_setReliefPos2_1", "mc_setReliefPos2_2", "mc_woodBoardPasted", "anim_removeWoodBoard",
         "mc_itemProppedUpWoodBoard", "mc_medjedStoneTabletFrame", "mc_medjedPanel1", "mc_medjedPanel2",
         "mc_medjedPanel3", "mc_medjedPanel4", "anim_anubisReliefCover", "mc_itemAnubisRelief", "mc_trapHoleCover",
         "anim_holeSprinkleSand", "mc_trapThornCover", "mc_setWoodBoard", "mc_bastetPanelFrame", "mc_bastetPanelTop",
         "mc_bastetPanelTopNoHead", "mc_bastetPanel1", "mc_bastetPanel2", "mc_bastetPanel3", "anim_dropBastetRelif",
         "mc_itemBastetRelief", "anim_itemSand", "mc_itemNailPuller", "endAnim_intercomPrank", "endAnim_rockUnderlay",
         "endAnim_capturedMedjed", "endAnim_capturedBastet", "endAnim_shEscape1", "endAnim_shEscape2"},
        sceneRules());
}

STAGE_TREASURE::STAGE_TREASURE() : MULTI_STAGE_BASE(CLASS_NAME, requiredNames(), sceneRules(), MAX_ITEM) {}

STAGE_TREASURE::~STAGE_TREASURE() = default;

void STAGE_TREASURE::init() {
    initScene();
    stillPictures({"mc_bg", "mc_shBagStand", "mc_shSurprise", "mc_shSurpriseBagOpen", "mc_stoneDoor",
                   "mc_anubisMural", "mc_intercom", "mc_woodBoardPasted", "mc_itemProppedUpWoodBoard",
                   "mc_medjedStoneTabletFrame", "mc_itemAnubisRelief", "mc_trapHoleCover", "mc_trapThornCover",
                   "mc_setWoodBoard", "mc_bastetPanelFrame", "mc_bastetPanelTop", "mc_bastetPanelTopNoHead",
                   "mc_itemBastetRelief", "mc_itemNailPuller"});
    stopAnims({"anim_openStoneDoor", "anim_removeWoodBoard", "anim_holeSprinkleSand", "anim_dropBastetRelif",
               "anim_itemSand", "endAnim_intercomPrank", "endAnim_rockUnderlay", "endAnim_capturedMedjed",
               "endAnim_capturedBastet", "endAnim_shEscape1", "endAnim_shEscape2"});
    setStopAnim(clip("anim_anubisReliefCover"), true);

    dispSh = clip("mc_shBagStand");
    hideChildren({"mc_shSurprise", "mc_shSurpriseBagOpen", "mc_setWoodBoard", "mc_bastetPanelTopNoHead",
                  "mc_itemProppedUpWoodBoard", "mc_itemAnubisRelief", "mc_itemBastetRelief", "hitArea_medjedPanel",
                  "hitArea_itemProppedUpWoodBoard", "hitArea_itemAnubisRelief", "hitArea_itemBastetRelief",
                  "hitArea_itemSand"});

    // The scene draws the Medjed panels at the bottom.
    for (int i = 1; i <= MAX_MEDJED_PANEL; ++i) {
        medjedPanels[size_t(i)] = clip("mc_medjedPanel" + std::to_string(i));
        McUtil::disableTap(medjedPanels[size_t(i)]);
        medjedPanelAnims[size_t(i)] = std::make_unique<AnimHelperManager>();
        medjedPanelStats[size_t(i)] = MEDJED_STAT_BUTTOM;
    }

    for (int s = 1; s <= MAX_PLACE_STORE; ++s) {
        reliefSettled[size_t(s)] = RELIEF_EMPTY;
        for (int k = 1; k <= MAX_RELIEF_TYPE; ++k) {
            auto& mc = reliefSets[size_t(s)][size_t(k)];
            mc = clip("mc_setReliefPos" + std::to_string(s) + "_" + std::to_string(k));
            McUtil::disableTap(mc);
        }
    }
    refreshReliefDisp();

    // Panel 1 as drawn marks position 1 for all three.
    bastetPanelReferencePointX = int(clip("mc_bastetPanel1")->x());
    for (int i = 1; i <= MAX_BASTET_PANEL; ++i) {
        auto& panel = bastetPanels[size_t(i)];
        panel = clip("mc_bastetPanel" + std::to_string(i));
        McUtil::disableTap(panel);
        bastetPanelStats[size_t(i)] = bastetPanelFirsts[size_t(i)];
        panel->setX(bastetPanelReferencePointX - (bastetPanelStats[size_t(i)] - 1) * BASTET_PANEL_MOVE);
        bastetPanelAnims[size_t(i)] = std::make_unique<AnimHelperManager>();
    }
    logStage("init() @ 開始。");
}

// ---- the sliding panels, stepped in every state ----

void STAGE_TREASURE::everyFrame() {
    medjedPanelLoop();
    bastetPanelLoop();
}

void STAGE_TREASURE::medjedPanelLoop() {
    for (int i = 1; i <= MAX_MEDJED_PANEL; ++i) medjedPanelAnims[size_t(i)]->play_loop();
}

void STAGE_TREASURE::bastetPanelLoop() {
    for (int i = 1; i <= MAX_BASTET_PANEL; ++i) bastetPanelAnims[size_t(i)]->play_loop();
}

bool STAGE_TREASURE::isMedjedAnim() const {
    for (int i = 1; i <= MAX_MEDJED_PANEL; ++i)
        if (medjedPanelAnims[size_t(i)]->isMove()) return true;
    return false;
}

bool STAGE_TREASURE::isBastetAnim() const {
    for (int i = 1; i <= MAX_BASTET_PANEL; ++i)
        if (bastetPanelAnims[size_t(i)]->isMove()) return true;
    return false;
}

void STAGE_TREASURE::touchMedjedPanel() {
    const rt::Point p = latchedTapPoint();
    for (int i = 1; i <= MAX_MEDJED_PANEL; ++i) {
        auto& panel = medjedPanels[size_t(i)];
        if (!panel->hitTestPoint(p.x, p.y)) continue;
        auto& stat = medjedPanelStats[size_t(i)];
        stat = stat == MEDJED_STAT_TOP ? MEDJED_STAT_BUTTOM : MEDJED_STAT_TOP;
        medjedPanelAnims[size_t(i)]->setMoveEasing(
            panel, panel->x(), stat == MEDJED_STAT_TOP ? MEDJED_POS_TOP : MEDJED_POS_BUTTOM, PANEL_EASING);
        playSe("SE_STONE_SLIDE");
        logStage("touchMedjedPanel() @ パネル " + std::to_string(i) + (stat == MEDJED_STAT_TOP ? " 上へ。" : " 下へ。"));
        break;
    }
    if (solved(medjedPanelStats, medjedPanelAnss))
        puzzleSolved("hitArea_medjedPanel", STAT_DISP_ANUBIS_DELAY, "touchMedjedPanel() @ メジェドがそろった。");
}

void STAGE_TREASURE::touchBastetPanel() {
    const rt::Point p = latchedTapPoint();
    for (int i = 1; i <= MAX_BASTET_PANEL; ++i) {
        auto& panel = bastetPanels[size_t(i)];
        if (!panel->hitTestPoint(p.x, p.y)) continue;
        auto& pos = bastetPanelStats[size_t(i)];
        if (++pos > MAX_BASTET_PANEL) {
            // Past the left end: in again from one step right of position 1, still moving left.
            pos = 1;
            panel->setX(bastetPanelReferencePointX + BASTET_PANEL_MOVE);
        }
        bastetPanelAnims[size_t(i)]->setMoveEasing(
            panel, bastetPanelReferencePointX - (pos - 1) * BASTET_PANEL_MOVE, panel->y(), PANEL_EASING);
        playSe("SE_STONE_SLIDE");
        logStage("touchBastetPanel() @ パネル " + std::to_string(i) + " 位置 " + std::to_string(pos) + "。");
        break;
    }
    if (solved(bastetPanelStats, bastetPanelAnss))
        puzzleSolved("hitArea_bastetPanel", STAT_DISP_BASTET_DELAY, "touchBastetPanel() @ バステトがそろった。");
}

// The solving tap: the panels take no more taps, and the relief waits for them to stop.
void STAGE_TREASURE::puzzleSolved(const char* area, int delayState, const std::string& text) {
    showChild(area, false);
    moveButtonHideCheck();
    changeAnimStat(delayState);
    logStage(text);
}

// ---- relief slots ----

void STAGE_TREASURE::refreshReliefDisp() {
    for (int s = 1; s <= MAX_PLACE_STORE; ++s) {
        for (int k = 1; k <= MAX_RELIEF_TYPE; ++k) reliefSets[size_t(s)][size_t(k)]->setVisible(false);
        const int held = reliefSettled[size_t(s)];
        if (held != RELIEF_EMPTY) reliefSets[size_t(s)][size_t(held)]->setVisible(true);
        showChild(slotName("hitArea_setRelief", s), held != RELIEF_EMPTY);
    }
}

int STAGE_TREASURE::reliefItem(int relief) { return relief == RELIEF_ANUBIS ? ITEM_RELIEF_ANUBIS : ITEM_RELIEF_BASTET; }

void STAGE_TREASURE::takeRelief(int place) {
    const int held = reliefSettled[size_t(place)];
    if (held == RELIEF_EMPTY || !obtainItem(reliefItem(held))) return;
    reliefSettled[size_t(place)] = RELIEF_EMPTY;
    refreshReliefDisp();
}

void STAGE_TREASURE::setRelief(int place, int relief) {
    const int held = reliefSettled[size_t(place)];
    if (held == RELIEF_EMPTY) playSe("SE_HAVE");
    // The bar never holds more than four items here, so the swapped relief always fits.
    else if (held != relief) obtainItem(reliefItem(held));
    reliefSettled[size_t(place)] = relief;
    refreshReliefDisp();
    logStage("setRelief() @ 枠 " + std::to_string(place) + (relief == RELIEF_ANUBIS ? " アヌビス。" : " バステト。"));
    checkSetRelief();
}

void STAGE_TREASURE::checkSetRelief() {
    const int first = reliefSettled[PLACE_STORE_1], second = reliefSettled[PLACE_STORE_2];
    if (first == RELIEF_EMPTY || second == RELIEF_EMPTY) return;
    for (int s = 1; s <= MAX_PLACE_STORE; ++s)
        for (int k = 1; k <= MAX_RELIEF_TYPE; ++k) reliefSets[size_t(s)][size_t(k)]->setVisible(false);
    if (first == RELIEF_BASTET && second == RELIEF_ANUBIS) {
        resultType = RESULT_ROCK_UNDERLAY;
        caughtTrapEndAnim = clip("endAnim_rockUnderlay");
        startAnim(caughtTrapEndAnim);
        addReservationCard(ConstantTag::STICKER_BAD2);
        changeAnimStat(STAT_END_CAUGHT_TRAP);
        playSe("SE_INCORRECT");
    } else if (first == RELIEF_ANUBIS && second == RELIEF_BASTET) {
        showChild("mc_stoneDoor", false);
        startAnim(clip("anim_openStoneDoor"));
        changeAnimStat(STAT_OPEN_STONE_DOOR);
        playSe("SE_CORRECT");
    }
    endFooterDown();
}

// ---- the door and the traps ----

void STAGE_TREASURE::trapJudgement() {
    stopAnim(clip("anim_openStoneDoor"));
    if (dispSh) dispSh->setVisible(false);
    showChild("mc_itemNailPuller", false);
    if (isSetSand == 0) {
        startCaughtTrap("endAnim_capturedMedjed", ConstantTag::STICKER_BAD3, RESULT_CAPTURED_MEDJED);
    } else if (isSetWoodBoard == 0) {
        startCaughtTrap("endAnim_capturedBastet", ConstantTag::STICKER_BAD4, RESULT_CAPTURED_BASTET);
    } else {
        startAnim(clip("endAnim_shEscape1"));
        addReservationCard(ConstantTag::STICKER_GOOD);
        changeAnimStat(STAT_END_SH_ESCAPE_1);
        logStage("trapJudgement() @ 罠をすべてふさいだ。");
    }
}

void STAGE_TREASURE::startCaughtTrap(const char* endClip, int card, int resultNo) {
    caughtTrapEndAnim = clip(endClip);
    resultType = resultNo;
    startAnim(caughtTrapEndAnim);
    addReservationCard(card);
    changeAnimStat(STAT_END_CAUGHT_TRAP);
    logStage(std::string("trapJudgement() @ ") + endClip);
}

void STAGE_TREASURE::caughtTrapCue(const std::string& label) {
    if (label == "CAMERA_MOVE_RIGHT1") {
        labelCameraMove(ConstantTag::MOVE_RIGHT, 25);
    } else if (label == "CAMERA_MOVE_RIGHT2") {
        labelCameraMove(ConstantTag::MOVE_RIGHT, 52, true);
    } else if (label == "SH_SPRISE") {
        const auto bag = clip("mc_shBagStand");
        swapRole(dispSh, clip(bag->currentFrame() == BAG_OPEN ? "mc_shSurpriseBagOpen" : "mc_shSurprise"));
    } else if (label == "SH_IMPACT") {
        if (dispSh) dispSh->setVisible(false);
        showChild("mc_itemNailPuller", false);
        playSe("SE_IMPACT");
    } else if (label == "START_SHAKE") {
        startShakeScreen();
        enableShakeAnimLoop();
        playSe("SE_GOGOGOGO_FADE");
    } else if (label == "STOP_SHAKE") {
        // The running pass ends on the place the shake started from.
        disableShakeAnimLoop();
    }
}

// ---- the frame ----

void STAGE_TREASURE::stateStep(int state) {
    switch (state) {
        case STAT_REMOVE_WOOD_BOARD: {
            auto board = clip("anim_removeWoodBoard");
            labelSound(board);
            if (!atLastFrame(board) || !waited(0.6)) return;
            stopAnim(board);
            showChild("mc_itemProppedUpWoodBoard");
            showChild("hitArea_itemProppedUpWoodBoard");
            showChild("hitArea_medjedPanel");
            endReaction();
            return;
        }
        case STAT_DISP_ANUBIS_DELAY:
            if (!waited(1) || isMedjedAnim()) return;
            showChild("mc_itemAnubisRelief");
            startAnim(clip("anim_anubisReliefCover"));
            changeAnimStat(STAT_DISP_ANUBIS);
            playSe("SE_HEAVY_MOVE");
            return;
        case STAT_DISP_ANUBIS: {
            auto cover = clip("anim_anubisReliefCover");
            if (!atLastFrame(cover)) return;
            showChild("mc_trapThornCover", false);
            stopAnim(cover);
            showChild("hitArea_itemAnubisRelief");
            endReaction();
            return;
        }
        case STAT_DISP_BASTET_DELAY:
            if (!waited(1) || isBastetAnim()) return;
            showChild("mc_bastetPanelTop", false);
            showChild("mc_bastetPanelTopNoHead");
            startAnim(clip("anim_dropBastetRelif"));
            changeAnimStat(STAT_DISP_BASTET);
            playSe("SE_SMALL_STONE_SHORT");
            return;
        case STAT_DISP_BASTET: {
            auto drop = clip("anim_dropBastetRelif");
            if (!atLastFrame(drop)) return;
            showChild("mc_trapHoleCover", false);
            stopAnim(drop);
            showChild("mc_itemBastetRelief");
            startAnim(clip("anim_itemSand"));
            showChild("hitArea_itemBastetRelief");
            showChild("hitArea_itemSand");
            endReaction();
            return;
        }
        case STAT_SPRINKLE_SAND: {
            auto sand = clip("anim_holeSprinkleSand");
            if (!atLastFrame(sand) || !waited(0.6)) return;
            endReaction();
            return;
        }
        case STAT_OPEN_STONE_DOOR: {
            auto door = clip("anim_openStoneDoor");
            if (labelSound(door) == "STOP_GOGOGO") {
                main->soundMaster->stopSE("SE_GOGOGOGO_FADE");
                playSe("SE_IMPACT2");
            }
            if (!atLastFrame(door) || !waited(0.6)) return;
            trapJudgement();
            return;
        }
        case STAT_END_INTERCOM_PRANK: {
            auto prank = clip("endAnim_intercomPrank");
            const auto label = labelSound(prank);
            if (label == "HIDE_SH") {
                if (dispSh) dispSh->setVisible(false);
                showChild("mc_itemNailPuller", false);
            } else if (label == "BREAK_WALL") {
                playSe("SE_SMALL_STONE_SHORT");
                playSe("SE_BREAK_WALL");
            }
            endAtLastFrame(prank, ConstantTag::RESULT_BAD, RESULT_INTERCOM_PRANK);
            return;
        }
        case STAT_END_CAUGHT_TRAP:
            caughtTrapCue(labelSound(caughtTrapEndAnim));
            shakeAnimEnterFrame();
            endAtLastFrame(caughtTrapEndAnim, ConstantTag::RESULT_BAD, resultType);
            return;
        case STAT_END_SH_ESCAPE_1: {
            const auto label = labelSound(clip("endAnim_shEscape1"));
            if (label == "CAMERA_MOVE_RIGHT2") labelCameraMove(ConstantTag::MOVE_RIGHT, 52, true);
            else if (label == "FADE_START") fadeStart();
            return;
        }
        case STAT_END_SH_ESCAPE_2: {
            auto escape = clip("endAnim_shEscape2");
            labelSound(escape);
            endAtLastFrame(escape, ConstantTag::RESULT_GOOD, 1);
            return;
        }
        default:
            return;
    }
}

// ---- the GOOD ending's fade: back to column 1 in the dark ----

bool STAGE_TREASURE::onFadeDark(int from) {
    if (from != STAT_END_SH_ESCAPE_1) return false;
    fadeTeleportLeft();
    logStage("onFadeDark() @ 列 1 へ。");
    return true;
}

void STAGE_TREASURE::onFadeDelayEnd(int from) {
    if (from == STAT_END_SH_ESCAPE_1) showChild("endAnim_shEscape2");
}

void STAGE_TREASURE::onFadeCleared(int from) {
    if (from != STAT_END_SH_ESCAPE_1) return;
    startAnim(clip("endAnim_shEscape2"));
    changeAnimStat(STAT_END_SH_ESCAPE_2);
}

// ---- taps and drops ----

void STAGE_TREASURE::onTap(int tapCode) {
    switch (tapCode) {
        case TAP_INTERCOM_DOWN:
            clip("mc_intercom")->gotoAndStop(SWITCH_ON);
            playSe("SE_DOOR_CHIME_PIN");
            break;
        case TAP_INTERCOM_UP:
            // The release counts even when its press came while the stage was busy.
            clip("mc_intercom")->gotoAndStop(SWITCH_OFF);
            playSe("SE_DOOR_CHIME_PON");
            showChild("mc_anubisMural", false);
            startEnding(clip("endAnim_intercomPrank"), ConstantTag::STICKER_BAD1, STAT_END_INTERCOM_PRANK,
                        RESULT_INTERCOM_PRANK);
            logStage("onTap() @ インターホンを押した。");
            break;
        case TAP_MEDJED_PANEL: touchMedjedPanel(); break;
        case TAP_BASTET_PANEL: touchBastetPanel(); break;
        case TAP_SET_RELIEF1: takeRelief(PLACE_STORE_1); break;
        case TAP_SET_RELIEF2: takeRelief(PLACE_STORE_2); break;
        case TAP_ITEM_NAIL_PULLER: pickUpItem(ITEM_NAIL_PULLER, "mc_itemNailPuller", "hitArea_itemNailPuller"); break;
        case TAP_ITEM_WOOD_BOARD:
            pickUpItem(ITEM_WOOD_BOARD, "mc_itemProppedUpWoodBoard", "hitArea_itemProppedUpWoodBoard");
            break;
        case TAP_ITEM_ANUBIS_RELIEF:
            pickUpItem(ITEM_RELIEF_ANUBIS, "mc_itemAnubisRelief", "hitArea_itemAnubisRelief");
            break;
        case TAP_ITEM_BASTET_RELIEF:
            pickUpItem(ITEM_RELIEF_BASTET, "mc_itemBastetRelief", "hitArea_itemBastetRelief");
            break;
        case TAP_ITEM_SAND:
            if (!obtainItem(ITEM_SAND)) break;
            stopAnim(clip("anim_itemSand"));
            showChild("hitArea_itemSand", false);
            break;
        default: break;
    }
}

bool STAGE_TREASURE::onDrop(ItemMC& item) {
    switch (item.itemNo()) {
        case ITEM_NAIL_PULLER:
            if (!isDropOn("hitArea_useNailPullerWoodBoard", item)) return false;
            showChild("mc_woodBoardPasted", false);
            startReaction(clip("anim_removeWoodBoard"), STAT_REMOVE_WOOD_BOARD);
            playSe("SE_PULL_NAIL");
            return true;
        case ITEM_RELIEF_ANUBIS:
        case ITEM_RELIEF_BASTET: {
            const int relief = item.itemNo() == ITEM_RELIEF_ANUBIS ? RELIEF_ANUBIS : RELIEF_BASTET;
            if (isDropOn("hitArea_useReliefPos1", item)) setRelief(PLACE_STORE_1, relief);
            else if (isDropOn("hitArea_useReliefPos2", item)) setRelief(PLACE_STORE_2, relief);
            else return false;
            return true;
        }
        case ITEM_WOOD_BOARD:
            if (!isDropOn("hitArea_useWoodBoardThorn", item)) return false;
            isSetWoodBoard = 1;
            showChild("mc_setWoodBoard");
            playSe("SE_PUT_WOOD");
            return true;
        case ITEM_SAND:
            if (!isDropOn("hitArea_useSandHole", item)) return false;
            isSetSand = 1;
            startReaction(clip("anim_holeSprinkleSand"), STAT_SPRINKLE_SAND);
            playSe("SE_SPRINKLE_SAND");
            return true;
        default: return false;
    }
}

void STAGE_TREASURE::remove() {
    for (auto& anim : medjedPanelAnims)
        if (anim) anim->remove();
    for (auto& anim : bastetPanelAnims)
        if (anim) anim->remove();
    medjedPanelAnims = {};
    bastetPanelAnims = {};
    medjedPanels = {};
    bastetPanels = {};
    reliefSets = {};
    caughtTrapEndAnim = nullptr;
    MULTI_STAGE_BASE::remove();
}
