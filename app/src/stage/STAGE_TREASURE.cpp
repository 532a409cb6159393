/*
 * Runs a puzzle room three columns wide, in which two stone tablets each release a relief and the
 * order of the reliefs in two slots decides what happens next. Taps and drops change the puzzle
 * arrays and flags and set a state; stateStep() then polls that state's clip or wait and moves on.
 * Anubis left and Bastet right opens the door, after which trapJudgement() reads the sand and
 * board flags to choose between two captures and the escape. The captures and the swapped-relief
 * ending share one state, fed by caughtTrapEndAnim and resultType, so both must be set before it
 * is entered. The escape leaves its state through the fade callbacks.
 */
#include "src/stage/STAGE_TREASURE.h"

#include <algorithm>

#include "Main.h"
#include "lib/AnimHelper/AnimHelperManager.h"
#include "lib/SoundMaster.h"
#include "src/game/ItemMC.h"

namespace {
constexpr const char* USE_NAIL_PULLER_WOOD_BOARD = "hitArea_useNailPullerWoodBoard";
constexpr const char* USE_RELIEF_POS1 = "hitArea_useReliefPos1";
constexpr const char* USE_RELIEF_POS2 = "hitArea_useReliefPos2";
constexpr const char* USE_SAND_HOLE = "hitArea_useSandHole";
constexpr const char* USE_WOOD_BOARD_THORN = "hitArea_useWoodBoardThorn";
constexpr const char* END_CAPTURED_MEDJED = "endAnim_capturedMedjed";
constexpr const char* END_CAPTURED_BASTET = "endAnim_capturedBastet";
constexpr const char* END_ESCAPE_1 = "endAnim_shEscape1";

// Every panel of a puzzle stands where its answer says (entry 0 is unused).
template <size_t N>
bool solved(const std::array<int, N>& stats, const std::array<int, N>& answers) {
    // Entry 0 is skipped on both sides, so stats {0, 2, 1, 3} match answers {7, 2, 1, 3}. Both
    // arrays must have at least one entry, or begin() + 1 would step past the end.
    return std::equal(stats.begin() + 1, stats.end(), answers.begin() + 1);
}

// A panel of the puzzle is still sliding (entry 0 is unused).
template <size_t N>
bool anyMoving(const std::array<std::unique_ptr<AnimHelperManager>, N>& anims) {
    // init() creates managers from index 1 up and leaves entry 0 null, so starting at begin()
    // would dereference a null pointer.
    return std::any_of(anims.begin() + 1, anims.end(), [](const auto& anim) { return anim->isMove(); });
}

}  // namespace

// The pan lengths 25 and 52 in labelPans are the same numbers that caughtTrapCue() and stateStep()
// pass to labelCameraMove(), so change them together. FADE_START is required because the first
// escape clip has no other way out of its state: without that label the GOOD ending would never be
// reached.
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
            .drops = {{USE_NAIL_PULLER_WOOD_BOARD, CAMERA_2},
                      {USE_RELIEF_POS1, CAMERA_1},
                      {USE_RELIEF_POS2, CAMERA_1},
                      {USE_SAND_HOLE, CAMERA_2},
                      {USE_WOOD_BOARD_THORN, CAMERA_3}},
            .labelPans = {{END_CAPTURED_MEDJED, "CAMERA_MOVE_RIGHT1", 25},
                          {END_CAPTURED_BASTET, "CAMERA_MOVE_RIGHT1", 25},
                          {END_CAPTURED_BASTET, "CAMERA_MOVE_RIGHT2", 52},
                          {END_ESCAPE_1, "CAMERA_MOVE_RIGHT2", 52}},
            .requiredLabels = {{END_ESCAPE_1, "FADE_START"}},
            // The nail puller's drop pulls the nails with its sound; the clip does not again.
            .codeSounds = {{"SE_PULL_NAIL", "anim_removeWoodBoard"}}};
}

