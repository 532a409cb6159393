#include "src/stage/STAGE_HANSEL.h"

#include "Main.h"
#include "lib/BitmapDataMaster.h"
#include "src/game/ItemMC.h"
#include "tessary/core/Log.h"

namespace {
constexpr const char* kFlourGroups[] = {"mc_flours1", "mc_flours2", "mc_flours3"};
constexpr const char* kDustFlours[] = {"anim_dustFlour1", "anim_dustFlour2", "anim_dustFlour3"};

// Frames of the pans that the fattening and escape clips ask for by label.
constexpr int FAT_PAN_FRAMES = 32;
constexpr int ESCAPE_PAN_FRAMES = 90;

}  // namespace

StageScene::Rules STAGE_HANSEL::sceneRules() {
    constexpr int CAMERA_1 = ConstantTag::CAMERA_1, CAMERA_2 = ConstantTag::CAMERA_2,
                  CAMERA_3 = ConstantTag::CAMERA_3;
    return {.taps = {{TAP_FLOUR, "hitArea_flour", CAMERA_1},
                     {TAP_INTERCON_PON, "hitArea_interconButton", CAMERA_3, 0, TAP_INTERCON_PIN},
                     {TAP_CRACK_WALL, "hitArea_crackWall", CAMERA_2},
                     {TAP_INPUT_OPEN, "hitArea_boxPopUpOpen", CAMERA_1},
                     {TAP_INPUT_KEY, "hitArea_inputKey", CAMERA_1},
                     {TAP_ITEM_FIREWOOD, "hitArea_itemFireWood", CAMERA_2},
                     {TAP_ITEM_KEY, "hitArea_itemKey", CAMERA_1}},
            .drops = {{"hitArea_useFireWoodFire", CAMERA_1},
                      {"hitArea_useKeyKeyhole", CAMERA_2},
                      {"hitArea_useBreadHomeWitch", CAMERA_1},
                      {"hitArea_useBreadOutWitch", CAMERA_3},
                      {"hitArea_useBreadPigeon", CAMERA_3},
                      {"hitArea_useBreadSh", CAMERA_2}},
            .labelPans = {{"endAnim_shFat", "CAMERA_MOVE_RIGHT", FAT_PAN_FRAMES},
                          {"endAnim_shFatOutWitch", "CAMERA_MOVE_LEFT", FAT_PAN_FRAMES},
                          {"endAnim_shEscape", "CAMERA_MOVE_RIGHT", ESCAPE_PAN_FRAMES},
                          {"endAnim_shEscapeCaught", "CAMERA_MOVE_RIGHT", ESCAPE_PAN_FRAMES}},
            // The fattening clips end only through their fade; the escapes pan to the pigeon.
            .requiredLabels = {{"endAnim_shFat", "FADE_START"},
                               {"endAnim_shFatDirect", "FADE_START"},
                               {"endAnim_shFatOutWitch", "FADE_START"},
                               {"endAnim_shFatOutWitchDirect", "FADE_START"},
                               {"endAnim_shEscape", "CAMERA_MOVE_RIGHT"},
                               {"endAnim_shEscapeCaught", "CAMERA_MOVE_RIGHT"}}};
}

std::vector<std::string> STAGE_HANSEL::requiredNames() {
    std::vector<std::string> names = {
        "dummy", "mc_dummy2", "mc_fade", "mc_bg", "mc_fireplace", "mc_table", "mc_flourFloor", "mc_flourBag1",
        "mc_flourBag2", "mc_shStand", "mc_shStandHaveBread", "mc_witchStand", "anim_witchOutsideHouse",
        "anim_witchLookingAround", "anim_witchGoingHome", "mc_houseDoorClose", "mc_houseDoorOpen", "mc_intercon",
        "mc_interconButton", "mc_crackWall", "mc_tarai", "mc_cage", "mc_cageEntrance", "anim_cageOpen",
        "mc_breadUndercooked", "anim_fireplaceLowFire", "anim_fireplaceHighFire", "anim_breadBaked",
        "mc_floorCode", "mc_safe", "mc_pigeon", "mc_breadcrumb", "anim_pigeonEat", "mc_boxPopupInput",
        "anim_boxPopupOpen", "anim_boxPopupClose", "mc_itemFireWood", "mc_itemKey", "endAnim_shTaraiHitHead",
        "endAnim_shFat", "endAnim_shFatDirect", "endAnim_shFatOutWitch", "endAnim_shFatOutWitchDirect",
        "endAnim_witchMeal", "endAnim_shEscapeCaught", "endAnim_shEscape"};
    for (const char* g : kFlourGroups) names.emplace_back(std::string(g) + ".mc_flour1");
    for (const char* d : kDustFlours) names.emplace_back(d);
    for (int n = 1; n <= MAX_INPUT_BUTTON; ++n) names.push_back("mc_boxPopupInput.mc_button" + std::to_string(n));
    for (int n = 1; n <= MAX_INPUT_SYMBOLS; ++n) names.push_back("mc_boxPopupInput.mc_input" + std::to_string(n));
    return withRuleNames(names, sceneRules());
}

