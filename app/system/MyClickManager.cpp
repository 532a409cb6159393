/*
 * Keeps one MyClick record per registered display object and attaches, changes and removes pointer
 * handling through it. The registration functions find or create the record, store a callback with
 * its mark and start the listeners that callback needs; the record then handles the events itself.
 * Labels and lightness live in the same records, and a record can exist for a label alone.
 * removeEventListenerAll keeps the target's own record but drops those beneath it, while
 * removeEventListener drops the whole record, labels included.
 */
#include "system/MyClickManager.h"

#include <algorithm>

#include "Main.h"
#include "rt/core/runtime.h"
#include "system/IFScene.h"

MyClickManager::MyClickManager(double downMeido) : SystemBaseClass("MyClickManager"), commonDownMeido(downMeido) {}

MyClick* MyClickManager::find(const rt::DisplayObject* obj) const {
    if (!obj) return nullptr;
    // A record that let go of its object is matched through the weak link. Once that object is
    // gone the link gives null, so a new object at the same address is not mistaken for it.
    for (const auto& r : myClickArr)
        if (r->obj ? r->obj.get() == obj : r->object().get() == obj) return r.get();
    return nullptr;
}

MyClick& MyClickManager::record(const rt::DisplayObjectPtr& obj) {
    if (MyClick* r = find(obj.get())) {
        if (!r->obj) r->obj = obj;  // registered again after it was let go
        return *r;
    }
    auto r = std::make_shared<MyClick>(obj);
    // The root object and the scenes are never tinted.
    if (obj.get() == static_cast<rt::DisplayObject*>(Main::getInstance()) || dynamic_cast<IFScene*>(obj.get()))
        r->meido_change_ng = true;
    myClickArr.push_back(r);
    // The record lives on the heap under its shared_ptr, so this reference stays valid when the
    // vector grows.
    return *r;
}

void MyClickManager::registerPressOrClick(const rt::DisplayObjectPtr& obj, ClickCallback down, ClickCallback up,
                                          bool twoFrame) {
    if (!obj) return;
    MyClick& r = record(obj);
    // Set even when the registration is dropped on the next line, so a setDownMeido meant to last
    // has to come after this call.
    r.meido = commonDownMeido;
    // Press and click share one slot and the first registration wins: after addEventListenerDown,
    // a later addEventListener stores nothing, although its release callback would be new.
    if (r.func1Flg || r.func2Flg) return;
    if (down) {
        r.setFunc1 = std::move(down);
        r.func1Flg = true;
        r.downEventFlg = 1;
    }
    if (up) {
        r.setFunc2 = std::move(up);
        r.func2Flg = true;
    }
    if (twoFrame) {
        r.downFrameNextFlg = 1;
        // Frame 1 is the released look; the record shows frame 2 while pressed.
        r.showFrame(1);
    }
    r.listenPress();
    r.listenRelease();
    r.listenOut();
}

void MyClickManager::addEventListener(const rt::DisplayObjectPtr& obj, ClickCallback click) {
    registerPressOrClick(obj, nullptr, std::move(click), false);
}

void MyClickManager::addEventListener2(const rt::DisplayObjectPtr& obj, ClickCallback click) {
    registerPressOrClick(obj, nullptr, std::move(click), true);
}

void MyClickManager::addEventListenerDown(const rt::DisplayObjectPtr& obj, ClickCallback down) {
    registerPressOrClick(obj, std::move(down), nullptr, false);
}

void MyClickManager::addEventListenerDownUp(const rt::DisplayObjectPtr& obj, ClickCallback down, ClickCallback up) {
    registerPressOrClick(obj, std::move(down), std::move(up), false);
}

void MyClickManager::addEventListenerUP(const rt::DisplayObjectPtr& obj, ClickCallback up) {
    if (!obj) return;
    MyClick& r = record(obj);
    if (r.func2Flg) return;
    r.setFunc2 = std::move(up);
    r.func2Flg = true;
    // This registration does not listen for the press, so down_flg may still be 0 at the release.
    // The mark lets onRelease answer anyway.
    r.upAnyFlg = true;
    r.listenRelease();
    r.listenOut();
}

void MyClickManager::addEventListenerMove(const rt::DisplayObjectPtr& obj, ClickCallback move) {
    if (!obj) return;
    MyClick& r = record(obj);
    if (r.func3Flg) return;
    r.setFunc3 = std::move(move);
    r.func3Flg = true;
    r.createTicker();
    // A dragged object is not tinted. clear() leaves this mark alone, so it also holds for later
    // registrations on the same record.
    r.meido_change_ng = true;
    r.listenPress();
    r.listenRelease();
    r.listenOut();
}

void MyClickManager::addEventListenerOut(const rt::DisplayObjectPtr& obj, ClickCallback out) {
    if (!obj) return;
    MyClick& r = record(obj);
    if (r.func4Flg) return;
    r.setFunc4 = std::move(out);
    // With this mark ownsPress() turns false: a press on a record with a press or move callback
    // then ends at the object's edge instead of lasting until the release.
    r.func4Flg = true;
    r.listenOut();
}

void MyClickManager::addEventListenerOver(const rt::DisplayObjectPtr& obj, ClickCallback over) {
    if (!obj) return;
    MyClick& r = record(obj);
    if (r.func5Flg) return;
    r.setFunc5 = std::move(over);
    r.func5Flg = true;
    r.listenOver();
}

