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

} // namespace engine
