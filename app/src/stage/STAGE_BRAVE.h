#pragma once
// Stage 8, the sword in the pedestal, over two tiles (it opens on tile 2). The sword will
// not come out without power: tapped bare it ends badly, and so does a third plea to the
// elf king. Taking the hoe on tile 1 turns the water wheel, which lights the scene and
// bares the power cable; with the outlet open, the cable on the tree or the pedestal
// charges the sword, and the charged sword comes out (GOOD 2 when the hero holds the hoe).
#include <string>
#include <vector>

#include "lib/ConstantTag.h"
#include "src/stage/base/MULTI_STAGE_BASE.h"

class STAGE_BRAVE : public MULTI_STAGE_BASE {
public:
    static constexpr const char* CLASS_NAME = "STAGE_BRAVE";

    static constexpr int ITEM_HOE = 1;
    static constexpr int ITEM_POWER_CABLE = 2;

    static constexpr int TAP_OUTLET = 1;
    static constexpr int TAP_HERO_SWORD = 2;
    static constexpr int TAP_ELF_KING = 3;
    static constexpr int TAP_ITEM_HOE = 11;
    static constexpr int TAP_ITEM_HOE_SH = 12;
    static constexpr int TAP_ITEM_POWER_CABLE = 13;

    static constexpr int STAT_LIGHT_UP = 1;
    static constexpr int STAT_SWORD_PREASE = 2;
    static constexpr int STAT_CHARGING_SWORD = 3;
    static constexpr int STAT_END_SH_NO_TALENT = 101;
    static constexpr int STAT_END_ELF_RAGE = 102;
    static constexpr int STAT_END_CHOSEN_ONE = 201;

    static constexpr int RESULT_FAKE_TAKEN_AWAY = 1;
    static constexpr int RESULT_CHOSEN_ONE = 1;
    static constexpr int RESULT_CHOSEN_ONE_HUE = 2;

    static constexpr int OUTLET_CLOSE = 1;
    static constexpr int OUTLET_OPEN = 2;
    static constexpr int MAX_SWORD_PREASE = 3;
    // The elf king's moods.
    static constexpr int ELF_FRIENDLY = 1;
    static constexpr int ELF_NOT_INTERESTED = 2;
    static constexpr int ELF_DISAPPOINTMENT = 3;

    static StageScene::Rules sceneRules();
    static std::vector<std::string> requiredNames();

    STAGE_BRAVE();

    void init() override;
    void callBackItemGet(int itemNo) override;
    void remove() override;

    // ---- play state (public for the headless checks) ----
    int isShEquiHoe = 0;
    int isPowerOn = 0;
    int swordPreaseCnt = 0;
    int kuwaFlg = 0;

protected:
    void onTap(int tap) override;
    bool onDrop(ItemMC& item) override;
    void stateStep(int stat) override;

private:
    void swordTap();
    void elfKingTap();
    static constexpr const char* USE_HOE_SH = "hitArea_useHoeSh";
    static constexpr const char* USE_CABLE_WOOD = "hitArea_useCableWood";
    static constexpr const char* USE_CABLE_PEDESTAL = "hitArea_useCablePedestal";
    static constexpr const char* END_NO_TALENT = "endAnim_shNoTalent";
    static constexpr const char* END_PEDESTAL_BREAK = "endAnim_shPedestalBreak";
    static constexpr const char* END_CHOSEN_ONE = "endAnim_shChosenOne";
    static constexpr const char* END_CHOSEN_ONE_HUE = "endAnim_shChosenOneHue";
    static const StageChild<STAGE_BRAVE> kChildren[];

    // The king's picture for a mood.
    rt::MovieClipPtr elfKingStand(int mood) const;

    rt::MovieClipPtr dispElf;
    rt::MovieClipPtr swordPreaseAnim;
    rt::MovieClipPtr noTalentEndAnim;
    rt::MovieClipPtr chosenOneEndAnim;

    rt::MovieClipPtr shStand, shEquipHoe, elfKing1, elfKing2, elfKing3, pedestal, heroSwordPowerOff, outlet,
        condenserEmpty, darkFilter, itemPowerCable, powerCable, waterWheelStop, itemHoe, swordPrease1, swordPrease2,
        swordPreaseHoe1, swordPreaseHoe2, waterWheelRotation, lightUp, chargingSword;
    rt::MovieClipPtr endNoTalent, endPedestalBreak, endSwordPrease3, endSwordPreaseHoe3, endChosenOne, endChosenOneHue;
};
