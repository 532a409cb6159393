/*
 * Keeps one record per registered clip and drives it from the down, up and out events
 * MyClickManager delivers. Registration puts a touch-area bitmap inside the clip and stores the
 * clip's current scale as its rest scale; a press scales from that value, and a release or a
 * pointer leaving goes back to it. The handlers find the record again by the clip's address on
 * each event, so a clip forgotten in between is passed over.
 */
#include "lib/ButtonManager.h"

#include <algorithm>

#include "Main.h"
#include "lib/SoundMaster.h"
#include "rt/core/runtime.h"
#include "rt/sys/context.h"
#include "system/MyClickManager.h"

namespace {

// Dereferenced without a check: Main's instance and its click manager must exist before a button
// is added or forgotten.
MyClickManager& clickManager() { return *Main::getInstance()->myClickManager; }

}  // namespace

ButtonManager::ButtonManager() : SystemBaseClass("ButtonManager") {
    // With no current runtime the picture stays null, and add then builds touch areas without one.
    if (auto* r = rt::Runtime::current()) hitAreaBmp_ = r->assets().bitmapData("hitAreaDummyBmp");
}

void ButtonManager::playSound(const std::string& name) {
    Main::playSE(name);
}

ButtonManager::Entry* ButtonManager::entry(const rt::DisplayObject* button) {
    // The answer points into entries_, so adding or erasing a record can leave it dangling; don't
    // hold it across a callback.
    for (auto& e : entries_)
        if (e.buttonMCs.get() == button) return &e;
    return nullptr;
}

const ButtonManager::Entry* ButtonManager::entry(const rt::DisplayObject* button) const {
    for (const auto& e : entries_)
        if (e.buttonMCs.get() == button) return &e;
    return nullptr;
}

const std::string* ButtonManager::soundOf(const rt::DisplayObject* button) const {
    const Entry* e = entry(button);
    return e ? &e->sounds : nullptr;
}

// The five registrations differ in which point of the drawing lies at the clip's origin; this one
// alone also takes a second key.
void ButtonManager::addEventListenerDownUp(const std::shared_ptr<rt::DisplayObjectContainer>& button,
                                           ClickCallback callback, double effectScale, int32_t key, int32_t keySub) {
    add(button, std::move(callback), effectScale, key, keySub, Origin::Centre);
}

void ButtonManager::addEventListenerDownStandard(const std::shared_ptr<rt::DisplayObjectContainer>& button,
                                                 ClickCallback callback, double effectScale, int32_t key) {
    add(button, std::move(callback), effectScale, key, NO_KEY, Origin::BottomCentre);
}

void ButtonManager::addEventListenerUpStandard(const std::shared_ptr<rt::DisplayObjectContainer>& button,
                                               ClickCallback callback, double effectScale, int32_t key) {
    add(button, std::move(callback), effectScale, key, NO_KEY, Origin::TopCentre);
}

void ButtonManager::addEventListenerRightStandard(const std::shared_ptr<rt::DisplayObjectContainer>& button,
                                                  ClickCallback callback, double effectScale, int32_t key) {
    add(button, std::move(callback), effectScale, key, NO_KEY, Origin::RightMiddle);
}

void ButtonManager::addEventListenerLeftStandard(const std::shared_ptr<rt::DisplayObjectContainer>& button,
                                                 ClickCallback callback, double effectScale, int32_t key) {
    add(button, std::move(callback), effectScale, key, NO_KEY, Origin::LeftMiddle);
}

