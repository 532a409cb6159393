/*
 * Runs the stage as a chain of states: a tap or a drop starts a clip and sets a state, and
 * stateStep() waits for that clip or a delay before it shows the next parts and moves on. Three
 * strands meet here: shutting the door, feeding the hero, and playing the organ keys to reach the
 * bread. doorCloseCnt, shEatNum and the key fields carry their progress between states. Each
 * strand either returns control with endReaction() or leads into an ending, which reserves a card
 * and reports a result from its last state.
 */
#include "src/stage/STAGE_APPLE.h"

#include "Main.h"
#include "src/game/ItemMC.h"
#include "tessary/core/Log.h"

StageScene::Rules STAGE_APPLE::sceneRules() {
    constexpr int CAMERA_1 = ConstantTag::CAMERA_1, CAMERA_2 = ConstantTag::CAMERA_2;
    // The four key codes must stay consecutive from TAP_KEY1, because onTap() and the loops over
    // the keys calculate with them.
    return {.taps = {{TAP_DOOR_CLOSE, "hitArea_doorClose", CAMERA_1},
                     {TAP_CHEST_DOOR, "hitArea_chestDoor", CAMERA_1},
                     {TAP_APPLE, "hitArea_apple", CAMERA_1},
                     {TAP_KEYBOARD, "hitArea_keyboard", CAMERA_2},
                     {TAP_KEY1, "hitArea_key1", CAMERA_2},
                     {TAP_KEY1 + 1, "hitArea_key2", CAMERA_2},
                     {TAP_KEY1 + 2, "hitArea_key3", CAMERA_2},
                     {TAP_KEY1 + 3, "hitArea_key4", CAMERA_2},
                     {TAP_OLGAN_DOOR, "hitArea_organDoor", CAMERA_2},
                     {TAP_ITEM_JUICE, "hitArea_itemJuice", CAMERA_2},
                     {TAP_ITEM_CHEESE, "hitArea_itemCheese", CAMERA_1},
                     {TAP_ITEM_BREAD, "hitArea_itemBread", CAMERA_2},
                     {TAP_ITEM_TABASCO, "hitArea_itemTabasco", CAMERA_2}},
            // The hero takes food wherever he is drawn: no camera guard.
            .drops = {{USE_ITEM_SH}},
            // The sounds played as a clip starts; its labels do not play them again.
            .codeSounds = {{"SE_DOOR_CLOSE", "anim_doorReOpen"},
                           {"SE_STOMACH_SOUNDS", "anim_hangerEffect"},
                           {"SE_BUTTON", "anim_keyboardOpen"},
                           {"SE_HAVE", "endAnim_appleEat"}}};
}

