/*
 * Runs tweens of position, size, rotation and alpha on clips, one step per play_loop() call. Each
 * set method fills a channel with numbers, marks it active and records the kind of tween in a
 * flag; play_loop() uses that flag to pick the step method. A step computes the next value, writes
 * it to the clip and calls arrive() when it is done. The channels share one delay and one end
 * callback, so whichever tween arrives first uses the callback up. A chained tween drives
 * position, size and alpha together under the move flag.
 */
#include "lib/AnimHelper/AnimHelperManager.h"

#include <algorithm>

#include "Main.h"
#include "lib/SoundMaster.h"

// The channels live as long as the manager and are used elsewhere without a null check; a new
// tween overwrites a channel's numbers rather than replacing the object.
AnimHelperManager::AnimHelperManager()
    : posAnimHelper(std::make_unique<AnimHelper>()),
      sizeAnimHelper(std::make_unique<AnimHelper>()),
      rotationAnimHelper(std::make_unique<AnimHelper>()),
      alphaAnimHelper(std::make_unique<AnimHelper>()) {}

void AnimHelperManager::playSE(const std::string& name) { Main::playSE(name); }

// Cuts off fractions of a frame: 0.05 seconds at 30 fps is 1.5 and gives 1.
int AnimHelperManager::framesOf(double seconds) const { return int(Main::getInstance()->fps * seconds); }

// ---- starting ----

void AnimHelperManager::takeOver(AnimHelper& ch, const Clip& clip) {
    // Replaces whatever clip the channel had, without landing the old tween on its end. The end
    // callback stays registered and then belongs to the next arrival.
    ch.setTarget(clip);
    traceName = clip ? clip->name() : std::string();
}

// The kind parameter refers to the flag of the same channel. Flag and channel must be passed as a
// matching pair, or play_loop() would find an active channel with no step to run.
void AnimHelperManager::startEasing(AnimHelper& ch, int& kind, int newKind, const Clip& clip, double sx, double sy,
                                    double ex, double ey, double factor) {
    takeOver(ch, clip);
    ch.setStartValue(sx, sy);
    ch.setEndValue(ex, ey);
    // The first step saves the current value as the old one, so it has to begin at the start.
    ch.setCurrentValue(sx, sy);
    // Reads start and end, so it follows their setters.
    ch.calculationDistance();
    ch.setAcceleration(factor);
    kind = newKind;
    ch.animStart();
}

void AnimHelperManager::startGradually(AnimHelper& ch, int& kind, int newKind, const Clip& clip, double sx, double sy,
                                       double ex, double ey, double steps) {
    // Any earlier tween on this channel is replaced from here on.
    takeOver(ch, clip);
    ch.setStartValue(sx, sy);
    ch.setEndValue(ex, ey);
    ch.resetMoveFrameCnt();
    // Must come before calculationMoveFrame(), which divides by it: 0 to 100 in 4 steps gives 25
    // per step.
    ch.setMoveFrameMax(steps);
    ch.calculationMoveFrame();
    kind = newKind;
    ch.animStart();
}

void AnimHelperManager::startGravity(AnimHelper& ch, int& kind, int newKind, const Clip& clip, double sx, double sy,
                                     double ex, double ey, const std::string& sePrefix, double speed) {
    takeOver(ch, clip);
    ch.setStartValue(sx, sy);
    ch.setEndValue(ex, ey);
    // Compared before the directions are worked out, because equal ends would give no direction on
    // either axis.
    if (ch.isSamePosition()) {
        // Nowhere to fall: nothing starts, and the waiting callback is dropped unheard.
        ch.resetTarget();
        ch.animStop();
        kind = ANIM_NONE;
        endFunction = nullptr;
        return;
    }
    // Also copies start into the current value and end into the ground, so both must be set by
    // now.
    ch.calculationGravityDirection();
    ch.setBounceNum(0, 0);
    // Both axes begin with the same speed, counted towards the end whatever side it lies on.
    ch.setFallSpeed(speed, speed);
    ch.seStrTag(sePrefix);
    // Kept twice: the channel uses its copy for numbered bounce sounds, and moveRidghBounce()
    // reads the manager's copy.
    seStrTag = sePrefix;
    kind = newKind;
    ch.animStart();
}