void ButtonManager::add(const std::shared_ptr<rt::DisplayObjectContainer>& button, ClickCallback callback,
                        double scale, int32_t key, int32_t keySub, Origin origin) {
    if (!button) return;
    MyClickManager& clicks = clickManager();
    // Measured as the parent sees the button, before the holder is added, and applied
    // inside it: a button drawn at scale s gets a touch area s times its own bounds.
    const double w = button->width(), h = button->height();
    auto holder = std::make_shared<rt::Sprite>();
    auto bmp = std::make_shared<rt::Bitmap>(hitAreaBmp_ ? hitAreaBmp_->clone() : nullptr, true);
    bmp->setPixelSnapping(true);
    bmp->setWidth(w);
    bmp->setHeight(h);
    // For a 200 by 80 button, Centre gives (-100, -40), BottomCentre (-100, -80) and RightMiddle
    // (-200, -40), so the area covers the drawing wherever its origin lies.
    double left = -w / 2, top = -h / 2;
    switch (origin) {
        case Origin::Centre:
            break;
        case Origin::BottomCentre:
            top = -h;
            break;
        case Origin::TopCentre:
            top = 0;
            break;
        case Origin::RightMiddle:
            left = -w;
            break;
        case Origin::LeftMiddle:
            left = 0;
            break;
    }
    bmp->setPosition(left, top);
    holder->addChild(bmp);
    holder->setMouseEnabled(false);
    holder->setMouseChildren(false);
    button->addChild(holder);
    button->setMouseChildren(false);

    // A button registered again starts over with the new registration's values.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) { return e.buttonMCs == button; }),
                   entries_.end());
    Entry en;
    en.buttonMCs = button;
    en.hitAreaMCs = holder;
    en.upCallBacks = std::move(callback);
    en.effectScales = scale;
    // The button must be at its rest scale here. One registered at 0.8 with an effect of 0.9 is
    // drawn at 0.72 while pressed and returns to 0.8; a scale set later is overwritten by the next
    // press.
    en.stdScaleX = button->scaleX();
    en.stdScaleY = button->scaleY();
    en.oldTapTimes = rt::getTimer();
    // A copy of the default at this moment: a later setStandardSeStr leaves buttons already
    // registered unchanged.
    en.sounds = standardSeStr;
    entries_.push_back(std::move(en));

    // The handlers hold the button weakly, so they don't keep it alive, and they test the alive_
    // token before using the captured this.
    std::weak_ptr<rt::DisplayObjectContainer> weak = button;
    clicks.addEventListenerDownUp(
        button,
        [this, weak, alive = std::weak_ptr<int>(alive_)](rt::MouseEvent& e) {
            if (auto b = weak.lock(); b && !alive.expired()) onDown(b.get(), e);
        },
        [this, weak, alive = std::weak_ptr<int>(alive_)](rt::MouseEvent& e) {
            if (auto b = weak.lock(); b && !alive.expired()) onUp(b.get(), e);
        });
    clicks.addEventListenerOut(button, [this, weak, alive = std::weak_ptr<int>(alive_)](rt::MouseEvent&) {
        if (auto b = weak.lock(); b && !alive.expired()) onOut(b.get());
    });
    if (key != NO_KEY) clicks.setKey(button, key);
    if (keySub != NO_KEY) clicks.setKeySUB(button, keySub);
}

void ButtonManager::onDown(const rt::DisplayObject* button, rt::MouseEvent& e) {
    Entry* en = entry(button);
    if (!en) return;
    const int64_t now = rt::getTimer();
    // A press at 1060 after one accepted at 1000 is ignored. It doesn't move oldTapTimes, so a
    // press at 1100 is accepted; the flag makes the matching release do nothing.
    if (now - en->oldTapTimes < DOUBLE_PRESS_GUARD_MS) {
        en->oldTapChancelFlgs = 1;
        return;
    }
    const double f = en->effectScales;
    // When another clip stands in for the effect, the button keeps its size and its touch area
    // needs no correction.
    if (en->otherReductionsMcs) {
        en->otherReductionsMcs->setScaleX(en->otherStdScaleX * f);
        en->otherReductionsMcs->setScaleY(en->otherStdScaleY * f);
    } else {
        // The holder's counter-scale keeps the touch area at full size while the
        // drawing shrinks, so the pointer does not slide off a shrinking button.
        if (f != 0) en->hitAreaMCs->setScale(1 / f);
        en->buttonMCs->setScaleX(en->stdScaleX * f);
        en->buttonMCs->setScaleY(en->stdScaleY * f);
    }
    en->downTimes = now;
    en->downTimeSas = 0;
    en->oldTapTimes = now;
    if (en->downCallBacks) {
        // Called through a copy, because the callback may forget or re-register this button and so
        // destroy the stored function while it runs.
        ClickCallback fn = en->downCallBacks;
        fn(e);
    }
}

