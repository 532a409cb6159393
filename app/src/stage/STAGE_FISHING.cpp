#include "src/stage/STAGE_FISHING.h"

#include <algorithm>

#include "Main.h"
#include "lib/SoundMaster.h"
#include "src/game/ItemMC.h"
#include "system/MyClickManager.h"
#include "tessary/core/Log.h"
#include "tessary/utility/McUtil.h"

namespace {

void note(const std::string& text) { Log::logInfo(STAGE_FISHING::CLASS_NAME, text); }

const char* const kStills[] = {"mc_bg",         "mc_hut",    "mc_mob",      "mc_cloud",       "mc_shSit",
                               "mc_stoolChair", "mc_fishingHole", "mc_bucket", "mc_itemBait", "mc_itemKentaRod"};

}  // namespace

std::vector<std::string> STAGE_FISHING::requiredNames() {
    return {"mc_fade",          "mc_bg",           "mc_hut",          "mc_mob",
            "mc_cloud",         "mc_shSit",        "mc_stoolChair",   "mc_fishingHole",
            "mc_bucket",        "mc_bag",          "anim_snowFall",   "mc_itemBait",
            "mc_itemRod",       "mc_itemKentaRod", "endAnim_stickHandInHole",
            "endAnim_noCatchFirst", "endAnim_noCatchLatter", "endAnim_catchKenta",
            "endAnim_fishBigCatch", "hitArea_bag", "hitArea_fishingHole", "hitArea_itemBait",
            "hitArea_itemRod",  "hitArea_itemKentaRod", "hitArea_useRodSh"};
}

STAGE_FISHING::STAGE_FISHING() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(ITEM_MAX); }
STAGE_FISHING::~STAGE_FISHING() = default;

void STAGE_FISHING::init() {
    fadeMC = clip("mc_fade");
    fadeMC->setVisible(false);
    for (const char* still : kStills) McUtil::disableTap(container(still));

    dispSh = clip("mc_shSit");
    bag = clip("mc_bag");
    bag->gotoAndStop(BAG_CLOSE);
    itemBait = clip("mc_itemBait");
    itemBait->setVisible(false);
    itemRod = clip("mc_itemRod");
    itemKentaRod = clip("mc_itemKentaRod");

    snowFall = clip("anim_snowFall");
    setStartAnim(snowFall);
    endStickHandInHole = clip("endAnim_stickHandInHole");
    endNoCatchFirst = clip("endAnim_noCatchFirst");
    endNoCatchLatter = clip("endAnim_noCatchLatter");
    endCatchKenta = clip("endAnim_catchKenta");
    endFishBigCatch = clip("endAnim_fishBigCatch");
    for (const auto& mc : {endStickHandInHole, endNoCatchFirst, endNoCatchLatter, endCatchKenta, endFishBigCatch})
        setStopAnim(mc);

    hitItemBait = findByPath("hitArea_itemBait");
    hitItemRod = findByPath("hitArea_itemRod");
    hitItemKentaRod = findByPath("hitArea_itemKentaRod");
    hitUseRodSh = findByPath("hitArea_useRodSh");
    hitItemBait->setVisible(false);
    hitUseRodSh->setVisible(false);
    McUtil::disableTap(container("hitArea_useRodSh"));
    auto& clicks = *main->myClickManager;
    clicks.addEventListener(findByPath("hitArea_bag"), [this](rt::MouseEvent&) { buttonFlg = TAP_BAG; });
    clicks.addEventListener(findByPath("hitArea_fishingHole"), [this](rt::MouseEvent&) { buttonFlg = TAP_FISHING_HOLE; });
    clicks.addEventListener(hitItemBait, [this](rt::MouseEvent&) { buttonFlg = TAP_ITEM_BAIT; });
    clicks.addEventListener(hitItemRod, [this](rt::MouseEvent&) { buttonFlg = TAP_ITEM_ROD; });
    clicks.addEventListener(hitItemKentaRod, [this](rt::MouseEvent&) { buttonFlg = TAP_ITEM_KENTA_ROD; });
}

void STAGE_FISHING::advanceMoveAnim() { startAnim(snowFall); }

