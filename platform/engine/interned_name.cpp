#include "platform/engine/interned_name.h"

#include <functional>
#include <mutex>
#include <unordered_set>

namespace engine {
namespace {

struct InternedNameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
};

struct InternedNameTable {
    std::mutex lock;
    // Nodes never move, so a stored name keeps its address.
    std::unordered_set<std::string, InternedNameHash, std::equal_to<>> names;
};

// Never freed: names may be read during static destruction.
InternedNameTable& InternedNames()
{
    static InternedNameTable* table = new InternedNameTable();
    return *table;
}

} // namespace

const std::string& InternedName(std::string_view text)
{
    InternedNameTable& t = InternedNames();
    const std::lock_guard guard(t.lock);
    auto it = t.names.find(text);
    if (it == t.names.end()) {
        it = t.names.emplace(text).first;
    }
    return *it;
}

} // namespace engine
