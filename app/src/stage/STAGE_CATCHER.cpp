#include "src/stage/STAGE_CATCHER.h"

#include <algorithm>

#include "Main.h"
#include "lib/Pro.h"
#include "lib/SoundMaster.h"
#include "src/game/ItemMC.h"
#include "system/MyClickManager.h"
#include "tessary/core/Log.h"
#include "tessary/utility/McUtil.h"

namespace {
const char* const kStills[] = {
    "mc_bg",          "mc_arcadeGame",         "mc_craneGame",       "mc_craneGameArm",
    "mc_craneGameCatcher", "mc_craneGameCatcherTop", "mc_craneGameHole", "mc_craneGameGlass",
    "mc_craneGameMoneySlot", "mc_craneGamePlayNum", "mc_shSit",          "mc_brotherStand",
    "mc_arcadeGameTitleDisplay", "mc_craneGameMoneySlotCover", "mc_itemMoney", "mc_craneGamePlay0",
    "mc_craneGamePlay1", "mc_craneGamePlay2",    "mc_craneGameCode"};
const char* const kDropTargets[] = {"hitArea_useMoneyHitosi", "hitArea_useMoneyInlet", "hitArea_useUfoOutlet",
                                    "hitArea_useUfoBrother"};
const char* const BGM_MAIN = "BGM_MAIN";
const char* const BGM_UFO_CATCHER = "BGM_UFO_CATCHER";
constexpr int BGM_FADE_MS = 1000;

}  // namespace

std::vector<std::string> STAGE_CATCHER::requiredNames() {
    std::vector<std::string> names(std::begin(kStills), std::end(kStills));
    for (const char* target : kDropTargets) names.emplace_back(target);
    for (const char* name :
         {"mc_fade", "anim_hitosiDemoralized", "anim_arcadeGameLoseDisplay", "anim_hitosiRetry", "anim_hitosiRetry.ufo",
          "mc_itemUfo", "anim_ufoDocking", "endAnim_shHoleCantGetOut", "endAnim_failureCredit1",
          "endAnim_failureCredit2", "endAnim_ufoInhaleEverything", "endAnim_ufoInhaleEverythingBrothrt",
          "endAnim_shRescue", "hitArea_craneGameHole", "hitArea_craneGameMoneySlot", "hitArea_itemUfo"})
        names.emplace_back(name);
    return names;
}

STAGE_CATCHER::STAGE_CATCHER() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(ITEM_UFO); }
STAGE_CATCHER::~STAGE_CATCHER() = default;

void STAGE_CATCHER::init() {
    fadeMC = clip("mc_fade");
    fadeMC->setVisible(false);
    for (const char* still : kStills) McUtil::disableTap(container(still));

    hitosiDemoralized = clip("anim_hitosiDemoralized");
    arcadeGameLoseDisplay = clip("anim_arcadeGameLoseDisplay");
    hitosiRetry = clip("anim_hitosiRetry");
    itemUfo = clip("mc_itemUfo");
    moneySlotCover = clip("mc_craneGameMoneySlotCover");
    ufoDocking = clip("anim_ufoDocking");
    holeCantGetOut = clip("endAnim_shHoleCantGetOut");
    failureCredit1 = clip("endAnim_failureCredit1");
    failureCredit2 = clip("endAnim_failureCredit2");
    ufoInhaleEverything = clip("endAnim_ufoInhaleEverything");
    ufoInhaleEverythingBrothrt = clip("endAnim_ufoInhaleEverythingBrothrt");
    shRescue = clip("endAnim_shRescue");

    setStartAnim(hitosiDemoralized);
    setStartAnim(arcadeGameLoseDisplay);
    for (const auto& mc : {hitosiRetry, itemUfo, ufoDocking, holeCantGetOut, failureCredit1, failureCredit2,
                           ufoInhaleEverything, ufoInhaleEverythingBrothrt, shRescue})
        setStopAnim(mc);
    moneySlotCover->gotoAndStop(MONEY_SLOT_COVER_CLOSE);
    for (const char* target : kDropTargets) {
        auto area = container(target);
        area->setVisible(false);
        McUtil::disableTap(area);
    }
    dispSh = clip("mc_shSit");
    hide({"mc_craneGameCode", "mc_craneGamePlay1", "mc_craneGamePlay2", "mc_arcadeGameTitleDisplay", "mc_itemUfo",
          "hitArea_itemUfo"});

    auto& clicks = *main->myClickManager;
    clicks.addEventListener(findByPath("hitArea_craneGameHole"), [this](rt::MouseEvent&) { buttonFlg = TAP_CRANEGAME_HOLE; });
    clicks.addEventListener(findByPath("hitArea_craneGameMoneySlot"),
                            [this](rt::MouseEvent&) { buttonFlg = TAP_CRANEGAME_MONEY_SLOT; });
    clicks.addEventListener(findByPath("hitArea_itemUfo"), [this](rt::MouseEvent&) { buttonFlg = TAP_ITEM_UFO; });

    main->pro->playBGM(BGM_MAIN);
    // No start before a coin is in the crane game.
    hideStartButton();
    dispCraneGamePlayMC = clip("mc_craneGamePlay0");
    obtainNoPopItem(ITEM_MONEY);
}