// ---- the frame ----

void STAGE_FISHING::playLoop() {
    mcMove();
    const int tap = buttonFlg;
    buttonFlg = 0;
    switch (animStat) {
        case STAT_RESULT:
        case STAT_CAMERA_MOVE:
            return;
        case STAT_END_STICK_HAND_IN_HOLE:
            endAtLastFrame(endStickHandInHole, ConstantTag::RESULT_BAD, RESULT_SH_FALLING_WATER);
            return;
        case STAT_END_NO_CATCH_FIRST: {
            const std::string label = frameLabel(endNoCatchFirst);
            playSe(label);
            if (label == "FADE_START") {
                fadeStart();
                note("playLoop() @ ボウズ: 暗転。");
            }
            return;
        }
        case STAT_END_NO_CATCH_LATER:
            endAtLastFrame(endNoCatchLatter, ConstantTag::RESULT_BAD, RESULT_SH_NO_CATCH);
            return;
        case STAT_END_CATCH_KENTA:
            endAtLastFrame(endCatchKenta, ConstantTag::RESULT_BAD, RESULT_CATCH_KENTA);
            return;
        case STAT_END_FISH_BIG_CATCH:
            endAtLastFrame(endFishBigCatch, ConstantTag::RESULT_GOOD, 1);
            return;
        default:
            break;
    }
    if (fadeLoop()) return;
    if (animStat == STAT_RECEPTION) onTap(tap);
    STAGE_BASE::playLoop();
}

void STAGE_FISHING::endAtLastFrame(const rt::MovieClipPtr& endClip, const std::string& kind, int resultNo) {
    playSe(frameLabel(endClip));
    if (endClip->currentFrame() == endClip->totalFrames()) gotoResult(kind, resultNo);
}

bool STAGE_FISHING::fadeLoop() {
    const int fps = main->fps;
    switch (animStat) {
        case STAT_FADE_IN:
            fadeMC->setAlpha(std::min(1.0, fadeMC->alpha() + fadeSpeed));
            if (fadeMC->alpha() < 1) return true;
            if (++statDelayCnt < fps) return true;
            statDelayCnt = 0;
            McUtil::stopAllMovieClips(*this);
            animStat = STAT_FADE_OUT;
            if (oldAnimStat == STAT_END_NO_CATCH_FIRST) {
                // Behind the black: evening at an empty field.
                for (const char* gone : {"mc_mob", "mc_hut", "mc_cloud"}) findByPath(gone)->setVisible(false);
                stopAnim(snowFall);
                stopAnim(endNoCatchFirst);
                animStat = STAT_FADE_DELAY;
            }
            return true;
        case STAT_FADE_DELAY:
            if (oldAnimStat != STAT_END_NO_CATCH_FIRST) {
                animStat = STAT_FADE_OUT;
            } else if (++statDelayCnt >= fps) {
                statDelayCnt = 0;
                startAnim(endNoCatchLatter);
                main->soundMaster->playSE("SE_WIND_BLOWING");
                animStat = STAT_FADE_OUT;
                note("playLoop() @ ボウズ: 後半。");
            }
            return true;
        case STAT_FADE_OUT:
            fadeMC->setAlpha(fadeMC->alpha() - fadeSpeed);
            if (fadeMC->alpha() > 0) return true;
            statDelayCnt = 0;
            fadeMC->setAlpha(1);
            fadeMC->setVisible(false);
            if (oldAnimStat == STAT_END_NO_CATCH_FIRST) changeAnimStat(STAT_END_NO_CATCH_LATER);
            return true;
        default:
            return false;
    }
}

void STAGE_FISHING::startEnding(const rt::MovieClipPtr& endClip, int card, int state, const char* sound) {
    stopAnim(dispSh);
    findByPath("mc_stoolChair")->setVisible(false);
    findByPath("mc_fishingHole")->setVisible(false);
    if (state == STAT_END_FISH_BIG_CATCH) findByPath("mc_bucket")->setVisible(false);
    startAnim(endClip);
    endFooterDown();
    addReservationCard(card);
    changeAnimStat(state);
    main->soundMaster->playSE(sound);
}

