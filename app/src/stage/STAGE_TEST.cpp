/*
 * Runs a stage of two columns joined by a duct, in which the hero climbs a rope, copies and pastes
 * posters, disarms a statue's sensor and rewrites a test. Taps, drops and the start button change
 * the props and start a clip with a state; stateStep watches that clip and then returns control or
 * shows a result. Nearly every decision rests on three shared values: shStandCamera is the hero's
 * column, isShDuct tells whether he is up in the duct, and isCanShHideSelect is set by the
 * rewriting. From then on, climbing leads to the GOOD ending, while the desk, the cabinet and the
 * light switch lead to an arrest.
 */
#include "src/stage/STAGE_TEST.h"

#include "Main.h"
#include "lib/Pro.h"
#include "lib/SoundMaster.h"
#include "src/game/ItemMC.h"
#include "tessary/core/Log.h"

namespace {
// The drop names are shared by the rules, the side table and onDrop, so an area tested on a drop
// is also one the rules declare.
constexpr const char* USE_POSTER_PAST1 = "hitArea_usePosterPast1";
constexpr const char* USE_POSTER_PAST2 = "hitArea_usePosterPast2";
constexpr const char* USE_POSTER_PRINTER = "hitArea_usePosterPrinter";
constexpr const char* USE_HEART_STATUE = "hitArea_useHeartStatue";
constexpr const char* USE_JUMP_ROPE_VENT_L = "hitArea_useJumpRopeVentL";
constexpr const char* USE_JUMP_ROPE_VENT_R = "hitArea_useJumpRopeVentR";
// These clip names stand both in the rules and in kChildren. Sharing the constant keeps a label or
// sound rule tied to the clip that is really loaded.
constexpr const char* END_SWITCH_ARREST_L = "endAnim_shSwitchArrestL";
constexpr const char* END_SWITCH_ARREST_R = "endAnim_shSwitchArrestR";
constexpr const char* END_SWITCH_ARREST_QUICK_R = "endAnim_shSwitchArrestQuickR";
constexpr const char* END_SENSOR_ARREST_FRONT = "endAnim_shSensorArrestFront";
constexpr const char* END_HIDE_DESK_ARREST = "endAnim_shHideDeskArrest";
constexpr const char* END_HIDE_CABINET_ARREST = "endAnim_shHideCabinetArrest";
constexpr const char* END_HIDE_DUCT_ESCAPE1 = "endAnim_shHideDuctEscape1";
constexpr const char* TEST_REWRITE_SH = "anim_testRewriteSh";

constexpr const char* BGM_STUPID = "BGM_STUPID";
// This string is used in two ways: as the music to play, and as the label on the rewriting clip
// that tells stateStep to start it.
constexpr const char* BGM_EMERGENCY = "BGM_EMERGENCY";
constexpr const char* BGM_MAIN = "BGM_MAIN";

}  // namespace

