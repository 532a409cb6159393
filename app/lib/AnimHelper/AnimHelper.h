/*
 * Stores one tween's parameters and running values and offers small operations on them, without a
 * timer or a loop. The same fields serve different kinds of tween: a pair can hold a position, a
 * size, or an alpha in x alone, and the speed pair can also hold degrees per frame. For that
 * reason the setters a tween needs must run before its calculation method, and the step and its
 * end test must belong to the same kind. The active mark and the clip are separate, so a channel
 * can be active with its clip already gone.
 */
#pragma once
// One tween channel: the numbers of one tween of one property of one clip and the
// operations that compute one step. AnimHelperManager chooses the steps, writes the
// results and decides when a tween is over.
#include <memory>
#include <string>

#include "rt/core/display.h"

class Main;

// Two axes of one quantity; alpha tweens leave y at 0, so the distance is just the difference in
// x.
struct AnimPair {
    double x = 0, y = 0;
};

class AnimHelper {
public:
    // Applied once per step, not per second, so a fall takes the same number of steps at any frame
    // rate.
    static constexpr double gravityValue = 2.5;
    static constexpr double airResistanceValue = 0.99;
    static constexpr double bounceValue = 0.4;
    static constexpr int BOUNCE_MAX = 4;
    // Directions start at 1 because 0 in gravityMuki means no movement on that axis.
    static constexpr int ANIM_DIRECTION_UP = 1;
    static constexpr int ANIM_DIRECTION_DOWN = 2;
    static constexpr int ANIM_DIRECTION_LEFT = 3;
    static constexpr int ANIM_DIRECTION_RIGHT = 4;

    AnimHelper();
    virtual ~AnimHelper() = default;

    // ---- the clip (not owned: a clip destroyed meanwhile counts as none) ----
    void setTarget(const rt::DisplayObjectPtr& clip) { targetMC = clip; }
    void resetTarget() { targetMC.reset(); }
    // False both when no clip was set and when the clip has been destroyed.
    bool isTargetMC() const { return !targetMC.expired(); }
    // Gives shared ownership while the caller holds the result; null if the clip is gone.
    rt::DisplayObjectPtr getTargetMC() const { return targetMC.lock(); }
    void setTargetPos(double x = 0, double y = 0);
    void setTargetFootnotePos(double dx = 0, double dy = 0);
    void setTargetSize(double w = 0, double h = 0);
    void setTargetFootnoteSize(double dw = 0, double dh = 0);
    void setTargetRotation(double degrees = 0);
    void setTargetAlpha(double alpha = 0);
    double targetPosX() const;
    double targetPosY() const;
    double targetSizeW() const;
    double targetSizeH() const;
    double targetAlpha() const;
    double targetRotation() const;

    // ---- parameters and state ----
    void setStartValue(double x = 0, double y = 0) { _startValue = {x, y}; }
    void setEndValue(double x = 0, double y = 0) { _endValue = {x, y}; }
    // Leaves y alone, unlike setStartValue(), which also resets an omitted y to 0.
    void setStartAlpha(double a) { _startValue.x = a; }
    void setEndAlpha(double a) { _endValue.x = a; }
    // The share of the distance kept per step: a smaller factor arrives sooner, and a factor of 1
    // would not get nearer.
    void setAcceleration(double factor = 0.8) { moveAcceleration = factor; }
    void setFallSpeed(double x = 0, double y = 0) { _moveSpeed = {x, y}; }
    void setGroundValue(double x = 0, double y = 0) { _groundValue = {x, y}; }
    // Fractions are cut off: 7.9 becomes 7 steps.
    void setMoveFrameMax(double count) { moveFrameMax = int(count); }
    void resetMoveFrameCnt() { moveFrameCnt = 0; }
    void setEndRotation(double degrees) { _endRotation = degrees; }
    void setRotationSpeed(double seconds, double degrees);
    void setBounceNum(double x, double y) { bounceNum = {x, y}; }
    void setOldValue(double x, double y) { _oldValue = {x, y}; }
    void setCurrentValue(double x, double y) { _currentValue = {x, y}; }
    void seStrTag(const std::string& prefix) { _seStrTag = prefix; }
    void animStart() { _animActiveFlg = 1; }
    void animStop() { _animActiveFlg = 0; }
    bool isActive() const { return _animActiveFlg > 0; }
    int animActiveFlg() const { return _animActiveFlg; }
    double startValueX() const { return _startValue.x; }
    double startValueY() const { return _startValue.y; }
    double endValueX() const { return _endValue.x; }
    double endValueY() const { return _endValue.y; }
    double moveSpeedX() const { return _moveSpeed.x; }
    double moveSpeedY() const { return _moveSpeed.y; }
    double oldValueX() const { return _oldValue.x; }
    double oldValueY() const { return _oldValue.y; }
    double currentValueX() const { return _currentValue.x; }
    double currentValueY() const { return _currentValue.y; }
    double endRotation() const { return _endRotation; }
    double bounceNumX() const { return bounceNum.x; }
    double bounceNumY() const { return bounceNum.y; }
    int moveFrameCount() const { return moveFrameCnt; }
    int moveFrameMaximum() const { return moveFrameMax; }
    double remainingDistance() const { return moveDis; }
    void remove();
    void logDisp() { traceOutPutFlg = true; }
    void logHide() { traceOutPutFlg = false; }
    void traceName(const std::string& n) { _traceName = n; }

    // ---- preparation ----
    void calculationDistance();
    void calculationMoveFrame();
    void calculationGravityDirection();

    // ---- steps ----
    void updateDirectEasing();
    void updateRidgeEasing();
    void updateDirectEasingAlpha();
    void updateMoveFall();
    void updateMoveRidghBounce();
    void graduallyCountUp() { ++moveFrameCnt; }
    void rotationCountUp();

    // ---- tests ----
    bool isMoveEasing() const;
    bool isMoveEasingAlpha() const;
    // Tested after the count goes up, so a maximum of 30 allows exactly 30 steps.
    bool isMoveFrameOver() const { return moveFrameCnt >= moveFrameMax; }
    bool isSamePosition() const { return _startValue.x == _endValue.x && _startValue.y == _endValue.y; }
    // Needs both axes at the limit. A fall along one axis keeps the other count at 0 and ends by
    // coming to rest instead.
    bool isBounceMax() const { return bounceNum.x >= BOUNCE_MAX && bounceNum.y >= BOUNCE_MAX; }
    bool isMostRecentSamePosition(double x, double y) const;
    bool isMoveRidghBounce() const;

protected:
    // Bounce sounds, through the sound facade once it exists.
    virtual void playSE(const std::string& name);

private:
    void calculasionEasingValue();
    void calculasionEasingAlpha();
    int fps() const;

    // Weak, so a running tween does not keep a removed clip alive.
    std::weak_ptr<rt::DisplayObject> targetMC;
    int _animActiveFlg = 0;
    double moveAcceleration = 0.8;
    // The distance still to go, multiplied by the factor on each easing step; its ratio to
    // moveDisMax is the progress.
    double moveDis = 0;
    double moveDisMax = 0;
    int moveFrameCnt = 0;
    int moveFrameMax = 0;
    double _endRotation = 0;
    std::string _seStrTag;
    // The start, end and ground are fixed for a fall, while speed, current value and bounce counts
    // change with each step.
    AnimPair _startValue, _endValue, relayValue, _moveSpeed, _currentValue, _oldValue, _groundValue, gravityMuki,
        bounceNum;
    std::string _traceName;
    bool traceOutPutFlg = true;
};
