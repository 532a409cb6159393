/*
 * Runs a stage of two scenes, a classroom and a house, that share one view and are swapped while a
 * shadow crosses it. Taps and accepted drops pick up items or start a clip together with a state;
 * stateStep then watches that clip frame by frame until it hands over to another clip, the player
 * or a result. The flags isPoleSetGymSuit and isSunlightShines let the wet suit and the sun come
 * in either order and still lead to the drying clip.
 */
#include "src/stage/STAGE_TAISOFUKU.h"

#include <algorithm>
#include <cmath>

#include "Main.h"
#include "src/game/ItemMC.h"
#include "lib/Pro.h"

// The tap codes are the ones onTap switches on, the drop names the ones onDrop tests. The suits
// are picked up in column 2 but given to the hero in column 1, so they have to be carried across a
// pan. The dirty eraser has no drop area of its own: onDrop tests it against the hero's wet suit
// area.
StageScene::Rules STAGE_TAISOFUKU::sceneRules() {
    constexpr int CAMERA_1 = ConstantTag::CAMERA_1, CAMERA_2 = ConstantTag::CAMERA_2;
    return {.taps = {{TAP_DOOR, "hitArea_door", CAMERA_1},
                     {TAP_ITEM_ERASER_DIRTY, "hitArea_itemEraserDirty", CAMERA_1},
                     {TAP_ITEM_CHALK, "hitArea_itemChalk", CAMERA_1},
                     {TAP_ITEM_GYM_SUIT_WET, "hitArea_itemGymSuitWet", CAMERA_2},
                     {TAP_ITEM_GYM_SUIT_DRY, "hitArea_itemGymSuitDry", CAMERA_2}},
            .drops = {{USE_CHALK_BLACKBOARD, CAMERA_1},
                      {USE_GYM_SUIT_WET_SH, CAMERA_1},
                      {USE_GYM_SUIT_DRY_SH, CAMERA_1},
                      {USE_GYM_SUIT_WET_POLE, CAMERA_2},
                      {USE_SUN_SKY}},
            // The sounds played as a clip starts; its labels do not play them again.
            .codeSounds = {{"SE_SLIDE_DOOR_OPEN", "endAnim_shBocchiTour1"},
                           {"SE_SLIDE_DOOR_OPEN", "endAnim_shGymSuitWet"},
                           {"SE_SLIDE_DOOR_OPEN", "endAnim_shParticipation1"},
                           {"SE_SLIDE_DOOR_OPEN", "endAnim_shPowder"},
                           {"SE_CLOTH_BASATTO", "anim_shNormalChangeClothesDry"},
                           {"SE_PUDDLE1", "anim_shNormalChangeClothesWet"},
                           {"SE_ERASER_PANPAN", "anim_shChangeClothesPowder"},
                           {"SE_EVAPORATION", "anim_gymClothesDry"},
                           {"SE_WRITING_BLACKBOARD", "anim_drawingSun"},
                           {"SE_STRONG_SUN", "anim_strongSun"}},
            // The second parts, started in the dark.
            .unreadStarts = {{"endAnim_shBocchiTour2"}, {"endAnim_shParticipation2"}}};
}