// The light switch carries 0 where the other tap areas name a column; lightSwitchEnding chooses
// its clip by the hero's column instead. The two clips under labelPans are arrests whose
// CAMERA_MOVE_RIGHT label stateStep turns into a pan. Both climbing areas and both tied-rope areas
// exist all the time, and the code switches them on and off as the rope and the hero move.
StageScene::Rules STAGE_TEST::sceneRules() {
    constexpr int CAMERA_1 = ConstantTag::CAMERA_1, CAMERA_2 = ConstantTag::CAMERA_2;
    return {.taps = {{TAP_VENT_L, "hitArea_ventL", CAMERA_1},
                     {TAP_VENT_R, "hitArea_ventR", CAMERA_2},
                     {TAP_PRINTER, "hitArea_printer", CAMERA_2},
                     {TAP_LIGHT_SWITCH, "hitArea_lightSwitch", 0},
                     {TAP_MOVE_UP_DOWN_L, "hitArea_moveUpDownL", CAMERA_1},
                     {TAP_MOVE_UP_DOWN_R, "hitArea_moveUpDownR", CAMERA_2},
                     {TAP_TEST, "hitArea_test", CAMERA_2},
                     {TAP_DESK, "hitArea_desk", CAMERA_2},
                     {TAP_CABINET, "hitArea_cabinet", CAMERA_2},
                     {TAP_ITEM_JUMP_ROPE, "hitArea_itemJumpRope", CAMERA_1},
                     {TAP_ITEM_POSTER, "hitArea_itemDuctPoster", CAMERA_1},
                     {TAP_ITEM_HEART, "hitArea_itemHeart", CAMERA_1},
                     {TAP_ITEM_POSTER_COPY, "hitArea_itemPosterCopy", CAMERA_2},
                     {TAP_ITEM_POSTER_ORIGINAL, "hitArea_itemPosterOriginal", CAMERA_2},
                     {TAP_ITEM_POSTER_PASTED1, "hitArea_itemPosterPasted1", CAMERA_1},
                     {TAP_ITEM_POSTER_PASTED2, "hitArea_itemPosterPasted2", CAMERA_1},
                     {TAP_ITEM_JUMP_ROPE_TIED_L, "hitArea_itemJumpRopeTiedL", CAMERA_1},
                     {TAP_ITEM_JUMP_ROPE_TIED_R, "hitArea_itemJumpRopeTiedR", CAMERA_2}},
            // Drops carry no column test.
            .drops = {{USE_POSTER_PAST1},
                      {USE_POSTER_PAST2},
                      {USE_POSTER_PRINTER},
                      {USE_HEART_STATUE},
                      {USE_JUMP_ROPE_VENT_L},
                      {USE_JUMP_ROPE_VENT_R}},
            .labelPans = {{END_SWITCH_ARREST_L, "CAMERA_MOVE_RIGHT", 0},
                          {END_SENSOR_ARREST_FRONT, "CAMERA_MOVE_RIGHT", 0}},
            // Every arrest sounds the alarm and stops the music on its own clip's cue; the
            // sensor's second clip, started with the watched one, is never read.
            .requiredLabels = {{TEST_REWRITE_SH, "BGM_EMERGENCY"},
                               {END_HIDE_DUCT_ESCAPE1, "FADE_START"},
                               {END_SWITCH_ARREST_L, "START_ALARM"},
                               {END_SWITCH_ARREST_R, "START_ALARM"},
                               {END_SWITCH_ARREST_QUICK_R, "START_ALARM"},
                               {END_SENSOR_ARREST_FRONT, "START_ALARM"},
                               {END_HIDE_DESK_ARREST, "START_ALARM"},
                               {END_HIDE_CABINET_ARREST, "START_ALARM"}},
            // The sounds played as a clip starts; its labels do not play them again.
            .codeSounds = {{"SE_SWITCH_DOWN", END_SWITCH_ARREST_L},
                           {"SE_SWITCH_DOWN", END_SWITCH_ARREST_R},
                           {"SE_SWITCH_DOWN", END_SWITCH_ARREST_QUICK_R},
                           {"SE_SLIDE_DOOR_OPEN", END_SWITCH_ARREST_QUICK_R},
                           {"SE_MOTIVATION", END_HIDE_DESK_ARREST},
                           {"SE_MOTIVATION", END_HIDE_CABINET_ARREST},
                           {"SE_MOTIVATION", "anim_sensorRelease"},
                           {"SE_PAPER", TEST_REWRITE_SH},
                           {"SE_PAPER", "anim_testRewriteShadow"},
                           {"SE_PAPER", "anim_printCopy"}},
            .unreadStarts = {{"endAnim_shHideDuctEscape2"}}};
}

using S = STAGE_TEST;
using enum Prep;
// Each row names a clip, the way initScene prepares it and the member that receives it, if the
// code needs one. Hidden props are the ones that the play brings in later, such as the pasted
// posters, the tied ropes and the 100 point test. dispSh has no row: it is an alias that init and
// the later steps point at whichever hero clip is current.
const StageChild<S> S::kChildren[] = {
    {"dummy"}, {"mc_dummy2"}, {"mc_fade", Fade}, {"mc_bg", Still}, {"mc_bg2", Still, &S::bg2},
    {"mc_door", Still, &S::door}, {"mc_window", Still, &S::window}, {"mc_shelf", Still, &S::shelf},
    {"mc_desk", Still, &S::desk}, {"mc_chair", Still, &S::chair}, {"mc_cabinet", Still, &S::cabinet},
    {"mc_cabinetDoor", Still, &S::cabinetDoor}, {"mc_lightSwitch", Still}, {"mc_posterThanks", Still},
    {"mc_posterClover", Still}, {"mc_poster3", Still}, {"mc_ventHoleL", Still}, {"mc_ventHoleR", Still},
    {"mc_notes", Still}, {"mc_lostItemBox", Still}, {"mc_statueMale", Still, &S::statueMale},
    {"mc_statueWoman", Still, &S::statueWoman}, {"mc_statueSensorLight", Still, &S::statueSensorLight},
    {"mc_globe", Still, &S::globe}, {"mc_test0Points", Still, &S::test0Points}, {"mc_redPen", Still, &S::redPen},
    {"mc_poster1", Hidden, &S::poster1}, {"mc_poster2", Hidden, &S::poster2},
    {"mc_test100Points", Hidden, &S::test100Points}, {"mc_printer", Still, &S::printer},
    {"mc_itemPosterCopy", Hidden, &S::itemPosterCopy}, {"mc_ventL", Still, &S::ventL}, {"mc_ventR", Still, &S::ventR},
    {"mc_jumpRopeTiedL", Hidden, &S::jumpRopeTiedL}, {"mc_jumpRopeTiedR", Hidden, &S::jumpRopeTiedR},
    {"mc_itemJumpRope", Still, &S::itemJumpRope}, {"mc_itemDuctPoster", Still, &S::itemDuctPoster},
    {"mc_filterBelow", Still, &S::filterBelow}, {"mc_filterAreOnTop", Hidden, &S::filterAreOnTop},
    {"mc_upHecklerL", Still, &S::upHecklerL}, {"mc_downHecklerL", Still, &S::downHecklerL},
    {"mc_upHecklerR", Still, &S::upHecklerR}, {"mc_downHecklerR", Still, &S::downHecklerR},
    {"mc_shStandRight", Hidden, &S::shStandRight}, {"mc_shDuctL", Hidden, &S::shDuctL},
    {"mc_shDuctR", Hidden, &S::shDuctR}, {"mc_securityGuardShadow", Hidden, &S::securityGuardShadow},
    {"mc_posterPlacePaste1", Still}, {"mc_posterPlacePaste2", Still},
    {"anim_shStandLeft", Playing, &S::shStandLeft}, {"anim_shMoveUpL", Stopped, &S::shMoveUpL},
    {"anim_shMoveDownL", Stopped, &S::shMoveDownL}, {"anim_shMoveUpR", Stopped, &S::shMoveUpR},
    {"anim_shMoveDownR", Stopped, &S::shMoveDownR}, {"anim_shMoveToRight", Stopped, &S::shMoveToRight},
    {"anim_shPanic", Stopped, &S::shPanic}, {"anim_printCopy", Stopped, &S::printCopy},
    {"anim_sensorRelease", Stopped, &S::sensorRelease}, {TEST_REWRITE_SH, Stopped, &S::testRewriteSh},
    {"anim_testRewriteShadow", Stopped, &S::testRewriteShadow},
    {END_SWITCH_ARREST_L, Stopped, &S::endSwitchArrestL}, {END_SWITCH_ARREST_R, Stopped, &S::endSwitchArrestR},
    {END_SWITCH_ARREST_QUICK_R, Stopped, &S::endSwitchArrestQuickR},
    {"endAnim_shSensorArrestBack", Stopped, &S::endSensorArrestBack},
    {END_SENSOR_ARREST_FRONT, Stopped, &S::endSensorArrestFront},
    {END_HIDE_DESK_ARREST, Stopped, &S::endHideDeskArrest},
    {END_HIDE_CABINET_ARREST, Stopped, &S::endHideCabinetArrest},
    {END_HIDE_DUCT_ESCAPE1, Stopped, &S::endHideDuctEscape1},
    {"endAnim_shHideDuctEscape2", Stopped, &S::endHideDuctEscape2},
    // Only stopped in init: a dialog does not pause it.
    {"anim_itemHeartDisp", Find, &S::itemHeartDisp}};

