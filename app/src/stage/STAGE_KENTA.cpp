#include "src/stage/STAGE_KENTA.h"

#include "Main.h"
#include "lib/SoundMaster.h"
#include "rt/core/assets.h"
#include "rt/core/runtime.h"
#include "src/game/ItemMC.h"
#include "system/MyClickManager.h"
#include "tessary/core/Log.h"
#include "tessary/utility/McUtil.h"

namespace {
const char* const kStills[] = {"mc_bg",      "mc_corridor",      "mc_corridorFrontDoor", "mc_char1",
                               "mc_char2",   "mc_desk1",         "mc_desk2",             "mc_shDesk",
                               "mc_subBag",  "mc_shelf",         "mc_flowerPot",         "mc_shSit",
                               "mc_misalignedDesk", "mc_shChair", "mc_shSchoolBag",      "mc_kentaFirstPosition",
                               "mc_itemStrawberry", "mc_itemFlower1", "mc_itemFlower2",  "mc_itemFlower3"};
const char* const kEndings[] = {"endAnim_shTakenAway", "endAnim_shTakenAwayCrown", "endAnim_shTakenAwayStrawberry",
                                "endAnim_shTakenAwayFullEquip", "endAnim_shSendOff"};
const char* const kTapAreas[] = {"hitArea_shSchoolBag",    "hitArea_window",      "hitArea_door",
                                 "hitArea_itemStrawberry", "hitArea_itemFlower1", "hitArea_itemFlower2",
                                 "hitArea_itemFlower3"};

std::string moveClipName(int turn) { return "anim_kentaMoveTurn" + std::to_string(turn); }

}  // namespace

std::vector<std::string> STAGE_KENTA::requiredNames() {
    std::vector<std::string> names{"mc_fade", "anim_window", "anim_door", "anim_kentaHitDesk", "anim_misKentaGlimpse",
                                   "anim_clearFade"};
    names.insert(names.end(), std::begin(kStills), std::end(kStills));
    names.insert(names.end(), std::begin(kEndings), std::end(kEndings));
    names.insert(names.end(), std::begin(kTapAreas), std::end(kTapAreas));
    for (int turn = 1; turn <= MAX_TURN; ++turn) {
        names.push_back(moveClipName(turn));
        names.push_back(moveClipName(turn) + ".mc_walk");
    }
    return names;
}

STAGE_KENTA::STAGE_KENTA() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(ITEM_CROWN); }
STAGE_KENTA::~STAGE_KENTA() = default;

void STAGE_KENTA::init() {
    fadeMC = clip("mc_fade");
    fadeMC->setVisible(false);
    for (const char* still : kStills) McUtil::disableTap(container(still));

    schoolBag = clip("mc_shSchoolBag");
    schoolBag->gotoAndStop(SCHOOLBAG_CLOSE);
    window = clip("anim_window");
    door = clip("anim_door");
    kentaHitDesk = clip("anim_kentaHitDesk");
    misKentaGlimpse = clip("anim_misKentaGlimpse");
    clearFade = clip("anim_clearFade");
    shSendOff = clip("endAnim_shSendOff");
    setStopAnim(window, true);
    setStopAnim(door, true);
    for (const auto& mc : {kentaHitDesk, misKentaGlimpse, clearFade}) setStopAnim(mc);
    for (const char* ending : kEndings) setStopAnim(clip(ending));
    for (int turn = 1; turn <= MAX_TURN; ++turn) {
        kentaMoveAnims[size_t(turn)] = clip(moveClipName(turn));
        kentaMoveTweens[size_t(turn)] = container(moveClipName(turn) + ".mc_walk");
        setStopAnim(kentaMoveAnims[size_t(turn)]);
    }
    for (const char* hidden : {"mc_misalignedDesk", "mc_shChair", "mc_itemStrawberry", "hitArea_itemStrawberry",
                               "hitArea_itemFlower3"})
        findByPath(hidden)->setVisible(false);
    dispSh = clip("mc_shSit");
    dispKentaAnim = clip("mc_kentaFirstPosition");

    auto& clicks = *main->myClickManager;
    const int codes[] = {TAP_SCHOOL_BAG, TAP_WINDOW, TAP_DOOR, TAP_ITEM_STRAWBERRY, TAP_FLOWER1, TAP_FLOWER2, TAP_FLOWER3};
    for (size_t i = 0; i < std::size(kTapAreas); ++i) {
        const int code = codes[i];
        clicks.addEventListener(findByPath(kTapAreas[i]), [this, code](rt::MouseEvent&) { buttonFlg = code; });
    }
}

// ---- the frame ----

void STAGE_KENTA::everyFrame() {
    doorLoop();
}

