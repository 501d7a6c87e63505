// ArrayExtensions and ListExtensions: index checks, exchanges, moves to the
// ends and ForAction. Every case runs on an array (std::vector), a list that
// is not contiguous (std::deque) and through the IfNotNull forms.
#include "core/extensions/array_extensions.h"
#include "core/extensions/list_extensions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace {

using QX::ArrayExtensions;
using QX::ListExtensions;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Builds a string from any container of characters with begin and end, so that a vector and a
// deque can be compared with the same expected text. An empty container gives an empty string.
template <class C>
std::string Text(const C& items)
{
    return std::string(items.begin(), items.end());
}

// The five ways to reach one operation; each must give the same answer and
// leave the same items.
struct Forms {
    // The callables are stored by position: the tests fill this struct with a braced list, so the
    // order of the members must match the order of the lambdas there.
    std::function<bool(std::vector<char>&)> array;
    std::function<bool(std::vector<char>*)> arrayIfNotNull;
    std::function<bool(std::deque<char>&)> list;
    std::function<bool(std::deque<char>*)> listIfNotNull;
};

// Runs one operation through each form on its own fresh copy of `before`, then checks both the
// returned flag and the resulting items. The copies matter because the operations change their
// container; a shared one would hand the second form the result of the first.
void ExpectAllForms(const Forms& forms, const std::string& before, bool ok, const std::string& after)
{
    SCOPED_TRACE("on [" + before + "]");
    {
        std::vector<char> v(before.begin(), before.end());
        EXPECT_EQ(forms.array(v), ok);
        EXPECT_EQ(Text(v), after) << "ArrayExtensions";
    }
    {
        std::vector<char> v(before.begin(), before.end());
        EXPECT_EQ(forms.arrayIfNotNull(&v), ok);
        EXPECT_EQ(Text(v), after) << "ArrayExtensions IfNotNull";
    }
    {
        std::deque<char> d(before.begin(), before.end());
        EXPECT_EQ(forms.list(d), ok);
        EXPECT_EQ(Text(d), after) << "ListExtensions";
    }
    {
        std::deque<char> d(before.begin(), before.end());
        EXPECT_EQ(forms.listIfNotNull(&d), ok);
        EXPECT_EQ(Text(d), after) << "ListExtensions IfNotNull";
    }
    // The pointer forms must refuse a null container whatever `ok` says, so these checks also run
    // for the cases whose indexes would be valid on a real container.
    EXPECT_FALSE(forms.arrayIfNotNull(nullptr));
    EXPECT_FALSE(forms.listIfNotNull(nullptr));
}

// One exchange with its expected outcome. When `ok` is false, `after` repeats `before`, which is
// how a refused call is shown to leave the items alone.
struct SwapCase {
    std::string before;
    int left;
    int right;
    bool ok;
    std::string after;
};

TEST(ListExtensionsTest, SwapExchangesTwoValidIndexesAndRefusesAnyOther)
{
    // The last case has equal indexes on an empty container and must still be refused: 0 is not
    // below a count of 0. An early return of true for left == right, placed ahead of the range
    // check, would break it.
    const SwapCase cases[] = {
        {"abc", 0, 2, true, "cba"},   {"abc", 2, 0, true, "cba"},
        {"abc", 2, 2, true, "abc"},  // the same index: true, nothing moves
        {"abc", 0, 3, false, "abc"}, // one index past the end: nothing moves
        {"abc", -1, 1, false, "abc"}, {"", 0, 0, false, ""},
    };
    for (const SwapCase& c : cases) {
        SCOPED_TRACE("Swap(" + std::to_string(c.left) + ", " + std::to_string(c.right) + ")");
        // Plain int copies let the [=] lambdas hold just two numbers each, rather than a copy of
        // the whole case with its strings.
        const int l = c.left;
        const int r = c.right;
        ExpectAllForms({[=](std::vector<char>& v) { return ArrayExtensions::Swap(v, l, r); },
                        [=](std::vector<char>* v) { return ArrayExtensions::SwapIfNotNull(v, l, r); },
                        [=](std::deque<char>& d) { return ListExtensions::Swap(d, l, r); },
                        [=](std::deque<char>* d) { return ListExtensions::SwapIfNotNull(d, l, r); }},
                       c.before, c.ok, c.after);
    }
}

// One move to either end, shared by the head and the tail test. As with swaps, a refused move
// expects `after` to equal `before`.
struct MoveCase {
    std::string before;
    int from;
    bool ok;
    std::string after;
};

