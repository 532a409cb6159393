/*
 * Runs the tile-breaking stage as a small state machine around one strike. While the stage waits
 * in STAT_RECEPTION, taps collect things and drops change three facts: which set lies on the
 * bricks (setTiles), whether the glove is worn (isShEquipGlove) and how the hero stands
 * (isShFeetOpening). Giving the crackers to the master or the book to the hero plays a clip, and
 * stateStep returns to reception when it has run out. goToStartGame then reads the three facts,
 * starts the matching clips and enters an ending state. The disp pointers name the picture now
 * shown for each figure, so a change hides the old one, moves the pointer and shows the new one.
 */
#include "src/stage/STAGE_KAWARA.h"

#include "Main.h"
#include "lib/SoundMaster.h"
#include "src/game/ItemMC.h"
#include "tessary/core/Log.h"

namespace {
// Gives the wording for the log lines only. The value 0, meaning empty bricks, falls through to
// the default.
const char* tilesName(int itemNo) {
    switch (itemNo) {
        case STAGE_KAWARA::ITEM_TILE_ADULT: return "大人用の瓦";
        case STAGE_KAWARA::ITEM_TILE_CHILD: return "子供用の瓦";
        case STAGE_KAWARA::ITEM_TILE_CRACKERS: return "瓦せんべい";
        default: return "なし";
    }
}

}  // namespace

using S = STAGE_KAWARA;
using enum Prep;
// The glove's two tap areas share one code.
const StageChild<S> S::kChildren[] = {
    {"mc_fade", Fade}, {"mc_bg", Still}, {"mc_bricks", Still, &S::bricks}, {"mc_poster", Still},
    {"mc_tileInventoryAdult", Still}, {"mc_shFeetClosed", Still, &S::shFeetClosed},
    {"mc_shFeetOpening", Hidden, &S::shFeetOpening}, {"mc_equipGloveFeetClosed", Hidden, &S::equipGloveFeetClosed},
    {"mc_equipGloveFeetOpening", Hidden, &S::equipGloveFeetOpening},
    {"mc_equipGloveReading", Hidden, &S::equipGloveReading},
    {"mc_motherSittingSouvenir", Still, &S::motherSittingSouvenir}, {"mc_motherSitting", Hidden, &S::motherSitting},
    {"mc_masterStanding", Still, &S::masterStanding}, {"mc_masterAfterGreetings", Hidden, &S::masterAfterGreetings},
    {"mc_stackedTilesAdult", Still, &S::stackedTilesAdult}, {"mc_stackedTilesChild", Hidden, &S::stackedTilesChild},
    {"mc_stackedTilesRiceCrackers", Hidden, &S::stackedTilesRiceCrackers},
    {"mc_tileInventoryStorage", Still, &S::tileInventoryStorage},
    {"mc_tileInventoryChild", Still, &S::tileInventoryChild},
    {"mc_tileInventoryChildBecomeLess", Hidden, &S::tileInventoryChildBecomeLess},
    {"mc_tileCrackers", Hidden, &S::tileCrackers}, {"mc_itemGlove", Still, &S::itemGlove},
    {"mc_itemBook", Hidden, &S::itemBook}, {"anim_shBookReading", Stopped, &S::shBookReading},
    {"anim_groveAdultTileFeetClosed", Stopped, &S::groveAdultTileFeetClosed},
    {"anim_groveAdultTileFeetOpening", Stopped, &S::groveAdultTileFeetOpening},
    {"anim_groveCrackersFeetClosed", Stopped, &S::groveCrackersFeetClosed},
    {"anim_groveCrackersFeetOpening", Stopped, &S::groveCrackersFeetOpening},
    {"anim_motherAnxiety", Stopped, &S::motherAnxiety},
    {"anim_motherAnxietySouvenir", Stopped, &S::motherAnxietySouvenir},
    {"anim_masterGreetings", Stopped, &S::masterGreetings},
    {"anim_masterStunnedTileUnBreakBeforeMove", Stopped, &S::masterUnBreakBeforeMove},
    {"anim_masterStunnedTileUnBreakAfterMove", Stopped, &S::masterUnBreakAfterMove},
    {"anim_masterStunnedTileBreakAfterMove", Stopped, &S::masterBreakAfterMove},
    {"anim_masterStunnedTileBreakBeforeMove", Stopped},
    {"endAnim_adultTileFeetClosed", Stopped, &S::endAdultTileFeetClosed},
    {"endAnim_adultTileFeetOpening", Stopped, &S::endAdultTileFeetOpening},
    {"endAnim_childTileFeetClosed", Stopped, &S::endChildTileFeetClosed},
    {"endAnim_childTileFeetOpening", Stopped, &S::endChildTileFeetOpening},
    {"endAnim_crackersFeetClosed", Stopped, &S::endCrackersFeetClosed},
    {"endAnim_crackersFeetOpening", Stopped, &S::endCrackersFeetOpening},
    {"endAnim_shInjuredLeg", Stopped, &S::endShInjuredLeg}, {"endAnim_shSuccess", Stopped, &S::endShSuccess},
    {"hitArea_tileInventoryStorage", TAP_INVENTORY_STORAGE, &S::hitTileInventoryStorage},
    {"hitArea_itemGlove", TAP_ITEM_GLOVE, &S::hitItemGlove},
    {"hitArea_itemGloveSh", TAP_ITEM_GLOVE, &S::hitItemGloveSh, HiddenTap},
    {"hitArea_itemTileCrackers", TAP_ITEM_TILE_CRACKERS, &S::hitItemTileCrackers},
    {"hitArea_itemTile", TAP_ITEM_TILE, &S::hitItemTile},
    {"hitArea_itemTileChild", TAP_ITEM_TILE_CHILD, &S::hitItemTileChild, HiddenTap},
    {"hitArea_itemBook", TAP_ITEM_BOOK, &S::hitItemBook, HiddenTap}, {USE_ITEM_SH, Target},
    {USE_TILE_BRICK, Target}, {USE_CRACKERS_MASTER, Target}};

