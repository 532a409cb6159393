/*
 * Plays the two-column prison stage, where the scene rules tie each tap area and drop target to a
 * camera column. Taps and drops call the start and give methods, which hide the still pictures,
 * start a clip and set a state; stateStep then waits for that clip's labels or last frame.
 * Reactions hand play back through endReaction, while endings go to a result, some of them through
 * a fade into a second clip. The pointers dispSh, dispAkira and dispPrisonGuard name whatever
 * currently shows each character, so later steps can stop the right clip without knowing how far
 * the story has gone.
 */
#include "src/stage/STAGE_PRISON.h"

#include "src/game/ItemMC.h"
#include "tessary/core/Log.h"

// The camera beside each tap or drop is the column it belongs to. The label pans listed here are
// also started by hand in stateStep, with the same CAGE_PAN_FRAMES, so label, clip and length must
// agree in both places.
StageScene::Rules STAGE_PRISON::sceneRules() {
    constexpr int CAMERA_1 = ConstantTag::CAMERA_1, CAMERA_2 = ConstantTag::CAMERA_2;
    return {.taps = {{TAP_TILES, "hitArea_tiles", CAMERA_2},
                     {TAP_BREAK_ROOM_DOOR, "hitArea_breakRoomDoor", CAMERA_1},
                     {TAP_AKIRA, "hitArea_akira", CAMERA_1},
                     {TAP_ITEM_SPOON, "hitArea_itemSpoon", CAMERA_2},
                     {TAP_ITEM_KEY, "hitArea_itemKey", CAMERA_1},
                     {TAP_ITEM_UNIFORM, "hitArea_itemUniform", CAMERA_1}},
            .drops = {{USE_ITEM_SH, CAMERA_2},
                      {USE_KEY_SH, CAMERA_2},
                      {USE_UNIFORM_AKIRA, CAMERA_1},
                      {USE_SPOON_GUARD, CAMERA_1}},
            .labelPans = {{AKIRA_APPEARS, "CAMERA_MOVE_RIGHT", CAGE_PAN_FRAMES},
                          {END_AKIRA_CAUGHT, "CAMERA_MOVE_RIGHT", CAGE_PAN_FRAMES}},
            .requiredLabels = {{AKIRA_APPEARS, "CAMERA_MOVE_RIGHT"},
                               {END_AKIRA_CAUGHT, "CAMERA_MOVE_RIGHT"},
                               {END_JUMP_1, "FADE_START"},
                               {END_DIG_1, "FADE_START"},
                               {END_ESCAPE_1, "FADE_START"},
                               {END_JUMP_2, "SH_ARRESTED"}},
            // The second parts, started in the dark.
            .unreadStarts = {{END_JUMP_2}, {"endAnim_digsIntoWall2"}, {"endAnim_shEscape2"}}};
}

using S = STAGE_PRISON;
using enum Prep;
// The three disp pointers are bound to the characters' opening stills and are pointed at other
// clips later. The tap areas and drop targets are absent here because the scene rules name them.
const StageChild<S> S::kChildren[] = {
    {"dummy"}, {"mc_dummy2"}, {"mc_fade", Fade}, {"mc_bg", Still}, {"mc_shCaught", Still, &S::dispSh},
    {"mc_shCaughtHand", Still, &S::shCaughtHand}, {"mc_shAkiraAppears", Hidden, &S::shAkiraAppears},
    {"mc_akiraHideTights", Still, &S::dispAkira}, {"mc_akiraHideUniform", Hidden},
    {"mc_akiraSeeOff", Hidden, &S::akiraSeeOff}, {"mc_prisonGuardStand", Still, &S::dispPrisonGuard},
    {"mc_floorTiles", Still, &S::floorTiles}, {"mc_crackWall", Still, &S::crackWall}, {"mc_bed", Still},
    {"mc_chair", Still}, {"mc_table", Still}, {"mc_cage", Still, &S::cage}, {"mc_cageDoor", Still, &S::cageDoor},
    {"mc_breakRoomDoor", Still, &S::breakRoomDoor}, {"mc_itemSpoon", Still, &S::itemSpoon},
    {"mc_itemUniform", Hidden, &S::itemUniform}, {AKIRA_APPEARS, Stopped, &S::akiraAppears},
    {"anim_akiraSearchesKeys", Stopped, &S::akiraSearchesKeys},
    {"anim_prisonGuardSearchesSpoon", Stopped, &S::guardSearchesSpoon},
    {"anim_prisonGuardEat", Stopped, &S::guardEat}, {"anim_prisonGuardSleep", Stopped, &S::guardSleep},
    {"anim_itemKey", Stopped, &S::itemKey}, {END_JUMP_1, Stopped, &S::endJump1}, {END_JUMP_2, Stopped, &S::endJump2},
    {END_DIG_1, Stopped, &S::endDig1}, {"endAnim_digsIntoWall2", Stopped, &S::endDig2},
    {"endAnim_digsIntoWallFoundOut", Stopped, &S::endDigFoundOut}, {END_AKIRA_CAUGHT, Stopped, &S::endAkiraCaught},
    {END_ESCAPE_1, Stopped, &S::endEscape1}, {"endAnim_shEscape2", Stopped, &S::endEscape2}};

