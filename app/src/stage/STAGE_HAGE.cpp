/*
 * Plays a scene where a hidden hair root is found, tapped until it has fully grown, and then
 * brings the hair back. Dropping the magnifying glass on the hero uncovers the root's tap area;
 * each tap runs growHairRoot, and hairGrowthLoop waits for the clips before allowing another or
 * starting the GOOD ending. The other items dropped on the hero go through startBadEnd to one
 * shared BAD state. hairStat counts the root's stage, and dispHairRootAnim and dispSh follow the
 * clips that show it.
 */
#include "src/stage/STAGE_HAGE.h"

#include "Main.h"
#include "lib/SoundMaster.h"
#include "src/game/ItemMC.h"
#include "tessary/core/Log.h"

using S = STAGE_HAGE;
using enum Prep;
// The first root is found by its dotted path inside the speech bubble, while roots 2 to 4 are
// clips of the scene itself. The root's tap area and that of the growth agent start as HiddenTap,
// until the magnifying glass and the open door bring them out.
const StageChild<S> S::kChildren[] = {
    {"mc_fade", Fade}, {"mc_bg", Still}, {"mc_newsPaper", Still}, {"mc_kitchen", Still},
    {"mc_kitchenUtensils", Still}, {"mc_refrigerator", Still}, {"mc_shStand", Still, &S::shStand},
    {"mc_refrigeratorDoor", Still, &S::refrigeratorDoor}, {"mc_itemMagnifyingGlass", Still, &S::itemMagnifyingGlass},
    {"mc_itemHair", Still, &S::itemHair}, {"mc_itemClippers", Still, &S::itemClippers},
    {"mc_itemHairGrowthAgent", Hidden, &S::itemHairGrowthAgent},
    {"mc_placedOnFloorClippers", Hidden, &S::placedOnFloorClippers}, {"anim_shHairBack", Stopped, &S::shHairBack},
    {"anim_hairSpeechBubble", Stopped, &S::hairSpeechBubble}, {"anim_hairRoot2", Stopped, &S::hairRoot2},
    {"anim_hairRoot3", Stopped, &S::hairRoot3}, {"anim_hairRoot4", Stopped, &S::hairRoot4},
    {"endAnim_shWaste", Stopped, &S::endShWaste}, {"endAnim_shToMonk", Stopped, &S::endShToMonk},
    {"endAnim_shGrownLotHair", Stopped, &S::endShGrownLotHair}, {"endAnim_hairBack", Stopped, &S::endHairBack},
    {"anim_hairSpeechBubble.mc_hairRootSet.mc_hairRoot", Find, &S::hairRoot1},
    {"hitArea_useItemSh", Target, &S::hitUseItemSh}, {"hitArea_refrigeratorDoor", TAP_REFRIGERATOR_DOOR},
    {"hitArea_tapShHairRoot", TAP_HAIR_ROOT, &S::hitTapShHairRoot, HiddenTap},
    {"hitArea_itemClippers", TAP_ITEM_CLIPPERS, &S::hitItemClippers},
    {"hitArea_itemHair", TAP_ITEM_HAIR, &S::hitItemHair},
    {"hitArea_itemMagnifyingGlass", TAP_ITEM_MAGNIFYING_GLASS, &S::hitItemMagnifyingGlass},
    {"hitArea_itemHairGrowthAgent", TAP_ITEM_HAIR_GROWTH_AGENT, &S::hitItemHairGrowthAgent, HiddenTap}};

// SE_REACTION is listed for the hero's clip because growHairRoot plays it on every growth, and the
// last growth starts anim_shHairBack in the same call.
StageScene::Rules STAGE_HAGE::sceneRules() {
    // The sounds played as a clip starts; its labels do not play them again.
    return {.codeSounds = {{"SE_REACTION", "anim_shHairBack"},
                           {"SE_SPRINKLE_WATER_ON", "endAnim_shGrownLotHair"},
                           {"SE_CLIPPERS", "endAnim_shToMonk"}}};
}