STAGE_HANSEL::STAGE_HANSEL() : MULTI_STAGE_BASE(CLASS_NAME, requiredNames(), sceneRules(), MAX_ITEM) {}

void STAGE_HANSEL::init() {
    initScene();
    stillPictures({"dummy", "mc_dummy2", "mc_bg", "mc_fireplace", "mc_table", "mc_flourFloor", "mc_flourBag1",
                   "mc_flourBag2", "mc_shStand", "mc_shStandHaveBread", "mc_witchStand", "mc_houseDoorClose",
                   "mc_houseDoorOpen", "mc_intercon", "mc_interconButton", "mc_crackWall", "mc_tarai", "mc_cage",
                   "mc_cageEntrance", "mc_breadUndercooked", "mc_floorCode", "mc_flours1", "mc_flours2",
                   "mc_flours3", "mc_safe", "mc_pigeon", "mc_breadcrumb", "mc_boxPopupInput", "mc_itemFireWood",
                   "mc_itemKey"});
    startAnims({"anim_fireplaceLowFire"});
    stopAnims({"anim_witchOutsideHouse", "anim_witchLookingAround", "anim_witchGoingHome", "anim_fireplaceHighFire",
               "anim_breadBaked", "anim_dustFlour1", "anim_dustFlour2", "anim_dustFlour3", "anim_pigeonEat",
               "anim_boxPopupOpen", "anim_boxPopupClose", "endAnim_shTaraiHitHead", "endAnim_shFat",
               "endAnim_shFatDirect", "endAnim_shFatOutWitch", "endAnim_shFatOutWitchDirect", "endAnim_witchMeal",
               "endAnim_shEscapeCaught", "endAnim_shEscape"});
    // Left out of the pause list: once the key turns, the door keeps opening under a dialog.
    stopAnim(clip("anim_cageOpen"));

    dispSh = clip("mc_shStand");
    dispWitch = clip("mc_witchStand");
    hideChildren({"mc_shStandHaveBread", "mc_houseDoorOpen", "mc_boxPopupInput", "mc_breadcrumb", "mc_itemKey",
                  "hitArea_boxPopUpOpen", "hitArea_inputKey", "hitArea_itemKey"});

    flours.assign(1, nullptr);
    for (const char* g : kFlourGroups) {
        auto group = container(g);
        for (int n = 1; group && n <= group->numChildren(); ++n) {
            auto piece = clip(std::string(g) + ".mc_flour" + std::to_string(n));
            if (piece) flours.push_back(piece);
        }
    }
    flourMax = int(flours.size()) - 1;
    flourStats.assign(flours.size(), 0);

    for (int n = 1; n <= MAX_INPUT_BUTTON; ++n)
        inputButtons[n] = clip("mc_boxPopupInput.mc_button" + std::to_string(n));
    for (int n = 1; n <= MAX_INPUT_SYMBOLS; ++n) {
        auto slot = container("mc_boxPopupInput.mc_input" + std::to_string(n));
        auto bmp = std::make_shared<rt::Bitmap>(nullptr, true);
        if (slot) {
            slot->removeChildren();
            slot->addChild(bmp);
        }
        inputAnsBmps[n] = bmp;
    }
    logStage("init() @ 開始。");
}

// ---- reaction and ending states ----

