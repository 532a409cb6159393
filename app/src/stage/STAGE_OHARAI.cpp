#include "src/stage/STAGE_OHARAI.h"

#include "Main.h"
#include "lib/SoundMaster.h"
#include "src/game/ItemMC.h"
#include "system/MyClickManager.h"
#include "tessary/core/Log.h"
#include "tessary/utility/McUtil.h"

namespace {
constexpr const char* kStills[] = {"mc_bg",          "mc_fetishStand",     "mc_lacquerShelf",      "mc_foldingScreen",
                                   "mc_foldingScreenShadow", "mc_shStand", "mc_shConfident",       "mc_fetishJar",
                                   "mc_suspiciousBill", "mc_suspiciousCompany", "mc_lacquerShelfDoor", "mc_leftBehindDumpling",
                                   "mc_leftBehindBook", "mc_itemBill",   "mc_itemBook",          "mc_itemKey",
                                   "mc_itemMoldDumplings"};

constexpr struct {
    const char* area;
    int code;
} kTaps[] = {{"hitArea_suspiciousBill", STAGE_OHARAI::TAP_SUSPICIOUS_BILL},
             {"hitArea_shHat", STAGE_OHARAI::TAP_SH_HAT},
             {"hitArea_itemBook", STAGE_OHARAI::TAP_ITEM_BOOK},
             {"hitArea_itemBill", STAGE_OHARAI::TAP_ITEM_Bill},
             {"hitArea_itemKey", STAGE_OHARAI::TAP_ITEM_KEY},
             {"hitArea_itemMoldDumplings", STAGE_OHARAI::TAP_ITEM_DUMPLINGS}};

constexpr const char* kTargets[] = {"hitArea_useItemSh", "hitArea_useDumplingsTiger", "hitArea_useKeyDoor"};

}  // namespace

std::vector<std::string> STAGE_OHARAI::requiredNames() {
    std::vector<std::string> names = {"mc_fade", "anim_shLiftHat", "anim_shLearned", "anim_shAura", "anim_fetishAura",
                                      "anim_tigerHunger", "anim_tigerAbdominalPain", "endAnim_peelOffTalisman",
                                      "endAnim_shHijacked", "endAnim_shAbdominalPain", "endAnim_successExorcism"};
    for (const char* still : kStills) names.emplace_back(still);
    for (const auto& tap : kTaps) names.emplace_back(tap.area);
    for (const char* target : kTargets) names.emplace_back(target);
    return names;
}

STAGE_OHARAI::STAGE_OHARAI() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(4); }

void STAGE_OHARAI::init() {
    fadeMC = clip("mc_fade");
    fadeMC->setVisible(false);
    for (const char* still : kStills) McUtil::disableTap(container(still));

    anim_shLiftHat = clip("anim_shLiftHat");
    anim_shLearned = clip("anim_shLearned");
    anim_shAura = clip("anim_shAura");
    anim_fetishAura = clip("anim_fetishAura");
    anim_tigerHunger = clip("anim_tigerHunger");
    anim_tigerAbdominalPain = clip("anim_tigerAbdominalPain");
    endAnim_peelOffTalisman = clip("endAnim_peelOffTalisman");
    endAnim_shHijacked = clip("endAnim_shHijacked");
    endAnim_shAbdominalPain = clip("endAnim_shAbdominalPain");
    endAnim_successExorcism = clip("endAnim_successExorcism");
    setStartAnim(anim_fetishAura);
    setStartAnim(anim_tigerHunger);
    for (const auto& mc : {anim_shLiftHat, anim_shLearned, anim_shAura, anim_tigerAbdominalPain,
                           endAnim_peelOffTalisman, endAnim_shHijacked, endAnim_shAbdominalPain, endAnim_successExorcism})
        setStopAnim(mc);

    auto& clicks = *main->myClickManager;
    for (const auto& tap : kTaps) {
        const int code = tap.code;
        clicks.addEventListener(findByPath(tap.area), [this, code](rt::MouseEvent&) { buttonFlg = code; });
    }
    for (const char* target : kTargets) {
        McUtil::disableTap(container(target));
        showChild(target, false);
    }
    for (const char* hidden : {"mc_shConfident", "mc_leftBehindDumpling", "mc_leftBehindBook", "mc_itemBook",
                               "mc_itemKey", "mc_itemMoldDumplings", "hitArea_itemBook", "hitArea_itemKey",
                               "hitArea_itemMoldDumplings"})
        showChild(hidden, false);

    mc_shStand = clip("mc_shStand");
    mc_shConfident = clip("mc_shConfident");
    mc_lacquerShelfDoor = clip("mc_lacquerShelfDoor");
    mc_lacquerShelfDoor->gotoAndStop(DOOR_LOCK);
    dispSh = mc_shStand;
    logStage("init()");
}

