#pragma once
// Stage 27, the tile break: the start button makes the hero strike whatever set lies on
// the bricks. The outcome is a table of the set (the adult tiles lying there at the
// start, the child tiles offered once the master has had the souvenir, or the souvenir
// crackers themselves), the glove and the stance (feet together, or apart once the hero
// has read the book in the store): only the child tiles struck with the glove and the
// feet apart end well.
#include <string>
#include <vector>

#include "src/stage/base/STAGE_BASE.h"
#include "src/stage/base/StageSceneRules.h"

class STAGE_KAWARA : public STAGE_BASE {
public:
    static constexpr const char* CLASS_NAME = "STAGE_KAWARA";
    static std::vector<std::string> requiredNames();
    static StageScene::Rules sceneRules();

    static constexpr int STAT_MASTER_GREETINGS = 1;
    static constexpr int STAT_SH_BOOK_READING = 2;
    static constexpr int STAT_END_SH_INJURY = 101;
    static constexpr int STAT_END_SH_GET_ANGRY = 102;
    static constexpr int STAT_END_SH_INJURED_LEG = 103;
    static constexpr int STAT_END_SUCCESS = 201;

    static constexpr int ITEM_GLOVE = 1;
    static constexpr int ITEM_TILE_CRACKERS = 2;
    static constexpr int ITEM_TILE_ADULT = 3;
    static constexpr int ITEM_TILE_CHILD = 4;
    static constexpr int ITEM_BOOK = 5;

    static constexpr int TAP_INVENTORY_STORAGE = 1;
    static constexpr int TAP_ITEM_GLOVE = 11;
    static constexpr int TAP_ITEM_TILE_CRACKERS = 12;
    static constexpr int TAP_ITEM_TILE = 13;
    static constexpr int TAP_ITEM_TILE_CHILD = 14;
    static constexpr int TAP_ITEM_BOOK = 15;

    static constexpr int RESULT_ADULT_TILE_NO_GLOVE = 1;
    static constexpr int RESULT_ADULT_TILE = 2;
    static constexpr int RESULT_CHILD_TILE_NO_GLOVE = 3;
    static constexpr int RESULT_CRACKERS_NO_GLOVE = 4;
    static constexpr int RESULT_CRACKERS = 5;
    static constexpr int RESULT_INJURED_LEG = 6;

    static constexpr int INVENTORY_CLOSE = 1;
    static constexpr int INVENTORY_OPEN = 2;

    STAGE_KAWARA();

    void init() override;
    void playLoop() override { runFrame(); }
    bool goToStartGame() override;
    void remove() override;

    // ---- play state (public: read by tests and the headless checks) ----
    int setTiles = ITEM_TILE_ADULT;  // the item number of the set on the bricks, 0 when empty
    int isShEquipGlove = 0;
    int isShFeetOpening = 0;
    int isMasterMove = 0;

private:
    void stateStep(int state) override;
    void onTap(int tap) override;
    bool onDrop(ItemMC& item) override;
    static const StageChild<STAGE_KAWARA> kChildren[];
    static constexpr const char* USE_ITEM_SH = "hitArea_useItemSh";
    static constexpr const char* USE_TILE_BRICK = "hitArea_useTileBrick";
    static constexpr const char* USE_CRACKERS_MASTER = "hitArea_useCrackersMaster";

    void putOnBricks(int itemNo, const rt::MovieClipPtr& picture, const char* sound);
    void startGreetings();
    void startReading();
    void greetingsEnd();
    void readingEnd();
    // The stance picks one of a clip's two drawings.
    rt::MovieClipPtr byStance(const rt::MovieClipPtr& feetClosed, const rt::MovieClipPtr& feetOpening) const;
    rt::MovieClipPtr worriedMother() const;

    rt::MovieClipPtr dispMother, dispMaster, dispStackedTiles, dispEquipGlove;
    rt::MovieClipPtr shInjuryEndAnim, shAngryEndAnim;
    rt::MovieClipPtr bricks, shFeetClosed, shFeetOpening, equipGloveFeetClosed, equipGloveFeetOpening,
        motherSittingSouvenir, motherSitting, masterStanding, masterAfterGreetings, stackedTilesAdult, stackedTilesChild,
        stackedTilesRiceCrackers, tileInventoryStorage;
    rt::MovieClipPtr shBookReading, groveAdultTileFeetClosed, groveAdultTileFeetOpening, groveCrackersFeetClosed,
        groveCrackersFeetOpening, motherAnxiety, motherAnxietySouvenir, masterGreetings, masterUnBreakBeforeMove,
        masterUnBreakAfterMove, masterBreakAfterMove, endAdultTileFeetClosed, endAdultTileFeetOpening,
        endChildTileFeetClosed, endChildTileFeetOpening, endCrackersFeetClosed, endCrackersFeetOpening, endShInjuredLeg,
        endShSuccess;
    rt::DisplayObjectPtr equipGloveReading, tileInventoryChild, tileInventoryChildBecomeLess, tileCrackers, itemGlove,
        itemBook;
    rt::DisplayObjectPtr hitTileInventoryStorage, hitItemGlove, hitItemGloveSh, hitItemTileCrackers, hitItemTile,
        hitItemTileChild, hitItemBook;
};
