/*
 * Drives a stage where items are tapped, dropped on characters and turned into an ending. Taps and
 * drops swap the clip that dispSh, dispAkira or dispYuto points to, so later steps can hide or
 * stop the current picture without knowing which one it is. Longer actions change animStat, and
 * stateStep watches their clip before returning to STAT_RECEPTION. The start button, or the coin
 * dropped on the hero, leads through startEnding to endingLoop, which reports the result. init has
 * to come first, because it binds the clips used everywhere else.
 */
#include "src/stage/STAGE_HIP.h"

#include "Main.h"
#include "lib/SoundMaster.h"
#include "src/game/ItemMC.h"
#include "tessary/core/Log.h"

using S = STAGE_HIP;
using enum Prep;
// Pairs a scene name with its preparation and, where the code needs the object later, the member
// that receives it. The drop targets have no member because isDropOn takes them by name.
// requiredNames reads this same table, so a row added here also becomes a required name.
const StageChild<S> S::kChildren[] = {
    {"mc_fade", Fade}, {"mc_bg", Still}, {"mc_tournamentTable", Still}, {"mc_shop", Still, &S::shop},
    {"mc_mobClerk", Still, &S::mobClerk}, {"mc_mobStarter", Still, &S::mobStarter},
    {"mc_debStand", Still, &S::debStand}, {"mc_floatingIslands", Still, &S::floatingIslands},
    {"mc_shDontHave", Still, &S::shDontHave}, {"mc_shHaveBall1", Hidden, &S::shHaveBall1},
    {"mc_shHaveBall2", Hidden, &S::shHaveBall2}, {"mc_yutoWaitingLines", Still, &S::yutoWaitingLines},
    {"mc_itemMoney", Still, &S::itemMoney}, {"anim_shBallPuttingOn", Stopped, &S::shBallPuttingOn},
    {"anim_akiraDontHave", Stopped, &S::akiraDontHave}, {"anim_yutoReceiveIce", Stopped, &S::yutoReceiveIce},
    {"anim_yutoHaveIce", Stopped, &S::yutoHaveIce}, {"anim_yutoConeEat", Stopped, &S::yutoConeEat},
    {"endAnim_shLoseBall0", Stopped, &S::loseBall0}, {"endAnim_shLoseBall1", Stopped, &S::loseBall1},
    {"endAnim_shDistractedMoney", Stopped, &S::distractedMoney}, {"endAnim_shHipWin", Stopped, &S::hipWin},
    {"anim_akiraHaveBall", Playing, &S::akiraHaveBall}, {"anim_yutoWantedBalloon", Playing, &S::yutoWantedBalloon},
    {"anim_wave", Playing}, {USE_MONEY_YUTO, Target}, {USE_MONEY_SH, Target}, {USE_BALL1_SH, Target},
    {USE_BALL2_SH, Target}, {"hitArea_itemMoney", TAP_ITEM_MONEY, &S::hitItemMoney},
    {"hitArea_itemBall1", TAP_ITEM_BALL1, &S::hitItemBall1},
    {"hitArea_itemBall2", TAP_ITEM_BALL2, &S::hitItemBall2, HiddenTap}};

// Each pair matches a playSE call made where that clip starts: SE_SQUEAK in dropBall, SE_REACTION
// in the two branches of dropMoney. A sound changed there needs the same change here.
StageScene::Rules STAGE_HIP::sceneRules() {
    // The sounds played as a clip starts; its labels do not play them again.
    return {.codeSounds = {{"SE_SQUEAK", "anim_shBallPuttingOn"},
                           {"SE_REACTION", "anim_yutoReceiveIce"},
                           {"SE_REACTION", "endAnim_shDistractedMoney"}}};
}

std::vector<std::string> STAGE_HIP::requiredNames() { return namesOf(kChildren); }

STAGE_HIP::STAGE_HIP() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(ITEM_BALL); }
STAGE_HIP::~STAGE_HIP() = default;