void STAGE_HANSEL::stateStep(int state) {
    switch (state) {
        case STAT_WITCH_OUTSIDE_HOUSE: {
            auto out = clip("anim_witchOutsideHouse");
            labelSound(out);
            if (!atLastFrame(out)) return;
            stopAnim(out);
            showChild("mc_houseDoorOpen");
            showChild("hitArea_boxPopUpOpen");
            dispWitch = clip("anim_witchLookingAround");
            startAnim(dispWitch);
            logStage("stateStep() @ 魔女が外に出た。");
            endReaction();
            return;
        }
        case STAT_BREAD_BAKED: {
            auto baked = clip("anim_breadBaked");
            labelSound(baked);
            if (!atLastFrame(baked) || !waited(0.4)) return;
            stopAnim(baked);
            obtainItem(ITEM_BREAD);
            endReaction();
            return;
        }
        case STAT_BOX_INPUT_OPEN: {
            auto open = clip("anim_boxPopupOpen");
            if (!atLastFrame(open)) return;
            stopAnim(open);
            resetInput();
            showChild("mc_boxPopupInput");
            showChild("hitArea_inputKey");
            endReaction();
            return;
        }
        case STAT_INPUT_LOSER_DELAY:
            if (!waited(0.8)) return;
            inputLoser();
            changeAnimStat(STAT_INPUT_LOSER);
            return;
        case STAT_INPUT_LOSER:
            if (!waited(1.2)) return;
            resetInput();
            playSe("SE_SWITCH_UP");
            endReaction();
            return;
        case STAT_INPUT_WINNING_DELAY:
            if (!waited(0.8)) return;
            inputWinner();
            changeAnimStat(STAT_INPUT_WINNING);
            return;
        case STAT_INPUT_WINNING:
            if (!waited(1.0)) return;
            showChild("mc_boxPopupInput", false);
            startAnim(clip("anim_boxPopupClose"));
            changeAnimStat(STAT_INPUT_CLOSE);
            return;
        case STAT_INPUT_CLOSE: {
            auto close = clip("anim_boxPopupClose");
            if (!atLastFrame(close)) return;
            stopAnim(close);
            changeAnimStat(STAT_BOX_OPEN_DELAY);
            return;
        }
        case STAT_BOX_OPEN_DELAY:
            if (!waited(0.8)) return;
            clip("mc_safe")->gotoAndStop(SAFE_OPEN);
            showChild("mc_itemKey");
            showChild("hitArea_itemKey");
            playSe("SE_LOCKER_OPEN");
            logStage("stateStep() @ 金庫が開いた。");
            endReaction();
            return;
        case STAT_WITCH_GOING_HOME:
            if (!atLastFrame(dispWitch)) return;
            stopAnim(dispWitch);
            dispWitch = clip("mc_witchStand");
            dispWitch->setVisible(true);
            isWitchLookingAround = 0;
            logStage("stateStep() @ 魔女が家に戻った。");
            endReaction();
            return;
        case STAT_CAGE_OPEN: {
            auto open = clip("anim_cageOpen");
            if (!atLastFrame(open) || !waited(0.8)) return;
            startEscapeEnding();
            return;
        }
        case STAT_END_TARAI_HIT_HEAD: {
            auto tarai = clip("endAnim_shTaraiHitHead");
            labelSound(tarai);
            endAtLastFrame(tarai, ConstantTag::RESULT_BAD, RESULT_TARAI);
            return;
        }
        case STAT_END_SH_FAT: {
            const std::string label = labelSound(fatEndAnim);
            if (label == "CAMERA_MOVE_RIGHT") labelCameraMove(ConstantTag::MOVE_RIGHT, FAT_PAN_FRAMES);
            else if (label == "CAMERA_MOVE_LEFT") labelCameraMove(ConstantTag::MOVE_LEFT, FAT_PAN_FRAMES);
            else if (label == "DOOR_CLOSE") {
                showChild("mc_houseDoorOpen", false);
                showChild("mc_houseDoorClose");
                playSe("SE_DOOR_CLOSE");
            } else if (label == "FADE_START") fadeStart();
            return;
        }
        case STAT_END_WITCH_MEAL: {
            auto meal = clip("endAnim_witchMeal");
            labelSound(meal);
            endAtLastFrame(meal, ConstantTag::RESULT_BAD, RESULT_WITCH_MEAL);
            return;
        }
        case STAT_END_SH_ESCAPE_CAUGHT:
            escapeStep(clip("endAnim_shEscapeCaught"), ConstantTag::RESULT_BAD, RESULT_ESCAPE_CAUGHT);
            return;
        case STAT_END_SH_ESCAPE:
            escapeStep(clip("endAnim_shEscape"), ConstantTag::RESULT_GOOD, 1);
            return;
        default:
            return;
    }
}

