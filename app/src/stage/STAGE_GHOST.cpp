/*
 * Runs a three-column puzzle in which the hero's ghost walks along with the camera while his
 * fainted body stays in the middle. Many scenes are drawn by two clips at once, a ghost layer and
 * an entity layer, which start together and count as finished only when both are; the photo code
 * hides the ghost layer alone. The way to the good ending is a chain of items: the priest's photo,
 * the summoned spirit, the mayonnaise, the cleaner and the filter. The window's side, the flags
 * set by drops and the items already obtained decide what each step allows. The ending's state is
 * kept in endState_, because the photo may still need it after the result state has replaced it.
 */
#include "src/stage/STAGE_GHOST.h"

#include "Main.h"
#include "src/game/ItemMC.h"

namespace {
// The rules and onDrop() both use these names, so a target is registered and tested under the same
// string.
constexpr const char* USE_PRE_PRIEST_GHOST_SH = "hitArea_usePrePriestGhostSh";
constexpr const char* USE_MAYO_SH = "hitArea_useMayoSh";
constexpr const char* USE_FILTER_SH = "hitArea_useFilterSh";
constexpr const char* USE_CLEANER_SH_GHOST = "hitArea_useCleanerShGhost";
constexpr const char* USE_PRE_PRIEST_GHOST_PRIEST = "hitArea_usePrePriestGhostPriest";
constexpr const char* USE_CLEANER_SH_GHOST_R = "hitArea_useCleanerShGhostR";
constexpr const char* USE_MAYO_KIDS = "hitArea_useMayoKids";
constexpr const char* USE_CLEANER_SH_GHOST_L = "hitArea_useCleanerShGhostL";
}  // namespace

StageScene::Rules STAGE_GHOST::sceneRules() {
    constexpr int CAMERA_1 = ConstantTag::CAMERA_1, CAMERA_2 = ConstantTag::CAMERA_2, CAMERA_3 = ConstantTag::CAMERA_3;
    // The filter has three areas, one for each column, because it can be taken only where the
    // ghost was sucked in.
    return {.taps = {{TAP_PRIEST, "hitArea_priest", CAMERA_3},
                     {TAP_PRE_PRIEST_PHOTO, "hitArea_prePriestPhoto", CAMERA_3},
                     {TAP_WINDOW, "hitArea_window", CAMERA_1},
                     {TAP_ITEM_PRE_PRIEST, "hitArea_itemPrePriestGhost", CAMERA_3},
                     {TAP_ITEM_MAYONNAISE, "hitArea_itemMayonnaise", CAMERA_3},
                     {TAP_ITEM_CLEANER, "hitArea_itemCleaner", CAMERA_1},
                     {TAP_ITEM_FILTER, "hitArea_itemFilter", CAMERA_2},
                     {TAP_ITEM_FILTER_L, "hitArea_itemFilterL", CAMERA_1},
                     {TAP_ITEM_FILTER_R, "hitArea_itemFilterR", CAMERA_3}},
            .drops = {{USE_PRE_PRIEST_GHOST_SH, CAMERA_2},
                      {USE_MAYO_SH, CAMERA_2},
                      {USE_FILTER_SH, CAMERA_2},
                      {USE_CLEANER_SH_GHOST, CAMERA_2},
                      {USE_PRE_PRIEST_GHOST_PRIEST, CAMERA_3},
                      {USE_CLEANER_SH_GHOST_R, CAMERA_3},
                      {USE_MAYO_KIDS, CAMERA_1},
                      {USE_CLEANER_SH_GHOST_L, CAMERA_1}},
            // The sounds played as a clip starts; its labels do not play them again. The
            // predecessor's summon sounds as it starts too, but no state reads its labels.
            .codeSounds = {{"SE_HAVE", "anim_kidsMayoMess"},
                           {"SE_DRINK_LITTLE_SLOWLY", "anim_priestMayoDrinkEntity"},
                           {"SE_DRINK_LITTLE_SLOWLY", "anim_priestMayoDrinkGhost"},
                           {"SE_GHOST_APPEARANCE", "anim_priestSeanceEntity"},
                           {"SE_GHOST_APPEARANCE", "anim_priestSeanceGhost"},
                           {"SE_WINDOW_MOVE", "anim_windowLtoR"},
                           {"SE_WINDOW_MOVE", "anim_windowRtoL"},
                           {"SE_GHOST_APPEARANCE"}}};
}

