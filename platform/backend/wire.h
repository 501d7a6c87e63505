#pragma once
// The JSON forms the loopback server and its client exchange: outcomes,
// query conditions and document paths. Both sides read what they receive
// with these and treat anything else as a malformed message.
#include <optional>
#include <string>

#include "platform/backend/backend.h"

namespace backend::wire {

// The header that carries a client's session token.
inline constexpr const char* kSessionHeader = "X-Vesk-Session";
// The header that carries the outcome of a file read (its body is the file).
inline constexpr const char* kOutcomeHeader = "X-Vesk-Outcome";

std::string OutcomeName(Outcome outcome);
std::optional<Outcome> ParseOutcome(const std::string& name);

nlohmann::json ToJson(const QuerySpec& spec);
std::optional<QuerySpec> ParseSpec(const nlohmann::json& json);

// {"collection": ..., "id": ...}; none when either is missing or no text.
std::optional<DocumentPath> ParsePath(const nlohmann::json& json);
nlohmann::json ToJson(const DocumentPath& path);

} // namespace backend::wire
