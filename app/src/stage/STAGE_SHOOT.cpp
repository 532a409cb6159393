#include "src/stage/STAGE_SHOOT.h"

#include "Main.h"
#include "lib/SoundMaster.h"
#include "src/game/ItemMC.h"
#include "system/MyClickManager.h"
#include "tessary/core/Log.h"
#include "tessary/utility/McUtil.h"

namespace {
const char* const kPictures[] = {"mc_bg",           "mc_flowerPot1",     "mc_flowerPot2",      "mc_flowerPot3",
                                 "mc_soccerBall",   "mc_soccerGoal",     "mc_shStand",         "mc_shStandWithA",
                                 "mc_shStandWithY", "mc_shStandWithD",   "mc_soulStandAkira",  "mc_soulStandYuto",
                                 "mc_soulStandDouble", "mc_akiraFaint",  "mc_yutoFaint",       "mc_itemAkiraSoul",
                                 "mc_itemYutoSoul", "mc_futosiGoalkeeper", "mc_itemPaperFan"};

// Every clip that waits, hidden, for its moment.
const char* const kStoppedClips[] = {
    "anim_shPossessionToAkira",       "anim_shPossessionToYuto",         "anim_shPossessionAddAkira",
    "anim_shPossessionAddYuto",       "anim_shPossessionSoulToAkira",    "anim_shPossessionSoulToYuto",
    "anim_shPossessionSoulAddAkira",  "anim_shPossessionSoulAddYuto",    "anim_akiraHitPaperFan",
    "anim_yutoHitPaperFan",           "anim_futosiHitPaperFan",          "anim_teacherHitPaperFan",
    "anim_akiraDisappointedShShoot",  "anim_yutoDisappointedShShoot",    "anim_akiraDisappointedYutoShoot",
    "anim_akiraDisappointedShPaperFan", "anim_yutoDisappointedShPaperFan", "anim_shPaperFanNormal",
    "anim_shPaperFanAkiraSoul",       "anim_shPaperFanYutoSoul",         "anim_shPaperFanDoubleSoul",
    "anim_shSoulShPaperFan",          "anim_akiraSoulShPaperFan",        "anim_yutoSoulShPaperFan",
    "endAnim_frontShootStopped",      "endAnim_yutoShoot",               "endAnim_yutoShootSoul",
    "endAnim_akiraShoot",             "endAnim_akiraShootSoul",          "endAnim_doubleShoot",
    "endAnim_doubleShootSoul",        "endAnim_shHitPaperFan"};

const char* const kDropTargets[] = {"hitArea_usePaperFanAkira",   "hitArea_usePaperFanYuto", "hitArea_usePaperFanFutosi",
                                    "hitArea_usePaperFanTeacher", "hitArea_usePaperFanSh",   "hitArea_useSoulSh"};

const char* const kSoulNames[] = {"なし", "アキラ", "ユウト", "二人"};

}  // namespace

std::vector<std::string> STAGE_SHOOT::requiredNames() {
    std::vector<std::string> names = {"mc_fade", "anim_akiraCheer", "anim_yutoCheer", "anim_teacherStand",
                                      "gage", "gage.gage", "hitArea_itemPaperFan", "hitArea_soulGet",
                                      "hitArea_itemAkiraSoul", "hitArea_itemYutoSoul"};
    for (const char* n : kPictures) names.emplace_back(n);
    for (const char* n : kStoppedClips) names.emplace_back(n);
    for (const char* n : kDropTargets) names.emplace_back(n);
    return names;
}

STAGE_SHOOT::STAGE_SHOOT() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(ITEM_YUTO_SOUL); }