using S = STAGE_TREASURE;
using enum Prep;
// Each row gives a clip's name, how it is prepared and, where the code needs it later, the member
// that refers to it. The names also feed requiredNames(), so a row added here becomes a required
// clip. Clips marked Hidden are shown later by a puzzle step, a dropped item or an ending cue.
const StageChild<S> S::kChildren[] = {
    {"dummy"}, {"mc_dummy2"}, {"mc_fade", Fade}, {"mc_bg", Still}, {"mc_shBagStand", Still, &S::shBagStand},
    {"mc_shSurprise", Hidden, &S::shSurprise}, {"mc_shSurpriseBagOpen", Hidden, &S::shSurpriseBagOpen},
    {"mc_stoneDoor", Still, &S::stoneDoor}, {"anim_openStoneDoor", Stopped, &S::openStoneDoor},
    {"mc_anubisMural", Still, &S::anubisMural}, {"mc_intercom", Still, &S::intercom},
    {"mc_setReliefPos1_1", Still, &S::reliefPos1_1}, {"mc_setReliefPos1_2", Still, &S::reliefPos1_2},
    {"mc_setReliefPos2_1", Still, &S::reliefPos2_1}, {"mc_setReliefPos2_2", Still, &S::reliefPos2_2},
    {"mc_woodBoardPasted", Still, &S::woodBoardPasted}, {"anim_removeWoodBoard", Stopped, &S::removeWoodBoard},
    {"mc_itemProppedUpWoodBoard", Hidden, &S::itemWoodBoard}, {"mc_medjedStoneTabletFrame", Still},
    // The scene draws the Medjed panels at the bottom.
    {"mc_medjedPanel1", Still, &S::medjedPanel1}, {"mc_medjedPanel2", Still, &S::medjedPanel2},
    {"mc_medjedPanel3", Still, &S::medjedPanel3}, {"mc_medjedPanel4", Still, &S::medjedPanel4},
    {"mc_itemAnubisRelief", Hidden, &S::itemAnubisRelief}, {"mc_trapHoleCover", Still, &S::trapHoleCover},
    {"anim_holeSprinkleSand", Stopped, &S::holeSprinkleSand}, {"mc_trapThornCover", Still, &S::trapThornCover},
    {"mc_setWoodBoard", Hidden, &S::setWoodBoard}, {"mc_bastetPanelFrame", Still},
    {"mc_bastetPanelTop", Still, &S::bastetPanelTop}, {"mc_bastetPanelTopNoHead", Hidden, &S::bastetPanelTopNoHead},
    {"mc_bastetPanel1", Still, &S::bastetPanel1}, {"mc_bastetPanel2", Still, &S::bastetPanel2},
    {"mc_bastetPanel3", Still, &S::bastetPanel3}, {"anim_dropBastetRelif", Stopped, &S::dropBastetRelief},
    {"mc_itemBastetRelief", Hidden, &S::itemBastetRelief}, {"anim_itemSand", Stopped, &S::itemSand},
    {"mc_itemNailPuller", Still, &S::itemNailPuller}, {"endAnim_intercomPrank", Stopped, &S::endIntercomPrank},
    {"endAnim_rockUnderlay", Stopped, &S::endRockUnderlay}, {END_CAPTURED_MEDJED, Stopped, &S::endCapturedMedjed},
    {END_CAPTURED_BASTET, Stopped, &S::endCapturedBastet}, {END_ESCAPE_1, Stopped, &S::endEscape1},
    {"endAnim_shEscape2", Stopped, &S::endEscape2},
    // The cover stands until the Medjed tablet is solved.
    {"anim_anubisReliefCover", Resting, &S::anubisReliefCover}};

std::vector<std::string> STAGE_TREASURE::requiredNames() { return withRuleNames(namesOf(kChildren), sceneRules()); }

STAGE_TREASURE::STAGE_TREASURE() : MULTI_STAGE_BASE(CLASS_NAME, requiredNames(), sceneRules(), MAX_ITEM) {}

// Defaulted here, where AnimHelperManager is a complete type, because the unique_ptr arrays need
// that to delete what they hold.
STAGE_TREASURE::~STAGE_TREASURE() = default;

