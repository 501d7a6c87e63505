#pragma once
// Indexable lists: what ArrayExtensions and ListExtensions operate on, and the
// operations they share.
//
// An indexable list is anything with a count (`size()`) and items got and set
// by index (`operator[]`): std::vector, std::array, std::deque, std::span, or a
// container of our own. An "array" is an indexable list whose items are
// contiguous (std::vector, std::array, std::span). A list that may be null is
// passed by pointer (nullptr is the null list); a list that must exist is
// passed by reference.
//
// Indexes are `int`, as in the callers' data; an index is valid when it is in
// [0, count).
#include <concepts>
#include <cstddef>
#include <ranges>
#include <utility>

#include "platform/os/random.h"

namespace QX {

template <class L>
concept IndexableList = requires(L& list, std::size_t i)
{
    {
        list.size()
        } -> std::convertible_to<std::size_t>;
    list[i];
};

// An indexable list whose items can be exchanged (not a const one).
template <class L>
concept MutableIndexableList = IndexableList<L> && requires(L& list, std::size_t i)
{
    std::ranges::swap(list[i], list[i]);
};

template <class L>
concept IndexableArray = IndexableList<L> && std::ranges::contiguous_range<L>;

template <class L>
concept MutableIndexableArray = MutableIndexableList<L> && std::ranges::contiguous_range<L>;

namespace detail {

// The type `list[i]` gives: a reference to the item (or a proxy of one).
template <class L>
using ItemRef = decltype(std::declval<L&>()[std::size_t{0}]);

template <IndexableList L>
bool ValidIndex(const L& list, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

template <MutableIndexableList L>
void Exchange(L& list, int a, int b)
{
    std::ranges::swap(list[static_cast<std::size_t>(a)], list[static_cast<std::size_t>(b)]);
}

template <MutableIndexableList L>
bool Swap(L& list, int left, int right)
{
    if (!ValidIndex(list, left) || !ValidIndex(list, right)) {
        return false;
    }
    if (left != right) {
        Exchange(list, left, right);
    }
    return true;
}

// Exchanging neighbours (rather than rotating) keeps this to the one
// operation every indexable list offers.
template <MutableIndexableList L>
bool ToHead(L& list, int from)
{
    if (!ValidIndex(list, from)) {
        return false;
    }
    for (int k = from; k >= 1; --k) {
        Exchange(list, k, k - 1);
    }
    return true;
}

template <MutableIndexableList L>
bool ToTail(L& list, int from)
{
    if (!ValidIndex(list, from)) {
        return false;
    }
    const int last = static_cast<int>(list.size()) - 1;
    for (int k = from; k < last; ++k) {
        Exchange(list, k, k + 1);
    }
    return true;
}

// Fisher-Yates: position i takes an item drawn uniformly from the ones not yet
// placed, [i, n). Every order is equally likely, and a seed of the shared
// generator gives the same order everywhere. Draws n - 1 numbers (none for
// fewer than two items).
template <MutableIndexableList L>
void Shuffle(L& list)
{
    const int n = static_cast<int>(list.size());
    for (int i = 0; i + 1 < n; ++i) {
        const int j = os::Random::Range(i, n);
        if (j != i) {
            Exchange(list, i, j);
        }
    }
}

} // namespace detail
} // namespace QX
