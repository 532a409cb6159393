/*
 * Runs a football-shooting stage as a small state machine, where what the start button does
 * depends on which friends' souls possess the hero. A paper fan dropped on a friend knocks him out
 * and puts his soul in the item bar; that soul dropped on the hero possesses him, and a tap takes
 * it back. Taps and drops start clips and change animStat, and stateStep() watches the running
 * clip and moves the stage on. The possession level, the current stand and soul pictures and the
 * pending gauge move are shared by these steps. Hitting the hero with the fan, or shooting, leads
 * to an ending.
 */
#include "src/stage/STAGE_SHOOT.h"

#include "Main.h"
#include "lib/SoundMaster.h"
#include "src/game/ItemMC.h"
#include "tessary/core/Log.h"

namespace {
// Indexed directly with shPossessedSoul in the log lines, so the order has to follow the values of
// the SOUL_ constants, and a new possession state needs an entry here.
const char* const kSoulNames[] = {"なし", "アキラ", "ユウト", "二人"};

}  // namespace

using S = STAGE_SHOOT;
using enum Prep;
// Each row gives a scene name, how the child starts out and, where the code needs it later, the
// member that receives it. requiredNames() is built from the same table, so a clip added here is
// also demanded of the scene. Rows with a TAP_ code come back through onTap(), and the Target rows
// are the areas that isDropOn() asks about.
const StageChild<S> S::kChildren[] = {
    {"mc_fade", Fade}, {"mc_bg", Still}, {"mc_flowerPot1", Still}, {"mc_flowerPot2", Still}, {"mc_flowerPot3", Still},
    {"mc_soccerBall", Still, &S::soccerBall}, {"mc_soccerGoal", Still, &S::soccerGoal},
    {"mc_shStand", Still, &S::shStand}, {"mc_shStandWithA", Hidden, &S::shStandWithA},
    {"mc_shStandWithY", Hidden, &S::shStandWithY}, {"mc_shStandWithD", Hidden, &S::shStandWithD},
    {"mc_soulStandAkira", Hidden, &S::soulStandAkira}, {"mc_soulStandYuto", Hidden, &S::soulStandYuto},
    {"mc_soulStandDouble", Hidden, &S::soulStandDouble}, {"mc_akiraFaint", Hidden, &S::akiraFaint},
    {"mc_yutoFaint", Hidden, &S::yutoFaint}, {"mc_itemAkiraSoul", Hidden, &S::itemAkiraSoul},
    {"mc_itemYutoSoul", Hidden, &S::itemYutoSoul}, {"mc_futosiGoalkeeper", Still, &S::dispFutosi},
    {"mc_itemPaperFan", Still, &S::itemPaperFan}, {"anim_akiraCheer", Playing, &S::dispAkira},
    {"anim_yutoCheer", Playing, &S::dispYuto}, {"anim_teacherStand", Playing, &S::dispTeacher},
    {"anim_shPossessionToAkira", Stopped, &S::shPossessionToAkira},
    {"anim_shPossessionToYuto", Stopped, &S::shPossessionToYuto},
    {"anim_shPossessionAddAkira", Stopped, &S::shPossessionAddAkira},
    {"anim_shPossessionAddYuto", Stopped, &S::shPossessionAddYuto},
    {"anim_shPossessionSoulToAkira", Stopped, &S::shPossessionSoulToAkira},
    {"anim_shPossessionSoulToYuto", Stopped, &S::shPossessionSoulToYuto},
    {"anim_shPossessionSoulAddAkira", Stopped, &S::shPossessionSoulAddAkira},
    {"anim_shPossessionSoulAddYuto", Stopped, &S::shPossessionSoulAddYuto},
    {"anim_akiraHitPaperFan", Stopped, &S::akiraHitPaperFan}, {"anim_yutoHitPaperFan", Stopped, &S::yutoHitPaperFan},
    {"anim_futosiHitPaperFan", Stopped, &S::futosiHitPaperFan},
    {"anim_teacherHitPaperFan", Stopped, &S::teacherHitPaperFan},
    {"anim_akiraDisappointedShShoot", Stopped, &S::akiraDisappointedShShoot},
    {"anim_yutoDisappointedShShoot", Stopped, &S::yutoDisappointedShShoot},
    {"anim_akiraDisappointedYutoShoot", Stopped, &S::akiraDisappointedYutoShoot},
    {"anim_akiraDisappointedShPaperFan", Stopped, &S::akiraDisappointedShPaperFan},
    {"anim_yutoDisappointedShPaperFan", Stopped, &S::yutoDisappointedShPaperFan},
    {"anim_shPaperFanNormal", Stopped, &S::shPaperFanNormal},
    {"anim_shPaperFanAkiraSoul", Stopped, &S::shPaperFanAkiraSoul},
    {"anim_shPaperFanYutoSoul", Stopped, &S::shPaperFanYutoSoul},
    {"anim_shPaperFanDoubleSoul", Stopped, &S::shPaperFanDoubleSoul},
    {"anim_shSoulShPaperFan", Stopped, &S::shSoulShPaperFan},
    {"anim_akiraSoulShPaperFan", Stopped, &S::akiraSoulShPaperFan},
    {"anim_yutoSoulShPaperFan", Stopped, &S::yutoSoulShPaperFan},
    {"endAnim_frontShootStopped", Stopped, &S::endFrontShootStopped}, {"endAnim_yutoShoot", Stopped, &S::endYutoShoot},
    {"endAnim_yutoShootSoul", Stopped, &S::endYutoShootSoul}, {"endAnim_akiraShoot", Stopped, &S::endAkiraShoot},
    {"endAnim_akiraShootSoul", Stopped, &S::endAkiraShootSoul}, {"endAnim_doubleShoot", Stopped, &S::endDoubleShoot},
    {"endAnim_doubleShootSoul", Stopped, &S::endDoubleShootSoul},
    {"endAnim_shHitPaperFan", Stopped, &S::endShHitPaperFan}, {"gage", Still, &S::gage},
    {"gage.gage", Stopped, &S::gageLevel}, {"hitArea_itemPaperFan", TAP_ITEM_PAPER_FAN, &S::hitItemPaperFan},
    {"hitArea_soulGet", TAP_GET_SOUL}, {USE_PAPER_FAN_AKIRA, Target}, {USE_PAPER_FAN_YUTO, Target},
    {USE_PAPER_FAN_FUTOSI, Target}, {USE_PAPER_FAN_TEACHER, Target}, {USE_PAPER_FAN_SH, Target}, {USE_SOUL_SH, Target},
    {"hitArea_itemAkiraSoul", Find, &S::hitItemAkiraSoul}, {"hitArea_itemYutoSoul", Find, &S::hitItemYutoSoul}};