std::vector<std::string> STAGE_HAGE::requiredNames() { return namesOf(kChildren); }

STAGE_HAGE::STAGE_HAGE() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(ITEM_MAX); }
STAGE_HAGE::~STAGE_HAGE() = default;

void STAGE_HAGE::init() {
    bindChildren(kChildren);
    refrigeratorDoor->gotoAndStop(DOOR_CLOSE);
    // Indexed directly by hairStat, hence the two empty slots: 0 is unused, and stage 1 is
    // hairRoot1, which is set below and never started by growHairRoot.
    hairRootAnims = {nullptr, nullptr, hairRoot2, hairRoot3, hairRoot4};
    dispSh = shStand;
    hairStat = 1;
    dispHairRootAnim = hairRoot1;
}

// ---- the frame ----

void STAGE_HAGE::stateStep(int state) {
    switch (state) {
        case STAT_HAIR_GROWTH:
            hairGrowthLoop();
            return;
        case STAT_END_HAIR_BAD: {
            const std::string label = labelSound(hairBadEndAnim);
            // The sound and the clippers hang on the cue, not on the clip's start; an ending
            // without this label simply runs to its last frame.
            if (label == "SH_CRY") {
                main->soundMaster->playSE("SE_DISAPPOINTED");
                leaveClippers();
            }
            endAtLastFrame(hairBadEndAnim, ConstantTag::RESULT_BAD, resultType);
            return;
        }
        case STAT_END_HAIR_BACK: {
            const std::string label = labelSound(endHairBack);
            if (label == "SH_LET_GO") leaveClippers();
            endAtLastFrame(endHairBack, ConstantTag::RESULT_GOOD, 1);
            return;
        }
        default:
            return;
    }
}

// A growth step ends once the root and the hero have both reached their last frames;
// the fourth goes straight on to the hair's return.
void STAGE_HAGE::hairGrowthLoop() {
    // Called for the label sounds of the hero's clip; the returned label is not needed.
    labelSound(dispSh);
    if (!atLastFrame(dispHairRootAnim) || !atLastFrame(dispSh))
        return;
    // Below the maximum, the root can be tapped again. Counting from 1, three taps make the stages
    // 2, 3 and 4, and the last does not come back to STAT_RECEPTION.
    if (hairStat < MAX_HAIR_ROOT) {
        changeAnimStat(STAT_RECEPTION);
        return;
    }
    stopAnim(dispSh);
    stopAnim(dispHairRootAnim);
    stopAnim(hairSpeechBubble);
    startEnding(endHairBack, ConstantTag::STICKER_GOOD, STAT_END_HAIR_BACK);
    logStage("playLoop() @ 髪が戻った。");
}

// Needs hairStat below MAX_HAIR_ROOT on entry, since the raised value indexes hairRootAnims
// unchecked. The old root is stopped first, while dispHairRootAnim still points at it.
void STAGE_HAGE::growHairRoot() {
    stopAnim(dispHairRootAnim);
    ++hairStat;
    dispHairRootAnim = hairRootAnims[size_t(hairStat)];
    startAnim(dispHairRootAnim);
    changeAnimStat(STAT_HAIR_GROWTH);
    main->soundMaster->playSE("SE_REACTION");
    // Only the last growth changes the hero: dispSh moves to shHairBack, so hairGrowthLoop now
    // waits for his reaction as well as the root.
    if (hairStat >= MAX_HAIR_ROOT) {
        shStand->setVisible(false);
        dispSh = shHairBack;
        startAnim(shHairBack);
    }
    logStage("onTap() @ 毛根 " + std::to_string(hairStat));
}