using S = STAGE_APPLE;
using enum Prep;
// Ties each drawn name to its member and its starting condition. Entries without a member are only
// prepared. Cheese, bread and the organ door start hidden, since the player has to uncover them.
const StageChild<S> S::kChildren[] = {
    {"dummy"}, {"mc_dummy2"}, {"mc_fade", Fade}, {"mc_bg", Still}, {"mc_outsideView", Still}, {"mc_tableChair", Still},
    {"mc_chest", Still}, {"mc_organBeneath", Still}, {"mc_shStand", Still, &S::dispSh},
    {"mc_doorOpen", Still, &S::doorOpen}, {"mc_chestDoor", Still, &S::chestDoor},
    {"mc_organUpperPart", Still, &S::organUpperPart}, {"mc_organUpperPartUped", Hidden, &S::organUpperPartUped},
    {"mc_organDoor", Hidden, &S::organDoor}, {"mc_stomachIcon", Still, &S::stomachIcon},
    {"mc_stomachMeterFrame", Still, &S::stomachMeterFrame}, {"mc_stomachMeterLine", Still, &S::stomachMeterLine},
    {"mc_itemJuice", Still, &S::itemJuice}, {"mc_itemTabasco", Still, &S::itemTabasco},
    {"mc_itemCheese", Hidden, &S::itemCheese}, {"mc_itemBread", Hidden, &S::itemBread},
    {"anim_witchStand", Playing, &S::dispWitch}, {"anim_hangerEffect", Playing, &S::hangerEffect},
    {"anim_fireplaceFire", Playing}, {"anim_shEatJuice", Stopped, &S::eatJuice},
    {"anim_shEatCheese", Stopped, &S::eatCheese}, {"anim_shEatBread", Stopped, &S::eatBread},
    {"anim_doorReOpen", Stopped, &S::doorReOpen}, {"anim_organUpperPartUp", Stopped, &S::organUpperPartUp},
    {"anim_keyboardOpen", Stopped, &S::keyboardOpen}, {"anim_keyboardClose", Stopped, &S::keyboardClose},
    {"anim_stomachMeterUp1", Stopped, &S::meterUp1}, {"anim_stomachMeterUp2", Stopped, &S::meterUp2},
    {"anim_stomachMeterUp3", Stopped, &S::meterUp3}, {"endAnim_appleEat", Stopped, &S::endAppleEat},
    {"endAnim_applePressed", Stopped, &S::endApplePressed}, {"endAnim_shEatTabasco", Stopped, &S::endEatTabasco},
    {"endAnim_shFull", Stopped, &S::endShFull},
    // The keys of the opening and the closing close-up.
    {"anim_keyboardOpen.mc_popUp.mc_key1", Find, &S::openKey1}, {"anim_keyboardOpen.mc_popUp.mc_key2", Find, &S::openKey2},
    {"anim_keyboardOpen.mc_popUp.mc_key3", Find, &S::openKey3}, {"anim_keyboardOpen.mc_popUp.mc_key4", Find, &S::openKey4},
    {"anim_keyboardClose.mc_popUp.mc_key1", Find, &S::closeKey1},
    {"anim_keyboardClose.mc_popUp.mc_key2", Find, &S::closeKey2},
    {"anim_keyboardClose.mc_popUp.mc_key3", Find, &S::closeKey3},
    {"anim_keyboardClose.mc_popUp.mc_key4", Find, &S::closeKey4}};

// The row is the close-up (opening, closing) and the column the key. Both count from 0 here but
// from 1 in the code that uses them, hence the - 1 at each access.
rt::MovieClipPtr S::* const S::kKeys[MAX_KEYBOARD][MAX_KEY] = {
    {&S::openKey1, &S::openKey2, &S::openKey3, &S::openKey4},
    {&S::closeKey1, &S::closeKey2, &S::closeKey3, &S::closeKey4}};
// Meal n plays entry n - 1.
rt::MovieClipPtr S::* const S::kMeterUps[MAX_SH_EAT] = {&S::meterUp1, &S::meterUp2, &S::meterUp3};

// Static, because the constructor needs the names before the object exists.
std::vector<std::string> STAGE_APPLE::requiredNames() { return withRuleNames(namesOf(kChildren), sceneRules()); }

STAGE_APPLE::STAGE_APPLE() : MULTI_STAGE_BASE(CLASS_NAME, requiredNames(), sceneRules(), MAX_ITEM) {}

void STAGE_APPLE::init() {
    // Binds the members first; the calls below already use them.
    initScene(kChildren);
    hideStomachMeter();
    // These areas belong to things not yet reachable: the keys wait for the close-up, the organ
    // door for the right tune, the cheese for the chest and the bread for the organ door.
    for (int tap : {TAP_KEY1, TAP_KEY1 + 1, TAP_KEY1 + 2, TAP_KEY1 + 3, TAP_OLGAN_DOOR, TAP_ITEM_CHEESE, TAP_ITEM_BREAD})
        showTapArea(tap, false);
    resetKey();
    logStage("init() @ 開始。");
}

void STAGE_APPLE::advanceMoveAnim() { playSe("SE_STOMACH_SOUNDS"); }

void STAGE_APPLE::resetKey() {
    for (int k = 1; k <= MAX_KEYBOARD; ++k)
        for (int key = 1; key <= MAX_KEY; ++key)
            if (auto mc = this->*kKeys[k - 1][key - 1]) mc->gotoAndStop(KEY_NO_PUSH);
    keyPushed.fill(0);
    // Starts as correct; a wrong push drops it, and only another reset restores it.
    keyOrderClear = 1;
    keyPushedNum = 0;
}