using S = STAGE_TAISOFUKU;
using enum Prep;
// Each row gives a clip's path, how initScene prepares it and, where the code needs it later, the
// member that receives it. Paths with a dot lie inside one of the two sets, so hiding a set hides
// them too. requiredNames reads the same table.
const StageChild<S> S::kChildren[] = {
    {"dummy"}, {"mc_dummy2"}, {"mc_fade", Fade}, {"mc_moveShadow", Hidden, &S::moveShadow},
    {"mc_schoolSet", Find, &S::schoolSet}, {"mc_houseSet", Find, &S::houseSet},
    {"mc_schoolSet.mc_shEquipWet", Hidden, &S::shEquipWet}, {"mc_schoolSet.mc_shEquipDry", Hidden, &S::shEquipDry},
    {"mc_schoolSet.mc_shEquipPowder", Hidden, &S::shEquipPowder},
    {"mc_schoolSet.mc_shClothesTops", Hidden, &S::shClothesTops},
    {"mc_schoolSet.mc_shClothesButtoms", Hidden, &S::shClothesButtoms}, {"mc_schoolSet.mc_akiraClothes", Still},
    {"mc_schoolSet.mc_yutoClothes", Still}, {"mc_schoolSet.mc_desk", Still}, {"mc_schoolSet.mc_door", Still, &S::door},
    {"mc_schoolSet.mc_itemEraserDirty", Still, &S::itemEraserDirty},
    {"mc_schoolSet.mc_itemChalk", Still, &S::itemChalk}, {"mc_schoolSet.anim_shDismay", Playing, &S::dispSh},
    {"mc_schoolSet.anim_shWhatLooking", Playing, &S::shWhatLooking},
    {"mc_schoolSet.anim_akiraStand", Playing, &S::dispAkira}, {"mc_schoolSet.anim_yutoStand", Playing, &S::dispYuto},
    {"mc_schoolSet.anim_shNormalChangeClothesWet", Stopped, &S::changeWet},
    {"mc_schoolSet.anim_shNormalChangeClothesDry", Stopped, &S::changeDry},
    {"mc_schoolSet.anim_shChangeClothesPowder", Stopped, &S::changePowder},
    {"mc_schoolSet.anim_drawingSun", Stopped, &S::drawingSun},
    {"mc_schoolSet.endAnim_shBocchiTour1", Stopped, &S::endBocchi1},
    {"mc_schoolSet.endAnim_shBocchiTour2", Stopped, &S::endBocchi2},
    {"mc_schoolSet.endAnim_shGymSuitWet", Stopped, &S::endGymSuitWet},
    {"mc_schoolSet.endAnim_shPowder", Stopped, &S::endPowder},
    {"mc_schoolSet.endAnim_shParticipation1", Stopped, &S::endParticipation1},
    {"mc_schoolSet.endAnim_shParticipation2", Stopped, &S::endParticipation2}, {"mc_houseSet.mc_laundryPole", Still},
    {"mc_houseSet.mc_itemGymSuitWet", Still, &S::itemGymSuitWet},
    {"mc_houseSet.mc_itemGymSuitDry", Hidden, &S::itemGymSuitDry}, {"mc_houseSet.anim_sun", Playing, &S::sun},
    {"mc_houseSet.anim_strongSun", Stopped, &S::strongSun}, {"mc_houseSet.anim_sunShining", Stopped, &S::sunShining},
    {"mc_houseSet.anim_gymClothesDry", Stopped, &S::gymClothesDry}};

std::vector<std::string> STAGE_TAISOFUKU::requiredNames() { return withRuleNames(namesOf(kChildren), sceneRules()); }

STAGE_TAISOFUKU::STAGE_TAISOFUKU() : MULTI_STAGE_BASE(CLASS_NAME, requiredNames(), sceneRules(), MAX_ITEM) {}

void STAGE_TAISOFUKU::init() {
    initScene(kChildren);
    // stateStep only calls fadeStart for the first part of these endings; the second clip and its
    // state come from this registration.
    fadeToSecondPart(STAT_END_BOCCHI_TOUR_1, endBocchi1, endBocchi2, STAT_END_BOCCHI_TOUR_2);
    fadeToSecondPart(STAT_END_SH_PARTICIPATION1, endParticipation1, endParticipation2, STAT_END_SH_PARTICIPATION2);
    // The suit hangs wet on the pole from the start. The dry one is still hidden, so its tap area
    // has to be off as well.
    isPoleSetGymSuit = 1;
    showTapArea(TAP_ITEM_GYM_SUIT_DRY, false);
    const double w = moveShadow->width();
    // The start points lie half the shadow's width on either side of x 0: a width of 960 gives
    // -480 and 480.
    shadowLeftPoint = -w / 2;
    shadowRightPoint = w / 2;
    shadowMoveLength = w;
    bgAlignment();
    main->pro->playBGM("BGM_MAIN");
    logStage("init() @ 開始。");
}

