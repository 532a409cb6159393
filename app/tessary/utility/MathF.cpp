/*
 * Rounds doubles to 32-bit integers by a modular conversion, so that values outside the integer
 * range still reach a defined cast.
 */
#include "tessary/utility/MathF.h"

#include <cmath>

#include "tessary/utility/Random.h"

int32_t MathF::toInt32(double value) {
    if (!std::isfinite(value)) return 0;
    double t = std::fmod(std::trunc(value), 4294967296.0);
    if (t < 0) t += 4294967296.0;
    // t is now a whole number in [0, 2^32); the unsigned-to-signed conversion is modular.
    return static_cast<int32_t>(static_cast<uint32_t>(t));
}

int32_t MathF::floor(double value) {
    int32_t t = toInt32(value);
    // Truncation raises a negative fraction, so one is taken off: -2.5 becomes -2, then -3.
    if (value < 0 && value != double(t)) return static_cast<int32_t>(static_cast<uint32_t>(t) - 1u);
    return t;
}

double MathF::pow(double value, int n) {
    double r = 1;
    for (int i = 0; i < n; ++i) r *= value;
    return r;
}

int32_t MathF::random(int32_t min, int32_t max) { return Random::range(min, max); }
