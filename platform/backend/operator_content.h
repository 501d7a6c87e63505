#pragma once
// The operators' content: the documents of the collections players only
// read (game information, maintenance, line-ups, packs, artist events,
// concerts, login bonuses, comebacks) and the operators' mails. Each
// document is checked against what the game relies on before anything is
// written, and a store receives the whole set once, at its first start,
// in one transaction: a store holds all of it or none of it.
//
// The content file is one JSON object: collection name -> list of
// documents. Document ids are "<collection>-<position from 1, 4 digits>",
// so the documents of a collection keep the file's order in queries.
#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/backend/backend.h"

namespace backend {

// The collections an operator writes (content and mails).
bool IsOperatorCollection(const std::string& collection);

// The first problem of one document of the collection, or none.
std::optional<std::string> ValidateOperatorDocument(const std::string& collection, const Document& document);
// The first problem of a whole content set ("collection[index]: ..."), or none.
std::optional<std::string> ValidateOperatorContent(const nlohmann::json& content);

struct SeedResult {
    enum class Outcome {
        // The set was written now.
        Loaded,
        // The store had received a set before; nothing was written.
        AlreadyLoaded,
        // Nothing was written (see error).
        Failed,
    };
    Outcome outcome = Outcome::Failed;
    size_t documents = 0;
    std::string error;
};

// Checks the set, then writes it unless the store already received one.
engine::Task<SeedResult> SeedOperatorContent(Backend& store, nlohmann::json content);
// The same for a store that answers within the call (the embedded and the
// in-memory stores); Failed when it did not.
SeedResult SeedOperatorContentNow(Backend& store, const nlohmann::json& content);
// Reads the content file, then seeds as above: what a store's start-up calls.
SeedResult LoadOperatorContentFile(Backend& store, const std::string& path);

} // namespace backend
