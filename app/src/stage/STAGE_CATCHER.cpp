/*
 * Plays a crane game scene in which two coins and a UFO decide between one good ending and several
 * bad ones. Drops and taps update the credits and flags, start a clip and change animStat;
 * stateStep watches the clip and returns to STAT_RECEPTION or reports the result. goToStartGame,
 * which works only from STAT_RECEPTION, picks its ending from the credits and the docking. The
 * good route gives one coin to Hitosi, docks the UFO that this brings, then plays on the other
 * coin.
 */
#include "src/stage/STAGE_CATCHER.h"

#include <algorithm>

#include "Main.h"
#include "lib/Pro.h"
#include "lib/SoundMaster.h"
#include "src/game/ItemMC.h"
#include "tessary/core/Log.h"

namespace {
const char* const BGM_MAIN = "BGM_MAIN";
const char* const BGM_UFO_CATCHER = "BGM_UFO_CATCHER";
constexpr int BGM_FADE_MS = 1000;

}  // namespace

using S = STAGE_CATCHER;
using enum Prep;
// Rows with a TAP_ code are hit areas whose code reaches onTap, and the USE_ rows are the targets
// isDropOn is asked about. The UFO's area starts hidden and is shown when the retry clip ends.
// hitosiRetryUfo sits inside anim_hitosiRetry and is found by its dotted path.
const StageChild<S> S::kChildren[] = {
    {"mc_fade", Fade}, {"mc_bg", Still}, {"mc_arcadeGame", Still}, {"mc_craneGame", Still, &S::craneGame},
    {"mc_craneGameArm", Still, &S::craneGameArm}, {"mc_craneGameCatcher", Still, &S::craneGameCatcher},
    {"mc_craneGameCatcherTop", Still, &S::craneGameCatcherTop}, {"mc_craneGameHole", Still, &S::craneGameHole},
    {"mc_craneGameGlass", Still, &S::craneGameGlass}, {"mc_craneGameMoneySlot", Still, &S::craneGameMoneySlot},
    {"mc_craneGamePlayNum", Still, &S::craneGamePlayNum}, {"mc_shSit", Still, &S::dispSh},
    {"mc_brotherStand", Still, &S::brotherStand}, {"mc_arcadeGameTitleDisplay", Hidden, &S::arcadeGameTitleDisplay},
    {"mc_craneGameMoneySlotCover", Still, &S::moneySlotCover}, {"mc_itemMoney", Still, &S::itemMoney},
    {"mc_craneGamePlay0", Still, &S::craneGamePlay0}, {"mc_craneGamePlay1", Hidden, &S::craneGamePlay1},
    {"mc_craneGamePlay2", Hidden, &S::craneGamePlay2}, {"mc_craneGameCode", Hidden, &S::craneGameCode},
    {"anim_hitosiDemoralized", Playing, &S::hitosiDemoralized},
    {"anim_arcadeGameLoseDisplay", Playing, &S::arcadeGameLoseDisplay}, {"anim_hitosiRetry", Stopped, &S::hitosiRetry},
    {"mc_itemUfo", Stopped, &S::itemUfo}, {"anim_ufoDocking", Stopped, &S::ufoDocking},
    {"endAnim_shHoleCantGetOut", Stopped, &S::holeCantGetOut}, {"endAnim_failureCredit1", Stopped, &S::failureCredit1},
    {"endAnim_failureCredit2", Stopped, &S::failureCredit2},
    {"endAnim_ufoInhaleEverything", Stopped, &S::ufoInhaleEverything},
    {"endAnim_ufoInhaleEverythingBrothrt", Stopped, &S::ufoInhaleEverythingBrothrt},
    {"endAnim_shRescue", Stopped, &S::shRescue}, {USE_MONEY_HITOSI, Target}, {USE_MONEY_INLET, Target},
    {USE_UFO_OUTLET, Target}, {USE_UFO_BROTHER, Target}, {"hitArea_craneGameHole", TAP_CRANEGAME_HOLE},
    {"hitArea_craneGameMoneySlot", TAP_CRANEGAME_MONEY_SLOT},
    {"hitArea_itemUfo", TAP_ITEM_UFO, &S::hitItemUfo, HiddenTap}, {"anim_hitosiRetry.ufo", Find, &S::hitosiRetryUfo}};

