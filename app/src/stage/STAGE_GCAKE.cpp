#include "src/stage/STAGE_GCAKE.h"

#include "Main.h"
#include "src/game/ItemMC.h"
#include "tessary/core/Log.h"

StageScene::Rules STAGE_GCAKE::sceneRules() {
    constexpr int CAMERA_1 = ConstantTag::CAMERA_1, CAMERA_2 = ConstantTag::CAMERA_2;
    return {.taps = {{TAP_NEWSPAPER, "hitArea_newspaper", CAMERA_2},
                     {TAP_CAKE, "hitArea_cake", CAMERA_1},
                     {TAP_ITEM_REMOCON, "hitArea_itemRemocon", CAMERA_2},
                     {TAP_ITEM_CRAYON, "hitArea_itemCrayon", CAMERA_2},
                     {TAP_ITEM_INSECTICIDE, "hitArea_itemInsecticide", CAMERA_1},
                     {TAP_ITEM_DETERGENT, "hitArea_itemDetergent", CAMERA_1}},
            .drops = {{"hitArea_useItemSh", CAMERA_1}, {"hitArea_useRemoconScreen", CAMERA_2}}};
}

std::vector<std::string> STAGE_GCAKE::requiredNames() {
    return withRuleNames({"dummy", "mc_dummy2", "mc_fade", "mc_bg", "mc_shStandStill", "mc_kitchen",
                          "mc_kitchenRack", "mc_rug", "mc_cakeShelf", "mc_cake", "mc_tv", "mc_tvScreen", "mc_shelf",
                          "mc_sketchbook", "mc_table", "mc_itemRemocon", "mc_itemCrayon", "mc_itemInsecticide",
                          "mc_itemDetergent", "anim_brotherPainting", "anim_brotherNoticeTv", "anim_gStandStill",
                          "anim_newspaperFlip", "anim_tvTurnOn", "endAnim_shFaceMosaic", "endAnim_cakeRuined",
                          "endAnim_gCrushedBack", "endAnim_motherSummon"},
                         sceneRules());
}

STAGE_GCAKE::STAGE_GCAKE() : MULTI_STAGE_BASE(CLASS_NAME, requiredNames(), sceneRules(), MAX_ITEM) {}

void STAGE_GCAKE::init() {
    initScene();
    stillPictures({"mc_bg", "mc_shStandStill", "mc_kitchen", "mc_kitchenRack", "mc_rug", "mc_cakeShelf", "mc_cake",
                   "mc_tv", "mc_tvScreen", "mc_shelf", "mc_sketchbook", "mc_table", "mc_itemRemocon",
                   "mc_itemCrayon", "mc_itemInsecticide", "mc_itemDetergent"});
    startAnims({"anim_brotherPainting", "anim_gStandStill"});
    stopAnims({"anim_brotherNoticeTv", "anim_tvTurnOn", "endAnim_shFaceMosaic", "endAnim_cakeRuined",
               "endAnim_gCrushedBack", "endAnim_motherSummon"});
    setStopAnim(clip("anim_newspaperFlip"), true);
    dispSh = clip("mc_shStandStill");
    hideChildren({"mc_itemRemocon", "mc_itemCrayon", "hitArea_itemRemocon", "hitArea_itemCrayon"});
    logStage("init() @ 開始。");
}

void STAGE_GCAKE::stateStep(int state) {
    switch (state) {
        case STAT_NEWSPAPER_FLIP: {
            auto flip = clip("anim_newspaperFlip");
            labelSound(flip);
            if (atLastFrame(flip)) endReaction();
            return;
        }
        case STAT_TV_TURN_ON: {
            auto tv = clip("anim_tvTurnOn");
            labelSound(tv);
            if (!atLastFrame(tv)) return;
            stopAnim(clip("anim_brotherPainting"));
            playSe("SE_REACTION");
            // The arrows stay hidden until the brother has turned round.
            startReaction(clip("anim_brotherNoticeTv"), STAT_BROTHER_NOTICE_TV, false);
            return;
        }
        case STAT_BROTHER_NOTICE_TV: {
            auto notice = clip("anim_brotherNoticeTv");
            labelSound(notice);
            if (!atLastFrame(notice)) return;
            showChild("mc_itemCrayon");
            showChild("hitArea_itemCrayon");
            logStage("stateStep() @ クレヨンが置かれた。");
            endReaction();
            return;
        }
        case STAT_END_SH_LOSE:
            labelSound(shLoseEndAnim);
            endAtLastFrame(shLoseEndAnim, ConstantTag::RESULT_BAD, resultType);
            return;
        case STAT_END_MOTHER_SUMMON: {
            auto summon = clip("endAnim_motherSummon");
            labelSound(summon);
            endAtLastFrame(summon, ConstantTag::RESULT_GOOD, 1);
            return;
        }
        default:
            return;
    }
}

