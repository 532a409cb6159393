/*
 * Turns raw touches and frame ticks into tile animation and one reported stage number. The mouse
 * handlers only record the latest touch. play_loop() passes it to the tiles once no slide is
 * running and copies a tapped tile's number into selectNotifi. setPageInit() must come first,
 * because it binds the tiles, reads the centre position and creates the helper that moves the
 * page. clearAnimCheck() and kaihoAnimCheck() raise page flags that play_loop() lowers once none
 * of the tiles is still animating.
 */
#include "src/select/SelectPageBase.h"

#include <utility>

#include "Main.h"
#include "lib/AnimHelper/AnimHelperManager.h"
#include "lib/ConstantTag.h"
#include "lib/Pro.h"
#include "src/select/StageFrameBase.h"
#include "system/MyClickManager.h"
#include "tessary/utility/McUtil.h"

SelectPageBase::SelectPageBase(const std::string& symbol, int perPage)
    : rt::SymbolClip(symbol), stagePerPage(perPage) {
    setVisible(false);
}

SelectPageBase::~SelectPageBase() = default;

void SelectPageBase::setPageInit(int no) {
    pageNo = no;
    stageFrames.clear();
    for (int i = 1; i <= stagePerPage; ++i) {
        auto t = child<StageFrameBase>("mc_stageFrame" + std::to_string(i));
        // The first missing number ends the list, so tileCount() may be smaller than stagePerPage.
        if (!t) break;
        stageFrames.push_back(t);
        // Slot 2 of page 3 gets stage 2 * STAGE_PER_PAGE + 2; page 7 ignores the slot and takes
        // the stage after LAST_STAGE.
        t->setStageInit(no == 7 ? ConstantTag::LAST_STAGE + 1 : (no - 1) * ConstantTag::STAGE_PER_PAGE + i);
    }
    animHelper = std::make_unique<AnimHelperManager>();
    const double halfWidth = width() / 2;
    // The centre is wherever the page stands now, so this must run before hidePage() or a slide
    // moves it. The hidden places lie half a width plus 120 outside the stage: a page 600 wide on
    // a stage 640 wide waits at 1060 or -420.
    centerDispPosX = x();
    rightHidePosX = Main::stageWidth + 120 + halfWidth;
    leftHidePosX = -120 - halfWidth;
    MyClickManager& clicks = *Main::getInstance()->myClickManager;
    // shared_from_this() needs a shared_ptr that already owns the page, so this cannot run from
    // the constructor.
    auto self = std::static_pointer_cast<rt::DisplayObject>(shared_from_this());
    auto store = [this](int code) {
        return [this, code](rt::MouseEvent& e) {
            if (code == TOUCH_DOWN && touchFlg == TOUCH_UP) {
                touchUpPending = true;
                touchUpPos = touchPos;
            }
            touchFlg = code;
            touchPos = {e.stageX, e.stageY};
        };
    };
    clicks.addEventListenerDownUp(self, store(TOUCH_DOWN), store(TOUCH_UP));
    clicks.addEventListenerMove(self, store(TOUCH_MOVE));
    backDecorationInit();
}

StageFrameBase* SelectPageBase::tile(int slot) const {
    return slot >= 1 && slot <= tileCount() ? stageFrames[size_t(slot - 1)].get() : nullptr;
}

void SelectPageBase::play_loop() {
    // Taken and cleared ahead of the early returns, so a touch made while the page is hidden or
    // sliding is dropped instead of being acted on later.
    int touch = touchFlg;
    touchFlg = 0;
    const bool upFirst = std::exchange(touchUpPending, false);
    if (!active) return;
    if (animHelper->isMove()) {
        animHelper->play_loop();
        // In the frame that ends the slide the tiles already run and hear the touch.
        if (animHelper->isMove()) return;
    }
    for (auto& t : stageFrames) t->play_loop();
    // Tested after the tiles have stepped, so the flag falls in the same frame as the last stamp
    // ends.
    if (clearAnimActive) {
        bool any = false;
        for (auto& t : stageFrames) any = any || t->isClearAnim();
        if (!any) clearAnimActive = 0;
    }
    if (kaihoAnimActive) {
        bool any = false;
        for (auto& t : stageFrames) any = any || t->isKaihoAnim();
        if (!any) kaihoAnimActive = 0;
    }
    if (upFirst)
        for (auto& t : stageFrames) t->touchUp(touchUpPos);
    if (touch == TOUCH_DOWN) {
        // The first tile that accepts the press keeps it, so one press never holds two tiles.
        for (auto& t : stageFrames)
            if (t->touchDown(touchPos)) break;
    } else if (touch == TOUCH_UP) {
        for (auto& t : stageFrames) t->touchUp(touchPos);
    } else if (touch == TOUCH_MOVE) {
        for (auto& t : stageFrames) t->touchMove(touchPos);
    }
    for (auto& t : stageFrames) {
        if (t->selectNotifi != 0) {
            // Zeroing the tile's number passes each tap on once. If two tiles report in one frame,
            // the higher slot wins.
            selectNotifi = t->selectNotifi;
            t->selectNotifi = 0;
        }
    }
}