// A null clip starts from 0,0 and still marks the channel active; play_loop() then finds no clip
// and stops it without a callback.
void AnimHelperManager::setMoveEasing(const Clip& clip, double endX, double endY, double factor) {
    startEasing(*posAnimHelper, _moveAnimFlg, ANIM_MOVE_EASING, clip, clip ? clip->x() : 0, clip ? clip->y() : 0,
                endX, endY, factor);
}

void AnimHelperManager::setMoveRidgeEasing(const Clip& clip, double endX, double endY, double factor) {
    startEasing(*posAnimHelper, _moveAnimFlg, ANIM_MOVE_RIDGE_EASING, clip, clip ? clip->x() : 0,
                clip ? clip->y() : 0, endX, endY, factor);
}

void AnimHelperManager::setScalingEasing(const Clip& clip, double endW, double endH, double factor) {
    startEasing(*sizeAnimHelper, _scalingAnimFlg, ANIM_SCALING_EASING, clip, clip ? clip->width() : 0,
                clip ? clip->height() : 0, endW, endH, factor);
}

void AnimHelperManager::setAlphaEasing(const Clip& clip, double endAlpha, double factor) {
    // Alpha travels in x with y at 0 on both ends, so the distance is the plain difference in
    // alpha.
    startEasing(*alphaAnimHelper, _alphaAnimFlg, ANIM_ALPHA_NORMAL, clip, clip ? clip->alpha() : 0, 0, endAlpha, 0,
                factor);
}

// The last argument counts frames, not seconds, unlike the duration in setRotationGradually().
void AnimHelperManager::setMoveGradually(const Clip& clip, double endX, double endY, double steps) {
    startGradually(*posAnimHelper, _moveAnimFlg, ANIM_MOVE_GRADUALLY, clip, clip ? clip->x() : 0,
                   clip ? clip->y() : 0, endX, endY, steps);
}

void AnimHelperManager::setScalingGradually(const Clip& clip, double endW, double endH, double steps) {
    startGradually(*sizeAnimHelper, _scalingAnimFlg, ANIM_SCALING_GRADUALLY, clip, clip ? clip->width() : 0,
                   clip ? clip->height() : 0, endW, endH, steps);
}

void AnimHelperManager::setMoveGravity(const Clip& clip, double endX, double endY, const std::string& sePrefix,
                                       double speed) {
    startGravity(*posAnimHelper, _moveAnimFlg, ANIM_MOVE_GRAVITY, clip, clip ? clip->x() : 0, clip ? clip->y() : 0,
                 endX, endY, sePrefix, speed);
}

// The same fall as for position, with width as x and height as y: a growing side falls "right" or
// "down", a shrinking one "left" or "up".
void AnimHelperManager::setScalingGravity(const Clip& clip, double endW, double endH, const std::string& sePrefix,
                                          double speed) {
    startGravity(*sizeAnimHelper, _scalingAnimFlg, ANIM_SCALING_GRAVITY, clip, clip ? clip->width() : 0,
                 clip ? clip->height() : 0, endW, endH, sePrefix, speed);
}

void AnimHelperManager::setMoveRidgeGravityY(const Clip& clip, double groundY, double sideStep, double startSpeedY,
                                             const std::string& sePrefix) {
    AnimHelper& ch = *posAnimHelper;
    takeOver(ch, clip);
    const double x = clip ? clip->x() : 0, y = clip ? clip->y() : 0;
    ch.setStartValue(x, y);
    // The end x repeats the start, because the side movement has no target; the tween is over when
    // the height settles.
    ch.setEndValue(x, groundY);
    // Starting at ground level leaves nothing to bounce, so the tween and its callback are dropped
    // as in startGravity().
    if (y == groundY) {
        ch.resetTarget();
        ch.animStop();
        _moveAnimFlg = ANIM_NONE;
        endFunction = nullptr;
        return;
    }
    // Seeds the height that the bounce step moves; it lives in the old value, not in the current
    // one.
    ch.setOldValue(x, y);
    ch.setGroundValue(x, groundY);
    // The first number is added to the clip's x on each step unchanged; the second is the vertical
    // speed, which gravity then alters.
    ch.setFallSpeed(sideStep, startSpeedY);
    ch.setBounceNum(0, 0);
    ch.seStrTag(sePrefix);
    seStrTag = sePrefix;
    _moveAnimFlg = ANIM_MOVE_RIDGE_BOUNCE;
    ch.animStart();
}