void STAGE_CATCHER::hide(std::initializer_list<const char*> names) {
    for (const char* name : names) findByPath(name)->setVisible(false);
}

// ---- the frame ----

void STAGE_CATCHER::stateStep(int state) {
    switch (state) {
        case STAT_HITOSI_RETRY: {
            playSe(frameLabel(hitosiRetry));
            if (!atLastFrame(hitosiRetry)) return;
            const int ufoFrame = clip("anim_hitosiRetry.ufo")->currentFrame();
            stopAnim(hitosiRetry);
            // The prize left on the screen goes on from the frame the game's UFO had reached.
            itemUfo->gotoAndPlay(ufoFrame);
            itemUfo->setVisible(true);
            findByPath("mc_arcadeGameTitleDisplay")->setVisible(true);
            findByPath("hitArea_itemUfo")->setVisible(true);
            enableStartButton();
            changeAnimStat(STAT_RECEPTION);
            logStage("ヒトシが UFO を獲得。");
            return;
        }
        case STAT_UFO_DOCKING:
            playSe(frameLabel(ufoDocking));
            if (!atLastFrame(ufoDocking)) return;
            enableStartButton();
            changeAnimStat(STAT_RECEPTION);
            return;
        case STAT_END_SH_CANT_GET_OUT:
            playSe(frameLabel(holeCantGetOut));
            if (atLastFrame(holeCantGetOut)) gotoResult(ConstantTag::RESULT_BAD, RESULT_SH_CANT_GET_OUT);
            return;
        case STAT_END_FAILURE:
            failureLoop();
            return;
        case STAT_END_UFO_INHALE_EVERYTHING:
            inhaleLoop();
            return;
        case STAT_END_SH_RESCUE:
            rescueLoop();
            return;
        default:
            return;
    }
}

void STAGE_CATCHER::failureLoop() {
    const std::string label = frameLabel(failureEndAnim);
    playSe(label);
    if (label == "GAME_END") {
        main->soundMaster->stopFadeBGM(BGM_FADE_MS);
        logStage("BGM フェードアウト。");
    }
    if (!atLastFrame(failureEndAnim)) return;
    main->pro->playFadeBGM(BGM_MAIN);
    gotoResult(ConstantTag::RESULT_BAD, resultType);
}

void STAGE_CATCHER::rescueLoop() {
    const std::string label = frameLabel(shRescue);
    playSe(label);
    if (label == "GAME_END") {
        main->soundMaster->stopFadeBGM(BGM_FADE_MS);
        logStage("BGM フェードアウト。");
    } else if (label == "BGM_START") {
        main->pro->playBGM(BGM_MAIN);
        logStage("BGM " + std::string(BGM_MAIN) + " 開始。");
    }
    if (atLastFrame(shRescue)) gotoResult(ConstantTag::RESULT_GOOD);
}

void STAGE_CATCHER::inhaleLoop() {
    const std::string label = frameLabel(ufoInhaleEverything);
    playSe(label);
    playSe(frameLabel(ufoInhaleEverythingBrothrt));
    if (label == "START_SUCTION") {
        dispCraneGamePlayMC->setVisible(false);
        hide({"mc_craneGamePlayNum", "mc_craneGameGlass", "mc_itemMoney", "mc_craneGameMoneySlotCover",
              "mc_craneGameMoneySlot", "mc_craneGameHole"});
    }
    if (atLastFrame(ufoInhaleEverything) && atLastFrame(ufoInhaleEverythingBrothrt))
        gotoResult(ConstantTag::RESULT_BAD, RESULT_UFO_INHALE);
}

void STAGE_CATCHER::onTap(int tap) {
    switch (tap) {
        case TAP_CRANEGAME_HOLE:
            dispSh->setVisible(false);
            hideStartButton();
            startEnding(holeCantGetOut, ConstantTag::STICKER_BAD1, STAT_END_SH_CANT_GET_OUT);
            break;
        case TAP_CRANEGAME_MONEY_SLOT:
            onMoneySlot();
            break;
        case TAP_ITEM_UFO:
            if (!obtainItem(ITEM_UFO)) return;
            hide({"mc_itemUfo", "hitArea_itemUfo"});
            break;
        default:
            break;
    }
}

// The change return: open, take the coin, then close and open again.
void STAGE_CATCHER::onMoneySlot() {
    if (moneySlotCover->currentFrame() == MONEY_SLOT_COVER_CLOSE) {
        moneySlotCover->gotoAndStop(MONEY_SLOT_COVER_OPEN);
    } else if (isOutletMoneyCollect == 0) {
        if (!obtainItem(ITEM_MONEY)) return;
        isOutletMoneyCollect = 1;
        findByPath("mc_itemMoney")->setVisible(false);
    } else {
        moneySlotCover->gotoAndStop(MONEY_SLOT_COVER_CLOSE);
    }
}

