/*
 * Runs a game of turns in which nearly every useful action lets Kenta walk one leg further, and
 * running out of turns ends in the hero being taken away. onTap and onDrop carry out the action
 * and call kentaMove, which raises turnCnt, puts the walking figure into that turn's clip and
 * enters STAT_KENTA_TURN; turnLoop returns to reception once the walk is over. Three flowers make
 * the crown available, and the crown and the strawberry are the gifts for Kenta. Once he has both,
 * tapping the door sends him off, while other moves still use up turns.
 */
#include "src/stage/STAGE_KENTA.h"

#include "Main.h"
#include "lib/SoundMaster.h"
#include "rt/core/assets.h"
#include "rt/core/runtime.h"
#include "src/game/ItemMC.h"
#include "tessary/core/Log.h"

using S = STAGE_KENTA;
using enum Prep;
// Each turn's clip holds the place (mc_walk) where Kenta's walk is drawn that turn.
const StageChild<S> S::kChildren[] = {
    {"mc_fade", Fade}, {"mc_bg", Still}, {"mc_corridor", Still}, {"mc_corridorFrontDoor", Still},
    {"mc_char1", Still, &S::char1}, {"mc_char2", Still}, {"mc_desk1", Still, &S::desk1}, {"mc_desk2", Still},
    {"mc_shDesk", Still}, {"mc_subBag", Still}, {"mc_shelf", Still}, {"mc_flowerPot", Still},
    {"mc_shSit", Still, &S::dispSh}, {"mc_misalignedDesk", Hidden, &S::misalignedDesk},
    {"mc_shChair", Hidden, &S::shChair}, {"mc_shSchoolBag", Still, &S::schoolBag},
    {"mc_kentaFirstPosition", Still, &S::dispKentaAnim}, {"mc_itemStrawberry", Hidden, &S::itemStrawberry},
    {"mc_itemFlower1", Still, &S::itemFlower1}, {"mc_itemFlower2", Still, &S::itemFlower2},
    {"mc_itemFlower3", Still, &S::itemFlower3}, {"anim_window", Resting, &S::window}, {"anim_door", Resting, &S::door},
    {"anim_kentaHitDesk", Stopped, &S::kentaHitDesk}, {"anim_misKentaGlimpse", Stopped, &S::misKentaGlimpse},
    {"anim_clearFade", Stopped, &S::clearFade}, {"endAnim_shTakenAway", Stopped, &S::endShTakenAway},
    {"endAnim_shTakenAwayCrown", Stopped, &S::endShTakenAwayCrown},
    {"endAnim_shTakenAwayStrawberry", Stopped, &S::endShTakenAwayStrawberry},
    {"endAnim_shTakenAwayFullEquip", Stopped, &S::endShTakenAwayFullEquip},
    {"endAnim_shSendOff", Stopped, &S::shSendOff}, {"anim_kentaMoveTurn1", Stopped, &S::kentaMoveTurn1},
    {"anim_kentaMoveTurn1.mc_walk", Find, &S::kentaWalkHolder1}, {"anim_kentaMoveTurn2", Stopped, &S::kentaMoveTurn2},
    {"anim_kentaMoveTurn2.mc_walk", Find, &S::kentaWalkHolder2}, {"anim_kentaMoveTurn3", Stopped, &S::kentaMoveTurn3},
    {"anim_kentaMoveTurn3.mc_walk", Find, &S::kentaWalkHolder3}, {"anim_kentaMoveTurn4", Stopped, &S::kentaMoveTurn4},
    {"anim_kentaMoveTurn4.mc_walk", Find, &S::kentaWalkHolder4}, {"anim_kentaMoveTurn5", Stopped, &S::kentaMoveTurn5},
    {"anim_kentaMoveTurn5.mc_walk", Find, &S::kentaWalkHolder5}, {"anim_kentaMoveTurn6", Stopped, &S::kentaMoveTurn6},
    {"anim_kentaMoveTurn6.mc_walk", Find, &S::kentaWalkHolder6}, {"hitArea_shSchoolBag", TAP_SCHOOL_BAG},
    {"hitArea_window", TAP_WINDOW, &S::hitWindow}, {"hitArea_door", TAP_DOOR},
    {"hitArea_itemStrawberry", TAP_ITEM_STRAWBERRY, &S::hitItemStrawberry, HiddenTap},
    {"hitArea_itemFlower1", TAP_FLOWER1, &S::hitItemFlower1}, {"hitArea_itemFlower2", TAP_FLOWER2, &S::hitItemFlower2},
    {"hitArea_itemFlower3", TAP_FLOWER3, &S::hitItemFlower3, HiddenTap}};