// Pairs the sound that dropSoul() plays by hand with the possession clips it starts at that
// moment, so that one possession is heard once.
StageScene::Rules STAGE_SHOOT::sceneRules() {
    // The sounds played as a clip starts; its labels do not play them again.
    return {.codeSounds = {{"SE_GHOST_APPEARANCE", "anim_shPossessionSoulToAkira"},
                           {"SE_GHOST_APPEARANCE", "anim_shPossessionSoulToYuto"},
                           {"SE_GHOST_APPEARANCE", "anim_shPossessionToAkira"},
                           {"SE_GHOST_APPEARANCE", "anim_shPossessionToYuto"}}};
}

std::vector<std::string> STAGE_SHOOT::requiredNames() { return namesOf(kChildren); }

STAGE_SHOOT::STAGE_SHOOT() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(ITEM_YUTO_SOUL); }

void STAGE_SHOOT::init() {
    // Has to come first: the member pointers used below are filled from the table here.
    bindChildren(kChildren);
    gageLevel->gotoAndStop(GAGE_EMPTY_FRAME);
    gageLevel->setVisible(true);
    // Frame 1 is the gauge's resting place before any possession; possessionEnd() tests for it to
    // decide whether the gauge still has to come into view.
    gage->gotoAndStop(1);
    // The friends' souls' areas only show where a soul lies; they take no tap.
    hitItemAkiraSoul->setVisible(false);
    hitItemYutoSoul->setVisible(false);
    // dispSh is a second reference to whichever stand picture fits the possession. Code that hides
    // or shows the hero goes through it, so it must be changed together with shPossessedSoul.
    dispSh = shStand;
    shPossessedSoul = SOUL_NONE;
    setStartButtonBmp("BMP_START_SHOOT");
    logStage("init() @ 開始。");
}

// ---- the frame ----

