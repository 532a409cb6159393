#include "src/stage/STAGE_HIP.h"

#include "Main.h"
#include "lib/SoundMaster.h"
#include "src/game/ItemMC.h"
#include "system/MyClickManager.h"
#include "tessary/core/Log.h"
#include "tessary/utility/McUtil.h"

namespace {
const char* const kStills[] = {"mc_bg",       "mc_tournamentTable", "mc_shop",           "mc_mobClerk",
                               "mc_mobStarter", "mc_debStand",      "mc_floatingIslands", "mc_shDontHave",
                               "mc_shHaveBall1", "mc_shHaveBall2",  "mc_yutoWaitingLines", "mc_itemMoney"};
const char* const kDropTargets[] = {"hitArea_useMoneyYuto", "hitArea_useMoneySh", "hitArea_useBall1Sh",
                                    "hitArea_useBall2Sh"};

}  // namespace

std::vector<std::string> STAGE_HIP::requiredNames() {
    return {"mc_fade",          "mc_bg",           "mc_tournamentTable",  "mc_shop",
            "mc_mobClerk",      "mc_mobStarter",   "mc_debStand",         "mc_floatingIslands",
            "mc_shDontHave",    "mc_shHaveBall1",  "mc_shHaveBall2",      "anim_shBallPuttingOn",
            "anim_akiraHaveBall", "anim_akiraDontHave", "mc_yutoWaitingLines", "anim_yutoWantedBalloon",
            "anim_yutoReceiveIce", "anim_yutoHaveIce", "anim_yutoConeEat",    "anim_wave",
            "mc_itemMoney",     "endAnim_shLoseBall0", "endAnim_shLoseBall1", "endAnim_shDistractedMoney",
            "endAnim_shHipWin", "hitArea_itemMoney", "hitArea_itemBall1",   "hitArea_itemBall2",
            "hitArea_useMoneyYuto", "hitArea_useMoneySh", "hitArea_useBall1Sh", "hitArea_useBall2Sh"};
}

STAGE_HIP::STAGE_HIP() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(ITEM_BALL); }
STAGE_HIP::~STAGE_HIP() = default;

void STAGE_HIP::init() {
    fadeMC = clip("mc_fade");
    fadeMC->setVisible(false);
    for (const char* still : kStills) McUtil::disableTap(container(still));

    shDontHave = clip("mc_shDontHave");
    shHaveBall1 = clip("mc_shHaveBall1");
    shHaveBall2 = clip("mc_shHaveBall2");
    shBallPuttingOn = clip("anim_shBallPuttingOn");
    akiraHaveBall = clip("anim_akiraHaveBall");
    akiraDontHave = clip("anim_akiraDontHave");
    yutoWaitingLines = clip("mc_yutoWaitingLines");
    yutoWantedBalloon = clip("anim_yutoWantedBalloon");
    yutoReceiveIce = clip("anim_yutoReceiveIce");
    yutoHaveIce = clip("anim_yutoHaveIce");
    yutoConeEat = clip("anim_yutoConeEat");
    loseBall0 = clip("endAnim_shLoseBall0");
    loseBall1 = clip("endAnim_shLoseBall1");
    distractedMoney = clip("endAnim_shDistractedMoney");
    hipWin = clip("endAnim_shHipWin");

    for (const auto& mc : {shBallPuttingOn, akiraDontHave, yutoReceiveIce, yutoHaveIce, yutoConeEat, loseBall0,
                           loseBall1, distractedMoney, hipWin})
        setStopAnim(mc);
    for (const auto& mc : {akiraHaveBall, yutoWantedBalloon, clip("anim_wave")}) setStartAnim(mc);
    for (const char* target : kDropTargets) {
        auto area = container(target);
        area->setVisible(false);
        McUtil::disableTap(area);
    }
    shHaveBall1->setVisible(false);
    shHaveBall2->setVisible(false);
    dispSh = shDontHave;
    dispAkira = akiraHaveBall;
    dispYuto = yutoWaitingLines;

    auto& clicks = *main->myClickManager;
    clicks.addEventListener(findByPath("hitArea_itemMoney"), [this](rt::MouseEvent&) { buttonFlg = TAP_ITEM_MONEY; });
    clicks.addEventListener(findByPath("hitArea_itemBall1"), [this](rt::MouseEvent&) { buttonFlg = TAP_ITEM_BALL1; });
    clicks.addEventListener(findByPath("hitArea_itemBall2"), [this](rt::MouseEvent&) { buttonFlg = TAP_ITEM_BALL2; });
    findByPath("hitArea_itemBall2")->setVisible(false);
}

// ---- the frame ----

