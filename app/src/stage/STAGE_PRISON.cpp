#include "src/stage/STAGE_PRISON.h"

#include "src/game/ItemMC.h"
#include "tessary/core/Log.h"
#include "tessary/utility/McUtil.h"

namespace {
constexpr const char* kStills[] = {
    "mc_bg", "mc_shCaught", "mc_shCaughtHand", "mc_shAkiraAppears", "mc_akiraHideTights", "mc_akiraHideUniform",
    "mc_akiraSeeOff", "mc_prisonGuardStand", "mc_floorTiles", "mc_crackWall", "mc_bed", "mc_chair", "mc_table",
    "mc_cage", "mc_cageDoor", "mc_breakRoomDoor", "mc_itemSpoon", "mc_itemUniform"};

constexpr const char* kClips[] = {
    "anim_akiraAppears", "anim_akiraSearchesKeys", "anim_prisonGuardSearchesSpoon", "anim_prisonGuardEat",
    "anim_prisonGuardSleep", "anim_itemKey", "endAnim_jumpIntoTiles1", "endAnim_jumpIntoTiles2",
    "endAnim_digsIntoWall1", "endAnim_digsIntoWall2", "endAnim_digsIntoWallFoundOut", "endAnim_akiraGetCaught",
    "endAnim_shEscape1", "endAnim_shEscape2"};

}  // namespace

StageScene::Rules STAGE_PRISON::sceneRules() {
    constexpr int CAMERA_1 = ConstantTag::CAMERA_1, CAMERA_2 = ConstantTag::CAMERA_2;
    return {.taps = {{TAP_TILES, "hitArea_tiles", CAMERA_2},
                     {TAP_BREAK_ROOM_DOOR, "hitArea_breakRoomDoor", CAMERA_1},
                     {TAP_AKIRA, "hitArea_akira", CAMERA_1},
                     {TAP_ITEM_SPOON, "hitArea_itemSpoon", CAMERA_2},
                     {TAP_ITEM_KEY, "hitArea_itemKey", CAMERA_1},
                     {TAP_ITEM_UNIFORM, "hitArea_itemUniform", CAMERA_1}},
            .drops = {{"hitArea_useItemSh", CAMERA_2},
                      {"hitArea_useKeySh", CAMERA_2},
                      {"hitArea_useUniformAkira", CAMERA_1},
                      {"hitArea_useSpoonPrisonSecurity", CAMERA_1}},
            .labelPans = {{"anim_akiraAppears", "CAMERA_MOVE_RIGHT", CAGE_PAN_FRAMES},
                          {"endAnim_akiraGetCaught", "CAMERA_MOVE_RIGHT", CAGE_PAN_FRAMES}},
            .requiredLabels = {{"anim_akiraAppears", "CAMERA_MOVE_RIGHT"},
                               {"endAnim_akiraGetCaught", "CAMERA_MOVE_RIGHT"},
                               {"endAnim_jumpIntoTiles1", "FADE_START"},
                               {"endAnim_digsIntoWall1", "FADE_START"},
                               {"endAnim_shEscape1", "FADE_START"},
                               {"endAnim_jumpIntoTiles2", "SH_ARRESTED"}}};
}

std::vector<std::string> STAGE_PRISON::requiredNames() {
    std::vector<std::string> names = {"dummy", "mc_dummy2", "mc_fade"};
    names.insert(names.end(), std::begin(kStills), std::end(kStills));
    names.insert(names.end(), std::begin(kClips), std::end(kClips));
    return withRuleNames(names, sceneRules());
}

STAGE_PRISON::STAGE_PRISON() : MULTI_STAGE_BASE(CLASS_NAME, requiredNames(), sceneRules(), MAX_ITEM) {}