void STAGE_HAGE::onTap(int tap) {
    switch (tap) {
        case TAP_REFRIGERATOR_DOOR:
            if (refrigeratorDoor->currentFrame() == DOOR_CLOSE) {
                refrigeratorDoor->gotoAndStop(DOOR_OPEN);
                // Without this test, reopening the door would show a growth agent the player has
                // already taken.
                if (!isItemObtained(ITEM_HAIR_GROWTH_AGENT)) {
                    itemHairGrowthAgent->setVisible(true);
                    hitItemHairGrowthAgent->setVisible(true);
                }
                main->soundMaster->playSE("SE_REFRIGERATOR_OPEN");
            } else {
                refrigeratorDoor->gotoAndStop(DOOR_CLOSE);
                // Clip and tap area go together, or the agent could be picked up through the
                // closed door.
                itemHairGrowthAgent->setVisible(false);
                hitItemHairGrowthAgent->setVisible(false);
                main->soundMaster->playSE("SE_REFRIGERATOR_CLOSE");
            }
            break;
        case TAP_HAIR_ROOT:
            growHairRoot();
            break;
        case TAP_ITEM_CLIPPERS:
            pickUpItem(ITEM_CLIPPERS, itemClippers, hitItemClippers);
            break;
        case TAP_ITEM_HAIR:
            pickUpItem(ITEM_HAIR, itemHair, hitItemHair);
            break;
        case TAP_ITEM_MAGNIFYING_GLASS:
            pickUpItem(ITEM_MAGNIFYING_GLASS, itemMagnifyingGlass, hitItemMagnifyingGlass);
            break;
        case TAP_ITEM_HAIR_GROWTH_AGENT:
            pickUpItem(ITEM_HAIR_GROWTH_AGENT, itemHairGrowthAgent, hitItemHairGrowthAgent);
            break;
        default:
            break;
    }
}

bool STAGE_HAGE::onDrop(ItemMC& item) {
    // The hero is the one place where items work, so a drop elsewhere returns false before the
    // item matters.
    if (!isDropOn(hitUseItemSh, item)) return false;
    switch (item.itemNo()) {
        case ITEM_MAGNIFYING_GLASS:
            // No state is changed here: the glass only makes the root tappable, and the other
            // items can still be used afterwards.
            hitTapShHairRoot->setVisible(true);
            startAnim(hairSpeechBubble);
            logStage("hitCheck() @ 虫めがねで毛根が見えた。");
            return true;
        case ITEM_HAIR:
            startBadEnd(endShWaste, RESULT_SH_WASTE, ConstantTag::STICKER_BAD1, nullptr);
            return true;
        case ITEM_CLIPPERS:
            startBadEnd(endShToMonk, RESULT_SH_MONK, ConstantTag::STICKER_BAD2, "SE_CLIPPERS");
            return true;
        case ITEM_HAIR_GROWTH_AGENT:
            startBadEnd(endShGrownLotHair, RESULT_SH_GROWN_LOT_HAIR, ConstantTag::STICKER_BAD3,
                        "SE_SPRINKLE_WATER_ON");
            return true;
        default:
            return false;
    }
}

// May come at any stage of growth, so it clears whichever hero and root clips are current. A null
// sound means the ending starts without one from code, as with the hair.
void STAGE_HAGE::startBadEnd(const rt::MovieClipPtr& endClip, int resultNo, int card, const char* sound) {
    dispSh->setVisible(false);
    stopAnim(dispHairRootAnim);
    stopAnim(hairSpeechBubble);
    // Set before the ending starts, because STAT_END_HAIR_BAD reads its labels and last frame
    // through this pointer.
    hairBadEndAnim = endClip;
    startEnding(endClip, card, STAT_END_HAIR_BAD, resultNo);
    if (sound) main->soundMaster->playSE(sound);
}

// Reached from a cue in the GOOD ending as well as the BAD ones. Clippers already picked up are no
// longer in the scene, so none are put on the floor.
void STAGE_HAGE::leaveClippers() {
    if (isItemObtained(ITEM_CLIPPERS)) return;
    itemClippers->setVisible(false);
    placedOnFloorClippers->setVisible(true);
}

void STAGE_HAGE::remove() {
    // The current root, the BAD clip and the array are extra handles outside kChildren, so they
    // are released here before the base clears the stage.
    dispHairRootAnim.reset();
    hairBadEndAnim.reset();
    for (auto& root : hairRootAnims) root.reset();
    STAGE_BASE::remove();
}