// The index is 1-based like the stats and anims arrays, so i must be 1 to 4; 0 would read in front
// of the table.
const rt::MovieClipPtr& STAGE_TREASURE::medjedPanel(int i) const {
    static constexpr rt::MovieClipPtr S::*kPanels[] = {&S::medjedPanel1, &S::medjedPanel2, &S::medjedPanel3,
                                                       &S::medjedPanel4};
    return this->*kPanels[i - 1];
}

const rt::MovieClipPtr& STAGE_TREASURE::bastetPanel(int i) const {
    static constexpr rt::MovieClipPtr S::*kPanels[] = {&S::bastetPanel1, &S::bastetPanel2, &S::bastetPanel3};
    return this->*kPanels[i - 1];
}

// Rows are places and columns are relief kinds, both counted from 1: reliefSet(2, 1) gives
// reliefPos2_1. An empty slot has no clip here, so test for RELIEF_EMPTY before asking.
const rt::MovieClipPtr& STAGE_TREASURE::reliefSet(int place, int relief) const {
    static constexpr rt::MovieClipPtr S::*kSets[MAX_PLACE_STORE][MAX_RELIEF_TYPE] = {
        {&S::reliefPos1_1, &S::reliefPos1_2}, {&S::reliefPos2_1, &S::reliefPos2_2}};
    return this->*kSets[place - 1][relief - 1];
}

void STAGE_TREASURE::init() {
    // This has to come first, since the lines below already use the clip members that kChildren
    // names.
    initScene(kChildren);
    dispSh = shBagStand;
    // These areas wait for a puzzle step: removing the pasted board switches on the first two, the
    // Medjed tablet the Anubis relief, and the Bastet tablet its relief and the sand. The Bastet
    // panels are not in the list and can be tapped from the start.
    for (int tap :
         {TAP_MEDJED_PANEL, TAP_ITEM_WOOD_BOARD, TAP_ITEM_ANUBIS_RELIEF, TAP_ITEM_BASTET_RELIEF, TAP_ITEM_SAND})
        showTapArea(tap, false);

    for (int i = 1; i <= MAX_MEDJED_PANEL; ++i) {
        medjedPanelAnims[size_t(i)] = std::make_unique<AnimHelperManager>();
        medjedPanelStats[size_t(i)] = MEDJED_STAT_BUTTOM;
    }
    // The slots must be marked empty before refreshReliefDisp() reads them; it then hides all four
    // relief pictures and switches both slot areas off.
    reliefSettled.fill(RELIEF_EMPTY);
    refreshReliefDisp();

    // Panel 1 as drawn marks position 1 for all three.
    bastetPanelReferencePointX = int(bastetPanel1->x());
    // The reference x is read before this loop because the loop moves panel 1 as well.
    for (int i = 1; i <= MAX_BASTET_PANEL; ++i) {
        bastetPanelStats[size_t(i)] = bastetPanelFirsts[size_t(i)];
        // Higher positions lie further left: position 1 stands on the reference x, position 3 two
        // steps of BASTET_PANEL_MOVE to its left. touchBastetPanel() uses the same formula, so the
        // two must stay alike.
        bastetPanel(i)->setX(bastetPanelReferencePointX - (bastetPanelStats[size_t(i)] - 1) * BASTET_PANEL_MOVE);
        bastetPanelAnims[size_t(i)] = std::make_unique<AnimHelperManager>();
    }
    logStage("init() @ 開始。");
}

// ---- the sliding panels, stepped in every state ----

void STAGE_TREASURE::everyFrame() {
    // The managers must exist before the first frame is stepped, and remove() empties these
    // arrays, so no frame may be stepped after it either.
    for (int i = 1; i <= MAX_MEDJED_PANEL; ++i) medjedPanelAnims[size_t(i)]->play_loop();
    for (int i = 1; i <= MAX_BASTET_PANEL; ++i) bastetPanelAnims[size_t(i)]->play_loop();
}