// Index 0 is column 1 and index 1 is column 2. The entries are member pointers, so climb, tieRope
// and untieRope need one body for both columns and read the clip through this->*. The values are
// positional: both rows must keep the same order, with the climb up before the climb down and the
// upward heckler before the downward one.
const STAGE_TEST::Side STAGE_TEST::kSides[2] = {
    {ConstantTag::CAMERA_1, &S::shMoveUpL, &S::shMoveDownL, &S::shStandLeft, &S::shDuctL, &S::ventL, &S::jumpRopeTiedL,
     &S::upHecklerL, &S::downHecklerL, TAP_VENT_L, TAP_MOVE_UP_DOWN_L, TAP_ITEM_JUMP_ROPE_TIED_L, USE_JUMP_ROPE_VENT_L},
    {ConstantTag::CAMERA_2, &S::shMoveUpR, &S::shMoveDownR, &S::shStandRight, &S::shDuctR, &S::ventR,
     &S::jumpRopeTiedR, &S::upHecklerR, &S::downHecklerR, TAP_VENT_R, TAP_MOVE_UP_DOWN_R, TAP_ITEM_JUMP_ROPE_TIED_R,
     USE_JUMP_ROPE_VENT_R}};

std::vector<std::string> STAGE_TEST::requiredNames() { return withRuleNames(namesOf(kChildren), sceneRules()); }

STAGE_TEST::STAGE_TEST() : MULTI_STAGE_BASE(CLASS_NAME, requiredNames(), sceneRules(), MAX_ITEM) {}

void STAGE_TEST::init() {
    initScene(kChildren);
    fadeToSecondPart(STAT_END_SH_HIDE_DUCT1, endHideDuctEscape1, endHideDuctEscape2, STAT_END_SH_HIDE_DUCT2);
    // The climb's overlay step divides by the clip's length: a clip without frames is
    // reported here, and its climb swaps the overlays at once (see alphaStep).
    for (const auto& mc : {shMoveUpL, shMoveDownL, shMoveUpR, shMoveDownR})
        if (mc->totalFrames() < 1) Log::logError(CLASS_NAME, "init() @ " + mc->name() + " にフレームがありません。");
    // Find leaves the clip as loaded, so it is stopped and hidden by hand until posterCheck starts
    // it.
    itemHeartDisp->stop();
    itemHeartDisp->setVisible(false);

    // One sheet is enough for one copy. After it the printer only holds the posters laid in it.
    remainingPaper = 1;
    shStandCamera = ConstantTag::CAMERA_1;
    dispSh = shStandLeft;
    // These areas belong to things that are not there yet or cannot be reached yet; each is opened
    // by the step that brings its object in. The desk and the cabinet are not in the list, which
    // is why onTap tests isCanShHideSelect for them.
    for (int tap : {TAP_MOVE_UP_DOWN_L, TAP_MOVE_UP_DOWN_R, TAP_TEST, TAP_ITEM_POSTER_PASTED1, TAP_ITEM_POSTER_PASTED2,
                    TAP_ITEM_JUMP_ROPE_TIED_L, TAP_ITEM_JUMP_ROPE_TIED_R, TAP_ITEM_POSTER_COPY,
                    TAP_ITEM_POSTER_ORIGINAL, TAP_ITEM_HEART})
        showTapArea(tap, false);
    setStartButtonBmp("BMP_START_ZOMBIE");

    // A retry plays the music at once. On a first start the earlier music is faded out, and
    // STAT_START_DELAY waits before it starts the stage's own and opens reception.
    if (main->pro->isRetry()) {
        main->pro->playBGM(BGM_STUPID);
    } else {
        main->soundMaster->stopFadeBGM(1000);
        changeAnimStat(STAT_START_DELAY);
    }
    checkHecklerDisp();
    logStage("init() @ 開始。");
}

