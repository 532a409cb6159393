#include "src/stage/STAGE_KAKIGORI.h"

#include <iterator>

#include "Main.h"
#include "src/game/ItemMC.h"
#include "system/MyClickManager.h"
#include "tessary/utility/McUtil.h"

namespace {
constexpr const char* kPictures[] = {
    "mc_bg", "mc_table", "mc_coaster", "mc_microwaveStand", "mc_kitchen", "mc_spoon", "mc_teaOnCoasterCold",
    "mc_microwaveOven", "mc_itemBarleyTeaCold"
};
constexpr const char* kStillAnims[] = {
    "anim_teaOnCoasterHot", "anim_ovenWarmUp", "endAnim_shHeadache", "endAnim_shMoreOverHeadache", "endAnim_shUnwind"
};
constexpr const char* kShownStill[] = {"anim_shEat", "anim_eatingShavedIce"};
constexpr const char* kTapAreas[] = {
    "hitArea_microwaveOven", "hitArea_ice", "hitArea_itemBarleyTeaCold", "hitArea_itemBarleyTeaHot",
    "hitArea_itemBarleyTeaOnCoaster"
};
constexpr const char* kDropTargets[] = {"hitArea_useBarleyTeaCoaster", "hitArea_useTeaOven"};

}  // namespace

std::vector<std::string> STAGE_KAKIGORI::requiredNames() {
    std::vector<std::string> names{"mc_fade"};
    names.insert(names.end(), std::begin(kPictures), std::end(kPictures));
    names.insert(names.end(), std::begin(kTapAreas), std::end(kTapAreas));
    names.insert(names.end(), std::begin(kStillAnims), std::end(kStillAnims));
    names.insert(names.end(), std::begin(kShownStill), std::end(kShownStill));
    names.insert(names.end(), std::begin(kDropTargets), std::end(kDropTargets));
    return names;
}

STAGE_KAKIGORI::STAGE_KAKIGORI() : STAGE_BASE(CLASS_NAME, requiredNames()) { initItemNum(ITEM_BARLEY_TEA_HOT); }

void STAGE_KAKIGORI::init() {
    fadeMC = clip("mc_fade");
    fadeMC->setVisible(false);
    for (const char* name : kPictures) McUtil::disableTap(container(name));
    for (const char* name : kStillAnims) setStopAnim(clip(name));
    for (const char* name : kShownStill) setStopAnim(clip(name), true);

    auto& clicks = *main->myClickManager;
    clicks.addEventListener(findByPath("hitArea_microwaveOven"), [this](rt::MouseEvent&) { onMicrowaveOven(); });
    clicks.addEventListener(findByPath("hitArea_ice"), [this](rt::MouseEvent&) { onIce(); });
    clicks.addEventListener(findByPath("hitArea_itemBarleyTeaCold"), [this](rt::MouseEvent&) { onItemBarleyTeaCold(); });
    clicks.addEventListener(findByPath("hitArea_itemBarleyTeaHot"), [this](rt::MouseEvent&) { onItemBarleyTeaHot(); });
    clicks.addEventListener(findByPath("hitArea_itemBarleyTeaOnCoaster"),
                            [this](rt::MouseEvent&) { onItemBarleyTeaOnCoaster(); });
    findByPath("hitArea_itemBarleyTeaHot")->setVisible(false);
    findByPath("hitArea_itemBarleyTeaOnCoaster")->setVisible(false);
    closeDropTargets(kDropTargets);

    microwaveOven = clip("mc_microwaveOven");
    microwaveOven->gotoAndStop(MICROWAVE_CLOSE);
    ovenWarmUp = clip("anim_ovenWarmUp");
    eatingShavedIce = clip("anim_eatingShavedIce");
    teaOnCoasterCold = clip("mc_teaOnCoasterCold");
    teaOnCoasterCold->setVisible(false);
    clip("mc_spoon")->setVisible(false);
    dispSh = clip("anim_shEat");
}

// ---- the frame ----

void STAGE_KAKIGORI::stateStep(int state) {
    switch (state) {
        case STAT_SH_EAT_DELAY:
            if (++statDelayCnt >= int(main->fps * 0.5)) startEating();
            return;
        case STAT_SH_EAT:
            playSe(frameLabel(dispSh));
            if (dispSh->currentFrame() == dispSh->totalFrames()) finishEating();
            return;
        case STAT_END_HEADACHE: {
            const std::string label = frameLabel(shHeadacheEndAnim);
            playSe(label);
            if (label == "HOLD_HEAD") {
                playSe("SE_DISAPPOINTED");
                teaOnCoasterCold->setVisible(true);
            }
            if (shHeadacheEndAnim->currentFrame() == shHeadacheEndAnim->totalFrames())
                gotoResult(ConstantTag::RESULT_BAD, resultType);
            return;
        }
        case STAT_END_UNWIND: {
            watchEnding(clip("endAnim_shUnwind"), ConstantTag::RESULT_GOOD, 1);
            return;
        }
        default:
            return;
    }
}