void STAGE_TREASURE::touchMedjedPanel() {
    const rt::Point p = latchedTapPoint();
    // Only the first panel under the finger moves, because the loop breaks after it. A tap in the
    // area that misses all panels changes nothing.
    for (int i = 1; i <= MAX_MEDJED_PANEL; ++i) {
        const auto& panel = medjedPanel(i);
        if (!panel->hitTestPoint(p.x, p.y)) continue;
        auto& stat = medjedPanelStats[size_t(i)];
        stat = stat == MEDJED_STAT_TOP ? MEDJED_STAT_BUTTOM : MEDJED_STAT_TOP;
        // The target height follows from the new stat and not from where the panel is now, so a
        // tap during a slide still aims at one of the two end places.
        medjedPanelAnims[size_t(i)]->setMoveEasing(
            panel, panel->x(), stat == MEDJED_STAT_TOP ? MEDJED_POS_TOP : MEDJED_POS_BUTTOM, PANEL_EASING);
        playSe("SE_STONE_SLIDE");
        logStage("touchMedjedPanel() @ パネル " + std::to_string(i) + (stat == MEDJED_STAT_TOP ? " 上へ。" : " 下へ。"));
        break;
    }
    // The stats change at the tap, not when the slide ends, so the puzzle counts as solved while
    // the last panel is still moving. That is why STAT_DISP_ANUBIS_DELAY also waits for the
    // panels.
    if (solved(medjedPanelStats, medjedPanelAnss))
        puzzleSolved(TAP_MEDJED_PANEL, STAT_DISP_ANUBIS_DELAY, "touchMedjedPanel() @ メジェドがそろった。");
}

void STAGE_TREASURE::touchBastetPanel() {
    const rt::Point p = latchedTapPoint();
    for (int i = 1; i <= MAX_BASTET_PANEL; ++i) {
        const auto& panel = bastetPanel(i);
        if (!panel->hitTestPoint(p.x, p.y)) continue;
        auto& pos = bastetPanelStats[size_t(i)];
        // MAX_BASTET_PANEL serves as both the number of panels and the number of positions. With
        // three, taps take a panel through 1, 2, 3 and back to 1.
        if (++pos > MAX_BASTET_PANEL) {
            // Past the left end: in again from one step right of position 1, still moving left.
            pos = 1;
            panel->setX(bastetPanelReferencePointX + BASTET_PANEL_MOVE);
        }
        // After a wrap the panel has just been put one step right of the reference, and pos 1
        // makes the target the reference itself, so it slides one step left like any other move.
        bastetPanelAnims[size_t(i)]->setMoveEasing(
            panel, bastetPanelReferencePointX - (pos - 1) * BASTET_PANEL_MOVE, panel->y(), PANEL_EASING);
        playSe("SE_STONE_SLIDE");
        logStage("touchBastetPanel() @ パネル " + std::to_string(i) + " 位置 " + std::to_string(pos) + "。");
        break;
    }
    if (solved(bastetPanelStats, bastetPanelAnss))
        puzzleSolved(TAP_BASTET_PANEL, STAT_DISP_BASTET_DELAY, "touchBastetPanel() @ バステトがそろった。");
}

// The solving tap: the panels take no more taps, and the relief waits for them to stop.
void STAGE_TREASURE::puzzleSolved(int tapCode, int delayState, const std::string& text) {
    // Switching the area off also keeps a later tap from moving a panel out of its answer or
    // starting the reveal a second time.
    showTapArea(tapCode, false);
    moveButtonHideCheck();
    changeAnimStat(delayState);
    logStage(text);
}

// ---- relief slots ----

void STAGE_TREASURE::hideReliefSets() {
    // Hides the pictures only: reliefSettled and the slots' tap areas stay as they are.
    // checkSetRelief() relies on this, as it still needs to know what the slots hold.
    for (int s = 1; s <= MAX_PLACE_STORE; ++s)
        for (int k = 1; k <= MAX_RELIEF_TYPE; ++k) reliefSet(s, k)->setVisible(false);
}

