/*
 * Drives the stage as a state machine on top of the shared stage base: taps and drops start a clip
 * and set a state, and stateStep polls that state until the clip or wait is over, then ends the
 * reaction or moves on. Static tables name the scene's children, tap areas and drop areas, and
 * init must bind them before anything else runs. Two flags carry the story between events: whether
 * the witch is out of the house, and whether the pigeon has been fed. They decide which bread
 * drops count and which ending plays. dispWitch follows the witch's current clip, so any ending
 * can stop her whatever she is doing.
 */
#include "src/stage/STAGE_HANSEL.h"

#include "Main.h"
#include "lib/BitmapDataMaster.h"
#include "src/game/ItemMC.h"

namespace {
// The drop area names are used twice, in the drop rules and in the handlers that test a drop, so
// one constant keeps the two spellings equal.
constexpr const char* USE_FIRE_WOOD_FIRE = "hitArea_useFireWoodFire";
constexpr const char* USE_KEY_KEYHOLE = "hitArea_useKeyKeyhole";
constexpr const char* USE_BREAD_HOME_WITCH = "hitArea_useBreadHomeWitch";
constexpr const char* USE_BREAD_OUT_WITCH = "hitArea_useBreadOutWitch";
constexpr const char* USE_BREAD_PIGEON = "hitArea_useBreadPigeon";
constexpr const char* USE_BREAD_SH = "hitArea_useBreadSh";
constexpr const char* END_SH_FAT = "endAnim_shFat";
constexpr const char* END_SH_FAT_DIRECT = "endAnim_shFatDirect";
constexpr const char* END_SH_FAT_OUT_WITCH = "endAnim_shFatOutWitch";
constexpr const char* END_SH_FAT_OUT_WITCH_DIRECT = "endAnim_shFatOutWitchDirect";
constexpr const char* END_SH_ESCAPE_CAUGHT = "endAnim_shEscapeCaught";
constexpr const char* END_SH_ESCAPE = "endAnim_shEscape";

// Frames of the pans that the fattening and escape clips ask for by label.
constexpr int FAT_PAN_FRAMES = 32;
// Both pan lengths go into labelPans and again into the labelCameraMove calls of stateStep and
// escapeStep; the rule and the movement have to use the same number.
constexpr int ESCAPE_PAN_FRAMES = 90;

}  // namespace

// Static because the constructor passes the result to its base class, before any member of this
// object exists.
StageScene::Rules STAGE_HANSEL::sceneRules() {
    constexpr int CAMERA_1 = ConstantTag::CAMERA_1, CAMERA_2 = ConstantTag::CAMERA_2,
                  CAMERA_3 = ConstantTag::CAMERA_3;
    // The intercom row carries two codes for one area: onTap answers TAP_INTERCON_PIN with the lit
    // button and the first chime, and TAP_INTERCON_PON with the rest of the reaction.
    return {.taps = {{TAP_FLOUR, "hitArea_flour", CAMERA_1},
                     {TAP_INTERCON_PON, "hitArea_interconButton", CAMERA_3, 0, TAP_INTERCON_PIN},
                     {TAP_CRACK_WALL, "hitArea_crackWall", CAMERA_2},
                     {TAP_INPUT_OPEN, "hitArea_boxPopUpOpen", CAMERA_1},
                     {TAP_INPUT_KEY, "hitArea_inputKey", CAMERA_1},
                     {TAP_ITEM_FIREWOOD, "hitArea_itemFireWood", CAMERA_2},
                     {TAP_ITEM_KEY, "hitArea_itemKey", CAMERA_1}},
            .drops = {{USE_FIRE_WOOD_FIRE, CAMERA_1},
                      {USE_KEY_KEYHOLE, CAMERA_2},
                      {USE_BREAD_HOME_WITCH, CAMERA_1},
                      {USE_BREAD_OUT_WITCH, CAMERA_3},
                      {USE_BREAD_PIGEON, CAMERA_3},
                      {USE_BREAD_SH, CAMERA_2}},
            .labelPans = {{END_SH_FAT, "CAMERA_MOVE_RIGHT", FAT_PAN_FRAMES},
                          {END_SH_FAT_OUT_WITCH, "CAMERA_MOVE_LEFT", FAT_PAN_FRAMES},
                          {END_SH_ESCAPE, "CAMERA_MOVE_RIGHT", ESCAPE_PAN_FRAMES},
                          {END_SH_ESCAPE_CAUGHT, "CAMERA_MOVE_RIGHT", ESCAPE_PAN_FRAMES}},
            // The fattening clips end only through their fade; the escapes pan to the pigeon.
            .requiredLabels = {{END_SH_FAT, "FADE_START"},
                               {END_SH_FAT_DIRECT, "FADE_START"},
                               {END_SH_FAT_OUT_WITCH, "FADE_START"},
                               {END_SH_FAT_OUT_WITCH_DIRECT, "FADE_START"},
                               {END_SH_ESCAPE, "CAMERA_MOVE_RIGHT"},
                               {END_SH_ESCAPE_CAUGHT, "CAMERA_MOVE_RIGHT"}},
            // The sounds played as a clip starts; its labels do not play them again.
            .codeSounds = {{"SE_BUTTON", "anim_boxPopupOpen"},
                           {"SE_FLARE_UP", "anim_breadBaked"},
                           {"SE_PUT_WOOD", "anim_breadBaked"},
                           {"SE_KEY_OPEN", "anim_cageOpen"},
                           {"SE_ON_SOIL_MOVE", "anim_dustFlour1"},
                           {"SE_ON_SOIL_MOVE", "anim_dustFlour2"},
                           {"SE_ON_SOIL_MOVE", "anim_dustFlour3"},
                           {"SE_FLARE_UP", "anim_fireplaceHighFire"},
                           {"SE_PUT_WOOD", "anim_fireplaceHighFire"},
                           {"SE_DOOR_CHIME_PON", "anim_witchOutsideHouse"},
                           {"SE_WITCH_LAUGHTER", "endAnim_witchMeal"}}};
}