void STAGE_KAKIGORI::receptionStep() {
    // The hero stands still on his first frame here; its label is read every frame.
    playSe(frameLabel(dispSh));
    if (isOvenAnim == 1 && watchClip(ovenWarmUp)) {
        isOvenAnim = 0;
        findByPath("hitArea_itemBarleyTeaHot")->setVisible(true);
        playSe("SE_OVEN_TIN");
    }
}

void STAGE_KAKIGORI::onTap(int tap) {
    switch (tap) {
        case TAP_MICROWAVE_OVEN:
            toggleOven();
            break;
        case TAP_ICE:
            endFooterDown();
            startEating();
            break;
        case TAP_ITEM_BARLEY_TEA_COLD:
            pickUpItem(ITEM_BARLEY_TEA_COLD, "mc_itemBarleyTeaCold", "hitArea_itemBarleyTeaCold");
            break;
        case TAP_ITEM_BARLEY_TEA_HOT:
            if (obtainItem(ITEM_BARLEY_TEA_HOT)) {
                stopAnim(ovenWarmUp);
                findByPath("hitArea_itemBarleyTeaHot")->setVisible(false);
                // Left open, and no longer to be opened or closed.
                microwaveOven->setVisible(true);
            }
            break;
        default:
            // A tea on the coaster always leads straight on to the eating: its tap never
            // comes in a reception frame.
            break;
    }
}

void STAGE_KAKIGORI::toggleOven() {
    if (microwaveOven->currentFrame() == MICROWAVE_CLOSE) {
        microwaveOven->gotoAndStop(MICROWAVE_OPEN);
        playSe("SE_OVEN_OPEN");
    } else {
        microwaveOven->gotoAndStop(MICROWAVE_CLOSE);
        playSe("SE_OVEN_CLOSE");
    }
}

void STAGE_KAKIGORI::startEating() {
    startAnim(dispSh);
    startAnim(eatingShavedIce);
    changeAnimStat(STAT_SH_EAT);
}

void STAGE_KAKIGORI::finishEating() {
    stopAnim(dispSh);
    clip("mc_spoon")->setVisible(true);
    if (dispTeaOnCoaster) stopAnim(dispTeaOnCoaster);
    if (isSetTeaHot == 1) {
        addReservationCard(ConstantTag::STICKER_GOOD);
        startAnim(clip("endAnim_shUnwind"));
        changeAnimStat(STAT_END_UNWIND);
    } else if (isSetTeaCold == 1) {
        startHeadache(clip("endAnim_shMoreOverHeadache"), RESULT_SH_MOREOVER_HEADACHE, ConstantTag::STICKER_BAD2,
                      "SE_ICE_IN_GLASS");
    } else {
        startHeadache(clip("endAnim_shHeadache"), RESULT_SH_HEADACHE, ConstantTag::STICKER_BAD1, "SE_DISAPPOINTED");
    }
}

void STAGE_KAKIGORI::startHeadache(const rt::MovieClipPtr& endAnim, int resultNo, int card, const char* sound) {
    shHeadacheEndAnim = endAnim;
    resultType = resultNo;
    addReservationCard(card);
    playSe(sound);
    startAnim(shHeadacheEndAnim);
    changeAnimStat(STAT_END_HEADACHE);
}

void STAGE_KAKIGORI::setTeaOnCoaster() {
    findByPath("hitArea_itemBarleyTeaOnCoaster")->setVisible(true);
    endFooterDown();
    changeAnimStat(STAT_SH_EAT_DELAY);
}

// ---- drops ----

bool STAGE_KAKIGORI::hitCheck(ItemMC& item) {
    if (animStat != STAT_RECEPTION) return false;
    switch (item.itemNo()) {
        case ITEM_BARLEY_TEA_COLD:
            if (isDropOn("hitArea_useBarleyTeaCoaster", item)) {
                isSetTeaCold = 1;
                dispTeaOnCoaster = teaOnCoasterCold;
                dispTeaOnCoaster->setVisible(true);
                setTeaOnCoaster();
                playSe("SE_ICE_IN_GLASS");
                return true;
            }
            if (isDropOn("hitArea_useTeaOven", item)) {
                // Only into the open oven.
                if (microwaveOven->currentFrame() != MICROWAVE_OPEN) return false;
                isOvenAnim = 1;
                microwaveOven->setVisible(false);
                findByPath("hitArea_microwaveOven")->setVisible(false);
                startAnim(ovenWarmUp);
                playSe("SE_PUT");
                return true;
            }
            return false;
        case ITEM_BARLEY_TEA_HOT:
            if (isDropOn("hitArea_useBarleyTeaCoaster", item)) {
                isSetTeaHot = 1;
                dispTeaOnCoaster = clip("anim_teaOnCoasterHot");
                startAnim(dispTeaOnCoaster);
                setTeaOnCoaster();
                playSe("SE_PUT");
                return true;
            }
            return false;
        default:
            return false;
    }
}

void STAGE_KAKIGORI::remove() {
    dispTeaOnCoaster.reset();
    shHeadacheEndAnim.reset();
    eatingShavedIce.reset();
    microwaveOven.reset();
    ovenWarmUp.reset();
    teaOnCoasterCold.reset();
    STAGE_BASE::remove();
}