using S = STAGE_GHOST;
using enum Prep;
// The ghost starts in the middle, so only its centre clip is Playing, while the left and right
// ones wait as Stopped. The rows named Ghost and Entity belong together in pairs.
const StageChild<S> S::kChildren[] = {
    {"dummy"}, {"mc_dummy2"}, {"mc_fade", Fade}, {"mc_bg", Still}, {"mc_shFainting", Still, &S::shFainting},
    {"anim_shGhostCenter", Playing, &S::shGhostCenter}, {"anim_shGhostLeft", Stopped, &S::shGhostLeft},
    {"anim_shGhostRight", Stopped, &S::shGhostRight}, {"anim_shMoveLtoC", Stopped, &S::shMoveLtoC},
    {"anim_shMoveRtoC", Stopped, &S::shMoveRtoC}, {"anim_shMoveCtoL", Stopped, &S::shMoveCtoL},
    {"anim_shMoveCtoR", Stopped, &S::shMoveCtoR}, {"anim_shNormalSuctionGhostL", Stopped, &S::suctionGhostL},
    {"anim_shNormalSuctionGhost", Stopped, &S::suctionGhost},
    {"anim_shNormalSuctionGhostR", Stopped, &S::suctionGhostR},
    {"anim_shNormalSuctionEntityL", Stopped, &S::suctionEntityL},
    {"anim_shNormalSuctionEntity", Stopped, &S::suctionEntity},
    {"anim_shNormalSuctionEntityR", Stopped, &S::suctionEntityR}, {"mc_priestSit", Still, &S::priestSit},
    {"mc_kidsMayoAfter", Hidden, &S::kidsMayoAfter}, {"anim_priestSeanceGhost", Stopped, &S::seanceGhost},
    {"anim_priestSeanceEntity", Stopped, &S::seanceEntity}, {"anim_priestMayoDrinkGhost", Stopped, &S::mayoDrinkGhost},
    {"anim_priestMayoDrinkEntity", Stopped, &S::mayoDrinkEntity},
    {"anim_priestMayoFeaturedGhost", Stopped, &S::mayoFeaturedGhost},
    {"anim_priestMayoFeaturedEntity", Stopped, &S::mayoFeaturedEntity},
    {"anim_kidsMayoMess", Stopped, &S::kidsMayoMess}, {"anim_kidsWhatLooking", Playing, &S::kidsWhatLooking},
    {"anim_effectFainting", Playing, &S::effectFainting}, {"mc_telephonePole", Still},
    {"mc_prePriestPhoto", Still}, {"mc_stairs", Still}, {"mc_japaneseCushion", Still}, {"mc_curtain", Still},
    {"mc_flowerBed", Still}, {"anim_prePriestGhost", Stopped, &S::prePriestGhost},
    {"anim_prePriestSummon", Stopped, &S::prePriestSummon}, {"anim_windowLtoR", Resting, &S::windowLtoR},
    {"anim_windowRtoL", Stopped, &S::windowRtoL}, {"mc_leaningAgainstCleanerL", Hidden, &S::leaningCleanerL},
    {"mc_leaningAgainstCleaner", Hidden, &S::leaningCleaner},
    {"mc_leaningAgainstCleanerR", Hidden, &S::leaningCleanerR}, {"mc_itemCleaner", Hidden, &S::itemCleaner},
    {"mc_itemMayoEmpty", Hidden, &S::itemMayoEmpty}, {"endAnim_shBuddhahoodGhost", Stopped, &S::endBuddhahoodGhost},
    {"endAnim_shBuddhahoodEntity", Stopped, &S::endBuddhahoodEntity},
    {"endAnim_shHijackedGhost", Stopped, &S::endHijackedGhost},
    {"endAnim_shHijackedEntity", Stopped, &S::endHijackedEntity},
    {"endAnim_shMayoDrinkGhost", Stopped, &S::endMayoDrinkGhost},
    {"endAnim_shMayoDrinkEntity", Stopped, &S::endMayoDrinkEntity},
    {"endAnim_shRevivalGhost", Stopped, &S::endRevivalGhost},
    {"endAnim_shRevivalEntity", Stopped, &S::endRevivalEntity}};