// The names in the rules are added to the table's, so that hit areas which appear only in
// sceneRules are required as well.
std::vector<std::string> STAGE_PRISON::requiredNames() { return withRuleNames(namesOf(kChildren), sceneRules()); }

STAGE_PRISON::STAGE_PRISON() : MULTI_STAGE_BASE(CLASS_NAME, requiredNames(), sceneRules(), MAX_ITEM) {}

void STAGE_PRISON::init() {
    initScene(kChildren);
    // The two-part endings: the first part goes in the dark, the second starts a second
    // later, still in the dark, and its state begins once the overlay has cleared.
    fadeToSecondPart(STAT_END_JUMP_INTO_TILES1, endJump1, endJump2, STAT_END_JUMP_INTO_TILES2);
    fadeToSecondPart(STAT_END_DIGS_INTO_WALL1, endDig1, endDig2, STAT_END_DIGS_INTO_WALL2);
    fadeToSecondPart(STAT_END_SH_ESCAPE1, endEscape1, endEscape2, STAT_END_SH_ESCAPE2);
    // These two areas wait for their items: opening the break-room door brings out the uniform,
    // and the guard falling asleep brings out the key.
    showTapArea(TAP_ITEM_UNIFORM, false);
    showTapArea(TAP_ITEM_KEY, false);
    logStage("init() @ 開始。");
}

// ---- per frame ----

void STAGE_PRISON::stateStep(int state) {
    switch (state) {
        case STAT_AKIRA_APPEARS:
            if (labelSound(akiraAppears) == "CAMERA_MOVE_RIGHT")
                labelCameraMove(ConstantTag::MOVE_RIGHT, CAGE_PAN_FRAMES);
            if (!atLastFrame(akiraAppears)) return;
            stopAnim(akiraAppears);
            // From here the disp pointers name the second act's clips: Akira searching for keys,
            // the guard searching for a spoon. An ending started later stops them through the same
            // pointers.
            swapRole(dispSh, shAkiraAppears);
            dispAkira = akiraSearchesKeys;
            startAnim(dispAkira);
            // giveUniform hid these three for the length of the clip; the two lists have to stay
            // the same or part of the cage would remain hidden.
            for (const auto& mc : {shCaughtHand, cage, cageDoor}) mc->setVisible(true);
            dispPrisonGuard = guardSearchesSpoon;
            startAnim(dispPrisonGuard);
            // The guard has shut himself in: the door must be opened again for him.
            breakRoomDoor->gotoAndStop(DOOR_CLOSE);
            // Opening the door the first time hid this area, so it is shown again; without it the
            // door could not be reopened and the guard would never take the spoon.
            showTapArea(TAP_BREAK_ROOM_DOOR);
            endLabelCameraMove();
            logStage("stateStep() @ アキラが看守と交代した。");
            endReaction();
            return;
        case STAT_PRISON_GUARD_EAT:
            // dispPrisonGuard is the eating clip here, put there by giveSpoonToGuard. Once it ends
            // the pointer moves on to the sleeping clip.
            if (!watchClip(dispPrisonGuard)) return;
            stopAnim(dispPrisonGuard);
            dispPrisonGuard = guardSleep;
            startAnim(dispPrisonGuard);
            startAnim(itemKey);
            showTapArea(TAP_ITEM_KEY);
            playSe("SE_COLLAPSE_FUTON");
            logStage("stateStep() @ 看守が眠った。");
            endReaction();
            return;
        // Left through the fade: the first part's last frame is never waited for.
        case STAT_END_JUMP_INTO_TILES1:
            // The label only starts the fade; the step to the second clip and its state was
            // registered by fadeToSecondPart in init.
            if (labelSound(endJump1) == "FADE_START") fadeStart();
            return;
        case STAT_END_SH_ESCAPE1:
            if (labelSound(endEscape1) == "FADE_START") fadeStart();
            return;
        case STAT_END_JUMP_INTO_TILES2:
            if (labelSound(endJump2) == "SH_ARRESTED") playSe("SE_DISAPPOINTED");
            endAtLastFrame(endJump2, ConstantTag::RESULT_BAD, RESULT_JUMP_INTO_TILES);
            return;
        case STAT_END_DIGS_INTO_WALL1:
            // Only the dig with Akira fades; found out, the clip plays to its end.
            if (labelSound(digsIntoWallEndAnim) == "FADE_START") {
                fadeStart();
                return;
            }
            endAtLastFrame(digsIntoWallEndAnim, ConstantTag::RESULT_BAD, resultType);
            return;
        case STAT_END_DIGS_INTO_WALL2:
            // resultType still holds the number startDigsIntoWall chose,
            // RESULT_DIGS_INTO_WALL_AKIRA, as this state is entered from the dig that fades.
            watchEnding(endDig2, ConstantTag::RESULT_BAD, resultType);
            return;
        case STAT_END_AKIRA_GET_CAUGHT:
            if (labelSound(endAkiraCaught) == "CAMERA_MOVE_RIGHT")
                labelCameraMove(ConstantTag::MOVE_RIGHT, CAGE_PAN_FRAMES);
            endAtLastFrame(endAkiraCaught, ConstantTag::RESULT_BAD, RESULT_AKIRA_GET_CAUGHT);
            return;
        case STAT_END_SH_ESCAPE2:
            watchEnding(endEscape2, ConstantTag::RESULT_GOOD, 1);
            return;
        default:
            return;
    }
}

