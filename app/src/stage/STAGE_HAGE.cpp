#include "src/stage/STAGE_HAGE.h"

#include "Main.h"
#include "lib/SoundMaster.h"
#include "src/game/ItemMC.h"
#include "system/MyClickManager.h"
#include "tessary/core/Log.h"
#include "tessary/utility/McUtil.h"

namespace {
const char* const kStills[] = {"mc_bg",           "mc_newsPaper",           "mc_kitchen",
                               "mc_kitchenUtensils", "mc_refrigerator",     "mc_shStand",
                               "mc_refrigeratorDoor", "mc_itemMagnifyingGlass", "mc_itemHair",
                               "mc_itemClippers", "mc_itemHairGrowthAgent", "mc_placedOnFloorClippers"};

}  // namespace

std::vector<std::string> STAGE_HAGE::requiredNames() {
    return {"mc_fade",
            "mc_bg",
            "mc_newsPaper",
            "mc_kitchen",
            "mc_kitchenUtensils",
            "mc_refrigerator",
            "mc_shStand",
            "anim_shHairBack",
            "mc_refrigeratorDoor",
            "mc_itemMagnifyingGlass",
            "mc_itemHair",
            "mc_itemClippers",
            "mc_itemHairGrowthAgent",
            "mc_placedOnFloorClippers",
            "anim_hairSpeechBubble",
            "anim_hairSpeechBubble.mc_hairRootSet.mc_hairRoot",
            "anim_hairRoot2",
            "anim_hairRoot3",
            "anim_hairRoot4",
            "endAnim_shWaste",
            "endAnim_shToMonk",
            "endAnim_shGrownLotHair",
            "endAnim_hairBack",
            "hitArea_refrigeratorDoor",
            "hitArea_itemMagnifyingGlass",
            "hitArea_itemHair",
            "hitArea_itemClippers",
            "hitArea_tapShHairRoot",
            "hitArea_itemHairGrowthAgent",
            "hitArea_useItemSh"};
}

STAGE_HAGE::STAGE_HAGE() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(ITEM_MAX); }
STAGE_HAGE::~STAGE_HAGE() = default;

void STAGE_HAGE::init() {
    fadeMC = clip("mc_fade");
    fadeMC->setVisible(false);
    for (const char* still : kStills) McUtil::disableTap(container(still));

    shStand = clip("mc_shStand");
    shHairBack = clip("anim_shHairBack");
    refrigeratorDoor = clip("mc_refrigeratorDoor");
    refrigeratorDoor->gotoAndStop(DOOR_CLOSE);
    hairSpeechBubble = clip("anim_hairSpeechBubble");
    endHairBack = clip("endAnim_hairBack");
    for (int step = 2; step <= MAX_HAIR_ROOT; ++step)
        hairRootAnims[size_t(step)] = clip("anim_hairRoot" + std::to_string(step));
    for (const auto& mc : {shHairBack, hairSpeechBubble, hairRootAnims[2], hairRootAnims[3], hairRootAnims[4],
                           clip("endAnim_shWaste"), clip("endAnim_shToMonk"), clip("endAnim_shGrownLotHair"),
                           endHairBack})
        setStopAnim(mc);

    hitTapShHairRoot = findByPath("hitArea_tapShHairRoot");
    hitItemHairGrowthAgent = findByPath("hitArea_itemHairGrowthAgent");
    hitUseItemSh = findByPath("hitArea_useItemSh");
    for (const char* hidden : {"mc_itemHairGrowthAgent", "mc_placedOnFloorClippers", "hitArea_tapShHairRoot",
                               "hitArea_itemHairGrowthAgent", "hitArea_useItemSh"})
        findByPath(hidden)->setVisible(false);
    McUtil::disableTap(container("hitArea_useItemSh"));

    auto& clicks = *main->myClickManager;
    const std::pair<const char*, int> taps[] = {{"hitArea_refrigeratorDoor", TAP_REFRIGERATOR_DOOR},
                                                {"hitArea_tapShHairRoot", TAP_HAIR_ROOT},
                                                {"hitArea_itemClippers", TAP_ITEM_CLIPPERS},
                                                {"hitArea_itemHair", TAP_ITEM_HAIR},
                                                {"hitArea_itemMagnifyingGlass", TAP_ITEM_MAGNIFYING_GLASS},
                                                {"hitArea_itemHairGrowthAgent", TAP_ITEM_HAIR_GROWTH_AGENT}};
    for (const auto& [area, code] : taps)
        clicks.addEventListener(findByPath(area), [this, code = code](rt::MouseEvent&) { buttonFlg = code; });

    dispSh = shStand;
    hairStat = 1;
    dispHairRootAnim = clip("anim_hairSpeechBubble.mc_hairRootSet.mc_hairRoot");
}

// ---- the frame ----

