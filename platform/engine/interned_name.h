#pragma once
// Interned names: one immortal copy of each distinct text (template
// addresses, cue and sheet names), so that the routines which carry a name
// across frames hold a reference instead of a copy. The first lookup of a
// text stores it; later lookups allocate nothing. Any thread.
#include <string>
#include <string_view>

namespace engine {

// The stored copy of `text`; the reference stays valid for the process's life.
const std::string& InternedName(std::string_view text);

// An interned name kept by a caller that passes it on many times: the lookup
// runs once, when it is made from text; copies are a pointer. A default one
// is the empty name.
class InternedNameRef {
public:
    InternedNameRef() = default;
    explicit InternedNameRef(std::string_view text)
        : m_name(&InternedName(text))
    {
    }
    const std::string& Str() const
    {
        static const std::string empty;
        return m_name != nullptr ? *m_name : empty;
    }
    bool Empty() const { return m_name == nullptr || m_name->empty(); }

private:
    const std::string* m_name = nullptr;
};

} // namespace engine
