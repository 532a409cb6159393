#pragma once
// Stage 30: the hero is caged in a witch's house (column 2). The intercom outside
// (column 3) lures the witch out; the flour swept off the floor of her room (column 1)
// shows the code of the safe's pad, and the safe holds the cage key. The firewood bakes
// the bread on her fire; the bread fed to the pigeon lets the hero get away once the key
// opens the cage (GOOD). The crack tapped twice drops a wash tub on him, the bread given
// to the witch or to him fattens him for her meal, and the cage opened with the pigeon
// unfed gets him caught.
#include <array>
#include <string>
#include <vector>

#include "rt/core/display.h"
#include "src/stage/base/MULTI_STAGE_BASE.h"

class STAGE_HANSEL : public MULTI_STAGE_BASE {
public:
    static constexpr const char* CLASS_NAME = "STAGE_HANSEL";
    static StageScene::Rules sceneRules();
    static std::vector<std::string> requiredNames();

    STAGE_HANSEL();

    void init() override;
    void callBackItemGet(int itemNo) override;
    void remove() override;

    static constexpr int ITEM_FIREWOOD = 1;
    static constexpr int ITEM_KEY = 2;
    static constexpr int ITEM_BREAD = 3;
    static constexpr int MAX_ITEM = 3;

    static constexpr int STAT_WITCH_OUTSIDE_HOUSE = 1;
    static constexpr int STAT_BREAD_BAKED = 2;
    static constexpr int STAT_BOX_INPUT_OPEN = 3;
    static constexpr int STAT_INPUT_LOSER_DELAY = 4;
    static constexpr int STAT_INPUT_LOSER = 5;
    static constexpr int STAT_INPUT_WINNING_DELAY = 6;
    static constexpr int STAT_INPUT_WINNING = 7;
    static constexpr int STAT_INPUT_CLOSE = 8;
    static constexpr int STAT_BOX_OPEN_DELAY = 9;
    static constexpr int STAT_WITCH_GOING_HOME = 10;
    static constexpr int STAT_CAGE_OPEN = 11;
    static constexpr int STAT_END_TARAI_HIT_HEAD = 101;
    static constexpr int STAT_END_SH_FAT = 102;
    static constexpr int STAT_END_WITCH_MEAL = 103;
    static constexpr int STAT_END_SH_ESCAPE_CAUGHT = 104;
    static constexpr int STAT_END_SH_ESCAPE = 201;

    static constexpr int RESULT_TARAI = 1;
    static constexpr int RESULT_WITCH_MEAL = 2;
    static constexpr int RESULT_ESCAPE_CAUGHT = 3;

    static constexpr int MAX_FLOURS = 3;
    static constexpr int NUM_DUST_FLOUR = 3;
    // Symbols in a code (the plain name is a macro of the system headers).
    static constexpr int MAX_INPUT_SYMBOLS = 3;
    static constexpr int MAX_INPUT_BUTTON = 9;

    static constexpr int SWITCH_NOT_VISIVLE = 1;
    static constexpr int SWITCH_CAN_SEE = 2;
    static constexpr int INTERCON_OFF = 1;
    static constexpr int INTERCON_ON = 2;
    static constexpr int INPUT_OFF = 1;
    static constexpr int INPUT_ON = 2;
    static constexpr int SAFE_OPEN = 2;

protected:
    void stateStep(int state) override;
    void onTap(int tapCode) override;
    bool onDrop(ItemMC& item) override;
    bool onFadeDark(int from) override;
    void onFadeDelayEnd(int from) override;
    void onFadeCleared(int from) override;

private:
    static constexpr int TAP_FLOUR = 1;
    static constexpr int TAP_INTERCON_PIN = 2;
    static constexpr int TAP_INTERCON_PON = 3;
    static constexpr int TAP_CRACK_WALL = 4;
    static constexpr int TAP_INPUT_OPEN = 5;
    static constexpr int TAP_INPUT_KEY = 6;
    static constexpr int TAP_ITEM_FIREWOOD = 11;
    static constexpr int TAP_ITEM_KEY = 12;

    static const StageChild<STAGE_HANSEL> kChildren[];

    void tapCheckFlour();
    void tapInputKey();
    void inputLoser();
    void inputWinner();
    void resetInput();
    // The pad's buttons 1..9.
    const rt::MovieClipPtr& inputButton(int n) const;
    // Every display slot shows `prefix` followed by its own number.
    void showSlotPictures(const std::string& prefix);
    void setSlotPicture(int slot, const std::string& bitmapTag, bool place);

    bool breadDrop(const ItemMC& item);
    void startFatEnding(const rt::MovieClipPtr& endClip);
    void startEscapeEnding();
    void escapeStep(const rt::MovieClipPtr& mc, const std::string& kind, int resultNo);

    int isWitchLookingAround = 0;
    int isPigeonEatBread = 0;
    rt::MovieClipPtr dispWitch;
    rt::MovieClipPtr fatEndAnim;

    int flourMax = 0;
    std::vector<rt::MovieClipPtr> flours;  // slot 0 unused: pieces 1..flourMax
    std::vector<int> flourStats;

    int inputNums = 0;
    int inpusAnsCheck = 1;
    std::array<std::shared_ptr<rt::Bitmap>, MAX_INPUT_SYMBOLS + 1> inputAnsBmps{};  // slots 1..3
    // The answer: the button to press first, second and third (slot 0 unused).
    std::array<int, MAX_INPUT_SYMBOLS + 1> ansButtonNos{0, 1, 8, 6};

    rt::MovieClipPtr table, shStand, witchStand, witchOutsideHouse, witchLookingAround, witchGoingHome, houseDoorClose,
        houseDoorOpen, interconButton, crackWall, tarai, cage, cageEntrance, cageOpen, breadUndercooked;
    rt::MovieClipPtr fireplaceLowFire, fireplaceHighFire, breadBaked, safe, pigeon, breadcrumb, pigeonEat,
        boxPopupInput, boxPopupOpen, boxPopupClose, itemFireWood, itemKey, dustFlour1, dustFlour2, dustFlour3;
    rt::MovieClipPtr button1, button2, button3, button4, button5, button6, button7, button8, button9;
    rt::DisplayObjectPtr flours1, flours2, flours3, input1, input2, input3;
    rt::MovieClipPtr endTaraiHitHead, endShFat, endShFatDirect, endShFatOutWitch, endShFatOutWitchDirect, endWitchMeal,
        endShEscapeCaught, endShEscape;
};