void STAGE_KENTA::stateStep(int state) {
    switch (state) {
        case STAT_KENTA_TURN:
            turnLoop();
            return;
        case STAT_END_TAKEN_AWAY:
            playSe(frameLabel(shTakenAwayEndAnim));
            if (shTakenAwayEndAnim->currentFrame() == shTakenAwayEndAnim->totalFrames())
                gotoResult(ConstantTag::RESULT_BAD, resultType);
            return;
        case STAT_END_SEND_OFF: {
            const std::string label = frameLabel(shSendOff);
            playSe(label);
            // The ending draws its own fade inside the scene.
            if (label == "FADE_START") startAnim(clearFade);
            if (shSendOff->currentFrame() == shSendOff->totalFrames()) gotoResult(ConstantTag::RESULT_GOOD);
            return;
        }
        default:
            return;
    }
}

// Once Kenta carries both gifts the door rattles again after each rest of two seconds.
void STAGE_KENTA::doorLoop() {
    if (isDoorAnimLoop != 1 || door->currentFrame() != door->totalFrames()) return;
    if (++doorAnimDelayCnt < int(main->fps * 2)) return;
    doorAnimDelayCnt = 0;
    startAnim(door);
    main->soundMaster->playSE("SE_DOOR_WONT_OPEN");
}

void STAGE_KENTA::turnLoop() {
    if (frameLabel(dispKentaAnim) == "HIT_DESK") {
        isHitDesk = 1;
        findByPath("mc_desk1")->setVisible(false);
        findByPath("mc_char1")->setVisible(false);
        startAnim(kentaHitDesk);
        main->soundMaster->playSE("SE_HIT");
    }
    if (dispKentaAnim->currentFrame() != dispKentaAnim->totalFrames()) return;
    if (isHitDesk == 1 && kentaHitDesk->isPlaying()) return;
    if (isHitDesk == 1) {
        isHitDesk = 0;
        stopAnim(kentaHitDesk);
        for (const char* shown : {"mc_misalignedDesk", "mc_itemStrawberry", "hitArea_itemStrawberry"})
            findByPath(shown)->setVisible(true);
    }
    changeAnimStat(STAT_RECEPTION);
}

void STAGE_KENTA::onTap(int tap) {
    SoundMaster& sound = *main->soundMaster;
    switch (tap) {
        case TAP_SCHOOL_BAG:
            if (schoolBag->currentFrame() == SCHOOLBAG_CLOSE) {
                schoolBag->gotoAndStop(SCHOOLBAG_OPEN);
                sound.playSE("SE_BAG_OPEN");
            } else {
                schoolBag->gotoAndStop(SCHOOLBAG_CLOSE);
                sound.playSE("SE_BAG_CLOSE");
            }
            kentaMove();
            break;
        case TAP_WINDOW:
            if (turnCnt < TURN_2) return;
            findByPath("hitArea_window")->setVisible(false);
            startAnim(window);
            findByPath("hitArea_itemFlower3")->setVisible(true);
            kentaMove();
            sound.playSE("SE_WINDOW_OPEN");
            break;
        case TAP_DOOR:
            if (isKentaFullEquip()) {
                startSendOff();
                return;
            }
            startAnim(door);
            sound.playSE("SE_DOOR_WONT_OPEN");
            kentaMove();
            break;
        case TAP_ITEM_STRAWBERRY: pickUpAndMove(ITEM_STRAWBERRY, "mc_itemStrawberry", "hitArea_itemStrawberry"); break;
        case TAP_FLOWER1: pickUpAndMove(ITEM_FLOWER, "mc_itemFlower1", "hitArea_itemFlower1"); break;
        case TAP_FLOWER2: pickUpAndMove(ITEM_FLOWER, "mc_itemFlower2", "hitArea_itemFlower2"); break;
        case TAP_FLOWER3: pickUpAndMove(ITEM_FLOWER, "mc_itemFlower3", "hitArea_itemFlower3"); break;
        default: break;
    }
}

void STAGE_KENTA::pickUpAndMove(int itemNo, const char* picture, const char* area) {
    if (pickUpItem(itemNo, picture, area)) kentaMove();
}

// ---- turns ----

void STAGE_KENTA::kentaMove() {
    ++turnCnt;
    if (turnCnt > MAX_TURN) {
        startTakenAway();
        return;
    }
    stopAnim(dispKentaAnim);
    dispKentaAnim = kentaMoveAnims[size_t(turnCnt)];
    if (dispKentaWalkAnim && turnCnt > TURN_1) kentaMoveTweens[size_t(turnCnt - 1)]->removeChild(dispKentaWalkAnim.get());
    kentaEquipChange();
    startAnim(dispKentaAnim);
    changeAnimStat(STAT_KENTA_TURN);
    logStage("kentaMove() @ ターン " + std::to_string(turnCnt));
}