void STAGE_SHOOT::init() {
    fadeMC = clip("mc_fade");
    fadeMC->setVisible(false);
    for (const char* name : kPictures) McUtil::disableTap(container(name));

    for (const char* name : {"anim_akiraCheer", "anim_yutoCheer", "anim_teacherStand"}) setStartAnim(clip(name));
    for (const char* name : kStoppedClips) setStopAnim(clip(name));
    gage = clip("gage");
    gageLevel = clip("gage.gage");
    McUtil::disableTap(gage);
    setStopAnim(gageLevel);
    gageLevel->gotoAndStop(GAGE_EMPTY_FRAME);
    gageLevel->setVisible(true);
    gage->gotoAndStop(1);

    auto& clicks = *main->myClickManager;
    clicks.addEventListener(findByPath("hitArea_itemPaperFan"), [this](rt::MouseEvent&) { onItemPaperFan(); });
    clicks.addEventListener(findByPath("hitArea_soulGet"), [this](rt::MouseEvent&) { onItemGetSoul(); });
    for (const char* name : kDropTargets) {
        auto target = container(name);
        target->setVisible(false);
        McUtil::disableTap(target);
    }

    dispSh = clip("mc_shStand");
    for (const char* name : {"mc_shStandWithA", "mc_shStandWithY", "mc_shStandWithD", "mc_soulStandAkira",
                             "mc_soulStandYuto", "mc_soulStandDouble", "mc_akiraFaint", "mc_yutoFaint",
                             "mc_itemAkiraSoul", "mc_itemYutoSoul", "hitArea_itemAkiraSoul", "hitArea_itemYutoSoul"})
        findByPath(name)->setVisible(false);
    dispAkira = clip("anim_akiraCheer");
    dispYuto = clip("anim_yutoCheer");
    dispFutosi = clip("mc_futosiGoalkeeper");
    dispTeacher = clip("anim_teacherStand");
    shPossessedSoul = SOUL_NONE;
    setStartButtonBmp("BMP_START_SHOOT");
    logStage("init() @ 開始。");
}

// ---- the frame ----

void STAGE_SHOOT::stateStep(int state) {
    switch (state) {
        case STAT_HIT_PAPER_FAN:
            if (watchClip(hitPaperFanAnim)) hitPaperFanEnd();
            return;
        case STAT_SH_POSSESSION:
            if (watchClip(shPossessionAnim)) possessionEnd();
            return;
        case STAT_GAGE:
            gageLoop();
            return;
        case STAT_END_SHOOT_STOPPED:
            if (watchClip(shootStoppedEndAnim)) gotoResult(ConstantTag::RESULT_BAD, resultType);
            return;
        case STAT_END_SH_HIT_PAPER_FAN:
            if (watchClip(clip("endAnim_shHitPaperFan"))) gotoResult(ConstantTag::RESULT_BAD, resultType);
            return;
        case STAT_END_SUPER_GOAL:
            if (watchClip(clip("endAnim_doubleShoot"))) gotoResult(ConstantTag::RESULT_GOOD, 1);
            return;
        default:
            return;
    }
}

void STAGE_SHOOT::onTap(int tap) {
    if (tap == TAP_ITEM_PAPER_FAN) {
        pickUpItem(ITEM_PAPER_FAN, "mc_itemPaperFan", "hitArea_itemPaperFan");
    } else if (tap == TAP_GET_SOUL) {
        takeBackSoul();
    }
}

void STAGE_SHOOT::takeBackSoul() {
    if (shPossessedSoul == SOUL_NONE) return;
    dispSh->setVisible(false);
    if (dispSoul) dispSoul->setVisible(false);
    changeAnimStat(STAT_GAGE);
    if (shPossessedSoul == SOUL_DOUBLE) {
        // The second soul to come back is always Yuto's, whichever came last.
        shPossessedSoul = SOUL_AKIRA;
        obtainItem(ITEM_YUTO_SOUL);
        dispSh = clip("mc_shStandWithA");
        dispSoul = clip("mc_soulStandAkira");
        dispSoul->setVisible(true);
        gageFlg = GAGE_DOWN2;
    } else {
        obtainItem(shPossessedSoul == SOUL_AKIRA ? ITEM_AKIRA_SOUL : ITEM_YUTO_SOUL);
        shPossessedSoul = SOUL_NONE;
        dispSh = clip("mc_shStand");
        dispSoul.reset();
        gageFlg = GAGE_DOWN;
    }
    dispSh->setVisible(true);
    logStage(std::string("takeBackSoul() @ 憑依: ") + kSoulNames[shPossessedSoul]);
}

// ---- drops ----

bool STAGE_SHOOT::hitCheck(ItemMC& item) {
    if (animStat != STAT_RECEPTION) return false;
    const int itemNo = item.itemNo();
    if (itemNo == ITEM_PAPER_FAN) return dropPaperFan(item);
    if ((itemNo == ITEM_AKIRA_SOUL || itemNo == ITEM_YUTO_SOUL) && isDropOn("hitArea_useSoulSh", item))
        return dropSoul(itemNo);
    return false;
}