TEST(ListExtensionsTest, ToHeadMovesOneItemToTheFrontAndShiftsThoseBeforeIt)
{
    // Moving index 2 of "abcd" takes out c and pushes a and b one place to the right, giving
    // "cabd"; d stays. A plain exchange with the first item would give "cbad" instead, so the
    // relative order of the other items is tested too. Index 0 succeeds without changing anything.
    const MoveCase cases[] = {
        {"abcd", 2, true, "cabd"},   {"abcd", 3, true, "dabc"},
        {"abcd", 0, true, "abcd"},   {"abcd", 4, false, "abcd"}, // `from` equal to the count
        {"abcd", -1, false, "abcd"}, {"a", 0, true, "a"},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE("ToHead(" + std::to_string(c.from) + ")");
        const int f = c.from;
        ExpectAllForms({[=](std::vector<char>& v) { return ArrayExtensions::ToHead(v, f); },
                        [=](std::vector<char>* v) { return ArrayExtensions::ToHeadIfNotNull(v, f); },
                        [=](std::deque<char>& d) { return ListExtensions::ToHead(d, f); },
                        [=](std::deque<char>* d) { return ListExtensions::ToHeadIfNotNull(d, f); }},
                       c.before, c.ok, c.after);
    }
}

TEST(ListExtensionsTest, ToTailMovesOneItemToTheEndAndShiftsThoseAfterIt)
{
    // Moving index 1 of "abcd" takes out b, and c and d close the gap to the left, giving "acdb".
    // The last index, 3, is already at the end, so the call succeeds and the text is unchanged,
    // while 4 equals the count and is refused.
    const MoveCase cases[] = {
        {"abcd", 1, true, "acdb"},  {"abcd", 0, true, "bcda"},   {"abcd", 3, true, "abcd"},
        {"abcd", 4, false, "abcd"}, {"abcd", -1, false, "abcd"},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE("ToTail(" + std::to_string(c.from) + ")");
        const int f = c.from;
        ExpectAllForms({[=](std::vector<char>& v) { return ArrayExtensions::ToTail(v, f); },
                        [=](std::vector<char>* v) { return ArrayExtensions::ToTailIfNotNull(v, f); },
                        [=](std::deque<char>& d) { return ListExtensions::ToTail(d, f); },
                        [=](std::deque<char>* d) { return ListExtensions::ToTailIfNotNull(d, f); }},
                       c.before, c.ok, c.after);
    }
}

TEST(ListExtensionsTest, ValidIndexIsZeroUpToTheCountExclusive)
{
    const std::vector<int> three{1, 2, 3};
    const std::deque<int> threeList{1, 2, 3};
    // With three items the valid indexes run from 0 to 2. The pairs test both sides of each limit,
    // -1 and 0, then 2 and 3, and add one index far beyond the count that still fits in an int.
    const std::pair<int, bool> cases[] = {{-1, false}, {0, true}, {2, true}, {3, false}, {1 << 30, false}};
    for (const auto& [index, valid] : cases) {
        SCOPED_TRACE(index);
        EXPECT_EQ(ArrayExtensions::ValidIndex(three, index), valid);
        EXPECT_EQ(ArrayExtensions::ValidIndexIfNotNull(&three, index), valid);
        EXPECT_EQ(ListExtensions::ValidIndex(threeList, index), valid);
        EXPECT_EQ(ListExtensions::ValidIndexIfNotNull(&threeList, index), valid);
    }
    // Index 0 would be valid for the three-item lists above, so here the false answer can come
    // only from the null pointer.
    EXPECT_FALSE(ArrayExtensions::ValidIndexIfNotNull(static_cast<const std::vector<int>*>(nullptr), 0));
    EXPECT_FALSE(ListExtensions::ValidIndexIfNotNull(static_cast<const std::deque<int>*>(nullptr), 0));
}

TEST(ListExtensionsTest, IsNullOrEmptyCountsTheItems)
{
    const std::vector<int> none;
    const std::vector<int> one{7};
    // A std::array of length zero has its count fixed by its type, which checks that emptiness is
    // read from the container's size and not from something particular to vectors.
    const std::array<int, 0> fixedNone{};
    EXPECT_TRUE(ArrayExtensions::IsNullOrEmpty(static_cast<const std::vector<int>*>(nullptr)));
    EXPECT_TRUE(ArrayExtensions::IsNullOrEmpty(&none));
    EXPECT_TRUE(ArrayExtensions::IsNullOrEmpty(none));
    EXPECT_TRUE(ArrayExtensions::IsNullOrEmpty(fixedNone));
    EXPECT_FALSE(ArrayExtensions::IsNullOrEmpty(&one));
    EXPECT_FALSE(ArrayExtensions::IsNullOrEmpty(one));
    EXPECT_TRUE(ListExtensions::IsNullOrEmpty(static_cast<const std::deque<int>*>(nullptr)));
    EXPECT_TRUE(ListExtensions::IsNullOrEmpty(std::deque<int>{}));
    // The list form is given a vector here, so it must accept contiguous containers as well as the
    // deque.
    EXPECT_FALSE(ListExtensions::IsNullOrEmpty(one));
}