// ---- per frame ----

void STAGE_TEST::stateStep(int state) {
    // The reaction cases share one shape: return until the clip is done, put the props in their
    // new state, end the reaction, and only then call checkHecklerDisp. That call comes last
    // because it shows a heckler only in STAT_RECEPTION.
    switch (state) {
        case STAT_START_DELAY:
            if (!waited(0.5)) return;
            main->pro->playBGM(BGM_STUPID);
            changeAnimStat(STAT_RECEPTION);
            return;
        case STAT_SH_UPDOWN_MOVE:
            labelSound(shMoveAnim);
            // The two overlays cross over by the same step: with a step of 0.05, four frames take
            // one to 0.2 and the other to 0.8. After the rewriting, the incoming one keeps its
            // alpha of 0, since that climb runs into the ending.
            if (isCanShHideSelect == 0) filterFadeIn->setAlpha(filterFadeIn->alpha() + filterAlphaSpeed);
            filterFadeOut->setAlpha(filterFadeOut->alpha() - filterAlphaSpeed);
            if (atLastFrame(shMoveAnim)) endClimb();
            return;
        case STAT_PRINT_COPY:
            if (!watchedFor(printCopy, 0.8)) return;
            stopAnim(printCopy);
            printCopy->setVisible(false);
            // The real printer was hidden while the clip stood in for it. It comes back open with
            // paper lying in it, and isPosterCopyDisp blocks its lid until the copy is taken.
            printer->setVisible(true);
            printer->gotoAndStop(PRINTER_OPEN_POSTER);
            itemPosterCopy->setVisible(true);
            showTapArea(TAP_ITEM_POSTER_COPY);
            isPosterCopyDisp = 1;
            dispStartButton();
            endReaction();
            checkHecklerDisp();
            return;
        case STAT_HEART_DISP:
            if (!watchedFor(itemHeartDisp, 0.8)) return;
            // The clip is not hidden here, unlike the printing clip: its last frame is the heart
            // that can be tapped. It goes away when the heart is picked up.
            showTapArea(TAP_ITEM_HEART);
            dispStartButton();
            endReaction();
            checkHecklerDisp();
            return;
        case STAT_SENSOR_RELEASE:
            if (!watchedFor(sensorRelease, 1.2)) return;
            dispStartButton();
            endReaction();
            checkHecklerDisp();
            return;
        case STAT_SH_MOVE_RIGHT:
            if (!watchClip(shMoveToRight)) return;
            // The column changes only when the walk is over, and it has to change before
            // checkHecklerDisp, which compares it with the rope's column. TAP_TEST opens here
            // because the test can be reached only from column 2.
            shStandCamera = ConstantTag::CAMERA_2;
            stopAnim(shMoveToRight);
            shMoveToRight->setVisible(false);
            dispSh = shStandRight;
            dispSh->setVisible(true);
            showTapArea(TAP_TEST);
            endLabelCameraMove();
            logStage("stateStep() @ 列 2 へ歩いた。");
            endReaction();
            checkHecklerDisp();
            return;
        case STAT_TEST_REWRITES:
            // Both clips are read every frame, and the reaction goes on until both stand on their
            // last frame, so the longer one sets the length.
            if (labelSound(testRewriteSh) == BGM_EMERGENCY) main->pro->playFadeBGM(BGM_EMERGENCY);
            labelSound(testRewriteShadow);
            if (!atLastFrame(testRewriteSh) || !atLastFrame(testRewriteShadow)) return;
            stopAnim(testRewriteSh);
            testRewriteSh->setVisible(false);
            stopAnim(testRewriteShadow);
            testRewriteShadow->setVisible(false);
            // The red pen was hidden by the tap on the test and returns now, with the 100 point
            // test in place of the 0 point one. The hero is replaced by his panic clip.
            for (const auto& mc : {redPen, securityGuardShadow, test100Points}) mc->setVisible(true);
            dispSh = shPanic;
            startAnim(dispSh);
            showTapArea(TAP_DESK);
            showTapArea(TAP_CABINET);
            logStage("stateStep() @ 100 点に書き換えた。");
            endReaction();
            checkHecklerDisp();
            return;
        case STAT_END_SH_ARREST: {
            // One state serves every arrest; startArrest has stored the clip to watch in
            // shArrestEndAnim. The pan label is ignored when the view is already on column 2.
            const std::string label = labelSound(shArrestEndAnim);
            if (label == "START_ALARM") {
                playSe("SE_ALARM");
                main->pro->stopCheckBGM();
            } else if (label == "STOP_BGM") {
                main->pro->stopCheckBGM();
            } else if (label == "CAMERA_MOVE_RIGHT" && !onTile(ConstantTag::CAMERA_2)) {
                labelCameraMove(ConstantTag::MOVE_RIGHT, 0);
            }
            if (atLastFrame(shArrestEndAnim)) finish(ConstantTag::RESULT_BAD, resultType);
            return;
        }
        case STAT_END_SH_HIDE_DUCT1:
            // Its last frame is never waited for: the fade takes over.
            if (labelSound(endHideDuctEscape1) == "FADE_START") {
                fadeStart();
                main->pro->stopCheckBGM();
            }
            return;
        case STAT_END_SH_HIDE_DUCT2:
            if (watchClip(endHideDuctEscape2)) finish(ConstantTag::RESULT_GOOD, 1);
            return;
        default:
            return;
    }
}

