/*
 * Shows the sticker collection as pages that slide sideways, turned by arrows, a slider or the
 * sticker viewer. Input handlers only store flags and the touch point, and play_loop acts on them,
 * one slide at a time. Arrows go through pageMove; the slider and the viewer leave a target in
 * pageJumpFlg for pageJump. Both end in startSlide, which changes pageNo at once and leaves the
 * movement to stepSlide, with a non-zero moveFlg marking a slide under way. _start has to run
 * before the first frame, as it builds the pages and the viewer the loop relies on.
 */
#include "src/scene/StickerScene.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Main.h"
#include "lib/ButtonManager.h"
#include "lib/ConstantTag.h"
#include "lib/Pro.h"
#include "rt/core/text_field.h"
#include "src/pop/InfoPop.h"
#include "src/pop/PopLayer.h"
#include "src/pop/SharePop.h"
#include "src/pop/StickerPop.h"
#include "src/scene/TitleSelectScene.h"
#include "src/sticker/StickerListMC.h"
#include "system/AdManager.h"
#include "system/MyClickManager.h"
#include "system/SceneController.h"
#include "tessary/core/Log.h"
#include "tessary/utility/McUtil.h"

StickerScene::StickerScene() : SceneBase(CLASS_NAME, requiredNames()) {}

// Page numbers count from 1; anything outside the list gives nullptr, so a moveFlg of 0 names no
// page.
StickerListMC* StickerScene::page(int no) const {
    return no >= 1 && no <= int(pages_.size()) ? pages_[size_t(no - 1)].get() : nullptr;
}