void AnimHelperManager::setRotationGradually(const Clip& clip, double degrees, double seconds) {
    AnimHelper& ch = *rotationAnimHelper;
    takeOver(ch, clip);
    // The end is relative to the present angle. A clip at 30 turned by 90 over 1 second at 60 fps
    // gains 1.5 per frame and ends at 120.
    ch.setEndRotation((clip ? clip->rotation() : 0) + degrees);
    ch.setRotationSpeed(seconds, degrees);
    _rotationAnimFlg = ANIM_ROTATION_NORMAL;
    ch.animStart();
}

// Loads the three channels for one row of the chain, reading the start from the clip and the end
// from the row. It neither sets the flag nor marks channels active: the first leg gets that from
// its caller, and later legs inherit it.
void AnimHelperManager::startLeg(const Clip& clip, const Row& row) {
    const double factor = row[CONSECUTIVE_ACCEL];
    AnimHelper& p = *posAnimHelper;
    p.setTarget(clip);
    p.setStartValue(p.targetPosX(), p.targetPosY());
    p.setCurrentValue(p.targetPosX(), p.targetPosY());
    p.setEndValue(row[CONSECUTIVE_X], row[CONSECUTIVE_Y]);
    p.calculationDistance();
    p.setAcceleration(factor);
    // Position, size and alpha share one factor but have their own distances, so they may finish
    // on different steps.
    AnimHelper& s = *sizeAnimHelper;
    s.setTarget(clip);
    s.setStartValue(s.targetSizeW(), s.targetSizeH());
    s.setCurrentValue(s.targetSizeW(), s.targetSizeH());
    s.setEndValue(row[CONSECUTIVE_SIZE_W], row[CONSECUTIVE_SIZE_H]);
    s.calculationDistance();
    s.setAcceleration(factor);
    AnimHelper& a = *alphaAnimHelper;
    a.setTarget(clip);
    a.setStartValue(a.targetAlpha(), 0);
    a.setCurrentValue(a.targetAlpha(), 0);
    a.setEndValue(row[CONSECUTIVE_ALPHA], 0);
    a.calculationDistance();
    a.setAcceleration(factor);
    // Replaces any delay still running, so a leg waits for its own delay before its first step.
    delayTime = framesOf(row[CONSECUTIVE_DELAY]);
}

void AnimHelperManager::setMoveEasingConsecutive(const Clip& clip, const std::vector<std::vector<double>>& legs) {
    // Allocated on first use and kept for later chains until remove().
    if (!easingConsecutives) easingConsecutives = std::make_unique<std::array<Row, CONSECUTIVE_MAX + 1>>();
    auto& table = *easingConsecutives;
    // The table has a fixed 101 rows: legs beyond them are not taken.
    const int count = int(std::min<size_t>(legs.size(), CONSECUTIVE_MAX + 1));
    _easingConsecutivesCnt = 0;
    // Counts rows, not tweens: the first row is the starting pose, so 3 rows make 2 tweens.
    _easingConsecutivesTimes = count;
    for (int i = 0; i < count; ++i) {
        const auto& leg = legs[size_t(i)];
        Row& row = table[size_t(i)];
        // Short rows are allowed; a missing column reads as 0.
        auto at = [&](int c) { return size_t(c) < leg.size() ? leg[size_t(c)] : 0.0; };
        for (int c = CONSECUTIVE_X; c <= CONSECUTIVE_ALPHA; ++c) row[size_t(c)] = at(c);
        double factor = at(CONSECUTIVE_ACCEL);
        // A factor of 0 means "as in the row before", with 0.8 for the first row. Factors 0.5, 0,
        // 0.7 become 0.5, 0.5, 0.7. Rows are filled in order, so the previous one is already
        // resolved.
        if (factor == 0) factor = i == 0 ? 0.8 : table[size_t(i - 1)][CONSECUTIVE_ACCEL];
        row[CONSECUTIVE_ACCEL] = factor;
        row[CONSECUTIVE_DELAY] = at(CONSECUTIVE_DELAY);
    }
    traceName = clip ? clip->name() : std::string();
    const Row& first = table[0];
    // The clip jumps to the first row at once, before any delay; startLeg() below then reads these
    // values as the start of the first tween.
    if (clip) {
        clip->setPosition(first[CONSECUTIVE_X], first[CONSECUTIVE_Y]);
        clip->setWidth(first[CONSECUTIVE_SIZE_W]);
        clip->setHeight(first[CONSECUTIVE_SIZE_H]);
        clip->setAlpha(first[CONSECUTIVE_ALPHA]);
    }
    _easingConsecutivesCnt = 1;
    startLeg(clip, table[1]);
    // The move flag alone selects the chain, whose step method handles the size and alpha channels
    // as well.
    _moveAnimFlg = ANIM_EASING_CONSECUTIVE;
    posAnimHelper->animStart();
    sizeAnimHelper->animStart();
    alphaAnimHelper->animStart();
}

