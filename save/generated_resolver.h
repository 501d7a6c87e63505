#pragma once
// Hands out the formatter of each type of the save record family.
#include <cstddef>
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "save/formatter_core.h"

namespace Trell::Resolvers {

// The table from type to formatter number, and the formatter made for a
// number. 40 entries: the 28 records, the two enumerations, and the arrays,
// maps and lists that records hold.
class GeneratedResolverGetFormatterHelper {
public:
    // Filled once, on first use.
    static const std::unordered_map<std::type_index, int>& lookup();
    // A new formatter for the type; null for a type not in the table.
    static std::unique_ptr<Formatters::IMessagePackFormatterBase> GetFormatter(std::type_index type);
};

class GeneratedResolver {
public:
    // The one resolver object.
    static const GeneratedResolver Instance;

    // The formatter for T, made on the first request for T and kept for the
    // app's life; null when the family has none for T (integers, booleans,
    // strings and grid cells are written directly by their codecs).
    template <class T>
    const Formatters::IMessagePackFormatter<T>* GetFormatter() const
    {
        return static_cast<const Formatters::IMessagePackFormatter<T>*>(Find(typeid(T)));
    }

private:
    GeneratedResolver() = default;
    // Only ever returns a formatter whose Type() is `type`.
    const Formatters::IMessagePackFormatterBase* Find(std::type_index type) const;
};

} // namespace Trell::Resolvers