void StickerScene::_start() {
    Main* m = Main::getInstance();
    Pro& pro = *m->pro;
    registerLoop();

    left_ = requiredChild<rt::DisplayObjectContainer>("button_left");
    right_ = requiredChild<rt::DisplayObjectContainer>("button_right");
    back_ = requiredChild<rt::DisplayObjectContainer>("mc_header.button_back");
    pageContainer_ = requiredChild<rt::DisplayObjectContainer>("mc_pageContainer");
    slider_ = requiredChild<rt::DisplayObjectContainer>("mc_slider");
    hitArea_ = requiredChild<rt::DisplayObject>("mc_sliderHitArea");
    knob_ = requiredChild<rt::DisplayObjectContainer>("mc_scrollButton");
    per_ = requiredChild<rt::DisplayObjectContainer>("mc_per");
    perText_ = requiredChild<rt::TextField>("mc_per.text_per");

    // Taller screens: the header goes up, the arrows and the slider go down.
    const double c = pro.deviceLengthCorrectionY();
    auto header = requiredChild<rt::DisplayObjectContainer>("mc_header");
    header->setY(header->y() - c);
    for (rt::DisplayObject* o : {static_cast<rt::DisplayObject*>(left_.get()), static_cast<rt::DisplayObject*>(right_.get()),
                                 static_cast<rt::DisplayObject*>(knob_.get()), static_cast<rt::DisplayObject*>(per_.get()),
                                 static_cast<rt::DisplayObject*>(slider_.get()), hitArea_.get()})
        o->setY(o->y() + c);

    auto rate = requiredChild<rt::DisplayObjectContainer>("mc_collectionRate");
    auto explanatory = requiredChild<rt::TextField>("mc_compExplanatoryText");
    auto complete = requiredChild<rt::DisplayObjectContainer>("mc_complete");
    left_->child<rt::DisplayObject>("mc_notClear")->setVisible(false);
    right_->child<rt::DisplayObject>("mc_notClear")->setVisible(false);
    complete->setVisible(false);
    // The completion mark needs both every sticker and the last stage reached; either alone keeps
    // the explanatory text.
    if (pro.isStickerComplete() && pro.stageMax >= ConstantTag::LAST_STAGE) {
        explanatory->setVisible(false);
        complete->setVisible(true);
        rate->setY(COMP_Y);
    }
    for (auto* o : {rate.get(), complete.get(), slider_.get(), knob_.get(), per_.get(),
                    left_->child<rt::DisplayObjectContainer>("mc_notClear").get(),
                    right_->child<rt::DisplayObjectContainer>("mc_notClear").get()})
        McUtil::disableTap(o);
    explanatory->setMouseEnabled(false);
    hitArea_->setMouseEnabled(false);

    stickerPop_ = std::make_shared<StickerPop>();
    stickerPop_->setName("pop_sticker");
    stickerPop_->setStickers();
    stickerPop_->frameEnd();  // closed: hidden and parked until a cell is tapped

    ButtonManager& bm = *m->buttonManager;
    // The handlers only note the request, so a page turn happens in play_loop and a later press
    // before that frame replaces an earlier one.
    auto store = [this](int code) { return [this, code](rt::MouseEvent&) { pageMoveFlg = code; }; };
    bm.addEventListenerDownUp(left_, store(BUTTON_LEFT), 0.9);
    bm.addEventListenerDownUp(right_, store(BUTTON_RIGHT), 0.9);
    bm.addEventListenerDownUp(back_, store(BUTTON_BACK), 0.9);

    requiredChild<rt::TextField>("mc_collectionRate.txt_stickerMax")->setText(std::to_string(pro.stickerMax()));
    requiredChild<rt::TextField>("mc_collectionRate.txt_stickerPossession")
        ->setText(std::to_string(pro.getStickerAcquiredNum()));

    const int perPage = ConstantTag::ONE_LIST_STICKER_MAX;
    // Rounds up so a partly filled last page counts: with 12 stickers a page, 25 stickers give (25
    // + 11) / 12 = 3 pages.
    listMax = (pro.stickerMax() + perPage - 1) / perPage;
    // The placeholder marks where a page rests. Its position has to be read before
    // removeChildren() clears it away for the real pages.
    auto marker = pageContainer_->getChildByName("mc_dummyStickerList");
    defaultPageX = marker->x();
    defaultPageY = marker->y();
    pageContainer_->removeChildren();
    for (int p = 1; p <= listMax; ++p) {
        auto list = std::make_shared<StickerListMC>();
        list->setName("page" + std::to_string(p));
        list->setDefaultPos(defaultPageX, defaultPageY);
        list->setFirstStat(p);
        pageContainer_->addChild(list);
        if (p == listMax) list->listEnd();
        pages_.push_back(list);
    }
    // Added after the pages were filled, so the viewer lies above the page container.
    addChild(stickerPop_);

    left_->setVisible(false);
    if (listMax <= 1) right_->setVisible(false);

    // The slider listens on the whole scene; a roll-over ends a drag like a release.
    MyClickManager& clicks = *m->myClickManager;
    auto self = std::static_pointer_cast<rt::DisplayObjectContainer>(shared_from_this());
    auto record = [this](int code, bool keepPoint) {
        return [this, code, keepPoint](rt::MouseEvent& e) {
            sliderInputFlg = code;
            // Kept apart from sliderInputFlg, which holds just the latest code: a press following
            // in the same frame would otherwise hide the release.
            if (code == SLIDER_UP) sliderReleased_ = true;
            if (keepPoint) touch_ = {e.stageX, e.stageY};
        };
    };
    clicks.addEventListenerDownUp(self, record(SLIDER_DOWN, true), record(SLIDER_UP, false));
    clicks.addEventListenerMove(self, record(SLIDER_MOVE, true));
    clicks.addEventListenerOver(self, record(SLIDER_UP, false));

    // Hidden, but still needed: sliderInput() tests a press against its bounds.
    hitArea_->setVisible(false);
    per_->setVisible(false);
    m->adManager->showFooter();
    // Places the knob and the page text without a sound. It also leaves a page number in
    // pageJumpFlg, which the loop consumes on a free frame.
    scrollButtonPosCorrection(false);
}

// Distance between two page stops on the slider. Four pages on a width of 300 have three gaps of
// 100; a single page gives 0 instead of a division by zero.
double StickerScene::spacing() const { return listMax >= 2 ? slider_->width() / (listMax - 1) : 0; }

// Turns the last touch into a page and moves the knob there. The touch is clamped to the slider,
// then the first stop at or right of it wins: with stops at 0, 100, 200 and 300, an offset of 100
// picks page 2 and 101 picks page 3. The result stays in pageJumpFlg as the jump request.
void StickerScene::scrollButtonPosCorrection(bool sound) {
    const double left = slider_->x(), width = slider_->width();
    const double p = std::clamp(touch_.x, left, left + width) - left;
    int chosen = 1;
    if (listMax >= 2) {
        const double gap = spacing();
        // Falls back to the last page, should rounding leave the final stop slightly short of the
        // slider's end.
        chosen = listMax;
        for (int i = 1; i <= listMax; ++i)
            if (p <= (i - 1) * gap) {
                chosen = i;
                break;
            }
    }
    // Compared with the pending request rather than pageNo, so a drag clicks when it reaches
    // another stop, not on each move within one.
    if (chosen != pageJumpFlg && sound) Main::playSE("SE_BUTTON");
    pageJumpFlg = chosen;
    knob_->setX(left + (chosen - 1) * spacing());
    per_->setX(knob_->x());
    perText_->setText(std::to_string(chosen) + "/" + std::to_string(listMax));
}

