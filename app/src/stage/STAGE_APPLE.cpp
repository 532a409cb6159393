#include "src/stage/STAGE_APPLE.h"

#include "Main.h"
#include "src/game/ItemMC.h"
#include "tessary/core/Log.h"

namespace {
const char* const kCloseUps[] = {nullptr, "anim_keyboardOpen", "anim_keyboardClose"};

std::string keyPath(int keyboard, int key) {
    return std::string(kCloseUps[keyboard]) + ".mc_popUp.mc_key" + std::to_string(key);
}

}  // namespace

StageScene::Rules STAGE_APPLE::sceneRules() {
    constexpr int CAMERA_1 = ConstantTag::CAMERA_1, CAMERA_2 = ConstantTag::CAMERA_2;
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
            .drops = {{"hitArea_useItemSh"}}};
}

std::vector<std::string> STAGE_APPLE::requiredNames() {
    std::vector<std::string> names = {
        "dummy", "mc_dummy2", "mc_fade", "mc_bg", "mc_outsideView", "mc_tableChair", "mc_chest", "mc_organBeneath",
        "mc_shStand", "anim_hangerEffect", "anim_shEatJuice", "anim_shEatCheese", "anim_shEatBread",
        "anim_witchStand", "anim_fireplaceFire", "mc_doorOpen", "anim_doorReOpen", "mc_chestDoor",
        "mc_organUpperPart", "anim_organUpperPartUp", "mc_organUpperPartUped", "mc_organDoor", "anim_keyboardOpen",
        "anim_keyboardClose", "mc_stomachIcon", "mc_stomachMeterFrame", "mc_stomachMeterLine",
        "anim_stomachMeterUp1", "anim_stomachMeterUp2", "anim_stomachMeterUp3", "mc_itemJuice", "mc_itemTabasco",
        "mc_itemCheese", "mc_itemBread", "endAnim_appleEat", "endAnim_applePressed", "endAnim_shEatTabasco",
        "endAnim_shFull"};
    for (int k = 1; k <= MAX_KEYBOARD; ++k)
        for (int key = 1; key <= MAX_KEY; ++key) names.push_back(keyPath(k, key));
    return withRuleNames(std::move(names), sceneRules());
}

STAGE_APPLE::STAGE_APPLE() : MULTI_STAGE_BASE(CLASS_NAME, requiredNames(), sceneRules(), MAX_ITEM) {}

void STAGE_APPLE::init() {
    initScene();
    stillPictures({"mc_bg", "mc_outsideView", "mc_tableChair", "mc_chest", "mc_organBeneath", "mc_shStand",
                   "mc_doorOpen", "mc_chestDoor", "mc_organUpperPart", "mc_organUpperPartUped", "mc_organDoor",
                   "mc_stomachIcon", "mc_stomachMeterFrame", "mc_stomachMeterLine", "mc_itemJuice",
                   "mc_itemTabasco", "mc_itemCheese", "mc_itemBread"});
    startAnims({"anim_witchStand", "anim_hangerEffect", "anim_fireplaceFire"});
    stopAnims({"anim_shEatJuice", "anim_shEatCheese", "anim_shEatBread", "anim_doorReOpen", "anim_organUpperPartUp",
               "anim_keyboardOpen", "anim_keyboardClose", "anim_stomachMeterUp1", "anim_stomachMeterUp2",
               "anim_stomachMeterUp3", "endAnim_appleEat", "endAnim_applePressed", "endAnim_shEatTabasco",
               "endAnim_shFull"});
    for (int k = 1; k <= MAX_KEYBOARD; ++k)
        for (int key = 1; key <= MAX_KEY; ++key) keys[k][key] = clip(keyPath(k, key));
    dispSh = clip("mc_shStand");
    dispWitch = clip("anim_witchStand");
    hideStomachMeter();
    hideChildren({"mc_organUpperPartUped", "mc_organDoor", "mc_itemCheese", "mc_itemBread", "hitArea_key1",
                  "hitArea_key2", "hitArea_key3", "hitArea_key4", "hitArea_organDoor", "hitArea_itemCheese",
                  "hitArea_itemBread"});
    resetKey();
    logStage("init() @ 開始。");
}

void STAGE_APPLE::advanceMoveAnim() { playSe("SE_STOMACH_SOUNDS"); }

void STAGE_APPLE::resetKey() {
    for (int k = 1; k <= MAX_KEYBOARD; ++k)
        for (int key = 1; key <= MAX_KEY; ++key)
            if (keys[k][key]) keys[k][key]->gotoAndStop(KEY_NO_PUSH);
    keyPushed.fill(0);
    keyOrderClear = 1;
    keyPushedNum = 0;
}