void STAGE_PRISON::init() {
    initScene();
    for (const char* name : kStills) McUtil::disableTap(container(name));
    for (const char* name : kClips) setStopAnim(clip(name));

    dispSh = clip("mc_shCaught");
    dispAkira = clip("mc_akiraHideTights");
    dispPrisonGuard = clip("mc_prisonGuardStand");
    hideChildren({"mc_shAkiraAppears", "mc_akiraHideUniform", "mc_akiraSeeOff", "mc_itemUniform",
                  "hitArea_itemUniform", "hitArea_itemKey"});
    logStage("init() @ 開始。");
}

// ---- per frame ----

const STAGE_PRISON::FadeEnding* STAGE_PRISON::fadeEnding(int state) {
    static constexpr FadeEnding kEndings[] = {
        {STAT_END_JUMP_INTO_TILES1, "endAnim_jumpIntoTiles1", "endAnim_jumpIntoTiles2", STAT_END_JUMP_INTO_TILES2},
        {STAT_END_DIGS_INTO_WALL1, "endAnim_digsIntoWall1", "endAnim_digsIntoWall2", STAT_END_DIGS_INTO_WALL2},
        {STAT_END_SH_ESCAPE1, "endAnim_shEscape1", "endAnim_shEscape2", STAT_END_SH_ESCAPE2}};
    for (const auto& e : kEndings)
        if (e.state == state) return &e;
    return nullptr;
}

void STAGE_PRISON::stateStep(int state) {
    switch (state) {
        case STAT_AKIRA_APPEARS: {
            auto anim = clip("anim_akiraAppears");
            if (labelSound(anim) == "CAMERA_MOVE_RIGHT") labelCameraMove(ConstantTag::MOVE_RIGHT, CAGE_PAN_FRAMES);
            if (!atLastFrame(anim)) return;
            stopAnim(anim);
            swapRole(dispSh, clip("mc_shAkiraAppears"));
            dispAkira = clip("anim_akiraSearchesKeys");
            startAnim(dispAkira);
            showChild("mc_shCaughtHand");
            showChild("mc_cage");
            showChild("mc_cageDoor");
            dispPrisonGuard = clip("anim_prisonGuardSearchesSpoon");
            startAnim(dispPrisonGuard);
            // The guard has shut himself in: the door must be opened again for him.
            clip("mc_breakRoomDoor")->gotoAndStop(DOOR_CLOSE);
            showChild("hitArea_breakRoomDoor");
            endLabelCameraMove();
            logStage("stateStep() @ アキラが看守と交代した。");
            endReaction();
            return;
        }
        case STAT_PRISON_GUARD_EAT:
            labelSound(dispPrisonGuard);
            if (!atLastFrame(dispPrisonGuard)) return;
            stopAnim(dispPrisonGuard);
            dispPrisonGuard = clip("anim_prisonGuardSleep");
            startAnim(dispPrisonGuard);
            startAnim(clip("anim_itemKey"));
            showChild("hitArea_itemKey");
            playSe("SE_COLLAPSE_FUTON");
            logStage("stateStep() @ 看守が眠った。");
            endReaction();
            return;
        case STAT_END_JUMP_INTO_TILES1:
        case STAT_END_SH_ESCAPE1:
            // Left through the fade: the first part's last frame is never waited for.
            if (labelSound(clip(fadeEnding(state)->first)) == "FADE_START") fadeStart();
            return;
        case STAT_END_JUMP_INTO_TILES2: {
            auto anim = clip("endAnim_jumpIntoTiles2");
            if (labelSound(anim) == "SH_ARRESTED") playSe("SE_DISAPPOINTED");
            endAtLastFrame(anim, ConstantTag::RESULT_BAD, RESULT_JUMP_INTO_TILES);
            return;
        }
        case STAT_END_DIGS_INTO_WALL1:
            // Only the dig with Akira fades; found out, the clip plays to its end.
            if (labelSound(digsIntoWallEndAnim) == "FADE_START") {
                fadeStart();
                return;
            }
            endAtLastFrame(digsIntoWallEndAnim, ConstantTag::RESULT_BAD, resultType);
            return;
        case STAT_END_DIGS_INTO_WALL2: {
            auto anim = clip("endAnim_digsIntoWall2");
            labelSound(anim);
            endAtLastFrame(anim, ConstantTag::RESULT_BAD, resultType);
            return;
        }
        case STAT_END_AKIRA_GET_CAUGHT: {
            auto anim = clip("endAnim_akiraGetCaught");
            if (labelSound(anim) == "CAMERA_MOVE_RIGHT") labelCameraMove(ConstantTag::MOVE_RIGHT, CAGE_PAN_FRAMES);
            endAtLastFrame(anim, ConstantTag::RESULT_BAD, RESULT_AKIRA_GET_CAUGHT);
            return;
        }
        case STAT_END_SH_ESCAPE2: {
            auto anim = clip("endAnim_shEscape2");
            labelSound(anim);
            endAtLastFrame(anim, ConstantTag::RESULT_GOOD, 1);
            return;
        }
        default:
            return;
    }
}

