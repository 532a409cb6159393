/*
 * Runs a puzzle spread over two camera columns. sceneRules() places the tap areas and drop targets
 * on their columns, while kChildren prepares the clips and pictures. A tap or a drop starts a
 * reaction or an ending, and stateStep() waits for its clip before it moves on. The remote passes
 * through two states in a row before control returns; the newspaper needs only one. The losing
 * endings share a single state, with shLoseEndAnim and resultType telling them apart.
 */
#include "src/stage/STAGE_GCAKE.h"

#include "Main.h"
#include "src/game/ItemMC.h"
#include "tessary/core/Log.h"

// A tap row joins a code, an area name and a column, and a drop row a target and its column. None
// of these areas stands in kChildren, so a new one needs its row here.
StageScene::Rules STAGE_GCAKE::sceneRules() {
    constexpr int CAMERA_1 = ConstantTag::CAMERA_1, CAMERA_2 = ConstantTag::CAMERA_2;
    return {.taps = {{TAP_NEWSPAPER, "hitArea_newspaper", CAMERA_2},
                     {TAP_CAKE, "hitArea_cake", CAMERA_1},
                     {TAP_ITEM_REMOCON, "hitArea_itemRemocon", CAMERA_2},
                     {TAP_ITEM_CRAYON, "hitArea_itemCrayon", CAMERA_2},
                     {TAP_ITEM_INSECTICIDE, "hitArea_itemInsecticide", CAMERA_1},
                     {TAP_ITEM_DETERGENT, "hitArea_itemDetergent", CAMERA_1}},
            .drops = {{USE_ITEM_SH, CAMERA_1}, {USE_REMOCON_SCREEN, CAMERA_2}},
            // The sounds played as a clip starts; its labels do not play them again.
            .codeSounds = {{"SE_REACTION", "anim_brotherNoticeTv"},
                           {"SE_PAPER", "anim_newspaperFlip"},
                           {"SE_HERO_PROGRAM", "anim_tvTurnOn"},
                           {"SE_HAVE", "endAnim_cakeRuined"},
                           {"SE_HAVE", "endAnim_gCrushedBack"},
                           {"SE_HAVE", "endAnim_motherSummon"}}};
}

using S = STAGE_GCAKE;
using enum Prep;
const StageChild<S> S::kChildren[] = {
    {"dummy"}, {"mc_dummy2"}, {"mc_fade", Fade}, {"mc_bg", Still}, {"mc_shStandStill", Still, &S::dispSh},
    {"mc_kitchen", Still}, {"mc_kitchenRack", Still}, {"mc_rug", Still}, {"mc_cakeShelf", Still},
    {"mc_cake", Still, &S::cake}, {"mc_tv", Still}, {"mc_tvScreen", Still, &S::tvScreen}, {"mc_shelf", Still},
    {"mc_sketchbook", Still}, {"mc_table", Still}, {"mc_itemRemocon", Hidden, &S::itemRemocon},
    {"mc_itemCrayon", Hidden, &S::itemCrayon}, {"mc_itemInsecticide", Still, &S::itemInsecticide},
    {"mc_itemDetergent", Still, &S::itemDetergent}, {"anim_brotherPainting", Playing, &S::brotherPainting},
    {"anim_gStandStill", Playing, &S::gStandStill}, {"anim_brotherNoticeTv", Stopped, &S::brotherNoticeTv},
    {"anim_tvTurnOn", Stopped, &S::tvTurnOn}, {"endAnim_shFaceMosaic", Stopped, &S::endFaceMosaic},
    {"endAnim_cakeRuined", Stopped, &S::endCakeRuined}, {"endAnim_gCrushedBack", Stopped, &S::endCrushedBack},
    {"endAnim_motherSummon", Stopped, &S::endMotherSummon}, {"anim_newspaperFlip", Resting, &S::newspaperFlip}};

// The names are gathered from both tables, because neither of them lists the whole stage.
std::vector<std::string> STAGE_GCAKE::requiredNames() { return withRuleNames(namesOf(kChildren), sceneRules()); }

STAGE_GCAKE::STAGE_GCAKE() : MULTI_STAGE_BASE(CLASS_NAME, requiredNames(), sceneRules(), MAX_ITEM) {}

void STAGE_GCAKE::init() {
    initScene(kChildren);
    // The table hides the pictures of these two items, but their tap areas come from the rules and
    // have to be switched off separately. Left on, the remote could be taken before the newspaper
    // is turned.
    for (int area : {TAP_ITEM_REMOCON, TAP_ITEM_CRAYON}) showTapArea(area, false);
    logStage("init() @ 開始。");
}