void STAGE_APPLE::pushKey(int key) {
    auto open = clip("anim_keyboardOpen");
    if (!onTile(ConstantTag::CAMERA_2) || (open && open->isPlaying()) || keyPushed[key] != 0) return;
    // Both close-ups show the same keys, so the closing one starts as the keyboard stands.
    for (int k = 1; k <= MAX_KEYBOARD; ++k)
        if (keys[k][key]) keys[k][key]->gotoAndStop(KEY_PUSH);
    ++keyPushedNum;
    keyPushed[key] = 1;
    if (keyAnss[keyPushedNum] != key) keyOrderClear = 0;
    logStage("pushKey() @ 鍵盤 " + std::to_string(key) + "。");
    if (keyPushedNum == MAX_KEY) {
        moveButtonHideCheck();
        changeAnimStat(STAT_KEY_CHECK);
    }
    playSe("SE_PIANO" + std::to_string(key));
}

void STAGE_APPLE::hideStomachMeter() {
    hideChildren({"mc_stomachIcon", "mc_stomachMeterFrame", "mc_stomachMeterLine"});
    stopAnims({"anim_stomachMeterUp1", "anim_stomachMeterUp2", "anim_stomachMeterUp3"});
}

void STAGE_APPLE::startMeal(const char* eatClip) {
    dispSh->setVisible(false);
    stopAnim(clip("anim_hangerEffect"));
    shEatAnim = clip(eatClip);
    startReaction(shEatAnim, STAT_SH_EAT);
}

void STAGE_APPLE::stateStep(int state) {
    switch (state) {
        case STAT_DOOR_RE_OPEN: {
            auto reopen = clip("anim_doorReOpen");
            labelSound(reopen);
            if (!atLastFrame(reopen)) return;
            stopAnim(reopen);
            showChild("mc_doorOpen");
            if (doorCloseCnt < MAX_WITCH_BUDDHAS_FACE) {
                endReaction();
                return;
            }
            // The bar went down at the third shut; the card is reserved only now.
            dispSh->setVisible(false);
            stopAnim(dispWitch);
            stopAnim(clip("anim_hangerEffect"));
            startAnim(clip("endAnim_applePressed"));
            addReservationCard(ConstantTag::STICKER_BAD2);
            changeAnimStat(STAT_END_APPLE_PRESSED);
            logStage("ending @ endAnim_applePressed");
            return;
        }
        case STAT_SH_EAT:
            labelSound(shEatAnim);
            if (!atLastFrame(shEatAnim)) return;
            ++shEatNum;
            showChild("mc_stomachIcon");
            showChild("mc_stomachMeterFrame");
            showChild("mc_stomachMeterLine");
            startAnim(clip("anim_stomachMeterUp" + std::to_string(shEatNum)));
            logStage("stateStep() @ 満腹メーター " + std::to_string(shEatNum) + "。");
            changeAnimStat(STAT_STOMACH_METER_UP);
            return;
        case STAT_STOMACH_METER_UP:
            if (!waited(1.0)) return;
            stopAnim(shEatAnim);
            if (shEatNum >= MAX_SH_EAT) {
                // The bar stays up through the clip and goes down with the result.
                stopAnim(dispWitch);
                startAnim(clip("endAnim_shFull"));
                addReservationCard(ConstantTag::STICKER_GOOD);
                changeAnimStat(STAT_END_SH_FULL);
                logStage("ending @ endAnim_shFull");
                return;
            }
            dispSh->setVisible(true);
            startAnim(clip("anim_hangerEffect"));
            endReaction();
            playSe("SE_STOMACH_SOUNDS");
            return;
        case STAT_KEY_CHECK:
            if (!waited(1.0)) return;
            if (keyOrderClear == 0) {
                logStage("stateStep() @ 鍵盤の順番ちがい。");
                endReaction();
                resetKey();
                return;
            }
            logStage("stateStep() @ 鍵盤の順番正解。");
            hideChildren({"hitArea_key1", "hitArea_key2", "hitArea_key3", "hitArea_key4"});
            stopAnim(clip("anim_keyboardOpen"));
            startAnim(clip("anim_keyboardClose"), false);
            changeAnimStat(STAT_KEYBOARD_CLOSE);
            return;
        case STAT_KEYBOARD_CLOSE: {
            auto closing = clip("anim_keyboardClose");
            if (!atLastFrame(closing)) return;
            stopAnim(closing);
            showChild("mc_organUpperPart", false);
            startAnim(clip("anim_organUpperPartUp"));
            changeAnimStat(STAT_ORGAN_OPEN);
            return;
        }
        case STAT_ORGAN_OPEN: {
            auto rising = clip("anim_organUpperPartUp");
            labelSound(rising);
            if (!atLastFrame(rising)) return;
            stopAnim(rising);
            showChild("mc_organUpperPartUped");
            showChild("mc_organDoor");
            showChild("hitArea_organDoor");
            endReaction();
            return;
        }
        case STAT_END_APPLE_EAT: {
            auto end = clip("endAnim_appleEat");
            labelSound(end);
            endAtLastFrame(end, ConstantTag::RESULT_BAD, RESULT_APPLE_EAT);
            return;
        }
        case STAT_END_APPLE_PRESSED: {
            auto end = clip("endAnim_applePressed");
            labelSound(end);
            endAtLastFrame(end, ConstantTag::RESULT_BAD, RESULT_APPLE_PRESSED);
            return;
        }
        case STAT_END_EAT_TABASCO: {
            auto end = clip("endAnim_shEatTabasco");
            if (labelSound(end) == "HIDE_WITCH") stopAnim(dispWitch);
            endAtLastFrame(end, ConstantTag::RESULT_BAD, RESULT_TABASCO_EAT);
            return;
        }
        case STAT_END_SH_FULL: {
            auto end = clip("endAnim_shFull");
            if (labelSound(end) == "HIDE_METER") hideStomachMeter();
            endAtLastFrame(end, ConstantTag::RESULT_GOOD, 1);
            return;
        }
        default:
            return;
    }
}