void STAGE_TEST::finish(const std::string& kind, int resultNo) {
    // The ending may have stopped the music or left another piece playing, so BGM_MAIN is started
    // again for the result.
    gotoResult(kind, resultNo);
    main->pro->playBGM(BGM_MAIN);
}

// ---- the GOOD ending's fade: back to column 1 in the dark ----

bool STAGE_TEST::onFadeDark(int from) {
    // When the base class declines, nothing is moved. Otherwise the view jumps to column 1 while
    // the screen is dark: the escape starts from column 2, since the test can be rewritten only
    // there, and its second part is shown after the jump.
    if (!MULTI_STAGE_BASE::onFadeDark(from)) return false;
    disableMoveEndButtonVisibleCheck();
    fadeTeleportLeft();
    logStage("onFadeDark() @ 列 1 へ。");
    return true;
}

// ---- climbing ----

void STAGE_TEST::climb(const Side& side) {
    // isShDuct is switched at the start of the climb, so while the clip runs it already tells
    // where the hero will arrive. endClimb relies on this to choose between the duct clip and the
    // standing one.
    dispSh->setVisible(false);
    if (isShDuct == 0) {
        isShDuct = 1;
        shMoveAnim = this->*side.moveUp;
        filterFadeIn = filterAreOnTop;
        filterFadeOut = filterBelow;
    } else {
        isShDuct = 0;
        shMoveAnim = this->*side.moveDown;
        filterFadeIn = filterBelow;
        filterFadeOut = filterAreOnTop;
    }
    // The step is taken from the chosen clip's length, so this must follow the choice of
    // shMoveAnim. The incoming overlay gets alpha 0 before it is made visible, so that it does not
    // flash in at full strength.
    filterAlphaSpeed = alphaStep(shMoveAnim->totalFrames());
    filterFadeIn->setAlpha(0);
    filterFadeIn->setVisible(true);
    filterFadeOut->setAlpha(1);
    hideStartButton();
    startReaction(shMoveAnim, STAT_SH_UPDOWN_MOVE);
    checkHecklerDisp();
}

void STAGE_TEST::endClimb() {
    stopAnim(shMoveAnim);
    shMoveAnim->setVisible(false);
    // The alphas are set to exact values here, because the sum of many small steps need not land
    // on 0 or 1. The outgoing overlay is hidden but returned to alpha 1.
    const Side& side = sideOf(shStandCamera);
    dispSh = this->*(isShDuct == 1 ? side.duct : side.stand);
    dispSh->setVisible(true);
    filterFadeIn->setAlpha(1);
    if (isCanShHideSelect == 1) filterFadeIn->setVisible(false);
    filterFadeOut->setAlpha(1);
    filterFadeOut->setVisible(false);

    // The first climb after the rewriting is the escape. It always goes up, because the test can
    // be tapped only from below, and it uses the right rope, because the hero is then in column 2.
    // endReaction is not called, so control does not return to the player.
    if (isCanShHideSelect == 1) {
        jumpRopeTiedR->setVisible(false);
        startAnim(endHideDuctEscape1);
        addReservationCard(ConstantTag::STICKER_GOOD);
        changeAnimStat(STAT_END_SH_HIDE_DUCT1);
        logStage("ending @ endAnim_shHideDuctEscape1");
        return;
    }
    startAnim(dispSh);
    // Down on the floor the reaction ends normally, and the start button returns only in column 1,
    // where the walk begins. Up in the duct only the state goes back to reception, and the button
    // stays hidden.
    if (isShDuct == 0) {
        if (side.column == ConstantTag::CAMERA_1) dispStartButton();
        endReaction();
    } else {
        changeAnimStat(STAT_RECEPTION);
    }
    checkHecklerDisp();
}

// Hides all four and then shows at most one, so it can be called after any change of rope, hero or
// state. With the rope tied in column 1 and the hero below it, upHecklerL appears; once he is in
// the duct it is downHecklerL. An untied rope is 0 and matches no column.
void STAGE_TEST::checkHecklerDisp() {
    hideUpDownHeakler();
    if (setRopeTied != shStandCamera || animStat != STAT_RECEPTION) return;
    const Side& side = sideOf(shStandCamera);
    (this->*(isShDuct == 0 ? side.hecklerUp : side.hecklerDown))->setVisible(true);
}

