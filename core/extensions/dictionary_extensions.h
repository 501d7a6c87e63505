#pragma once
// DictionaryExtensions: the null-or-empty test and a loop over the entries of
// a dictionary (std::map, std::unordered_map, or anything map-like: key and
// mapped types, empty(), and iteration over key/value pairs).
//
// A dictionary that may be null is passed by pointer (nullptr is the null
// dictionary); one that must exist is passed by reference.
#include <concepts>
#include <functional>
#include <ranges>
#include <utility>

namespace QX {

template <class D>
concept Dictionary = std::ranges::range<D> && requires(D& d)
{
    typename D::key_type;
    typename D::mapped_type;
    {
        d.empty()
        } -> std::convertible_to<bool>;
    std::ranges::begin(d)->first;
    std::ranges::begin(d)->second;
};

namespace detail {
// What `entry.second` gives while iterating D: a reference to the value.
template <class D>
using ValueRef = decltype((std::ranges::begin(std::declval<D&>())->second));
} // namespace detail

class DictionaryExtensions {
public:
    // True when the dictionary is null or holds no entry.
    template <Dictionary D>
    static bool IsNullOrEmpty(const D* self)
    {
        return self == nullptr || self->empty();
    }
    template <Dictionary D>
    static bool IsNullOrEmpty(const D& self)
    {
        return self.empty();
    }

    // Calls action(key, value) for every entry, in the dictionary's own
    // enumeration order (key order for std::map, unspecified but stable for
    // std::unordered_map). The action may change values, but must not add or
    // remove entries.
    template <Dictionary D, class Action>
    requires std::invocable<Action&, const typename D::key_type&, detail::ValueRef<D>>
    static void ForEachAction(D& self, Action&& action)
    {
        for (auto& entry : self) {
            std::invoke(action, entry.first, entry.second);
        }
    }
};

} // namespace QX