// Rebuilds the slots' pictures and tap areas from reliefSettled, so call it after each change to
// that array. An empty slot shows nothing and takes no taps.
void STAGE_TREASURE::refreshReliefDisp() {
    hideReliefSets();
    for (int s = 1; s <= MAX_PLACE_STORE; ++s) {
        const int held = reliefSettled[size_t(s)];
        if (held != RELIEF_EMPTY) reliefSet(s, held)->setVisible(true);
        // The two slot tap codes must be consecutive: s = 2 gives TAP_SET_RELIEF1 + 1, which has
        // to be TAP_SET_RELIEF2.
        showTapArea(TAP_SET_RELIEF1 + s - 1, held != RELIEF_EMPTY);
    }
}

// Anything that is not RELIEF_ANUBIS comes out as the Bastet item, RELIEF_EMPTY included, so both
// callers rule out an empty slot first.
int STAGE_TREASURE::reliefItem(int relief) { return relief == RELIEF_ANUBIS ? ITEM_RELIEF_ANUBIS : ITEM_RELIEF_BASTET; }

void STAGE_TREASURE::takeRelief(int place) {
    const int held = reliefSettled[size_t(place)];
    // The slot is emptied only after obtainItem() succeeds; if it fails, the relief stays in place
    // and can be tapped again.
    if (held == RELIEF_EMPTY || !obtainItem(reliefItem(held))) return;
    reliefSettled[size_t(place)] = RELIEF_EMPTY;
    refreshReliefDisp();
}

void STAGE_TREASURE::setRelief(int place, int relief) {
    // The old relief is read before it is overwritten so that it can go back to the bar. If slot 1
    // holds Bastet and Anubis is dropped on it, Bastet returns to the bar and slot 1 becomes
    // Anubis.
    const int held = reliefSettled[size_t(place)];
    if (held == RELIEF_EMPTY) playSe("SE_HAVE");
    // The bar never holds more than four items here, so the swapped relief always fits.
    else if (held != relief) obtainItem(reliefItem(held));
    reliefSettled[size_t(place)] = relief;
    refreshReliefDisp();
    logStage("setRelief() @ 枠 " + std::to_string(place) + (relief == RELIEF_ANUBIS ? " アヌビス。" : " バステト。"));
    checkSetRelief();
}

// Does nothing until both slots are filled, so a single relief can still be taken out or swapped.
// The relief that fills the second slot settles the outcome at once.
void STAGE_TREASURE::checkSetRelief() {
    const int first = reliefSettled[PLACE_STORE_1], second = reliefSettled[PLACE_STORE_2];
    if (first == RELIEF_EMPTY || second == RELIEF_EMPTY) return;
    hideReliefSets();
    if (first == RELIEF_BASTET && second == RELIEF_ANUBIS) {
        // This ending runs in the same state as the two trap endings, so stateStep() reads its
        // clip and result number from these two members.
        resultType = RESULT_ROCK_UNDERLAY;
        caughtTrapEndAnim = endRockUnderlay;
        startAnim(caughtTrapEndAnim);
        addReservationCard(ConstantTag::STICKER_BAD2);
        changeAnimStat(STAT_END_CAUGHT_TRAP);
        playSe("SE_INCORRECT");
    } else if (first == RELIEF_ANUBIS && second == RELIEF_BASTET) {
        stoneDoor->setVisible(false);
        startAnim(openStoneDoor);
        changeAnimStat(STAT_OPEN_STONE_DOOR);
        playSe("SE_CORRECT");
    }
    endFooterDown();
}

// ---- the door and the traps ----

