#include "src/stage/STAGE_KAWARA.h"

#include "Main.h"
#include "lib/SoundMaster.h"
#include "src/game/ItemMC.h"
#include "system/MyClickManager.h"
#include "tessary/core/Log.h"
#include "tessary/utility/McUtil.h"

namespace {
const char* const kPictures[] = {
    "mc_bg",           "mc_bricks",        "mc_poster",          "mc_tileInventoryAdult",
    "mc_shFeetClosed", "mc_shFeetOpening", "mc_equipGloveFeetClosed", "mc_equipGloveFeetOpening",
    "mc_equipGloveReading", "mc_motherSittingSouvenir", "mc_motherSitting", "mc_masterStanding",
    "mc_masterAfterGreetings", "mc_stackedTilesAdult", "mc_stackedTilesChild", "mc_stackedTilesRiceCrackers",
    "mc_tileInventoryStorage", "mc_tileInventoryChild", "mc_tileInventoryChildBecomeLess", "mc_tileCrackers",
    "mc_itemGlove",    "mc_itemBook"};

const char* const kStoppedClips[] = {
    "anim_shBookReading",        "anim_groveAdultTileFeetClosed",  "anim_groveAdultTileFeetOpening",
    "anim_groveCrackersFeetClosed", "anim_groveCrackersFeetOpening", "anim_motherAnxiety",
    "anim_motherAnxietySouvenir", "anim_masterGreetings",          "anim_masterStunnedTileUnBreakBeforeMove",
    "anim_masterStunnedTileUnBreakAfterMove", "anim_masterStunnedTileBreakAfterMove",
    "anim_masterStunnedTileBreakBeforeMove", "endAnim_adultTileFeetClosed", "endAnim_adultTileFeetOpening",
    "endAnim_childTileFeetClosed", "endAnim_childTileFeetOpening", "endAnim_crackersFeetClosed",
    "endAnim_crackersFeetOpening", "endAnim_shInjuredLeg",          "endAnim_shSuccess"};

// Tap areas and their codes; the glove's two areas share one.
struct TapArea {
    const char* name;
    int code;
};
const TapArea kTapAreas[] = {{"hitArea_tileInventoryStorage", STAGE_KAWARA::TAP_INVENTORY_STORAGE},
                             {"hitArea_itemGlove", STAGE_KAWARA::TAP_ITEM_GLOVE},
                             {"hitArea_itemGloveSh", STAGE_KAWARA::TAP_ITEM_GLOVE},
                             {"hitArea_itemTileCrackers", STAGE_KAWARA::TAP_ITEM_TILE_CRACKERS},
                             {"hitArea_itemTile", STAGE_KAWARA::TAP_ITEM_TILE},
                             {"hitArea_itemTileChild", STAGE_KAWARA::TAP_ITEM_TILE_CHILD},
                             {"hitArea_itemBook", STAGE_KAWARA::TAP_ITEM_BOOK}};

const char* const kDropTargets[] = {"hitArea_useItemSh", "hitArea_useTileBrick", "hitArea_useCrackersMaster"};

const char* tilesName(int itemNo) {
    switch (itemNo) {
        case STAGE_KAWARA::ITEM_TILE_ADULT: return "大人用の瓦";
        case STAGE_KAWARA::ITEM_TILE_CHILD: return "子供用の瓦";
        case STAGE_KAWARA::ITEM_TILE_CRACKERS: return "瓦せんべい";
        default: return "なし";
    }
}

}  // namespace

std::vector<std::string> STAGE_KAWARA::requiredNames() {
    std::vector<std::string> names = {"mc_fade"};
    for (const char* n : kPictures) names.emplace_back(n);
    for (const char* n : kStoppedClips) names.emplace_back(n);
    for (const auto& t : kTapAreas) names.emplace_back(t.name);
    for (const char* n : kDropTargets) names.emplace_back(n);
    return names;
}

STAGE_KAWARA::STAGE_KAWARA() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(ITEM_BOOK); }

