#pragma once
// Stage 10: a cockroach stands beside the hero and his cake (column 1); on column 2 his
// brother paints beside a newspaper and a television that is off. Under the newspaper
// lies the remote; on the television it makes the brother turn round and leave his
// crayon, and the crayon given to the hero calls mother (GOOD). Tapping the cake, or
// giving the hero the insecticide or the detergent, ends the stage BAD.
#include <string>
#include <vector>

#include "src/stage/base/MULTI_STAGE_BASE.h"

class STAGE_GCAKE : public MULTI_STAGE_BASE {
public:
    static constexpr const char* CLASS_NAME = "STAGE_GCAKE";
    static StageScene::Rules sceneRules();
    static std::vector<std::string> requiredNames();

    STAGE_GCAKE();

    void init() override;
    void remove() override;

    static constexpr int ITEM_REMOCON = 1;
    static constexpr int ITEM_CRAYON = 2;
    static constexpr int ITEM_INSECTICIDE = 3;
    static constexpr int ITEM_DETERGENT = 4;
    static constexpr int MAX_ITEM = 4;

    static constexpr int STAT_NEWSPAPER_FLIP = 1;
    static constexpr int STAT_TV_TURN_ON = 2;
    static constexpr int STAT_BROTHER_NOTICE_TV = 3;
    static constexpr int STAT_END_SH_LOSE = 101;
    static constexpr int STAT_END_MOTHER_SUMMON = 201;

    static constexpr int RESULT_FACE_MOSAIC = 1;
    static constexpr int RESULT_CAKE_RUINED = 2;
    static constexpr int RESULT_CRUSHED_BACK = 3;

protected:
    void stateStep(int state) override;
    void onTap(int tapCode) override;
    bool onDrop(ItemMC& item) override;

private:
    static constexpr int TAP_NEWSPAPER = 1;
    static constexpr int TAP_CAKE = 2;
    static constexpr int TAP_ITEM_REMOCON = 11;
    static constexpr int TAP_ITEM_CRAYON = 12;
    static constexpr int TAP_ITEM_INSECTICIDE = 13;
    static constexpr int TAP_ITEM_DETERGENT = 14;

    static const StageChild<STAGE_GCAKE> kChildren[];
    static constexpr const char* USE_ITEM_SH = "hitArea_useItemSh";
    static constexpr const char* USE_REMOCON_SCREEN = "hitArea_useRemoconScreen";

    // The hero and the cockroach give way to the ending clip.
    void startShEnding(const rt::MovieClipPtr& endClip, int card, int state, int resultNo = 0);

    rt::MovieClipPtr shLoseEndAnim, cake, tvScreen, itemRemocon, itemCrayon, itemInsecticide, itemDetergent,
        brotherPainting, gStandStill, brotherNoticeTv, tvTurnOn, endFaceMosaic, endCakeRuined, endCrushedBack,
        endMotherSummon, newspaperFlip;
};