// One delay holds back every channel, including tweens already under way. It is counted in
// play_loop() calls.
void AnimHelperManager::setDelaySeconds(double seconds) { delayTime = framesOf(seconds); }

void AnimHelperManager::setTraceName(const std::string& name) {
    // Starting another tween puts the clip's name back in the manager, while the channels keep
    // this one.
    traceName = name;
    for (auto* ch : {posAnimHelper.get(), sizeAnimHelper.get(), rotationAnimHelper.get(), alphaAnimHelper.get()})
        ch->traceName(name);
}

void AnimHelperManager::setTraceOutPutFlg(bool on) {
    traceOutPutFlg = on;
    for (auto* ch : {posAnimHelper.get(), sizeAnimHelper.get(), rotationAnimHelper.get(), alphaAnimHelper.get()})
        on ? ch->logDisp() : ch->logHide();
}

// ---- stepping ----

void AnimHelperManager::arrive(AnimHelper& ch, int& kind) {
    // The channel is released before the callback runs, so the callback can start a new tween on
    // it. Nothing after the call touches the channel or its flag, which leaves that new tween
    // intact.
    ch.resetTarget();
    ch.animStop();
    kind = ANIM_NONE;
    if (endFunction) {
        // Moved out so the call allocates nothing; one registered from inside is lost.
        auto fn = std::move(endFunction);
        // A moved-from std::function has an unspecified value, so it is cleared explicitly.
        endFunction = nullptr;
        fn();
        endFunction = nullptr;
    }
}

// Advances by one frame: first looks for lost clips, then counts down the delay, then steps
// position, rotation, size and alpha in that order. A callback fired by an earlier channel may
// start a tween on a later one, which then takes its first step in the same call.
void AnimHelperManager::play_loop() {
    if (!isMove()) return;
    struct Lost {
        AnimHelper* ch;
        int* kind;
    };
    for (Lost l : {Lost{posAnimHelper.get(), &_moveAnimFlg}, Lost{rotationAnimHelper.get(), &_rotationAnimFlg},
                   Lost{sizeAnimHelper.get(), &_scalingAnimFlg}, Lost{alphaAnimHelper.get(), &_alphaAnimFlg}}) {
        // An active channel whose clip was destroyed is stopped without the callback. The call
        // ends there, so other channels skip this frame and a second lost channel is handled on
        // the next call.
        if (l.ch->isActive() && !l.ch->isTargetMC()) {
            l.ch->animStop();
            l.ch->resetTarget();
            *l.kind = ANIM_NONE;
            return;
        }
    }
    // A delay of 2 skips two calls, and the third one steps.
    if (delayTime > 0) {
        --delayTime;
        return;
    }
    if (posAnimHelper->isActive()) {
        switch (_moveAnimFlg) {
            case ANIM_MOVE_EASING: moveEasing(); break;
            case ANIM_MOVE_RIDGE_EASING: moveRidgeEasing(); break;
            case ANIM_MOVE_GRAVITY: moveGravityAnim(); break;
            case ANIM_MOVE_RIDGE_BOUNCE: moveRidghBounce(); break;
            case ANIM_MOVE_GRADUALLY: moveGradually(); break;
            case ANIM_EASING_CONSECUTIVE: moveScalingEasingConsecutive(); break;
            default: break;
        }
    }
    if (rotationAnimHelper->isActive() && _rotationAnimFlg == ANIM_ROTATION_NORMAL) rotationGradually();
    if (sizeAnimHelper->isActive()) {
        switch (_scalingAnimFlg) {
            case ANIM_SCALING_EASING: scalingEasing(); break;
            case ANIM_SCALING_GRAVITY: scalingGravityAnim(); break;
            case ANIM_SCALING_GRADUALLY: scalingGradually(); break;
            default: break;
        }
    }
    if (alphaAnimHelper->isActive() && _alphaAnimFlg == ANIM_ALPHA_NORMAL) alphaEasing();
}