void MyClickManager::setKey(const rt::DisplayObjectPtr& obj, int32_t key) {
    // Creates the record if needed, so a label may be set before or without a registration.
    if (obj) record(obj).key = key;
}

void MyClickManager::setKeySUB(const rt::DisplayObjectPtr& obj, int32_t key) {
    if (obj) record(obj).key_sub = key;
}

int32_t MyClickManager::getKey(const rt::Event& e) const {
    // Compares held objects only: after removeEventListenerAll on an object, its label is kept but
    // not found here until a registration or setKey takes the object up again.
    for (const auto& r : myClickArr)
        if (static_cast<rt::EventDispatcher*>(r->obj.get()) == e.target) return r->key;
    return 0;
}

int32_t MyClickManager::getKeySUB(const rt::Event& e) const {
    for (const auto& r : myClickArr)
        if (static_cast<rt::EventDispatcher*>(r->obj.get()) == e.target) return r->key_sub;
    return 0;
}

void MyClickManager::setDownMeido(const rt::DisplayObjectPtr& obj, double lightness) {
    if (MyClick* r = find(obj.get())) r->meido = lightness;
}

void MyClickManager::setDefaultMeido(const rt::DisplayObjectPtr& obj, double lightness) {
    if (MyClick* r = find(obj.get())) {
        r->defMeido = lightness;
        // Applied at once, also during a press, where it replaces the pressed tint.
        r->applyMeido(lightness);
    }
}

void MyClickManager::setClickFlg(const rt::DisplayObjectPtr& obj, bool on) {
    if (MyClick* r = find(obj.get())) r->clickFlg = on;
}

bool MyClickManager::getClickFlg(const rt::DisplayObjectPtr& obj) const {
    const MyClick* r = find(obj.get());
    // An object without a record gives false, although a new record starts with clicks on.
    return r && r->clickFlg;
}

void MyClickManager::removeEventListenerAll(const rt::DisplayObjectPtr& target) { removeEventListenerAll(target.get()); }

void MyClickManager::removeEventListenerAll(rt::DisplayObject* target) {
    if (!target) return;
    // The target's record stays with its labels but no longer keeps the target alive.
    if (MyClick* r = find(target)) {
        // The order matters: clear() needs the held object to take its listeners off, and
        // release() gives that object up.
        r->clear();
        r->release();
    }
    // Records are dropped after the walk, and kept alive through it, since clearing
    // one may release the last owner of objects further down the list.
    auto under = [target](const std::shared_ptr<MyClick>& r) {
        // Climbs the parent chain. A record that let go of its object has no chain to climb, so it
        // stays until the object is gone and a later call finds it stale.
        for (rt::DisplayObject* p = r->obj ? r->obj->parent() : nullptr; p; p = p->parent())
            if (p == target) return true;
        return false;
    };
    std::vector<std::shared_ptr<MyClick>> dropped;
    for (auto it = myClickArr.begin(); it != myClickArr.end();) {
        if ((*it)->stale()) {
            dropped.push_back(std::move(*it));
            it = myClickArr.erase(it);
        } else if (under(*it)) {
            (*it)->clear();
            dropped.push_back(std::move(*it));
            it = myClickArr.erase(it);
        } else {
            ++it;
        }
    }
}

void MyClickManager::removeEventListener(const rt::DisplayObjectPtr& obj) {
    if (!obj) return;
    auto it = std::find_if(myClickArr.begin(), myClickArr.end(), [&](const auto& r) { return r->object() == obj; });
    if (it == myClickArr.end()) return;
    // Holds the record past the erase, so its destructor runs when the vector is in order again.
    auto keep = *it;
    keep->clear();
    myClickArr.erase(it);
}

void MyClickManager::moveTimerStopAll() {
    // Only the ticks stop. Pressed marks and registrations stay, and the next press starts the
    // tick again.
    for (const auto& r : myClickArr) r->stopTicker();
}

bool MyClickManager::downCancel(const rt::DisplayObjectPtr& obj) {
    MyClick* r = find(obj.get());
    if (!r || !r->down_flg) return false;
    // Ends the press without a callback. The later release finds 0 and queues nothing, unless the
    // record answers any release; a tick still running reports nothing.
    r->down_flg = 0;
    r->applyMeido(r->defMeido);
    if (r->downFrameNextFlg) r->showFrame(1);
    return true;
}

namespace {
bool pointerOver(const rt::DisplayObject& obj) {
    auto* rt = rt::Runtime::current();
    return rt && obj.hitTestPoint(rt->stage().mouseX(), rt->stage().mouseY(), true);
}
}  // namespace

bool MyClickManager::is_down(const rt::DisplayObjectPtr& obj) const {
    const MyClick* r = find(obj.get());
    return r && r->down_flg && r->obj && pointerOver(*r->obj);
}

rt::DisplayObjectPtr MyClickManager::searchUpErrorMC() const {
    // Gives the first record, in registration order, that is marked as pressed while the pointer
    // is no longer over its object.
    for (const auto& r : myClickArr)
        if (r->down_flg && r->obj && !pointerOver(*r->obj)) return r->obj;
    return nullptr;
}
