#pragma once
// The cloud connection over its in-memory store, for tests: a fresh store
// holding the test player (the session signed in as it), the save manager
// wired in as the app wires it, and direct access to what the store holds.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cloud/connection.h"
#include "cloud/user_status.h"
#include "platform/backend/in_memory_backend.h"
#include "save/save_manager_local_save.h"
#include "save/trell_save_data_manager.h"

namespace vesktest {

// Starts the connection afresh and installs the save manager's side.
inline void ResetCloud()
{
    Connection::ResetForTesting();
    Trell::ConnectSaveToCloud();
}

// The in-memory store the connection uses.
inline backend::InMemoryBackend& CloudStore() { return dynamic_cast<backend::InMemoryBackend&>(Connection::Store()); }

// The player's status document as the store holds it.
inline const nlohmann::json& StatusDocument()
{
    static const nlohmann::json none;
    const auto* doc = CloudStore().Find(Connection::StatusDocumentPath());
    return doc ? *doc : none;
}

// The document as the signed-in player's: its owner is the stored one's.
inline nlohmann::json OwnedByThePlayer(nlohmann::json document)
{
    const auto* held = CloudStore().Find(Connection::StatusDocumentPath());
    document["user_uuid"] = held ? held->value("user_uuid", 0) : Connection::TEST_PLAYER_UUID;
    return document;
}

// Replaces the player's fields of its status document in the store and has
// the connection read it; false (nothing changed) when it does not parse.
inline bool SetStatusDocument(const nlohmann::json& document)
{
    if (!UserStatus::Validate(document)) {
        return false;
    }
    CloudStore().Put(Connection::StatusDocumentPath(), OwnedByThePlayer(document));
    auto read = Connection::ReadUserStatus();
    return read.IsCompleted() && read.Result().code == ConnectionErrorCode::Success;
}

// The save holds the test player's account and public id, and the
// connection has logged in to it (its account and player number cached).
inline void LogInAsTheTestPlayer()
{
    TrellSaveDataManager::SetGUID(std::string(Connection::TEST_PLAYER_NAME));
    TrellSaveDataManager::SetInfoId(Connection::TEST_PLAYER_UUID);
    auto login = Connection::UserLoginAsyncProc(Connection::TEST_PLAYER_NAME);
    ASSERT_TRUE(login.IsCompleted());
    ASSERT_EQ(login.Result().code, ConnectionErrorCode::Success);
}

// The next `count` status writes fail as a store that does not answer.
inline void FailNextWrites(int count)
{
    CloudStore().FailNext(backend::InMemoryBackend::Kind::Write, count, backend::Outcome::Unavailable);
}

} // namespace vesktest