// The labels inside these two clips would otherwise sound a second time, since startGreetings and
// startReading already play the effects themselves.
StageScene::Rules STAGE_KAWARA::sceneRules() {
    // The sounds played as a clip starts; its labels do not play them again.
    return {.codeSounds = {{"SE_REACTION", "anim_masterGreetings"},
                           {"SE_HAVE", "anim_shBookReading"}}};
}

std::vector<std::string> STAGE_KAWARA::requiredNames() { return namesOf(kChildren); }

// ITEM_BOOK is passed because it is the highest item number here, 5; an item numbered above it
// would need this argument changed too.
STAGE_KAWARA::STAGE_KAWARA() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(ITEM_BOOK); }

void STAGE_KAWARA::init() {
    // Must come first: the disp pointers below are copied from the members that the table fills.
    bindChildren(kChildren);
    // These starting values have to agree with the table above, where the adult stack, the closed
    // feet, the mother with the souvenir and the standing master are Still and their alternatives
    // Hidden.
    setTiles = ITEM_TILE_ADULT;
    isShEquipGlove = isShFeetOpening = isMasterMove = 0;
    dispSh = shFeetClosed;
    dispMother = motherSittingSouvenir;
    dispMaster = masterStanding;
    dispStackedTiles = stackedTilesAdult;
    tileInventoryStorage->gotoAndStop(INVENTORY_CLOSE);
    setStartButtonBmp("BMP_START_KAWARA");
    logStage("init() @ 開始。");
}

// Only the stance decides here; whether the glove is worn is left to the caller. After the book
// has been read, every pair passed in yields its second clip.
rt::MovieClipPtr STAGE_KAWARA::byStance(const rt::MovieClipPtr& feetClosed, const rt::MovieClipPtr& feetOpening) const {
    return isShFeetOpening ? feetOpening : feetClosed;
}

// Matches the anxious mother to the one seen before the strike: until the crackers have been
// obtained she is drawn with the souvenir, afterwards without it.
rt::MovieClipPtr STAGE_KAWARA::worriedMother() const {
    return isItemObtained(ITEM_TILE_CRACKERS) ? motherAnxiety : motherAnxietySouvenir;
}

// ---- the frame ----

