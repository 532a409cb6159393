/*
 * Every draw advances one shared engine, seeded from entropy on first use, so reseeding changes
 * the sequence for all callers.
 */
#include "tessary/utility/Random.h"

#include <cmath>
#include <random>

namespace {
std::mt19937_64& engine() {
    static std::mt19937_64 e = [] {
        std::random_device rd;
        std::seed_seq seq{rd(), rd(), rd(), rd()};
        return std::mt19937_64(seq);
    }();
    return e;
}
}  // namespace

// 53 random bits scaled into [0, 1): never 1, unlike some generate_canonical versions.
double Random::random() { return double(engine()() >> 11) * 0x1.0p-53; }

int32_t Random::range(int32_t min, int32_t max) {
    // The bounds become doubles before the subtraction, so the widest span cannot overflow. For 1
    // to 6, a draw of 0.5 gives floor(3.0) + 1 = 4.
    return int32_t(std::floor(random() * (double(max) - double(min) + 1.0)) + double(min));
}

uint32_t Random::rangeUint(uint32_t min, uint32_t max) {
    return uint32_t(std::floor(random() * (double(max) - double(min) + 1.0)) + double(min));
}

double Random::rangeNumber(double min, double max) { return min + random() * std::fabs(max - min); }

void Random::seed(uint64_t value) { engine().seed(value); }

void Random::seedFromEntropy() {
    std::random_device rd;
    std::seed_seq seq{rd(), rd(), rd(), rd()};
    engine().seed(seq);
}