std::vector<std::string> STAGE_GHOST::requiredNames() { return withRuleNames(namesOf(kChildren), sceneRules()); }

STAGE_GHOST::STAGE_GHOST() : MULTI_STAGE_BASE(CLASS_NAME, requiredNames(), sceneRules(), MAX_ITEM) {}

void STAGE_GHOST::init() {
    initScene(kChildren);
    dispSh = shGhostCenter;
    // These areas come from the rules and would otherwise be live from the start. Each is switched
    // on by the step that brings its item into view.
    for (int tap : {TAP_ITEM_PRE_PRIEST, TAP_ITEM_MAYONNAISE, TAP_ITEM_CLEANER, TAP_ITEM_FILTER_L, TAP_ITEM_FILTER,
                    TAP_ITEM_FILTER_R})
        showTapArea(tap, false);
    // The side and the clip have to agree: the window stands on the left, at the beginning of the
    // clip that slides it to the right. The first tap plays that same clip.
    windowWhichOne = WINDOW_LEFT;
    dispWindow = windowLtoR;
    // Slower pans than the default give the ghost's walk its time, until the suction.
    changeCameraMoveSpeed(0.7);
    logStage("init() @ 開始。");
}

void STAGE_GHOST::advanceMoveAnim() {
    startAnim(dispSh);
    startAnim(effectFainting);
}

// ---- the ghost follows the camera ----

bool STAGE_GHOST::setCameraLeftRightNo(int no) {
    // The old column has to be read before the base call below, which moves the camera number on;
    // afterwards the direction of the walk could no longer be told.
    const int from = currentLeftRightCameraNo;
    if (STAGE_BASE::setCameraLeftRightNo(no)) return true;  // the set-up call: the centre ghost already stands
    // After the suction there is no free ghost left to walk, and a call for the same column has no
    // way to go.
    if (isShSuction > 0 || from == no) return false;
    stopAnim(dispSh);
    // The standing ghost of the column; the walk between neighbours (pans here move one column at a time).
    dispSh = no == 1 ? shGhostLeft : no == 3 ? shGhostRight : shGhostCenter;
    // The walk depends on both ends of the pan. From column 1 to 2, dispSh becomes shGhostCenter
    // and the walk is shMoveLtoC; from 2 to 3 they are shGhostRight and shMoveCtoR. The standing
    // clip is only chosen here and starts when the walk is over.
    const rt::MovieClipPtr walk = from == 1 && no == 2   ? shMoveLtoC
                                  : from == 3 && no == 2 ? shMoveRtoC
                                  : from == 2 && no == 1 ? shMoveCtoL
                                  : from == 2 && no == 3 ? shMoveCtoR
                                                         : nullptr;
    if (walk) {
        dispShMoveAnim = walk;
        startAnim(dispShMoveAnim);
    }
    return false;
}

void STAGE_GHOST::changeCameraMoveFlg(int flg) {
    STAGE_BASE::changeCameraMoveFlg(flg);
    // Only the call with 0, with a walk under way, swaps the walking clip for the standing one
    // that setCameraLeftRightNo() chose. Once the suction has begun, the ghost must not be started
    // again.
    if (flg != 0 || !dispShMoveAnim || isShSuction > 0) return;
    stopAnim(dispShMoveAnim);
    startAnim(dispSh);
    // Clearing the pointer marks the walk as done, so another call with 0 does not restart the
    // standing ghost.
    dispShMoveAnim = nullptr;
}

// ---- the frame ----