// dropMoney and dropUfo play these two sounds themselves, so a change there has to be matched
// here.
StageScene::Rules STAGE_CATCHER::sceneRules() {
    // The sounds played as a clip starts; its labels do not play them again.
    return {.codeSounds = {{"SE_CHARA_REACTION", "anim_hitosiRetry"},
                           {"SE_UFO", "anim_ufoDocking"}}};
}

std::vector<std::string> STAGE_CATCHER::requiredNames() { return namesOf(kChildren); }

STAGE_CATCHER::STAGE_CATCHER() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(ITEM_UFO); }
STAGE_CATCHER::~STAGE_CATCHER() = default;

void STAGE_CATCHER::init() {
    bindChildren(kChildren);
    // The cover's frame is its state; onMoneySlot reads it to choose what a tap does.
    moneySlotCover->gotoAndStop(MONEY_SLOT_COVER_CLOSE);
    main->pro->playBGM(BGM_MAIN);
    // No start before a coin is in the crane game.
    hideStartButton();
    // Tracks the credit display on show, so that later steps hide the right one.
    dispCraneGamePlayMC = craneGamePlay0;
    obtainNoPopItem(ITEM_MONEY);
}

// There is no null check, so the children passed must already have been bound by init.
void STAGE_CATCHER::hide(std::initializer_list<rt::DisplayObjectPtr> children) {
    for (const auto& child : children) child->setVisible(false);
}

// ---- the frame ----

