#pragma once
// Stage 16: a school's potato field. Column 1 holds the squatting hero, three seedlings
// and the locked warehouse; column 2 Akira and Yuto with a strange seedling at Akira's
// feet, the headmaster seen from behind and a window. The small or the worm-eaten
// seedling, or the big one dug by hand, end the stage BAD; the big one dug with the
// scoop is GOOD. Akira pulling the strange seedling (a gag that earns the NETA card
// with whatever ending follows) frees the big seedling; with the window open as well
// the headmaster turns round, his wig drops the warehouse key, and the warehouse holds
// the scoop.
#include <string>
#include <vector>

#include "src/stage/base/MULTI_STAGE_BASE.h"

class STAGE_IMOHORI : public MULTI_STAGE_BASE {
public:
    static constexpr const char* CLASS_NAME = "STAGE_IMOHORI";
    static StageScene::Rules sceneRules();
    static std::vector<std::string> requiredNames();

    STAGE_IMOHORI();

    void init() override;
    void remove() override;

    static constexpr int ITEM_KEY = 1;
    static constexpr int ITEM_SCOOP = 2;
    static constexpr int MAX_ITEM = 2;

    static constexpr int STAT_WINDOW_MOVE = 1;
    static constexpr int STAT_AKIRA_PULLED_OUT = 2;
    static constexpr int STAT_HEADMASTER_NOTICE = 3;
    static constexpr int STAT_HEADMASTER_WIG_FALL = 4;
    static constexpr int STAT_END_BAD = 101;
    static constexpr int STAT_END_GET_BIG_POTATO = 201;

    static constexpr int RESULT_BAD_WORM = 1;
    static constexpr int RESULT_BAD_SMALL = 2;
    static constexpr int RESULT_BAD_BIG = 3;
    // The gag card, reserved in mid-play.
    static constexpr int STICKER_NETA1 = 5;

    // ---- play state ----
    int isWindowOpen = 0;
    int isAkiraPulledOut = 0;
    int isHeadmasterSee = 0;
    int isFallKey = 0;
    int isShHaveScoop = 0;

protected:
    void stateStep(int state) override;
    void onTap(int tapCode) override;
    bool onDrop(ItemMC& item) override;

private:
    static constexpr int TAP_SEEDLING_SMALL = 1;
    static constexpr int TAP_SEEDLING_WORM = 2;
    static constexpr int TAP_SEEDLING_BIG = 3;
    static constexpr int TAP_SEEDLING_STRANGE = 4;
    static constexpr int TAP_WAREHOUSE_DOOR = 5;
    static constexpr int TAP_WINDOW = 6;
    static constexpr int TAP_WIG = 7;
    static constexpr int TAP_ITEM_KEY = 11;
    static constexpr int TAP_ITEM_SCOOP = 12;

    void startHeadmasterNotice();
    // A seedling dug up by hand (or by the scoop held, for the small and worm-eaten).
    void digBad(const rt::MovieClipPtr& seedling, const rt::MovieClipPtr& endClip, int resultNo, int card);
    void tapWindow();

    static constexpr const char* USE_KEY_WAREHOUSE = "hitArea_useKeyWarehouse";
    static constexpr const char* USE_SCOOP_SH = "hitArea_useScoopSh";
    static const StageChild<STAGE_IMOHORI> kChildren[];

    rt::MovieClipPtr dispHeadmaster, windowAnim, wigFallAnim, dispEndAnim;
    rt::MovieClipPtr shSquatHaveScoop, headmasterStand, wig, seedlingSmall, seedlingWorm, seedlingBig, seedlingStrange,
        stungScoop, itemScoop, itemKey, doorNotOpen, windowOpen, akiraPulledOut, headmasterNotice, wigFall,
        wigFallNoKey, doorOpen, windowClose, endWorm, endSmall, endBig, endBigPotato;
};
