#pragma once
// Stage 28: a temple of three columns. Column 1 holds the hero before a stone door with
// two relief slots, a nail puller and an intercom; column 2 a board nailed over a tablet
// of four Medjed panels that slide up and down, over a hidden hole; column 3 a frame of
// three Bastet panels that slide sideways, over a hidden pit of thorns. The solved
// tablets give the two reliefs and the sand; the reliefs in their right slots open the
// door, and the traps decide the ending: sand in the hole and the board over the thorns
// let the hero escape (GOOD, faded back to column 1). The intercom, swapped reliefs or a
// trap left open end it BAD.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "src/stage/base/MULTI_STAGE_BASE.h"

class AnimHelperManager;

class STAGE_TREASURE : public MULTI_STAGE_BASE {
public:
    static constexpr const char* CLASS_NAME = "STAGE_TREASURE";
    static StageScene::Rules sceneRules();
    static std::vector<std::string> requiredNames();

    STAGE_TREASURE();
    ~STAGE_TREASURE() override;

    void init() override;
    void remove() override;

    static constexpr int ITEM_SAND = 1;
    static constexpr int ITEM_WOOD_BOARD = 2;
    static constexpr int ITEM_NAIL_PULLER = 3;
    static constexpr int ITEM_RELIEF_ANUBIS = 4;
    static constexpr int ITEM_RELIEF_BASTET = 5;
    static constexpr int MAX_ITEM = 5;

    static constexpr int STAT_REMOVE_WOOD_BOARD = 1;
    static constexpr int STAT_DISP_ANUBIS_DELAY = 2;
    static constexpr int STAT_DISP_ANUBIS = 3;
    static constexpr int STAT_DISP_BASTET_DELAY = 4;
    static constexpr int STAT_DISP_BASTET = 5;
    static constexpr int STAT_SPRINKLE_SAND = 6;
    static constexpr int STAT_OPEN_STONE_DOOR = 7;
    static constexpr int STAT_END_INTERCOM_PRANK = 101;
    static constexpr int STAT_END_CAUGHT_TRAP = 102;
    static constexpr int STAT_END_SH_ESCAPE_1 = 201;
    static constexpr int STAT_END_SH_ESCAPE_2 = 202;

    static constexpr int RESULT_INTERCOM_PRANK = 1;
    static constexpr int RESULT_ROCK_UNDERLAY = 2;
    static constexpr int RESULT_CAPTURED_MEDJED = 3;
    static constexpr int RESULT_CAPTURED_BASTET = 4;

protected:
    void everyFrame() override;
    void stateStep(int state) override;
    void onTap(int tapCode) override;
    bool onDrop(ItemMC& item) override;
    bool onFadeDark(int from) override;
    void onFadeDelayEnd(int from) override;
    void onFadeCleared(int from) override;

private:
    static constexpr int TAP_INTERCOM_DOWN = 1;
    static constexpr int TAP_INTERCOM_UP = 2;
    static constexpr int TAP_MEDJED_PANEL = 3;
    static constexpr int TAP_BASTET_PANEL = 4;
    static constexpr int TAP_SET_RELIEF1 = 5;
    static constexpr int TAP_SET_RELIEF2 = 6;
    static constexpr int TAP_ITEM_NAIL_PULLER = 11;
    static constexpr int TAP_ITEM_WOOD_BOARD = 12;
    static constexpr int TAP_ITEM_ANUBIS_RELIEF = 13;
    static constexpr int TAP_ITEM_BASTET_RELIEF = 14;
    static constexpr int TAP_ITEM_SAND = 15;

    static constexpr int SWITCH_OFF = 1;
    static constexpr int SWITCH_ON = 2;
    static constexpr int BAG_CLOSE = 1;
    static constexpr int BAG_OPEN = 2;

    static constexpr int MAX_MEDJED_PANEL = 4;
    static constexpr int MEDJED_POS_TOP = 390;
    static constexpr int MEDJED_POS_BUTTOM = 448;
    static constexpr int MEDJED_STAT_TOP = 1;
    static constexpr int MEDJED_STAT_BUTTOM = 2;
    static constexpr std::array<int, MAX_MEDJED_PANEL + 1> medjedPanelAnss{0, 2, 1, 2, 1};

    static constexpr int MAX_BASTET_PANEL = 3;
    static constexpr int BASTET_PANEL_MOVE = 140;
    static constexpr std::array<int, MAX_BASTET_PANEL + 1> bastetPanelFirsts{0, 3, 2, 1};
    static constexpr std::array<int, MAX_BASTET_PANEL + 1> bastetPanelAnss{0, 2, 2, 2};

    static constexpr int MAX_PLACE_STORE = 2;
    static constexpr int PLACE_STORE_1 = 1;
    static constexpr int PLACE_STORE_2 = 2;
    static constexpr int MAX_RELIEF_TYPE = 2;
    static constexpr int RELIEF_EMPTY = 0;
    static constexpr int RELIEF_ANUBIS = 1;
    static constexpr int RELIEF_BASTET = 2;

    // The tweens' easing: half the remaining distance each frame.
    static constexpr double PANEL_EASING = 0.5;

    static const StageChild<STAGE_TREASURE> kChildren[];

    void touchMedjedPanel();
    void touchBastetPanel();
    void puzzleSolved(int tapCode, int delayState, const std::string& text);
    // The panels (1..4, 1..3) and the relief shown in a slot (place 1..2, relief 1..2).
    const rt::MovieClipPtr& medjedPanel(int i) const;
    const rt::MovieClipPtr& bastetPanel(int i) const;
    const rt::MovieClipPtr& reliefSet(int place, int relief) const;
    static int reliefItem(int relief);
    void setRelief(int place, int relief);
    void takeRelief(int place);
    void hideReliefSets();
    void refreshReliefDisp();
    void checkSetRelief();
    void trapJudgement();
    void startCaughtTrap(const rt::MovieClipPtr& endClip, int card, int resultNo);
    void caughtTrapCue(const std::string& label);

    int isSetWoodBoard = 0;
    int isSetSand = 0;
    std::array<int, MAX_MEDJED_PANEL + 1> medjedPanelStats{};
    std::array<std::unique_ptr<AnimHelperManager>, MAX_MEDJED_PANEL + 1> medjedPanelAnims{};
    int bastetPanelReferencePointX = 0;
    std::array<int, MAX_BASTET_PANEL + 1> bastetPanelStats{};
    std::array<std::unique_ptr<AnimHelperManager>, MAX_BASTET_PANEL + 1> bastetPanelAnims{};
    std::array<int, MAX_PLACE_STORE + 1> reliefSettled{};
    rt::MovieClipPtr caughtTrapEndAnim;

    rt::MovieClipPtr shBagStand, shSurprise, shSurpriseBagOpen, stoneDoor, openStoneDoor, anubisMural, intercom,
        reliefPos1_1, reliefPos1_2, reliefPos2_1, reliefPos2_2, woodBoardPasted, removeWoodBoard, itemWoodBoard;
    rt::MovieClipPtr medjedPanel1, medjedPanel2, medjedPanel3, medjedPanel4, anubisReliefCover, itemAnubisRelief,
        trapHoleCover, holeSprinkleSand, trapThornCover, setWoodBoard, bastetPanelTop, bastetPanelTopNoHead;
    rt::MovieClipPtr bastetPanel1, bastetPanel2, bastetPanel3, dropBastetRelief, itemBastetRelief, itemSand,
        itemNailPuller;
    rt::MovieClipPtr endIntercomPrank, endRockUnderlay, endCapturedMedjed, endCapturedBastet, endEscape1, endEscape2;
};
