/*
 * Holds one helper and one integer flag for each of four animated channels. The flag names the
 * kind of tween the channel is on, or ANIM_NONE, and isMove combines the four into a single
 * answer. Many of the private routines take a channel and its flag by reference, so the same code
 * can serve more than one channel. Chained legs are kept as rows of a fixed table laid out by the
 * CONSECUTIVE_ constants. The moveSet and rotationGraduallySet families only forward to the
 * matching setters.
 */
#pragma once
// Runs tweens on clips with four channels (position, size, rotation, transparency),
// one step per play_loop call from the owner's per-frame loop. One end callback
// serves all four; it runs once, on the step on which the first tween arrives after
// it was registered.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/AnimHelper/AnimHelper.h"

class AnimHelperManager {
public:
    // The ranges do not overlap, so a value also tells its channel: 1 to 6 belong to position, 100
    // to rotation, 200 to 202 to size and 300 to transparency. A new kind should stay inside its
    // channel's range.
    static constexpr int ANIM_NONE = 0;
    static constexpr int ANIM_MOVE_EASING = 1;
    static constexpr int ANIM_MOVE_RIDGE_EASING = 2;
    static constexpr int ANIM_MOVE_GRAVITY = 3;
    static constexpr int ANIM_MOVE_RIDGE_BOUNCE = 4;
    static constexpr int ANIM_MOVE_GRADUALLY = 5;
    static constexpr int ANIM_EASING_CONSECUTIVE = 6;
    static constexpr int ANIM_ROTATION_NORMAL = 100;
    static constexpr int ANIM_SCALING_EASING = 200;
    static constexpr int ANIM_SCALING_GRAVITY = 201;
    static constexpr int ANIM_SCALING_GRADUALLY = 202;
    static constexpr int ANIM_ALPHA_NORMAL = 300;

    // These two size the leg table, which adds one spare in each direction: 101 rows of 8 values.
    // Raising either one enlarges the allocation.
    static constexpr int CONSECUTIVE_MAX = 100;
    static constexpr int CONSECUTIVE_TYPE_MAX = 7;
    // The column numbers follow the order of values in a leg passed to setMoveEasingConsecutive, x
    // at 0 through delay at 6. Reordering one without the other would mix up the channels.
    static constexpr int CONSECUTIVE_X = 0;
    static constexpr int CONSECUTIVE_Y = 1;
    static constexpr int CONSECUTIVE_SIZE_W = 2;
    static constexpr int CONSECUTIVE_SIZE_H = 3;
    static constexpr int CONSECUTIVE_ALPHA = 4;
    static constexpr int CONSECUTIVE_ACCEL = 5;
    static constexpr int CONSECUTIVE_DELAY = 6;

    using Clip = rt::DisplayObjectPtr;

    AnimHelperManager();
    virtual ~AnimHelperManager() = default;

    void play_loop();
    void remove();

    void setMoveEasing(const Clip& clip, double endX, double endY, double factor = 0.8);
    void setMoveRidgeEasing(const Clip& clip, double endX, double endY, double factor = 0.8);
    void setMoveGravity(const Clip& clip, double endX, double endY, const std::string& sePrefix = "",
                        double speed = 5);
    void setMoveRidgeGravityY(const Clip& clip, double groundY, double sideStep, double startSpeedY = -50,
                              const std::string& sePrefix = "");
    void setMoveGradually(const Clip& clip, double endX, double endY, double steps = 24);
    // Each leg: x, y, width, height, transparency, easing factor, delay in seconds.
    void setMoveEasingConsecutive(const Clip& clip, const std::vector<std::vector<double>>& legs);
    void setRotationGradually(const Clip& clip, double degrees, double seconds = 0.5);
    void setScalingEasing(const Clip& clip, double endW, double endH, double factor = 0.8);
    void setScalingGravity(const Clip& clip, double endW, double endH, const std::string& sePrefix = "",
                           double speed = 5);
    void setScalingGradually(const Clip& clip, double endW, double endH, double steps = 24);
    void setAlphaEasing(const Clip& clip, double endAlpha, double factor = 0.8);
    void setDelaySeconds(double seconds);
    // There is one slot, so a second registration replaces the first, whose function is then
    // dropped without being run. Passing an empty function clears the slot.
    void setEndCallBack(std::function<void()> fn) { endFunction = std::move(fn); }
    void setTraceName(const std::string& name);
    void setTraceOutPutFlg(bool on);
    void moveAllStop(bool leaveWhereTheyAre = false);

