#pragma once
// Stage 23: a witch at the open front door (column 1) presses a poisoned apple on the
// hungry hero. Three meals (the juice and the tabasco lie on column 2, the cheese in the
// chest, the bread behind a small door in the organ that opens once its four keys are
// played in the right order) fill him up and he turns the apple down (GOOD). The apple,
// a third shut of the door or the tabasco end the stage BAD.
#include <array>
#include <string>
#include <vector>

#include "src/stage/base/MULTI_STAGE_BASE.h"

class STAGE_APPLE : public MULTI_STAGE_BASE {
public:
    static constexpr const char* CLASS_NAME = "STAGE_APPLE";
    static StageScene::Rules sceneRules();
    static std::vector<std::string> requiredNames();

    STAGE_APPLE();

    void init() override;
    void advanceMoveAnim() override;
    void remove() override;

    static constexpr int ITEM_JUICE = 1;
    static constexpr int ITEM_CHEESE = 2;
    static constexpr int ITEM_BREAD = 3;
    static constexpr int ITEM_TABASCO = 4;
    static constexpr int MAX_ITEM = 4;

    static constexpr int STAT_DOOR_RE_OPEN = 1;
    static constexpr int STAT_SH_EAT = 2;
    static constexpr int STAT_STOMACH_METER_UP = 3;
    static constexpr int STAT_KEY_CHECK = 4;
    static constexpr int STAT_KEYBOARD_CLOSE = 5;
    static constexpr int STAT_ORGAN_OPEN = 6;
    static constexpr int STAT_END_APPLE_EAT = 101;
    static constexpr int STAT_END_APPLE_PRESSED = 102;
    static constexpr int STAT_END_EAT_TABASCO = 103;
    static constexpr int STAT_END_SH_FULL = 201;

    static constexpr int RESULT_APPLE_EAT = 1;
    static constexpr int RESULT_APPLE_PRESSED = 2;
    static constexpr int RESULT_TABASCO_EAT = 3;

protected:
    void stateStep(int state) override;
    void onTap(int tapCode) override;
    bool onDrop(ItemMC& item) override;

private:
    static constexpr int TAP_DOOR_CLOSE = 1;
    static constexpr int TAP_CHEST_DOOR = 2;
    static constexpr int TAP_APPLE = 3;
    static constexpr int TAP_KEYBOARD = 4;
    static constexpr int TAP_KEY1 = 5;  // ..TAP_KEY4 = 8
    static constexpr int TAP_OLGAN_DOOR = 9;
    static constexpr int TAP_ITEM_JUICE = 11;
    static constexpr int TAP_ITEM_CHEESE = 12;
    static constexpr int TAP_ITEM_BREAD = 13;
    static constexpr int TAP_ITEM_TABASCO = 14;

    static constexpr int DOOR_CLOSE = 1;
    static constexpr int DOOR_OPEN = 2;
    static constexpr int KEY_NO_PUSH = 1;
    static constexpr int KEY_PUSH = 2;
    static constexpr int KEYBOARD_OPEN = 1;
    static constexpr int KEYBOARD_CLOSE = 2;
    static constexpr int MAX_WITCH_BUDDHAS_FACE = 3;
    static constexpr int MAX_SH_EAT = 3;
    static constexpr int MAX_KEYBOARD = 2;
    static constexpr int MAX_KEY = 4;

    void resetKey();
    void pushKey(int key);
    void hideStomachMeter();
    void startMeal(const rt::MovieClipPtr& eatClip);

    int doorCloseCnt = 0;
    int shEatNum = 0;
    int keyPushedNum = 0;
    int keyOrderClear = 1;
    std::array<int, MAX_KEY + 1> keyPushed{};
    // The key to press first, second, third and fourth (slot 0 unused).
    std::array<int, MAX_KEY + 1> keyAnss{0, 3, 1, 2, 4};
    rt::MovieClipPtr dispWitch;
    rt::MovieClipPtr shEatAnim;

    static constexpr const char* USE_ITEM_SH = "hitArea_useItemSh";
    static const StageChild<STAGE_APPLE> kChildren[];
    // The keys of each close-up, and the meter's rises, in order.
    static rt::MovieClipPtr STAGE_APPLE::* const kKeys[MAX_KEYBOARD][MAX_KEY];
    static rt::MovieClipPtr STAGE_APPLE::* const kMeterUps[MAX_SH_EAT];

    rt::MovieClipPtr doorOpen, chestDoor, organUpperPart, organUpperPartUped, organDoor, stomachIcon,
        stomachMeterFrame, stomachMeterLine, itemJuice, itemTabasco, itemCheese, itemBread, hangerEffect, eatJuice,
        eatCheese, eatBread, doorReOpen, organUpperPartUp, keyboardOpen, keyboardClose, meterUp1, meterUp2, meterUp3;
    rt::MovieClipPtr endAppleEat, endApplePressed, endEatTabasco, endShFull;
    rt::MovieClipPtr openKey1, openKey2, openKey3, openKey4, closeKey1, closeKey2, closeKey3, closeKey4;
};