void STAGE_TEST::hideUpDownHeakler() {
    for (const auto& mc : {upHecklerL, downHecklerL, upHecklerR, downHecklerR}) mc->setVisible(false);
}

// ---- the rope ----

void STAGE_TEST::tieRope(const Side& side) {
    // The vent's own area closes, so the vent cannot be shut on the rope. The climbing area opens
    // only if the hero stands in this column; if he comes later, goToStartGame opens it.
    setRopeTied = side.column;
    showTapArea(side.tapVent, false);
    (this->*side.ropeTied)->setVisible(true);
    showTapArea(side.tapRopeTied);
    if (shStandCamera == side.column) showTapArea(side.tapMoveUpDown);
    checkHecklerDisp();
    playSe("SE_HAVE");
}

// Undoes tieRope step by step, but only once the item is really obtained; a refusal leaves the
// rope tied. onTap calls it only with the hero below, so the rope is not taken away while he is in
// the duct.
void STAGE_TEST::untieRope(const Side& side) {
    if (!obtainItem(ITEM_JUMP_ROPE)) return;
    (this->*side.ropeTied)->setVisible(false);
    showTapArea(side.tapRopeTied, false);
    showTapArea(side.tapMoveUpDown, false);
    showTapArea(side.tapVent);
    setRopeTied = 0;
    checkHecklerDisp();
}

// ---- posters ----

void STAGE_TEST::pastePoster(int place) {
    (place == 1 ? poster1 : poster2)->setVisible(true);
    // Relies on the two tap codes being consecutive: place 1 gives TAP_ITEM_POSTER_PASTED1 and
    // place 2 the code after it, which has to be TAP_ITEM_POSTER_PASTED2.
    showTapArea(TAP_ITEM_POSTER_PASTED1 + place - 1);
    (place == 1 ? isSetPoster1 : isSetPoster2) = 1;
    // Has to come after the flag is set, or the second poster would not be counted.
    posterCheck();
    playSe("SE_PAPER");
}

void STAGE_TEST::takePastedPoster(int place) {
    if (!obtainItem(ITEM_POSTER)) return;
    (place == 1 ? poster1 : poster2)->setVisible(false);
    showTapArea(TAP_ITEM_POSTER_PASTED1 + place - 1, false);
    (place == 1 ? isSetPoster1 : isSetPoster2) = 0;
}

// With both places filled the posters are locked: their areas close, so neither can be taken down
// again and the heart appears only once.
void STAGE_TEST::posterCheck() {
    if (isSetPoster1 != 1 || isSetPoster2 != 1) return;
    showTapArea(TAP_ITEM_POSTER_PASTED1, false);
    showTapArea(TAP_ITEM_POSTER_PASTED2, false);
    hideStartButton();
    startReaction(itemHeartDisp, STAT_HEART_DISP);
    checkHecklerDisp();
}

// ---- endings ----

void STAGE_TEST::startArrest(const rt::MovieClipPtr& endClip, int card) {
    // dispSh is hidden because the ending clip shows the hero. The clip is stored before the state
    // changes, as stateStep reads shArrestEndAnim in STAT_END_SH_ARREST.
    dispSh->stop();
    dispSh->setVisible(false);
    shArrestEndAnim = endClip;
    hideUpDownHeakler();
    startEnding(shArrestEndAnim, card, STAT_END_SH_ARREST, RESULT_SH_ARREST);
    logStage("ending @ " + endClip->name());
}

// The clip depends on where the hero is and what he has done: the left one in column 1, the right
// one in column 2, and the quick right one in column 2 after the rewriting. In column 2 the
// furniture is hidden too, and for the quick clip also the props that the rewriting brought in.
// The music stops here at once, without waiting for the clip's label.
void STAGE_TEST::lightSwitchEnding() {
    rt::MovieClipPtr endClip = endSwitchArrestL;
    if (shStandCamera == ConstantTag::CAMERA_2) {
        chair->setVisible(false);
        if (isCanShHideSelect == 1) {
            endClip = endSwitchArrestQuickR;
            playSe("SE_SLIDE_DOOR_OPEN");
            for (const auto& mc : {securityGuardShadow, test100Points, cabinet, cabinetDoor}) mc->setVisible(false);
        } else {
            endClip = endSwitchArrestR;
        }
        for (const auto& mc : {shelf, desk, statueMale, statueWoman, globe, test0Points, redPen}) mc->setVisible(false);
    }
    for (const auto& mc : {bg2, door, window}) mc->setVisible(false);
    startArrest(endClip, ConstantTag::STICKER_BAD1);
    moveButtonHideCheck();
    hideStartButton();
    checkHecklerDisp();
    playSe("SE_SWITCH_DOWN");
    main->pro->stopCheckBGM();
}

void STAGE_TEST::hideEnding(const rt::MovieClipPtr& hidden, const rt::MovieClipPtr& endClip, int card) {
    // The prop the hero hides behind, the chair or the cabinet door, gives way to the ending clip.
    hidden->setVisible(false);
    startArrest(endClip, card);
    playSe("SE_MOTIVATION");
}