using S = STAGE_HANSEL;
using enum Prep;
// A row with a member pointer ties that child to the member used in the code below; a row without
// one only names a child the scene has to contain. A new clip needs its row here before a handler
// can use it.
const StageChild<S> S::kChildren[] = {
    {"dummy", Still}, {"mc_dummy2", Still}, {"mc_fade", Fade}, {"mc_bg", Still}, {"mc_fireplace", Still},
    {"mc_table", Still, &S::table}, {"mc_flourFloor", Still}, {"mc_flourBag1", Still}, {"mc_flourBag2", Still},
    {"mc_shStand", Still, &S::shStand}, {"mc_shStandHaveBread", Hidden}, {"mc_witchStand", Still, &S::witchStand},
    {"mc_houseDoorClose", Still, &S::houseDoorClose}, {"mc_houseDoorOpen", Hidden, &S::houseDoorOpen},
    {"mc_intercon", Still}, {"mc_interconButton", Still, &S::interconButton}, {"mc_crackWall", Still, &S::crackWall},
    {"mc_tarai", Still, &S::tarai}, {"mc_cage", Still, &S::cage}, {"mc_cageEntrance", Still, &S::cageEntrance},
    {"mc_breadUndercooked", Still, &S::breadUndercooked}, {"mc_floorCode", Still},
    // Each group holds its pieces mc_flour1, mc_flour2 ...
    {"mc_flours1", Still, &S::flours1}, {"mc_flours2", Still, &S::flours2}, {"mc_flours3", Still, &S::flours3},
    {"mc_flours1.mc_flour1"}, {"mc_flours2.mc_flour1"}, {"mc_flours3.mc_flour1"}, {"mc_safe", Still, &S::safe},
    {"mc_pigeon", Still, &S::pigeon}, {"mc_breadcrumb", Hidden, &S::breadcrumb},
    {"mc_boxPopupInput", Hidden, &S::boxPopupInput}, {"mc_boxPopupInput.mc_button1", Find, &S::button1},
    {"mc_boxPopupInput.mc_button2", Find, &S::button2}, {"mc_boxPopupInput.mc_button3", Find, &S::button3},
    {"mc_boxPopupInput.mc_button4", Find, &S::button4}, {"mc_boxPopupInput.mc_button5", Find, &S::button5},
    {"mc_boxPopupInput.mc_button6", Find, &S::button6}, {"mc_boxPopupInput.mc_button7", Find, &S::button7},
    {"mc_boxPopupInput.mc_button8", Find, &S::button8}, {"mc_boxPopupInput.mc_button9", Find, &S::button9},
    {"mc_boxPopupInput.mc_input1", Find, &S::input1}, {"mc_boxPopupInput.mc_input2", Find, &S::input2},
    {"mc_boxPopupInput.mc_input3", Find, &S::input3}, {"mc_itemFireWood", Still, &S::itemFireWood},
    {"mc_itemKey", Hidden, &S::itemKey}, {"anim_fireplaceLowFire", Playing, &S::fireplaceLowFire},
    {"anim_witchOutsideHouse", Stopped, &S::witchOutsideHouse},
    {"anim_witchLookingAround", Stopped, &S::witchLookingAround},
    {"anim_witchGoingHome", Stopped, &S::witchGoingHome}, {"anim_fireplaceHighFire", Stopped, &S::fireplaceHighFire},
    {"anim_breadBaked", Stopped, &S::breadBaked}, {"anim_dustFlour1", Stopped, &S::dustFlour1},
    {"anim_dustFlour2", Stopped, &S::dustFlour2}, {"anim_dustFlour3", Stopped, &S::dustFlour3},
    {"anim_pigeonEat", Stopped, &S::pigeonEat}, {"anim_boxPopupOpen", Stopped, &S::boxPopupOpen},
    {"anim_boxPopupClose", Stopped, &S::boxPopupClose}, {"endAnim_shTaraiHitHead", Stopped, &S::endTaraiHitHead},
    {END_SH_FAT, Stopped, &S::endShFat}, {END_SH_FAT_DIRECT, Stopped, &S::endShFatDirect},
    {END_SH_FAT_OUT_WITCH, Stopped, &S::endShFatOutWitch},
    {END_SH_FAT_OUT_WITCH_DIRECT, Stopped, &S::endShFatOutWitchDirect},
    {"endAnim_witchMeal", Stopped, &S::endWitchMeal}, {END_SH_ESCAPE_CAUGHT, Stopped, &S::endShEscapeCaught},
    {END_SH_ESCAPE, Stopped, &S::endShEscape},
    // Left out of the pause list (stopped in init): once the key turns, the door keeps opening under a dialog.
    {"anim_cageOpen", Find, &S::cageOpen}};

