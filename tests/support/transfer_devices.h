#pragma once
// Devices of a save transfer, for tests: each has its own save folder and
// its own client session of one store (the in-memory store behind rule
// layers that share one set of transfer rules, or a loopback server's
// client). The connection and the save manager are single, so a test
// switches between devices with Use; a device keeps only its files and its
// session meanwhile, as an app that was closed would.
//
// SendSide writes what the old device's upload leaves in the cloud: its
// save files under "<public id>_<local file name>" and its transfer entry
// with a code, field for field.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "cloud/connection.h"
#include "cloud/db_schema.h"
#include "core/date_time_utility.h"
#include "data/save/save_manager_local_save.h"
#include "data/save/trell_save_data_manager.h"
#include "platform/backend/backend.h"
#include "platform/engine/engine.h"
#include "platform/os/file_system.h"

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

// What the old device's upload with a code leaves in the cloud, written
// through its own session: each of its four files that exists under its
// storage name, then its transfer entry. False when the store refused.
inline bool SendSide(engine::Engine& eng, const TransferDevice& device, const std::string& code, int64_t issuedAt,
                     int birthday, int rank, const std::string& entryId)
{
    using Col = DBColumnName::SavedataMigration;
    const int32_t infoId = TrellSaveDataManager::GetInfoId();
    nlohmann::json entry = nlohmann::json::object();
    const std::pair<const char*, const std::string*> files[] = {
        {Col::SAVEFILE_NAME, &TrellSaveDataManager::SaveName},
        {Col::OPTION_SAVEFILE_NAME, &TrellSaveDataManager::OptionName},
        {Col::PERMISSION_SAVEFILE_NAME, &TrellSaveDataManager::PermissionName},
        {Col::KPI_SAVEFILE_NAME, &TrellSaveDataManager::KPIName}};
    for (const auto& [field, base] : files) {
        const std::string local = TrellSaveDataManager::GetFileName(*base) + TrellSaveDataManager::Data_Extension;
        const auto bytes = os::FileSystem::ReadAllBytes((device.saves / local).string());
        if (!bytes) {
            entry[field] = "";
            continue;
        }
        const std::string stored = std::to_string(infoId) + "_" + local;
        if (Await(eng, device.session->PutFile(stored, *bytes)) != backend::Outcome::Ok) {
            return false;
        }
        entry[field] = stored;
    }
    entry[Col::PREVIOUS_USER_NAME] = TrellSaveDataManager::GetGUID().value_or("");
    entry[Col::PREVIOUS_UUID] = Connection::GetUUID();
    entry[Col::PREVIOUS_INFOID] = infoId;
    entry[Col::PREVIOUS_BIRTHDAY] = birthday;
    entry[Col::PREVIOUS_RANK] = rank;
    entry[Col::UPLOAD_APP_VER] = Const::APP_VER;
    entry[Col::MIGRATION_CODE] = code;
    entry[Col::MIGRATE_COMPLETE] = Const::Migrate::MIGRATED_NON;
    entry[Col::CODE_GENERATE_TIME] = issuedAt;
    return Await(eng, device.session->Set({DBTableName::SAVEDATA_MIGRATION, entryId}, entry)) == backend::Outcome::Ok;
}

} // namespace vesktest