void STAGE_APPLE::pushKey(int key) {
    // A key counts once per attempt and not before the opening clip has stopped. That also keeps
    // keyPushedNum within MAX_KEY, and so within the answer.
    if (!onTile(ConstantTag::CAMERA_2) || keyboardOpen->isPlaying() || keyPushed[key] != 0) return;
    // Both close-ups show the same keys, so the closing one starts as the keyboard stands.
    for (int k = 1; k <= MAX_KEYBOARD; ++k)
        if (auto mc = this->*kKeys[k - 1][key - 1]) mc->gotoAndStop(KEY_PUSH);
    ++keyPushedNum;
    keyPushed[key] = 1;
    // keyAnss counts from 1. If the answer began 3, 1, then pushing 3 and 4 would clear the flag
    // at the second push. The player learns of it only after the last key, when STAT_KEY_CHECK
    // reads the flag.
    if (keyAnss[keyPushedNum] != key) keyOrderClear = 0;
    logStage("pushKey() @ 鍵盤 " + std::to_string(key) + "。");
    if (keyPushedNum == MAX_KEY) {
        moveButtonHideCheck();
        changeAnimStat(STAT_KEY_CHECK);
    }
    playSe("SE_PIANO" + std::to_string(key));
}

// Shared by init() and the endings, so that no part of the meter remains over an ending clip.
void STAGE_APPLE::hideStomachMeter() {
    for (const auto& mc : {stomachIcon, stomachMeterFrame, stomachMeterLine}) mc->setVisible(false);
    for (auto meter : kMeterUps) setStopAnim(this->*meter);
}

void STAGE_APPLE::startMeal(const rt::MovieClipPtr& eatClip) {
    dispSh->setVisible(false);
    stopAnim(hangerEffect);
    // Remembers which of the three eating clips is running, so one state can serve every food.
    shEatAnim = eatClip;
    startReaction(shEatAnim, STAT_SH_EAT);
}

