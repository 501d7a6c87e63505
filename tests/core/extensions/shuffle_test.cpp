// Shuffle on arrays and lists: a uniform permutation (Fisher-Yates) drawn from
// the shared generator, so a seed repeats the order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <numeric>
#include <vector>

#include "core/extensions/array_extensions.h"
#include "core/extensions/list_extensions.h"
#include "platform/os/random.h"

namespace {

using QX::ArrayExtensions;
using QX::ListExtensions;
using ::testing::ElementsAre;

std::vector<int> Iota(int n)
{
    std::vector<int> v(static_cast<size_t>(n));
    std::iota(v.begin(), v.end(), 0);
    return v;
}

TEST(ShuffleTest, EveryShuffleIsAPermutationOfTheItems)
{
    os::Random::Seed(7);
    const std::vector<int> original = Iota(10);
    std::vector<int> items = original;
    std::deque<int> list(original.begin(), original.end());
    bool someOrderChanged = false;
    for (int round = 0; round < 200; ++round) {
        ArrayExtensions::Shuffle(items);
        ListExtensions::Shuffle(list);
        someOrderChanged = someOrderChanged || items != original;
        std::vector<int> sorted = items;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, original) << "round " << round;
        std::vector<int> sortedList(list.begin(), list.end());
        std::sort(sortedList.begin(), sortedList.end());
        ASSERT_EQ(sortedList, original) << "round " << round;
    }
    EXPECT_TRUE(someOrderChanged);
}

// Each of the 3! orders of three items must come out about equally often. The
// bound on the chi-square statistic (5 degrees of freedom) is loose: an
// unbiased shuffle stays far below it, while the common faults land far above
// it: drawing from [0, n) at every step gives about 740, drawing from
// [i + 1, n) (only the cyclic orders) gives 120000, no shuffle 300000.
template <class Shuffler>
double ChiSquareOverOrdersOfThree(Shuffler shuffle)
{
    os::Random::Seed(20240601);
    constexpr int kRounds = 60000;
    std::map<std::vector<int>, int> counts;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<int> items{0, 1, 2};
        shuffle(items);
        ++counts[items];
    }
    const double expected = kRounds / 6.0;
    double chiSquare = 0.0;
    std::vector<int> order{0, 1, 2};
    do {
        const double observed = counts[order];
        chiSquare += (observed - expected) * (observed - expected) / expected;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(counts.size(), 6u) << "a shuffle produced something other than an order of the items";
    return chiSquare;
}

TEST(ShuffleTest, AllSixOrdersOfThreeItemsAreEquallyLikely)
{
    EXPECT_LT(ChiSquareOverOrdersOfThree([](std::vector<int>& v) { ArrayExtensions::Shuffle(v); }), 30.0);
    EXPECT_LT(ChiSquareOverOrdersOfThree([](std::vector<int>& v) {
                  std::deque<int> list(v.begin(), v.end());
                  ListExtensions::Shuffle(list);
                  v.assign(list.begin(), list.end());
              }),
              30.0);
}

TEST(ShuffleTest, TheSameSeedGivesTheSameOrder)
{
    os::Random::Seed(99);
    std::vector<int> first = Iota(12);
    ArrayExtensions::Shuffle(first);
    os::Random::Seed(99);
    std::deque<int> second(12);
    std::iota(second.begin(), second.end(), 0);
    ListExtensions::Shuffle(second);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), second.begin(), second.end()));
}

TEST(ShuffleTest, ListsOfFewerThanTwoItemsStayAsTheyAreAndDrawNothing)
{
    os::Random::Seed(5);
    const uint64_t undisturbed = os::Random::NextU64();

    os::Random::Seed(5);
    std::vector<int> none;
    std::vector<int> one{42};
    ArrayExtensions::Shuffle(none);
    ListExtensions::Shuffle(one);
    EXPECT_TRUE(none.empty());
    EXPECT_THAT(one, ElementsAre(42));
    // The shared sequence is where it was, so other draws are not shifted.
    EXPECT_EQ(os::Random::NextU64(), undisturbed);
}

TEST(ShuffleTest, ShuffleReturnsItsSubjectAndTheIfNotNullFormPassesNullThrough)
{
    os::Random::Seed(1);
    std::vector<int> items = Iota(5);
    EXPECT_EQ(&ArrayExtensions::Shuffle(items), &items);
    EXPECT_EQ(&ListExtensions::Shuffle(items), &items);
    EXPECT_EQ(ArrayExtensions::ShuffleIfNotNull(&items), &items);
    EXPECT_EQ(ListExtensions::ShuffleIfNotNull(&items), &items);
    EXPECT_EQ(ArrayExtensions::ShuffleIfNotNull(static_cast<std::vector<int>*>(nullptr)), nullptr);
    EXPECT_EQ(ListExtensions::ShuffleIfNotNull(static_cast<std::deque<int>*>(nullptr)), nullptr);

    std::array<int, 3> fixed{1, 2, 3};
    ArrayExtensions::ShuffleIfNotNull(&fixed);
    std::sort(fixed.begin(), fixed.end());
    EXPECT_THAT(fixed, ElementsAre(1, 2, 3));
}

} // namespace
