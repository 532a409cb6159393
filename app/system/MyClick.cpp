/*
 * Turns raw pointer events on one display object into press, release, roll-out and roll-over
 * callbacks, and into move reports while it is held. A press sets down_flg and the pressed look;
 * the release, or in some cases a roll-out, ends it. Those callbacks go through queue(), while
 * move reports are called straight from an ENTER_FRAME tick. Listeners and timers hold the record
 * only weakly, so a shared_ptr must own it. clear() has to run before release(), because the
 * object's listeners can be removed only while obj is held.
 */
#include "system/MyClick.h"

#include "common/MyUtil.h"
#include "rt/core/movie_clip.h"
#include "rt/core/runtime.h"
#include "rt/sys/context.h"

namespace {

rt::Point pointerPosition() {
    if (auto* r = rt::Runtime::current()) return {r->stage().mouseX(), r->stage().mouseY()};
    return {0, 0};
}

}  // namespace

MyClick::~MyClick() { clear(); }

void MyClick::release() {
    if (!obj) return;
    // The weak link is taken before the strong one is dropped, so object() still finds the object
    // while someone else owns it.
    released_ = obj;
    obj.reset();
    back_eTarget.reset();
}

void MyClick::listenPress() {
    if (downId_ || !obj) return;
    // A strong pointer in the listener would let the object keep the record while the record keeps
    // the object.
    std::weak_ptr<MyClick> self = weak_from_this();
    downId_ = obj->addEventListener(rt::ev::MOUSE_DOWN, [self](rt::Event& e) {
        if (auto s = self.lock()) s->onPress(e);
    });
}

void MyClick::listenRelease() {
    if (upId_ || !obj) return;
    std::weak_ptr<MyClick> self = weak_from_this();
    upId_ = obj->addEventListener(rt::ev::MOUSE_UP, [self](rt::Event& e) {
        if (auto s = self.lock()) s->onRelease(e);
    });
}

void MyClick::listenOut() {
    if (outId_ || !obj) return;
    std::weak_ptr<MyClick> self = weak_from_this();
    outId_ = obj->addEventListener(rt::ev::ROLL_OUT, [self](rt::Event& e) {
        if (auto s = self.lock()) s->onOut(e);
    });
}

void MyClick::listenOver() {
    if (overId_ || !obj) return;
    std::weak_ptr<MyClick> self = weak_from_this();
    overId_ = obj->addEventListener(rt::ev::ROLL_OVER, [self](rt::Event& e) {
        if (auto s = self.lock()) s->onOver(e);
    });
}

void MyClick::createTicker() {
    if (!sprite) sprite = std::make_shared<rt::Sprite>();
}

void MyClick::startTicker() {
    // Without a sprite from createTicker() no tick starts, and a second start while one runs is
    // ignored.
    if (!sprite || tickId_) return;
    std::weak_ptr<MyClick> self = weak_from_this();
    tickId_ = sprite->addEventListener(rt::ev::ENTER_FRAME, [self](rt::Event&) {
        if (auto s = self.lock()) s->onTick();
    });
}

void MyClick::stopTicker() {
    if (sprite && tickId_) sprite->removeEventListener(tickId_);
    tickId_ = 0;
}

void MyClick::watchRelease() {
    if (stageUpId_) return;
    auto* r = rt::Runtime::current();
    if (!r) return;
    std::weak_ptr<MyClick> self = weak_from_this();
    stage_ = r->stage().weak_from_this();
    stageUpId_ = r->stage().addEventListener(rt::ev::MOUSE_UP, [self](rt::Event& e) {
        if (auto s = self.lock()) s->onReleaseElsewhere(e);
    });
}

void MyClick::unwatchRelease() {
    if (auto s = stage_.lock(); s && stageUpId_) s->removeEventListener(stageUpId_);
    stageUpId_ = 0;
    stage_.reset();
}

void MyClick::clear() {
    stopTicker();
    unwatchRelease();
    sprite.reset();
    if (obj) {
        for (rt::ListenerId id : {downId_, upId_, outId_, overId_})
            if (id) obj->removeEventListener(id);
    }
    // With the ids back at zero the listen functions can attach again after a new registration.
    downId_ = upId_ = outId_ = overId_ = 0;
    // A call queued while this was 0 finds 1 after the clear and is skipped, even if the same
    // record has been registered again by then.
    ++registration_;
    setFunc1 = setFunc2 = setFunc3 = setFunc4 = setFunc5 = nullptr;
    func1Flg = func2Flg = func3Flg = func4Flg = func5Flg = false;
    upAnyFlg = false;
    downEventFlg = 0;
    downFrameNextFlg = 0;
    back_eTarget.reset();
}

void MyClick::applyMeido(double l) {
    if (meido_change_ng || !obj || obj->alpha() == 0) return;
    // Read first and written back last, so the object keeps its alpha whatever the new transform
    // carries.
    double alpha = obj->alpha();
    obj->setColorTransform(MyUtil::lightnessTransform(l));
    obj->setAlpha(alpha);
}