void STAGE_HIP::stateStep(int state) {
    switch (state) {
        case STAT_YUTO_RECEIVE_ICE:
            if (yutoReceiveIce->currentFrame() != yutoReceiveIce->totalFrames()) return;
            stopAnim(yutoReceiveIce);
            dispYuto = yutoHaveIce;
            startAnim(dispYuto);
            findByPath("mc_shop")->setVisible(true);
            findByPath("mc_mobClerk")->setVisible(true);
            findByPath("hitArea_itemBall2")->setVisible(true);
            enableStartButton();
            changeAnimStat(STAT_RECEPTION);
            return;
        case STAT_SH_BALL_PUTTING_ON:
            playSe(frameLabel(shBallPuttingOn));
            if (shBallPuttingOn->currentFrame() != shBallPuttingOn->totalFrames()) return;
            stopAnim(shBallPuttingOn);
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
            findByPath("mc_itemMoney")->setVisible(false);
            findByPath("hitArea_itemMoney")->setVisible(false);
            break;
        case TAP_ITEM_BALL1:
            if (!obtainItem(ITEM_BALL)) return;
            stopAnim(dispAkira);
            dispAkira = akiraDontHave;
            // Akira without the ball takes over on the frame Akira with it had reached.
            dispAkira->gotoAndStop(akiraHaveBall->currentFrame());
            startAnim(dispAkira);
            findByPath("hitArea_itemBall1")->setVisible(false);
            break;
        case TAP_ITEM_BALL2:
            if (!obtainItem(ITEM_BALL)) return;
            stopAnim(dispYuto);
            dispYuto = yutoConeEat;
            startAnim(dispYuto);
            findByPath("hitArea_itemBall2")->setVisible(false);
            break;
        default:
            break;
    }
}

void STAGE_HIP::endingLoop() {
    const std::string label = frameLabel(endAnim);
    playSe(label);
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
    if (endAnim->currentFrame() != endAnim->totalFrames()) return;
    if (win)
        gotoResult(ConstantTag::RESULT_GOOD);
    else
        gotoResult(ConstantTag::RESULT_BAD, RESULT_SH_FALL_WATER);
}

// ---- drops ----

bool STAGE_HIP::hitCheck(ItemMC& item) {
    if (animStat != STAT_RECEPTION) return false;
    switch (item.itemNo()) {
        case ITEM_MONEY: return dropMoney(item);
        case ITEM_BALL: return dropBall(item);
        default: return false;
    }
}

bool STAGE_HIP::dropMoney(ItemMC& item) {
    if (isDropOn("hitArea_useMoneyYuto", item)) {
        dispYuto->setVisible(false);
        findByPath("mc_shop")->setVisible(false);
        findByPath("mc_mobClerk")->setVisible(false);
        stopAnim(yutoWantedBalloon);
        startAnim(yutoReceiveIce);
        main->soundMaster->playSE("SE_REACTION");
        disableStartButton();
        changeAnimStat(STAT_YUTO_RECEIVE_ICE);
        logStage("hitCheck() @ お金をユウトに。");
        return true;
    }
    if (isDropOn("hitArea_useMoneySh", item)) {
        dispSh->setVisible(false);
        findByPath("mc_debStand")->setVisible(false);
        findByPath("mc_floatingIslands")->setVisible(false);
        main->soundMaster->playSE("SE_REACTION");
        hideStartButton();
        startEnding(distractedMoney, ConstantTag::STICKER_BAD3, STAT_END_SH_FALL_WATER);
        return true;
    }
    return false;
}

bool STAGE_HIP::dropBall(ItemMC& item) {
    // Only the target for the next ball counts.
    if (shHaveBallNum == BALL_0 && isDropOn("hitArea_useBall1Sh", item)) {
        shHaveBallNum = BALL_1;
        dispSh->setVisible(false);
        dispSh = shHaveBall1;
        dispSh->setVisible(true);
        main->soundMaster->playSE("SE_HAVE");
    } else if (shHaveBallNum == BALL_1 && isDropOn("hitArea_useBall2Sh", item)) {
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
    if (animStat != STAT_RECEPTION) return false;
    dispSh->setVisible(false);
    for (const char* gone : {"mc_debStand", "mc_mobStarter", "mc_floatingIslands"}) findByPath(gone)->setVisible(false);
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
    STAGE_BASE::startEnding(endAnim, card, state);
    logStage(endAnim->name() + " 開始。");
}

void STAGE_HIP::remove() {
    endAnim.reset();
    for (auto* mc : {&shDontHave, &shHaveBall1, &shHaveBall2, &shBallPuttingOn, &akiraHaveBall, &akiraDontHave,
                     &yutoWaitingLines, &yutoWantedBalloon, &yutoReceiveIce, &yutoHaveIce, &yutoConeEat, &loseBall0,
                     &loseBall1, &distractedMoney, &hipWin})
        mc->reset();
    STAGE_BASE::remove();
}