void STAGE_TAISOFUKU::advanceMoveAnim() {
    startAnim(dispSh);
    startAnim(dispAkira);
    startAnim(dispYuto);
    startAnim(shWhatLooking);
}

// ---- the shadow wipe ----

void STAGE_TAISOFUKU::bgAlignment() {
    schoolSet->setVisible(currentLeftRightCameraNo == ConstantTag::CAMERA_1);
    houseSet->setVisible(currentLeftRightCameraNo == ConstantTag::CAMERA_2);
}

// The direction, 1 or -1, gives the speed its sign. At 30 fps the crossing takes int(30 * 0.4) =
// 12 frames, so a shadow 960 wide moves 80 per frame. The two resets at the end are needed for
// each pan: a bgAlignmentCheck left at 1 would keep duringPan from swapping the sets.
void STAGE_TAISOFUKU::startWipe(double from, int direction) {
    moveShadow->setVisible(true);
    moveShadow->setX(from);
    // At least one frame: at any frame rate the shadow crosses in a finite number of steps.
    const int frames = std::max(1, int(main->fps * 0.4));
    shadowMoveSpeed = direction * (shadowMoveLength / frames);
    shadowMoveNum = 0;
    bgAlignmentCheck = 0;
}

void STAGE_TAISOFUKU::cameraRightMoveNotice() {
    MULTI_STAGE_BASE::cameraRightMoveNotice();
    startWipe(shadowRightPoint, -1);
}

void STAGE_TAISOFUKU::cameraLeftMoveNotice() {
    MULTI_STAGE_BASE::cameraLeftMoveNotice();
    startWipe(shadowLeftPoint, 1);
}

// Sums the distance without its sign, so one test serves both directions. In the example above the
// sixth step reaches 480, half of 960, and the sets change with the shadow at x 0. The flag limits
// this to one swap per pan.
void STAGE_TAISOFUKU::duringPan() {
    moveShadow->setX(moveShadow->x() + shadowMoveSpeed);
    shadowMoveNum += std::abs(shadowMoveSpeed);
    if (shadowMoveNum >= int(shadowMoveLength * 0.5) && bgAlignmentCheck == 0) {
        bgAlignmentCheck = 1;
        bgAlignment();
    }
}

void STAGE_TAISOFUKU::cameraMoveEnd() {
    MULTI_STAGE_BASE::cameraMoveEnd();
    // A pan shorter than the shadow's half crossing (a high frame rate) still ends on the
    // drawing of the tile it reached.
    if (bgAlignmentCheck == 0) {
        bgAlignmentCheck = 1;
        bgAlignment();
    }
    moveShadow->setVisible(false);
}

// ---- the frame ----

std::string STAGE_TAISOFUKU::endingLabel(const rt::MovieClipPtr& endClip) {
    // The label is handed back so that callers can also react to FADE_START. After a change of
    // clothes dispSh is the equipped clip set by changeStep; after the door tap it is still the
    // first one.
    const std::string label = labelSound(endClip);
    if (label == "HIDE_SH") stopAnim(dispSh);
    return label;
}

// At DISP_BOTTOMS the lower clothes appear with their sound; a null bottomsSound, as the powder
// passes, skips both.
void STAGE_TAISOFUKU::changeStep(const rt::MovieClipPtr& change, const char* bottomsSound,
                                 const rt::MovieClipPtr& equip, const rt::MovieClipPtr& endClip, int endState,
                                 int card) {
    if (labelSound(change) == "DISP_BOTTOMS" && bottomsSound) {
        shClothesButtoms->setVisible(true);
        playSe(bottomsSound);
    }
    // The wait is not asked for until the clip is on its last frame, because the || stops before
    // it.
    if (!atLastFrame(change) || !waited(0.5)) return;
    stopAnim(change);
    // dispSh has to be replaced before the ending starts. Otherwise HIDE_SH would stop the old
    // clip and leave the changed hero standing.
    dispSh = equip;
    dispSh->setVisible(true);
    endOverheadProcess();
    startEnding(endClip, card, endState);
    logStage("ending @ " + endClip->name());
}