void STAGE_KAWARA::stateStep(int state) {
    // Each state watches the clip that was started on entering it. The two short clips lead back
    // to reception through greetingsEnd and readingEnd; the END states have no way back.
    switch (state) {
        case STAT_MASTER_GREETINGS:
            if (watchClip(masterGreetings)) greetingsEnd();
            return;
        case STAT_SH_BOOK_READING:
            if (watchClip(shBookReading)) readingEnd();
            return;
        case STAT_END_SH_INJURY:
            // Shared by the adult tiles and by the child tiles struck without a glove, so both the
            // clip and resultType are the ones goToStartGame stored.
            watchEnding(shInjuryEndAnim, ConstantTag::RESULT_BAD, resultType);
            return;
        case STAT_END_SH_GET_ANGRY:
            watchEnding(shAngryEndAnim, ConstantTag::RESULT_BAD, resultType);
            return;
        case STAT_END_SH_INJURED_LEG:
            watchEnding(endShInjuredLeg, ConstantTag::RESULT_BAD, RESULT_INJURED_LEG);
            return;
        case STAT_END_SUCCESS:
            // Success has a single outcome, so the result number is fixed at 1 and resultType is
            // not consulted.
            watchEnding(endShSuccess, ConstantTag::RESULT_GOOD, 1);
            return;
        default:
            return;
    }
}

void STAGE_KAWARA::onTap(int tap) {
    switch (tap) {
        case TAP_INVENTORY_STORAGE:
            main->soundMaster->playSE("SE_CLOTH_BASATTO");
            // Hiding the tap area makes this a one-time action. The book and its tap area start
            // hidden and appear only here, so the store has to be opened before the stance can
            // change.
            hitTileInventoryStorage->setVisible(false);
            tileInventoryStorage->gotoAndStop(INVENTORY_OPEN);
            itemBook->setVisible(true);
            hitItemBook->setVisible(true);
            logStage("棚を開けました。");
            break;
        case TAP_ITEM_GLOVE:
            // Two areas send this code: the glove lying in the scene and the one on the hero's
            // hand. isShEquipGlove tells them apart, and taking the glove off clears it so that
            // the strike counts as bare-handed again.
            if (!pickUpItem(ITEM_GLOVE, itemGlove, hitItemGlove)) break;
            if (isShEquipGlove) {
                dispEquipGlove->setVisible(false);
                hitItemGloveSh->setVisible(false);
                isShEquipGlove = 0;
            }
            break;
        case TAP_ITEM_TILE_CRACKERS:
            // When the crackers cannot be obtained, nothing in the scene changes and the mother
            // keeps her souvenir.
            if (!obtainItem(ITEM_TILE_CRACKERS)) break;
            hitItemTileCrackers->setVisible(false);
            dispMother->setVisible(false);
            dispMother = motherSitting;
            dispMother->setVisible(true);
            break;
        case TAP_ITEM_TILE:
            // The set number doubles as the item number, so setTiles must still hold the old value
            // when obtainItem is called and is cleared only after that succeeds. With the adult
            // tiles on the bricks, item 3 is obtained and setTiles goes from 3 to 0.
            if (setTiles == 0 || !obtainItem(setTiles)) break;
            setTiles = 0;
            dispStackedTiles->setVisible(false);
            hitItemTile->setVisible(false);
            // Empty bricks must not be struck; goToStartGame refuses setTiles 0 as well.
            disableStartButton();
            logStage("ブロックが空になりました。");
            break;
        case TAP_ITEM_TILE_CHILD:
            // Only a successful pick-up brings in the picture of the reduced stock; otherwise the
            // full one stays.
            if (!pickUpItem(ITEM_TILE_CHILD, tileInventoryChild, hitItemTileChild)) break;
            tileInventoryChildBecomeLess->setVisible(true);
            break;
        case TAP_ITEM_BOOK:
            pickUpItem(ITEM_BOOK, itemBook, hitItemBook);
            break;
        default:
            break;
    }
}

// ---- drops ----

