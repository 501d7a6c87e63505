#pragma once
// ArrayExtensions: index checks, exchanges, moves to either end and shuffles
// on arrays (contiguous indexable lists: std::vector, std::array, std::span).
// See indexable_list.h for what counts as an array and how null is passed.
//
// The IfNotNull forms take the array by pointer and answer false (or return
// the null array unchanged) when it is null; the plain forms take a reference.
#include "core/extensions/indexable_list.h"

namespace QX {

class ArrayExtensions {
public:
    // True when the array is null or holds no item.
    template <IndexableArray A>
    static bool IsNullOrEmpty(const A* self)
    {
        return self == nullptr || self->size() == 0;
    }
    template <IndexableArray A>
    static bool IsNullOrEmpty(const A& self)
    {
        return self.size() == 0;
    }

    // 0 <= index < length.
    template <IndexableArray A>
    static bool ValidIndex(const A& self, int index)
    {
        return detail::ValidIndex(self, index);
    }
    template <IndexableArray A>
    static bool ValidIndexIfNotNull(const A* self, int index)
    {
        return self != nullptr && detail::ValidIndex(*self, index);
    }

    // Exchanges the two items; false (and no change) when either index is not
    // valid. The same valid index twice is true and changes nothing.
    template <MutableIndexableArray A>
    static bool Swap(A& self, int left, int right)
    {
        return detail::Swap(self, left, right);
    }
    template <MutableIndexableArray A>
    static bool SwapIfNotNull(A* self, int left, int right)
    {
        return self != nullptr && detail::Swap(*self, left, right);
    }

    // Moves item `from` to index 0; the items before it move one place towards
    // the tail. False when `from` is not valid.
    template <MutableIndexableArray A>
    static bool ToHead(A& self, int from)
    {
        return detail::ToHead(self, from);
    }
    template <MutableIndexableArray A>
    static bool ToHeadIfNotNull(A* self, int from)
    {
        return self != nullptr && detail::ToHead(*self, from);
    }

    // Moves item `from` to the last index; the items after it move one place
    // towards the head. False when `from` is not valid.
    template <MutableIndexableArray A>
    static bool ToTail(A& self, int from)
    {
        return detail::ToTail(self, from);
    }
    template <MutableIndexableArray A>
    static bool ToTailIfNotNull(A* self, int from)
    {
        return self != nullptr && detail::ToTail(*self, from);
    }

    // Reorders the items in place, every order equally likely, drawing from
    // the shared generator (os::Random). Returns the same array.
    template <MutableIndexableArray A>
    static A& Shuffle(A& self)
    {
        detail::Shuffle(self);
        return self;
    }
    template <MutableIndexableArray A>
    static A* ShuffleIfNotNull(A* self)
    {
        if (self != nullptr) {
            detail::Shuffle(*self);
        }
        return self;
    }
};

} // namespace QX