void MyClick::showFrame(int frame) {
    if (auto* mc = dynamic_cast<rt::MovieClip*>(obj.get())) mc->gotoAndStop(frame);
}

void MyClick::queue(const ClickCallback& fn, const rt::Event& e) {
    auto* ctx = rt::Context::current();
    if (!fn || !ctx) return;
    // The timer fires after the dispatch has ended, so the callback gets its own copy of the
    // event.
    auto event = std::make_shared<rt::MouseEvent>(e.type, e.bubbles);
    if (auto* me = dynamic_cast<const rt::MouseEvent*>(&e)) *event = *me;
    event->target = e.target;
    event->currentTarget = e.currentTarget;
    // Callbacks read the position in the target's own coordinates.
    if (auto* t = dynamic_cast<rt::DisplayObject*>(e.target)) {
        rt::Point lp = t->globalToLocal({event->stageX, event->stageY});
        event->localX = lp.x;
        event->localY = lp.y;
    }
    // Handlers capture their owner's raw `this`, and an owner drops its registrations
    // before it goes (or goes with the manager, as at a relaunch): a call whose record
    // was cleared, dropped or destroyed meanwhile does not run. While it runs it holds
    // the record (and so its object), the callback and the event's target.
    std::shared_ptr<rt::EventDispatcher> target = e.target ? e.target->weak_from_this().lock() : nullptr;
    ctx->timers.setTimeout(1, [self = weak_from_this(), registration = registration_, fn, event, target]() {
        auto record = self.lock();
        if (!record || record->registration_ != registration) return;
        fn(*event);
    });
}

void MyClick::onPress(rt::Event& e) {
    // A press that starts while clicks are off leaves down_flg at 0, so its release does not count
    // as a click.
    if (!clickFlg) return;
    if (func3Flg) {
        startTicker();
        if (auto* me = dynamic_cast<rt::MouseEvent*>(&e)) {
            back_e = *me;
            back_e.target = e.target;
            back_eTarget = e.target ? e.target->weak_from_this().lock() : nullptr;
            // Fractions are cut off: a press at 120.7 is kept as 120.
            back_eX = int32_t(me->stageX);
            back_eY = int32_t(me->stageY);
        }
    }
    down_flg = 1;
    if (ownsPress()) watchRelease();
    applyMeido(meido);
    if (downFrameNextFlg) showFrame(2);
    if (downEventFlg && func1Flg) queue(setFunc1, e);
}

void MyClick::onRelease(rt::Event& e) {
    stopTicker();
    unwatchRelease();
    // No press is held here: it began elsewhere, was cancelled or was ended by a roll-out. Only a
    // record from addEventListenerUP still answers.
    if (!down_flg) {
        if (upAnyFlg && func2Flg && clickFlg) queue(setFunc2, e);
        return;
    }
    down_flg = 0;
    applyMeido(defMeido);
    if (downFrameNextFlg) showFrame(1);
    // clickFlg is tested again after the look is restored, so switching clicks off during a press
    // drops the callback but not the reset.
    if (func2Flg && clickFlg) queue(setFunc2, e);
}

// The release came down another branch of the tree: it ends the press all the same.
void MyClick::onReleaseElsewhere(rt::Event& e) {
    unwatchRelease();
    // When the object's own listener has handled this release, down_flg is already 0. Without the
    // test a record with upAnyFlg could queue its callback twice.
    if (down_flg) onRelease(e);
}

void MyClick::onOut(rt::Event& e) {
    if (down_flg && ownsPress()) return;  // the drag goes on until its release
    stopTicker();
    if (!down_flg) return;
    // For a plain click record, leaving the object gives up the press, so letting go outside, or
    // after coming back, is no click.
    down_flg = 0;
    if (!func1Flg && !func2Flg) return;
    applyMeido(defMeido);
    if (downFrameNextFlg) showFrame(1);
    if (func4Flg) queue(setFunc4, e);
}

void MyClick::onOver(rt::Event& e) {
    if (func5Flg) queue(setFunc5, e);
}

void MyClick::onTick() {
    if (!down_flg || !func3Flg || !setFunc3) return;
    rt::Point p = pointerPosition();
    // The comparison is with the press position, not the last report: a pointer resting away from
    // it is reported on each frame, and one back on it is not.
    if (p.x == double(back_eX) && p.y == double(back_eY)) return;
    back_e.stageX = p.x;
    back_e.stageY = p.y;
    if (auto* t = dynamic_cast<rt::DisplayObject*>(back_e.target)) {
        rt::Point lp = t->globalToLocal(p);
        back_e.localX = lp.x;
        back_e.localY = lp.y;
    }
    // Reports run inside the tick; the callback is held for the call in case it
    // removes its own registration.
    ClickCallback fn = setFunc3;
    auto keep = shared_from_this();
    fn(back_e);
}