void STAGE_HIP::init() {
    bindChildren(kChildren);
    // These copy pointers filled by bindChildren, so they must come after it; earlier they would
    // copy null.
    dispSh = shDontHave;
    dispAkira = akiraHaveBall;
    dispYuto = yutoWaitingLines;
}

// ---- the frame ----

void STAGE_HIP::stateStep(int state) {
    switch (state) {
        case STAT_YUTO_RECEIVE_ICE:
            if (!atLastFrame(yutoReceiveIce)) return;
            stopAnim(yutoReceiveIce);
            // From here the ice cream clip stands for Yuto, and the second ball becomes tappable
            // with it. The shop and the clerk, hidden by dropMoney while the clip ran, come back.
            dispYuto = yutoHaveIce;
            startAnim(dispYuto);
            shop->setVisible(true);
            mobClerk->setVisible(true);
            hitItemBall2->setVisible(true);
            enableStartButton();
            changeAnimStat(STAT_RECEPTION);
            return;
        case STAT_SH_BALL_PUTTING_ON:
            if (!watchClip(shBallPuttingOn)) return;
            stopAnim(shBallPuttingOn);
            // dropBall has already switched dispSh to shHaveBall2 but left it hidden, so this
            // brings in the hero with two balls as the putting-on clip goes.
            dispSh->setVisible(true);
            enableStartButton();
            changeAnimStat(STAT_RECEPTION);
            return;
        case STAT_END_SH_FALL_WATER:
        case STAT_END_SH_HIP_WIN:
            endingLoop();
            return;
        default:
            return;
    }
}

void STAGE_HIP::onTap(int tap) {
    switch (tap) {
        case TAP_ITEM_MONEY:
            if (!obtainItem(ITEM_MONEY)) return;
            itemMoney->setVisible(false);
            hitItemMoney->setVisible(false);
            break;
        case TAP_ITEM_BALL1:
            if (!obtainItem(ITEM_BALL)) return;
            stopAnim(dispAkira);
            dispAkira = akiraDontHave;
            // Akira without the ball takes over on the frame Akira with it had reached.
            dispAkira->gotoAndStop(akiraHaveBall->currentFrame());
            startAnim(dispAkira);
            hitItemBall1->setVisible(false);
            break;
        case TAP_ITEM_BALL2:
            if (!obtainItem(ITEM_BALL)) return;
            // The tap area stays hidden until the ice cream clip has replaced the waiting Yuto, so
            // dispYuto is yutoHaveIce here.
            stopAnim(dispYuto);
            dispYuto = yutoConeEat;
            startAnim(dispYuto);
            hitItemBall2->setVisible(false);
            break;
        default:
            break;
    }
}

void STAGE_HIP::endingLoop() {
    // The label is handled before the last-frame test, so a label on the final frame still gets
    // its sounds. The losing clips share one state and one set of labels; the winning clip has its
    // own.
    const std::string label = labelSound(endAnim);
    SoundMaster& sound = *main->soundMaster;
    const bool win = animStat == STAT_END_SH_HIP_WIN;
    if (!win && label == "FUTOSHI_IMPACT") {
        sound.playSE("SE_WATER_MOVE");
        sound.playSE("SE_IMPACT");
    } else if (!win && label == "SH_BLAH") {
        sound.playSE("SE_WATER_MOVE");
        sound.playSE("SE_BLAH");
    } else if (win && label == "SH_IMPACT") {
        sound.playSE("SE_WATER_MOVE");
        sound.playSE("SE_BOYON");
    }
    if (!atLastFrame(endAnim)) return;
    if (win)
        gotoResult(ConstantTag::RESULT_GOOD);
    else
        gotoResult(ConstantTag::RESULT_BAD, RESULT_SH_FALL_WATER);
}

// ---- drops ----