// The two-part endings: the first part goes in the dark, the second starts a second
// later, still in the dark, and its state begins once the overlay has cleared.
bool STAGE_PRISON::onFadeDark(int from) {
    const FadeEnding* e = fadeEnding(from);
    if (!e) return false;
    stopAnim(clip(e->first));
    return true;
}

void STAGE_PRISON::onFadeDelayEnd(int from) {
    const FadeEnding* e = fadeEnding(from);
    if (!e) return;
    startAnim(clip(e->second));
    if (from == STAT_END_SH_ESCAPE1) playSe("SE_EMERGENCY_ALARM");
}

void STAGE_PRISON::onFadeCleared(int from) {
    if (const FadeEnding* e = fadeEnding(from)) changeAnimStat(e->secondState);
}

// ---- endings ----

void STAGE_PRISON::startJumpIntoTiles() {
    dispSh->setVisible(false);
    hideChildren({"mc_shCaughtHand", "mc_floorTiles"});
    if (isAKiraComeToRescue) {
        stopAnim(dispAkira);
        dispAkira = clip("mc_akiraSeeOff");
        dispAkira->setVisible(true);
    }
    startEnding(clip("endAnim_jumpIntoTiles1"), ConstantTag::STICKER_BAD1, STAT_END_JUMP_INTO_TILES1);
    playSe("SE_STONE_SLIDE");
    logStage("ending @ endAnim_jumpIntoTiles1");
}

void STAGE_PRISON::startAkiraGetCaught() {
    isAKiraComeToRescue = 1;
    dispSh->setVisible(false);
    stopAnim(dispAkira);
    dispPrisonGuard->setVisible(false);
    hideChildren({"mc_shCaughtHand", "mc_cage", "mc_cageDoor", "hitArea_akira"});
    startEnding(clip("endAnim_akiraGetCaught"), ConstantTag::STICKER_BAD3, STAT_END_AKIRA_GET_CAUGHT);
    playSe("SE_ON_SOIL_MOVE");
    logStage("ending @ endAnim_akiraGetCaught");
}

// Before Akira has come out the guard finds the hero digging (one part); with Akira on
// watch the dig goes on behind a fade.
void STAGE_PRISON::startDigsIntoWall() {
    dispSh->setVisible(false);
    hideChildren({"mc_shCaughtHand", "mc_cage", "mc_cageDoor", "mc_crackWall"});
    int card = 0;
    if (isAKiraComeToRescue) {
        stopAnim(dispAkira);
        digsIntoWallEndAnim = clip("endAnim_digsIntoWall1");
        card = ConstantTag::STICKER_BAD2;
        resultType = RESULT_DIGS_INTO_WALL_AKIRA;
    } else {
        dispPrisonGuard->setVisible(false);
        digsIntoWallEndAnim = clip("endAnim_digsIntoWallFoundOut");
        card = ConstantTag::STICKER_BAD4;
        resultType = RESULT_DIGS_INTO_WALL_FOUND_OUT;
    }
    startEnding(digsIntoWallEndAnim, card, STAT_END_DIGS_INTO_WALL1);
    playSe("SE_HAVE");
    logStage("ending @ " + digsIntoWallEndAnim->name());
}

