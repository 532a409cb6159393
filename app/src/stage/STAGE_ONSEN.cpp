/*
 * Runs the hot-spring stage as a small state machine: init binds the scene's clips and gives the
 * hero the soap, onTap and onDrop start a clip and choose a state, and stateStep watches that clip
 * and moves on to a result. What the soap does depends on waterTemperature, which taps on the
 * opened faucet handle step along. A wash at the right temperature goes back to reception with
 * isBossMonkeyBathing set, and tapOnsen reads that flag to choose between the good and the bad
 * ending. Clip, card and state are chosen together, because stateStep relies on them matching.
 */
#include "src/stage/STAGE_ONSEN.h"

#include "Main.h"
#include "lib/SoundMaster.h"
#include "src/game/ItemMC.h"
#include "tessary/core/Log.h"

using S = STAGE_ONSEN;
using enum Prep;
const StageChild<S> S::kChildren[] = {
    {"mc_fade", Fade}, {"mc_bg", Still}, {"mc_monkeyInFront", Still, &S::monkeyInFront},
    {"mc_monkeyTakingBath", Still, &S::monkeyTakingBath}, {"mc_hotSpringInFront", Still, &S::hotSpringInFront},
    {"mc_hotSpringBack", Still, &S::hotSpringBack}, {"mc_bucket", Still}, {"mc_stoolChair", Still},
    {"mc_shStand", Still, &S::dispSh}, {"anim_monkeyBack", Resting, &S::anim_monkeyBack},
    {"anim_bossMonkeySit", Playing, &S::anim_bossMonkeySit}, {"anim_hotSpringSteam", Playing, &S::anim_hotSpringSteam},
    {"anim_handlePopIn", Stopped, &S::anim_handlePopIn}, {"anim_handlePopOut", Stopped, &S::anim_handlePopOut},
    {"endAnim_monkeyThreat", Stopped, &S::monkeyThreatEndAnim},
    {"endAnim_bossMonkeyFreezing", Stopped, &S::endAnim_bossMonkeyFreezing},
    {"endAnim_bossMonkeyBurn", Stopped, &S::endAnim_bossMonkeyBurn},
    {"endAnim_bossMonkeyBathing", Stopped, &S::endAnim_bossMonkeyBathing},
    {"endAnim_shBathing", Stopped, &S::endAnim_shBathing},
    {"hitArea_handleExpansion", TAP_HANDLE_EXPANSION, &S::hitHandleExpansion},
    {"hitArea_handle", TAP_HANDLE, &S::hitHandle}, {"hitArea_onsen", TAP_ONSEN}, {USE_SOAP_SH, Target},
    {"anim_handlePopIn.mc_popup", Find, &S::handlePopInFrame},
    {"anim_handlePopOut.mc_popup", Find, &S::handlePopOutFrame}};

// The pair belongs to onTap, which starts the pop-in clip and plays the button sound itself; a
// change to either there has to be made here too.
StageScene::Rules STAGE_ONSEN::sceneRules() {
    // The sounds played as a clip starts; its labels do not play them again.
    return {.codeSounds = {{"SE_BUTTON", "anim_handlePopIn"}}};
}

std::vector<std::string> STAGE_ONSEN::requiredNames() { return namesOf(kChildren); }

STAGE_ONSEN::STAGE_ONSEN() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(2); }

void STAGE_ONSEN::init() {
    bindChildren(kChildren);
    isTemperatureRising = 1;
    // waterTemperature begins at 0, which is none of the three temperatures, so this first call
    // takes the default branch: the water becomes cold and both close-ups stop on frame 1.
    changeWaterTemperature();
    // No tap in onTap hands out the soap, and it is the one item onDrop accepts, so it has to be
    // given here.
    obtainNoPopItem(ITEM_SOAP);
    logStage("init()");
}

void STAGE_ONSEN::advanceMoveAnim() { startAnim(anim_hotSpringSteam); }