void STAGE_KAWARA::init() {
    fadeMC = clip("mc_fade");
    fadeMC->setVisible(false);
    for (const char* name : kPictures) McUtil::disableTap(container(name));
    for (const char* name : kStoppedClips) setStopAnim(clip(name));

    auto& clicks = *main->myClickManager;
    for (const auto& t : kTapAreas) {
        const int code = t.code;
        clicks.addEventListener(findByPath(t.name), [this, code](rt::MouseEvent&) { buttonFlg = code; });
    }
    for (const char* name : kDropTargets) {
        auto target = container(name);
        target->setVisible(false);
        McUtil::disableTap(target);
    }

    setTiles = ITEM_TILE_ADULT;
    isShEquipGlove = isShFeetOpening = isMasterMove = 0;
    dispSh = clip("mc_shFeetClosed");
    dispMother = clip("mc_motherSittingSouvenir");
    dispMaster = clip("mc_masterStanding");
    dispStackedTiles = clip("mc_stackedTilesAdult");
    for (const char* name : {"mc_shFeetOpening", "mc_equipGloveFeetClosed", "mc_equipGloveFeetOpening",
                             "mc_equipGloveReading", "mc_motherSitting", "mc_masterAfterGreetings",
                             "mc_stackedTilesChild", "mc_stackedTilesRiceCrackers", "mc_tileInventoryChildBecomeLess",
                             "mc_tileCrackers", "mc_itemBook", "hitArea_itemGloveSh", "hitArea_itemTileChild",
                             "hitArea_itemBook"})
        findByPath(name)->setVisible(false);
    clip("mc_tileInventoryStorage")->gotoAndStop(INVENTORY_CLOSE);
    setStartButtonBmp("BMP_START_KAWARA");
    logStage("init() @ 開始。");
}

rt::MovieClipPtr STAGE_KAWARA::byStance(const char* feetClosed, const char* feetOpening) const {
    return clip(isShFeetOpening ? feetOpening : feetClosed);
}

rt::MovieClipPtr STAGE_KAWARA::worriedMother() const {
    return clip(isItemObtained(ITEM_TILE_CRACKERS) ? "anim_motherAnxiety" : "anim_motherAnxietySouvenir");
}

// ---- the frame ----

void STAGE_KAWARA::stateStep(int state) {
    switch (state) {
        case STAT_MASTER_GREETINGS:
            if (watchClip(clip("anim_masterGreetings"))) greetingsEnd();
            return;
        case STAT_SH_BOOK_READING:
            if (watchClip(clip("anim_shBookReading"))) readingEnd();
            return;
        case STAT_END_SH_INJURY:
            if (watchClip(shInjuryEndAnim)) gotoResult(ConstantTag::RESULT_BAD, resultType);
            return;
        case STAT_END_SH_GET_ANGRY:
            if (watchClip(shAngryEndAnim)) gotoResult(ConstantTag::RESULT_BAD, resultType);
            return;
        case STAT_END_SH_INJURED_LEG:
            if (watchClip(clip("endAnim_shInjuredLeg"))) gotoResult(ConstantTag::RESULT_BAD, RESULT_INJURED_LEG);
            return;
        case STAT_END_SUCCESS:
            if (watchClip(clip("endAnim_shSuccess"))) gotoResult(ConstantTag::RESULT_GOOD, 1);
            return;
        default:
            return;
    }
}

void STAGE_KAWARA::onTap(int tap) {
    auto hide = [this](std::initializer_list<const char*> names) {
        for (const char* n : names) findByPath(n)->setVisible(false);
    };
    switch (tap) {
        case TAP_INVENTORY_STORAGE:
            main->soundMaster->playSE("SE_CLOTH_BASATTO");
            hide({"hitArea_tileInventoryStorage"});
            clip("mc_tileInventoryStorage")->gotoAndStop(INVENTORY_OPEN);
            findByPath("mc_itemBook")->setVisible(true);
            findByPath("hitArea_itemBook")->setVisible(true);
            logStage("棚を開けました。");
            break;
        case TAP_ITEM_GLOVE:
            if (!obtainItem(ITEM_GLOVE)) break;
            hide({"mc_itemGlove", "hitArea_itemGlove"});
            if (isShEquipGlove) {
                dispEquipGlove->setVisible(false);
                hide({"hitArea_itemGloveSh"});
                isShEquipGlove = 0;
            }
            break;
        case TAP_ITEM_TILE_CRACKERS:
            if (!obtainItem(ITEM_TILE_CRACKERS)) break;
            hide({"hitArea_itemTileCrackers"});
            dispMother->setVisible(false);
            dispMother = clip("mc_motherSitting");
            dispMother->setVisible(true);
            break;
        case TAP_ITEM_TILE:
            if (setTiles == 0 || !obtainItem(setTiles)) break;
            setTiles = 0;
            dispStackedTiles->setVisible(false);
            hide({"hitArea_itemTile"});
            disableStartButton();
            logStage("ブロックが空になりました。");
            break;
        case TAP_ITEM_TILE_CHILD:
            if (!obtainItem(ITEM_TILE_CHILD)) break;
            hide({"mc_tileInventoryChild", "hitArea_itemTileChild"});
            findByPath("mc_tileInventoryChildBecomeLess")->setVisible(true);
            break;
        case TAP_ITEM_BOOK:
            if (!obtainItem(ITEM_BOOK)) break;
            hide({"mc_itemBook", "hitArea_itemBook"});
            break;
        default:
            break;
    }
}