// Moves the knob alone; the percent display is placed again by the next press on the slider.
void StickerScene::instantlyScrollButtonMove() { knob_->setX(slider_->x() + (pageNo - 1) * spacing()); }

void StickerScene::showArrows() {
    left_->setVisible(true);
    right_->setVisible(true);
}

void StickerScene::play_loop() {
    int slider = sliderInputFlg;
    sliderInputFlg = 0;
    // Slider input waits for no dialog and no slide, but a release still ends a drag: a
    // press that does not move starts the jump at once and is let go during the slide,
    // and one let go over the back key's question must not leave the drag on behind it.
    if (std::exchange(sliderReleased_, false)) sliderInput(SLIDER_UP);
    // An open dialog drops slider input only. The steps below still run, which lets the viewer's
    // own request turn the page beneath it.
    if (runDialogs()) slider = 0;
    // A slide takes the whole frame. Slider codes arriving meanwhile are lost, as they were
    // cleared above, but pageMoveFlg and pageJumpFlg stay set until it ends.
    if (moveFlg != 0) {
        stepSlide();
        return;
    }

    if (auto* current = page(pageNo); current && current->stickerPopCallFlg != 0) {
        const int no = current->stickerPopCallFlg;
        current->stickerPopCallFlg = 0;
        stickerPop_->popOpen(no);
        PopLayer::raise(*stickerPop_);
        return;
    }
    if (pageMoveFlg != 0) {
        const int request = pageMoveFlg;
        pageMoveFlg = 0;
        pageMove(request);
        // A slide started here owns the frame; a jump asked for meanwhile waits for its end.
        if (request == BUTTON_BACK || moveFlg != 0) return;
    }
    if (slider != 0) {
        sliderInput(slider);
        // A press or an active drag ends the frame before the jump, so the page changes once the
        // finger rests or lets go, not at every stop passed.
        if (slider == SLIDER_DOWN || (slider == SLIDER_MOVE && useSliderFlg)) return;
    }
    if (pageJumpFlg != 0) {
        const int to = pageJumpFlg;
        pageJumpFlg = 0;
        pageJump(to);
    }
    if (auto* current = page(pageNo)) current->playLoop();
}

bool StickerScene::runDialogs() {
    // The share dialog opens over the viewer and the back key's question over either:
    // the one on top holds, and only the viewer's own requests are served here.
    BasePop* top = PopLayer::stepTopmost(infoPop, sharePop, stickerPop_);
    if (top != stickerPop_.get()) return top != nullptr;
    if (stickerPop_->openShareFlg != 0) {
        if (!sharePop) {
            sharePop = std::make_shared<SharePop>();
            addChild(sharePop);
        }
        sharePop->popOpenSticker(stickerPop_->openShareFlg);
        PopLayer::raise(*sharePop);
        // Cleared last, because its value is the argument of the call above.
        stickerPop_->openShareFlg = 0;
    }
    if (stickerPop_->moveNo != 0) {
        // Sticker numbers start at 1, hence the - 1: with 12 a page, sticker 12 gives 11 / 12 + 1
        // = 1 and sticker 13 gives 2.
        const int target = std::min((stickerPop_->moveNo - 1) / ConstantTag::ONE_LIST_STICKER_MAX + 1, listMax);
        if (target != pageNo) {
            pageJumpFlg = target;
            // Locks the viewer's controls while the page turns; stepSlide() unlocks them on
            // arrival.
            stickerPop_->setMouseChildren(false);
        }
        stickerPop_->moveNo = 0;
    }
    return true;
}

// Moves both pages by the same step. A negative speed means a lower page travelling right, so the
// arrival test flips with the sign. The incoming page has to pass its resting x before it is
// snapped back to it.
void StickerScene::stepSlide() {
    auto* in = page(moveFlg);
    auto* out = page(moveFlgOld);
    in->setX(in->x() - moveSpeedX);
    if (out) out->setX(out->x() - moveSpeedX);
    const bool toLower = moveSpeedX < 0;
    const bool arrived = toLower ? in->x() > defaultPageX : in->x() < defaultPageX;
    if (arrived) {
        in->setX(defaultPageX);
        in->setMouseChildren(true);
        if (out) {
            out->setX(StickerListMC::DISP_OUT_POS);
            out->setVisible(false);
            // The page is hidden by now, but has to accept taps again when it is next shown.
            out->setMouseChildren(true);
        }
        moveFlg = moveFlgOld = 0;
        stickerPop_->setMouseChildren(true);
    }
}