// onTap, onDrop, doorLoop and turnLoop play these effects themselves when they start the clips, so
// the labels inside must stay silent.
StageScene::Rules STAGE_KENTA::sceneRules() {
    // The sounds played as a clip starts; its labels do not play them again.
    return {.codeSounds = {{"SE_DOOR_WONT_OPEN", "anim_door"},
                           {"SE_HIT", "anim_kentaHitDesk"},
                           {"SE_DOOR_WONT_OPEN", "anim_misKentaGlimpse"},
                           {"SE_WINDOW_OPEN", "anim_window"}}};
}

std::vector<std::string> STAGE_KENTA::requiredNames() { return namesOf(kChildren); }

STAGE_KENTA::STAGE_KENTA() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(ITEM_CROWN); }
STAGE_KENTA::~STAGE_KENTA() = default;

void STAGE_KENTA::init() {
    bindChildren(kChildren);
    schoolBag->gotoAndStop(SCHOOLBAG_CLOSE);
    // Index 0 is left null so that a turn number can be used directly as the index; turn 1 is the
    // first walk.
    kentaMoveAnims = {nullptr, kentaMoveTurn1, kentaMoveTurn2, kentaMoveTurn3, kentaMoveTurn4, kentaMoveTurn5,
                      kentaMoveTurn6};
    const rt::DisplayObjectPtr holders[] = {kentaWalkHolder1, kentaWalkHolder2, kentaWalkHolder3,
                                            kentaWalkHolder4, kentaWalkHolder5, kentaWalkHolder6};
    // Shifts by one from the plain array: turn 3 takes holders[2]. MAX_TURN may therefore not
    // exceed the six holders listed. Each mc_walk has to be a container, since the walking figure
    // is added to it as a child.
    for (int turn = 1; turn <= MAX_TURN; ++turn)
        kentaMoveTweens[size_t(turn)] = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(holders[turn - 1]);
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
            watchEnding(shTakenAwayEndAnim, ConstantTag::RESULT_BAD, resultType);
            return;
        case STAT_END_SEND_OFF: {
            const std::string label = labelSound(shSendOff);
            // The ending draws its own fade inside the scene.
            if (label == "FADE_START") startAnim(clearFade);
            endAtLastFrame(shSendOff, ConstantTag::RESULT_GOOD, 1);
            return;
        }
        default:
            return;
    }
}

// Once Kenta carries both gifts the door rattles again after each rest of two seconds.
void STAGE_KENTA::doorLoop() {
    // The rest is counted only while the door stands on its last frame, so the length of the
    // rattle itself does not shorten it. At 30 frames per second the count returns early from 1 to
    // 59 and the door starts again on the 60th.
    if (isDoorAnimLoop != 1 || !atLastFrame(door)) return;
    if (++doorAnimDelayCnt < int(main->fps * 2)) return;
    doorAnimDelayCnt = 0;
    startAnim(door);
    main->soundMaster->playSE("SE_DOOR_WONT_OPEN");
}

// Ends a turn when everything it set in motion has finished. Until then the state is not
// reception.
void STAGE_KENTA::turnLoop() {
    // A walk that carries this label makes Kenta bump into the desk. The still desk and the child
    // at it are hidden because the hit clip plays in their place.
    if (frameLabel(dispKentaAnim) == "HIT_DESK") {
        isHitDesk = 1;
        desk1->setVisible(false);
        char1->setVisible(false);
        startAnim(kentaHitDesk);
        main->soundMaster->playSE("SE_HIT");
    }
    if (!atLastFrame(dispKentaAnim)) return;
    // The hit clip may outlast the walk, so the turn waits for both.
    if (isHitDesk == 1 && kentaHitDesk->isPlaying()) return;
    if (isHitDesk == 1) {
        isHitDesk = 0;
        stopAnim(kentaHitDesk);
        // The strawberry comes into play only here, after the bump, together with the desk left
        // out of line.
        for (const auto& shown : {misalignedDesk, itemStrawberry, hitItemStrawberry}) shown->setVisible(true);
    }
    changeAnimStat(STAT_RECEPTION);
}