void STAGE_SHOOT::stateStep(int state) {
    // Each busy state waits for one clip, or for the gauge, and the matching end method picks the
    // next state. STAT_RECEPTION lands in the default branch, as nothing needs stepping while the
    // player may act.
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
            watchEnding(shootStoppedEndAnim, ConstantTag::RESULT_BAD, resultType);
            return;
        case STAT_END_SH_HIT_PAPER_FAN:
            watchEnding(endShHitPaperFan, ConstantTag::RESULT_BAD, resultType);
            return;
        case STAT_END_SUPER_GOAL:
            // The goal has a single outcome, so its result number is fixed here, while the bad
            // endings pass the resultType chosen when they began.
            watchEnding(endDoubleShoot, ConstantTag::RESULT_GOOD, 1);
            return;
        default:
            return;
    }
}

void STAGE_SHOOT::onTap(int tap) {
    if (tap == TAP_ITEM_PAPER_FAN) {
        pickUpItem(ITEM_PAPER_FAN, itemPaperFan, hitItemPaperFan);
    } else if (tap == TAP_GET_SOUL) {
        takeBackSoul();
    }
}

// Undoes one possession per tap. From both souls, the first tap returns Yuto's soul, leaves
// SOUL_AKIRA and asks for GAGE_DOWN2; the second returns Akira's, leaves SOUL_NONE and asks for
// GAGE_DOWN. There is no clip to wait for, so the stage goes straight to STAT_GAGE.
void STAGE_SHOOT::takeBackSoul() {
    if (shPossessedSoul == SOUL_NONE) return;
    // The old pictures are hidden before dispSh and dispSoul are pointed elsewhere; afterwards
    // these members no longer lead to them.
    dispSh->setVisible(false);
    if (dispSoul) dispSoul->setVisible(false);
    changeAnimStat(STAT_GAGE);
    if (shPossessedSoul == SOUL_DOUBLE) {
        // The second soul to come back is always Yuto's, whichever came last.
        shPossessedSoul = SOUL_AKIRA;
        obtainItem(ITEM_YUTO_SOUL);
        dispSh = shStandWithA;
        dispSoul = soulStandAkira;
        dispSoul->setVisible(true);
        gageFlg = GAGE_DOWN2;
    } else {
        // With a single soul inside, the level itself tells which item goes back to the bar, so
        // this must be read before shPossessedSoul is cleared on the next line.
        obtainItem(shPossessedSoul == SOUL_AKIRA ? ITEM_AKIRA_SOUL : ITEM_YUTO_SOUL);
        shPossessedSoul = SOUL_NONE;
        dispSh = shStand;
        dispSoul.reset();
        gageFlg = GAGE_DOWN;
    }
    dispSh->setVisible(true);
    logStage(std::string("takeBackSoul() @ 憑依: ") + kSoulNames[shPossessedSoul]);
}

// ---- drops ----

bool STAGE_SHOOT::onDrop(ItemMC& item) {
    const int itemNo = item.itemNo();
    // The fan is handed on whatever it was dropped on, as dropPaperFan() tests its own areas; a
    // soul has just the hero as its target. The return value tells whether the item was used up:
    // false sends it back to its slot.
    if (itemNo == ITEM_PAPER_FAN) return dropPaperFan(item);
    if ((itemNo == ITEM_AKIRA_SOUL || itemNo == ITEM_YUTO_SOUL) && isDropOn(USE_SOUL_SH, item))
        return dropSoul(itemNo);
    return false;
}

bool STAGE_SHOOT::dropPaperFan(const ItemMC& item) {
    // A friend already knocked out is skipped, so he cannot yield a second soul. A fan dropped on
    // his area still goes on to the later tests, and the first area that matches wins.
    if (!isAkiraFaint && isDropOn(USE_PAPER_FAN_AKIRA, item)) {
        hitFriend(isAkiraFaint, dispAkira, akiraHitPaperFan, TARGET_AKIRA);
        logStage("hitCheck() @ ハリセン: アキラ");
    } else if (!isYutoFaint && isDropOn(USE_PAPER_FAN_YUTO, item)) {
        hitFriend(isYutoFaint, dispYuto, yutoHitPaperFan, TARGET_YUTO);
        logStage("hitCheck() @ ハリセン: ユウト");
    } else if (isDropOn(USE_PAPER_FAN_FUTOSI, item)) {
        hitWith(dispFutosi, futosiHitPaperFan, TARGET_FUTOSI);
        logStage("hitCheck() @ ハリセン: フトシ");
    } else if (isDropOn(USE_PAPER_FAN_TEACHER, item)) {
        hitWith(dispTeacher, teacherHitPaperFan, TARGET_TEACHER);
        logStage("hitCheck() @ ハリセン: 先生");
    } else if (isDropOn(USE_PAPER_FAN_SH, item)) {
        paperFanOnSh();
        return true;
    }
    // Every hit but the one on the hero sends the fan back to its slot.
    return false;
}