// The escape's second part starts with the alarm.
void STAGE_PRISON::onFadeDelayEnd(int from) {
    // The base handles the end of the delay for every two-part ending. The argument is the state
    // of the first part, so the jump and the dig go on without the alarm.
    MULTI_STAGE_BASE::onFadeDelayEnd(from);
    if (from == STAT_END_SH_ESCAPE1) playSe("SE_EMERGENCY_ALARM");
}

// ---- endings ----

void STAGE_PRISON::startJumpIntoTiles() {
    dispSh->setVisible(false);
    shCaughtHand->setVisible(false);
    floorTiles->setVisible(false);
    // Once Akira has come to the cage his running search clip gives way to the still of him seeing
    // the hero off. Before that he is in the other column and is left as he is.
    if (isAKiraComeToRescue) {
        stopAnim(dispAkira);
        dispAkira = akiraSeeOff;
        dispAkira->setVisible(true);
    }
    startEnding(endJump1, ConstantTag::STICKER_BAD1, STAT_END_JUMP_INTO_TILES1);
    playSe("SE_STONE_SLIDE");
    logStage("ending @ endAnim_jumpIntoTiles1");
}

// Akira goes without the uniform and is caught. The hero, the guard and the cage parts are hidden
// before the clip starts, since its label pans the camera from Akira's column to the cage.
void STAGE_PRISON::startAkiraGetCaught() {
    isAKiraComeToRescue = 1;
    dispSh->setVisible(false);
    stopAnim(dispAkira);
    dispPrisonGuard->setVisible(false);
    for (const auto& mc : {shCaughtHand, cage, cageDoor}) mc->setVisible(false);
    showTapArea(TAP_AKIRA, false);
    startEnding(endAkiraCaught, ConstantTag::STICKER_BAD3, STAT_END_AKIRA_GET_CAUGHT);
    playSe("SE_ON_SOIL_MOVE");
    logStage("ending @ endAnim_akiraGetCaught");
}

// Before Akira has come out the guard finds the hero digging (one part); with Akira on
// watch the dig goes on behind a fade.
void STAGE_PRISON::startDigsIntoWall() {
    dispSh->setVisible(false);
    for (const auto& mc : {shCaughtHand, cage, cageDoor, crackWall}) mc->setVisible(false);
    // Card, clip and result are picked together: with Akira the clip that fades, STICKER_BAD2 and
    // result 3; without him the one-part clip, STICKER_BAD4 and result 2. Both enter the same
    // state, which tells them apart by the fade label.
    int card = 0;
    if (isAKiraComeToRescue) {
        stopAnim(dispAkira);
        digsIntoWallEndAnim = endDig1;
        card = ConstantTag::STICKER_BAD2;
        resultType = RESULT_DIGS_INTO_WALL_AKIRA;
    } else {
        dispPrisonGuard->setVisible(false);
        digsIntoWallEndAnim = endDigFoundOut;
        card = ConstantTag::STICKER_BAD4;
        resultType = RESULT_DIGS_INTO_WALL_FOUND_OUT;
    }
    startEnding(digsIntoWallEndAnim, card, STAT_END_DIGS_INTO_WALL1);
    playSe("SE_HAVE");
    logStage("ending @ " + digsIntoWallEndAnim->name());
}

