#include "src/stage/STAGE_ONSEN.h"

#include "Main.h"
#include "lib/SoundMaster.h"
#include "src/game/ItemMC.h"
#include "system/MyClickManager.h"
#include "tessary/core/Log.h"
#include "tessary/utility/McUtil.h"

namespace {
constexpr const char* kStills[] = {"mc_bg",        "mc_monkeyInFront", "mc_monkeyTakingBath", "mc_hotSpringInFront",
                                   "mc_hotSpringBack", "mc_bucket",    "mc_stoolChair",       "mc_shStand"};

}  // namespace

std::vector<std::string> STAGE_ONSEN::requiredNames() {
    return {"mc_fade", "mc_bg", "mc_monkeyInFront", "mc_monkeyTakingBath", "mc_hotSpringInFront", "mc_hotSpringBack",
            "mc_bucket", "mc_stoolChair", "mc_shStand", "anim_monkeyBack", "anim_bossMonkeySit", "anim_hotSpringSteam",
            "anim_handlePopIn", "anim_handlePopIn.mc_popup", "anim_handlePopOut", "anim_handlePopOut.mc_popup",
            "endAnim_monkeyThreat", "endAnim_bossMonkeyFreezing", "endAnim_bossMonkeyBurn", "endAnim_shBathing",
            "endAnim_bossMonkeyBathing", "hitArea_handleExpansion", "hitArea_handle", "hitArea_onsen",
            "hitArea_useSoapSh"};
}

STAGE_ONSEN::STAGE_ONSEN() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(2); }

void STAGE_ONSEN::init() {
    fadeMC = clip("mc_fade");
    fadeMC->setVisible(false);
    for (const char* still : kStills) McUtil::disableTap(container(still));

    anim_monkeyBack = clip("anim_monkeyBack");
    anim_bossMonkeySit = clip("anim_bossMonkeySit");
    anim_hotSpringSteam = clip("anim_hotSpringSteam");
    anim_handlePopIn = clip("anim_handlePopIn");
    anim_handlePopOut = clip("anim_handlePopOut");
    monkeyThreatEndAnim = clip("endAnim_monkeyThreat");
    endAnim_bossMonkeyFreezing = clip("endAnim_bossMonkeyFreezing");
    endAnim_bossMonkeyBurn = clip("endAnim_bossMonkeyBurn");
    endAnim_bossMonkeyBathing = clip("endAnim_bossMonkeyBathing");
    endAnim_shBathing = clip("endAnim_shBathing");
    setStopAnim(anim_monkeyBack, true);
    setStartAnim(anim_bossMonkeySit);
    setStartAnim(anim_hotSpringSteam);
    for (const auto& mc : {anim_handlePopIn, anim_handlePopOut, monkeyThreatEndAnim, endAnim_bossMonkeyFreezing,
                           endAnim_bossMonkeyBurn, endAnim_bossMonkeyBathing, endAnim_shBathing})
        setStopAnim(mc);

    auto& clicks = *main->myClickManager;
    clicks.addEventListener(findByPath("hitArea_handleExpansion"), [this](rt::MouseEvent&) { buttonFlg = TAP_HANDLE_EXPANSION; });
    clicks.addEventListener(findByPath("hitArea_handle"), [this](rt::MouseEvent&) { buttonFlg = TAP_HANDLE; });
    clicks.addEventListener(findByPath("hitArea_onsen"), [this](rt::MouseEvent&) { buttonFlg = TAP_ONSEN; });
    McUtil::disableTap(container("hitArea_useSoapSh"));
    setTapArea("hitArea_useSoapSh", false);

    dispSh = clip("mc_shStand");
    handlePopInFrame = clip("anim_handlePopIn.mc_popup");
    handlePopOutFrame = clip("anim_handlePopOut.mc_popup");
    isTemperatureRising = 1;
    changeWaterTemperature();
    obtainNoPopItem(ITEM_SOAP);
    logStage("init()");
}

void STAGE_ONSEN::advanceMoveAnim() { startAnim(anim_hotSpringSteam); }

void STAGE_ONSEN::setTapArea(const std::string& name, bool on) {
    if (auto area = findByPath(name)) area->setVisible(on);
}