// ---- drops ----

bool STAGE_CATCHER::hitCheck(ItemMC& item) {
    if (animStat != STAT_RECEPTION) return false;
    switch (item.itemNo()) {
        case ITEM_MONEY: return dropMoney(item);
        case ITEM_UFO: return dropUfo(item);
        default: return false;
    }
}

bool STAGE_CATCHER::dropMoney(ItemMC& item) {
    if (hitosiFlg == 0 && isDropOn("hitArea_useMoneyHitosi", item)) {
        stopAnim(hitosiDemoralized);
        stopAnim(arcadeGameLoseDisplay);
        startAnim(hitosiRetry);
        disableStartButton();
        changeAnimStat(STAT_HITOSI_RETRY);
        main->soundMaster->playSE("SE_CHARA_REACTION");
        hitosiFlg = 1;
        logStage("hitCheck() @ ヒトシにお金。");
        return true;
    }
    if (isDropOn("hitArea_useMoneyInlet", item)) {
        creditNum = std::min(creditNum + 1, MAX_CREDIT);
        dispStartButton();
        dispCraneGamePlayMC->setVisible(false);
        dispCraneGamePlayMC = clip("mc_craneGamePlay" + std::to_string(creditNum));
        dispCraneGamePlayMC->setVisible(true);
        main->soundMaster->playSE("SE_PUT_MONEY");
        main->soundMaster->playSE("SE_CREDIT");
        logStage("hitCheck() @ クレジット " + std::to_string(creditNum));
        return true;
    }
    return false;
}

bool STAGE_CATCHER::dropUfo(ItemMC& item) {
    if (isDropOn("hitArea_useUfoOutlet", item)) {
        isUfoDocking = 1;
        findByPath("mc_craneGameArm")->setVisible(false);
        startAnim(ufoDocking);
        disableStartButton();
        changeAnimStat(STAT_UFO_DOCKING);
        main->soundMaster->playSE("SE_UFO");
        logStage("hitCheck() @ UFO 合体。");
        return true;
    }
    if (isDropOn("hitArea_useUfoBrother", item)) {
        dispSh->setVisible(false);
        hide({"mc_brotherStand", "mc_craneGameCatcherTop", "mc_craneGameCatcher", "mc_craneGameArm", "mc_craneGame"});
        findByPath("mc_craneGameCode")->setVisible(true);
        startAnim(ufoInhaleEverythingBrothrt);
        hideStartButton();
        startEnding(ufoInhaleEverything, ConstantTag::STICKER_BAD4, STAT_END_UFO_INHALE_EVERYTHING);
        return true;
    }
    return false;
}

// ---- the start ----

bool STAGE_CATCHER::goToStartGame() {
    if (animStat != STAT_RECEPTION || creditNum < 1) return false;
    dispSh->setVisible(false);
    dispCraneGamePlayMC->setVisible(false);
    hide({"mc_brotherStand", "mc_craneGamePlayNum", "mc_craneGameGlass", "mc_craneGameCatcherTop",
          "mc_craneGameCatcher", "mc_craneGameArm"});
    stopAnim(ufoDocking);
    logStage("goToStartGame() @ クレジット " + std::to_string(creditNum) + (isUfoDocking ? "、UFO あり。" : "、UFO なし。"));
    if (creditNum >= MAX_CREDIT) {
        failureEndAnim = failureCredit2;
        resultType = RESULT_FAILURE2;
        startEnding(failureEndAnim, ConstantTag::STICKER_BAD3, STAT_END_FAILURE);
    } else if (isUfoDocking == 1) {
        startEnding(shRescue, ConstantTag::STICKER_GOOD, STAT_END_SH_RESCUE);
    } else {
        failureEndAnim = failureCredit1;
        resultType = RESULT_FAILURE1;
        startEnding(failureEndAnim, ConstantTag::STICKER_BAD2, STAT_END_FAILURE);
    }
    main->pro->playBGM(BGM_UFO_CATCHER);
    return true;
}

void STAGE_CATCHER::startEnding(const rt::MovieClipPtr& mc, int card, int state) {
    STAGE_BASE::startEnding(mc, card, state);
    logStage(mc->name() + " 開始。");
}

void STAGE_CATCHER::remove() {
    dispCraneGamePlayMC.reset();
    failureEndAnim.reset();
    for (auto* mc : {&hitosiDemoralized, &arcadeGameLoseDisplay, &hitosiRetry, &itemUfo, &moneySlotCover, &ufoDocking,
                     &holeCantGetOut, &failureCredit1, &failureCredit2, &ufoInhaleEverything,
                     &ufoInhaleEverythingBrothrt, &shRescue})
        mc->reset();
    STAGE_BASE::remove();
}
