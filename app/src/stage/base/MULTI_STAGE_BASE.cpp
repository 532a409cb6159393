/*
 * Adds a scene of several tiles to the frame of STAGE_BASE, with rules_ naming the tap areas and
 * drop targets and the tile each answers on. initScene must run before play, as it puts the
 * handlers on the areas. After that a touch only leaves a code and a point; playLoop passes the
 * point on, and runFrame lets the stage see the tap only if tapGuardHolds finds the camera on the
 * right tile.
 */
#include "src/stage/base/MULTI_STAGE_BASE.h"

#include <algorithm>

#include "Main.h"
#include "lib/ConstantTag.h"
#include "src/game/ItemMC.h"
#include "system/MyClickManager.h"
#include "tessary/utility/McUtil.h"

std::vector<std::string> MULTI_STAGE_BASE::withRuleNames(std::vector<std::string> names,
                                                         const StageScene::Rules& rules) {
    for (const auto& t : rules.taps) names.push_back(t.name);
    for (const auto& d : rules.drops) names.push_back(d.name);
    return names;
}

// The base is built before rules_, so `rules` is still whole when withRuleNames reads it and is
// moved from only afterwards.
MULTI_STAGE_BASE::MULTI_STAGE_BASE(const std::string& symbol, const std::vector<std::string>& requiredNames,
                                   StageScene::Rules rules, int itemCount)
    : STAGE_BASE(symbol, withRuleNames(requiredNames, rules)), rules_(std::move(rules)) {
    initItemNum(itemCount);
}

// ---- set-up ----

void MULTI_STAGE_BASE::initScene() {
    fadeMC = clip("mc_fade");
    if (fadeMC) fadeMC->setVisible(false);
    auto hideTarget = [](const rt::DisplayObjectPtr& target) {
        target->setVisible(false);
        if (auto c = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(target)) McUtil::disableTap(c);
        else target->setMouseEnabled(false);
    };
    for (const auto& d : rules_.drops) hideTarget(findByPath(d.name));
    // rfind at position 0 is a starts-with test. Only direct children are looked at, so a target
    // nested deeper has to be in the rules.
    for (const auto& child : children())
        if (child->name().rfind("hitArea_use", 0) == 0) hideTarget(child);
    auto& clicks = *main->myClickManager;
    for (const auto& t : rules_.taps) {
        auto area = findByPath(t.name);
        // The handler acts on nothing itself: a second touch before the next frame simply
        // overwrites the code and the point together.
        auto store = [this](int code) {
            return [this, code](rt::MouseEvent& e) {
                buttonFlg = code;
                pendingTapPoint_ = {e.stageX, e.stageY};
            };
        };
        if (t.pressCode == 0) {
            clicks.addEventListener(area, store(t.code));
            continue;
        }
        clicks.addEventListenerDownUp(area, store(t.pressCode), store(t.code));
        // Sliding off a pressed area counts as its release.
        clicks.addEventListenerOut(area, store(t.code));
    }
}

// ---- the frame ----

void MULTI_STAGE_BASE::playLoop() {
    // Copied just before runFrame takes buttonFlg, so the point and the code that onTap works with
    // belong to the same touch.
    tapPoint_ = pendingTapPoint_;
    runFrame();
}

// ---- tap latch and guard ----

const StageScene::TapArea* MULTI_STAGE_BASE::tapArea(int code) const {
    // A pressCode of 0 means the area has none, so it must not match a search for code 0.
    for (const auto& t : rules_.taps)
        if (t.code == code || (t.pressCode != 0 && t.pressCode == code)) return &t;
    return nullptr;
}

bool MULTI_STAGE_BASE::onTile(int column, int row) const {
    return (column == 0 || column == currentLeftRightCameraNo) && (row == 0 || row == currentUpDownCameraNo);
}

// A code without a tap row is refused, so a tap set up by other means never reaches onTap unless
// the rules list it too.
bool MULTI_STAGE_BASE::tapGuardHolds(int code) const {
    const auto* t = tapArea(code);
    return t && onTile(t->column, t->row);
}

// ---- reactions and endings ----

void MULTI_STAGE_BASE::startReaction(const rt::MovieClipPtr& mc, int state, bool hideArrows) {
    startAnim(mc);
    if (hideArrows) moveButtonHideCheck();
    changeAnimStat(state);
}

void MULTI_STAGE_BASE::endReaction(int next) {
    moveButtonDispCheck();
    changeAnimStat(next);
}

// ---- camera ----

void MULTI_STAGE_BASE::labelCameraMove(int direction, int frames, bool most) {
    if (frames > 0) {
        enableCameraLeftRightConstantSpeed();
        changeCameraMoveSpeedFrame(frames);
    }
    disableMoveEndButtonVisibleCheck();
    if (most) enableCameraMoveMost();
    switch (direction) {
        case ConstantTag::MOVE_LEFT: moveCameraLeft(); break;
        case ConstantTag::MOVE_RIGHT: moveCameraRight(); break;
        case ConstantTag::MOVE_DOWN: moveCameraDown(); break;
        case ConstantTag::MOVE_UP: moveCameraUp(); break;
        default: break;
    }
}

void MULTI_STAGE_BASE::endLabelCameraMove() {
    disableCameraLeftRightConstantSpeed();
    enableMoveEndButtonVisibleCheck();
}

void MULTI_STAGE_BASE::fadeTeleportLeft() {
    enableCameraMoveMost();
    moveTeleportCameraLeft();
}

// ---- drops and pictures ----

bool MULTI_STAGE_BASE::dropGuardHolds(const std::string& target) const {
    // A target without a row passes on any tile. With several rows for one target, each of them
    // must hold.
    for (const auto& d : rules_.drops)
        if (d.name == target && !onTile(d.column, d.row)) return false;
    return true;
}

rt::DisplayObjectPtr MULTI_STAGE_BASE::tapAreaOf(int code) const {
    const auto* t = tapArea(code);
    return t ? findByPath(t->name) : nullptr;
}

void MULTI_STAGE_BASE::showTapArea(int code, bool visible) {
    if (auto area = tapAreaOf(code)) area->setVisible(visible);
}

int MULTI_STAGE_BASE::toggleSwitch(const rt::MovieClipPtr& mc, int a, int b, const std::string& toB,
                                   const std::string& toA) {
    if (!mc) return 0;
    // Only frame `a` leads to `b`; from elsewhere the clip goes to `a`. With a = 1 and b = 2,
    // frame 1 gives 2 and frame 2 gives 1. A null clip gives 0 and no sound.
    const bool toSecond = mc->currentFrame() == a;
    mc->gotoAndStop(toSecond ? b : a);
    playSe(toSecond ? toB : toA);
    return mc->currentFrame();
}

// `role` is the caller's own member, so it is repointed as well. Hiding before showing keeps the
// clip visible when both are the same.
void MULTI_STAGE_BASE::swapRole(rt::MovieClipPtr& role, const rt::MovieClipPtr& to) {
    if (role) role->setVisible(false);
    role = to;
    if (role) role->setVisible(true);
}