// Joins the names of the child table with those mentioned in the rules, so an area listed only as
// a tap or drop still counts as required.
std::vector<std::string> STAGE_HANSEL::requiredNames() { return withRuleNames(namesOf(kChildren), sceneRules()); }

STAGE_HANSEL::STAGE_HANSEL() : MULTI_STAGE_BASE(CLASS_NAME, requiredNames(), sceneRules(), MAX_ITEM) {}

// n has to be 1 to 9, since it is turned into an index without a check: button 1 is entry 0 and
// button 9 is entry 8. The table holds member pointers, so it can be static and shared while the
// clip itself is read from this object.
const rt::MovieClipPtr& STAGE_HANSEL::inputButton(int n) const {
    static constexpr rt::MovieClipPtr S::*kButtons[] = {&S::button1, &S::button2, &S::button3, &S::button4, &S::button5,
                                                        &S::button6, &S::button7, &S::button8, &S::button9};
    return this->*kButtons[n - 1];
}

// initScene comes first because every later line reads members that it fills. The flour list and
// the pad's bitmaps are built afterwards, as their contents depend on what the scene holds.
void STAGE_HANSEL::init() {
    initScene(kChildren);
    stopAnim(cageOpen);
    // dispSh and dispWitch start on the standing figures. Reactions later point dispWitch at
    // another clip, and code that hides or stops the witch goes through it instead of naming a
    // clip.
    dispSh = shStand;
    dispWitch = witchStand;
    // These three areas belong to things not yet reachable: the pad opens once the witch is
    // outside, its keys once the popup is shown, and the key once the safe is open.
    for (int tap : {TAP_INPUT_OPEN, TAP_INPUT_KEY, TAP_ITEM_KEY}) showTapArea(tap, false);

    // The null entry fills slot 0 so that pieces are numbered from 1, matching the loops in
    // tapCheckFlour.
    flours.assign(1, nullptr);
    for (const auto& g : {flours1, flours2, flours3}) {
        auto group = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(g);
        // The child count is only the upper limit for the number in the name, and a missing name
        // is skipped. Pieces of all three groups go into one list: groups of 3, 2 and 4 pieces
        // become numbers 1 to 3, 4 to 5 and 6 to 9. A group that is no container adds nothing.
        for (int n = 1; group && n <= group->numChildren(); ++n)
            if (auto piece = group->child<rt::MovieClip>("mc_flour" + std::to_string(n))) flours.push_back(piece);
    }
    // Leaves out the placeholder: nine pieces make a list of ten entries and a flourMax of 9.
    flourMax = int(flours.size()) - 1;
    // Sized like flours, slot 0 included, so one number indexes both. 0 means the piece still lies
    // there, 1 means it has been swept.
    flourStats.assign(flours.size(), 0);

    const rt::DisplayObjectPtr inputs[] = {input1, input2, input3};
    for (int n = 1; n <= MAX_INPUT_SYMBOLS; ++n) {
        auto slot = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(inputs[n - 1]);
        // The bitmap is made and stored even if the slot is no container, so resetInput and
        // setSlotPicture can use entries 1 to 3 without a null check.
        auto bmp = std::make_shared<rt::Bitmap>(nullptr, true);
        if (slot) {
            // Whatever the scene drew in the slot is taken out, leaving the empty bitmap as its
            // only child.
            slot->removeChildren();
            slot->addChild(bmp);
        }
        inputAnsBmps[n] = bmp;
    }
    logStage("init() @ 開始。");
}

