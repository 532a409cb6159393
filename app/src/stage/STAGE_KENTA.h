#pragma once
// Stage 21, the classroom: Kenta walks one step towards the hero for every action that
// costs a turn. Six turns are played; the action that would start a seventh ends the
// stage with the hero taken away, in the variant of what Kenta carries. Three flowers
// make the crown, the strawberry falls from the desk Kenta bumps into; both gifts are
// dropped anywhere on the scene. With both, the bride rattles at the door, and a tap on
// the door sends the pair off (GOOD). Kenta's walking figure is created by its asset
// name, one per set of gifts, and carried from one turn's move clip to the next.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "src/stage/base/STAGE_BASE.h"
#include "src/stage/base/StageSceneRules.h"

class STAGE_KENTA : public STAGE_BASE {
public:
    static constexpr const char* CLASS_NAME = "STAGE_KENTA";
    static std::vector<std::string> requiredNames();
    static StageScene::Rules sceneRules();

    static constexpr int STAT_KENTA_TURN = 2;
    static constexpr int STAT_END_TAKEN_AWAY = 101;
    static constexpr int STAT_END_SEND_OFF = 201;

    static constexpr int ITEM_STRAWBERRY = 1;
    static constexpr int ITEM_FLOWER = 2;
    static constexpr int ITEM_CROWN = 3;
    static constexpr int TAP_SCHOOL_BAG = 1;
    static constexpr int TAP_WINDOW = 2;
    static constexpr int TAP_FLOWER1 = 3;
    static constexpr int TAP_FLOWER2 = 4;
    static constexpr int TAP_FLOWER3 = 5;
    static constexpr int TAP_DOOR = 6;
    static constexpr int TAP_ITEM_STRAWBERRY = 11;

    static constexpr int RESULT_SH_TAKEN_AWAY = 1;
    static constexpr int RESULT_SH_TAKEN_AWAY_CROWN = 2;
    static constexpr int RESULT_SH_TAKEN_AWAY_STRAWBERRY = 3;
    static constexpr int RESULT_SH_TAKEN_AWAY_FULL = 4;

    static constexpr int SCHOOLBAG_CLOSE = 1;
    static constexpr int SCHOOLBAG_OPEN = 2;
    static constexpr int MAX_TURN = 6;
    static constexpr int TURN_1 = 1;
    static constexpr int TURN_2 = 2;
    static constexpr int MATERIAL_FLOWER_NUM = 3;

    static constexpr const char* LINKAGE_KENTA_WALK = "KentaWalkAnim";
    static constexpr const char* LINKAGE_KENTA_WALK_STRAWBERRY = "KentaWalkStrawberryAnim";
    static constexpr const char* LINKAGE_KENTA_WALK_CROWN = "KentaWalkCrownAnim";
    static constexpr const char* LINKAGE_KENTA_WALK_FULL_EQUIP = "KentaWalkFullEquipAnim";

    STAGE_KENTA();
    ~STAGE_KENTA() override;

    void init() override;
    void playLoop() override { runFrame(); }
    void callBackItemGet(int itemNo) override;
    void remove() override;

    // ---- play state (public: read by tests) ----
    int turnCnt = 0;  // 0 to 6; the seventh ends the stage
    int doorAnimDelayCnt = 0;
    int isHitDesk = 0;
    int isKentaStrawberryEquip = 0;
    int isKentaCrownEquip = 0;
    int isDoorAnimLoop = 0;
    bool isKentaFullEquip() const { return isKentaStrawberryEquip == 1 && isKentaCrownEquip == 1; }

private:
    static const StageChild<STAGE_KENTA> kChildren[];

    void stateStep(int state) override;
    void everyFrame() override;
    void onTap(int tap) override;
    bool onDrop(ItemMC& item) override;
    // A pick-up that, when the bar took the item, moves Kenta on.
    void pickUpAndMove(int itemNo, const rt::DisplayObjectPtr& picture, const rt::DisplayObjectPtr& area);
    void kentaMove();
    void kentaEquipChange();
    void startTakenAway();
    void startSendOff();
    void doorLoop();
    void turnLoop();

    rt::MovieClipPtr dispKentaAnim;
    rt::MovieClipPtr dispKentaWalkAnim;
    rt::MovieClipPtr kentaWalkAnim, kentaWalkStrawberryAnim, kentaWalkCrownAnim, kentaWalkFullEquipAnim;
    rt::MovieClipPtr shTakenAwayEndAnim;
    // Indexed by turn 1..MAX_TURN; entry 0 stays empty.
    std::array<rt::MovieClipPtr, MAX_TURN + 1> kentaMoveAnims{};
    std::array<std::shared_ptr<rt::DisplayObjectContainer>, MAX_TURN + 1> kentaMoveTweens{};
    rt::MovieClipPtr schoolBag, window, door, kentaHitDesk, misKentaGlimpse, clearFade, shSendOff;
    rt::MovieClipPtr endShTakenAway, endShTakenAwayCrown, endShTakenAwayStrawberry, endShTakenAwayFullEquip,
        kentaMoveTurn1, kentaMoveTurn2, kentaMoveTurn3, kentaMoveTurn4, kentaMoveTurn5, kentaMoveTurn6;
    rt::DisplayObjectPtr misalignedDesk, itemStrawberry, hitItemStrawberry, char1, desk1, shChair, itemFlower1,
        itemFlower2, itemFlower3, hitWindow, hitItemFlower1, hitItemFlower2, hitItemFlower3, kentaWalkHolder1,
        kentaWalkHolder2, kentaWalkHolder3, kentaWalkHolder4, kentaWalkHolder5, kentaWalkHolder6;
};