void AnimHelperManager::moveEasing() {
    posAnimHelper->updateDirectEasing();
    settleEasedMove();
}

void AnimHelperManager::moveRidgeEasing() {
    posAnimHelper->updateRidgeEasing();
    settleEasedMove();
}

// Both eased moves follow the eased value and land exactly on the end once it stops.
void AnimHelperManager::settleEasedMove() {
    AnimHelper& ch = *posAnimHelper;
    // The eased value is written first; when the tween is over, the exact end overwrites it in the
    // same step, so the remaining fraction is not left on the clip.
    ch.setTargetPos(ch.currentValueX(), ch.currentValueY());
    if (!ch.isMoveEasing()) {
        ch.setOldValue(ch.currentValueX(), ch.currentValueY());
        ch.setCurrentValue(ch.endValueX(), ch.endValueY());
        ch.setTargetPos(ch.endValueX(), ch.endValueY());
        // Cleared before arrive(), since the callback may start a chain that sets these counters
        // anew.
        _easingConsecutivesCnt = _easingConsecutivesTimes = 0;
        arrive(ch, _moveAnimFlg);
    }
}

void AnimHelperManager::scalingEasing() {
    AnimHelper& ch = *sizeAnimHelper;
    ch.updateDirectEasing();
    ch.setTargetSize(ch.currentValueX(), ch.currentValueY());
    // Width and height share one distance, so both snap to the end together when less than one
    // unit is left of it.
    if (!ch.isMoveEasing()) {
        ch.setOldValue(ch.currentValueX(), ch.currentValueY());
        ch.setCurrentValue(ch.endValueX(), ch.endValueY());
        ch.setTargetSize(ch.endValueX(), ch.endValueY());
        arrive(ch, _scalingAnimFlg);
    }
}

void AnimHelperManager::alphaEasing() {
    AnimHelper& ch = *alphaAnimHelper;
    ch.updateDirectEasingAlpha();
    ch.setTargetAlpha(ch.currentValueX());
    // Uses the finer alpha test; below a hundredth the remaining difference is dropped by the
    // snap.
    if (!ch.isMoveEasingAlpha()) {
        ch.setOldValue(ch.currentValueX(), ch.oldValueY());
        ch.setCurrentValue(ch.endValueX(), ch.currentValueY());
        ch.setTargetAlpha(ch.endValueX());
        arrive(ch, _alphaAnimFlg);
    }
}

void AnimHelperManager::moveGradually() {
    AnimHelper& ch = *posAnimHelper;
    // Counted before the test, so the last planned step both moves the clip and ends the tween.
    ch.graduallyCountUp();
    ch.setOldValue(ch.targetPosX(), ch.targetPosY());
    // Adds to where the clip is now, so a change made to it from outside shifts the path until the
    // final snap.
    ch.setTargetFootnotePos(ch.moveSpeedX(), ch.moveSpeedY());
    if (ch.isMoveFrameOver()) {
        ch.setOldValue(ch.targetPosX(), ch.targetPosY());
        // Sets the end exactly, removing rounding errors collected by the repeated additions.
        ch.setTargetPos(ch.endValueX(), ch.endValueY());
        arrive(ch, _moveAnimFlg);
    }
}