// ---- the frame ----

void STAGE_OHARAI::stateStep(int state) {
    switch (state) {
        case STAT_SH_LIFT_HAT:
            liftHatLoop(latchedTap());
            return;
        case STAT_TIGER_ABDOMINAL_PAIN:
            if (watchClip(anim_tigerAbdominalPain)) {
                stopAnim(anim_tigerAbdominalPain);
                showChild("mc_leftBehindDumpling", true);
                logStage("虎が鍵を残して逃げる。");
                changeAnimStat(STAT_RECEPTION);
            }
            return;
        case STAT_SH_LEARNED:
            if (watchClip(anim_shLearned)) {
                stopAnim(anim_shLearned);
                dispSh = mc_shConfident;
                dispSh->setVisible(true);
                startAnim(anim_shAura);
                logStage("お祓いを覚えた。");
                changeAnimStat(STAT_RECEPTION);
            }
            return;
        case STAT_END_BAD:
            if (watchClip(badEndAnim)) {
                logStage("BAD " + std::to_string(resultType));
                gotoResult(ConstantTag::RESULT_BAD, resultType);
            }
            return;
        case STAT_END_GOOD:
            if (watchClip(endAnim_successExorcism)) {
                logStage("GOOD 1");
                gotoResult(ConstantTag::RESULT_GOOD);
            }
            return;
        default:
            return;
    }
}

// The cue is applied before the tap, so a tap made while the dumplings showed still takes
// them in the frame that hides them.
void STAGE_OHARAI::liftHatLoop(int tap) {
    const std::string label = frameLabel(dispSh);
    if (label == "DISP_DUMPLINGS" && !isItemObtained(ITEM_MOLD_DUMPLINGS)) {
        showChild("mc_itemMoldDumplings", true);
        showChild("hitArea_itemMoldDumplings", true);
    } else if (label == "HIDE_DUMPLINGS") {
        showChild("mc_itemMoldDumplings", false);
        showChild("hitArea_itemMoldDumplings", false);
    }
    if (tap == TAP_ITEM_DUMPLINGS && obtainItem(ITEM_MOLD_DUMPLINGS)) {
        showChild("mc_itemMoldDumplings", false);
        showChild("hitArea_itemMoldDumplings", false);
        dispSh->gotoAndPlay("WEAR_HAT");
        logStage("カビた団子を取る。");
    }
    if (dispSh->currentFrame() == dispSh->totalFrames()) {
        stopAnim(dispSh);
        dispSh = mc_shStand;
        dispSh->setVisible(true);
        showChild("hitArea_shHat", true);
        changeAnimStat(STAT_RECEPTION);
    }
}

void STAGE_OHARAI::onTap(int tap) {
    switch (tap) {
        case TAP_SUSPICIOUS_BILL:
            dispSh->setVisible(false);
            showChild("mc_suspiciousBill", false);
            showChild("mc_suspiciousCompany", false);
            if (isShLearned == 1) showChild("mc_leftBehindBook", true);
            stopAnim(anim_shAura);
            startBadEnding(endAnim_peelOffTalisman, RESULT_PEEL_OFF_TALISMAN, ConstantTag::STICKER_BAD1);
            break;
        case TAP_SH_HAT:
            dispSh->setVisible(false);
            showChild("hitArea_shHat", false);
            dispSh = anim_shLiftHat;
            startAnim(dispSh);
            changeAnimStat(STAT_SH_LIFT_HAT);
            logStage("帽子を持ち上げる。");
            break;
        case TAP_ITEM_BOOK:
            pickUpItem(ITEM_EXORCISM_BOOK, "mc_itemBook", "hitArea_itemBook");
            break;
        case TAP_ITEM_Bill:
            pickUpItem(ITEM_EXORCISM_BILL, "mc_itemBill", "hitArea_itemBill");
            break;
        case TAP_ITEM_KEY:
            pickUpItem(ITEM_KEY, "mc_itemKey", "hitArea_itemKey");
            break;
        default:  // the dumplings are taken only while the hat is lifted
            break;
    }
}