TEST(ListExtensionsTest, OtherIndexableListsWork)
{
    // Fixed arrays and views are arrays too: the operations act on the
    // viewed items.
    std::array<int, 4> fixed{1, 2, 3, 4};
    // The first item goes to the end and the rest shift left by one, so 1, 2, 3, 4 becomes 2, 3,
    // 4, 1 inside the fixed array, whose length cannot change.
    EXPECT_TRUE(ArrayExtensions::ToTail(fixed, 0));
    EXPECT_THAT(fixed, ElementsAre(2, 3, 4, 1));
    std::vector<int> backing{1, 2, 3, 4};
    // The span owns no items; it refers to the storage of `backing`. The result is therefore read
    // from the vector, which must not reallocate while the view is in use.
    std::span<int> view(backing);
    EXPECT_TRUE(ArrayExtensions::Swap(view, 0, 3));
    EXPECT_THAT(backing, ElementsAre(4, 2, 3, 1));
}

// ---- ForAction ---------------------------------------------------------------------

struct PredicateCase {
    // `visited` includes the item that made the predicate true, because the predicate has to see
    // an item before it can stop the loop.
    std::string items;
    char stopAt;
    std::string visited;
};

TEST(ListExtensionsTest, ForActionWithAPredicateStopsRightAfterTheFirstTrue)
{
    const PredicateCase cases[] = {
        {"abc", 'b', "ab"},  {"abc", 'a', "a"}, {"abc", 'c', "abc"}, {"abc", 'z', "abc"}, // never true: every item
        {"abcb", 'b', "ab"},                                                              // only the first true counts
        {"", 'a', ""},
    };
    for (const PredicateCase& c : cases) {
        SCOPED_TRACE(c.items + " stopping at " + c.stopAt);
        std::deque<char> list(c.items.begin(), c.items.end());
        std::string visited;
        // Returning a bool is what makes this lambda a predicate. It records the item first and
        // answers afterwards, so for "abcb" with 'b' the text grows to "ab" and the second b is
        // not reached.
        ListExtensions::ForAction(list, [&](char item) {
            visited += item;
            return item == c.stopAt;
        });
        EXPECT_EQ(visited, c.visited);
    }
}

TEST(ListExtensionsTest, ForActionWithAnActionVisitsEveryItemInOrderAndMayChangeThem)
{
    std::vector<int> list{1, 2, 3};
    std::vector<int> seen;
    // This lambda returns nothing, so the loop has no stop signal and runs to the end. It stores
    // the item before multiplying it, which is why `seen` holds the old values and `list` the new
    // ones.
    ListExtensions::ForAction(list, [&](int& item) {
        seen.push_back(item);
        item *= 10;
    });
    EXPECT_THAT(seen, ElementsAre(1, 2, 3));
    EXPECT_THAT(list, ElementsAre(10, 20, 30));
}

TEST(ListExtensionsTest, ForActionReadsTheCountBeforeEveryStep)
{
    // Items appended by the action are visited; items removed are not.
    std::vector<int> growing{0};
    std::vector<int> seen;
    // The list starts with one item, and each of the first three steps appends the next number: 0
    // adds 1, 1 adds 2, 2 adds 3. At 3 the size is already 4, so nothing is added and the loop
    // ends. A count taken once at the start would have visited 0 alone.
    ListExtensions::ForAction(growing, [&](int& item) {
        const int value = item; // read before the list may reallocate
        seen.push_back(value);
        // This limit is what ends the loop; an action that appended on every step would keep the
        // count ahead of the index.
        if (growing.size() < 4) {
            growing.push_back(value + 1);
        }
    });
    EXPECT_THAT(seen, ElementsAre(0, 1, 2, 3));

    std::vector<int> shrinking{1, 2, 3, 4};
    seen.clear();
    // After 1 is visited three items remain, and after 2 is visited two remain, so index 2 is no
    // longer below the count and the loop stops. With the starting count of 4 it would go on to
    // read removed items. The item is recorded before pop_back, while its reference is certainly
    // valid.
    ListExtensions::ForAction(shrinking, [&](int& item) {
        seen.push_back(item);
        shrinking.pop_back();
    });
    EXPECT_THAT(seen, ElementsAre(1, 2));
}

TEST(ListExtensionsTest, ForActionOnANullListDoesNothing)
{
    int calls = 0;
    // Both kinds of callback are tried on a null list, first an action without a result and then a
    // predicate. Either one would raise `calls` if it ran even once.
    ListExtensions::ForAction(static_cast<std::vector<int>*>(nullptr), [&](int) { ++calls; });
    ListExtensions::ForAction(static_cast<std::deque<int>*>(nullptr), [&](int) { return ++calls > 0; });
    EXPECT_EQ(calls, 0);

    std::vector<int> list{5, 6};
    std::vector<int> seen;
    // The same pointer form, given a real list, visits its items in order, so the pointer overload
    // does more than ignore its input.
    ListExtensions::ForAction(&list, [&](int item) { seen.push_back(item); });
    EXPECT_THAT(seen, ElementsAre(5, 6));
}

TEST(ListExtensionsTest, ForActionOnAnEmptyListCallsNothing)
{
    // The list is const and the lambda takes its item by value, so the loop must also work where
    // items cannot be changed.
    const std::vector<int> empty;
    std::vector<int> seen;
    ListExtensions::ForAction(empty, [&](int item) { seen.push_back(item); });
    EXPECT_THAT(seen, IsEmpty());
}

} // namespace