void STAGE_GCAKE::stateStep(int state) {
    switch (state) {
        case STAT_NEWSPAPER_FLIP:
            if (watchClip(newspaperFlip)) endReaction();
            return;
        case STAT_TV_TURN_ON:
            // Once the television clip is over, the state goes straight on to the brother's clip
            // without endReaction(), so the two play as one reaction.
            if (!watchClip(tvTurnOn)) return;
            stopAnim(brotherPainting);
            playSe("SE_REACTION");
            // The arrows stay hidden until the brother has turned round.
            startReaction(brotherNoticeTv, STAT_BROTHER_NOTICE_TV, false);
            return;
        case STAT_BROTHER_NOTICE_TV:
            if (!watchClip(brotherNoticeTv)) return;
            // The crayon's picture and its tap area were both hidden at the start and have to
            // appear together, or it would be seen without being reachable.
            itemCrayon->setVisible(true);
            showTapArea(TAP_ITEM_CRAYON);
            logStage("stateStep() @ クレヨンが置かれた。");
            endReaction();
            return;
        case STAT_END_SH_LOSE: watchEnding(shLoseEndAnim, ConstantTag::RESULT_BAD, resultType); return;
        case STAT_END_MOTHER_SUMMON: watchEnding(endMotherSummon, ConstantTag::RESULT_GOOD, 1); return;
        default:
            return;
    }
}

void STAGE_GCAKE::startShEnding(const rt::MovieClipPtr& endClip, int card, int state, int resultNo) {
    stopAnim(dispSh);
    stopAnim(gStandStill);
    // Set before the state starts, since the frame step watches the losing clip through this
    // pointer. The good ending is watched through endMotherSummon and leaves the pointer alone.
    if (state == STAT_END_SH_LOSE) shLoseEndAnim = endClip;
    startEnding(endClip, card, state, resultNo);
    logStage("ending @ " + endClip->name());
}

void STAGE_GCAKE::onTap(int tapCode) {
    switch (tapCode) {
        case TAP_NEWSPAPER:
            startReaction(newspaperFlip, STAT_NEWSPAPER_FLIP);
            playSe("SE_PAPER");
            // The area goes off for good, so the newspaper turns only once. A second turn would
            // run the lines below again and show the remote even after it had been picked up.
            showTapArea(TAP_NEWSPAPER, false);
            itemRemocon->setVisible(true);
            showTapArea(TAP_ITEM_REMOCON);
            break;
        case TAP_CAKE:
            startShEnding(endFaceMosaic, ConstantTag::STICKER_BAD1, STAT_END_SH_LOSE, RESULT_FACE_MOSAIC);
            break;
        case TAP_ITEM_REMOCON:
            // The rules own the tap areas, so no member holds them and tapAreaOf() looks them up
            // by code.
            pickUpItem(ITEM_REMOCON, itemRemocon, tapAreaOf(TAP_ITEM_REMOCON));
            break;
        case TAP_ITEM_CRAYON:
            pickUpItem(ITEM_CRAYON, itemCrayon, tapAreaOf(TAP_ITEM_CRAYON));
            break;
        case TAP_ITEM_INSECTICIDE:
            pickUpItem(ITEM_INSECTICIDE, itemInsecticide, tapAreaOf(TAP_ITEM_INSECTICIDE));
            break;
        case TAP_ITEM_DETERGENT:
            pickUpItem(ITEM_DETERGENT, itemDetergent, tapAreaOf(TAP_ITEM_DETERGENT));
            break;
        default:
            break;
    }
}

bool STAGE_GCAKE::onDrop(ItemMC& item) {
    switch (item.itemNo()) {
        case ITEM_REMOCON:
            if (!isDropOn(USE_REMOCON_SCREEN, item)) return false;
            tvScreen->setVisible(false);
            startReaction(tvTurnOn, STAT_TV_TURN_ON);
            playSe("SE_HERO_PROGRAM");
            return true;
        case ITEM_CRAYON:
            // Crayon, insecticide and detergent share this one target on column 1, so the item
            // number alone decides which ending follows.
            if (!isDropOn(USE_ITEM_SH, item)) return false;
            startShEnding(endMotherSummon, ConstantTag::STICKER_GOOD, STAT_END_MOTHER_SUMMON);
            playSe("SE_HAVE");
            return true;
        case ITEM_INSECTICIDE:
            if (!isDropOn(USE_ITEM_SH, item)) return false;
            // Only the insecticide takes the cake's picture off the stage; the other endings leave
            // it standing.
            cake->setVisible(false);
            startShEnding(endCakeRuined, ConstantTag::STICKER_BAD2, STAT_END_SH_LOSE, RESULT_CAKE_RUINED);
            playSe("SE_HAVE");
            return true;
        case ITEM_DETERGENT:
            if (!isDropOn(USE_ITEM_SH, item)) return false;
            startShEnding(endCrushedBack, ConstantTag::STICKER_BAD3, STAT_END_SH_LOSE, RESULT_CRUSHED_BACK);
            playSe("SE_HAVE");
            return true;
        default:
            return false;
    }
}

void STAGE_GCAKE::remove() {
    // This is an extra reference to one of the losing clips and not a row of kChildren, so it is
    // dropped here before the base class clears up.
    shLoseEndAnim.reset();
    MULTI_STAGE_BASE::remove();
}
