/*
 * Drives a stage built as a chain of items: dumplings from under the lifted hat go to the tiger
 * and reveal a key, the key opens the shelf with the book, and the book decides whether the bill
 * used on the hero ends well. onTap and onDrop start clips and choose the state, and stateStep
 * waits for the clip's end before it resumes play or reports a result. dispSh is the hero's
 * current picture and is hidden before a clip replaces it.
 */
#include "src/stage/STAGE_OHARAI.h"

#include "Main.h"
#include "lib/SoundMaster.h"
#include "src/game/ItemMC.h"
#include "tessary/core/Log.h"

using S = STAGE_OHARAI;
using enum Prep;
// An item's picture and its tap area are separate children, so both have to be switched together
// whenever the item appears or goes. The last three rows are drop targets that onDrop addresses by
// their name constants, so they bind no member.
const StageChild<S> S::kChildren[] = {
    {"mc_fade", Fade}, {"mc_bg", Still}, {"mc_fetishStand", Still}, {"mc_lacquerShelf", Still},
    {"mc_foldingScreen", Still}, {"mc_foldingScreenShadow", Still}, {"mc_shStand", Still, &S::mc_shStand},
    {"mc_shConfident", Hidden, &S::mc_shConfident}, {"mc_fetishJar", Still, &S::fetishJar},
    {"mc_suspiciousBill", Still, &S::suspiciousBill}, {"mc_suspiciousCompany", Still, &S::suspiciousCompany},
    {"mc_lacquerShelfDoor", Still, &S::mc_lacquerShelfDoor}, {"mc_leftBehindDumpling", Hidden, &S::leftBehindDumpling},
    {"mc_leftBehindBook", Hidden, &S::leftBehindBook}, {"mc_itemBill", Still, &S::itemBill},
    {"mc_itemBook", Hidden, &S::itemBook}, {"mc_itemKey", Hidden, &S::itemKey},
    {"mc_itemMoldDumplings", Hidden, &S::itemMoldDumplings}, {"anim_fetishAura", Playing, &S::anim_fetishAura},
    {"anim_tigerHunger", Playing, &S::anim_tigerHunger}, {"anim_shLiftHat", Stopped, &S::anim_shLiftHat},
    {"anim_shLearned", Stopped, &S::anim_shLearned}, {"anim_shAura", Stopped, &S::anim_shAura},
    {"anim_tigerAbdominalPain", Stopped, &S::anim_tigerAbdominalPain},
    {"endAnim_peelOffTalisman", Stopped, &S::endAnim_peelOffTalisman},
    {"endAnim_shHijacked", Stopped, &S::endAnim_shHijacked},
    {"endAnim_shAbdominalPain", Stopped, &S::endAnim_shAbdominalPain},
    {"endAnim_successExorcism", Stopped, &S::endAnim_successExorcism}, {"hitArea_suspiciousBill", TAP_SUSPICIOUS_BILL},
    {"hitArea_shHat", TAP_SH_HAT, &S::hitShHat}, {"hitArea_itemBook", TAP_ITEM_BOOK, &S::hitItemBook, HiddenTap},
    {"hitArea_itemBill", TAP_ITEM_Bill, &S::hitItemBill}, {"hitArea_itemKey", TAP_ITEM_KEY, &S::hitItemKey, HiddenTap},
    {"hitArea_itemMoldDumplings", TAP_ITEM_DUMPLINGS, &S::hitItemMoldDumplings, HiddenTap}, {USE_ITEM_SH, Target},
    {USE_DUMPLINGS_TIGER, Target}, {USE_KEY_DOOR, Target}};

// The hijacked and the successful ending share one SE_HAVE call in onDrop, made after the branch
// that picks the clip, so both clips are listed.
StageScene::Rules STAGE_OHARAI::sceneRules() {
    // The sounds played as a clip starts; its labels do not play them again.
    return {.codeSounds = {{"SE_HAVE", "anim_shLearned"},
                           {"SE_MOTIVATION", "anim_tigerAbdominalPain"},
                           {"SE_HAVE", "endAnim_shHijacked"},
                           {"SE_HAVE", "endAnim_successExorcism"}}};
}

