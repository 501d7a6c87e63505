#pragma once
// Devices of a save transfer, for tests: each has its own save folder and
// its own client session of one store (the in-memory store behind rule
// layers that share one set of transfer rules, or a loopback server's
// client). The connection and the save manager are single, so a test
// switches between devices with Use; a device keeps only its files and its
// session meanwhile, as an app that was closed would.
//
// UploadWithCode runs the old device's real upload with a given code, as
// the code issue does with a new one.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "cloud/connection.h"
#include "cloud/db_schema.h"
#include "core/date_time_utility.h"
#include "platform/backend/backend.h"
#include "platform/engine/engine.h"
#include "platform/os/file_system.h"
#include "save/save_manager_local_save.h"
#include "save/trell_save_data_manager.h"

namespace vesktest {

// Runs the task to its end, stepping frames while it waits.
template <class T>
T Await(engine::Engine& eng, engine::Task<T> task)
{
    for (int i = 0; i < 600 && !task.IsCompleted(); ++i) {
        eng.Step(1.0f / 60);
    }
    EXPECT_TRUE(task.IsCompleted());
    if constexpr (!std::is_void_v<T>) {
        return task.Result();
    }
}

struct TransferDevice {
    std::filesystem::path saves;
    std::shared_ptr<backend::Backend> session;

    std::filesystem::path File(const std::string& base) const
    {
        return saves / (TrellSaveDataManager::GetFileName(base) + TrellSaveDataManager::Data_Extension);
    }
};

// The device's save folder and session become the app's: the records are
// read from its files, nothing of the previous device stays cached.
inline void Use(TransferDevice& device)
{
    std::filesystem::create_directories(device.saves);
    os::FileSystem::SetPersistentDataPath(device.saves.string());
    TrellSaveDataManager::ResetForTesting();
    Trell::ConnectSaveToCloud();
    Connection::SetSessionBackend(device.session);
    TrellSaveDataManager::LoadUserInfo();
    TrellSaveDataManager::Load();
    TrellSaveDataManager::LoadOption();
    TrellSaveDataManager::LoadPermission();
}

// Signs in and registers (or logs in), then writes the user-info file, as
// the app does at start. False when a step failed.
inline bool StartUp(engine::Engine& eng)
{
    bool ok = false;
    Await(eng, Connection::LoginCloud([&ok](const ConnectionResponse&) { ok = true; }, nullptr));
    if (!ok) {
        return false;
    }
    ok = false;
    Await(eng, Connection::CreateUserAndLoginAsync([&ok](const ConnectionResponse&) { ok = true; }, nullptr));
    return ok && TrellSaveDataManager::SaveUserInfo() == TrellSaveDataManager::DataError::NoError;
}

// The device's upload with `code`, issued at `issuedAt` (unix seconds),
// through its session: the id of its transfer entry, none when the upload
// failed or the entry cannot be found.
inline std::optional<std::string> UploadWithCode(engine::Engine& eng, const TransferDevice& device,
                                                 const std::string& code, int64_t issuedAt)
{
    bool ok = false;
    Await(eng,
          Connection::UploadSavefile(
              code, issuedAt, TrellSaveDataManager::GetUploadFilename(),
              [&ok](const ConnectionResponse&) { ok = true; }, nullptr));
    if (!ok) {
        return std::nullopt;
    }
    using Col = DBColumnName::SavedataMigration;
    const backend::QueryResult found = Await(
        eng,
        device.session->Query(DBTableName::SAVEDATA_MIGRATION,
                              {{Col::PREVIOUS_INFOID, TrellSaveDataManager::GetInfoId()}}));
    if (found.outcome != backend::Outcome::Ok || found.documents.size() != 1) {
        return std::nullopt;
    }
    return found.documents.front().first;
}

} // namespace vesktest