// The handle swings back and forth over the three temperatures: from just right it goes
// on in the direction it came from.
void STAGE_ONSEN::changeWaterTemperature() {
    switch (waterTemperature) {
        case TEMPERATURE_COLD:
            waterTemperature = TEMPERATURE_JUST_RIGHT;
            isTemperatureRising = 1;
            break;
        case TEMPERATURE_JUST_RIGHT:
            // The flag was set when the water last left one of the ends. After cold it is 1 and
            // leads on to hot, after hot it is 0 and leads back to cold, so repeated calls give 1,
            // 2, 3, 2, 1.
            waterTemperature = isTemperatureRising == 1 ? TEMPERATURE_HOT : TEMPERATURE_COLD;
            break;
        case TEMPERATURE_HOT:
            waterTemperature = TEMPERATURE_JUST_RIGHT;
            isTemperatureRising = 0;
            break;
        default:
            waterTemperature = TEMPERATURE_COLD;
            break;
    }
    // Both pictures are kept on the same frame, because closing swaps the pop-in clip for the
    // pop-out clip and the temperature shown must not change at that moment.
    handlePopInFrame->gotoAndStop(waterTemperature);
    handlePopOutFrame->gotoAndStop(waterTemperature);
    logStage("changeWaterTemperature() @ 温度 " + std::to_string(waterTemperature));
}

// Swaps the opening clip for the closing one, and does nothing while the close-up is not open. The
// flag itself is left alone, so a caller that needs it cleared does so afterwards.
void STAGE_ONSEN::closeHandlePopup() {
    if (isExpansionHandle != 1) return;
    stopAnim(anim_handlePopIn);
    startAnim(anim_handlePopOut, false);
}

// ---- the frame ----

void STAGE_ONSEN::stateStep(int state) {
    switch (state) {
        case STAT_END_MONKEY_THREAT: {
            const std::string label = labelSound(monkeyThreatEndAnim);
            // The clip turns the handle; it is heard only when the water was not just right already.
            if (label == "CHANGE_HANDLE" && waterTemperature != TEMPERATURE_JUST_RIGHT)
                main->soundMaster->playSE("SE_TURN_ON_FAUCET");
            if (atLastFrame(monkeyThreatEndAnim)) {
                logStage("BAD " + std::to_string(RESULT_MONKEY_THREAT));
                gotoResult(ConstantTag::RESULT_BAD, RESULT_MONKEY_THREAT);
            }
            return;
        }
        case STAT_END_BOSS_MONKEY_SHOWER: {
            // One state serves both the cold and the hot wash: onDrop has already put the matching
            // clip in bossMonkeyShowerEndAnim and its number in resultType.
            const std::string label = labelSound(bossMonkeyShowerEndAnim);
            if (label == "BURN") {
                main->soundMaster->playSE("SE_REACTION");
                main->soundMaster->playSE("SE_EVAPORATION");
            }
            if (atLastFrame(bossMonkeyShowerEndAnim)) {
                logStage("BAD " + std::to_string(resultType));
                gotoResult(ConstantTag::RESULT_BAD, resultType);
            }
            return;
        }
        case STAT_END_GOOD_FRIEND:
            if (!watchClip(endAnim_bossMonkeyBathing)) return;
            // Counting begins once the clip has finished, then holds for half a second's worth of
            // frames: at 30 frames a second the limit is 15.
            if (++statDelayCnt < int(main->fps * 0.5)) return;
            hitHandle->setVisible(false);
            hitHandleExpansion->setVisible(false);
            // From now on a tap on the spring takes the bathing branch of tapOnsen instead of the
            // threat.
            isBossMonkeyBathing = 1;
            logStage("ボス猿と仲良し。");
            changeAnimStat(STAT_RECEPTION);
            return;
        case STAT_END_BATHING:
            if (watchClip(endAnim_shBathing)) {
                logStage("GOOD 1");
                gotoResult(ConstantTag::RESULT_GOOD);
            }
            return;
        default:
            return;
    }
}