// ---- reaction and ending states ----

void STAGE_HANSEL::stateStep(int state) {
    // Each case returns early until its clip or wait is done, so the lines after that test run
    // once, just before the state is left. A case that forgets to leave its state would repeat
    // them on every step.
    switch (state) {
        case STAT_WITCH_OUTSIDE_HOUSE:
            if (!watchClip(witchOutsideHouse)) return;
            stopAnim(witchOutsideHouse);
            houseDoorOpen->setVisible(true);
            showTapArea(TAP_INPUT_OPEN);
            // dispWitch has to move on before startAnim, so the looking-around clip is the one
            // that plays and the one that later endings stop. The flag for her absence was already
            // set by the tap on the intercom.
            dispWitch = witchLookingAround;
            startAnim(dispWitch);
            logStage("stateStep() @ 魔女が外に出た。");
            endReaction();
            return;
        case STAT_BREAD_BAKED:
            // The reaction was started on the fire clip, but the state waits for the bread clip
            // started beside it. Only the bread clip is stopped here; the high fire is left as it
            // is.
            if (!watchedFor(breadBaked, 0.4)) return;
            stopAnim(breadBaked);
            obtainItem(ITEM_BREAD);
            endReaction();
            return;
        case STAT_BOX_INPUT_OPEN:
            if (!atLastFrame(boxPopupOpen)) return;
            stopAnim(boxPopupOpen);
            // Clears the pad before it is shown, so it opens with no symbols and all buttons up.
            resetInput();
            boxPopupInput->setVisible(true);
            showTapArea(TAP_INPUT_KEY);
            endReaction();
            return;
        // A wrong code takes two waits: 0.8 seconds with the third symbol in view, then 1.2
        // seconds with the loser pictures, 2 seconds in all before the pad is cleared. The pad
        // stays open for another try.
        case STAT_INPUT_LOSER_DELAY:
            if (!waited(0.8)) return;
            inputLoser();
            changeAnimStat(STAT_INPUT_LOSER);
            return;
        case STAT_INPUT_LOSER:
            if (!waited(1.2)) return;
            resetInput();
            playSe("SE_SWITCH_UP");
            endReaction();
            return;
        // A right code runs through four states: 0.8 seconds, the winning pictures for 1 second,
        // the closing clip, and another 0.8 seconds before the safe opens. Just the last one calls
        // endReaction, so the chain counts as one reaction.
        case STAT_INPUT_WINNING_DELAY:
            if (!waited(0.8)) return;
            inputWinner();
            changeAnimStat(STAT_INPUT_WINNING);
            return;
        case STAT_INPUT_WINNING:
            if (!waited(1.0)) return;
            boxPopupInput->setVisible(false);
            startAnim(boxPopupClose);
            changeAnimStat(STAT_INPUT_CLOSE);
            return;
        case STAT_INPUT_CLOSE:
            if (!atLastFrame(boxPopupClose)) return;
            stopAnim(boxPopupClose);
            changeAnimStat(STAT_BOX_OPEN_DELAY);
            return;
        case STAT_BOX_OPEN_DELAY:
            if (!waited(0.8)) return;
            safe->gotoAndStop(SAFE_OPEN);
            // The key and its tap area appear together; either one alone would leave a key that
            // can't be taken or an area over nothing.
            itemKey->setVisible(true);
            showTapArea(TAP_ITEM_KEY);
            playSe("SE_LOCKER_OPEN");
            logStage("stateStep() @ 金庫が開いた。");
            endReaction();
            return;
        case STAT_WITCH_GOING_HOME:
            // dispWitch is the going-home clip here, set by callBackItemGet before this state
            // began.
            if (!atLastFrame(dispWitch)) return;
            stopAnim(dispWitch);
            dispWitch = witchStand;
            dispWitch->setVisible(true);
            // Cleared only when she stands inside again, so bread dropped at her place in the
            // house is refused until the walk is over.
            isWitchLookingAround = 0;
            logStage("stateStep() @ 魔女が家に戻った。");
            endReaction();
            return;
        case STAT_CAGE_OPEN:
            // The wait is not asked about until the clip stands on its last frame, because the
            // second test is skipped while the first one fails.
            if (!atLastFrame(cageOpen) || !waited(0.8)) return;
            startEscapeEnding();
            return;
        case STAT_END_TARAI_HIT_HEAD:
            watchEnding(endTaraiHitHead, ConstantTag::RESULT_BAD, RESULT_TARAI);
            return;
        case STAT_END_SH_FAT: {
            // Read once into a local so that all branches test the same label. This state has no
            // end test of its own: FADE_START begins the fade, and the fade hooks below lead on to
            // STAT_END_WITCH_MEAL.
            const std::string label = labelSound(fatEndAnim);
            if (label == "CAMERA_MOVE_RIGHT") labelCameraMove(ConstantTag::MOVE_RIGHT, FAT_PAN_FRAMES);
            else if (label == "CAMERA_MOVE_LEFT") labelCameraMove(ConstantTag::MOVE_LEFT, FAT_PAN_FRAMES);
            else if (label == "DOOR_CLOSE") {
                // Swaps the open door for the closed one when the clip's label says so, keeping
                // picture and sound together.
                houseDoorOpen->setVisible(false);
                houseDoorClose->setVisible(true);
                playSe("SE_DOOR_CLOSE");
            } else if (label == "FADE_START") fadeStart();
            return;
        }
        case STAT_END_WITCH_MEAL:
            watchEnding(endWitchMeal, ConstantTag::RESULT_BAD, RESULT_WITCH_MEAL);
            return;
        case STAT_END_SH_ESCAPE_CAUGHT:
            escapeStep(endShEscapeCaught, ConstantTag::RESULT_BAD, RESULT_ESCAPE_CAUGHT);
            return;
        case STAT_END_SH_ESCAPE:
            // The good ending's number 1 equals RESULT_TARAI; the kind passed with it is what
            // tells the two results apart.
            escapeStep(endShEscape, ConstantTag::RESULT_GOOD, 1);
            return;
        default:
            return;
    }
}