// Each state returns until its clip or delay is over. What follows then happens once, because it
// ends by changing the state or by calling endReaction().
void STAGE_APPLE::stateStep(int state) {
    switch (state) {
        case STAT_DOOR_RE_OPEN:
            if (!watchClip(doorReOpen)) return;
            stopAnim(doorReOpen);
            doorOpen->setVisible(true);
            // onTap() counted this shut before the clip began, so the first two shuts give control
            // back here and the third falls through to the ending.
            if (doorCloseCnt < MAX_WITCH_BUDDHAS_FACE) {
                endReaction();
                return;
            }
            // The bar went down at the third shut; the card is reserved only now.
            dispSh->setVisible(false);
            stopAnim(dispWitch);
            stopAnim(hangerEffect);
            startAnim(endApplePressed);
            addReservationCard(ConstantTag::STICKER_BAD2);
            changeAnimStat(STAT_END_APPLE_PRESSED);
            logStage("ending @ endAnim_applePressed");
            return;
        case STAT_SH_EAT:
            if (!watchClip(shEatAnim)) return;
            // A meal counts when its clip ends, not when the food is dropped.
            ++shEatNum;
            for (const auto& mc : {stomachIcon, stomachMeterFrame, stomachMeterLine}) mc->setVisible(true);
            // The second meal plays meterUp2, entry 1 of the table. The range test keeps the index
            // inside the table.
            startAnim(shEatNum >= 1 && shEatNum <= MAX_SH_EAT ? this->*kMeterUps[shEatNum - 1] : nullptr);
            logStage("stateStep() @ 満腹メーター " + std::to_string(shEatNum) + "。");
            changeAnimStat(STAT_STOMACH_METER_UP);
            return;
        case STAT_STOMACH_METER_UP:
            if (!waited(1.0)) return;
            // The eating clip has stayed up while the meter rose, as the standing hero is still
            // hidden; it goes only now that something replaces it.
            stopAnim(shEatAnim);
            if (shEatNum >= MAX_SH_EAT) {
                // The bar stays up through the clip and goes down with the result.
                stopAnim(dispWitch);
                startAnim(endShFull);
                addReservationCard(ConstantTag::STICKER_GOOD);
                changeAnimStat(STAT_END_SH_FULL);
                logStage("ending @ endAnim_shFull");
                return;
            }
            // Not full yet: undoes what startMeal() hid and stopped.
            dispSh->setVisible(true);
            startAnim(hangerEffect);
            endReaction();
            playSe("SE_STOMACH_SOUNDS");
            return;
        case STAT_KEY_CHECK:
            if (!waited(1.0)) return;
            // A wrong tune leaves the close-up and its key areas as they are and lifts the keys,
            // so the player can try again straight away.
            if (keyOrderClear == 0) {
                logStage("stateStep() @ 鍵盤の順番ちがい。");
                endReaction();
                resetKey();
                return;
            }
            logStage("stateStep() @ 鍵盤の順番正解。");
            // The keyboard's own area was turned off when it opened and is not turned on again, so
            // the solved puzzle cannot be reopened.
            for (int key = 0; key < MAX_KEY; ++key) showTapArea(TAP_KEY1 + key, false);
            stopAnim(keyboardOpen);
            startAnim(keyboardClose, false);
            changeAnimStat(STAT_KEYBOARD_CLOSE);
            return;
        case STAT_KEYBOARD_CLOSE:
            if (!atLastFrame(keyboardClose)) return;
            stopAnim(keyboardClose);
            // The still drawing makes way for the clip of the same part rising; the raised drawing
            // takes over in the next state.
            organUpperPart->setVisible(false);
            startAnim(organUpperPartUp);
            changeAnimStat(STAT_ORGAN_OPEN);
            return;
        case STAT_ORGAN_OPEN:
            if (!watchClip(organUpperPartUp)) return;
            stopAnim(organUpperPartUp);
            organUpperPartUped->setVisible(true);
            organDoor->setVisible(true);
            // The organ door can be tapped from here on, and opening it uncovers the bread.
            showTapArea(TAP_OLGAN_DOOR);
            endReaction();
            return;
        case STAT_END_APPLE_EAT:
            watchEnding(endAppleEat, ConstantTag::RESULT_BAD, RESULT_APPLE_EAT);
            return;
        case STAT_END_APPLE_PRESSED:
            watchEnding(endApplePressed, ConstantTag::RESULT_BAD, RESULT_APPLE_PRESSED);
            return;
        case STAT_END_EAT_TABASCO:
            // The drop left the witch standing, so this ending takes her away at the label inside
            // its clip. That is why it reads the labels itself instead of using watchEnding().
            if (labelSound(endEatTabasco) == "HIDE_WITCH") stopAnim(dispWitch);
            endAtLastFrame(endEatTabasco, ConstantTag::RESULT_BAD, RESULT_TABASCO_EAT);
            return;
        case STAT_END_SH_FULL:
            // The full meter is still on screen when this clip starts and disappears at the label.
            if (labelSound(endShFull) == "HIDE_METER") hideStomachMeter();
            endAtLastFrame(endShFull, ConstantTag::RESULT_GOOD, 1);
            return;
        default:
            return;
    }
}

