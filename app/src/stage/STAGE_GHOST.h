#pragma once
// Stage 26: the hero lies fainted on column 2 and his ghost walks along with every pan.
// Column 3 holds the priest and his predecessor's photo, column 1 a sliding window and
// the children. The photo calls up the predecessor's spirit; given to the priest it
// possesses him and he drinks mayonnaise; the mayonnaise sends the children into a mess
// that leaves a vacuum cleaner behind the window; the cleaner sucks in the hero's ghost
// and its filter, put back on the hero, revives him (GOOD). The priest tapped too early,
// the spirit or the mayonnaise given to the hero end the stage BAD.
//
// Spirit events are pairs of clips, a spirit layer (…Ghost) over a body layer (…Entity);
// the in-game photo leaves every spirit out, whatever the stage is doing.
#include <string>
#include <vector>

#include "src/stage/base/MULTI_STAGE_BASE.h"

class STAGE_GHOST : public MULTI_STAGE_BASE {
public:
    static constexpr const char* CLASS_NAME = "STAGE_GHOST";
    static StageScene::Rules sceneRules();
    static std::vector<std::string> requiredNames();

    STAGE_GHOST();

    void init() override;
    void remove() override;
    void advanceMoveAnim() override;
    bool setCameraLeftRightNo(int no) override;
    void changeCameraMoveFlg(int flg) override;
    void startCameraProcess() override;
    void endCameraProcess() override;

    static constexpr int ITEM_PRE_PRIEST_GHOST = 1;
    static constexpr int ITEM_MAYONNAISE = 2;
    static constexpr int ITEM_CLEANER = 3;
    static constexpr int ITEM_FILTER_SH = 4;
    static constexpr int MAX_ITEM = 4;

    static constexpr int STAT_PRE_PRIEST_SUMMON = 1;
    static constexpr int STAT_PRIEST_SEANCE = 2;
    static constexpr int STAT_KIDS_MAYO_MESS = 3;
    static constexpr int STAT_SH_SUCTION = 4;
    static constexpr int STAT_END_BUDDHAHOOD = 101;
    static constexpr int STAT_END_HIJACKED = 102;
    static constexpr int STAT_END_MAYO_DRINK = 103;
    static constexpr int STAT_END_SH_RVIVAL = 201;

    static constexpr int RESULT_BUDDHAHOOD = 1;
    static constexpr int RESULT_HIJACKED = 2;
    static constexpr int RESULT_MAYO_DRINK = 3;

    static constexpr int WINDOW_LEFT = 1;
    static constexpr int WINDOW_RIGHT = 2;

protected:
    void stateStep(int state) override;
    void onTap(int tapCode) override;
    bool onDrop(ItemMC& item) override;

private:
    static constexpr int TAP_PRIEST = 1;
    static constexpr int TAP_PRE_PRIEST_PHOTO = 2;
    static constexpr int TAP_WINDOW = 3;
    static constexpr int TAP_ITEM_PRE_PRIEST = 11;
    static constexpr int TAP_ITEM_MAYONNAISE = 12;
    static constexpr int TAP_ITEM_CLEANER = 13;
    static constexpr int TAP_ITEM_FILTER = 14;
    static constexpr int TAP_ITEM_FILTER_L = 15;
    static constexpr int TAP_ITEM_FILTER_R = 16;

    // An ending pair: its spirit and body layers and its result number.
    struct PairEnding {
        int state;
        rt::MovieClipPtr STAGE_GHOST::*ghost, STAGE_GHOST::*entity;
        int result;
    };
    static const PairEnding* pairEnding(int state);
    static const StageChild<STAGE_GHOST> kChildren[];

    // Whether the cleaner behind the window can be picked up.
    void windowBackItemDispCheck();
    // Both clips of a pair started, and the state entered.
    void startPair(const rt::MovieClipPtr& ghost, const rt::MovieClipPtr& entity, int state);
    // Both clips of a pair stand on their last frames, their label sounds played on the way.
    bool pairDone(const rt::MovieClipPtr& ghost, const rt::MovieClipPtr& entity);
    // The hero's body and his standing ghost give way to the ending pair of `state` on column 2.
    void startBodyEnding(int state, int card, int resultNo);
    void pickUpFilter(int tapCode, const rt::MovieClipPtr& leaningCleaner);

    rt::MovieClipPtr dispShMoveAnim;
    rt::MovieClipPtr dispWindow;
    rt::MovieClipPtr shSuctionGhostAnim, shSuctionEntityAnim;
    int windowWhichOne = WINDOW_LEFT;
    int isPrePriestSummon = 0;
    int isMayoBrought = 0;
    int isMayoMess = 0;
    int isShSuction = 0;
    int endState_ = 0;  // the ending state, kept for a photo taken once it has handed over to the result

    rt::MovieClipPtr shFainting, effectFainting, shGhostLeft, shGhostCenter, shGhostRight, shMoveLtoC, shMoveRtoC,
        shMoveCtoL, shMoveCtoR;
    rt::MovieClipPtr suctionGhostL, suctionGhost, suctionGhostR, suctionEntityL, suctionEntity, suctionEntityR;
    rt::MovieClipPtr priestSit, seanceGhost, seanceEntity, mayoDrinkGhost, mayoDrinkEntity, mayoFeaturedGhost,
        mayoFeaturedEntity, kidsWhatLooking, kidsMayoMess, kidsMayoAfter, itemCleaner, itemMayoEmpty;
    rt::MovieClipPtr prePriestSummon, prePriestGhost, windowLtoR, windowRtoL, leaningCleanerL, leaningCleaner,
        leaningCleanerR;
    rt::MovieClipPtr endBuddhahoodGhost, endBuddhahoodEntity, endHijackedGhost, endHijackedEntity, endMayoDrinkGhost,
        endMayoDrinkEntity, endRevivalGhost, endRevivalEntity;
};