void STAGE_APPLE::onTap(int tapCode) {
    switch (tapCode) {
        case TAP_DOOR_CLOSE:
            ++doorCloseCnt;
            showChild("mc_doorOpen", false);
            if (doorCloseCnt >= MAX_WITCH_BUDDHAS_FACE) {
                hideStomachMeter();
                endFooterDown();
            }
            startReaction(clip("anim_doorReOpen"), STAT_DOOR_RE_OPEN);
            playSe("SE_DOOR_CLOSE");
            logStage("onTap() @ ドアを閉めた " + std::to_string(doorCloseCnt) + " 回目。");
            break;
        case TAP_CHEST_DOOR: {
            const bool open = toggleSwitch(clip("mc_chestDoor"), DOOR_CLOSE, DOOR_OPEN, "SE_BAG_OPEN",
                                           "SE_BAG_CLOSE") == DOOR_OPEN;
            const bool cheese = open && !isItemObtained(ITEM_CHEESE);
            showChild("mc_itemCheese", cheese);
            showChild("hitArea_itemCheese", cheese);
            break;
        }
        case TAP_APPLE:
            dispSh->setVisible(false);
            stopAnim(dispWitch);
            stopAnim(clip("anim_hangerEffect"));
            hideStomachMeter();
            startEnding(clip("endAnim_appleEat"), ConstantTag::STICKER_BAD1, STAT_END_APPLE_EAT);
            playSe("SE_HAVE");
            logStage("ending @ endAnim_appleEat");
            break;
        case TAP_KEYBOARD:
            showChild("hitArea_keyboard", false);
            for (int key = 1; key <= MAX_KEY; ++key) showChild("hitArea_key" + std::to_string(key));
            startAnim(clip("anim_keyboardOpen"), false);
            playSe("SE_BUTTON");
            break;
        case TAP_KEY1:
        case TAP_KEY1 + 1:
        case TAP_KEY1 + 2:
        case TAP_KEY1 + 3:
            pushKey(tapCode - TAP_KEY1 + 1);
            break;
        case TAP_OLGAN_DOOR:
            showChild("hitArea_organDoor", false);
            clip("mc_organDoor")->gotoAndStop(DOOR_OPEN);
            showChild("mc_itemBread");
            showChild("hitArea_itemBread");
            playSe("SE_HAVE");
            break;
        case TAP_ITEM_JUICE:
            pickUpItem(ITEM_JUICE, "mc_itemJuice", "hitArea_itemJuice");
            break;
        case TAP_ITEM_CHEESE:
            pickUpItem(ITEM_CHEESE, "mc_itemCheese", "hitArea_itemCheese");
            break;
        case TAP_ITEM_BREAD:
            pickUpItem(ITEM_BREAD, "mc_itemBread", "hitArea_itemBread");
            break;
        case TAP_ITEM_TABASCO:
            pickUpItem(ITEM_TABASCO, "mc_itemTabasco", "hitArea_itemTabasco");
            break;
        default:
            break;
    }
}

bool STAGE_APPLE::onDrop(ItemMC& item) {
    if (!isDropOn("hitArea_useItemSh", item)) return false;
    switch (item.itemNo()) {
        case ITEM_JUICE:
            startMeal("anim_shEatJuice");
            return true;
        case ITEM_CHEESE:
            startMeal("anim_shEatCheese");
            return true;
        case ITEM_BREAD:
            startMeal("anim_shEatBread");
            return true;
        case ITEM_TABASCO:
            stopAnim(dispSh);
            stopAnim(clip("anim_hangerEffect"));
            hideStomachMeter();
            startEnding(clip("endAnim_shEatTabasco"), ConstantTag::STICKER_BAD3, STAT_END_EAT_TABASCO);
            logStage("ending @ endAnim_shEatTabasco");
            return true;
        default:
            return false;
    }
}

void STAGE_APPLE::remove() {
    for (auto& closeUp : keys) closeUp.fill(nullptr);
    dispWitch = nullptr;
    shEatAnim = nullptr;
    MULTI_STAGE_BASE::remove();
}