const STAGE_GHOST::PairEnding* STAGE_GHOST::pairEnding(int state) {
    // One row for each ending: its state, its two layers and the number of its result picture. The
    // member pointers let the frame step, the drops and the photo share the table.
    static constexpr PairEnding kEndings[] = {
        {STAT_END_BUDDHAHOOD, &S::endBuddhahoodGhost, &S::endBuddhahoodEntity, RESULT_BUDDHAHOOD},
        {STAT_END_HIJACKED, &S::endHijackedGhost, &S::endHijackedEntity, RESULT_HIJACKED},
        {STAT_END_MAYO_DRINK, &S::endMayoDrinkGhost, &S::endMayoDrinkEntity, RESULT_MAYO_DRINK},
        {STAT_END_SH_RVIVAL, &S::endRevivalGhost, &S::endRevivalEntity, 1}};
    for (const auto& e : kEndings)
        if (e.state == state) return &e;
    // Null means that the state is no ending. stateStep() and the photo rely on this to pass over
    // other states.
    return nullptr;
}

bool STAGE_GHOST::pairDone(const rt::MovieClipPtr& ghost, const rt::MovieClipPtr& entity) {
    // Label sounds are offered for both layers before the test, so a label on the last frame is
    // still heard. If one layer is shorter, it waits on its last frame for the other.
    labelSound(ghost);
    labelSound(entity);
    return atLastFrame(ghost) && atLastFrame(entity);
}

void STAGE_GHOST::stateStep(int state) {
    switch (state) {
        case STAT_PRE_PRIEST_SUMMON:
            // The summon is silent: its labels are not offered as sounds.
            if (!atLastFrame(prePriestSummon)) return;
            stopAnim(prePriestSummon);
            // The spirit can be taken only from here on, when the summon is over and its idle clip
            // takes the place of the summoning one.
            showTapArea(TAP_ITEM_PRE_PRIEST);
            startAnim(prePriestGhost);
            endReaction();
            return;
        case STAT_PRIEST_SEANCE:
            if (!pairDone(seanceGhost, seanceEntity)) return;
            stopAnim(seanceGhost);
            stopAnim(seanceEntity);
            // The mayonnaise becomes available while the priest drinks, and the drinking pair goes
            // on playing after control returns, until the item is taken.
            showTapArea(TAP_ITEM_MAYONNAISE);
            startAnim(mayoDrinkGhost);
            startAnim(mayoDrinkEntity);
            endReaction();
            playSe("SE_DRINK_LITTLE_SLOWLY");
            return;
        case STAT_KIDS_MAYO_MESS:
            if (!watchClip(kidsMayoMess)) return;
            stopAnim(kidsMayoMess);
            // The cleaner's picture appears here whatever the window does, but whether it can be
            // tapped is left to the check that follows.
            for (const auto& mc : {kidsMayoAfter, itemCleaner, itemMayoEmpty}) mc->setVisible(true);
            windowBackItemDispCheck();
            endReaction();
            return;
        case STAT_SH_SUCTION:
            // The pair stays on its last frames until the filter is taken.
            if (pairDone(shSuctionGhostAnim, shSuctionEntityAnim)) endReaction();
            return;
        default:
            // The result number comes from the table and not from the value handed to
            // startEnding(). The revival passes 0 there and still shows picture 1; it is also the
            // only row that counts as GOOD.
            if (const PairEnding* e = pairEnding(state); e && pairDone(this->*e->ghost, this->*e->entity))
                gotoResult(state == STAT_END_SH_RVIVAL ? ConstantTag::RESULT_GOOD : ConstantTag::RESULT_BAD, e->result);
            return;
    }
}

// ---- taps ----

void STAGE_GHOST::windowBackItemDispCheck() {
    // Before the mess there is no cleaner to offer. The mayonnaise needs the window on the right,
    // so the cleaner's area is still off when the mess is over; the next tap on the window turns
    // the side to left and switches it on. Once the cleaner is obtained, the area stays off.
    if (isMayoMess == 0) return;
    showTapArea(TAP_ITEM_CLEANER, windowWhichOne == WINDOW_LEFT && !isItemObtained(ITEM_CLEANER));
}