void STAGE_SHOOT::hitFriend(int& faint, rt::MovieClipPtr& friendClip, const rt::MovieClipPtr& hitClip, int target) {
    // The flag goes up when the hit starts, not when its clip ends. From here on isSoulAtPlace()
    // can count the soul as lying by the friend, which the photo code relies on during the
    // knock-out.
    faint = 1;
    hitWith(friendClip, hitClip, target);
}

// Common start of a hit on anyone but the hero. The clip and the target are kept in members
// because hitPaperFanEnd() runs frames later and needs them to know what to stop and whom to bring
// back. The start button stays disabled until then.
void STAGE_SHOOT::hitWith(const rt::MovieClipPtr& shown, const rt::MovieClipPtr& hitClip, int target) {
    stopAnim(shown);
    hitPaperFanAnim = hitClip;
    hitPaperFanTarget = target;
    startAnim(hitPaperFanAnim);
    disableStartButton();
    changeAnimStat(STAT_HIT_PAPER_FAN);
}

// Finishes the hit that hitWith() began. A friend is replaced by his fainted picture and gives up
// his soul, whereas Futosi and the teacher simply return to how they stood and can be hit again.
void STAGE_SHOOT::hitPaperFanEnd() {
    stopAnim(hitPaperFanAnim);
    auto faintOf = [this](rt::MovieClipPtr& friendClip, const rt::MovieClipPtr& faint, const rt::DisplayObjectPtr& soul,
                          const rt::DisplayObjectPtr& soulArea, int item) {
        // friendClip is a reference to dispAkira or dispYuto, so the member itself now points to
        // the fainted picture. Its cheering clip is no longer reached through it.
        friendClip = faint;
        friendClip->setVisible(true);
        // The soul leaves the friend and goes into the bar (there is always room for it).
        soul->setVisible(true);
        soulArea->setVisible(true);
        obtainItem(item);
        soul->setVisible(false);
        soulArea->setVisible(false);
    };
    switch (hitPaperFanTarget) {
        case TARGET_AKIRA:
            faintOf(dispAkira, akiraFaint, itemAkiraSoul, hitItemAkiraSoul, ITEM_AKIRA_SOUL);
            break;
        case TARGET_YUTO:
            faintOf(dispYuto, yutoFaint, itemYutoSoul, hitItemYutoSoul, ITEM_YUTO_SOUL);
            break;
        case TARGET_FUTOSI:
            dispFutosi->setVisible(true);
            break;
        case TARGET_TEACHER:
            // The teacher is an animated clip and has to be started again; Futosi above is a still
            // picture, for which being visible is enough.
            startAnim(dispTeacher);
            break;
        default:
            break;
    }
    enableStartButton();
    hitPaperFanTarget = TARGET_NONE;
    changeAnimStat(STAT_RECEPTION);
}

// Possesses the hero with the dropped soul. If the other friend's soul is already inside, the two
// combine: Akira's first gives SOUL_AKIRA and GAGE_UP, then Yuto's finds SOUL_AKIRA and gives
// SOUL_DOUBLE and GAGE_UP2. The else branch takes the hero as unpossessed, and so has no earlier
// soul picture to hide.
bool STAGE_SHOOT::dropSoul(int itemNo) {
    const bool akira = itemNo == ITEM_AKIRA_SOUL;
    dispSh->setVisible(false);
    if (shPossessedSoul == (akira ? SOUL_YUTO : SOUL_AKIRA)) {
        if (dispSoul) dispSoul->setVisible(false);
        shPossessedSoul = SOUL_DOUBLE;
        // The new stand and soul pictures are just chosen here and stay hidden while the
        // possession clips play; possessionEnd() shows them.
        dispSh = shStandWithD;
        dispSoul = soulStandDouble;
        shPossessionAnim = akira ? shPossessionAddAkira : shPossessionAddYuto;
        shPossessionSoulAnim = akira ? shPossessionSoulAddAkira : shPossessionSoulAddYuto;
        gageFlg = GAGE_UP2;
    } else {
        gageFlg = GAGE_UP;
        shPossessedSoul = akira ? SOUL_AKIRA : SOUL_YUTO;
        dispSh = akira ? shStandWithA : shStandWithY;
        dispSoul = akira ? soulStandAkira : soulStandYuto;
        shPossessionAnim = akira ? shPossessionToAkira : shPossessionToYuto;
        shPossessionSoulAnim = akira ? shPossessionSoulToAkira : shPossessionSoulToYuto;
    }
    // The body and the soul are separate clips that run side by side. stateStep() watches the
    // body's clip alone, and its end stops both.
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
    // True for the first possession only: the gauge then plays into view from frame 2. Later it
    // already stands at its last frame, so gageLoop() can change the level without this wait.
    if (gage->currentFrame() == 1) {
        gage->gotoAndPlay(2);
        main->soundMaster->playSE("SE_REACTION");
    }
}