void STAGE_TAISOFUKU::stateStep(int state) {
    switch (state) {
        case STAT_CHANGE_CLOTHES_WET:
            changeStep(changeWet, "SE_PUDDLE2", shEquipWet, endGymSuitWet, STAT_END_SH_GYM_SUIT_WET,
                       ConstantTag::STICKER_BAD2);
            return;
        case STAT_CHANGE_CLOTHES_DRY:
            changeStep(changeDry, "SE_CLOTH_BASATTO", shEquipDry, endParticipation1, STAT_END_SH_PARTICIPATION1,
                       ConstantTag::STICKER_GOOD);
            return;
        case STAT_CHANGE_CLOTHES_POWDER:
            changeStep(changePowder, nullptr, shEquipPowder, endPowder, STAT_END_SH_POWDER,
                       ConstantTag::STICKER_BAD3);
            return;
        case STAT_DRAWING_SUN:
            if (!watchedFor(drawingSun, 0.8)) return;
            stopAnim(drawingSun);
            obtainItem(ITEM_SUN);
            endReaction();
            return;
        case STAT_SUN_SHINING:
            if (!watchedFor(sunShining, 0.5)) return;
            // A suit already on the pole goes straight on to drying, and the reaction ends only
            // after that clip. With an empty pole it ends here.
            if (isPoleSetGymSuit == 1)
                startGymClothesDry();
            else
                endReaction();
            return;
        case STAT_GYM_CLOTHES_DRY:
            if (!watchClip(gymClothesDry)) return;
            stopAnim(gymClothesDry);
            // startGymClothesDry has already taken the wet suit away. isPoleSetGymSuit stays 1
            // until the dry one is picked up.
            itemGymSuitDry->setVisible(true);
            showTapArea(TAP_ITEM_GYM_SUIT_DRY);
            logStage("stateStep() @ 体操服が乾いた。");
            endReaction();
            return;
        case STAT_END_SH_GYM_SUIT_WET:
            endingLabel(endGymSuitWet);
            endAtLastFrame(endGymSuitWet, ConstantTag::RESULT_BAD, RESULT_SH_GYM_SUIT_WET);
            return;
        case STAT_END_SH_POWDER:
            endingLabel(endPowder);
            endAtLastFrame(endPowder, ConstantTag::RESULT_BAD, RESULT_SH_POWDER);
            return;
        case STAT_END_BOCCHI_TOUR_1:
            // No last frame is tested here: the label starts the fade registered in init, which
            // leads to the second clip.
            if (endingLabel(endBocchi1) == "FADE_START") fadeStart();
            return;
        case STAT_END_SH_PARTICIPATION1:
            if (endingLabel(endParticipation1) == "FADE_START") fadeStart();
            return;
        case STAT_END_BOCCHI_TOUR_2:
            watchEnding(endBocchi2, ConstantTag::RESULT_BAD, RESULT_SH_BOCCHI_TOUR);
            return;
        case STAT_END_SH_PARTICIPATION2:
            watchEnding(endParticipation2, ConstantTag::RESULT_GOOD, 1);
            return;
        default:
            return;
    }
}

// ---- taps ----

void STAGE_TAISOFUKU::endOverheadProcess() {
    // The hero is left alone here; the ending clip's HIDE_SH label takes him away later.
    door->setVisible(false);
    stopAnim(dispAkira);
    stopAnim(dispYuto);
    stopAnim(shWhatLooking);
    playSe("SE_SLIDE_DOOR_OPEN");
    moveButtonHideCheck();
    endFooterDown();
}

void STAGE_TAISOFUKU::startGymClothesDry() {
    // Reached from two sides: the sun comes out over a hung suit, or a wet suit is hung under the
    // strong sun. The tap area closes at once so that the wet suit cannot be taken while it dries.
    itemGymSuitWet->setVisible(false);
    showTapArea(TAP_ITEM_GYM_SUIT_WET, false);
    startReaction(gymClothesDry, STAT_GYM_CLOTHES_DRY);
    playSe("SE_EVAPORATION");
}

