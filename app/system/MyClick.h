#pragma once
// The pointer record of one registered display object: its listeners, its pressed
// state, its callbacks and its own drag tick. Owned by MyClickManager.
#include <cstdint>
#include <functional>
#include <memory>

#include "rt/core/display.h"

class MyClickManager;

using ClickCallback = std::function<void(rt::MouseEvent&)>;

class MyClick : public std::enable_shared_from_this<MyClick> {
public:
    explicit MyClick(rt::DisplayObjectPtr object) : obj(std::move(object)) {}
    ~MyClick();
    MyClick(const MyClick&) = delete;
    MyClick& operator=(const MyClick&) = delete;

    // Kept alive while the record holds it: from the registration until
    // removeEventListenerAll on the object itself, which lets it go (release()) and
    // keeps only the labels and marks, so that a scene left behind is freed.
    rt::DisplayObjectPtr obj;
    // The object, held or not; null once a let-go object is gone.
    rt::DisplayObjectPtr object() const { return obj ? obj : released_.lock(); }
    void release();
    // Whether the record has let go of an object that is gone since.
    bool stale() const { return !obj && released_.expired(); }
    int32_t key = 0;
    int32_t key_sub = 0;
    int down_flg = 0;
    double meido = 0;
    double defMeido = 0;
    bool clickFlg = true;
    int downEventFlg = 0;
    ClickCallback setFunc1, setFunc2, setFunc3, setFunc4, setFunc5;  // press, release, move, roll-out, roll-over
    bool func1Flg = false, func2Flg = false, func3Flg = false, func4Flg = false, func5Flg = false;
    // The release callback also answers releases of presses that began elsewhere.
    bool upAnyFlg = false;
    int downFrameNextFlg = 0;
    bool meido_change_ng = false;
    std::shared_ptr<rt::Sprite> sprite;  // the drag tick
    rt::MouseEvent back_e{rt::ev::MOUSE_DOWN, true};
    std::shared_ptr<rt::EventDispatcher> back_eTarget;  // keeps the press event's target alive
    int32_t back_eX = 0, back_eY = 0;

    // Listening to the object's events, each kind at most once.
    void listenPress();
    void listenRelease();
    void listenOut();
    void listenOver();
    void createTicker();
    void startTicker();
    void stopTicker();
    bool tickerRunning() const { return tickId_ != 0; }

    // Every callback, its mark and the listening; keys, pressed mark and the
    // lightness exemption stay.
    void clear();

    void applyMeido(double lightness);
    void showFrame(int frame);

    // A press whose owner heard it (a press or a move callback) and hears no roll-out
    // ends only with its release, wherever the pointer is let go.
    bool ownsPress() const { return (func1Flg || func3Flg) && !func4Flg; }

private:
    void onPress(rt::Event& e);
    void onRelease(rt::Event& e);
    void onOut(rt::Event& e);
    void onOver(rt::Event& e);
    void onTick();
    void onReleaseElsewhere(rt::Event& e);
    void watchRelease();
    void unwatchRelease();
    // Arms the 1 ms timer that calls `fn` after the pointer event's dispatch.
    void queue(const ClickCallback& fn, const rt::Event& e);

    std::weak_ptr<rt::DisplayObject> released_;
    rt::ListenerId downId_ = 0, upId_ = 0, outId_ = 0, overId_ = 0, tickId_ = 0;
    // The stage's release listener while an owned press is held: every release bubbles
    // up to the stage, also one over another object, the bare stage or past its edge.
    std::weak_ptr<rt::EventDispatcher> stage_;
    rt::ListenerId stageUpId_ = 0;
    // Counts the clears: a queued call armed before the last one belongs to a
    // registration that is gone.
    uint64_t registration_ = 0;
};
