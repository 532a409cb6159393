/*
 * Holds the arithmetic of a single tween step and the accessors that read or write the clip. A
 * caller first stores start and end, then runs the matching calculation method, then calls one
 * update method per frame and copies the result to the clip. Easing and falls work on stored
 * values, while rotation changes the clip directly. The clip is locked on each access, so setters
 * do nothing and getters return 0 once it is gone.
 */
#include "lib/AnimHelper/AnimHelper.h"

#include <cmath>

#include "Main.h"
#include "lib/SoundMaster.h"

AnimHelper::AnimHelper() = default;

int AnimHelper::fps() const { return Main::getInstance()->fps; }

void AnimHelper::playSE(const std::string& name) { Main::playSE(name); }

// Drops the clip and the active mark; the tween's numbers stay until the next start overwrites
// them.
void AnimHelper::remove() {
    targetMC.reset();
    _animActiveFlg = 0;
}

// ---- clip access ----

void AnimHelper::setTargetPos(double x, double y) {
    if (auto c = targetMC.lock()) c->setPosition(x, y);
}
void AnimHelper::setTargetFootnotePos(double dx, double dy) {
    if (auto c = targetMC.lock()) c->setPosition(c->x() + dx, c->y() + dy);
}
void AnimHelper::setTargetSize(double w, double h) {
    if (auto c = targetMC.lock()) {
        c->setWidth(w);
        c->setHeight(h);
    }
}
void AnimHelper::setTargetFootnoteSize(double dw, double dh) {
    if (auto c = targetMC.lock()) {
        c->setWidth(c->width() + dw);
        c->setHeight(c->height() + dh);
    }
}
void AnimHelper::setTargetRotation(double degrees) {
    if (auto c = targetMC.lock()) c->setRotation(degrees);
}
void AnimHelper::setTargetAlpha(double alpha) {
    if (auto c = targetMC.lock()) c->setAlpha(alpha);
}
double AnimHelper::targetPosX() const {
    auto c = targetMC.lock();
    return c ? c->x() : 0;
}
double AnimHelper::targetPosY() const {
    auto c = targetMC.lock();
    return c ? c->y() : 0;
}
double AnimHelper::targetSizeW() const {
    auto c = targetMC.lock();
    return c ? c->width() : 0;
}
double AnimHelper::targetSizeH() const {
    auto c = targetMC.lock();
    return c ? c->height() : 0;
}
double AnimHelper::targetAlpha() const {
    auto c = targetMC.lock();
    return c ? c->alpha() : 0;
}
double AnimHelper::targetRotation() const {
    auto c = targetMC.lock();
    return c ? c->rotation() : 0;
}

void AnimHelper::setRotationSpeed(double seconds, double degrees) {
    // Truncated to whole frames: 0.5 seconds at 60 fps gives 30 frames, so 90 degrees turn 3 per
    // frame. The count must be set before the division below.
    moveFrameMax = int(seconds * fps());
    _moveSpeed.x = degrees / moveFrameMax;
    moveFrameCnt = 0;
}

// ---- preparation ----

void AnimHelper::calculationDistance() {
    const double dx = _endValue.x - _startValue.x, dy = _endValue.y - _startValue.y;
    // Both hold the full length at the start; moveDis then shrinks while moveDisMax stays as the
    // divisor. From (0,0) to (3,4) both are 5.
    moveDis = moveDisMax = std::sqrt(dx * dx + dy * dy);
}

// Needs start, end and moveFrameMax to be set already.
void AnimHelper::calculationMoveFrame() {
    _moveSpeed.x = (_endValue.x - _startValue.x) / moveFrameMax;
    _moveSpeed.y = (_endValue.y - _startValue.y) / moveFrameMax;
}

void AnimHelper::calculationGravityDirection() {
    _currentValue = _startValue;
    _groundValue = _endValue;
    // Y grows downwards on the stage, so a smaller end value means up. An axis with equal start
    // and end gets 0 and does not move.
    gravityMuki.y = _endValue.y < _startValue.y   ? ANIM_DIRECTION_UP
                    : _endValue.y > _startValue.y ? ANIM_DIRECTION_DOWN
                                                  : 0;
    gravityMuki.x = _endValue.x < _startValue.x   ? ANIM_DIRECTION_LEFT
                    : _endValue.x > _startValue.x ? ANIM_DIRECTION_RIGHT
                                                  : 0;
}

// ---- easing ----

void AnimHelper::updateDirectEasing() {
    // With the relay point at the midpoint the curve below reduces to a straight line, p * start +
    // q * end.
    relayValue = {(_startValue.x + _endValue.x) / 2, (_startValue.y + _endValue.y) / 2};
    calculasionEasingValue();
}

void AnimHelper::updateRidgeEasing() {
    const double cx = (_startValue.x + _endValue.x) / 2, cy = (_startValue.y + _endValue.y) / 2;
    // Moves the relay point off the midpoint to bend the path. From (0,0) to (100,50) it is
    // (50,75); from (0,50) to (100,0) it is (50,-75). Equal heights take the second form.
    relayValue = _startValue.y < _endValue.y ? AnimPair{cx, cy + cx} : AnimPair{cx, cy - 2 * cx};
    calculasionEasingValue();
}

