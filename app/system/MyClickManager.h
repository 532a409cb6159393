#pragma once
// The one place where pointer handling is attached to display objects. Callbacks
// never run inside the pointer event: each is queued on a 1 ms one-shot timer and
// runs after the event's dispatch, so a callback may change the display tree freely;
// a queued call whose registration was removed, or whose manager is gone, does not run.
// Drag reports come from a per-frame tick of the held object's record.
#include <cstdint>
#include <memory>
#include <vector>

#include "system/MyClick.h"
#include "system/SystemBaseClass.h"

class MyClickManager : public SystemBaseClass {
public:
    explicit MyClickManager(double downMeido = 0);

    std::vector<std::shared_ptr<MyClick>> myClickArr;
    double commonDownMeido = 0;

    // Registrations; a kind the record already has is dropped silently.
    void addEventListener(const rt::DisplayObjectPtr& obj, ClickCallback click);
    void addEventListener2(const rt::DisplayObjectPtr& obj, ClickCallback click);
    void addEventListenerDown(const rt::DisplayObjectPtr& obj, ClickCallback down);
    void addEventListenerDownUp(const rt::DisplayObjectPtr& obj, ClickCallback down, ClickCallback up);
    void addEventListenerUP(const rt::DisplayObjectPtr& obj, ClickCallback up);
    void addEventListenerMove(const rt::DisplayObjectPtr& obj, ClickCallback move);
    void addEventListenerOut(const rt::DisplayObjectPtr& obj, ClickCallback out);
    void addEventListenerOver(const rt::DisplayObjectPtr& obj, ClickCallback over);

    void setKey(const rt::DisplayObjectPtr& obj, int32_t key);
    void setKeySUB(const rt::DisplayObjectPtr& obj, int32_t key);
    // The label of the event's target (the innermost object), 0 when it has no record.
    int32_t getKey(const rt::Event& e) const;
    int32_t getKeySUB(const rt::Event& e) const;

    void setDownMeido(const rt::DisplayObjectPtr& obj, double lightness);
    void setDefaultMeido(const rt::DisplayObjectPtr& obj, double lightness);
    void setClickFlg(const rt::DisplayObjectPtr& obj, bool on);
    bool getClickFlg(const rt::DisplayObjectPtr& obj) const;

    // Clears the target's record and drops the records of everything attached under it.
    void removeEventListenerAll(const rt::DisplayObjectPtr& target);
    void removeEventListenerAll(rt::DisplayObject* target);
    void removeEventListener(const rt::DisplayObjectPtr& obj);
    void moveTimerStopAll();
    bool downCancel(const rt::DisplayObjectPtr& obj);
    bool is_down(const rt::DisplayObjectPtr& obj) const;
    rt::DisplayObjectPtr searchUpErrorMC() const;
    void searchDownMC() {}
    bool hitCheck(const rt::DisplayObjectPtr& obj) const { return find(obj.get()) != nullptr; }

    MyClick* find(const rt::DisplayObject* obj) const;

private:
    MyClick& record(const rt::DisplayObjectPtr& obj);
    void registerPressOrClick(const rt::DisplayObjectPtr& obj, ClickCallback down, ClickCallback up, bool twoFrame);
};
