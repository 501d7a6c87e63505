#pragma once
// The JSON forms the loopback server and its client exchange: outcomes,
// query conditions and document paths. Both sides read what they receive
// with these and treat anything else as a malformed message.
#include <optional>
#include <string>
#include <string_view>

#include "platform/backend/backend.h"

namespace backend::wire {

// The header that carries a client's session token.
inline constexpr const char* kSessionHeader = "X-Vesk-Session";
// The header that carries the outcome of a file read (its body is the file).
inline constexpr const char* kOutcomeHeader = "X-Vesk-Outcome";

// The deepest nesting of arrays and objects a request may hold, and the
// largest JSON body (bytes) the server reads.
inline constexpr size_t kMaxNesting = 32;
inline constexpr size_t kMaxJsonBody = 1 << 20;
// The longest collection name, document id or field name a request may
// name, and the most conditions one query may hold.
inline constexpr size_t kMaxName = 256;
inline constexpr size_t kMaxConditions = 16;

// Whether the JSON text nests arrays and objects at most `limit` deep. A
// scan of the bytes (strings and their escapes skipped), run before the text
// is parsed, so no deep value is ever built, copied or written out.
bool NestingWithin(std::string_view text, size_t limit);

// The request body as a JSON object; none when it is larger than
// kMaxJsonBody, nests deeper than kMaxNesting, does not parse or is no object.
std::optional<nlohmann::json> ParseRequest(std::string_view text);

std::string OutcomeName(Outcome outcome);
std::optional<Outcome> ParseOutcome(const std::string& name);

nlohmann::json ToJson(const QuerySpec& spec);
std::optional<QuerySpec> ParseSpec(const nlohmann::json& json);

// {"collection": ..., "id": ...}; none when either is missing or no text.
std::optional<DocumentPath> ParsePath(const nlohmann::json& json);
nlohmann::json ToJson(const DocumentPath& path);

} // namespace backend::wire