void SelectPageBase::remove() {
    for (auto& t : stageFrames) t->remove();
    stageFrames.clear();
    if (animHelper) animHelper->remove();
    animHelper = nullptr;
}

void SelectPageBase::hidePage() {
    active = 0;
    setVisible(false);
    setX(rightHidePosX);
}

void SelectPageBase::slideTo(double x, double factor) {
    animHelper->setMoveEasing(self(), x, this->y(), factor);
}

void SelectPageBase::startFirstMove() {
    active = 1;
    setVisible(true);
    setX(rightHidePosX);
    slideTo(centerDispPosX, 0.7);
}

void SelectPageBase::dispFrom(double x) {
    active = 1;
    setVisible(true);
    setX(x);
    // The end of the slide does not turn taps on again; that takes a call to mouseEnabledActive().
    McUtil::disableTap(this);
    slideTo(centerDispPosX, 0.5);
}

void SelectPageBase::startRightDispMove() { dispFrom(rightHidePosX); }

void SelectPageBase::startLeftDispMove() { dispFrom(leftHidePosX); }

void SelectPageBase::hideTo(double x) {
    McUtil::disableTap(this);
    slideTo(x, 0.5);
}

void SelectPageBase::startRightHideMove() { hideTo(rightHidePosX); }

void SelectPageBase::startLeftHideMove() { hideTo(leftHidePosX); }

void SelectPageBase::mouseEnabledActive() { McUtil::enableTap(this); }

void SelectPageBase::startStageSelectAnim(int slot) {
    // Asking for the selected slot again leaves its pulse undisturbed. A slot without a tile, such
    // as 0, only stops the others.
    if (selectStageNo == slot) return;
    for (auto& t : stageFrames) t->stopSelectAnim();
    selectStageNo = slot;
    if (auto* t = tile(slot)) t->startSelectAnim();
}

void SelectPageBase::stopSelectAnimAll() {
    for (auto& t : stageFrames) t->stopSelectAnim();
    selectStageNo = 0;
}

// Only asks whether a stamp is due; clearAnimCheck() starts it and moves the stage's state.
bool SelectPageBase::confirmClearAnimAdvance() const {
    Pro& pro = *Main::getInstance()->pro;
    for (auto& t : stageFrames)
        if (t->isActive() && pro.isStageClearTaiki(t->stageNo())) return true;
    return false;
}

bool SelectPageBase::clearAnimCheck() {
    Pro& pro = *Main::getInstance()->pro;
    bool any = false;
    for (auto& t : stageFrames)
        if (t->isActive() && pro.isStageClearTaiki(t->stageNo())) {
            t->startClearAnim();
            any = true;
        }
    if (any) clearAnimActive = 1;
    return any;
}

bool SelectPageBase::confilmKaihoAnimAdvance() const {
    Pro& pro = *Main::getInstance()->pro;
    for (auto& t : stageFrames)
        if (t->isActive() && pro.isStageReleaseTaiki(t->stageNo())) return true;
    return false;
}

int SelectPageBase::kaihoAnimCheck() {
    Pro& pro = *Main::getInstance()->pro;
    int last = 0;
    // Every waiting tile flips together with a single sound, and the highest slot becomes the
    // selection: with slots 2 and 3 waiting the result is 3. With none waiting it is 0 and the
    // stored selection stays.
    for (int i = 1; i <= tileCount(); ++i) {
        auto* t = tile(i);
        if (t->isActive() && pro.isStageReleaseTaiki(t->stageNo())) {
            t->startKaihoAnim();
            last = i;
        }
    }
    if (last) {
        kaihoAnimActive = 1;
        pro.setStageSelectNo(tile(last)->stageNo());
        Main::playSE("SE_STAGE_RELEASE");
    }
    return last;
}

bool SelectPageBase::isNotClearLeastOne() const {
    Pro& pro = *Main::getInstance()->pro;
    for (auto& t : stageFrames)
        if (t->isActive() && pro.isStageReleased(t->stageNo()) && !pro.isStageCleared(t->stageNo())) return true;
    return false;
}

// The helper is null before setPageInit() and after remove(), which counts as standing still.
bool SelectPageBase::isMove() const { return animHelper && animHelper->isMove(); }
