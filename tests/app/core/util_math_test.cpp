// Number helpers and the inclusive random ranges built on the shared generator.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <vector>

#include "common/MyUtil.h"
#include "tessary/utility/MathF.h"
#include "tessary/utility/Random.h"

namespace {

TEST(UtilMathF, FloorIsTheLargestIntegerNotAbove) {
    const std::pair<double, int32_t> cases[] = {
        {-1.5, -2},           {-1, -1}, {-0.1, -1}, {0, 0}, {1.9, 1}, {2147483647.5, 2147483647},
        {-2147483648.0, INT32_MIN},
        // Outside the 32-bit range the value wraps instead of overflowing.
        {4294967301.0, 5},    {NAN, 0}, {INFINITY, 0},
    };
    for (const auto& [v, expected] : cases) EXPECT_EQ(MathF::floor(v), expected) << v;
}

TEST(UtilMathF, PowIsOneForEveryExponentUpToZero) {
    EXPECT_EQ(MathF::pow(2, 0), 1);
    EXPECT_EQ(MathF::pow(2, -3), 1);
    EXPECT_EQ(MathF::pow(2, 10), 1024);
    EXPECT_EQ(MathF::pow(-0.5, 3), -0.125);
    EXPECT_EQ(MathF::abs(-3.5), 3.5);
    EXPECT_EQ(MathF::abs(2), 2);
}

// Every generator form must reach both ends of its range equally often and never
// step outside it (an off-by-one shows as a missing end or an extra value).
template <class Draw>
void expectUniformOverOneToFour(Draw draw) {
    Random::seed(12345);
    std::map<int64_t, int> counts;
    const int n = 40000;
    for (int i = 0; i < n; ++i) ++counts[draw()];
    ASSERT_EQ(counts.size(), 4u);
    for (const auto& [value, count] : counts) {
        EXPECT_GE(value, 1);
        EXPECT_LE(value, 4);
        EXPECT_NEAR(count, n / 4, n / 40) << "value " << value;
    }
}

TEST(UtilRandom, RangesIncludeBothEndsEquallyOften) {
    expectUniformOverOneToFour([] { return Random::range(1, 4); });
    expectUniformOverOneToFour([] { return MathF::random(1, 4); });
    expectUniformOverOneToFour([] { return MyUtil::xGetRandom(1, 4); });
    expectUniformOverOneToFour([] { return int64_t(Random::rangeUint(1, 4)); });
}

TEST(UtilRandom, DegenerateAndFullRanges) {
    Random::seed(7);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(Random::range(1, 1), 1);
        EXPECT_EQ(MyUtil::xGetRandom(5, 5), 5);
        EXPECT_NE(Random::rangeUint(1, 4294967295u), 0u);
        int32_t r = Random::range(1, 99999);
        EXPECT_GE(r, 1);
        EXPECT_LE(r, 99999);
    }
}

}  // namespace

TEST(UtilRandom, AFixedSeedRepeatsAndFreshEntropyDoesNot) {
    auto draw = [] {
        std::vector<uint32_t> v;
        for (int i = 0; i < 8; ++i) v.push_back(Random::rangeUint(1, 4294967295u));
        return v;
    };
    Random::seed(42);
    auto a = draw();
    Random::seed(42);
    EXPECT_EQ(draw(), a) << "the headless player's seed makes runs repeatable";
    Random::seedFromEntropy();
    auto b = draw();
    Random::seedFromEntropy();
    EXPECT_NE(draw(), b) << "two installations do not draw the same ids";
}