// Shared by both escape endings, which differ only in clip, kind and number. The label is handled
// before the end test, so a pan is started even on a step that also finishes the clip.
void STAGE_HANSEL::escapeStep(const rt::MovieClipPtr& mc, const std::string& kind, int resultNo) {
    if (labelSound(mc) == "CAMERA_MOVE_RIGHT") labelCameraMove(ConstantTag::MOVE_RIGHT, ESCAPE_PAN_FRAMES);
    endAtLastFrame(mc, kind, resultNo);
}

// ---- the BAD 2 fade: the hero is fattened in the dark, and the witch sits down to eat ----

bool STAGE_HANSEL::onFadeDark(int from) {
    // The fade hooks answer only for a fade begun in STAT_END_SH_FAT and leave any other
    // untouched.
    if (from != STAT_END_SH_FAT) return false;
    table->setVisible(false);
    // The pad may still be open when bread is dropped, so it is hidden here along with the table
    // to keep both out of the meal scene.
    boxPopupInput->setVisible(false);
    stopAnim(fatEndAnim);
    return true;
}

void STAGE_HANSEL::onFadeDelayEnd(int from) {
    if (from != STAT_END_SH_FAT) return;
    // startFatEnding hid the cage and its entrance for the fattening clip; the meal scene needs
    // them back.
    cage->setVisible(true);
    cageEntrance->setVisible(true);
    startAnim(fireplaceHighFire);
    startAnim(endWitchMeal);
}

void STAGE_HANSEL::onFadeCleared(int from) {
    if (from != STAT_END_SH_FAT) return;
    // Played under the clearing cover; the meal starts over once it is seen.
    startAnim(endWitchMeal);
    playSe("SE_WITCH_LAUGHTER");
    // The state changes only now, so watchEnding doesn't follow the meal clip while the cover is
    // still on it.
    changeAnimStat(STAT_END_WITCH_MEAL);
}

// ---- taps ----