    int moveAnimFlg() const { return _moveAnimFlg; }
    int rotationAnimFlg() const { return _rotationAnimFlg; }
    int scalingAnimFlg() const { return _scalingAnimFlg; }
    int alphaAnimFlg() const { return _alphaAnimFlg; }
    // True while any of the four channels has a kind set, so a clip that only fades or rotates
    // counts as moving too. The delay takes no part in the answer.
    bool isMove() const {
        return _moveAnimFlg != ANIM_NONE || _rotationAnimFlg != ANIM_NONE || _scalingAnimFlg != ANIM_NONE ||
               _alphaAnimFlg != ANIM_NONE;
    }
    // Both read the position helper, X here and Y in the next method, whatever the other channels
    // are doing.
    double oldPosX() const { return posAnimHelper->oldValueX(); }
    double oldPointY() const { return posAnimHelper->oldValueY(); }
    int easingConsecutivesCnt() const { return _easingConsecutivesCnt; }
    int easingConsecutivesTimes() const { return _easingConsecutivesTimes; }
    int delay() const { return delayTime; }

    void moveSet(const Clip& clip, double endX, double endY, double factor = 0.8) {
        setMoveEasing(clip, endX, endY, factor);
    }
    void moveSetGravity(const Clip& clip, double endX, double endY, const std::string& sePrefix = "",
                        double speed = 5) {
        setMoveGravity(clip, endX, endY, sePrefix, speed);
    }
    // The default here is 1 step, while setMoveGradually defaults to 24. Swapping one call for the
    // other without passing steps changes the length of the move.
    void moveSetGradually(const Clip& clip, double endX, double endY, double steps = 1) {
        setMoveGradually(clip, endX, endY, steps);
    }
    void rotationGraduallySet(const Clip& clip, double degrees, double seconds = 0.5) {
        setRotationGradually(clip, degrees, seconds);
    }

    // The manager keeps ownership of the helpers, so a reference obtained here must not outlive
    // it.
    AnimHelper& positionChannel() { return *posAnimHelper; }
    AnimHelper& sizeChannel() { return *sizeAnimHelper; }
    AnimHelper& rotationChannel() { return *rotationAnimHelper; }
    AnimHelper& alphaChannel() { return *alphaAnimHelper; }

protected:
    // The ridge hop's sound, through the sound facade once it exists.
    virtual void playSE(const std::string& name);

private:
    using Row = std::array<double, CONSECUTIVE_TYPE_MAX + 1>;

    // The flag comes in by reference together with its channel. Callers must pass a matching pair,
    // such as sizeAnimHelper with _scalingAnimFlg, or the wrong channel's state is changed.
    void arrive(AnimHelper& ch, int& kind);
    void settleEasedMove();
    // The setter is handed in as a function of two values, so the step itself is not tied to
    // position or to size.
    void gravityStep(AnimHelper& ch, int& flag, double targetX, double targetY,
                     const std::function<void(double, double)>& setTarget);
    void takeOver(AnimHelper& ch, const Clip& clip);
    void startEasing(AnimHelper& ch, int& kind, int newKind, const Clip& clip, double sx, double sy, double ex,
                     double ey, double factor);
    void startGradually(AnimHelper& ch, int& kind, int newKind, const Clip& clip, double sx, double sy, double ex,
                        double ey, double steps);
    void startGravity(AnimHelper& ch, int& kind, int newKind, const Clip& clip, double sx, double sy, double ex,
                      double ey, const std::string& sePrefix, double speed);
    void startLeg(const Clip& clip, const Row& row);
    int framesOf(double seconds) const;

    void moveEasing();
    void moveRidgeEasing();
    void moveGravityAnim();
    void moveRidghBounce();
    void moveGradually();
    void moveScalingEasingConsecutive();
    void rotationGradually();
    void scalingEasing();
    void scalingGravityAnim();
    void scalingGradually();
    void alphaEasing();

    // Sole ownership through unique_ptr also makes the manager non-copyable, so two managers
    // cannot end up driving the same helpers.
    std::unique_ptr<AnimHelper> posAnimHelper, sizeAnimHelper, rotationAnimHelper, alphaAnimHelper;
    // These hold a kind, not a yes or no: compare with ANIM_NONE to learn whether a channel is
    // busy.
    int _moveAnimFlg = ANIM_NONE, _scalingAnimFlg = ANIM_NONE, _rotationAnimFlg = ANIM_NONE,
        _alphaAnimFlg = ANIM_NONE;
    int delayTime = 0;
    std::function<void()> endFunction;
    std::string seStrTag;
    // Kept behind a pointer because the full table is 101 × 8 doubles, about 6.5 KB, which would
    // otherwise sit inside each manager. It is null until allocated.
    std::unique_ptr<std::array<Row, CONSECUTIVE_MAX + 1>> easingConsecutives;
    int _easingConsecutivesCnt = 0;
    int _easingConsecutivesTimes = 0;
    std::string traceName;
    bool traceOutPutFlg = true;
};