bool STAGE_SHOOT::dropPaperFan(const ItemMC& item) {
    if (!isAkiraFaint && isDropOn("hitArea_usePaperFanAkira", item)) {
        hitFriend(isAkiraFaint, dispAkira, "anim_akiraHitPaperFan", TARGET_AKIRA);
        logStage("hitCheck() @ ハリセン: アキラ");
    } else if (!isYutoFaint && isDropOn("hitArea_usePaperFanYuto", item)) {
        hitFriend(isYutoFaint, dispYuto, "anim_yutoHitPaperFan", TARGET_YUTO);
        logStage("hitCheck() @ ハリセン: ユウト");
    } else if (isDropOn("hitArea_usePaperFanFutosi", item)) {
        hitWith(dispFutosi, "anim_futosiHitPaperFan", TARGET_FUTOSI);
        logStage("hitCheck() @ ハリセン: フトシ");
    } else if (isDropOn("hitArea_usePaperFanTeacher", item)) {
        hitWith(dispTeacher, "anim_teacherHitPaperFan", TARGET_TEACHER);
        logStage("hitCheck() @ ハリセン: 先生");
    } else if (isDropOn("hitArea_usePaperFanSh", item)) {
        paperFanOnSh();
        return true;
    }
    // Every hit but the one on the hero sends the fan back to its slot.
    return false;
}

void STAGE_SHOOT::hitFriend(int& faint, rt::MovieClipPtr& friendClip, const char* hitClip, int target) {
    faint = 1;
    hitWith(friendClip, hitClip, target);
}

void STAGE_SHOOT::hitWith(const rt::MovieClipPtr& shown, const char* hitClip, int target) {
    stopAnim(shown);
    hitPaperFanAnim = clip(hitClip);
    hitPaperFanTarget = target;
    startAnim(hitPaperFanAnim);
    disableStartButton();
    changeAnimStat(STAT_HIT_PAPER_FAN);
}

void STAGE_SHOOT::hitPaperFanEnd() {
    stopAnim(hitPaperFanAnim);
    auto faintOf = [this](rt::MovieClipPtr& friendClip, const char* faint, const char* soul, const char* soulArea,
                          int item) {
        friendClip = clip(faint);
        friendClip->setVisible(true);
        // The soul leaves the friend and goes into the bar (there is always room for it).
        findByPath(soul)->setVisible(true);
        findByPath(soulArea)->setVisible(true);
        obtainItem(item);
        findByPath(soul)->setVisible(false);
        findByPath(soulArea)->setVisible(false);
    };
    switch (hitPaperFanTarget) {
        case TARGET_AKIRA:
            faintOf(dispAkira, "mc_akiraFaint", "mc_itemAkiraSoul", "hitArea_itemAkiraSoul", ITEM_AKIRA_SOUL);
            break;
        case TARGET_YUTO:
            faintOf(dispYuto, "mc_yutoFaint", "mc_itemYutoSoul", "hitArea_itemYutoSoul", ITEM_YUTO_SOUL);
            break;
        case TARGET_FUTOSI:
            dispFutosi->setVisible(true);
            break;
        case TARGET_TEACHER:
            startAnim(dispTeacher);
            break;
        default:
            break;
    }
    enableStartButton();
    hitPaperFanTarget = TARGET_NONE;
    changeAnimStat(STAT_RECEPTION);
}

bool STAGE_SHOOT::dropSoul(int itemNo) {
    const bool akira = itemNo == ITEM_AKIRA_SOUL;
    dispSh->setVisible(false);
    if (shPossessedSoul == (akira ? SOUL_YUTO : SOUL_AKIRA)) {
        if (dispSoul) dispSoul->setVisible(false);
        shPossessedSoul = SOUL_DOUBLE;
        dispSh = clip("mc_shStandWithD");
        dispSoul = clip("mc_soulStandDouble");
        shPossessionAnim = clip(akira ? "anim_shPossessionAddAkira" : "anim_shPossessionAddYuto");
        shPossessionSoulAnim = clip(akira ? "anim_shPossessionSoulAddAkira" : "anim_shPossessionSoulAddYuto");
        gageFlg = GAGE_UP2;
    } else {
        gageFlg = GAGE_UP;
        shPossessedSoul = akira ? SOUL_AKIRA : SOUL_YUTO;
        dispSh = clip(akira ? "mc_shStandWithA" : "mc_shStandWithY");
        dispSoul = clip(akira ? "mc_soulStandAkira" : "mc_soulStandYuto");
        shPossessionAnim = clip(akira ? "anim_shPossessionToAkira" : "anim_shPossessionToYuto");
        shPossessionSoulAnim = clip(akira ? "anim_shPossessionSoulToAkira" : "anim_shPossessionSoulToYuto");
    }
    startAnim(shPossessionAnim);
    startAnim(shPossessionSoulAnim);
    disableStartButton();
    changeAnimStat(STAT_SH_POSSESSION);
    main->soundMaster->playSE("SE_GHOST_APPEARANCE");
    logStage(std::string("hitCheck() @ 魂 ") + (akira ? "アキラ" : "ユウト") + ": 憑依: " + kSoulNames[shPossessedSoul]);
    return true;
}