void STAGE_KENTA::onTap(int tap) {
    SoundMaster& sound = *main->soundMaster;
    switch (tap) {
        case TAP_SCHOOL_BAG:
            // Opening and closing both count as moves, so looking into the bag and shutting it
            // again costs two turns.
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
            // Before TURN_2 a tap on the window has no effect and costs no turn.
            if (turnCnt < TURN_2) return;
            // The window opens once only. The third flower can be tapped from then on, so
            // collecting it takes two turns: one for the window and one for the flower.
            hitWindow->setVisible(false);
            startAnim(window);
            hitItemFlower3->setVisible(true);
            kentaMove();
            sound.playSE("SE_WINDOW_OPEN");
            break;
        case TAP_DOOR:
            // Tested before any turn is spent, so with both gifts given the door still leads to
            // the good ending after the last walk, where kentaMove would have ended the stage
            // badly.
            if (isKentaFullEquip()) {
                startSendOff();
                return;
            }
            startAnim(door);
            sound.playSE("SE_DOOR_WONT_OPEN");
            kentaMove();
            break;
        case TAP_ITEM_STRAWBERRY: pickUpAndMove(ITEM_STRAWBERRY, itemStrawberry, hitItemStrawberry); break;
        case TAP_FLOWER1: pickUpAndMove(ITEM_FLOWER, itemFlower1, hitItemFlower1); break;
        case TAP_FLOWER2: pickUpAndMove(ITEM_FLOWER, itemFlower2, hitItemFlower2); break;
        case TAP_FLOWER3: pickUpAndMove(ITEM_FLOWER, itemFlower3, hitItemFlower3); break;
        default: break;
    }
}

void STAGE_KENTA::pickUpAndMove(int itemNo, const rt::DisplayObjectPtr& picture, const rt::DisplayObjectPtr& area) {
    // A pick-up that fails costs no turn.
    if (pickUpItem(itemNo, picture, area)) kentaMove();
}

// ---- turns ----

void STAGE_KENTA::kentaMove() {
    // Counted before the test, so the walks of turns 1 to MAX_TURN are all played and the next
    // move after them starts the bad ending.
    ++turnCnt;
    if (turnCnt > MAX_TURN) {
        startTakenAway();
        return;
    }
    // Has to act on the old clip, so it comes before dispKentaAnim is moved on.
    stopAnim(dispKentaAnim);
    dispKentaAnim = kentaMoveAnims[size_t(turnCnt)];
    // The same figure is reused from turn to turn and must leave the previous holder before it
    // joins the next: on turn 3 it leaves holder 2. Turn 1 is excluded because holder 0 is null.
    if (dispKentaWalkAnim && turnCnt > TURN_1) kentaMoveTweens[size_t(turnCnt - 1)]->removeChild(dispKentaWalkAnim.get());
    kentaEquipChange();
    startAnim(dispKentaAnim);
    changeAnimStat(STAT_KENTA_TURN);
    logStage("kentaMove() @ ターン " + std::to_string(turnCnt));
}

// Puts the figure matching the gifts given so far into the current turn's holder. Each of the four
// figures is created the first time it is needed and kept in its member; figure points at that
// member, so the new clip is stored there directly.
void STAGE_KENTA::kentaEquipChange() {
    rt::MovieClipPtr* figure = &kentaWalkAnim;
    const char* linkage = LINKAGE_KENTA_WALK;
    // Both gifts must be tested first, since the single flags are also set then and would pick a
    // figure with only one of them.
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
            // Leaves before the holder and dispKentaWalkAnim are touched, so a figure that cannot
            // be created does not replace the current one.
            Log::logError(CLASS_NAME, std::string("kentaEquipChange() @ ") + linkage + " を作れません。");
            return;
        }
        (*figure)->setName(linkage);
    }
    dispKentaWalkAnim = *figure;
    auto& holder = *kentaMoveTweens[size_t(turnCnt)];
    // Emptied first so that the holder never shows two figures at once.
    holder.removeChildren();
    holder.addChild(dispKentaWalkAnim);
    stopAnim(dispKentaWalkAnim, 1);
    dispKentaWalkAnim->setVisible(true);
}

// ---- gifts and the crown ----