void AnimHelperManager::scalingGradually() {
    AnimHelper& ch = *sizeAnimHelper;
    ch.graduallyCountUp();
    ch.setOldValue(ch.targetSizeW(), ch.targetSizeH());
    // Width and height grow by a fixed amount read back from the clip, as with the gradual move.
    ch.setTargetFootnoteSize(ch.moveSpeedX(), ch.moveSpeedY());
    if (ch.isMoveFrameOver()) {
        ch.setOldValue(ch.targetSizeW(), ch.targetSizeH());
        ch.setTargetSize(ch.endValueX(), ch.endValueY());
        arrive(ch, _scalingAnimFlg);
    }
}

void AnimHelperManager::rotationGradually() {
    AnimHelper& ch = *rotationAnimHelper;
    ch.rotationCountUp();
    if (ch.isMoveFrameOver()) {
        // Lands on the stored angle, so the sum of the small turns does not matter.
        ch.setTargetRotation(ch.endRotation());
        arrive(ch, _rotationAnimFlg);
    }
}

void AnimHelperManager::moveGravityAnim() {
    AnimHelper& ch = *posAnimHelper;
    // Only computes the new value; the clip still shows the previous step, and gravityStep() needs
    // that difference.
    ch.updateMoveFall();
    gravityStep(ch, _moveAnimFlg, ch.targetPosX(), ch.targetPosY(),
                [&ch](double x, double y) { ch.setTargetPos(x, y); });
}

void AnimHelperManager::scalingGravityAnim() {
    AnimHelper& ch = *sizeAnimHelper;
    ch.updateMoveFall();
    gravityStep(ch, _scalingAnimFlg, ch.targetSizeW(), ch.targetSizeH(),
                [&ch](double w, double h) { ch.setTargetSize(w, h); });
}

// The end of a fall step (after updateMoveFall), on position or size: the fall ends when
// the value stops moving or the bounces run out.
void AnimHelperManager::gravityStep(AnimHelper& ch, int& flag, double targetX, double targetY,
                                    const std::function<void(double, double)>& setTarget) {
    ch.setOldValue(targetX, targetY);
    // The passed target is the clip's value before this step. If it equals the new value the fall
    // has come to rest, typically after being put on the ground twice in a row.
    if (ch.isMostRecentSamePosition(targetX, targetY) || ch.isBounceMax()) {
        ch.setBounceNum(0, 0);
        setTarget(ch.endValueX(), ch.endValueY());
        arrive(ch, flag);
    } else {
        setTarget(ch.currentValueX(), ch.currentValueY());
    }
}

void AnimHelperManager::moveRidghBounce() {
    AnimHelper& ch = *posAnimHelper;
    ch.updateMoveRidghBounce();
    // Tested before the clip is written, because it compares the clip's height with the new one.
    // Writing first would make them equal and end the tween at once.
    if (!ch.isMoveRidghBounce()) {
        ch.setBounceNum(0, 0);
        // Only the height snaps to the ground; x stays wherever the side steps have taken the
        // clip.
        ch.setTargetPos(ch.targetPosX(), ch.endValueY());
        arrive(ch, _moveAnimFlg);
    } else {
        playSE(seStrTag + "_1");
        ch.setTargetPos(ch.targetPosX() + ch.moveSpeedX(), ch.oldValueY());
    }
}