void STAGE_CATCHER::stateStep(int state) {
    switch (state) {
        case STAT_HITOSI_RETRY: {
            if (!watchClip(hitosiRetry)) return;
            // Read before stopAnim, so that it is the frame reached in play.
            const int ufoFrame = hitosiRetryUfo->currentFrame();
            stopAnim(hitosiRetry);
            // The prize left on the screen goes on from the frame the game's UFO had reached.
            itemUfo->gotoAndPlay(ufoFrame);
            itemUfo->setVisible(true);
            arcadeGameTitleDisplay->setVisible(true);
            hitItemUfo->setVisible(true);
            // Undoes the disableStartButton in dropMoney. The return to STAT_RECEPTION is needed
            // too, as goToStartGame refuses in any other state.
            enableStartButton();
            changeAnimStat(STAT_RECEPTION);
            logStage("ヒトシが UFO を獲得。");
            return;
        }
        case STAT_UFO_DOCKING:
            // The docking clip is not stopped here: it stays in place of the hidden crane arm
            // until goToStartGame takes it down.
            if (!watchClip(ufoDocking)) return;
            enableStartButton();
            changeAnimStat(STAT_RECEPTION);
            return;
        case STAT_END_SH_CANT_GET_OUT:
            watchEnding(holeCantGetOut, ConstantTag::RESULT_BAD, RESULT_SH_CANT_GET_OUT);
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

// goToStartGame sets failureEndAnim and resultType before this state begins. The game music fades
// at the GAME_END cue, and the main music comes back just before the result.
void STAGE_CATCHER::failureLoop() {
    const std::string label = labelSound(failureEndAnim);
    if (label == "GAME_END") {
        main->soundMaster->stopFadeBGM(BGM_FADE_MS);
        logStage("BGM フェードアウト。");
    }
    if (!atLastFrame(failureEndAnim)) return;
    main->pro->playFadeBGM(BGM_MAIN);
    gotoResult(ConstantTag::RESULT_BAD, resultType);
}

// Here the main music restarts on the clip's own BGM_START cue, not at its last frame as in
// failureLoop.
void STAGE_CATCHER::rescueLoop() {
    const std::string label = labelSound(shRescue);
    if (label == "GAME_END") {
        main->soundMaster->stopFadeBGM(BGM_FADE_MS);
        logStage("BGM フェードアウト。");
    } else if (label == "BGM_START") {
        main->pro->playBGM(BGM_MAIN);
        logStage("BGM " + std::string(BGM_MAIN) + " 開始。");
    }
    endAtLastFrame(shRescue, ConstantTag::RESULT_GOOD, 1);
}

// Two clips run side by side. The first one's label drives the scene, while the second is read for
// its sounds alone. The result waits until both stand on their last frame, so the shorter one
// cannot cut the other off.
void STAGE_CATCHER::inhaleLoop() {
    const std::string label = labelSound(ufoInhaleEverything);
    labelSound(ufoInhaleEverythingBrothrt);
    // dropUfo hid the crane, its arm and the brother at the start; the rest of the machine goes
    // when the suction begins.
    if (label == "START_SUCTION") {
        dispCraneGamePlayMC->setVisible(false);
        hide({craneGamePlayNum, craneGameGlass, itemMoney, moneySlotCover,
              craneGameMoneySlot, craneGameHole});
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
            pickUpItem(ITEM_UFO, itemUfo, hitItemUfo);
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
        // The flag is set only once the coin is obtained, so a failed pick-up leaves it for
        // another tap. After that the coin cannot be taken again and taps just close and open the
        // cover.
        if (!obtainItem(ITEM_MONEY)) return;
        isOutletMoneyCollect = 1;
        itemMoney->setVisible(false);
    } else {
        moneySlotCover->gotoAndStop(MONEY_SLOT_COVER_CLOSE);
    }
}

// ---- drops ----

bool STAGE_CATCHER::onDrop(ItemMC& item) {
    switch (item.itemNo()) {
        case ITEM_MONEY: return dropMoney(item);
        case ITEM_UFO: return dropUfo(item);
        default: return false;
    }
}

// Hitosi is tried before the inlet and takes a single coin. With hitosiFlg set, another coin
// dropped on him is refused unless it also lies on the inlet.
bool STAGE_CATCHER::dropMoney(ItemMC& item) {
    if (hitosiFlg == 0 && isDropOn(USE_MONEY_HITOSI, item)) {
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
    if (isDropOn(USE_MONEY_INLET, item)) {
        // Credits stop at MAX_CREDIT, which also bounds the index into craneGamePlays(). The first
        // coin takes the count from 0 to 1, so display 0 is hidden and display 1 shown.
        creditNum = std::min(creditNum + 1, MAX_CREDIT);
        dispStartButton();
        dispCraneGamePlayMC->setVisible(false);
        dispCraneGamePlayMC = craneGamePlays()[size_t(creditNum)];
        dispCraneGamePlayMC->setVisible(true);
        main->soundMaster->playSE("SE_PUT_MONEY");
        main->soundMaster->playSE("SE_CREDIT");
        logStage("hitCheck() @ クレジット " + std::to_string(creditNum));
        return true;
    }
    return false;
}

bool STAGE_CATCHER::dropUfo(ItemMC& item) {
    if (isDropOn(USE_UFO_OUTLET, item)) {
        isUfoDocking = 1;
        craneGameArm->setVisible(false);
        startAnim(ufoDocking);
        disableStartButton();
        changeAnimStat(STAT_UFO_DOCKING);
        main->soundMaster->playSE("SE_UFO");
        logStage("hitCheck() @ UFO 合体。");
        return true;
    }
    if (isDropOn(USE_UFO_BROTHER, item)) {
        dispSh->setVisible(false);
        hide({brotherStand, craneGameCatcherTop, craneGameCatcher, craneGameArm, craneGame});
        craneGameCode->setVisible(true);
        // startEnding takes one clip, so the brother's half is started separately; inhaleLoop
        // waits for both.
        startAnim(ufoInhaleEverythingBrothrt);
        hideStartButton();
        startEnding(ufoInhaleEverything, ConstantTag::STICKER_BAD4, STAT_END_UFO_INHALE_EVERYTHING);
        return true;
    }
    return false;
}

// ---- the start ----

bool STAGE_CATCHER::goToStartGame() {
    // A start needs an idle scene and at least one credit; otherwise nothing is changed.
    if (animStat != STAT_RECEPTION || creditNum < 1) return false;
    dispSh->setVisible(false);
    dispCraneGamePlayMC->setVisible(false);
    hide({brotherStand, craneGamePlayNum, craneGameGlass, craneGameCatcherTop,
          craneGameCatcher, craneGameArm});
    stopAnim(ufoDocking);
    logStage("goToStartGame() @ クレジット " + std::to_string(creditNum) + (isUfoDocking ? "、UFO あり。" : "、UFO なし。"));
    // Full credit is tested before the UFO, so it loses even with the UFO docked. With fewer
    // credits, a docked UFO wins and an undocked one gives the other failure.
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

// The endings above pass through here, so each leaves its clip's name in the log.
void STAGE_CATCHER::startEnding(const rt::MovieClipPtr& mc, int card, int state) {
    STAGE_BASE::startEnding(mc, card, state);
    logStage(mc->name() + " 開始。");
}

// Both are extra references to clips that have their own fields, dropped before the base removes
// the stage.
void STAGE_CATCHER::remove() {
    dispCraneGamePlayMC.reset();
    failureEndAnim.reset();
    STAGE_BASE::remove();
}