std::vector<std::string> STAGE_OHARAI::requiredNames() { return namesOf(kChildren); }

STAGE_OHARAI::STAGE_OHARAI() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(4); }

void STAGE_OHARAI::init() {
    bindChildren(kChildren);
    // The door's frame is its lock state: it stands on DOOR_LOCK until the key drop moves it to
    // DOOR_OPEN.
    mc_lacquerShelfDoor->gotoAndStop(DOOR_LOCK);
    dispSh = mc_shStand;
    logStage("init()");
}

// ---- the frame ----

void STAGE_OHARAI::stateStep(int state) {
    switch (state) {
        case STAT_SH_LIFT_HAT:
            // The tap is passed on here because the dumplings can be taken only while this clip
            // runs; onTap leaves them to this loop.
            liftHatLoop(latchedTap());
            return;
        case STAT_TIGER_ABDOMINAL_PAIN:
            if (watchClip(anim_tigerAbdominalPain)) {
                stopAnim(anim_tigerAbdominalPain);
                leftBehindDumpling->setVisible(true);
                logStage("虎が鍵を残して逃げる。");
                changeAnimStat(STAT_RECEPTION);
            }
            return;
        case STAT_SH_LEARNED:
            if (watchClip(anim_shLearned)) {
                stopAnim(anim_shLearned);
                // From here on the hero is mc_shConfident, with the aura clip running beside him.
                dispSh = mc_shConfident;
                dispSh->setVisible(true);
                startAnim(anim_shAura);
                logStage("お祓いを覚えた。");
                changeAnimStat(STAT_RECEPTION);
            }
            return;
        case STAT_END_BAD:
            // One state serves all the bad endings: startBadEnding stored the clip to watch, and
            // resultType tells them apart.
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
    // Once the dumplings have been obtained, a further lift of the hat no longer shows them.
    // Taking them jumps to WEAR_HAT, which skips the rest of the lift; if obtainItem refuses, the
    // clip plays on and they stay until HIDE_DUMPLINGS.
    if (label == "DISP_DUMPLINGS" && !isItemObtained(ITEM_MOLD_DUMPLINGS)) {
        itemMoldDumplings->setVisible(true);
        hitItemMoldDumplings->setVisible(true);
    } else if (label == "HIDE_DUMPLINGS") {
        itemMoldDumplings->setVisible(false);
        hitItemMoldDumplings->setVisible(false);
    }
    if (tap == TAP_ITEM_DUMPLINGS && obtainItem(ITEM_MOLD_DUMPLINGS)) {
        itemMoldDumplings->setVisible(false);
        hitItemMoldDumplings->setVisible(false);
        dispSh->gotoAndPlay("WEAR_HAT");
        logStage("カビた団子を取る。");
    }
    // TAP_SH_HAT closed the hat area so that the lift could not be restarted midway; it opens
    // again here with the standing hero.
    if (atLastFrame(dispSh)) {
        stopAnim(dispSh);
        dispSh = mc_shStand;
        dispSh->setVisible(true);
        hitShHat->setVisible(true);
        changeAnimStat(STAT_RECEPTION);
    }
}

void STAGE_OHARAI::onTap(int tap) {
    switch (tap) {
        case TAP_SUSPICIOUS_BILL:
            dispSh->setVisible(false);
            suspiciousBill->setVisible(false);
            suspiciousCompany->setVisible(false);
            // Reading the book changes this ending too: the book is left behind in the scene, and
            // the aura clip has to stop with the hero's picture.
            if (isShLearned == 1) leftBehindBook->setVisible(true);
            stopAnim(anim_shAura);
            startBadEnding(endAnim_peelOffTalisman, RESULT_PEEL_OFF_TALISMAN, ConstantTag::STICKER_BAD1);
            break;
        case TAP_SH_HAT:
            dispSh->setVisible(false);
            hitShHat->setVisible(false);
            dispSh = anim_shLiftHat;
            startAnim(dispSh);
            changeAnimStat(STAT_SH_LIFT_HAT);
            logStage("帽子を持ち上げる。");
            break;
        case TAP_ITEM_BOOK:
            pickUpItem(ITEM_EXORCISM_BOOK, itemBook, hitItemBook);
            break;
        case TAP_ITEM_Bill:
            pickUpItem(ITEM_EXORCISM_BILL, itemBill, hitItemBill);
            break;
        case TAP_ITEM_KEY:
            pickUpItem(ITEM_KEY, itemKey, hitItemKey);
            break;
        default:  // the dumplings are taken only while the hat is lifted
            break;
    }
}

// This takes the result before the card, while startEnding wants card, state and then result. The
// values are plain ints, so a mix-up would compile unnoticed.
void STAGE_OHARAI::startBadEnding(const rt::MovieClipPtr& endAnim, int result, int card) {
    badEndAnim = endAnim;
    startEnding(badEndAnim, card, STAT_END_BAD, result);
    logStage(badEndAnim->name() + " 開始。");
}

bool STAGE_OHARAI::onDrop(ItemMC& item) {
    switch (item.itemNo()) {
        case ITEM_MOLD_DUMPLINGS:
            if (isDropOn(USE_ITEM_SH, item)) {
                dispSh->setVisible(false);
                startBadEnding(endAnim_shAbdominalPain, RESULT_ABDOMINAL_PAIN, ConstantTag::STICKER_BAD3);
                return true;
            }
            // The key can be seen as soon as the dumplings reach the tiger, while
            // leftBehindDumpling waits for the end of the clip in stateStep.
            if (isDropOn(USE_DUMPLINGS_TIGER, item)) {
                stopAnim(anim_tigerHunger);
                itemKey->setVisible(true);
                hitItemKey->setVisible(true);
                startAnim(anim_tigerAbdominalPain);
                main->soundMaster->playSE("SE_MOTIVATION");
                changeAnimStat(STAT_TIGER_ABDOMINAL_PAIN);
                logStage("hitCheck() @ 団子を虎に。");
                return true;
            }
            return false;
        case ITEM_EXORCISM_BILL:
            if (!isDropOn(USE_ITEM_SH, item)) return false;
            dispSh->setVisible(false);
            fetishJar->setVisible(false);
            // The same drop ends the stage either way, and only isShLearned picks the outcome. The
            // jar is hidden in both cases, but its aura is stopped only for the successful
            // exorcism.
            if (isShLearned == 0) {
                startBadEnding(endAnim_shHijacked, RESULT_HIJACKED, ConstantTag::STICKER_BAD2);
            } else {
                stopAnim(anim_fetishAura);
                startEnding(endAnim_successExorcism, ConstantTag::STICKER_GOOD, STAT_END_GOOD);
                logStage(endAnim_successExorcism->name() + " 開始。");
            }
            main->soundMaster->playSE("SE_HAVE");
            return true;
        case ITEM_KEY:
            if (!isDropOn(USE_KEY_DOOR, item)) return false;
            mc_lacquerShelfDoor->gotoAndStop(DOOR_OPEN);
            itemBook->setVisible(true);
            hitItemBook->setVisible(true);
            main->soundMaster->playSE("SE_KEY_OPEN");
            main->soundMaster->playSE("SE_BAG_OPEN");
            logStage("hitCheck() @ 棚を開ける。");
            return true;
        case ITEM_EXORCISM_BOOK:
            if (!isDropOn(USE_ITEM_SH, item)) return false;
            isShLearned = 1;
            dispSh->setVisible(false);
            // The hat area closes for good, because liftHatLoop finishes by showing mc_shStand and
            // would undo the change to mc_shConfident that follows this clip.
            hitShHat->setVisible(false);
            startAnim(anim_shLearned);
            main->soundMaster->playSE("SE_HAVE");
            changeAnimStat(STAT_SH_LEARNED);
            logStage("hitCheck() @ 本を読む。");
            return true;
        default:
            return false;
    }
}

// badEndAnim only points at a clip that is also bound as a child, so it is dropped before the base
// class cleans up.
void STAGE_OHARAI::remove() {
    badEndAnim.reset();
    STAGE_BASE::remove();
}
