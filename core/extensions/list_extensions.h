#pragma once
// ListExtensions: the ArrayExtensions operations on any indexable list (the
// count taking the place of the length), and a loop over the items that may
// stop early. See indexable_list.h for what counts as a list and how null is
// passed.
#include <concepts>
#include <functional>
#include <type_traits>

#include "core/extensions/indexable_list.h"

namespace QX {

class ListExtensions {
public:
    // True when the list is null or holds no item.
    template <IndexableList L>
    static bool IsNullOrEmpty(const L* self)
    {
        return self == nullptr || self->size() == 0;
    }
    template <IndexableList L>
    static bool IsNullOrEmpty(const L& self)
    {
        return self.size() == 0;
    }

    // 0 <= index < count.
    template <IndexableList L>
    static bool ValidIndex(const L& self, int index)
    {
        return detail::ValidIndex(self, index);
    }
    template <IndexableList L>
    static bool ValidIndexIfNotNull(const L* self, int index)
    {
        return self != nullptr && detail::ValidIndex(*self, index);
    }

    // Exchanges the two items; false (and no change) when either index is not
    // valid. The same valid index twice is true and changes nothing.
    template <MutableIndexableList L>
    static bool Swap(L& self, int left, int right)
    {
        return detail::Swap(self, left, right);
    }
    template <MutableIndexableList L>
    static bool SwapIfNotNull(L* self, int left, int right)
    {
        return self != nullptr && detail::Swap(*self, left, right);
    }

    // Moves item `from` to index 0; the items before it move one place towards
    // the tail. False when `from` is not valid.
    template <MutableIndexableList L>
    static bool ToHead(L& self, int from)
    {
        return detail::ToHead(self, from);
    }
    template <MutableIndexableList L>
    static bool ToHeadIfNotNull(L* self, int from)
    {
        return self != nullptr && detail::ToHead(*self, from);
    }

    // Moves item `from` to the last index; the items after it move one place
    // towards the head. False when `from` is not valid.
    template <MutableIndexableList L>
    static bool ToTail(L& self, int from)
    {
        return detail::ToTail(self, from);
    }
    template <MutableIndexableList L>
    static bool ToTailIfNotNull(L* self, int from)
    {
        return self != nullptr && detail::ToTail(*self, from);
    }

    // Reorders the items in place, every order equally likely, drawing from
    // the shared generator (os::Random). Returns the same list.
    template <MutableIndexableList L>
    static L& Shuffle(L& self)
    {
        detail::Shuffle(self);
        return self;
    }
    template <MutableIndexableList L>
    static L* ShuffleIfNotNull(L* self)
    {
        if (self != nullptr) {
            detail::Shuffle(*self);
        }
        return self;
    }

    // Calls `fn` on each item, index 0 upward, reading the count again before
    // each step, so items the callable appends are visited too.
    //   an action (returns void) sees every item;
    //   a predicate (returns bool) stops the loop right after the first item
    //   for which it answers true.
    // The callable receives the item itself, not a copy; if it changes the
    // list's size, that reference may dangle once the change is made (for a
    // std::vector), so read what it needs first.
    template <IndexableList L, class Fn>
    requires std::invocable<Fn&, detail::ItemRef<L>>
    static void ForAction(L& self, Fn&& fn)
    {
        using Result = std::invoke_result_t<Fn&, detail::ItemRef<L>>;
        static_assert(std::is_void_v<Result> || std::is_same_v<Result, bool>,
                      "ForAction takes an action (returning void) or a predicate (returning bool)");
        for (std::size_t i = 0; i < self.size(); ++i) {
            if constexpr (std::is_void_v<Result>) {
                std::invoke(fn, self[i]);
            } else if (std::invoke(fn, self[i])) {
                return;
            }
        }
    }
    // The same on a list that may be null: a null list does nothing.
    template <IndexableList L, class Fn>
    requires std::invocable<Fn&, detail::ItemRef<L>>
    static void ForAction(L* self, Fn&& fn)
    {
        if (self != nullptr) {
            ForAction(*self, fn);
        }
    }
};

} // namespace QX