// The key appears only after the guard has eaten, and he eats only after the uniform was given, so
// dispAkira is the key-searching clip by now. The sleeping guard is left running.
void STAGE_PRISON::startEscape() {
    stopAnim(dispSh);
    stopAnim(dispAkira);
    for (const auto& mc : {shCaughtHand, cage, cageDoor}) mc->setVisible(false);
    startEnding(endEscape1, ConstantTag::STICKER_GOOD, STAT_END_SH_ESCAPE1);
    playSe("SE_CLANGING_KEYS");
    logStage("ending @ endAnim_shEscape1");
}

// ---- reactions ----

void STAGE_PRISON::giveUniform() {
    isAkiraEquipCostume = 1;
    stopAnim(dispAkira);
    playSe("SE_CLOTH_BASATTO");
    // The flags change as the clip starts, but the characters' new clips come only at its last
    // frame, in stateStep.
    isAKiraComeToRescue = 1;
    dispSh->setVisible(false);
    dispPrisonGuard->setVisible(false);
    for (const auto& mc : {shCaughtHand, cage, cageDoor}) mc->setVisible(false);
    showTapArea(TAP_AKIRA, false);
    isPrisonGuardBreakTime = 1;
    startReaction(akiraAppears, STAT_AKIRA_APPEARS);
    logStage("hitCheck() @ アキラに制服を渡した。");
}

// Points dispPrisonGuard at the eating clip before starting the reaction, because stateStep
// watches the clip through that pointer.
void STAGE_PRISON::giveSpoonToGuard() {
    stopAnim(dispPrisonGuard);
    dispPrisonGuard = guardEat;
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
        case TAP_BREAK_ROOM_DOOR:
            // The door is opened twice in a full game: first for the uniform, then again after the
            // guard has shut himself in.
            if (breakRoomDoor->currentFrame() == DOOR_OPEN) break;
            breakRoomDoor->gotoAndStop(DOOR_OPEN);
            showTapArea(TAP_BREAK_ROOM_DOOR, false);
            playSe("SE_LOCKER_OPEN");
            // At the second opening the uniform has already been taken, so this test keeps it from
            // being offered again.
            if (!isItemObtained(ITEM_UNIFORM)) {
                itemUniform->setVisible(true);
                showTapArea(TAP_ITEM_UNIFORM);
            }
            break;
        case TAP_AKIRA:
            startAkiraGetCaught();
            break;
        case TAP_ITEM_SPOON:
            pickUpItem(ITEM_SPOON, itemSpoon, tapAreaOf(TAP_ITEM_SPOON));
            break;
        case TAP_ITEM_UNIFORM:
            pickUpItem(ITEM_UNIFORM, itemUniform, tapAreaOf(TAP_ITEM_UNIFORM));
            break;
        case TAP_ITEM_KEY:
            // pickUpItem is not used here because the key is a running clip that has to be
            // stopped. If the item is not obtained, the clip and its area stay as they are.
            if (!obtainItem(ITEM_KEY)) break;
            stopAnim(itemKey);
            showTapArea(TAP_ITEM_KEY, false);
            break;
        default:
            break;
    }
}

// ---- drops ----

bool STAGE_PRISON::onDrop(ItemMC& item) {
    switch (item.itemNo()) {
        case ITEM_SPOON:
            // The hero is tested first, and a spoon dropped on him ends the stage whatever the
            // guard is doing.
            if (isDropOn(USE_ITEM_SH, item)) {
                startDigsIntoWall();
                return true;
            }
            // The guard takes it only on his break, with the break-room door open.
            if (!isPrisonGuardBreakTime || breakRoomDoor->currentFrame() != DOOR_OPEN || !isDropOn(USE_SPOON_GUARD, item))
                return false;
            giveSpoonToGuard();
            return true;
        case ITEM_UNIFORM:
            if (!isDropOn(USE_UNIFORM_AKIRA, item)) return false;
            giveUniform();
            return true;
        case ITEM_KEY:
            if (!isDropOn(USE_KEY_SH, item)) return false;
            startEscape();
            return true;
        default:
            return false;
    }
}

void STAGE_PRISON::remove() {
    // By now this may name a different clip from the one the table bound, and digsIntoWallEndAnim
    // has no table entry at all, so both are dropped before the base cleans up.
    dispPrisonGuard = nullptr;
    digsIntoWallEndAnim = nullptr;
    MULTI_STAGE_BASE::remove();
}