void STAGE_HANSEL::onTap(int tapCode) {
    switch (tapCode) {
        case TAP_FLOUR:
            tapCheckFlour();
            break;
        case TAP_INTERCON_PIN:
            interconButton->gotoAndStop(INTERCON_ON);
            playSe("SE_DOOR_CHIME_PIN");
            break;
        case TAP_INTERCON_PON:
            // Set at the ring, not when she has arrived, so bread can no longer be given to her
            // inside while she is on her way out.
            isWitchLookingAround = 1;
            interconButton->gotoAndStop(INTERCON_OFF);
            // The intercom works once: nothing in this class shows its area again.
            showTapArea(TAP_INTERCON_PON, false);
            dispWitch->setVisible(false);
            houseDoorClose->setVisible(false);
            startReaction(witchOutsideHouse, STAT_WITCH_OUTSIDE_HOUSE);
            playSe("SE_DOOR_CHIME_PON");
            logStage("onTap() @ インターホンが鳴った。");
            break;
        case TAP_CRACK_WALL:
            // The first tap only uncovers the switch and leaves through the inner break. A second
            // tap finds the other frame and falls through to the wash tub ending.
            if (crackWall->currentFrame() == SWITCH_NOT_VISIVLE) {
                crackWall->gotoAndStop(SWITCH_CAN_SEE);
                playSe("SE_SMALL_STONE_SHORT");
                break;
            }
            dispSh->setVisible(false);
            tarai->setVisible(false);
            crackWall->setVisible(false);
            stopAnim(dispWitch);
            startEnding(endTaraiHitHead, ConstantTag::STICKER_BAD1, STAT_END_TARAI_HIT_HEAD);
            break;
        case TAP_INPUT_OPEN:
            // The area is not shown again after this, so the popup opens once and stays until the
            // right code closes it.
            showTapArea(TAP_INPUT_OPEN, false);
            startReaction(boxPopupOpen, STAT_BOX_INPUT_OPEN);
            playSe("SE_BUTTON");
            break;
        case TAP_INPUT_KEY:
            tapInputKey();
            break;
        case TAP_ITEM_FIREWOOD:
            pickUpItem(ITEM_FIREWOOD, itemFireWood, tapAreaOf(TAP_ITEM_FIREWOOD));
            break;
        case TAP_ITEM_KEY:
            pickUpItem(ITEM_KEY, itemKey, tapAreaOf(TAP_ITEM_KEY));
            break;
        default:
            break;
    }
}

// Sweeps at most one piece per tap. Where pieces overlap, the lowest number still lying there is
// taken first, and the next tap reaches the one below it.
void STAGE_HANSEL::tapCheckFlour() {
    const rt::Point p = latchedTapPoint();
    int swept = 0;
    int found = 0;
    for (int n = 1; n <= flourMax; ++n) {
        if (flourStats[n] == 1) {
            ++swept;
            continue;
        }
        if (flours[n]->hitTestPoint(p.x, p.y)) {
            found = n;
            break;
        }
    }
    if (found == 0) {
        // The swept count is complete only when the loop ran to its end, which is so when nothing
        // was found. With nine pieces, the ninth sweep leaves the area on and the next tap turns
        // it off. With no pieces at all, 0 equals 0 and the first tap turns it off.
        if (swept == flourMax) showTapArea(TAP_FLOUR, false);
        return;
    }
    flourStats[found] = 1;
    flours[found]->setVisible(false);
    // Puffs are placed from the first group's corner; the scene keeps every group there.
    for (const auto& dust : {dustFlour1, dustFlour2, dustFlour3}) {
        // The three puffs are a pool: the first idle one is used. If all are still playing, the
        // piece is swept without a puff.
        if (dust->isPlaying()) continue;
        // A piece's position is relative to its group, so the group's corner is added: a piece at
        // (20, 5) in a group at (100, 300) puts the puff at (120, 305).
        dust->setPosition(flours[found]->x() + flours1->x(), flours[found]->y() + flours1->y());
        startAnim(dust);
        break;
    }
    playSe("SE_ON_SOIL_MOVE");
    logStage("tapCheckFlour() @ 小麦粉 " + std::to_string(found) + " をはらった。");
}

// ---- the safe's pad ----

void STAGE_HANSEL::resetInput() {
    inputNums = 0;
    // The check starts as passed and each wrong press clears it, so it has to be set back to 1
    // before every try.
    inpusAnsCheck = 1;
    for (int n = 1; n <= MAX_INPUT_BUTTON; ++n) inputButton(n)->gotoAndStop(INPUT_OFF);
    for (int n = 1; n <= MAX_INPUT_SYMBOLS; ++n) inputAnsBmps[n]->setBitmapData(nullptr);
}