// ---- drops ----

bool STAGE_KAWARA::hitCheck(ItemMC& item) {
    if (animStat != STAT_RECEPTION) return false;
    switch (item.itemNo()) {
        case ITEM_GLOVE:
            if (!isDropOn("hitArea_useItemSh", item)) return false;
            isShEquipGlove = 1;
            dispEquipGlove = byStance("mc_equipGloveFeetClosed", "mc_equipGloveFeetOpening");
            dispEquipGlove->setVisible(true);
            findByPath("hitArea_itemGloveSh")->setVisible(true);
            main->soundMaster->playSE("SE_HAVE");
            logStage("hitCheck() @ 手袋をはめました。");
            return true;
        case ITEM_TILE_ADULT:
            if (!isDropOn("hitArea_useTileBrick", item)) return false;
            putOnBricks(ITEM_TILE_ADULT, "mc_stackedTilesAdult", "SE_PLACE_TILE");
            return true;
        case ITEM_TILE_CHILD:
            if (!isDropOn("hitArea_useTileBrick", item)) return false;
            putOnBricks(ITEM_TILE_CHILD, "mc_stackedTilesChild", "SE_PLACE_TILE");
            return true;
        case ITEM_TILE_CRACKERS:
            // The bricks come first where they and the master overlap.
            if (isDropOn("hitArea_useTileBrick", item)) {
                putOnBricks(ITEM_TILE_CRACKERS, "mc_stackedTilesRiceCrackers", "SE_PLACE_SWEET");
                return true;
            }
            if (!isDropOn("hitArea_useCrackersMaster", item)) return false;
            startGreetings();
            return true;
        case ITEM_BOOK:
            if (!isDropOn("hitArea_useItemSh", item)) return false;
            startReading();
            return true;
        default:
            return false;
    }
}

void STAGE_KAWARA::putOnBricks(int itemNo, const char* picture, const char* sound) {
    dispStackedTiles->setVisible(false);
    dispStackedTiles = clip(picture);
    dispStackedTiles->setVisible(true);
    findByPath("hitArea_itemTile")->setVisible(true);
    // The set it replaces goes back to the bar, which has just given up a slot for this one.
    if (setTiles != 0) obtainNoPopItem(setTiles);
    setTiles = itemNo;
    enableStartButton();
    main->soundMaster->playSE(sound);
    logStage(std::string("hitCheck() @ ブロックの上: ") + tilesName(setTiles));
}

void STAGE_KAWARA::startGreetings() {
    dispMaster->setVisible(false);
    dispMother->setVisible(false);
    startAnim(clip("anim_masterGreetings"));
    disableStartButton();
    changeAnimStat(STAT_MASTER_GREETINGS);
    main->soundMaster->playSE("SE_REACTION");
    logStage("hitCheck() @ 師匠にあいさつ。");
}

void STAGE_KAWARA::greetingsEnd() {
    stopAnim(clip("anim_masterGreetings"));
    findByPath("mc_tileCrackers")->setVisible(true);
    dispMaster = clip("mc_masterAfterGreetings");
    dispMaster->setVisible(true);
    isMasterMove = 1;
    findByPath("hitArea_itemTileChild")->setVisible(true);
    dispMother->setVisible(true);
    if (setTiles != 0) enableStartButton();
    changeAnimStat(STAT_RECEPTION);
    logStage("あいさつが終わりました。");
}

void STAGE_KAWARA::startReading() {
    dispSh->setVisible(false);
    if (isShEquipGlove) {
        dispEquipGlove->setVisible(false);
        findByPath("mc_equipGloveReading")->setVisible(true);
    }
    startAnim(clip("anim_shBookReading"));
    changeAnimStat(STAT_SH_BOOK_READING);
    main->soundMaster->playSE("SE_HAVE");
    logStage("hitCheck() @ 本を読みます。");
}

