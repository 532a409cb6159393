/*
 * Computes one eased value for a time t between 0 and d, moving from b towards b + c. The public
 * methods first turn the type name into a Kind through kindOf, so an unknown name throws before
 * any arithmetic, and then evaluate that kind's formula. The in-out form joins an ease-in half and
 * an ease-out half at b + c / 2. Nothing is kept between calls and t is not clamped; d must not be
 * 0, because the formulas divide by it.
 */
#include "tessary/utility/Easing.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

enum class Kind { Linear, Quadratic, Cubic, Quartic, Quintic, Sinusoidal, Exponential, Circular, Bounce, Back };

Kind kindOf(const std::string& type) {
    static const struct {
        const char* name;
        Kind kind;
    } table[] = {{Easing::LINEAR, Kind::Linear},         {Easing::QUADRATIC, Kind::Quadratic},
                 {Easing::CUBIC, Kind::Cubic},           {Easing::QUARTIC, Kind::Quartic},
                 {Easing::QUINTIC, Kind::Quintic},       {Easing::SINUSOIDAL, Kind::Sinusoidal},
                 {Easing::EXPONENTIAL, Kind::Exponential}, {Easing::CIRCULAR, Kind::Circular},
                 {Easing::BOUNCE, Kind::Bounce},         {Easing::BACK, Kind::Back}};
    // Compares the text exactly, so "Cubic" matches no entry and ends in the throw below.
    for (const auto& e : table)
        if (type == e.name) return e.kind;
    throw std::invalid_argument("未実装のイージングタイプ => " + type);
}

constexpr double kPi = std::numbers::pi;

// Four parabolas of the same steepness. As 7.5625 is 2.75 squared, each arc meets its neighbour at
// the full change: at t / d = 1 / 2.75 the first gives 1, and the second, whose lowest point is
// 0.75, also gives 0.25 + 0.75 = 1. Altering one constant makes the curve jump at a joint.
double bounceOut(double t, double d, double b, double c) {
    t /= d;
    if (t < 1 / 2.75) return c * (7.5625 * t * t) + b;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return c * (7.5625 * t * t + 0.75) + b;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return c * (7.5625 * t * t + 0.9375) + b;
    }
    t -= 2.625 / 2.75;
    return c * (7.5625 * t * t + 0.984375) + b;
}

// The ease-out bounce reversed in both time and value: t = 0 gives c - c + b = b, and t = d gives
// c - 0 + b.
double bounceIn(double t, double d, double b, double c) { return c - bounceOut(d - t, d, 0, c) + b; }

}  // namespace

double Easing::easeIn(double t, double d, double b, double c, const std::string& type, double s) {
    switch (kindOf(type)) {
        case Kind::Linear:
            return c * t / d + b;
        case Kind::Quadratic: {
            double u = t / d;
            return c * u * u + b;
        }
        case Kind::Cubic: {
            double u = t / d;
            return c * u * u * u + b;
        }
        case Kind::Quartic: {
            double u = t / d;
            return c * u * u * u * u + b;
        }
        case Kind::Quintic: {
            double u = t / d;
            return c * u * u * u * u * u + b;
        }
        case Kind::Sinusoidal:
            return -c * std::cos(t / d * (kPi / 2)) + c + b;
        case Kind::Exponential:
            // At t = 0 the power is 2^-10, so the first value is b + c / 1024; t = d gives b + c.
            return c * std::pow(2.0, 10 * (t / d - 1)) + b;
        case Kind::Circular: {
            double u = t / d;
            // The root is real only while t lies within -d to d; beyond that the result is NaN.
            return -c * (std::sqrt(1 - u * u) - 1) + b;
        }
        case Kind::Bounce:
            return bounceIn(t, d, b, c);
        case Kind::Back: {
            double u = t / d;
            // Negative while u < s / (s + 1), so with the default overshoot the value runs behind
            // b for about the first 63% of the time.
            return c * u * u * ((s + 1) * u - s) + b;
        }
    }
    return b;
}