void STAGE_TREASURE::trapJudgement() {
    stopAnim(openStoneDoor);
    if (dispSh) dispSh->setVisible(false);
    itemNailPuller->setVisible(false);
    // The sand is tested first, so with neither trap covered the Medjed capture is the one that
    // plays. Sand without the board leads to the Bastet capture, and both together to the escape.
    if (isSetSand == 0) {
        startCaughtTrap(endCapturedMedjed, ConstantTag::STICKER_BAD3, RESULT_CAPTURED_MEDJED);
    } else if (isSetWoodBoard == 0) {
        startCaughtTrap(endCapturedBastet, ConstantTag::STICKER_BAD4, RESULT_CAPTURED_BASTET);
    } else {
        startAnim(endEscape1);
        addReservationCard(ConstantTag::STICKER_GOOD);
        changeAnimStat(STAT_END_SH_ESCAPE_1);
        logStage("trapJudgement() @ 罠をすべてふさいだ。");
    }
}

void STAGE_TREASURE::startCaughtTrap(const rt::MovieClipPtr& endClip, int card, int resultNo) {
    // Clip and result number are stored before the state changes, because STAT_END_CAUGHT_TRAP
    // uses both on each frame.
    caughtTrapEndAnim = endClip;
    resultType = resultNo;
    startAnim(caughtTrapEndAnim);
    addReservationCard(card);
    changeAnimStat(STAT_END_CAUGHT_TRAP);
    logStage("trapJudgement() @ " + endClip->name());
}