void STAGE_KAWARA::readingEnd() {
    stopAnim(clip("anim_shBookReading"));
    main->soundMaster->playSE("SE_ON_SOIL_MOVE");
    dispSh->setVisible(false);
    dispSh = clip("mc_shFeetOpening");
    dispSh->setVisible(true);
    isShFeetOpening = 1;
    findByPath("mc_equipGloveReading")->setVisible(false);
    if (isShEquipGlove) {
        dispEquipGlove = clip("mc_equipGloveFeetOpening");
        dispEquipGlove->setVisible(true);
    }
    changeAnimStat(STAT_RECEPTION);
    logStage("足を開きました。");
}

// ---- the strike ----

bool STAGE_KAWARA::goToStartGame() {
    if (animStat != STAT_RECEPTION || setTiles == 0) return false;
    endFooterDown();
    for (const auto& shown : {dispSh, dispMother, dispMaster, clip("mc_bricks"), dispStackedTiles})
        shown->setVisible(false);
    if (isShEquipGlove) dispEquipGlove->setVisible(false);
    logStage(std::string("goToStartGame() @ ") + tilesName(setTiles) + (isShEquipGlove ? "、手袋あり" : "、手袋なし") +
         (isShFeetOpening ? "、足を開いて。" : "、足をとじて。"));

    if (setTiles == ITEM_TILE_CRACKERS) {
        if (isShEquipGlove) startAnim(byStance("anim_groveCrackersFeetClosed", "anim_groveCrackersFeetOpening"));
        shAngryEndAnim = byStance("endAnim_crackersFeetClosed", "endAnim_crackersFeetOpening");
        startAnim(shAngryEndAnim);
        addReservationCard(ConstantTag::STICKER_BAD4);
        resultType = isShEquipGlove ? RESULT_CRACKERS : RESULT_CRACKERS_NO_GLOVE;
        changeAnimStat(STAT_END_SH_GET_ANGRY);
    } else if (setTiles == ITEM_TILE_ADULT) {
        if (isShEquipGlove) startAnim(byStance("anim_groveAdultTileFeetClosed", "anim_groveAdultTileFeetOpening"));
        startAnim(clip(isMasterMove ? "anim_masterStunnedTileUnBreakAfterMove" : "anim_masterStunnedTileUnBreakBeforeMove"));
        startAnim(worriedMother());
        shInjuryEndAnim = byStance("endAnim_adultTileFeetClosed", "endAnim_adultTileFeetOpening");
        startAnim(shInjuryEndAnim);
        addReservationCard(ConstantTag::STICKER_BAD1);
        resultType = isShEquipGlove ? RESULT_ADULT_TILE : RESULT_ADULT_TILE_NO_GLOVE;
        changeAnimStat(STAT_END_SH_INJURY);
    } else if (!isShEquipGlove) {
        startAnim(worriedMother());
        startAnim(clip("anim_masterStunnedTileUnBreakAfterMove"));
        shInjuryEndAnim = byStance("endAnim_childTileFeetClosed", "endAnim_childTileFeetOpening");
        startAnim(shInjuryEndAnim);
        addReservationCard(ConstantTag::STICKER_BAD2);
        resultType = RESULT_CHILD_TILE_NO_GLOVE;
        changeAnimStat(STAT_END_SH_INJURY);
    } else if (!isShFeetOpening) {
        startAnim(clip("anim_masterStunnedTileBreakAfterMove"));
        startAnim(clip("endAnim_shInjuredLeg"));
        addReservationCard(ConstantTag::STICKER_BAD3);
        resultType = RESULT_INJURED_LEG;
        changeAnimStat(STAT_END_SH_INJURED_LEG);
    } else {
        startAnim(clip("endAnim_shSuccess"));
        addReservationCard(ConstantTag::STICKER_GOOD);
        changeAnimStat(STAT_END_SUCCESS);
    }
    return true;
}

void STAGE_KAWARA::remove() {
    dispMother.reset();
    dispMaster.reset();
    dispStackedTiles.reset();
    dispEquipGlove.reset();
    shInjuryEndAnim.reset();
    shAngryEndAnim.reset();
    STAGE_BASE::remove();
}