void STAGE_OHARAI::startBadEnding(const rt::MovieClipPtr& endAnim, int result, int card) {
    badEndAnim = endAnim;
    startEnding(badEndAnim, card, STAT_END_BAD, result);
    logStage(badEndAnim->name() + " 開始。");
}

bool STAGE_OHARAI::hitCheck(ItemMC& item) {
    if (animStat != STAT_RECEPTION) return false;
    switch (item.itemNo()) {
        case ITEM_MOLD_DUMPLINGS:
            if (isDropOn("hitArea_useItemSh", item)) {
                dispSh->setVisible(false);
                startBadEnding(endAnim_shAbdominalPain, RESULT_ABDOMINAL_PAIN, ConstantTag::STICKER_BAD3);
                return true;
            }
            if (isDropOn("hitArea_useDumplingsTiger", item)) {
                stopAnim(anim_tigerHunger);
                showChild("mc_itemKey", true);
                showChild("hitArea_itemKey", true);
                startAnim(anim_tigerAbdominalPain);
                main->soundMaster->playSE("SE_MOTIVATION");
                changeAnimStat(STAT_TIGER_ABDOMINAL_PAIN);
                logStage("hitCheck() @ 団子を虎に。");
                return true;
            }
            return false;
        case ITEM_EXORCISM_BILL:
            if (!isDropOn("hitArea_useItemSh", item)) return false;
            dispSh->setVisible(false);
            showChild("mc_fetishJar", false);
            if (isShLearned == 0) {
                startBadEnding(endAnim_shHijacked, RESULT_HIJACKED, ConstantTag::STICKER_BAD2);
            } else {
                stopAnim(anim_fetishAura);
                startEnding(endAnim_successExorcism, ConstantTag::STICKER_GOOD, STAT_END_GOOD);
                logStage("endAnim_successExorcism 開始。");
            }
            main->soundMaster->playSE("SE_HAVE");
            return true;
        case ITEM_KEY:
            if (!isDropOn("hitArea_useKeyDoor", item)) return false;
            mc_lacquerShelfDoor->gotoAndStop(DOOR_OPEN);
            showChild("mc_itemBook", true);
            showChild("hitArea_itemBook", true);
            main->soundMaster->playSE("SE_KEY_OPEN");
            main->soundMaster->playSE("SE_BAG_OPEN");
            logStage("hitCheck() @ 棚を開ける。");
            return true;
        case ITEM_EXORCISM_BOOK:
            if (!isDropOn("hitArea_useItemSh", item)) return false;
            isShLearned = 1;
            dispSh->setVisible(false);
            showChild("hitArea_shHat", false);
            startAnim(anim_shLearned);
            main->soundMaster->playSE("SE_HAVE");
            changeAnimStat(STAT_SH_LEARNED);
            logStage("hitCheck() @ 本を読む。");
            return true;
        default:
            return false;
    }
}

void STAGE_OHARAI::remove() {
    badEndAnim.reset();
    anim_shLiftHat.reset();
    anim_shLearned.reset();
    anim_shAura.reset();
    anim_fetishAura.reset();
    anim_tigerHunger.reset();
    anim_tigerAbdominalPain.reset();
    mc_shStand.reset();
    mc_shConfident.reset();
    mc_lacquerShelfDoor.reset();
    endAnim_peelOffTalisman.reset();
    endAnim_shHijacked.reset();
    endAnim_shAbdominalPain.reset();
    endAnim_successExorcism.reset();
    STAGE_BASE::remove();
}