// ---- taps ----

void STAGE_TEST::onTap(int tapCode) {
    // Most objects can be used only from the floor. The poster in the duct is the opposite and
    // needs the hero up there, and the climbing areas work both ways.
    const bool below = isShDuct == 0;
    switch (tapCode) {
        case TAP_VENT_L:
        case TAP_VENT_R:
            if (below)
                toggleSwitch(tapCode == TAP_VENT_L ? ventL : ventR, VENT_CLOSE, VENT_OPEN, "SE_METAL1", "SE_METAL1");
            break;
        case TAP_PRINTER: {
            if (!below || isPosterCopyDisp == 1) break;
            // This depends on the order of the printer's frames: the closed ones come up to
            // PRINTER_CLOSE_NO_PAPER, the open ones after it. onDrop uses the same order when it
            // refuses a poster below PRINTER_OPEN.
            if (printer->currentFrame() <= PRINTER_CLOSE_NO_PAPER) {
                printer->gotoAndStop(PRINTER_OPEN);
            } else {
                // Posters lying in it keep it open.
                if (isPosterOriginal == 1) break;
                printer->gotoAndStop(remainingPaper <= 0 ? PRINTER_CLOSE_NO_PAPER : PRINTER_CLOSE);
                showTapArea(TAP_ITEM_POSTER_ORIGINAL, false);
            }
            playSe("SE_BAG_OPEN");
            break;
        }
        case TAP_LIGHT_SWITCH:
            if (below) lightSwitchEnding();
            break;
        case TAP_MOVE_UP_DOWN_L:
        case TAP_MOVE_UP_DOWN_R: {
            const Side& side = kSides[tapCode == TAP_MOVE_UP_DOWN_L ? 0 : 1];
            // The area of the other column can still be open after the hero has walked away, so
            // his column is tested here as well.
            if (shStandCamera == side.column) climb(side);
            break;
        }
        case TAP_TEST:
            if (!below || shStandCamera != ConstantTag::CAMERA_2) break;
            // Set as the rewriting starts and not cleared again in this code. It opens the desk
            // and cabinet endings, switches the light switch to its quick clip and turns the next
            // climb into the escape.
            isCanShHideSelect = 1;
            dispSh->setVisible(false);
            test0Points->setVisible(false);
            redPen->setVisible(false);
            showTapArea(TAP_TEST, false);
            startAnim(testRewriteShadow);
            startReaction(testRewriteSh, STAT_TEST_REWRITES);
            checkHecklerDisp();
            playSe("SE_PAPER");
            main->pro->stopCheckBGM();
            break;
        case TAP_DESK:
            if (below && shStandCamera == ConstantTag::CAMERA_2 && isCanShHideSelect == 1)
                hideEnding(chair, endHideDeskArrest, ConstantTag::STICKER_BAD3);
            break;
        case TAP_CABINET:
            if (below && shStandCamera == ConstantTag::CAMERA_2 && isCanShHideSelect == 1)
                hideEnding(cabinetDoor, endHideCabinetArrest, ConstantTag::STICKER_BAD4);
            break;
        case TAP_ITEM_JUMP_ROPE:
            if (below) pickUpItem(ITEM_JUMP_ROPE, itemJumpRope, tapAreaOf(tapCode));
            break;
        case TAP_ITEM_POSTER:
            if (!below) pickUpItem(ITEM_POSTER, itemDuctPoster, tapAreaOf(tapCode));
            break;
        case TAP_ITEM_HEART:
            // The heart is a clip that has played to its end, so it is put away by hand. The item
            // is obtained first, and a refusal leaves the heart where it is.
            if (!below || !obtainItem(ITEM_HEART)) break;
            itemHeartDisp->stop();
            itemHeartDisp->setVisible(false);
            showTapArea(TAP_ITEM_HEART, false);
            break;
        case TAP_ITEM_POSTER_COPY:
            // The poster fed in comes back with its copy.
            if (!below || !obtainItem(ITEM_POSTER, 2)) break;
            itemPosterCopy->setVisible(false);
            showTapArea(TAP_ITEM_POSTER_COPY, false);
            // The two posters handed over include the one fed in, so the count has to return to 0.
            // Otherwise the 1 from that drop would be given out again with the next posters laid
            // in the printer.
            isPosterOriginal = 0;
            setOriginalPaperNum = 0;
            printer->gotoAndStop(PRINTER_OPEN);
            isPosterCopyDisp = 0;
            break;
        case TAP_ITEM_POSTER_ORIGINAL:
            // Gives back as many posters as were laid in: two drops without paper make
            // setOriginalPaperNum 2, and one tap returns both.
            if (!below || !obtainItem(ITEM_POSTER, setOriginalPaperNum)) break;
            printer->gotoAndStop(PRINTER_OPEN);
            showTapArea(TAP_ITEM_POSTER_ORIGINAL, false);
            isPosterOriginal = 0;
            setOriginalPaperNum = 0;
            break;
        case TAP_ITEM_POSTER_PASTED1:
        case TAP_ITEM_POSTER_PASTED2:
            if (below) takePastedPoster(tapCode == TAP_ITEM_POSTER_PASTED1 ? 1 : 2);
            break;
        case TAP_ITEM_JUMP_ROPE_TIED_L:
        case TAP_ITEM_JUMP_ROPE_TIED_R:
            if (below) untieRope(kSides[tapCode == TAP_ITEM_JUMP_ROPE_TIED_L ? 0 : 1]);
            break;
        default:
            break;
    }
}