void STAGE_HANSEL::setSlotPicture(int slot, const std::string& bitmapTag, bool place) {
    auto picture = main->bitmapDataMaster->getOtherBmpTag(bitmapTag);
    auto& bmp = inputAnsBmps[slot];
    bmp->setBitmapData(picture);
    // Centres the picture on the slot's origin: one of 40 by 30 goes to (-20, -15). A null picture
    // empties the slot and leaves the position alone.
    if (place && picture) bmp->setPosition(-picture->width() / 2.0, -picture->height() / 2.0);
}

void STAGE_HANSEL::tapInputKey() {
    // The count stays at 3 from the last press until resetInput, so taps made while the verdict is
    // shown do nothing.
    if (inputNums >= MAX_INPUT_SYMBOLS) return;
    const rt::Point p = latchedTapPoint();
    int button = 0;
    for (int n = 1; n <= MAX_INPUT_BUTTON; ++n) {
        const auto& b = inputButton(n);
        // A button already down is passed over, so a symbol can't be entered twice in one try.
        if (b->currentFrame() != INPUT_ON && b->hitTestPoint(p.x, p.y)) {
            button = n;
            break;
        }
    }
    if (button == 0) return;
    inputButton(button)->gotoAndStop(INPUT_ON);
    ++inputNums;
    // The count was raised just before, so the first press fills slot 1 and is compared with
    // answer 1 below.
    setSlotPicture(inputNums, "HANSEL_INPUT_" + std::to_string(button), true);
    playSe("SE_SWITCH_DOWN");
    // Order matters. For the answer 1, 8, 6, pressing 1, 6, 8 fails at the second press, and the
    // flag stays 0 whatever follows. The player learns of it only after the third press.
    if (ansButtonNos[inputNums] != button) inpusAnsCheck = 0;
    logStage("tapInputKey() @ ボタン " + std::to_string(button) + "。");
    if (inputNums < MAX_INPUT_SYMBOLS) return;
    // Only a right code turns the pad's area off; after a wrong one it stays on for the next try.
    if (inpusAnsCheck == 1) {
        showTapArea(TAP_INPUT_KEY, false);
        moveButtonHideCheck();
        changeAnimStat(STAT_INPUT_WINNING_DELAY);
    } else {
        moveButtonHideCheck();
        changeAnimStat(STAT_INPUT_LOSER_DELAY);
    }
}

void STAGE_HANSEL::showSlotPictures(const std::string& prefix) {
    // place is false, so the verdict pictures keep the offset that the symbols before them were
    // given.
    for (int n = 1; n <= MAX_INPUT_SYMBOLS; ++n) setSlotPicture(n, prefix + std::to_string(n), false);
}

void STAGE_HANSEL::inputLoser() {
    showSlotPictures("HANSEL_INPUT_LOSER_");
    playSe("SE_INCORRECT");
    logStage("inputLoser() @ 暗証番号がちがう。");
}

void STAGE_HANSEL::inputWinner() {
    showSlotPictures("HANSEL_INPUT_WINNING_");
    playSe("SE_CORRECT");
    logStage("inputWinner() @ 暗証番号が合った。");
}

// ---- items ----

void STAGE_HANSEL::callBackItemGet(int itemNo) {
    MULTI_STAGE_BASE::callBackItemGet(itemNo);
    if (itemNo != ITEM_KEY) return;
    // The witch goes home as soon as the key is taken.
    stopAnim(dispWitch);
    // Has to be set before the reaction starts, since STAT_WITCH_GOING_HOME watches whatever
    // dispWitch points to.
    dispWitch = witchGoingHome;
    startReaction(dispWitch, STAT_WITCH_GOING_HOME);
}

// True means the item was used, false sends it back. Each item has its own area, and bread, which
// has four, is judged in breadDrop.
bool STAGE_HANSEL::onDrop(ItemMC& item) {
    switch (item.itemNo()) {
        case ITEM_FIREWOOD:
            if (!isDropOn(USE_FIRE_WOOD_FIRE, item)) return false;
            breadUndercooked->setVisible(false);
            stopAnim(fireplaceLowFire);
            // Both clips start together, and STAT_BREAD_BAKED hands over the bread when this one
            // is done.
            startAnim(breadBaked);
            startReaction(fireplaceHighFire, STAT_BREAD_BAKED);
            playSe("SE_FLARE_UP");
            playSe("SE_PUT_WOOD");
            return true;
        case ITEM_BREAD:
            return breadDrop(item);
        case ITEM_KEY:
            if (!isDropOn(USE_KEY_KEYHOLE, item)) return false;
            cageEntrance->setVisible(false);
            startAnim(cageOpen);
            playSe("SE_KEY_OPEN");
            moveButtonHideCheck();
            // The item bar goes down now because turning the key leads straight into an ending.
            // That is why startEscapeEnding sets its clip, card and state by hand instead of
            // calling startEnding.
            endFooterDown();
            changeAnimStat(STAT_CAGE_OPEN);
            return true;
        default:
            return false;
    }
}

