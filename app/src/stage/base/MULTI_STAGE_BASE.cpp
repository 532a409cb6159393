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
    for (const auto& child : children())
        if (child->name().rfind("hitArea_use", 0) == 0) hideTarget(child);
    auto& clicks = *main->myClickManager;
    for (const auto& t : rules_.taps) {
        auto area = findByPath(t.name);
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

void MULTI_STAGE_BASE::stillPictures(std::initializer_list<const char*> names) {
    for (const char* n : names) McUtil::disableTap(container(n));
}

void MULTI_STAGE_BASE::hideChildren(std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (auto c = findByPath(n)) c->setVisible(false);
}

void MULTI_STAGE_BASE::startAnims(std::initializer_list<const char*> names) {
    for (const char* n : names) setStartAnim(clip(n));
}

void MULTI_STAGE_BASE::stopAnims(std::initializer_list<const char*> names) {
    for (const char* n : names) setStopAnim(clip(n));
}

// ---- the frame ----

void MULTI_STAGE_BASE::playLoop() {
    mcMove();
    // The tap latch: a tap is seen in this one frame only, acted on or dropped.
    tap_ = buttonFlg;
    tapPoint_ = pendingTapPoint_;
    buttonFlg = 0;
    everyFrame();
    switch (animStat) {
        case STAT_RESULT: return;
        case STAT_CAMERA_MOVE: duringPan(); return;
        case STAT_FADE_IN:
        case STAT_FADE_DELAY:
        case STAT_FADE_OUT: fadeStep(); return;
        case STAT_RECEPTION: break;
        default: stateStep(animStat); return;
    }
    if (tap_ > 0 && tapGuardHolds(tap_)) onTap(tap_);
    STAGE_BASE::playLoop();
}

bool MULTI_STAGE_BASE::hitCheck(ItemMC& item) { return animStat == STAT_RECEPTION && onDrop(item); }

void MULTI_STAGE_BASE::remove() {
    tap_ = 0;
    STAGE_BASE::remove();
}

// ---- tap latch and guard ----

const StageScene::TapArea* MULTI_STAGE_BASE::tapArea(int code) const {
    for (const auto& t : rules_.taps)
        if (t.code == code || (t.pressCode != 0 && t.pressCode == code)) return &t;
    return nullptr;
}

bool MULTI_STAGE_BASE::onTile(int column, int row) const {
    return (column == 0 || column == currentLeftRightCameraNo) && (row == 0 || row == currentUpDownCameraNo);
}

bool MULTI_STAGE_BASE::tapGuardHolds(int code) const {
    const auto* t = tapArea(code);
    return t && onTile(t->column, t->row);
}

// ---- reactions and endings ----

std::string MULTI_STAGE_BASE::labelSound(const rt::MovieClipPtr& mc) {
    std::string label = frameLabel(mc);
    playSe(label);
    return label;
}

bool MULTI_STAGE_BASE::atLastFrame(const rt::MovieClipPtr& mc) {
    return mc && mc->currentFrame() == mc->totalFrames();
}

bool MULTI_STAGE_BASE::waited(double seconds) { return ++statDelayCnt >= int(main->fps * seconds); }

void MULTI_STAGE_BASE::startReaction(const rt::MovieClipPtr& mc, int state, bool hideArrows) {
    startAnim(mc);
    if (hideArrows) moveButtonHideCheck();
    changeAnimStat(state);
}

void MULTI_STAGE_BASE::endReaction(int next) {
    moveButtonDispCheck();
    changeAnimStat(next);
}

void MULTI_STAGE_BASE::startEnding(const rt::MovieClipPtr& mc, int card, int state, int resultNo) {
    startAnim(mc);
    endFooterDown();
    addReservationCard(card);
    if (resultNo > 0) resultType = resultNo;
    changeAnimStat(state);
}

bool MULTI_STAGE_BASE::endAtLastFrame(const rt::MovieClipPtr& mc, const std::string& kind, int resultNo) {
    if (!atLastFrame(mc)) return false;
    gotoResult(kind, resultNo);
    return true;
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

// ---- fade ----

// The fade states set animStat directly, so oldAnimStat names the state that asked for
// the fade throughout.
void MULTI_STAGE_BASE::fadeStep() {
    if (!fadeMC) {
        animStat = oldAnimStat;
        return;
    }
    const int from = oldAnimStat;
    const int fps = main->fps;
    switch (animStat) {
        case STAT_FADE_IN:
            if (fadeMC->alpha() < 1) {
                fadeMC->setAlpha(std::min(1.0, fadeMC->alpha() + fadeSpeed));
                if (fadeMC->alpha() < 1) break;
            }
            if (++statDelayCnt < fps) break;
            statDelayCnt = 0;
            McUtil::stopAllMovieClips(*this);
            fadeHeld_ = onFadeDark(from);
            animStat = fadeHeld_ ? STAT_FADE_DELAY : STAT_FADE_OUT;
            break;
        case STAT_FADE_DELAY:
            if (fadeHeld_) {
                if (++statDelayCnt < fps) break;
                statDelayCnt = 0;
                fadeHeld_ = false;
                onFadeDelayEnd(from);
            }
            animStat = STAT_FADE_OUT;
            break;
        case STAT_FADE_OUT:
            fadeMC->setAlpha(std::max(0.0, fadeMC->alpha() - fadeSpeed));
            if (fadeMC->alpha() > 0) break;
            statDelayCnt = 0;
            fadeMC->setAlpha(1);
            fadeMC->setVisible(false);
            onFadeCleared(from);
            // A stage that named no next state goes back to the one that asked for the
            // fade, rather than fading out again and again.
            if (animStat == STAT_FADE_OUT) changeAnimStat(from);
            break;
        default: break;
    }
}

// ---- drops and pictures ----

bool MULTI_STAGE_BASE::dropOn(const ItemMC& item, const std::string& target) const {
    auto area = findByPath(target);
    if (!area) return false;
    for (const auto& d : rules_.drops)
        if (d.name == target && !onTile(d.column, d.row)) return false;
    return area->hitTestPoint(item.x(), item.y());
}

void MULTI_STAGE_BASE::showChild(const std::string& path, bool visible) {
    if (auto o = findByPath(path)) o->setVisible(visible);
}

bool MULTI_STAGE_BASE::pickUpItem(int itemNo, const std::string& picture, const std::string& area) {
    if (!obtainItem(itemNo)) return false;
    showChild(picture, false);
    showChild(area, false);
    return true;
}

int MULTI_STAGE_BASE::toggleSwitch(const rt::MovieClipPtr& mc, int a, int b, const std::string& toB,
                                   const std::string& toA) {
    if (!mc) return 0;
    const bool toSecond = mc->currentFrame() == a;
    mc->gotoAndStop(toSecond ? b : a);
    playSe(toSecond ? toB : toA);
    return mc->currentFrame();
}

void MULTI_STAGE_BASE::swapRole(rt::MovieClipPtr& role, const rt::MovieClipPtr& to) {
    if (role) role->setVisible(false);
    role = to;
    if (role) role->setVisible(true);
}
