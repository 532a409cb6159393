#pragma once
// Stage 22: the hero is locked in a cage on column 2 beside a spoon and a floor of stone
// tiles; on column 1 his friend Akira hides by the closed break-room door. The uniform
// from the break room makes Akira the guard while the real guard goes on his break (the
// camera goes to the cage with Akira); the spoon given to the guard on his break makes him
// eat and fall asleep by the key, and the key given to the hero frees him (GOOD). The
// floor tiles, the spoon given to the hero, or Akira tapped before he wears the uniform
// end the stage BAD.
#include <string>
#include <vector>

#include "src/stage/base/MULTI_STAGE_BASE.h"

class STAGE_PRISON : public MULTI_STAGE_BASE {
public:
    static constexpr const char* CLASS_NAME = "STAGE_PRISON";
    static StageScene::Rules sceneRules();
    static std::vector<std::string> requiredNames();

    STAGE_PRISON();

    void init() override;
    void remove() override;

    static constexpr int ITEM_SPOON = 1;
    static constexpr int ITEM_KEY = 2;
    static constexpr int ITEM_UNIFORM = 3;
    static constexpr int MAX_ITEM = 3;

    static constexpr int STAT_AKIRA_APPEARS = 1;
    static constexpr int STAT_PRISON_GUARD_EAT = 2;
    static constexpr int STAT_END_JUMP_INTO_TILES1 = 101;
    static constexpr int STAT_END_JUMP_INTO_TILES2 = 102;
    static constexpr int STAT_END_DIGS_INTO_WALL1 = 103;
    static constexpr int STAT_END_DIGS_INTO_WALL2 = 104;
    static constexpr int STAT_END_AKIRA_GET_CAUGHT = 105;
    static constexpr int STAT_END_SH_ESCAPE1 = 201;
    static constexpr int STAT_END_SH_ESCAPE2 = 202;

    static constexpr int RESULT_JUMP_INTO_TILES = 1;
    static constexpr int RESULT_DIGS_INTO_WALL_FOUND_OUT = 2;
    static constexpr int RESULT_DIGS_INTO_WALL_AKIRA = 3;
    static constexpr int RESULT_AKIRA_GET_CAUGHT = 4;

    // ---- play state (public: read by tests) ----
    int isAkiraEquipCostume = 0;
    int isAKiraComeToRescue = 0;
    int isPrisonGuardBreakTime = 0;

protected:
    void stateStep(int state) override;
    void onTap(int tapCode) override;
    bool onDrop(ItemMC& item) override;
    void onFadeDelayEnd(int from) override;

private:
    static constexpr int TAP_TILES = 1;
    static constexpr int TAP_BREAK_ROOM_DOOR = 2;
    static constexpr int TAP_AKIRA = 3;
    static constexpr int TAP_ITEM_SPOON = 11;
    static constexpr int TAP_ITEM_KEY = 12;
    static constexpr int TAP_ITEM_UNIFORM = 13;

    static constexpr int DOOR_CLOSE = 1;
    static constexpr int DOOR_OPEN = 2;

    // Both label pans towards the cage, in frames at constant speed.
    static constexpr int CAGE_PAN_FRAMES = 87;

    void startJumpIntoTiles();
    void startAkiraGetCaught();
    void startDigsIntoWall();
    void startEscape();
    void giveUniform();
    void giveSpoonToGuard();

    static constexpr const char* USE_ITEM_SH = "hitArea_useItemSh";
    static constexpr const char* USE_KEY_SH = "hitArea_useKeySh";
    static constexpr const char* USE_UNIFORM_AKIRA = "hitArea_useUniformAkira";
    static constexpr const char* USE_SPOON_GUARD = "hitArea_useSpoonPrisonSecurity";
    static constexpr const char* AKIRA_APPEARS = "anim_akiraAppears";
    static constexpr const char* END_AKIRA_CAUGHT = "endAnim_akiraGetCaught";
    static constexpr const char* END_JUMP_1 = "endAnim_jumpIntoTiles1";
    static constexpr const char* END_JUMP_2 = "endAnim_jumpIntoTiles2";
    static constexpr const char* END_DIG_1 = "endAnim_digsIntoWall1";
    static constexpr const char* END_ESCAPE_1 = "endAnim_shEscape1";
    static const StageChild<STAGE_PRISON> kChildren[];

    rt::MovieClipPtr dispPrisonGuard;
    rt::MovieClipPtr digsIntoWallEndAnim;
    rt::MovieClipPtr shCaughtHand, shAkiraAppears, akiraSeeOff, floorTiles, crackWall, cage, cageDoor, breakRoomDoor,
        itemSpoon, itemUniform, akiraAppears, akiraSearchesKeys, guardSearchesSpoon, guardEat, guardSleep, itemKey;
    rt::MovieClipPtr endJump1, endJump2, endDig1, endDig2, endDigFoundOut, endAkiraCaught, endEscape1, endEscape2;
};