void AnimHelper::calculasionEasingValue() {
    // No distance would mean dividing zero by zero; the value is put on the end at once and
    // moveDis, also 0, ends the tween.
    if (moveDisMax == 0) {
        _oldValue = _endValue;
        _currentValue = _endValue;
        return;
    }
    moveDis *= moveAcceleration;
    // A quadratic Bezier curve where p is the share of distance left. From 0 to 100 in a straight
    // line with factor 0.8, p is 0.8, 0.64, 0.512 and the value 20, 36, 48.8.
    const double p = moveDis / moveDisMax, q = 1 - p;
    _oldValue = _currentValue;
    _currentValue.x = p * p * _startValue.x + 2 * p * q * relayValue.x + q * q * _endValue.x;
    _currentValue.y = p * p * _startValue.y + 2 * p * q * relayValue.y + q * q * _endValue.y;
}

void AnimHelper::updateDirectEasingAlpha() {
    relayValue.x = (_startValue.x + _endValue.x) / 2;
    calculasionEasingAlpha();
}

void AnimHelper::calculasionEasingAlpha() {
    if (moveDisMax == 0) {
        _oldValue.x = _endValue.x;
        _currentValue.x = _endValue.x;
        return;
    }
    moveDis *= moveAcceleration;
    const double p = moveDis / moveDisMax, q = 1 - p;
    _currentValue.x = p * p * _startValue.x + 2 * p * q * relayValue.x + q * q * _endValue.x;
}

// Over once less than one unit is left, because the product never quite reaches zero. A distance
// of 100 with factor 0.8 ends on step 21, with about 0.92 left.
bool AnimHelper::isMoveEasing() const { return int(moveDis) > 0; }

// Cuts at hundredths, as alpha spans are small: from 0 to 1 the whole-unit test would end after
// the first step.
bool AnimHelper::isMoveEasingAlpha() const { return double(int(moveDis * 100)) / 100 > 0; }

// ---- rotation and falls ----

void AnimHelper::rotationCountUp() {
    ++moveFrameCnt;
    if (auto c = targetMC.lock()) c->setRotation(c->rotation() + _moveSpeed.x);
}

void AnimHelper::updateMoveFall() {
    // Speed is measured towards the ground, whatever the direction: positive falls, negative
    // rebounds. From 0 it grows to 2.5, then 4.975.
    _moveSpeed.x = _moveSpeed.x * airResistanceValue + gravityValue;
    _moveSpeed.y = _moveSpeed.y * airResistanceValue + gravityValue;
    bool bounceX = false, bounceY = false;
    if (gravityMuki.x == ANIM_DIRECTION_LEFT) {
        _currentValue.x -= _moveSpeed.x;
        // The speed test keeps a rebounding value from counting as another hit.
        bounceX = _currentValue.x < _groundValue.x && _moveSpeed.x > 0;
    } else if (gravityMuki.x == ANIM_DIRECTION_RIGHT) {
        _currentValue.x += _moveSpeed.x;
        bounceX = _currentValue.x > _groundValue.x && _moveSpeed.x > 0;
    }
    if (gravityMuki.y == ANIM_DIRECTION_UP) {
        _currentValue.y -= _moveSpeed.y;
        bounceY = _currentValue.y < _groundValue.y && _moveSpeed.y > 0;
    } else if (gravityMuki.y == ANIM_DIRECTION_DOWN) {
        _currentValue.y += _moveSpeed.y;
        bounceY = _currentValue.y > _groundValue.y && _moveSpeed.y > 0;
    }
    if (bounceX) {
        _currentValue.x = _groundValue.x;
        // The rebound keeps 0.4 of the speed: hitting at 20 gives -8, and the next step slows it
        // to -5.42.
        _moveSpeed.x = -_moveSpeed.x * bounceValue;
        bounceNum.x += 1;
        playSE(_seStrTag + "_" + std::to_string(int(bounceNum.x)));
    }
    if (bounceY) {
        _currentValue.y = _groundValue.y;
        _moveSpeed.y = -_moveSpeed.y * bounceValue;
        bounceNum.y += 1;
        playSE(_seStrTag + "_" + std::to_string(int(bounceNum.y)));
    }
}

bool AnimHelper::isMostRecentSamePosition(double x, double y) const {
    // One falling axis at rest is enough; an axis without a direction is ignored, since it would
    // match from the start.
    return (gravityMuki.x != 0 && x == _currentValue.x) || (gravityMuki.y != 0 && y == _currentValue.y);
}

void AnimHelper::updateMoveRidghBounce() {
    _moveSpeed.y = _moveSpeed.y * airResistanceValue + gravityValue;
    // In this tween _oldValue.y is the moving height itself, not the previous one; the side step
    // in _moveSpeed.x stays constant.
    _oldValue.y += _moveSpeed.y;
    if (_oldValue.y > _groundValue.y && _moveSpeed.y > 0) {
        _oldValue.y = _groundValue.y;
        _moveSpeed.y = -_moveSpeed.y * bounceValue;
        bounceNum.y += 1;
    }
}

bool AnimHelper::isMoveRidghBounce() const { return !(targetPosY() == _oldValue.y || bounceNum.y >= BOUNCE_MAX); }