bool STAGE_KAWARA::onDrop(ItemMC& item) {
    // Returns true only when the item landed on a target that accepts it and its effect has been
    // carried out; false means that the stage did nothing with it.
    switch (item.itemNo()) {
        case ITEM_GLOVE:
            if (!isDropOn(USE_ITEM_SH, item)) return false;
            // From here on dispEquipGlove is set. It is null before the first time the glove is
            // put on, so other code touches it only while isShEquipGlove is 1.
            isShEquipGlove = 1;
            dispEquipGlove = byStance(equipGloveFeetClosed, equipGloveFeetOpening);
            dispEquipGlove->setVisible(true);
            hitItemGloveSh->setVisible(true);
            main->soundMaster->playSE("SE_HAVE");
            logStage("hitCheck() @ 手袋をはめました。");
            return true;
        case ITEM_TILE_ADULT:
            if (!isDropOn(USE_TILE_BRICK, item)) return false;
            putOnBricks(ITEM_TILE_ADULT, stackedTilesAdult, "SE_PLACE_TILE");
            return true;
        case ITEM_TILE_CHILD:
            if (!isDropOn(USE_TILE_BRICK, item)) return false;
            putOnBricks(ITEM_TILE_CHILD, stackedTilesChild, "SE_PLACE_TILE");
            return true;
        case ITEM_TILE_CRACKERS:
            // The bricks come first where they and the master overlap.
            if (isDropOn(USE_TILE_BRICK, item)) {
                putOnBricks(ITEM_TILE_CRACKERS, stackedTilesRiceCrackers, "SE_PLACE_SWEET");
                return true;
            }
            if (!isDropOn(USE_CRACKERS_MASTER, item)) return false;
            startGreetings();
            return true;
        case ITEM_BOOK:
            if (!isDropOn(USE_ITEM_SH, item)) return false;
            startReading();
            return true;
        default:
            return false;
    }
}

// Swaps the set on the bricks. After the tiles were picked up, dispStackedTiles still points at
// the hidden old picture, so hiding it again does no harm.
void STAGE_KAWARA::putOnBricks(int itemNo, const rt::MovieClipPtr& picture, const char* sound) {
    dispStackedTiles->setVisible(false);
    dispStackedTiles = picture;
    dispStackedTiles->setVisible(true);
    hitItemTile->setVisible(true);
    // The set it replaces goes back to the bar, which has just given up a slot for this one.
    if (setTiles != 0) obtainNoPopItem(setTiles);
    // Has to follow the return of the old set, which reads the previous number. Dropping the child
    // tiles on the adult ones gives item 3 back first and then stores 4.
    setTiles = itemNo;
    enableStartButton();
    main->soundMaster->playSE(sound);
    logStage(std::string("hitCheck() @ ブロックの上: ") + tilesName(setTiles));
}

// The greeting clip takes the place of both the master and the mother, so their still pictures are
// hidden for its duration. The start button is off until greetingsEnd.
void STAGE_KAWARA::startGreetings() {
    dispMaster->setVisible(false);
    dispMother->setVisible(false);
    startAnim(masterGreetings);
    disableStartButton();
    changeAnimStat(STAT_MASTER_GREETINGS);
    main->soundMaster->playSE("SE_REACTION");
    logStage("hitCheck() @ 師匠にあいさつ。");
}

// Opens the second half of the stage: the child tiles can be tapped only from here on, and
// isMasterMove makes a later strike use the master's clips for his new place.
void STAGE_KAWARA::greetingsEnd() {
    stopAnim(masterGreetings);
    tileCrackers->setVisible(true);
    dispMaster = masterAfterGreetings;
    dispMaster->setVisible(true);
    isMasterMove = 1;
    hitItemTileChild->setVisible(true);
    dispMother->setVisible(true);
    // The adult tiles may have been picked up before the greeting. With setTiles at 0 the button
    // has to stay off until putOnBricks enables it.
    if (setTiles != 0) enableStartButton();
    changeAnimStat(STAT_RECEPTION);
    logStage("あいさつが終わりました。");
}

void STAGE_KAWARA::startReading() {
    dispSh->setVisible(false);
    // The worn glove is a picture of its own laid over the hero, so it needs a version for the
    // reading pose as well.
    if (isShEquipGlove) {
        dispEquipGlove->setVisible(false);
        equipGloveReading->setVisible(true);
    }
    startAnim(shBookReading);
    changeAnimStat(STAT_SH_BOOK_READING);
    main->soundMaster->playSE("SE_HAVE");
    logStage("hitCheck() @ 本を読みます。");
}

// Makes the new stance permanent: nothing but init sets isShFeetOpening back to 0.
void STAGE_KAWARA::readingEnd() {
    stopAnim(shBookReading);
    main->soundMaster->playSE("SE_ON_SOIL_MOVE");
    dispSh->setVisible(false);
    dispSh = shFeetOpening;
    dispSh->setVisible(true);
    isShFeetOpening = 1;
    // Hidden without asking for the glove, as it is already invisible when none is worn. The glove
    // picture is then chosen anew for the open stance.
    equipGloveReading->setVisible(false);
    if (isShEquipGlove) {
        dispEquipGlove = equipGloveFeetOpening;
        dispEquipGlove->setVisible(true);
    }
    changeAnimStat(STAT_RECEPTION);
    logStage("足を開きました。");
}

