#include "platform/os/random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <vector>

namespace {

using os::Random;
using os::Rng;

// Seeds whose first 64-bit draw is all zeros and all ones, found by running
// the generator's first step backwards (xoshiro256** output and splitmix64
// are both invertible). They pin the extreme ends of every range mapping.
constexpr uint64_t kSeedFirstDrawZero = 0xC3910C8D016B07D6ull;
constexpr uint64_t kSeedFirstDrawOnes = 0x1B224C3D76E778F7ull;

TEST(RandomTest, SequenceIsPinnedForEveryPlatform)
{
    // Reference values of xoshiro256** seeded through splitmix64, computed by
    // an independent implementation. A change here breaks recorded runs.
    Rng zero(0);
    EXPECT_EQ(zero.NextU64(), 0x99EC5F36CB75F2B4ull);
    EXPECT_EQ(zero.NextU64(), 0xBF6E1F784956452Aull);
    EXPECT_EQ(zero.NextU64(), 0x1A5F849D4933E6E0ull);
    EXPECT_EQ(zero.NextU64(), 0x6AA594F1262D2D2Cull);
    Rng answer(42);
    EXPECT_EQ(answer.NextU64(), 0x15780B2E0C2EC716ull);
    EXPECT_EQ(answer.NextU64(), 0x6104D9866D113A7Eull);
}

TEST(RandomTest, SameSeedGivesSameSequenceAndReseedRestarts)
{
    Rng a(12345);
    Rng b(12345);
    std::vector<uint64_t> first;
    for (int i = 0; i < 200; ++i) {
        const int kind = i % 4;
        if (kind == 0) {
            first.push_back(a.NextU64());
            EXPECT_EQ(first.back(), b.NextU64());
        } else if (kind == 1) {
            EXPECT_EQ(a.Range(-50, 50), b.Range(-50, 50));
        } else if (kind == 2) {
            EXPECT_EQ(a.Range(-1.0f, 1.0f), b.Range(-1.0f, 1.0f));
        } else {
            EXPECT_EQ(a.Value(), b.Value());
        }
    }
    a.Seed(12345);
    for (int i = 0; i < 200; ++i) {
        const int kind = i % 4;
        if (kind == 0) {
            EXPECT_EQ(a.NextU64(), first[static_cast<size_t>(i / 4)]);
        } else if (kind == 1) {
            a.Range(-50, 50);
        } else if (kind == 2) {
            a.Range(-1.0f, 1.0f);
        } else {
            a.Value();
        }
    }
    Rng other(12346);
    Rng again(12345);
    EXPECT_NE(other.NextU64(), again.NextU64());
}

TEST(RandomTest, SharedGeneratorFollowsItsSeed)
{
    Random::Seed(777);
    EXPECT_EQ(Random::CurrentSeed(), 777u);
    Rng reference(777);
    EXPECT_EQ(Random::NextU64(), reference.NextU64());
    EXPECT_EQ(Random::Range(0, 1000), reference.Range(0, 1000));
    EXPECT_EQ(Random::Range(2.0f, 3.0f), reference.Range(2.0f, 3.0f));
    EXPECT_EQ(Random::Value(), reference.Value());
    Random::Seed(777);
    EXPECT_EQ(Random::NextU64(), Rng(777).NextU64());
}

TEST(RandomTest, IntegerRangeStaysInsideAndReachesEveryValue)
{
    struct Case {
        int min;
        int max;
    };
    for (const Case c : {Case{0, 6}, Case{-3, 4}, Case{0, 1}, Case{INT_MAX - 2, INT_MAX}, Case{INT_MIN, INT_MIN + 3}}) {
        Rng rng(99);
        std::vector<int> hits(static_cast<size_t>(static_cast<int64_t>(c.max) - c.min), 0);
        for (int i = 0; i < 2000; ++i) {
            const int value = rng.Range(c.min, c.max);
            ASSERT_GE(value, c.min);
            ASSERT_LT(value, c.max);
            ++hits[static_cast<size_t>(static_cast<int64_t>(value) - c.min)];
        }
        for (size_t k = 0; k < hits.size(); ++k) {
            EXPECT_GT(hits[k], 0) << "value " << c.min + static_cast<int64_t>(k) << " never drawn";
        }
    }
    Rng wide(5);
    bool sawNegative = false;
    bool sawPositive = false;
    for (int i = 0; i < 1000; ++i) {
        const int value = wide.Range(INT_MIN, INT_MAX);
        ASSERT_LT(value, INT_MAX);
        sawNegative |= value < 0;
        sawPositive |= value > 0;
    }
    EXPECT_TRUE(sawNegative && sawPositive);
}

TEST(RandomTest, IntegerRangeEndsComeFromTheExtremeDraws)
{
    // A width of 16 divides 2^32, so no draw is rejected and the extreme draws
    // map straight onto the two ends.
    EXPECT_EQ(Rng(kSeedFirstDrawZero).Range(-8, 8), -8);
    EXPECT_EQ(Rng(kSeedFirstDrawOnes).Range(-8, 8), 7);
    // With 14 values the all-zero draw lies in the rejected sliver (2^32 mod 14
    // = 4), so the result comes from the next draw.
    Rng rejecting(kSeedFirstDrawZero);
    Rng afterOneDraw(kSeedFirstDrawZero);
    afterOneDraw.NextU64();
    EXPECT_EQ(rejecting.Range(-7, 7), afterOneDraw.Range(-7, 7));
}

TEST(RandomTest, EmptyIntegerRangeGivesMinWithoutDrawing)
{
    Rng rng(3);
    EXPECT_EQ(rng.Range(5, 5), 5);
    EXPECT_EQ(rng.Range(5, 2), 5);
    EXPECT_EQ(rng.Range(INT_MAX, INT_MIN), INT_MAX);
    EXPECT_EQ(rng.NextU64(), Rng(3).NextU64()) << "an empty range must not consume a draw";
    EXPECT_EQ(Random::Range(10, 10), 10);
}

TEST(RandomTest, IntegerRangeIsEvenlySpread)
{
    // 3 does not divide 2^32, so a plain modulo would be biased; with a fixed
    // seed the counts are reproducible and must sit near a third each.
    Rng rng(2024);
    std::array<int, 3> counts{};
    const int draws = 300'000;
    for (int i = 0; i < draws; ++i) {
        ++counts[static_cast<size_t>(rng.Range(0, 3))];
    }
    for (const int count : counts) {
        EXPECT_NEAR(count, draws / 3, draws / 100);
    }
}

TEST(RandomTest, FloatValuesStayInsideTheirInclusiveRange)
{
    Rng rng(8);
    double sum = 0.0;
    const int draws = 20'000;
    for (int i = 0; i < draws; ++i) {
        const float value = rng.Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        sum += value;
        const float ranged = rng.Range(-2.5f, 0.1f);
        ASSERT_GE(ranged, -2.5f);
        ASSERT_LE(ranged, 0.1f);
        const float reversed = rng.Range(3.0f, 1.0f);
        ASSERT_GE(reversed, 1.0f);
        ASSERT_LE(reversed, 3.0f);
    }
    EXPECT_NEAR(sum / draws, 0.5, 0.01);
    EXPECT_EQ(rng.Range(4.25f, 4.25f), 4.25f);
}

TEST(RandomTest, BothFloatEndsCanOccur)
{
    EXPECT_EQ(Rng(kSeedFirstDrawZero).Value(), 0.0f);
    EXPECT_EQ(Rng(kSeedFirstDrawOnes).Value(), 1.0f);
    // Bounds that are not exactly representable apart still come out exactly.
    EXPECT_EQ(Rng(kSeedFirstDrawZero).Range(-0.1f, 0.3f), -0.1f);
    EXPECT_EQ(Rng(kSeedFirstDrawOnes).Range(-0.1f, 0.3f), 0.3f);
    EXPECT_EQ(Rng(kSeedFirstDrawOnes).Range(1e-7f, 123456.7f), 123456.7f);
}

} // namespace