void STAGE_TREASURE::caughtTrapCue(const std::string& label) {
    // One handler serves all three clips of this state. A clip takes the branches whose labels it
    // carries, and other labels fall through without effect.
    if (label == "CAMERA_MOVE_RIGHT1") {
        labelCameraMove(ConstantTag::MOVE_RIGHT, 25);
    } else if (label == "CAMERA_MOVE_RIGHT2") {
        labelCameraMove(ConstantTag::MOVE_RIGHT, 52, true);
    } else if (label == "SH_SPRISE") {
        // The frame of the standing clip tells whether the bag is open, so the surprised pose
        // matches what was on screen.
        swapRole(dispSh, shBagStand->currentFrame() == BAG_OPEN ? shSurpriseBagOpen : shSurprise);
    } else if (label == "SH_IMPACT") {
        if (dispSh) dispSh->setVisible(false);
        itemNailPuller->setVisible(false);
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
    // A waiting case returns early until its clip or delay is done. The steps below that check run
    // once, because the case then changes the state or hands over to endReaction() or
    // trapJudgement().
    switch (state) {
        case STAT_REMOVE_WOOD_BOARD:
            if (!watchedFor(removeWoodBoard, 0.6)) return;
            stopAnim(removeWoodBoard);
            itemWoodBoard->setVisible(true);
            showTapArea(TAP_ITEM_WOOD_BOARD);
            // The Medjed panels become tappable here, so the nail puller has to be used before
            // that tablet can be solved.
            showTapArea(TAP_MEDJED_PANEL);
            endReaction();
            return;
        case STAT_DISP_ANUBIS_DELAY:
            // The delay alone is not enough: the last panel may still be sliding when it is over,
            // and the cover must not start to move before the panels stand still.
            if (!waited(1) || anyMoving(medjedPanelAnims)) return;
            itemAnubisRelief->setVisible(true);
            startAnim(anubisReliefCover);
            changeAnimStat(STAT_DISP_ANUBIS);
            playSe("SE_HEAVY_MOVE");
            return;
        case STAT_DISP_ANUBIS:
            if (!atLastFrame(anubisReliefCover)) return;
            // Solving the tablet in column 2 uncovers the thorn trap whose drop area is in column
            // 3. The Bastet tablet in column 3 does the same for the sand hole in column 2.
            trapThornCover->setVisible(false);
            stopAnim(anubisReliefCover);
            showTapArea(TAP_ITEM_ANUBIS_RELIEF);
            endReaction();
            return;
        case STAT_DISP_BASTET_DELAY:
            if (!waited(1) || anyMoving(bastetPanelAnims)) return;
            bastetPanelTop->setVisible(false);
            bastetPanelTopNoHead->setVisible(true);
            startAnim(dropBastetRelief);
            changeAnimStat(STAT_DISP_BASTET);
            playSe("SE_SMALL_STONE_SHORT");
            return;
        case STAT_DISP_BASTET:
            if (!atLastFrame(dropBastetRelief)) return;
            trapHoleCover->setVisible(false);
            stopAnim(dropBastetRelief);
            itemBastetRelief->setVisible(true);
            // The sand is a running clip and not a still picture, which is why its pickup in
            // onTap() has to stop it.
            startAnim(itemSand);
            showTapArea(TAP_ITEM_BASTET_RELIEF);
            showTapArea(TAP_ITEM_SAND);
            endReaction();
            return;
        case STAT_SPRINKLE_SAND:
            // The order of the two checks matters: waited() is not called until the clip stands on
            // its last frame.
            if (!atLastFrame(holeSprinkleSand) || !waited(0.6)) return;
            endReaction();
            return;
        case STAT_OPEN_STONE_DOOR:
            if (labelSound(openStoneDoor) == "STOP_GOGOGO") {
                main->soundMaster->stopSE("SE_GOGOGOGO_FADE");
                playSe("SE_IMPACT2");
            }
            if (!atLastFrame(openStoneDoor) || !waited(0.6)) return;
            trapJudgement();
            return;
        case STAT_END_INTERCOM_PRANK: {
            const auto label = labelSound(endIntercomPrank);
            if (label == "HIDE_SH") {
                if (dispSh) dispSh->setVisible(false);
                itemNailPuller->setVisible(false);
            } else if (label == "BREAK_WALL") {
                playSe("SE_SMALL_STONE_SHORT");
                playSe("SE_BREAK_WALL");
            }
            endAtLastFrame(endIntercomPrank, ConstantTag::RESULT_BAD, RESULT_INTERCOM_PRANK);
            return;
        }
        case STAT_END_CAUGHT_TRAP:
            // The cue comes before the shake step, so a shake begun by START_SHAKE already moves
            // in the same frame.
            caughtTrapCue(labelSound(caughtTrapEndAnim));
            shakeAnimEnterFrame();
            endAtLastFrame(caughtTrapEndAnim, ConstantTag::RESULT_BAD, resultType);
            return;
        // No last-frame check here: the clip's FADE_START label starts the fade, and
        // onFadeCleared() then moves on to the second escape clip.
        case STAT_END_SH_ESCAPE_1: {
            const auto label = labelSound(endEscape1);
            if (label == "CAMERA_MOVE_RIGHT2") labelCameraMove(ConstantTag::MOVE_RIGHT, 52, true);
            else if (label == "FADE_START") fadeStart();
            return;
        }
        case STAT_END_SH_ESCAPE_2:
            watchEnding(endEscape2, ConstantTag::RESULT_GOOD, 1);
            return;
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
    // The second clip is made visible now but started only in onFadeCleared(), so it does not run
    // on while the picture is still coming back.
    if (from == STAT_END_SH_ESCAPE_1) endEscape2->setVisible(true);
}

void STAGE_TREASURE::onFadeCleared(int from) {
    if (from != STAT_END_SH_ESCAPE_1) return;
    startAnim(endEscape2);
    changeAnimStat(STAT_END_SH_ESCAPE_2);
}

// ---- taps and drops ----

void STAGE_TREASURE::onTap(int tapCode) {
    switch (tapCode) {
        // The press only turns the switch picture on and chimes; the ending starts with the
        // release.
        case TAP_INTERCOM_DOWN:
            intercom->gotoAndStop(SWITCH_ON);
            playSe("SE_DOOR_CHIME_PIN");
            break;
        case TAP_INTERCOM_UP:
            // The release counts even when its press came while the stage was busy.
            intercom->gotoAndStop(SWITCH_OFF);
            playSe("SE_DOOR_CHIME_PON");
            anubisMural->setVisible(false);
            startEnding(endIntercomPrank, ConstantTag::STICKER_BAD1, STAT_END_INTERCOM_PRANK, RESULT_INTERCOM_PRANK);
            logStage("onTap() @ インターホンを押した。");
            break;
        case TAP_MEDJED_PANEL: touchMedjedPanel(); break;
        case TAP_BASTET_PANEL: touchBastetPanel(); break;
        case TAP_SET_RELIEF1: takeRelief(PLACE_STORE_1); break;
        case TAP_SET_RELIEF2: takeRelief(PLACE_STORE_2); break;
        case TAP_ITEM_NAIL_PULLER: pickUpItem(ITEM_NAIL_PULLER, itemNailPuller, tapAreaOf(tapCode)); break;
        case TAP_ITEM_WOOD_BOARD: pickUpItem(ITEM_WOOD_BOARD, itemWoodBoard, tapAreaOf(tapCode)); break;
        case TAP_ITEM_ANUBIS_RELIEF: pickUpItem(ITEM_RELIEF_ANUBIS, itemAnubisRelief, tapAreaOf(tapCode)); break;
        case TAP_ITEM_BASTET_RELIEF: pickUpItem(ITEM_RELIEF_BASTET, itemBastetRelief, tapAreaOf(tapCode)); break;
        case TAP_ITEM_SAND:
            // If the sand cannot be taken, its clip and tap area stay as they were, so the player
            // can try again.
            if (!obtainItem(ITEM_SAND)) break;
            stopAnim(itemSand);
            showTapArea(TAP_ITEM_SAND, false);
            break;
        default: break;
    }
}

// Each item answers to its own drop areas. A drop outside them returns false before anything is
// changed.
bool STAGE_TREASURE::onDrop(ItemMC& item) {
    switch (item.itemNo()) {
        case ITEM_NAIL_PULLER:
            if (!isDropOn(USE_NAIL_PULLER_WOOD_BOARD, item)) return false;
            woodBoardPasted->setVisible(false);
            startReaction(removeWoodBoard, STAT_REMOVE_WOOD_BOARD);
            playSe("SE_PULL_NAIL");
            return true;
        case ITEM_RELIEF_ANUBIS:
        case ITEM_RELIEF_BASTET: {
            // Turns the item number into a relief kind, the reverse of reliefItem(); a new relief
            // would need both extended.
            const int relief = item.itemNo() == ITEM_RELIEF_ANUBIS ? RELIEF_ANUBIS : RELIEF_BASTET;
            if (isDropOn(USE_RELIEF_POS1, item)) setRelief(PLACE_STORE_1, relief);
            else if (isDropOn(USE_RELIEF_POS2, item)) setRelief(PLACE_STORE_2, relief);
            else return false;
            return true;
        }
        case ITEM_WOOD_BOARD:
            if (!isDropOn(USE_WOOD_BOARD_THORN, item)) return false;
            // trapJudgement() reads this flag once the door is open. No reaction clip is started,
            // so the state does not change.
            isSetWoodBoard = 1;
            setWoodBoard->setVisible(true);
            playSe("SE_PUT_WOOD");
            return true;
        case ITEM_SAND:
            if (!isDropOn(USE_SAND_HOLE, item)) return false;
            // The sand is obtainable only after the Bastet step that also removes the hole's
            // cover, so the hole is open by the time this runs. The flag is set at the drop, not
            // at the end of the clip.
            isSetSand = 1;
            startReaction(holeSprinkleSand, STAT_SPRINKLE_SAND);
            playSe("SE_SPRINKLE_SAND");
            return true;
        default: return false;
    }
}

void STAGE_TREASURE::remove() {
    // The null test passes over entry 0, which is never filled, and lets this run when init() has
    // not created the managers or an earlier call has already cleared them.
    for (auto& anim : medjedPanelAnims)
        if (anim) anim->remove();
    for (auto& anim : bastetPanelAnims)
        if (anim) anim->remove();
    // Assigning an empty array destroys the managers. This is done before the base class cleans
    // up, since the managers were given the panel clips to move.
    medjedPanelAnims = {};
    bastetPanelAnims = {};
    caughtTrapEndAnim = nullptr;
    MULTI_STAGE_BASE::remove();
}
