#pragma once
// Small number operations with the rounding rules the game's arithmetic was written for.
#include <cstdint>

class MathF {
public:
    static constexpr const char* VERSION = "1.0.0";

    static double abs(double value) { return value < 0 ? -value : value; }
    // The largest integer not above value, as a 32-bit integer. Values outside the
    // 32-bit range wrap modulo 2^32 (NaN gives 0) instead of overflowing.
    static int32_t floor(double value);
    // value^n by repeated multiplication; 1 for every n <= 0.
    static double pow(double value, int n);
    // Random::range(min, max): every integer from min to max, both included.
    static int32_t random(int32_t min, int32_t max);

    // The modular 32-bit conversion used by floor: truncation toward zero, then
    // reduction modulo 2^32; NaN and infinities give 0.
    static int32_t toInt32(double value);
};
