#pragma once
// Stage 3, the thinning hair: the magnifying glass on the hero opens a speech bubble
// with one hair root; each tap grows it one step, and once the third step has finished
// his hair comes back (GOOD). The loose hair, the clippers and the hair-growth agent
// from the refrigerator, given to him, end badly.
#include <array>
#include <string>
#include <vector>

#include "src/stage/base/STAGE_BASE.h"
#include "src/stage/base/StageSceneRules.h"

class STAGE_HAGE : public STAGE_BASE {
public:
    static constexpr const char* CLASS_NAME = "STAGE_HAGE";
    static std::vector<std::string> requiredNames();
    static StageScene::Rules sceneRules();

    static constexpr int STAT_HAIR_GROWTH = 1;
    static constexpr int STAT_END_HAIR_BAD = 101;
    static constexpr int STAT_END_HAIR_BACK = 201;

    static constexpr int ITEM_CLIPPERS = 1;
    static constexpr int ITEM_HAIR = 2;
    static constexpr int ITEM_MAGNIFYING_GLASS = 3;
    static constexpr int ITEM_HAIR_GROWTH_AGENT = 4;
    static constexpr int ITEM_MAX = 4;

    static constexpr int TAP_REFRIGERATOR_DOOR = 1;
    static constexpr int TAP_HAIR_ROOT = 2;
    static constexpr int TAP_ITEM_CLIPPERS = 11;
    static constexpr int TAP_ITEM_HAIR = 12;
    static constexpr int TAP_ITEM_MAGNIFYING_GLASS = 13;
    static constexpr int TAP_ITEM_HAIR_GROWTH_AGENT = 14;

    static constexpr int RESULT_SH_WASTE = 1;
    static constexpr int RESULT_SH_MONK = 2;
    static constexpr int RESULT_SH_GROWN_LOT_HAIR = 3;

    static constexpr int DOOR_CLOSE = 1;
    static constexpr int DOOR_OPEN = 2;
    static constexpr int MAX_HAIR_ROOT = 4;  // the growth step at which the hair comes back

    STAGE_HAGE();
    ~STAGE_HAGE() override;

    void init() override;
    void playLoop() override { runFrame(); }
    void remove() override;

    int hairStat = 1;

private:
    static const StageChild<STAGE_HAGE> kChildren[];

    void stateStep(int state) override;
    void onTap(int tap) override;
    bool onDrop(ItemMC& item) override;
    void growHairRoot();
    void hairGrowthLoop();
    void startBadEnd(const rt::MovieClipPtr& endClip, int resultNo, int card, const char* sound);
    // Clippers never picked up end on the floor when the hero gives up or lets go.
    void leaveClippers();

    rt::MovieClipPtr dispHairRootAnim;
    rt::MovieClipPtr hairBadEndAnim;
    std::array<rt::MovieClipPtr, MAX_HAIR_ROOT + 1> hairRootAnims{};  // 2..4; 1 is the root inside the bubble
    rt::MovieClipPtr shStand, shHairBack, refrigeratorDoor, hairSpeechBubble, endHairBack, hairRoot1, hairRoot2,
        hairRoot3, hairRoot4, endShWaste, endShToMonk, endShGrownLotHair;
    rt::DisplayObjectPtr itemMagnifyingGlass, itemHair, itemClippers, itemHairGrowthAgent, placedOnFloorClippers;
    rt::DisplayObjectPtr hitTapShHairRoot, hitItemClippers, hitItemHair, hitItemMagnifyingGlass, hitItemHairGrowthAgent,
        hitUseItemSh;
};