void STAGE_KENTA::kentaEquipChange() {
    rt::MovieClipPtr* figure = &kentaWalkAnim;
    const char* linkage = LINKAGE_KENTA_WALK;
    if (isKentaFullEquip()) {
        figure = &kentaWalkFullEquipAnim;
        linkage = LINKAGE_KENTA_WALK_FULL_EQUIP;
    } else if (isKentaStrawberryEquip == 1) {
        figure = &kentaWalkStrawberryAnim;
        linkage = LINKAGE_KENTA_WALK_STRAWBERRY;
    } else if (isKentaCrownEquip == 1) {
        figure = &kentaWalkCrownAnim;
        linkage = LINKAGE_KENTA_WALK_CROWN;
    }
    if (!*figure) {
        *figure = rt::Runtime::current()->assets().createClip(linkage);
        if (!*figure) {
            Log::logError(CLASS_NAME, std::string("kentaEquipChange() @ ") + linkage + " を作れません。");
            return;
        }
        (*figure)->setName(linkage);
    }
    dispKentaWalkAnim = *figure;
    auto& holder = *kentaMoveTweens[size_t(turnCnt)];
    holder.removeChildren();
    holder.addChild(dispKentaWalkAnim);
    stopAnim(dispKentaWalkAnim, 1);
    dispKentaWalkAnim->setVisible(true);
}

// ---- gifts and the crown ----

bool STAGE_KENTA::hitCheck(ItemMC& item) {
    if (animStat != STAT_RECEPTION) return false;
    const int itemNo = item.itemNo();
    if (itemNo != ITEM_STRAWBERRY && itemNo != ITEM_CROWN) return false;
    // Kenta takes a gift wherever it is let go over the scene.
    if (!hitTestPoint(item.x(), item.y())) return false;
    (itemNo == ITEM_STRAWBERRY ? isKentaStrawberryEquip : isKentaCrownEquip) = 1;
    logStage(std::string("hitCheck() @ ") + (itemNo == ITEM_STRAWBERRY ? "いちご" : "花かんむり") + "をケンタに。");
    if (dispKentaWalkAnim && turnCnt > 0) {
        kentaMoveTweens[size_t(turnCnt)]->removeChild(dispKentaWalkAnim.get());
        kentaEquipChange();
    }
    if (isKentaFullEquip()) {
        isDoorAnimLoop = 1;
        doorAnimDelayCnt = 0;
        startAnim(door);
        startAnim(misKentaGlimpse);
        main->soundMaster->playSE("SE_DOOR_WONT_OPEN");
    } else {
        kentaMove();
    }
    return true;
}

void STAGE_KENTA::callBackItemGet(int itemNo) {
    STAGE_BASE::callBackItemGet(itemNo);
    if (isItemObtained(ITEM_CROWN) || getFooterHaveItemNum(ITEM_FLOWER) < MATERIAL_FLOWER_NUM) return;
    addItemNum(ITEM_CROWN);
    resetItemCombineList();
    itemCombineLists = {ITEM_CROWN, ITEM_FLOWER, ITEM_FLOWER, ITEM_FLOWER};
}

// ---- endings ----

void STAGE_KENTA::startTakenAway() {
    isDoorAnimLoop = 0;
    dispSh->setVisible(false);
    stopAnim(dispKentaAnim);
    findByPath("mc_shChair")->setVisible(true);
    if (isKentaFullEquip()) {
        shTakenAwayEndAnim = clip("endAnim_shTakenAwayFullEquip");
        resultType = RESULT_SH_TAKEN_AWAY_FULL;
    } else if (isKentaCrownEquip == 1) {
        shTakenAwayEndAnim = clip("endAnim_shTakenAwayCrown");
        resultType = RESULT_SH_TAKEN_AWAY_CROWN;
    } else if (isKentaStrawberryEquip == 1) {
        shTakenAwayEndAnim = clip("endAnim_shTakenAwayStrawberry");
        resultType = RESULT_SH_TAKEN_AWAY_STRAWBERRY;
    } else {
        shTakenAwayEndAnim = clip("endAnim_shTakenAway");
        resultType = RESULT_SH_TAKEN_AWAY;
    }
    startEnding(shTakenAwayEndAnim, ConstantTag::STICKER_BAD1, STAT_END_TAKEN_AWAY);
    logStage(shTakenAwayEndAnim->name() + " 開始。");
}

void STAGE_KENTA::startSendOff() {
    isDoorAnimLoop = 0;
    dispSh->setVisible(false);
    stopAnim(dispKentaAnim);
    stopAnim(door);
    stopAnim(misKentaGlimpse);
    startEnding(shSendOff, ConstantTag::STICKER_GOOD, STAT_END_SEND_OFF);
    logStage("endAnim_shSendOff 開始。");
}

void STAGE_KENTA::remove() {
    for (auto* mc : {&dispKentaAnim, &kentaWalkAnim, &kentaWalkStrawberryAnim, &kentaWalkCrownAnim,
                     &kentaWalkFullEquipAnim, &shTakenAwayEndAnim, &schoolBag, &window, &door, &kentaHitDesk,
                     &misKentaGlimpse, &clearFade, &shSendOff})
        mc->reset();
    if (dispKentaWalkAnim && dispKentaWalkAnim->parent()) dispKentaWalkAnim->parent()->removeChild(dispKentaWalkAnim.get());
    dispKentaWalkAnim.reset();
    for (auto& mc : kentaMoveAnims) mc.reset();
    for (auto& holder : kentaMoveTweens) holder.reset();
    STAGE_BASE::remove();
}
