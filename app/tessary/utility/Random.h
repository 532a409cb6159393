#pragma once
// Inclusive random ranges over one process-wide uniform generator. It is seeded once
// from the system's entropy (so two installations never draw the same ids); the
// headless player fixes the seed to make runs repeatable.
#include <cstdint>

class Random {
public:
    static constexpr const char* VERSION = "1.0.2";

    // Every integer from min to max, both included, equally likely.
    static int32_t range(int32_t min, int32_t max);
    // The same over unsigned 32-bit integers, computed in 64-bit reals.
    static uint32_t rangeUint(uint32_t min, uint32_t max);
    // A real from min up to, not including, max.
    static double rangeNumber(double min, double max);
    // The uniform generator: 0 <= r < 1.
    static double random();

    static void seed(uint64_t value);
    static void seedFromEntropy();
};