void STAGE_HANSEL::escapeStep(const rt::MovieClipPtr& mc, const std::string& kind, int resultNo) {
    if (labelSound(mc) == "CAMERA_MOVE_RIGHT") labelCameraMove(ConstantTag::MOVE_RIGHT, ESCAPE_PAN_FRAMES);
    endAtLastFrame(mc, kind, resultNo);
}

// ---- the BAD 2 fade: the hero is fattened in the dark, and the witch sits down to eat ----

bool STAGE_HANSEL::onFadeDark(int from) {
    if (from != STAT_END_SH_FAT) return false;
    showChild("mc_table", false);
    showChild("mc_boxPopupInput", false);
    stopAnim(fatEndAnim);
    return true;
}

void STAGE_HANSEL::onFadeDelayEnd(int from) {
    if (from != STAT_END_SH_FAT) return;
    showChild("mc_cage");
    showChild("mc_cageEntrance");
    startAnim(clip("anim_fireplaceHighFire"));
    startAnim(clip("endAnim_witchMeal"));
}

void STAGE_HANSEL::onFadeCleared(int from) {
    if (from != STAT_END_SH_FAT) return;
    // Played under the clearing cover; the meal starts over once it is seen.
    startAnim(clip("endAnim_witchMeal"));
    playSe("SE_WITCH_LAUGHTER");
    changeAnimStat(STAT_END_WITCH_MEAL);
}

// ---- taps ----

void STAGE_HANSEL::onTap(int tapCode) {
    switch (tapCode) {
        case TAP_FLOUR:
            tapPoint = latchedTapPoint();
            tapCheckFlour();
            break;
        case TAP_INTERCON_PIN:
            clip("mc_interconButton")->gotoAndStop(INTERCON_ON);
            playSe("SE_DOOR_CHIME_PIN");
            break;
        case TAP_INTERCON_PON:
            isWitchLookingAround = 1;
            clip("mc_interconButton")->gotoAndStop(INTERCON_OFF);
            showChild("hitArea_interconButton", false);
            dispWitch->setVisible(false);
            showChild("mc_houseDoorClose", false);
            startReaction(clip("anim_witchOutsideHouse"), STAT_WITCH_OUTSIDE_HOUSE);
            playSe("SE_DOOR_CHIME_PON");
            logStage("onTap() @ インターホンが鳴った。");
            break;
        case TAP_CRACK_WALL: {
            auto crack = clip("mc_crackWall");
            if (crack->currentFrame() == SWITCH_NOT_VISIVLE) {
                crack->gotoAndStop(SWITCH_CAN_SEE);
                playSe("SE_SMALL_STONE_SHORT");
                break;
            }
            dispSh->setVisible(false);
            showChild("mc_tarai", false);
            crack->setVisible(false);
            stopAnim(dispWitch);
            startEnding(clip("endAnim_shTaraiHitHead"), ConstantTag::STICKER_BAD1, STAT_END_TARAI_HIT_HEAD);
            break;
        }
        case TAP_INPUT_OPEN:
            showChild("hitArea_boxPopUpOpen", false);
            startReaction(clip("anim_boxPopupOpen"), STAT_BOX_INPUT_OPEN);
            playSe("SE_BUTTON");
            break;
        case TAP_INPUT_KEY:
            tapPoint = latchedTapPoint();
            tapInputKey();
            break;
        case TAP_ITEM_FIREWOOD:
            pickUpItem(ITEM_FIREWOOD, "mc_itemFireWood", "hitArea_itemFireWood");
            break;
        case TAP_ITEM_KEY:
            pickUpItem(ITEM_KEY, "mc_itemKey", "hitArea_itemKey");
            break;
        default:
            break;
    }
}