void STAGE_ONSEN::onTap(int tap) {
    switch (tap) {
        case TAP_HANDLE_EXPANSION:
            if (isExpansionHandle == 1) break;
            isExpansionHandle = 1;
            // Without its children, so that the temperature picture keeps its frame.
            startAnim(anim_handlePopIn, false);
            main->soundMaster->playSE("SE_BUTTON");
            logStage("蛇口のアップを開く。");
            break;
        case TAP_HANDLE:
            // The handle answers only in an open close-up that has come to rest; a tap during the
            // opening or closing clip changes nothing.
            if (isExpansionHandle != 1 || anim_handlePopIn->isPlaying() || anim_handlePopOut->isPlaying()) break;
            changeWaterTemperature();
            main->soundMaster->playSE("SE_TURN_ON_FAUCET");
            break;
        case TAP_ONSEN:
            tapOnsen();
            break;
        default:
            break;
    }
}

void STAGE_ONSEN::tapOnsen() {
    stopAnim(dispSh);
    if (isBossMonkeyBathing == 1) {
        // The friend clip was left on show after its last frame while play went on, so it is
        // stopped here before the bathing clip takes its place.
        stopAnim(endAnim_bossMonkeyBathing);
        startAnim(endAnim_shBathing);
        changeAnimStat(STAT_END_BATHING);
        logStage(endAnim_shBathing->name() + " 開始。");
    } else {
        for (const auto& layer : {hotSpringInFront, hotSpringBack, monkeyInFront, monkeyTakingBath})
            layer->setVisible(false);
        stopAnim(anim_monkeyBack);
        stopAnim(anim_bossMonkeySit);
        startAnim(monkeyThreatEndAnim);
        addReservationCard(ConstantTag::STICKER_BAD1);
        changeAnimStat(STAT_END_MONKEY_THREAT);
        logStage(monkeyThreatEndAnim->name() + " 開始。");
    }
    closeHandlePopup();
    endFooterDown();
}

bool STAGE_ONSEN::onDrop(ItemMC& item) {
    // A wrong item or a miss returns before anything has changed, so play simply goes on.
    if (item.itemNo() != ITEM_SOAP) return false;
    if (!isDropOn(USE_SOAP_SH, item)) return false;
    stopAnim(dispSh);
    stopAnim(anim_bossMonkeySit);
    switch (waterTemperature) {
        case TEMPERATURE_COLD:
            bossMonkeyShowerEndAnim = endAnim_bossMonkeyFreezing;
            resultType = RESULT_SHOWER_COLD;
            addReservationCard(ConstantTag::STICKER_BAD2);
            changeAnimStat(STAT_END_BOSS_MONKEY_SHOWER);
            break;
        case TEMPERATURE_JUST_RIGHT:
            bossMonkeyShowerEndAnim = endAnim_bossMonkeyBathing;
            // No resultType is set here, since this state leads back to reception and not to a
            // result.
            addReservationCard(ConstantTag::STICKER_GOOD);
            changeAnimStat(STAT_END_GOOD_FRIEND);
            break;
        default:
            bossMonkeyShowerEndAnim = endAnim_bossMonkeyBurn;
            resultType = RESULT_SHOWER_HOT;
            addReservationCard(ConstantTag::STICKER_BAD3);
            changeAnimStat(STAT_END_BOSS_MONKEY_SHOWER);
            break;
    }
    startAnim(bossMonkeyShowerEndAnim);
    // Also at the right temperature: the bar is not needed again.
    endFooterDown();
    // This must come before the flag is cleared: with isExpansionHandle already 0,
    // closeHandlePopup would return at once and leave the close-up open.
    closeHandlePopup();
    isExpansionHandle = 0;
    logStage("hitCheck() @ 石けん、温度 " + std::to_string(waterTemperature));
    return true;
}

void STAGE_ONSEN::remove() {
    // This pointer is an alias chosen in onDrop and has no entry in kChildren, so it is let go
    // here.
    bossMonkeyShowerEndAnim.reset();
    STAGE_BASE::remove();
}