void STAGE_TAISOFUKU::onTap(int tapCode) {
    switch (tapCode) {
        case TAP_DOOR:
            endOverheadProcess();
            startEnding(endBocchi1, ConstantTag::STICKER_BAD1, STAT_END_BOCCHI_TOUR_1);
            logStage("ending @ endAnim_shBocchiTour1");
            break;
        case TAP_ITEM_ERASER_DIRTY:
            pickUpItem(ITEM_ERASER_DIRTY, itemEraserDirty, tapAreaOf(TAP_ITEM_ERASER_DIRTY));
            break;
        case TAP_ITEM_CHALK: pickUpItem(ITEM_CHALK, itemChalk, tapAreaOf(TAP_ITEM_CHALK)); break;
        case TAP_ITEM_GYM_SUIT_WET:
            // The pole counts as empty only after a successful pickup.
            if (pickUpItem(ITEM_GYM_SUIT_WET, itemGymSuitWet, tapAreaOf(TAP_ITEM_GYM_SUIT_WET))) isPoleSetGymSuit = 0;
            break;
        case TAP_ITEM_GYM_SUIT_DRY:
            if (pickUpItem(ITEM_GYM_SUIT_DRY, itemGymSuitDry, tapAreaOf(TAP_ITEM_GYM_SUIT_DRY))) isPoleSetGymSuit = 0;
            break;
        default: break;
    }
}

// ---- drops ----

void STAGE_TAISOFUKU::startChange(const rt::MovieClipPtr& change, int state, bool tops) {
    // The state passed on decides which changeStep call stateStep makes. The upper clothes show at
    // once for both suits and not at all for the powder.
    stopAnim(dispSh);
    stopAnim(shWhatLooking);
    if (tops) shClothesTops->setVisible(true);
    startReaction(change, state);
}

bool STAGE_TAISOFUKU::onDrop(ItemMC& item) {
    switch (item.itemNo()) {
        case ITEM_ERASER_DIRTY:
            if (!isDropOn(USE_GYM_SUIT_WET_SH, item)) return false;
            startChange(changePowder, STAT_CHANGE_CLOTHES_POWDER, false);
            playSe("SE_ERASER_PANPAN");
            return true;
        case ITEM_CHALK:
            if (!isDropOn(USE_CHALK_BLACKBOARD, item)) return false;
            startReaction(drawingSun, STAT_DRAWING_SUN);
            playSe("SE_WRITING_BLACKBOARD");
            return true;
        case ITEM_SUN:
            if (!isDropOn(USE_SUN_SKY, item)) return false;
            // The flag stays set, so a wet suit hung up later dries too. strongSun replaces the
            // ordinary sun, but sunShining is the clip stateStep watches.
            isSunlightShines = 1;
            stopAnim(sun);
            startAnim(strongSun);
            startReaction(sunShining, STAT_SUN_SHINING);
            playSe("SE_STRONG_SUN");
            return true;
        case ITEM_GYM_SUIT_WET: {
            auto pole = findByPath(USE_GYM_SUIT_WET_POLE);
            if (pole->hitTestPoint(item.x(), item.y())) {
                // Over the pole the hero's area is not tried, whatever the tile.
                if (!isDropOn(pole, item)) return false;
                isPoleSetGymSuit = 1;
                itemGymSuitWet->setVisible(true);
                showTapArea(TAP_ITEM_GYM_SUIT_WET);
                // Must follow the lines that show the wet suit, because startGymClothesDry hides
                // it and closes its area again. In the other order it would stay visible and
                // tappable during the drying.
                if (isSunlightShines == 1) startGymClothesDry();
                playSe("SE_METAL1");
                return true;
            }
            if (!isDropOn(USE_GYM_SUIT_WET_SH, item)) return false;
            startChange(changeWet, STAT_CHANGE_CLOTHES_WET, true);
            playSe("SE_PUDDLE1");
            return true;
        }
        case ITEM_GYM_SUIT_DRY:
            if (!isDropOn(USE_GYM_SUIT_DRY_SH, item)) return false;
            startChange(changeDry, STAT_CHANGE_CLOTHES_DRY, true);
            playSe("SE_CLOTH_BASATTO");
            return true;
        default:
            return false;
    }
}