void STAGE_FISHING::onTap(int tap) {
    switch (tap) {
        case TAP_BAG:
            if (bag->currentFrame() == BAG_CLOSE) {
                bag->gotoAndStop(BAG_OPEN);
                if (!isItemObtained(ITEM_BAIT)) {
                    itemBait->setVisible(true);
                    hitItemBait->setVisible(true);
                }
                main->soundMaster->playSE("SE_BAG_OPEN");
            } else if (bag->currentFrame() == BAG_OPEN) {
                bag->gotoAndStop(BAG_CLOSE);
                itemBait->setVisible(false);
                hitItemBait->setVisible(false);
                main->soundMaster->playSE("SE_BAG_CLOSE");
            }
            break;
        case TAP_FISHING_HOLE:
            resultType = RESULT_SH_FALLING_WATER;
            startEnding(endStickHandInHole, ConstantTag::STICKER_BAD2, STAT_END_STICK_HAND_IN_HOLE, "SE_WATER_DROP");
            break;
        case TAP_ITEM_BAIT:
            pickUp(ITEM_BAIT, itemBait, hitItemBait);
            break;
        case TAP_ITEM_ROD:
            pickUp(ITEM_FISHING_ROD, itemRod, hitItemRod);
            break;
        case TAP_ITEM_KENTA_ROD:
            pickUp(ITEM_FISHING_ROD_KENTA, itemKentaRod, hitItemKentaRod);
            break;
        default:
            break;
    }
}

// A pick-up the bar refuses leaves the item and its tap area in the scene.
void STAGE_FISHING::pickUp(int itemNo, const rt::MovieClipPtr& picture, const rt::DisplayObjectPtr& area) {
    if (!obtainItem(itemNo)) return;
    picture->setVisible(false);
    area->setVisible(false);
}

bool STAGE_FISHING::hitCheck(ItemMC& item) {
    if (animStat != STAT_RECEPTION) return false;
    const int itemNo = item.itemNo();
    if (itemNo == ITEM_BAIT || !hitUseRodSh->hitTestPoint(item.x(), item.y())) return false;
    switch (itemNo) {
        case ITEM_FISHING_ROD:
            resultType = RESULT_SH_NO_CATCH;
            startEnding(endNoCatchFirst, ConstantTag::STICKER_BAD1, STAT_END_NO_CATCH_FIRST, "SE_WATER_DROP");
            return true;
        case ITEM_FISHING_ROD_KENTA:
            resultType = RESULT_CATCH_KENTA;
            startEnding(endCatchKenta, ConstantTag::STICKER_BAD3, STAT_END_CATCH_KENTA, "SE_LANDING_WATER");
            return true;
        case ITEM_FISHING_ROD_BAIT:
            startEnding(endFishBigCatch, ConstantTag::STICKER_GOOD, STAT_END_FISH_BIG_CATCH, "SE_WATER_DROP");
            return true;
        default:
            return false;
    }
}

// Each time the item dialog has closed: once the bar holds both the bait and the rod,
// they become the baited rod.
void STAGE_FISHING::callBackItemGet(int itemNo) {
    STAGE_BASE::callBackItemGet(itemNo);
    if (isItemObtained(ITEM_FISHING_ROD_BAIT) || !isFooterHaveItem(ITEM_BAIT) || !isFooterHaveItem(ITEM_FISHING_ROD))
        return;
    addItemNum(ITEM_FISHING_ROD_BAIT);
    resetItemCombineList();
    itemCombineLists = {ITEM_FISHING_ROD_BAIT, ITEM_BAIT, ITEM_FISHING_ROD};
    note("callBackItemGet() @ エサと竿を組み合わせる。");
}

void STAGE_FISHING::remove() {
    for (auto* mc : {&bag, &itemBait, &itemRod, &itemKentaRod, &snowFall, &endStickHandInHole,
                     &endNoCatchFirst, &endNoCatchLatter, &endCatchKenta, &endFishBigCatch})
        mc->reset();
    for (auto* hit : {&hitItemBait, &hitItemRod, &hitItemKentaRod, &hitUseRodSh}) hit->reset();
    STAGE_BASE::remove();
}