double Easing::easeOut(double t, double d, double b, double c, const std::string& type, double s) {
    switch (kindOf(type)) {
        case Kind::Linear:
            return c * t / d + b;
        case Kind::Quadratic: {
            double u = t / d;
            // Fade::playLoop writes this same curve inline, so a change here does not reach the
            // fades. Halfway, 0.5 * 1.5 gives 0.75 of the change.
            return b + c * u * (2 - u);
        }
        case Kind::Cubic: {
            // Shifted to run from -1 to 0, so that the power fades out towards the end.
            double u = t / d - 1;
            return c * (u * u * u + 1) + b;
        }
        case Kind::Quartic: {
            double u = t / d - 1;
            // An even power loses the sign of u, hence the negated form: u = -1 gives 0 and u = 0
            // gives c.
            return -c * (u * u * u * u - 1) + b;
        }
        case Kind::Quintic: {
            double u = t / d - 1;
            return c * (u * u * u * u * u + 1) + b;
        }
        case Kind::Sinusoidal:
            return c * std::sin(t / d * (kPi / 2)) + b;
        case Kind::Exponential:
            return c * (1 - std::pow(2.0, -10 * t / d)) + b;
        case Kind::Circular: {
            double u = t / d - 1;
            return c * std::sqrt(1 - u * u) + b;
        }
        case Kind::Bounce:
            return bounceOut(t, d, b, c);
        case Kind::Back: {
            double u = t / d - 1;
            // Mirrors the ease-in: u = -1 gives 0, then the value passes b + c and comes back to
            // it at u = 0.
            return c * (u * u * ((s + 1) * u + s) + 1) + b;
        }
    }
    return b;
}

double Easing::easeInOut(double t, double d, double b, double c, const std::string& type, double s) {
    Kind k = kindOf(type);
    if (k == Kind::Linear) return c * t / d + b;
    if (k == Kind::Sinusoidal) return -c / 2 * (std::cos(kPi * t / d) - 1) + b;
    if (k == Kind::Bounce) {
        // Both halves run at double speed with a start of 0, and b is added after the halving;
        // passed in, it would be halved too.
        if (t < d / 2) return bounceIn(t * 2, d, 0, c) * 0.5 + b;
        return bounceOut(t * 2 - d, d, 0, c) * 0.5 + c * 0.5 + b;
    }
    // Counts half-durations: below 1 is the ease-in half, 1 to 2 the ease-out half.
    double v = t / (d / 2);
    switch (k) {
        case Kind::Quadratic:
            if (v < 1) return c / 2 * v * v + b;
            return -c / 2 * ((v - 1) * (v - 3) - 1) + b;
        case Kind::Cubic:
            if (v < 1) return c / 2 * v * v * v + b;
            v -= 2;
            return c / 2 * (v * v * v + 2) + b;
        case Kind::Quartic:
            if (v < 1) return c / 2 * v * v * v * v + b;
            v -= 2;
            return -c / 2 * (v * v * v * v - 2) + b;
        case Kind::Quintic:
            if (v < 1) return c / 2 * v * v * v * v * v + b;
            v -= 2;
            return c / 2 * (v * v * v * v * v + 2) + b;
        case Kind::Exponential:
            if (v < 1) return c / 2 * std::pow(2.0, 10 * (v - 1)) + b;
            return c / 2 * (2 - std::pow(2.0, -10 * (v - 1))) + b;
        case Kind::Circular:
            if (v < 1) return -c / 2 * (std::sqrt(1 - v * v) - 1) + b;
            v -= 2;
            return c / 2 * (std::sqrt(1 - v * v) + 1) + b;
        case Kind::Back: {
            // Both halves must use the same scaled overshoot; it cancels at the joint, where each
            // gives c / 2.
            double s2 = s * 1.525;
            if (v < 1) return c / 2 * (v * v * ((s2 + 1) * v - s2)) + b;
            v -= 2;
            return c / 2 * (v * v * ((s2 + 1) * v + s2) + 2) + b;
        }
        default:
            return b;
    }
}