void STAGE_HANSEL::tapCheckFlour() {
    int swept = 0;
    int found = 0;
    for (int n = 1; n <= flourMax; ++n) {
        if (flourStats[n] == 1) {
            ++swept;
            continue;
        }
        if (flours[n]->hitTestPoint(tapPoint.x, tapPoint.y)) {
            found = n;
            break;
        }
    }
    if (found == 0) {
        if (swept == flourMax) showChild("hitArea_flour", false);
        return;
    }
    flourStats[found] = 1;
    flours[found]->setVisible(false);
    // Puffs are placed from the first group's corner; the scene keeps every group there.
    auto origin = container(kFlourGroups[0]);
    for (const char* d : kDustFlours) {
        auto dust = clip(d);
        if (dust->isPlaying()) continue;
        dust->setPosition(flours[found]->x() + origin->x(), flours[found]->y() + origin->y());
        startAnim(dust);
        break;
    }
    playSe("SE_ON_SOIL_MOVE");
    logStage("tapCheckFlour() @ 小麦粉 " + std::to_string(found) + " をはらった。");
}

// ---- the safe's pad ----

void STAGE_HANSEL::resetInput() {
    inputNums = 0;
    inpusAnsCheck = 1;
    for (int n = 1; n <= MAX_INPUT_BUTTON; ++n)
        if (inputButtons[n]) inputButtons[n]->gotoAndStop(INPUT_OFF);
    for (int n = 1; n <= MAX_INPUT_SYMBOLS; ++n) inputAnsBmps[n]->setBitmapData(nullptr);
}

void STAGE_HANSEL::setSlotPicture(int slot, const std::string& bitmapTag, bool place) {
    auto picture = main->bitmapDataMaster->getOtherBmpTag(bitmapTag);
    auto& bmp = inputAnsBmps[slot];
    bmp->setBitmapData(picture);
    if (place && picture) bmp->setPosition(-picture->width() / 2.0, -picture->height() / 2.0);
}

void STAGE_HANSEL::tapInputKey() {
    if (inputNums >= MAX_INPUT_SYMBOLS) return;
    int button = 0;
    for (int n = 1; n <= MAX_INPUT_BUTTON; ++n) {
        const auto& b = inputButtons[n];
        if (b && b->currentFrame() != INPUT_ON && b->hitTestPoint(tapPoint.x, tapPoint.y)) {
            button = n;
            break;
        }
    }
    if (button == 0) return;
    inputButtons[button]->gotoAndStop(INPUT_ON);
    ++inputNums;
    setSlotPicture(inputNums, "HANSEL_INPUT_" + std::to_string(button), true);
    playSe("SE_SWITCH_DOWN");
    if (ansButtonNos[inputNums] != button) inpusAnsCheck = 0;
    logStage("tapInputKey() @ ボタン " + std::to_string(button) + "。");
    if (inputNums < MAX_INPUT_SYMBOLS) return;
    if (inpusAnsCheck == 1) {
        showChild("hitArea_inputKey", false);
        moveButtonHideCheck();
        changeAnimStat(STAT_INPUT_WINNING_DELAY);
    } else {
        moveButtonHideCheck();
        changeAnimStat(STAT_INPUT_LOSER_DELAY);
    }
}

void STAGE_HANSEL::showSlotPictures(const std::string& prefix) {
    for (int n = 1; n <= MAX_INPUT_SYMBOLS; ++n) setSlotPicture(n, prefix + std::to_string(n), false);
}

void STAGE_HANSEL::inputLoser() {
    showSlotPictures("HANSEL_INPUT_LOSER_");
    playSe("SE_INCORRECT");
    logStage("inputLoser() @ 暗証番号がちがう。");
}

void STAGE_HANSEL::inputWinner() {
    showSlotPictures("HANSEL_INPUT_WINNING_");
    playSe("SE_CORRECT");
    logStage("inputWinner() @ 暗証番号が合った。");
}

// ---- items ----

void STAGE_HANSEL::callBackItemGet(int itemNo) {
    MULTI_STAGE_BASE::callBackItemGet(itemNo);
    if (itemNo != ITEM_KEY) return;
    // The witch goes home as soon as the key is taken.
    stopAnim(dispWitch);
    dispWitch = clip("anim_witchGoingHome");
    startReaction(dispWitch, STAT_WITCH_GOING_HOME);
}