void STAGE_GCAKE::startShEnding(const char* endClip, int card, int state, int resultNo) {
    stopAnim(dispSh);
    stopAnim(clip("anim_gStandStill"));
    auto mc = clip(endClip);
    if (state == STAT_END_SH_LOSE) shLoseEndAnim = mc;
    startEnding(mc, card, state, resultNo);
    logStage(std::string("ending @ ") + endClip);
}

void STAGE_GCAKE::onTap(int tapCode) {
    switch (tapCode) {
        case TAP_NEWSPAPER:
            startReaction(clip("anim_newspaperFlip"), STAT_NEWSPAPER_FLIP);
            playSe("SE_PAPER");
            showChild("hitArea_newspaper", false);
            showChild("mc_itemRemocon");
            showChild("hitArea_itemRemocon");
            break;
        case TAP_CAKE:
            startShEnding("endAnim_shFaceMosaic", ConstantTag::STICKER_BAD1, STAT_END_SH_LOSE, RESULT_FACE_MOSAIC);
            break;
        case TAP_ITEM_REMOCON:
            pickUpItem(ITEM_REMOCON, "mc_itemRemocon", "hitArea_itemRemocon");
            break;
        case TAP_ITEM_CRAYON:
            pickUpItem(ITEM_CRAYON, "mc_itemCrayon", "hitArea_itemCrayon");
            break;
        case TAP_ITEM_INSECTICIDE:
            pickUpItem(ITEM_INSECTICIDE, "mc_itemInsecticide", "hitArea_itemInsecticide");
            break;
        case TAP_ITEM_DETERGENT:
            pickUpItem(ITEM_DETERGENT, "mc_itemDetergent", "hitArea_itemDetergent");
            break;
        default:
            break;
    }
}

bool STAGE_GCAKE::onDrop(ItemMC& item) {
    switch (item.itemNo()) {
        case ITEM_REMOCON:
            if (!isDropOn("hitArea_useRemoconScreen", item)) return false;
            showChild("mc_tvScreen", false);
            startReaction(clip("anim_tvTurnOn"), STAT_TV_TURN_ON);
            playSe("SE_HERO_PROGRAM");
            return true;
        case ITEM_CRAYON:
            if (!isDropOn("hitArea_useItemSh", item)) return false;
            startShEnding("endAnim_motherSummon", ConstantTag::STICKER_GOOD, STAT_END_MOTHER_SUMMON);
            playSe("SE_HAVE");
            return true;
        case ITEM_INSECTICIDE:
            if (!isDropOn("hitArea_useItemSh", item)) return false;
            showChild("mc_cake", false);
            startShEnding("endAnim_cakeRuined", ConstantTag::STICKER_BAD2, STAT_END_SH_LOSE, RESULT_CAKE_RUINED);
            playSe("SE_HAVE");
            return true;
        case ITEM_DETERGENT:
            if (!isDropOn("hitArea_useItemSh", item)) return false;
            startShEnding("endAnim_gCrushedBack", ConstantTag::STICKER_BAD3, STAT_END_SH_LOSE, RESULT_CRUSHED_BACK);
            playSe("SE_HAVE");
            return true;
        default:
            return false;
    }
}

void STAGE_GCAKE::remove() {
    shLoseEndAnim = nullptr;
    MULTI_STAGE_BASE::remove();
}