void STAGE_SHOOT::possessionEnd() {
    stopAnim(shPossessionAnim);
    stopAnim(shPossessionSoulAnim);
    dispSh->setVisible(true);
    dispSoul->setVisible(true);
    changeAnimStat(STAT_GAGE);
    if (gage->currentFrame() == 1) {
        gage->gotoAndPlay(2);
        main->soundMaster->playSE("SE_REACTION");
    }
}

// The level changes once the gauge stands in view, then the stage waits for the segment
// to stop at its end.
void STAGE_SHOOT::gageLoop() {
    if (gage->currentFrame() != gage->totalFrames()) return;
    if (gageFlg != GAGE_NON) {
        const bool up = gageFlg == GAGE_UP || gageFlg == GAGE_UP2;
        const int from = gageFlg == GAGE_UP      ? GAGE_UP_FRAME
                         : gageFlg == GAGE_UP2   ? GAGE_UP2_FRAME
                         : gageFlg == GAGE_DOWN  ? GAGE_DOWN_FRAME
                                                 : GAGE_DOWN2_FRAME;
        main->soundMaster->playSE(up ? "SE_HYOI_R" : "SE_HYOI");
        gageLevel->gotoAndPlay(from);
        gageFlg = GAGE_NON;
        logStage("gageLoop() @ ゲージ " + std::to_string(from) + " から。");
    }
    if (gageLevel->isPlaying()) return;
    enableStartButton();
    changeAnimStat(STAT_RECEPTION);
    logStage("gageLoop() @ ゲージ " + std::to_string(gageLevel->currentFrame()) + " で止まりました。");
}

// ---- endings ----

// A friend still standing turns from cheering to his reaction to the ending.
void STAGE_SHOOT::reactIfStanding(int faint, const rt::MovieClipPtr& friendClip, const char* reaction) {
    if (faint) return;
    stopAnim(friendClip);
    startAnim(clip(reaction));
}

void STAGE_SHOOT::paperFanOnSh() {
    dispSh->setVisible(false);
    dispFutosi->setVisible(false);
    stopAnim(dispTeacher);
    startAnim(clip("endAnim_shHitPaperFan"));
    startAnim(clip("anim_shSoulShPaperFan"));
    gage->setVisible(false);
    reactIfStanding(isAkiraFaint, dispAkira, "anim_akiraDisappointedShPaperFan");
    reactIfStanding(isYutoFaint, dispYuto, "anim_yutoDisappointedShPaperFan");
    if (shPossessedSoul != SOUL_NONE && dispSoul) dispSoul->setVisible(false);
    switch (shPossessedSoul) {
        case SOUL_AKIRA:
            resultType = RESULT_SH_FAINT_AKIRA_SOUL;
            startAnim(clip("anim_shPaperFanAkiraSoul"));
            startAnim(clip("anim_akiraSoulShPaperFan"));
            break;
        case SOUL_YUTO:
            resultType = RESULT_SH_FAINT_YUTO_SOUL;
            startAnim(clip("anim_shPaperFanYutoSoul"));
            startAnim(clip("anim_yutoSoulShPaperFan"));
            break;
        case SOUL_DOUBLE:
            resultType = RESULT_SH_FAINT_DOUBLE_SOUL;
            startAnim(clip("anim_shPaperFanDoubleSoul"));
            startAnim(clip("anim_akiraSoulShPaperFan"));
            startAnim(clip("anim_yutoSoulShPaperFan"));
            break;
        default:
            resultType = RESULT_SH_FAINT_NORMAL;
            startAnim(clip("anim_shPaperFanNormal"));
            break;
    }
    endFooterDown();
    addReservationCard(ConstantTag::STICKER_BAD2);
    changeAnimStat(STAT_END_SH_HIT_PAPER_FAN);
    logStage(std::string("hitCheck() @ ハリセン: 主人公 (憑依: ") + kSoulNames[shPossessedSoul] + ")");
}