// ---- the strike ----

bool STAGE_KAWARA::goToStartGame() {
    // A strike is accepted only in reception with something on the bricks, so one asked for during
    // the greeting or the reading returns false and changes nothing.
    if (animStat != STAT_RECEPTION || setTiles == 0) return false;
    endFooterDown();
    // The clips started below draw the scene anew, so all the still figures go first. The glove is
    // handled separately because its pointer may still be null.
    for (const auto& shown : {dispSh, dispMother, dispMaster, bricks, dispStackedTiles})
        shown->setVisible(false);
    if (isShEquipGlove) dispEquipGlove->setVisible(false);
    logStage(std::string("goToStartGame() @ ") + tilesName(setTiles) + (isShEquipGlove ? "、手袋あり" : "、手袋なし") +
         (isShFeetOpening ? "、足を開いて。" : "、足をとじて。"));

    // The crackers are tested first because they end badly whatever the glove and stance are.
    // Those two only choose the drawing and the result: 5 with the glove, 4 without.
    if (setTiles == ITEM_TILE_CRACKERS) {
        if (isShEquipGlove) startAnim(byStance(groveCrackersFeetClosed, groveCrackersFeetOpening));
        shAngryEndAnim = byStance(endCrackersFeetClosed, endCrackersFeetOpening);
        startAnim(shAngryEndAnim);
        addReservationCard(ConstantTag::STICKER_BAD4);
        resultType = isShEquipGlove ? RESULT_CRACKERS : RESULT_CRACKERS_NO_GLOVE;
        changeAnimStat(STAT_END_SH_GET_ANGRY);
    } else if (setTiles == ITEM_TILE_ADULT) {
        // The gloved hand is a separate clip played along with the ending, so a bare-handed strike
        // simply leaves it out.
        if (isShEquipGlove) startAnim(byStance(groveAdultTileFeetClosed, groveAdultTileFeetOpening));
        // The adult tiles can be struck before or after the greeting, hence the choice between the
        // master's two places.
        startAnim(isMasterMove ? masterUnBreakAfterMove : masterUnBreakBeforeMove);
        startAnim(worriedMother());
        shInjuryEndAnim = byStance(endAdultTileFeetClosed, endAdultTileFeetOpening);
        startAnim(shInjuryEndAnim);
        addReservationCard(ConstantTag::STICKER_BAD1);
        resultType = isShEquipGlove ? RESULT_ADULT_TILE : RESULT_ADULT_TILE_NO_GLOVE;
        changeAnimStat(STAT_END_SH_INJURY);
    } else if (!isShEquipGlove) {
        // Child tiles without the glove. They can be taken only after the greeting, so the master
        // has moved by now and only his after-move clip is needed.
        startAnim(worriedMother());
        startAnim(masterUnBreakAfterMove);
        shInjuryEndAnim = byStance(endChildTileFeetClosed, endChildTileFeetOpening);
        startAnim(shInjuryEndAnim);
        addReservationCard(ConstantTag::STICKER_BAD2);
        resultType = RESULT_CHILD_TILE_NO_GLOVE;
        changeAnimStat(STAT_END_SH_INJURY);
    } else if (!isShFeetOpening) {
        // Child tiles with the glove but the feet together: the tiles break and the leg is hurt,
        // giving result 6.
        startAnim(masterBreakAfterMove);
        startAnim(endShInjuredLeg);
        addReservationCard(ConstantTag::STICKER_BAD3);
        resultType = RESULT_INJURED_LEG;
        changeAnimStat(STAT_END_SH_INJURED_LEG);
    } else {
        // What remains is setTiles 4 with the glove on and the feet apart, the one winning
        // combination.
        startAnim(endShSuccess);
        addReservationCard(ConstantTag::STICKER_GOOD);
        changeAnimStat(STAT_END_SUCCESS);
    }
    return true;
}

// Lets go of the extra references to clips chosen during play before the base class takes the
// stage down. Resetting one that was never set is harmless.
void STAGE_KAWARA::remove() {
    dispMother.reset();
    dispMaster.reset();
    dispStackedTiles.reset();
    dispEquipGlove.reset();
    shInjuryEndAnim.reset();
    shAngryEndAnim.reset();
    STAGE_BASE::remove();
}