// Reactions made of two clips start here instead of in startReaction(), so the callers run
// moveButtonHideCheck() themselves.
void STAGE_GHOST::startPair(const rt::MovieClipPtr& ghost, const rt::MovieClipPtr& entity, int state) {
    startAnim(ghost);
    startAnim(entity);
    changeAnimStat(state);
}

void STAGE_GHOST::pickUpFilter(int tapCode, const rt::MovieClipPtr& leaningCleaner) {
    // If the item is not obtained, nothing on the stage may change. Otherwise the suction pair,
    // which stood on its last frames, gives way to the cleaner leaning in that column. The
    // parameter hides the member of the same name.
    if (!obtainItem(ITEM_FILTER_SH)) return;
    showTapArea(tapCode, false);
    stopAnim(shSuctionGhostAnim);
    stopAnim(shSuctionEntityAnim);
    leaningCleaner->setVisible(true);
}

void STAGE_GHOST::onTap(int tapCode) {
    switch (tapCode) {
        case TAP_PRIEST:
            stopAnim(dispSh);
            priestSit->setVisible(false);
            // startEnding() takes a single clip, so the entity layer is started by hand beside it.
            // This ending does not use startBodyEnding() because the fainted body and its effect
            // stay on the stage.
            startAnim(endBuddhahoodEntity);
            endState_ = STAT_END_BUDDHAHOOD;
            startEnding(endBuddhahoodGhost, ConstantTag::STICKER_BAD1, STAT_END_BUDDHAHOOD);
            logStage("ending @ 成仏");
            break;
        case TAP_PRE_PRIEST_PHOTO:
            // The flag tells the photo that a spirit may be floating about. The photo's area goes
            // off with it, so the summon happens once.
            isPrePriestSummon = 1;
            showTapArea(TAP_PRE_PRIEST_PHOTO, false);
            startReaction(prePriestSummon, STAT_PRE_PRIEST_SUMMON);
            playSe("SE_GHOST_APPEARANCE");
            break;
        case TAP_WINDOW:
            // A tap during the slide is ignored, so the side and the clip cannot get out of step.
            // The slide sets no state of its own, which is why other actions have to ask whether
            // the window is still moving.
            if (dispWindow->isPlaying()) break;
            stopAnim(dispWindow);
            if (windowWhichOne == WINDOW_LEFT) {
                // The side changes as the slide begins and not when it ends. From the left, the
                // first tap sets WINDOW_RIGHT and plays windowLtoR; the second sets WINDOW_LEFT
                // and plays windowRtoL.
                windowWhichOne = WINDOW_RIGHT;
                dispWindow = windowLtoR;
            } else {
                windowWhichOne = WINDOW_LEFT;
                dispWindow = windowRtoL;
            }
            windowBackItemDispCheck();
            playSe("SE_WINDOW_MOVE");
            startAnim(dispWindow);
            break;
        case TAP_ITEM_PRE_PRIEST:
            if (!obtainItem(ITEM_PRE_PRIEST_GHOST)) break;
            stopAnim(prePriestGhost);
            showTapArea(TAP_ITEM_PRE_PRIEST, false);
            break;
        case TAP_ITEM_MAYONNAISE:
            if (!obtainItem(ITEM_MAYONNAISE)) break;
            stopAnim(mayoDrinkGhost);
            stopAnim(mayoDrinkEntity);
            // With the mayonnaise gone the priest changes from the drinking pair to the featured
            // pair; the photo picks the layer to hide by the same item.
            startAnim(mayoFeaturedGhost);
            startAnim(mayoFeaturedEntity);
            showTapArea(TAP_ITEM_MAYONNAISE, false);
            break;
        case TAP_ITEM_CLEANER:
            // The area is already on while the window slides back to the left, so the tap has to
            // wait until the slide is over.
            if (dispWindow->isPlaying() || windowWhichOne == WINDOW_RIGHT) break;
            pickUpItem(ITEM_CLEANER, itemCleaner, tapAreaOf(TAP_ITEM_CLEANER));
            break;
        // The three areas lead to the same item. The cleaner's drop switches on just the one in
        // its own column, which also settles where the cleaner is left leaning.
        case TAP_ITEM_FILTER_L: pickUpFilter(TAP_ITEM_FILTER_L, leaningCleanerL); break;
        case TAP_ITEM_FILTER: pickUpFilter(TAP_ITEM_FILTER, leaningCleaner); break;
        case TAP_ITEM_FILTER_R: pickUpFilter(TAP_ITEM_FILTER_R, leaningCleanerR); break;
        default: break;
    }
}