void STAGE_APPLE::onTap(int tapCode) {
    switch (tapCode) {
        case TAP_DOOR_CLOSE:
            ++doorCloseCnt;
            doorOpen->setVisible(false);
            // On the last shut the meter and the footer go before the door clip plays, though the
            // ending clip itself starts only after it.
            if (doorCloseCnt >= MAX_WITCH_BUDDHAS_FACE) {
                hideStomachMeter();
                endFooterDown();
            }
            startReaction(doorReOpen, STAT_DOOR_RE_OPEN);
            playSe("SE_DOOR_CLOSE");
            logStage("onTap() @ ドアを閉めた " + std::to_string(doorCloseCnt) + " 回目。");
            break;
        case TAP_CHEST_DOOR: {
            const bool open = toggleSwitch(chestDoor, DOOR_CLOSE, DOOR_OPEN, "SE_BAG_OPEN",
                                           "SE_BAG_CLOSE") == DOOR_OPEN;
            // Cheese shows only in an open chest and only until it is taken. Closing the chest
            // makes this false, which hides the cheese and its area again.
            const bool cheese = open && !isItemObtained(ITEM_CHEESE);
            itemCheese->setVisible(cheese);
            showTapArea(TAP_ITEM_CHEESE, cheese);
            break;
        }
        case TAP_APPLE:
            // The ending clip takes over the scene, so the standing figures and the meter must not
            // show behind it.
            dispSh->setVisible(false);
            stopAnim(dispWitch);
            stopAnim(hangerEffect);
            hideStomachMeter();
            startEnding(endAppleEat, ConstantTag::STICKER_BAD1, STAT_END_APPLE_EAT);
            playSe("SE_HAVE");
            logStage("ending @ endAnim_appleEat");
            break;
        case TAP_KEYBOARD:
            // The keyboard's area is swapped for the key areas at once, while the clip is still
            // opening; pushKey() ignores taps until it stops.
            showTapArea(TAP_KEYBOARD, false);
            for (int key = 0; key < MAX_KEY; ++key) showTapArea(TAP_KEY1 + key);
            startAnim(keyboardOpen, false);
            playSe("SE_BUTTON");
            break;
        case TAP_KEY1:
        case TAP_KEY1 + 1:
        case TAP_KEY1 + 2:
        case TAP_KEY1 + 3:
            // The third key arrives as TAP_KEY1 + 2 and becomes key 3.
            pushKey(tapCode - TAP_KEY1 + 1);
            break;
        case TAP_OLGAN_DOOR:
            // The door opens once and stays open, so its area is not needed again.
            showTapArea(TAP_OLGAN_DOOR, false);
            organDoor->gotoAndStop(DOOR_OPEN);
            itemBread->setVisible(true);
            showTapArea(TAP_ITEM_BREAD);
            playSe("SE_HAVE");
            break;
        case TAP_ITEM_JUICE:
            pickUpItem(ITEM_JUICE, itemJuice, tapAreaOf(TAP_ITEM_JUICE));
            break;
        case TAP_ITEM_CHEESE:
            pickUpItem(ITEM_CHEESE, itemCheese, tapAreaOf(TAP_ITEM_CHEESE));
            break;
        case TAP_ITEM_BREAD:
            pickUpItem(ITEM_BREAD, itemBread, tapAreaOf(TAP_ITEM_BREAD));
            break;
        case TAP_ITEM_TABASCO:
            pickUpItem(ITEM_TABASCO, itemTabasco, tapAreaOf(TAP_ITEM_TABASCO));
            break;
        default:
            break;
    }
}

// Returns true when the hero takes the item. The foods differ only in their clip and may come in
// any order; the tabasco leads straight to an ending.
bool STAGE_APPLE::onDrop(ItemMC& item) {
    if (!isDropOn(USE_ITEM_SH, item)) return false;
    switch (item.itemNo()) {
        case ITEM_JUICE:
            startMeal(eatJuice);
            return true;
        case ITEM_CHEESE:
            startMeal(eatCheese);
            return true;
        case ITEM_BREAD:
            startMeal(eatBread);
            return true;
        case ITEM_TABASCO:
            // The witch is left out of this clean-up on purpose of the clip, which hides her later
            // at its label.
            stopAnim(dispSh);
            stopAnim(hangerEffect);
            hideStomachMeter();
            startEnding(endEatTabasco, ConstantTag::STICKER_BAD3, STAT_END_EAT_TABASCO);
            logStage("ending @ endAnim_shEatTabasco");
            return true;
        default:
            return false;
    }
}

void STAGE_APPLE::remove() {
    // A second reference to one of the eating clips. It is not listed in kChildren, so it is
    // dropped by hand.
    shEatAnim = nullptr;
    MULTI_STAGE_BASE::remove();
}