void STAGE_HAGE::stateStep(int state) {
    switch (state) {
        case STAT_HAIR_GROWTH:
            hairGrowthLoop();
            return;
        case STAT_END_HAIR_BAD: {
            const std::string label = frameLabel(hairBadEndAnim);
            playSe(label);
            if (label == "SH_CRY") {
                main->soundMaster->playSE("SE_DISAPPOINTED");
                leaveClippers();
            }
            if (hairBadEndAnim->currentFrame() == hairBadEndAnim->totalFrames())
                gotoResult(ConstantTag::RESULT_BAD, resultType);
            return;
        }
        case STAT_END_HAIR_BACK: {
            const std::string label = frameLabel(endHairBack);
            playSe(label);
            if (label == "SH_LET_GO") leaveClippers();
            if (endHairBack->currentFrame() == endHairBack->totalFrames()) gotoResult(ConstantTag::RESULT_GOOD, 1);
            return;
        }
        default:
            return;
    }
}

// A growth step ends once the root and the hero have both reached their last frames;
// the fourth goes straight on to the hair's return.
void STAGE_HAGE::hairGrowthLoop() {
    playSe(frameLabel(dispSh));
    if (dispHairRootAnim->currentFrame() != dispHairRootAnim->totalFrames() ||
        dispSh->currentFrame() != dispSh->totalFrames())
        return;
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

void STAGE_HAGE::growHairRoot() {
    stopAnim(dispHairRootAnim);
    ++hairStat;
    dispHairRootAnim = hairRootAnims[size_t(hairStat)];
    startAnim(dispHairRootAnim);
    changeAnimStat(STAT_HAIR_GROWTH);
    main->soundMaster->playSE("SE_REACTION");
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
                if (!isItemObtained(ITEM_HAIR_GROWTH_AGENT)) {
                    findByPath("mc_itemHairGrowthAgent")->setVisible(true);
                    hitItemHairGrowthAgent->setVisible(true);
                }
                main->soundMaster->playSE("SE_REFRIGERATOR_OPEN");
            } else {
                refrigeratorDoor->gotoAndStop(DOOR_CLOSE);
                findByPath("mc_itemHairGrowthAgent")->setVisible(false);
                hitItemHairGrowthAgent->setVisible(false);
                main->soundMaster->playSE("SE_REFRIGERATOR_CLOSE");
            }
            break;
        case TAP_HAIR_ROOT:
            growHairRoot();
            break;
        case TAP_ITEM_CLIPPERS:
            pickUpItem(ITEM_CLIPPERS, "mc_itemClippers", "hitArea_itemClippers");
            break;
        case TAP_ITEM_HAIR:
            pickUpItem(ITEM_HAIR, "mc_itemHair", "hitArea_itemHair");
            break;
        case TAP_ITEM_MAGNIFYING_GLASS:
            pickUpItem(ITEM_MAGNIFYING_GLASS, "mc_itemMagnifyingGlass", "hitArea_itemMagnifyingGlass");
            break;
        case TAP_ITEM_HAIR_GROWTH_AGENT:
            pickUpItem(ITEM_HAIR_GROWTH_AGENT, findByPath("mc_itemHairGrowthAgent"), hitItemHairGrowthAgent);
            break;
        default:
            break;
    }
}

bool STAGE_HAGE::hitCheck(ItemMC& item) {
    if (animStat != STAT_RECEPTION || !isDropOn(hitUseItemSh, item)) return false;
    switch (item.itemNo()) {
        case ITEM_MAGNIFYING_GLASS:
            hitTapShHairRoot->setVisible(true);
            startAnim(hairSpeechBubble);
            logStage("hitCheck() @ 虫めがねで毛根が見えた。");
            return true;
        case ITEM_HAIR:
            startBadEnd(clip("endAnim_shWaste"), RESULT_SH_WASTE, ConstantTag::STICKER_BAD1, nullptr);
            return true;
        case ITEM_CLIPPERS:
            startBadEnd(clip("endAnim_shToMonk"), RESULT_SH_MONK, ConstantTag::STICKER_BAD2, "SE_CLIPPERS");
            return true;
        case ITEM_HAIR_GROWTH_AGENT:
            startBadEnd(clip("endAnim_shGrownLotHair"), RESULT_SH_GROWN_LOT_HAIR, ConstantTag::STICKER_BAD3,
                        "SE_SPRINKLE_WATER_ON");
            return true;
        default:
            return false;
    }
}

void STAGE_HAGE::startBadEnd(const rt::MovieClipPtr& endClip, int resultNo, int card, const char* sound) {
    dispSh->setVisible(false);
    stopAnim(dispHairRootAnim);
    stopAnim(hairSpeechBubble);
    hairBadEndAnim = endClip;
    startEnding(endClip, card, STAT_END_HAIR_BAD, resultNo);
    if (sound) main->soundMaster->playSE(sound);
}

void STAGE_HAGE::leaveClippers() {
    if (isItemObtained(ITEM_CLIPPERS)) return;
    findByPath("mc_itemClippers")->setVisible(false);
    findByPath("mc_placedOnFloorClippers")->setVisible(true);
}

void STAGE_HAGE::remove() {
    dispHairRootAnim.reset();
    hairBadEndAnim.reset();
    for (auto& root : hairRootAnims) root.reset();
    for (auto* mc : {&shStand, &shHairBack, &refrigeratorDoor, &hairSpeechBubble, &endHairBack}) mc->reset();
    for (auto* hit : {&hitTapShHairRoot, &hitItemHairGrowthAgent, &hitUseItemSh}) hit->reset();
    STAGE_BASE::remove();
}