// Writes the stored scales rather than dividing the effect out, so repeated calls give the same
// result.
void ButtonManager::restore(Entry& en) {
    if (en.otherReductionsMcs) {
        en.otherReductionsMcs->setScaleX(en.otherStdScaleX);
        en.otherReductionsMcs->setScaleY(en.otherStdScaleY);
    } else {
        en.hitAreaMCs->setScale(1);
        en.buttonMCs->setScaleX(en.stdScaleX);
        en.buttonMCs->setScaleY(en.stdScaleY);
    }
}

void ButtonManager::onUp(const rt::DisplayObject* button, rt::MouseEvent& e) {
    Entry* en = entry(button);
    if (!en) return;
    if (en->oldTapChancelFlgs) {
        en->oldTapChancelFlgs = 0;
        return;
    }
    restore(*en);
    // Set before the callback so that it can read the hold time with getTimeSa: down at 5000 and
    // up at 5350 gives 350.
    en->downTimeSas = rt::getTimer() - en->downTimes;
    ClickCallback fn = en->upCallBacks;
    if (fn) fn(e);
    // Looked up again after the callback, which may have forgotten the button.
    if (Entry* after = entry(button)) {
        // Read after the callback, so a sound changed there already applies to this click.
        std::string name = after->sounds;
        if (!name.empty()) playSound(name);
    }
}

// Leaving the button ends the pressed look without a callback or a sound.
void ButtonManager::onOut(const rt::DisplayObject* button) {
    Entry* en = entry(button);
    if (!en) return;
    if (en->oldTapChancelFlgs) {
        en->oldTapChancelFlgs = 0;
        return;
    }
    restore(*en);
}

void ButtonManager::changeSoundEfect(const rt::DisplayObjectPtr& button, std::optional<std::string> name) {
    if (Entry* en = entry(button.get())) en->sounds = name ? *name : standardSeStr;
}

// Works only on a registered button, and `other` must be at its rest scale now. Registering the
// button again drops this link.
void ButtonManager::setOtherReduction(const rt::DisplayObjectPtr& button, const rt::DisplayObjectPtr& other) {
    if (!other) return;
    if (Entry* en = entry(button.get())) {
        en->otherReductionsMcs = other;
        en->otherStdScaleX = other->scaleX();
        en->otherStdScaleY = other->scaleY();
    }
}

void ButtonManager::setDownFunction(const rt::DisplayObjectPtr& button, ClickCallback callback) {
    // An empty callback is ignored, so it can't clear one set earlier.
    if (!callback) return;
    if (Entry* en = entry(button.get())) en->downCallBacks = std::move(callback);
}

int64_t ButtonManager::getTimeSa(const rt::DisplayObjectPtr& button) const {
    const Entry* en = entry(button.get());
    return en ? en->downTimeSas : 0;
}

void ButtonManager::forget(const rt::DisplayObject* button) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.buttonMCs.get() == button; });
    if (it == entries_.end()) return;
    // The record may be the button's last owner; this copy keeps it alive for the click manager
    // call after the erase.
    auto keep = it->buttonMCs;
    entries_.erase(it);
    clickManager().removeEventListenerAll(keep);
}

void ButtonManager::removeEventListenerSingle(const rt::DisplayObjectPtr& button) {
    if (button) forget(button.get());
}

void ButtonManager::removeEventListenerAll() {
    // Each pass erases the front record, so the loop ends; iterating over entries_ would break on
    // that erase.
    try {
        while (!entries_.empty()) forget(entries_.front().buttonMCs.get());
    } catch (...) {
        // A failure ends the walk; the remaining buttons stay registered.
    }
}