// ---- drops ----

bool STAGE_TEST::onDrop(ItemMC& item) {
    // Returns true only when the item was used. The rope and the posters need the hero on the
    // floor.
    switch (item.itemNo()) {
        case ITEM_JUMP_ROPE: {
            if (isShDuct != 0) return false;
            const Side &left = kSides[0], &right = kSides[1];
            // A drop on the closed left vent is refused without trying the right one.
            if (isDropOn(left.ropeTarget, item)) {
                if ((this->*left.vent)->currentFrame() == VENT_CLOSE) return false;
                tieRope(left);
                return true;
            }
            if (isDropOn(right.ropeTarget, item) && (this->*right.vent)->currentFrame() != VENT_CLOSE) {
                tieRope(right);
                return true;
            }
            return false;
        }
        case ITEM_POSTER:
            if (isShDuct != 0) return false;
            // A place that already holds a poster does not end the search; the tests below still
            // run.
            if (isDropOn(USE_POSTER_PAST1, item) && !poster1->visible()) {
                pastePoster(1);
                return true;
            }
            if (isDropOn(USE_POSTER_PAST2, item) && !poster2->visible()) {
                pastePoster(2);
                return true;
            }
            if (!isDropOn(USE_POSTER_PRINTER, item) || printer->currentFrame() < PRINTER_OPEN) return false;
            isPosterOriginal = 1;
            // Counted before the paper is checked, because the poster lies in the printer in both
            // cases. With paper left the clip runs and the tap on the copy returns everything;
            // without it the area for the originals opens at once.
            ++setOriginalPaperNum;
            playSe("SE_PAPER");
            if (remainingPaper <= 0) {
                // Without paper the poster only lies there.
                printer->gotoAndStop(PRINTER_OPEN_POSTER);
                showTapArea(TAP_ITEM_POSTER_ORIGINAL);
                return true;
            }
            --remainingPaper;
            printer->setVisible(false);
            hideStartButton();
            startReaction(printCopy, STAT_PRINT_COPY);
            checkHecklerDisp();
            return true;
        case ITEM_HEART:
            if (!isDropOn(USE_HEART_STATUE, item)) return false;
            statueMale->setVisible(false);
            statueSensorLight->setVisible(false);
            // Decides what the start button does: with the flag set the hero can walk to column 2,
            // without it goToStartGame ends in an arrest.
            isSensorRelease = 1;
            hideStartButton();
            startReaction(sensorRelease, STAT_SENSOR_RELEASE);
            checkHecklerDisp();
            playSe("SE_MOTIVATION");
            return true;
        default:
            return false;
    }
}

// ---- the start button ----

bool STAGE_TEST::goToStartGame() {
    // Needs the player's turn and the view on column 1. The result is true only when an ending
    // begins.
    if (animStat != STAT_RECEPTION || !onTile(ConstantTag::CAMERA_1)) return false;
    dispSh->stop();
    dispSh->setVisible(false);
    if (isSensorRelease == 0) {
        door->setVisible(false);
        // The sensor arrest is drawn by two clips started together. Only the front one goes to
        // startArrest, so it alone decides when the result comes.
        startAnim(endSensorArrestBack);
        startArrest(endSensorArrestFront, ConstantTag::STICKER_BAD2);
        moveButtonHideCheck();
        checkHecklerDisp();
        return true;
    }
    // The pan's speed and the button checks are set before moveCameraRight, so that they hold for
    // the pan it starts and the view keeps pace with the walking clip.
    enableCameraLeftRightConstantSpeed();
    changeCameraMoveSpeedFrame(WALK_PAN_FRAMES);
    disableMoveEndButtonVisibleCheck();
    disableMoveEndStartButtonVisibleCheck();
    moveCameraRight();
    // A rope tied in column 2 while the hero stood in column 1 left its climbing area closed, so
    // it is opened now that he is on his way there.
    if (setRopeTied == ConstantTag::CAMERA_2) {
        showTapArea(TAP_MOVE_UP_DOWN_L, false);
        showTapArea(TAP_MOVE_UP_DOWN_R);
    }
    startReaction(shMoveToRight, STAT_SH_MOVE_RIGHT);
    checkHecklerDisp();
    hideStartButton();
    logStage("goToStartGame() @ 列 2 へ歩く。");
    // Not an ending: the arrows must come back after the walk.
    return false;
}

void STAGE_TEST::remove() {
    // These four are aliases of clips that other members hold too. They are released before the
    // base class takes the scene down, so that they do not keep those clips referenced.
    shArrestEndAnim = nullptr;
    shMoveAnim = nullptr;
    filterFadeIn = nullptr;
    filterFadeOut = nullptr;
    MULTI_STAGE_BASE::remove();
}