bool STAGE_KENTA::onDrop(ItemMC& item) {
    // Flowers are not gifts; only the strawberry and the finished crown are accepted.
    const int itemNo = item.itemNo();
    if (itemNo != ITEM_STRAWBERRY && itemNo != ITEM_CROWN) return false;
    // Kenta takes a gift wherever it is let go over the scene.
    if (!hitTestPoint(item.x(), item.y())) return false;
    (itemNo == ITEM_STRAWBERRY ? isKentaStrawberryEquip : isKentaCrownEquip) = 1;
    logStage(std::string("hitCheck() @ ") + (itemNo == ITEM_STRAWBERRY ? "いちご" : "花かんむり") + "をケンタに。");
    // Changes the figure within the walk clip already in place, without waiting for the next turn.
    // Before the first turn there is no holder to change. The old figure is removed first because
    // kentaEquipChange overwrites the pointer to it.
    if (dispKentaWalkAnim && turnCnt > 0) {
        kentaMoveTweens[size_t(turnCnt)]->removeChild(dispKentaWalkAnim.get());
        kentaEquipChange();
    }
    // The gift that completes the pair costs no turn; the rattling door shows where to go instead.
    // The first gift does cost one, so given after the last walk it leads straight to
    // startTakenAway.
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
    // Counts the flowers held at the moment, and does nothing more once the crown has been
    // obtained.
    if (isItemObtained(ITEM_CROWN) || getFooterHaveItemNum(ITEM_FLOWER) < MATERIAL_FLOWER_NUM) return;
    addItemNum(ITEM_CROWN);
    resetItemCombineList();
    // The crown stands first, followed by the three flowers it is made from.
    itemCombineLists = {ITEM_CROWN, ITEM_FLOWER, ITEM_FLOWER, ITEM_FLOWER};
}

// ---- endings ----

void STAGE_KENTA::startTakenAway() {
    // Without this doorLoop would go on rattling the door during the ending.
    isDoorAnimLoop = 0;
    dispSh->setVisible(false);
    stopAnim(dispKentaAnim);
    shChair->setVisible(true);
    // The gifts given choose the variant, again with the pair tested before the single ones. The
    // full variant is reached when both gifts were given but the remaining turns went on something
    // other than the door.
    if (isKentaFullEquip()) {
        shTakenAwayEndAnim = endShTakenAwayFullEquip;
        resultType = RESULT_SH_TAKEN_AWAY_FULL;
    } else if (isKentaCrownEquip == 1) {
        shTakenAwayEndAnim = endShTakenAwayCrown;
        resultType = RESULT_SH_TAKEN_AWAY_CROWN;
    } else if (isKentaStrawberryEquip == 1) {
        shTakenAwayEndAnim = endShTakenAwayStrawberry;
        resultType = RESULT_SH_TAKEN_AWAY_STRAWBERRY;
    } else {
        shTakenAwayEndAnim = endShTakenAway;
        resultType = RESULT_SH_TAKEN_AWAY;
    }
    startEnding(shTakenAwayEndAnim, ConstantTag::STICKER_BAD1, STAT_END_TAKEN_AWAY);
    logStage(shTakenAwayEndAnim->name() + " 開始。");
}

void STAGE_KENTA::startSendOff() {
    isDoorAnimLoop = 0;
    dispSh->setVisible(false);
    stopAnim(dispKentaAnim);
    // The door and the glimpse clip were both started when the second gift was given and may still
    // be showing.
    stopAnim(door);
    stopAnim(misKentaGlimpse);
    startEnding(shSendOff, ConstantTag::STICKER_GOOD, STAT_END_SEND_OFF);
    logStage(shSendOff->name() + " 開始。");
}

void STAGE_KENTA::remove() {
    // Dropping these references does not yet destroy the figure in use: dispKentaWalkAnim still
    // holds it, so its parent can be asked for below.
    for (auto* mc : {&dispKentaAnim, &kentaWalkAnim, &kentaWalkStrawberryAnim, &kentaWalkCrownAnim,
                     &kentaWalkFullEquipAnim, &shTakenAwayEndAnim})
        mc->reset();
    // The figure was added at run time, so it is taken out of its holder by hand while the holder
    // is still referenced. There is none if no turn was ever played.
    if (dispKentaWalkAnim && dispKentaWalkAnim->parent()) dispKentaWalkAnim->parent()->removeChild(dispKentaWalkAnim.get());
    dispKentaWalkAnim.reset();
    for (auto& mc : kentaMoveAnims) mc.reset();
    for (auto& holder : kentaMoveTweens) holder.reset();
    STAGE_BASE::remove();
}