// Page `to` slides in from x `fromX` while the current one slides out, in about half a
// second whatever the distance.
void StickerScene::startSlide(int to, double fromX) {
    auto* in = page(to);
    auto* out = page(pageNo);
    in->setPosition(fromX, defaultPageY);
    in->setVisible(true);
    // The distance is spread over fps * 0.5 frames. At 30 fps, from 850 to a rest at 100, that is
    // 750 / 15 = 50 a frame; frame 15 lands exactly on 100 and frame 16 passes it and settles. The
    // outgoing page must be at rest here, which holds because play_loop starts no slide during
    // another.
    moveSpeedX = (fromX - out->x()) / (Main::getInstance()->fps * 0.5);
    in->setMouseChildren(false);
    out->setMouseChildren(false);
    moveFlg = to;
    moveFlgOld = pageNo;
    pageNo = to;
}

void StickerScene::pageMove(int request) {
    if (request == BUTTON_LEFT && pageNo > 1) {
        showArrows();
        startSlide(pageNo - 1, defaultPageX - PAGE_SHIFT);
        // startSlide() has already set pageNo to the target, so this tests the page being entered.
        // Both arrows were shown first, since the page left may have been the other end.
        if (pageNo == 1) left_->setVisible(false);
        instantlyScrollButtonMove();
    } else if (request == BUTTON_RIGHT && pageNo < listMax) {
        showArrows();
        startSlide(pageNo + 1, defaultPageX + PAGE_SHIFT);
        if (pageNo == listMax) right_->setVisible(false);
        instantlyScrollButtonMove();
    } else if (request == BUTTON_BACK) {
        Main::getInstance()->sceneController->toScene(SceneClass::named(TitleSelectScene::CLASS_NAME));
    }
}

void StickerScene::sliderInput(int code) {
    if (code == SLIDER_DOWN) {
        // The stored touch is in stage coordinates and is brought into the scene's space, the one
        // getBounds(this) answers in.
        const rt::Point at = globalToLocal(touch_);
        if (hitArea_->getBounds(this).contains(at.x, at.y)) {
            useSliderFlg = 1;
            per_->setVisible(true);
            scrollButtonPosCorrection(true);
        }
    } else if (code == SLIDER_MOVE) {
        if (useSliderFlg) scrollButtonPosCorrection(true);
    } else if (code == SLIDER_UP) {
        useSliderFlg = 0;
        per_->setVisible(false);
    }
}

// Slides straight to the target, passing over pages between. A jump to the current page starts no
// slide and only seats the knob on its stop.
void StickerScene::pageJump(int to) {
    if (to > pageNo) {
        showArrows();
        startSlide(to, defaultPageX + PAGE_SHIFT);
        if (pageNo == listMax) right_->setVisible(false);
    } else if (to < pageNo) {
        showArrows();
        // The lower page comes from the negated resting x; a layout resting at x 0 or
        // less would give no or a reversed speed and a slide that never ends.
        const double from = defaultPageX > 0 ? -defaultPageX : defaultPageX - PAGE_SHIFT;
        if (defaultPageX <= 0)
            Log::logWarning(CLASS_NAME, "pageJump() @ ページの定位置 x " + std::to_string(defaultPageX) + " が 0 以下です。");
        startSlide(to, from);
        if (pageNo == 1) left_->setVisible(false);
    }
    instantlyScrollButtonMove();
}

void StickerScene::keyDown() {
    // The question is built on the first press and reused later; pressing again while it is open
    // changes nothing.
    if (!infoPop) {
        infoPop = std::make_shared<InfoPop>();
        addChild(infoPop);
    }
    if (infoPop->isOpen()) return;
    infoPop->popOpen(ConstantTag::INFO_TO_SELECT);
    PopLayer::raise(*infoPop);
}

// Pages and dialogs get their own remove() before the base class empties the display tree. The
// info and share dialogs are built on demand, so they may still be null here.
void StickerScene::_delete() {
    for (auto& p : pages_) p->remove();
    pages_.clear();
    if (stickerPop_) stickerPop_->remove();
    stickerPop_ = nullptr;
    if (infoPop) infoPop->remove();
    infoPop = nullptr;
    if (sharePop) sharePop->remove();
    sharePop = nullptr;
    SceneBase::_delete();
}