bool STAGE_HANSEL::onDrop(ItemMC& item) {
    switch (item.itemNo()) {
        case ITEM_FIREWOOD:
            if (!isDropOn("hitArea_useFireWoodFire", item)) return false;
            showChild("mc_breadUndercooked", false);
            stopAnim(clip("anim_fireplaceLowFire"));
            startAnim(clip("anim_breadBaked"));
            startReaction(clip("anim_fireplaceHighFire"), STAT_BREAD_BAKED);
            playSe("SE_FLARE_UP");
            playSe("SE_PUT_WOOD");
            return true;
        case ITEM_BREAD:
            return breadDrop(item);
        case ITEM_KEY:
            if (!isDropOn("hitArea_useKeyKeyhole", item)) return false;
            showChild("mc_cageEntrance", false);
            startAnim(clip("anim_cageOpen"));
            playSe("SE_KEY_OPEN");
            moveButtonHideCheck();
            endFooterDown();
            changeAnimStat(STAT_CAGE_OPEN);
            return true;
        default:
            return false;
    }
}

// The first bread area under the drop point decides; when its condition fails the
// bread goes back without trying the others.
bool STAGE_HANSEL::breadDrop(const ItemMC& item) {
    auto under = [&](const char* area) {
        auto a = findByPath(area);
        return a && a->hitTestPoint(item.x(), item.y());
    };
    if (under("hitArea_useBreadHomeWitch")) {
        if (!onTile(ConstantTag::CAMERA_1) || isWitchLookingAround != 0) return false;
        startFatEnding("endAnim_shFat");
        return true;
    }
    if (under("hitArea_useBreadOutWitch")) {
        if (!onTile(ConstantTag::CAMERA_3) || isWitchLookingAround != 1) return false;
        startFatEnding("endAnim_shFatOutWitch");
        return true;
    }
    if (under("hitArea_useBreadPigeon")) {
        if (!onTile(ConstantTag::CAMERA_3)) return false;
        isPigeonEatBread = 1;
        showChild("mc_breadcrumb");
        showChild("mc_pigeon", false);
        startAnim(clip("anim_pigeonEat"));
        logStage("onDrop() @ ハトがパンを食べた。");
        return true;
    }
    if (under("hitArea_useBreadSh")) {
        if (!onTile(ConstantTag::CAMERA_2)) return false;
        startFatEnding(isWitchLookingAround == 1 ? "endAnim_shFatOutWitchDirect" : "endAnim_shFatDirect");
        return true;
    }
    return false;
}

// ---- endings ----

void STAGE_HANSEL::startFatEnding(const char* endClip) {
    dispSh->setVisible(false);
    showChild("mc_cage", false);
    showChild("mc_cageEntrance", false);
    stopAnim(dispWitch);
    stopAnim(clip("anim_cageOpen"));
    fatEndAnim = clip(endClip);
    startEnding(fatEndAnim, ConstantTag::STICKER_BAD2, STAT_END_SH_FAT);
    playSe("SE_HAVE");
    logStage(std::string("ending @ ") + endClip);
}

void STAGE_HANSEL::startEscapeEnding() {
    const bool fed = isPigeonEatBread == 1;
    dispSh->setVisible(false);
    dispWitch->setVisible(false);
    showChild("mc_houseDoorOpen", false);
    showChild("mc_pigeon", false);
    showChild("mc_breadcrumb", false);
    stopAnim(clip("anim_pigeonEat"));
    // The bar already went down with the key.
    auto mc = clip(fed ? "endAnim_shEscape" : "endAnim_shEscapeCaught");
    startAnim(mc);
    addReservationCard(fed ? ConstantTag::STICKER_GOOD : ConstantTag::STICKER_BAD3);
    changeAnimStat(fed ? STAT_END_SH_ESCAPE : STAT_END_SH_ESCAPE_CAUGHT);
    playSe("SE_ON_SOIL_MOVE");
    logStage(std::string("ending @ ") + (fed ? "endAnim_shEscape" : "endAnim_shEscapeCaught"));
}

void STAGE_HANSEL::remove() {
    flours.clear();
    flourStats.clear();
    inputButtons.fill(nullptr);
    for (auto& bmp : inputAnsBmps)
        if (bmp) bmp->setBitmapData(nullptr);
    inputAnsBmps.fill(nullptr);
    tapPoint = {0, 0};
    dispWitch = nullptr;
    fatEndAnim = nullptr;
    MULTI_STAGE_BASE::remove();
}