// Steps one leg on all three channels and starts the next leg, or finishes the chain, when the
// slowest is done.
void AnimHelperManager::moveScalingEasingConsecutive() {
    AnimHelper& p = *posAnimHelper;
    AnimHelper& s = *sizeAnimHelper;
    AnimHelper& a = *alphaAnimHelper;
    p.updateDirectEasing();
    p.setTargetPos(p.currentValueX(), p.currentValueY());
    s.updateDirectEasing();
    s.setTargetSize(s.currentValueX(), s.currentValueY());
    a.updateDirectEasingAlpha();
    a.setTargetAlpha(a.currentValueX());
    // A channel that is already close enough keeps easing towards its end while the others catch
    // up.
    if (p.isMoveEasing() || s.isMoveEasing() || a.isMoveEasingAlpha()) return;
    // The counter is the index of the running row. With 3 rows it goes from 1 to 2 here, and at 2
    // the chain is finished.
    if (_easingConsecutivesCnt < _easingConsecutivesTimes - 1) {
        ++_easingConsecutivesCnt;
        // The next leg starts from where the clip is, not from the previous row.
        startLeg(p.getTargetMC(), (*easingConsecutives)[size_t(_easingConsecutivesCnt)]);
        return;
    }
    // Past the last row, each channel is put exactly on its end to drop the fraction the easing
    // leaves.
    p.setOldValue(p.currentValueX(), p.currentValueY());
    p.setCurrentValue(p.endValueX(), p.endValueY());
    p.setTargetPos(p.endValueX(), p.endValueY());
    s.setOldValue(s.currentValueX(), s.currentValueY());
    s.setCurrentValue(s.endValueX(), s.endValueY());
    s.setTargetSize(s.endValueX(), s.endValueY());
    a.setOldValue(a.currentValueX(), a.oldValueY());
    a.setCurrentValue(a.endValueX(), a.currentValueY());
    a.setTargetAlpha(a.endValueX());
    // Size and alpha are released by hand, because arrive() handles one channel and must fire the
    // callback once, after the whole chain has stopped.
    s.resetTarget();
    s.animStop();
    a.resetTarget();
    a.animStop();
    _easingConsecutivesCnt = _easingConsecutivesTimes = 0;
    arrive(p, _moveAnimFlg);
}

// Stops every channel without calling the end callback, which is discarded. With leave set the
// clips stay as they are; otherwise they are moved towards their ends according to the flags, so
// the flags must not be cleared before the switch.
void AnimHelperManager::moveAllStop(bool leave) {
    AnimHelper& p = *posAnimHelper;
    if (p.isTargetMC()) {
        if (!leave) {
            switch (_moveAnimFlg) {
                case ANIM_MOVE_EASING:
                case ANIM_MOVE_RIDGE_EASING:
                case ANIM_MOVE_GRAVITY:
                case ANIM_MOVE_GRADUALLY:
                case ANIM_EASING_CONSECUTIVE:
                    // In a chain this is the end of the running leg, not of the last row.
                    p.setTargetPos(p.endValueX(), p.endValueY());
                    break;
                case ANIM_MOVE_RIDGE_BOUNCE:
                    // The bounce has no target for x, so the present x is kept.
                    p.setTargetPos(p.targetPosX(), p.endValueY());
                    break;
                default:
                    break;
            }
        }
        p.resetTarget();
        p.animStop();
    }
    AnimHelper& r = *rotationAnimHelper;
    if (r.isTargetMC()) {
        // Finishes the turn at the stored angle before the clip is released.
        if (!leave && _rotationAnimFlg == ANIM_ROTATION_NORMAL) r.setTargetRotation(r.endRotation());
        r.resetTarget();
        r.animStop();
    }
    AnimHelper& s = *sizeAnimHelper;
    if (s.isTargetMC()) {
        if (!leave && _scalingAnimFlg != ANIM_NONE) s.setTargetSize(s.endValueX(), s.endValueY());
        s.resetTarget();
        s.animStop();
    }
    AnimHelper& a = *alphaAnimHelper;
    if (a.isTargetMC()) {
        if (!leave && _alphaAnimFlg == ANIM_ALPHA_NORMAL) a.setTargetAlpha(a.endValueX());
        a.resetTarget();
        a.animStop();
    }
    _easingConsecutivesCnt = _easingConsecutivesTimes = 0;
    // Cleared after the channels, also for those whose clip was already gone.
    _moveAnimFlg = _rotationAnimFlg = _scalingAnimFlg = _alphaAnimFlg = ANIM_NONE;
    endFunction = nullptr;
}

void AnimHelperManager::remove() {
    // Runs first, while the channels still have the clips it may need to move.
    moveAllStop();
    // Also clears channels whose clip had expired, which moveAllStop() passes over. The channel
    // objects remain, so a new tween can be started afterwards, and a new chain allocates its
    // table again.
    for (auto* ch : {posAnimHelper.get(), sizeAnimHelper.get(), rotationAnimHelper.get(), alphaAnimHelper.get()})
        ch->remove();
    endFunction = nullptr;
    easingConsecutives.reset();
}