// The handle swings back and forth over the three temperatures: from just right it goes
// on in the direction it came from.
void STAGE_ONSEN::changeWaterTemperature() {
    switch (waterTemperature) {
        case TEMPERATURE_COLD:
            waterTemperature = TEMPERATURE_JUST_RIGHT;
            isTemperatureRising = 1;
            break;
        case TEMPERATURE_JUST_RIGHT:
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
    handlePopInFrame->gotoAndStop(waterTemperature);
    handlePopOutFrame->gotoAndStop(waterTemperature);
    logStage("changeWaterTemperature() @ 温度 " + std::to_string(waterTemperature));
}

void STAGE_ONSEN::closeHandlePopup() {
    if (isExpansionHandle != 1) return;
    stopAnim(anim_handlePopIn);
    startAnim(anim_handlePopOut, false);
}

// ---- the frame ----

void STAGE_ONSEN::stateStep(int state) {
    switch (state) {
        case STAT_END_MONKEY_THREAT: {
            const std::string label = frameLabel(monkeyThreatEndAnim);
            playSe(label);
            // The clip turns the handle; it is heard only when the water was not just right already.
            if (label == "CHANGE_HANDLE" && waterTemperature != TEMPERATURE_JUST_RIGHT)
                main->soundMaster->playSE("SE_TURN_ON_FAUCET");
            if (monkeyThreatEndAnim->currentFrame() == monkeyThreatEndAnim->totalFrames()) {
                logStage("BAD " + std::to_string(RESULT_MONKEY_THREAT));
                gotoResult(ConstantTag::RESULT_BAD, RESULT_MONKEY_THREAT);
            }
            return;
        }
        case STAT_END_BOSS_MONKEY_SHOWER: {
            const std::string label = frameLabel(bossMonkeyShowerEndAnim);
            playSe(label);
            if (label == "BURN") {
                main->soundMaster->playSE("SE_REACTION");
                main->soundMaster->playSE("SE_EVAPORATION");
            }
            if (bossMonkeyShowerEndAnim->currentFrame() == bossMonkeyShowerEndAnim->totalFrames()) {
                logStage("BAD " + std::to_string(resultType));
                gotoResult(ConstantTag::RESULT_BAD, resultType);
            }
            return;
        }
        case STAT_END_GOOD_FRIEND:
            playSe(frameLabel(endAnim_bossMonkeyBathing));
            if (endAnim_bossMonkeyBathing->currentFrame() != endAnim_bossMonkeyBathing->totalFrames()) return;
            if (++statDelayCnt < int(main->fps * 0.5)) return;
            setTapArea("hitArea_handle", false);
            setTapArea("hitArea_handleExpansion", false);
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
        stopAnim(endAnim_bossMonkeyBathing);
        startAnim(endAnim_shBathing);
        changeAnimStat(STAT_END_BATHING);
        logStage("endAnim_shBathing 開始。");
    } else {
        for (const char* layer : {"mc_hotSpringInFront", "mc_hotSpringBack", "mc_monkeyInFront", "mc_monkeyTakingBath"})
            container(layer)->setVisible(false);
        stopAnim(anim_monkeyBack);
        stopAnim(anim_bossMonkeySit);
        startAnim(monkeyThreatEndAnim);
        addReservationCard(ConstantTag::STICKER_BAD1);
        changeAnimStat(STAT_END_MONKEY_THREAT);
        logStage("endAnim_monkeyThreat 開始。");
    }
    closeHandlePopup();
    endFooterDown();
}

bool STAGE_ONSEN::hitCheck(ItemMC& item) {
    if (animStat != STAT_RECEPTION || item.itemNo() != ITEM_SOAP) return false;
    if (!isDropOn("hitArea_useSoapSh", item)) return false;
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
    closeHandlePopup();
    isExpansionHandle = 0;
    logStage("hitCheck() @ 石けん、温度 " + std::to_string(waterTemperature));
    return true;
}

void STAGE_ONSEN::remove() {
    handlePopInFrame.reset();
    handlePopOutFrame.reset();
    monkeyThreatEndAnim.reset();
    bossMonkeyShowerEndAnim.reset();
    anim_monkeyBack.reset();
    anim_bossMonkeySit.reset();
    anim_hotSpringSteam.reset();
    anim_handlePopIn.reset();
    anim_handlePopOut.reset();
    endAnim_bossMonkeyFreezing.reset();
    endAnim_bossMonkeyBurn.reset();
    endAnim_bossMonkeyBathing.reset();
    endAnim_shBathing.reset();
    STAGE_BASE::remove();
}