// The level changes once the gauge stands in view, then the stage waits for the segment
// to stop at its end.
void STAGE_SHOOT::gageLoop() {
    if (!atLastFrame(gage)) return;
    // gageFlg is a one-time request left by dropSoul() or takeBackSoul(). It is cleared once the
    // segment starts; otherwise the level would jump back to the segment's first frame on each
    // pass and never finish.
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
    // Also reached in the pass that started the segment, where the level is playing and the stage
    // stays in STAT_GAGE. The start button and STAT_RECEPTION come back once it has stopped.
    if (gageLevel->isPlaying()) return;
    enableStartButton();
    changeAnimStat(STAT_RECEPTION);
    logStage("gageLoop() @ ゲージ " + std::to_string(gageLevel->currentFrame()) + " で止まりました。");
}

// ---- endings ----

// A friend still standing turns from cheering to his reaction to the ending.
void STAGE_SHOOT::reactIfStanding(int faint, const rt::MovieClipPtr& friendClip, const rt::MovieClipPtr& reaction) {
    // A fainted friend keeps his fainted picture through the ending, since his clip pointer no
    // longer leads to the cheering clip.
    if (faint) return;
    stopAnim(friendClip);
    startAnim(reaction);
}

// Ends the stage badly at once, whatever the possession. endShHitPaperFan is the clip that
// stateStep() watches; the others play alongside it. The hero's own soul clip always starts, and
// one more starts for each friend's soul inside him, so SOUL_DOUBLE shows three souls.
void STAGE_SHOOT::paperFanOnSh() {
    dispSh->setVisible(false);
    dispFutosi->setVisible(false);
    stopAnim(dispTeacher);
    startAnim(endShHitPaperFan);
    startAnim(shSoulShPaperFan);
    gage->setVisible(false);
    reactIfStanding(isAkiraFaint, dispAkira, akiraDisappointedShPaperFan);
    reactIfStanding(isYutoFaint, dispYuto, yutoDisappointedShPaperFan);
    if (shPossessedSoul != SOUL_NONE && dispSoul) dispSoul->setVisible(false);
    switch (shPossessedSoul) {
        case SOUL_AKIRA:
            resultType = RESULT_SH_FAINT_AKIRA_SOUL;
            startAnim(shPaperFanAkiraSoul);
            startAnim(akiraSoulShPaperFan);
            break;
        case SOUL_YUTO:
            resultType = RESULT_SH_FAINT_YUTO_SOUL;
            startAnim(shPaperFanYutoSoul);
            startAnim(yutoSoulShPaperFan);
            break;
        case SOUL_DOUBLE:
            resultType = RESULT_SH_FAINT_DOUBLE_SOUL;
            startAnim(shPaperFanDoubleSoul);
            startAnim(akiraSoulShPaperFan);
            startAnim(yutoSoulShPaperFan);
            break;
        default:
            resultType = RESULT_SH_FAINT_NORMAL;
            startAnim(shPaperFanNormal);
            break;
    }
    endFooterDown();
    addReservationCard(ConstantTag::STICKER_BAD2);
    changeAnimStat(STAT_END_SH_HIT_PAPER_FAN);
    logStage(std::string("hitCheck() @ ハリセン: 主人公 (憑依: ") + kSoulNames[shPossessedSoul] + ")");
}