bool STAGE_HIP::onDrop(ItemMC& item) {
    switch (item.itemNo()) {
        case ITEM_MONEY: return dropMoney(item);
        case ITEM_BALL: return dropBall(item);
        default: return false;
    }
}

bool STAGE_HIP::dropMoney(ItemMC& item) {
    if (isDropOn(USE_MONEY_YUTO, item)) {
        dispYuto->setVisible(false);
        shop->setVisible(false);
        mobClerk->setVisible(false);
        stopAnim(yutoWantedBalloon);
        startAnim(yutoReceiveIce);
        main->soundMaster->playSE("SE_REACTION");
        // With the button disabled and animStat out of STAT_RECEPTION, the bout cannot begin while
        // Yuto is being served. stateStep undoes both when the clip ends.
        disableStartButton();
        changeAnimStat(STAT_YUTO_RECEIVE_ICE);
        logStage("hitCheck() @ お金をユウトに。");
        return true;
    }
    if (isDropOn(USE_MONEY_SH, item)) {
        dispSh->setVisible(false);
        debStand->setVisible(false);
        floatingIslands->setVisible(false);
        main->soundMaster->playSE("SE_REACTION");
        hideStartButton();
        startEnding(distractedMoney, ConstantTag::STICKER_BAD3, STAT_END_SH_FALL_WATER);
        return true;
    }
    return false;
}

// The ball count picks the target: at 0 the first one takes the ball, at 1 the second, and at 2
// both tests fail. A ball dropped on the second target while the count is 0 returns false and
// changes nothing.
bool STAGE_HIP::dropBall(ItemMC& item) {
    // Only the target for the next ball counts.
    if (shHaveBallNum == BALL_0 && isDropOn(USE_BALL1_SH, item)) {
        shHaveBallNum = BALL_1;
        dispSh->setVisible(false);
        dispSh = shHaveBall1;
        dispSh->setVisible(true);
        main->soundMaster->playSE("SE_HAVE");
    } else if (shHaveBallNum == BALL_1 && isDropOn(USE_BALL2_SH, item)) {
        shHaveBallNum = BALL_2;
        dispSh->setVisible(false);
        dispSh = shHaveBall2;  // shown when the putting-on clip ends
        main->soundMaster->playSE("SE_SQUEAK");
        startAnim(shBallPuttingOn);
        disableStartButton();
        changeAnimStat(STAT_SH_BALL_PUTTING_ON);
    } else {
        return false;
    }
    logStage("hitCheck() @ ボール " + std::to_string(shHaveBallNum) + " 個。");
    return true;
}

// ---- the bout ----

bool STAGE_HIP::goToStartGame() {
    // Refuses to start while a reaction clip or an ending is running. This matters after the
    // second ball, when shHaveBallNum is already 2 but the putting-on clip has not finished.
    if (animStat != STAT_RECEPTION) return false;
    dispSh->setVisible(false);
    for (const auto& gone : {debStand, mobStarter, floatingIslands}) gone->setVisible(false);
    logStage("goToStartGame() @ ボール " + std::to_string(shHaveBallNum) + " 個で勝負。");
    if (shHaveBallNum >= BALL_2)
        startEnding(hipWin, ConstantTag::STICKER_GOOD, STAT_END_SH_HIP_WIN);
    else if (shHaveBallNum == BALL_1)
        startEnding(loseBall1, ConstantTag::STICKER_BAD2, STAT_END_SH_FALL_WATER);
    else
        startEnding(loseBall0, ConstantTag::STICKER_BAD1, STAT_END_SH_FALL_WATER);
    return true;
}

void STAGE_HIP::startEnding(const rt::MovieClipPtr& clip, int card, int state) {
    endAnim = clip;
    // The class name is needed: this method hides the base one, and an unqualified call would call
    // itself without end.
    STAGE_BASE::startEnding(endAnim, card, state);
    logStage(endAnim->name() + " 開始。");
}

void STAGE_HIP::remove() {
    endAnim.reset();
    STAGE_BASE::remove();
}