bool STAGE_SHOOT::goToStartGame() {
    if (animStat != STAT_RECEPTION) {
        logStage("goToStartGame() @ いまはシュートできません。");
        return false;
    }
    dispFutosi->setVisible(false);
    findByPath("mc_soccerBall")->setVisible(false);
    findByPath("mc_soccerGoal")->setVisible(false);
    gage->setVisible(false);
    stopAnim(dispSh);
    stopAnim(dispTeacher);
    logStage(std::string("goToStartGame() @ シュート (憑依: ") + kSoulNames[shPossessedSoul] + ")");
    switch (shPossessedSoul) {
        case SOUL_NONE:
            shootStoppedEndAnim = clip("endAnim_frontShootStopped");
            addReservationCard(ConstantTag::STICKER_BAD1);
            resultType = RESULT_FRONT_SHOOT_STOPPED;
            reactIfStanding(isAkiraFaint, dispAkira, "anim_akiraDisappointedShShoot");
            reactIfStanding(isYutoFaint, dispYuto, "anim_yutoDisappointedShShoot");
            break;
        case SOUL_YUTO:
            dispSoul->setVisible(false);
            shootStoppedEndAnim = clip("endAnim_yutoShoot");
            startAnim(clip("endAnim_yutoShootSoul"));
            addReservationCard(ConstantTag::STICKER_BAD3);
            resultType = RESULT_YUTO_SOUL;
            reactIfStanding(isAkiraFaint, dispAkira, "anim_akiraDisappointedYutoShoot");
            break;
        case SOUL_AKIRA:
            shootStoppedEndAnim = clip("endAnim_akiraShoot");
            dispSoul->setVisible(false);
            startAnim(clip("endAnim_akiraShootSoul"));
            resultType = RESULT_AKIRA_SOUL;
            addReservationCard(ConstantTag::STICKER_BAD4);
            break;
        default:  // both souls: the goal
            dispSoul->setVisible(false);
            startAnim(clip("endAnim_doubleShootSoul"));
            startAnim(clip("endAnim_doubleShoot"));
            addReservationCard(ConstantTag::STICKER_GOOD);
            changeAnimStat(STAT_END_SUPER_GOAL);
            endFooterDown();
            return true;
    }
    startAnim(shootStoppedEndAnim);
    endFooterDown();
    changeAnimStat(STAT_END_SHOOT_STOPPED);
    return true;
}

// ---- the photo ----

void STAGE_SHOOT::startCameraProcess() {
    // A friend's soul lies at his place from his knock-out until it goes into the bar.
    if (isAkiraFaint && !isItemObtained(ITEM_AKIRA_SOUL)) hideForPhoto(findByPath("mc_itemAkiraSoul"));
    if (isYutoFaint && !isItemObtained(ITEM_YUTO_SOUL)) hideForPhoto(findByPath("mc_itemYutoSoul"));
    const bool akira = shPossessedSoul == SOUL_AKIRA || shPossessedSoul == SOUL_DOUBLE;
    const bool yuto = shPossessedSoul == SOUL_YUTO || shPossessedSoul == SOUL_DOUBLE;
    switch (animStat) {
        case STAT_RECEPTION:
            if (shPossessedSoul != SOUL_NONE) hideForPhoto(dispSoul);
            break;
        case STAT_SH_POSSESSION:
            hideForPhoto(shPossessionSoulAnim);
            break;
        case STAT_END_SH_HIT_PAPER_FAN:
            hideForPhoto(clip("anim_shSoulShPaperFan"));
            if (akira) hideForPhoto(clip("anim_akiraSoulShPaperFan"));
            if (yuto) hideForPhoto(clip("anim_yutoSoulShPaperFan"));
            break;
        case STAT_END_SHOOT_STOPPED:
            if (shPossessedSoul == SOUL_YUTO) hideForPhoto(clip("endAnim_yutoShootSoul"));
            if (shPossessedSoul == SOUL_AKIRA) hideForPhoto(clip("endAnim_akiraShootSoul"));
            break;
        case STAT_END_SUPER_GOAL:
            hideForPhoto(clip("endAnim_doubleShootSoul"));
            break;
        default:
            break;
    }
}

void STAGE_SHOOT::endCameraProcess() { restoreAfterPhoto(); }

void STAGE_SHOOT::remove() {
    dispSoul.reset();
    dispFutosi.reset();
    dispTeacher.reset();
    shootStoppedEndAnim.reset();
    hitPaperFanAnim.reset();
    shPossessionAnim.reset();
    shPossessionSoulAnim.reset();
    gage.reset();
    gageLevel.reset();
    STAGE_BASE::remove();
}