bool STAGE_SHOOT::goToStartGame() {
    // takeBackSoul() does not disable the start button while the gauge moves, so the state is
    // checked here too. Returning false refuses the shot before anything on the stage has been
    // changed.
    if (animStat != STAT_RECEPTION) {
        logStage("goToStartGame() @ いまはシュートできません。");
        return false;
    }
    dispFutosi->setVisible(false);
    soccerBall->setVisible(false);
    soccerGoal->setVisible(false);
    gage->setVisible(false);
    stopAnim(dispSh);
    stopAnim(dispTeacher);
    logStage(std::string("goToStartGame() @ シュート (憑依: ") + kSoulNames[shPossessedSoul] + ")");
    switch (shPossessedSoul) {
        case SOUL_NONE:
            // The three stopped shots differ in their clip, card and result, and share the tail
            // after the switch, which starts shootStoppedEndAnim. Each of these branches must
            // therefore set that member.
            shootStoppedEndAnim = endFrontShootStopped;
            addReservationCard(ConstantTag::STICKER_BAD1);
            resultType = RESULT_FRONT_SHOOT_STOPPED;
            reactIfStanding(isAkiraFaint, dispAkira, akiraDisappointedShShoot);
            reactIfStanding(isYutoFaint, dispYuto, yutoDisappointedShShoot);
            break;
        case SOUL_YUTO:
            dispSoul->setVisible(false);
            shootStoppedEndAnim = endYutoShoot;
            startAnim(endYutoShootSoul);
            addReservationCard(ConstantTag::STICKER_BAD3);
            resultType = RESULT_YUTO_SOUL;
            // Only Akira is asked to react: Yuto's soul is in the hero, which means that Yuto was
            // knocked out earlier.
            reactIfStanding(isAkiraFaint, dispAkira, akiraDisappointedYutoShoot);
            break;
        case SOUL_AKIRA:
            shootStoppedEndAnim = endAkiraShoot;
            dispSoul->setVisible(false);
            startAnim(endAkiraShootSoul);
            resultType = RESULT_AKIRA_SOUL;
            addReservationCard(ConstantTag::STICKER_BAD4);
            break;
        default:  // both souls: the goal
            dispSoul->setVisible(false);
            startAnim(endDoubleShootSoul);
            startAnim(endDoubleShoot);
            addReservationCard(ConstantTag::STICKER_GOOD);
            // The goal has its own state and leaves early, so it skips the shared tail and never
            // sets shootStoppedEndAnim.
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

bool STAGE_SHOOT::isSoulAtPlace(int faint, int soulItem) const { return faint && !isItemObtained(soulItem); }

// Hides the souls for the photo. Which clip shows a soul depends on the state: dispSoul at rest,
// the possession clip while one enters, and the ending's own soul clips afterwards. A new state
// that shows a soul needs a case here.
void STAGE_SHOOT::startCameraProcess() {
    // A friend's soul lies at his place from his knock-out until it goes into the bar.
    if (isSoulAtPlace(isAkiraFaint, ITEM_AKIRA_SOUL)) hideForPhoto(itemAkiraSoul);
    if (isSoulAtPlace(isYutoFaint, ITEM_YUTO_SOUL)) hideForPhoto(itemYutoSoul);
    // SOUL_DOUBLE sets both flags, so the fan ending hides both friends' soul clips, matching the
    // ones paperFanOnSh() started.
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
            hideForPhoto(shSoulShPaperFan);
            if (akira) hideForPhoto(akiraSoulShPaperFan);
            if (yuto) hideForPhoto(yutoSoulShPaperFan);
            break;
        case STAT_END_SHOOT_STOPPED:
            if (shPossessedSoul == SOUL_YUTO) hideForPhoto(endYutoShootSoul);
            if (shPossessedSoul == SOUL_AKIRA) hideForPhoto(endAkiraShootSoul);
            break;
        case STAT_END_SUPER_GOAL:
            hideForPhoto(endDoubleShootSoul);
            break;
        default:
            break;
    }
}

void STAGE_SHOOT::endCameraProcess() {
    // The base class goes first, so that the visibility set below is what remains.
    STAGE_BASE::endCameraProcess();
    // The souls at the friends' places come back shown, whatever they were before: a photo
    // during a knock-out leaves the soul at his place until the clip's end takes it into the bar.
    if (isSoulAtPlace(isAkiraFaint, ITEM_AKIRA_SOUL)) itemAkiraSoul->setVisible(true);
    if (isSoulAtPlace(isYutoFaint, ITEM_YUTO_SOUL)) itemYutoSoul->setVisible(true);
}

void STAGE_SHOOT::remove() {
    // Drops the references that were pointed at clips during play, before the base class does its
    // own removal.
    dispSoul.reset();
    shootStoppedEndAnim.reset();
    hitPaperFanAnim.reset();
    shPossessionAnim.reset();
    shPossessionSoulAnim.reset();
    STAGE_BASE::remove();
}