// ---- drops ----

void STAGE_GHOST::startBodyEnding(int state, int card, int resultNo) {
    // The result is used without a null check, so the state must be one of the four in the table.
    // The ghost layer goes to startEnding() and the entity layer is started here, as in the
    // priest's ending.
    const PairEnding& e = *pairEnding(state);
    shFainting->setVisible(false);
    stopAnim(dispSh);
    stopAnim(effectFainting);
    startAnim(this->*e.entity);
    endState_ = state;
    startEnding(this->*e.ghost, card, state, resultNo);
    logStage("ending @ " + (this->*e.entity)->name());
}

bool STAGE_GHOST::onDrop(ItemMC& item) {
    switch (item.itemNo()) {
        case ITEM_PRE_PRIEST_GHOST:
            if (isDropOn(USE_PRE_PRIEST_GHOST_SH, item)) {
                startBodyEnding(STAT_END_HIJACKED, ConstantTag::STICKER_BAD2, RESULT_HIJACKED);
                playSe("SE_GHOST_APPEARANCE");
                return true;
            }
            // Here the spirit goes to the priest. Any other place gives the drop back as unused.
            if (!isDropOn(USE_PRE_PRIEST_GHOST_PRIEST, item)) return false;
            isMayoBrought = 1;
            priestSit->setVisible(false);
            // From now on the priest can no longer be tapped, which closes the way to his BAD
            // ending for the rest of the stage.
            showTapArea(TAP_PRIEST, false);
            startPair(seanceGhost, seanceEntity, STAT_PRIEST_SEANCE);
            moveButtonHideCheck();
            playSe("SE_GHOST_APPEARANCE");
            return true;
        case ITEM_MAYONNAISE:
            if (isDropOn(USE_MAYO_SH, item)) {
                startBodyEnding(STAT_END_MAYO_DRINK, ConstantTag::STICKER_BAD3, RESULT_MAYO_DRINK);
                return true;
            }
            // The kids can be reached only through the window standing still on the right; during
            // the slide the side already reads as right, so both tests are needed.
            if (!isDropOn(USE_MAYO_KIDS, item) || dispWindow->isPlaying() || windowWhichOne != WINDOW_RIGHT)
                return false;
            // Set at the drop, so the window check made when the clip ends already counts the
            // mess.
            isMayoMess = 1;
            stopAnim(kidsWhatLooking);
            startReaction(kidsMayoMess, STAT_KIDS_MAYO_MESS);
            playSe("SE_HAVE");
            return true;
        case ITEM_CLEANER: {
            // The ghost can be sucked in only once; the cleaner has no effect after that.
            if (isShSuction != 0) return false;
            // Each row holds what one column needs: its target, its two suction clips and the
            // filter area to open. Dropped on the left target, the cleaner plays suctionGhostL
            // with suctionEntityL and opens TAP_ITEM_FILTER_L.
            static constexpr struct {
                const char* target;
                rt::MovieClipPtr S::*ghost;
                rt::MovieClipPtr S::*entity;
                int filterTap;
            } places[] = {
                {USE_CLEANER_SH_GHOST, &S::suctionGhost, &S::suctionEntity, TAP_ITEM_FILTER},
                {USE_CLEANER_SH_GHOST_L, &S::suctionGhostL, &S::suctionEntityL, TAP_ITEM_FILTER_L},
                {USE_CLEANER_SH_GHOST_R, &S::suctionGhostR, &S::suctionEntityR, TAP_ITEM_FILTER_R},
            };
            for (const auto& p : places) {
                if (!isDropOn(p.target, item)) continue;
                // From here on the camera methods leave the ghost alone, so a later pan cannot
                // bring it back.
                isShSuction = 1;
                stopAnim(dispSh);
                shSuctionGhostAnim = this->*p.ghost;
                shSuctionEntityAnim = this->*p.entity;
                showTapArea(p.filterTap);
                startPair(shSuctionGhostAnim, shSuctionEntityAnim, STAT_SH_SUCTION);
                moveButtonHideCheck();
                playSe("SE_INHALE");
                resetCameraMoveSpeed();
                logStage(std::string("onDrop() @ 霊を吸い込んだ。") + p.target);
                return true;
            }
            return false;
        }
        case ITEM_FILTER_SH:
            if (!isDropOn(USE_FILTER_SH, item)) return false;
            // The 0 is only handed on to startEnding(); the picture number of the revival stands
            // in the table of endings.
            startBodyEnding(STAT_END_SH_RVIVAL, ConstantTag::STICKER_GOOD, 0);
            playSe("SE_CLOTH_GOSOGOSO");
            return true;
        default:
            return false;
    }
}