// The first bread area under the drop point decides; when its condition fails the
// bread goes back without trying the others.
bool STAGE_HANSEL::breadDrop(const ItemMC& item) {
    // A missing area counts as not hit, so the search goes on with the next one.
    auto under = [&](const char* area) {
        auto a = findByPath(area);
        return a && a->hitTestPoint(item.x(), item.y());
    };
    if (under(USE_BREAD_HOME_WITCH)) {
        // Needs the camera on column 1 and the witch at home, with the flag at 0. The area outside
        // asks for column 3 and a flag of 1, so at any moment only one of the two can accept
        // bread.
        if (!onTile(ConstantTag::CAMERA_1) || isWitchLookingAround != 0) return false;
        startFatEnding(endShFat);
        return true;
    }
    if (under(USE_BREAD_OUT_WITCH)) {
        if (!onTile(ConstantTag::CAMERA_3) || isWitchLookingAround != 1) return false;
        startFatEnding(endShFatOutWitch);
        return true;
    }
    if (under(USE_BREAD_PIGEON)) {
        if (!onTile(ConstantTag::CAMERA_3)) return false;
        // Read again only in startEscapeEnding, where it decides between the good escape and being
        // caught. Feeding the pigeon starts no reaction state, so play goes on while it eats.
        isPigeonEatBread = 1;
        breadcrumb->setVisible(true);
        pigeon->setVisible(false);
        startAnim(pigeonEat);
        logStage("onDrop() @ ハトがパンを食べた。");
        return true;
    }
    if (under(USE_BREAD_SH)) {
        if (!onTile(ConstantTag::CAMERA_2)) return false;
        // Both clips show the hero fed directly; the flag picks the one that matches whether the
        // witch is outside or in the house.
        startFatEnding(isWitchLookingAround == 1 ? endShFatOutWitchDirect : endShFatDirect);
        return true;
    }
    return false;
}

// ---- endings ----

void STAGE_HANSEL::startFatEnding(const rt::MovieClipPtr& endClip) {
    dispSh->setVisible(false);
    cage->setVisible(false);
    cageEntrance->setVisible(false);
    stopAnim(dispWitch);
    stopAnim(cageOpen);
    // Kept in a member because stateStep and onFadeDark need to know which of the four clips is
    // running; it has to be set before the state begins.
    fatEndAnim = endClip;
    startEnding(fatEndAnim, ConstantTag::STICKER_BAD2, STAT_END_SH_FAT);
    playSe("SE_HAVE");
    logStage("ending @ " + endClip->name());
}

void STAGE_HANSEL::startEscapeEnding() {
    const bool fed = isPigeonEatBread == 1;
    dispSh->setVisible(false);
    dispWitch->setVisible(false);
    houseDoorOpen->setVisible(false);
    // The pigeon, the crumbs and the eating clip are all cleared, so the same lines serve whether
    // it was fed or not.
    pigeon->setVisible(false);
    breadcrumb->setVisible(false);
    stopAnim(pigeonEat);
    // The bar already went down with the key.
    const auto& mc = fed ? endShEscape : endShEscapeCaught;
    startAnim(mc);
    // Fed gives the good card and state 201, unfed the third bad card and state 104. Card, state
    // and clip all follow the same flag and have to stay in step.
    addReservationCard(fed ? ConstantTag::STICKER_GOOD : ConstantTag::STICKER_BAD3);
    changeAnimStat(fed ? STAT_END_SH_ESCAPE : STAT_END_SH_ESCAPE_CAUGHT);
    playSe("SE_ON_SOIL_MOVE");
    logStage("ending @ " + mc->name());
}

// Lets go of what init and the endings built before the base class clears up the rest.
void STAGE_HANSEL::remove() {
    flours.clear();
    flourStats.clear();
    // Slot 0 is never filled, hence the null test. The picture is taken out of each bitmap first,
    // because the slot in the scene may still hold the bitmap after the array drops it.
    for (auto& bmp : inputAnsBmps)
        if (bmp) bmp->setBitmapData(nullptr);
    inputAnsBmps.fill(nullptr);
    dispWitch = nullptr;
    fatEndAnim = nullptr;
    MULTI_STAGE_BASE::remove();
}