void STAGE_PRISON::startEscape() {
    stopAnim(dispSh);
    stopAnim(dispAkira);
    hideChildren({"mc_shCaughtHand", "mc_cage", "mc_cageDoor"});
    startEnding(clip("endAnim_shEscape1"), ConstantTag::STICKER_GOOD, STAT_END_SH_ESCAPE1);
    playSe("SE_CLANGING_KEYS");
    logStage("ending @ endAnim_shEscape1");
}

// ---- reactions ----

void STAGE_PRISON::giveUniform() {
    isAkiraEquipCostume = 1;
    stopAnim(dispAkira);
    playSe("SE_CLOTH_BASATTO");
    isAKiraComeToRescue = 1;
    dispSh->setVisible(false);
    dispPrisonGuard->setVisible(false);
    hideChildren({"mc_shCaughtHand", "mc_cage", "mc_cageDoor", "hitArea_akira"});
    isPrisonGuardBreakTime = 1;
    startReaction(clip("anim_akiraAppears"), STAT_AKIRA_APPEARS);
    logStage("hitCheck() @ アキラに制服を渡した。");
}

void STAGE_PRISON::giveSpoonToGuard() {
    stopAnim(dispPrisonGuard);
    dispPrisonGuard = clip("anim_prisonGuardEat");
    startReaction(dispPrisonGuard, STAT_PRISON_GUARD_EAT);
    playSe("SE_HAVE");
    logStage("hitCheck() @ 看守にスプーンを渡した。");
}

// ---- taps ----

void STAGE_PRISON::onTap(int tapCode) {
    switch (tapCode) {
        case TAP_TILES:
            startJumpIntoTiles();
            break;
        case TAP_BREAK_ROOM_DOOR: {
            auto door = clip("mc_breakRoomDoor");
            if (door->currentFrame() == DOOR_OPEN) break;
            door->gotoAndStop(DOOR_OPEN);
            showChild("hitArea_breakRoomDoor", false);
            playSe("SE_LOCKER_OPEN");
            if (!isItemObtained(ITEM_UNIFORM)) {
                showChild("mc_itemUniform");
                showChild("hitArea_itemUniform");
            }
            break;
        }
        case TAP_AKIRA:
            startAkiraGetCaught();
            break;
        case TAP_ITEM_SPOON:
            pickUpItem(ITEM_SPOON, "mc_itemSpoon", "hitArea_itemSpoon");
            break;
        case TAP_ITEM_UNIFORM:
            pickUpItem(ITEM_UNIFORM, "mc_itemUniform", "hitArea_itemUniform");
            break;
        case TAP_ITEM_KEY:
            if (!obtainItem(ITEM_KEY)) break;
            stopAnim(clip("anim_itemKey"));
            showChild("hitArea_itemKey", false);
            break;
        default:
            break;
    }
}

// ---- drops ----

bool STAGE_PRISON::onDrop(ItemMC& item) {
    switch (item.itemNo()) {
        case ITEM_SPOON:
            if (isDropOn("hitArea_useItemSh", item)) {
                startDigsIntoWall();
                return true;
            }
            // The guard takes it only on his break, with the break-room door open.
            if (!isPrisonGuardBreakTime || clip("mc_breakRoomDoor")->currentFrame() != DOOR_OPEN ||
                !isDropOn("hitArea_useSpoonPrisonSecurity", item))
                return false;
            giveSpoonToGuard();
            return true;
        case ITEM_UNIFORM:
            if (!isDropOn("hitArea_useUniformAkira", item)) return false;
            giveUniform();
            return true;
        case ITEM_KEY:
            if (!isDropOn("hitArea_useKeySh", item)) return false;
            startEscape();
            return true;
        default:
            return false;
    }
}

void STAGE_PRISON::remove() {
    dispPrisonGuard = nullptr;
    digsIntoWallEndAnim = nullptr;
    MULTI_STAGE_BASE::remove();
}