// ---- the photo ----

void STAGE_GHOST::startCameraProcess() {
    // The spirit floats between the summon and the moment it is taken as an item. Before and after
    // that there is nothing of it to hide.
    const bool spiritFloats = isPrePriestSummon > 0 && !isItemObtained(ITEM_PRE_PRIEST_GHOST);
    // A pan runs only from reception, and the result waits on the ending's last frames:
    // both photograph what those states show, so no ghost slips into the picture.
    int state = animStat;
    if (state == STAT_CAMERA_MOVE) state = STAT_RECEPTION;
    if (state == STAT_RESULT) state = endState_;
    hideForPhoto(dispShMoveAnim);
    switch (state) {
        case STAT_RECEPTION:
            // Without a suction the standing ghost is hidden. Between the suction and the filter
            // it is the ghost layer resting on its last frame. With the filter taken neither is
            // left, since pickUpFilter() stopped the pair.
            if (isShSuction == 0) hideForPhoto(dispSh);
            else if (!isItemObtained(ITEM_FILTER_SH)) hideForPhoto(shSuctionGhostAnim);
            if (spiritFloats) hideForPhoto(prePriestGhost);
            // Once the spirit has been given to the priest, one of his two ghost layers is on
            // show: the featured one if the mayonnaise was taken, the drinking one if not.
            if (isMayoBrought > 0) hideForPhoto(isItemObtained(ITEM_MAYONNAISE) ? mayoFeaturedGhost : mayoDrinkGhost);
            break;
        case STAT_PRE_PRIEST_SUMMON:
            hideForPhoto(dispSh);
            hideForPhoto(prePriestSummon);
            break;
        case STAT_PRIEST_SEANCE:
            hideForPhoto(dispSh);
            hideForPhoto(seanceGhost);
            break;
        case STAT_KIDS_MAYO_MESS: hideForPhoto(dispSh); break;
        case STAT_SH_SUCTION: hideForPhoto(shSuctionGhostAnim); break;
        default:
            // The spirit layer of the ending pair the state plays (none outside the endings).
            if (const PairEnding* e = pairEnding(state)) hideForPhoto(this->*e->ghost);
            // Only this ending can come while the spirit still floats. The others need the spirit
            // itself, or the mayonnaise or filter that are reached by giving it to the priest.
            if (state == STAT_END_BUDDHAHOOD && spiritFloats) hideForPhoto(prePriestGhost);
            break;
    }
}

void STAGE_GHOST::remove() {
    // These four are further references to clips that kChildren also binds to their own members;
    // they are let go before the base class clears up.
    dispShMoveAnim = nullptr;
    dispWindow = nullptr;
    shSuctionGhostAnim = nullptr;
    shSuctionEntityAnim = nullptr;
    MULTI_STAGE_BASE::remove();
}
