// The receiving side of the save transfer: the code check, and the migration
// that takes another device's save over.
//
//   1. Helpers: responses, the answer routing, the entry query
//   2. The code check
//   3. The migration's steps: download, take-over, fresh log-in, completion
//   4. The migration
//   5. A transfer cut short (see cloud/transfer_resume.h)
//
// The store answers a code check only for the exact (public id, code) pair,
// rate-limits it per caller and per target, and opens a short claim on the
// entry; its one take-over operation (backend::Backend::CompleteTransfer)
// then re-points the account, records the old account as transferred and
// marks the entry complete at once, re-checking the entry at that moment.
// The steps below keep their names and their failure codes, but the three
// cloud writes are that single operation. Downloads go to temporary files,
// each checked as its own record, and replace the device's files only once
// the take-over has succeeded, so a transfer that fails before it leaves
// both devices as they were. A marker written before the take-over lets the
// next start finish a transfer the app's end cut short after it.
#include <charconv>
#include <exception>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "cloud/cloud_document.h"
#include "cloud/connection.h"
#include "cloud/connection_state.h"
#include "cloud/content_common.h"
#include "cloud/db_schema.h"
#include "cloud/transfer_resume.h"
#include "core/const.h"
#include "core/date_time_utility.h"
#include "platform/engine/log.h"
#include "platform/os/checked_file.h"
#include "platform/os/file_system.h"

namespace {

// ================================================================ 1. Helpers

using MigrationCol = DBColumnName::SavedataMigration;
using MigrationCheck = Const::MigrateCheckResponse;
using Location = NetworkErrorCode::Location;
using Reason = NetworkErrorCode::Reason;
using TransferFile = cloud::LocalSave::TransferFile;

cloud::detail::ConnectionState& MigrationS() { return cloud::detail::StatusState(); }

NetworkResponse MigrationFailed(ConnectionErrorCode code, Location location, Reason reason)
{
    return NetworkResponse{code, NetworkErrorCode::Cause::OTHER, location, reason, {}};
}

NetworkResponse Answer(ConnectionErrorCode code, std::map<std::string, std::string> results)
{
    NetworkResponse r;
    r.ErrorCode = code;
    r.ResponseList = std::move(results);
    return r;
}

NetworkResponse CheckAnswer(std::string_view checkCode)
{
    return Answer(ConnectionErrorCode::Failure, {{std::string(MigrationCheck::CHECK_CODE), std::string(checkCode)}});
}

// A transfer step's answer by its code (the upload routes its own).
void Route(const NetworkResponse& response, const ConnectionCallback& successCallback,
           const ConnectionCallback& failureCallback)
{
    switch (response.ErrorCode) {
    case ConnectionErrorCode::Success:
        cloud::detail::Call(successCallback, ConnectionResponse{ConnectionErrorCode::Success, response.ResponseList});
        return;
    case ConnectionErrorCode::Maintenance: Connection::ShowMaintenanceReturnaDialog(); return;
    case ConnectionErrorCode::UserMigrated: Connection::ShowMigratedDialog(); return;
    case ConnectionErrorCode::FailureErrorCode: Connection::ShowMigrateNetworkErrorDialog(response); return;
    default:
        cloud::detail::Call(failureCallback, ConnectionResponse{ConnectionErrorCode::Failure, response.ResponseList});
        return;
    }
}

// A decimal 32-bit signed number and nothing else.
std::optional<int32_t> ParseInfoId(const std::string& text)
{
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// The maintenance gate, then the migration gate, as a transfer step sees
// them; none when both pass.
engine::Task<std::optional<NetworkResponse>> TransferGates(Location location)
{
    auto maintenance = Connection::IsMaintenance();
    const ConnectionErrorCode window = co_await maintenance;
    if (window == ConnectionErrorCode::Maintenance) {
        co_return MigrationFailed(ConnectionErrorCode::Maintenance, location, Reason::MAINTENANCE_CHECK);
    }
    if (window != ConnectionErrorCode::Success) {
        co_return MigrationFailed(ConnectionErrorCode::FailureErrorCode, location, Reason::MAINTENANCE_CHECK);
    }
    auto migrate = Connection::CheckMigrate();
    const MigrateErrorCode account = co_await migrate;
    if (account == MigrateErrorCode::Migrated) {
        co_return MigrationFailed(ConnectionErrorCode::UserMigrated, location, Reason::MIGRATE_USER_CHECK);
    }
    if (account != MigrateErrorCode::NonMigrated) {
        co_return MigrationFailed(ConnectionErrorCode::FailureErrorCode, location, Reason::MIGRATE_USER_CHECK);
    }
    co_return std::nullopt;
}

// The entries of the exact (id, code) pair; none when the store did not answer.
engine::Task<std::optional<std::vector<CloudDocument>>> QueryEntry(int32_t id, std::string code)
{
    std::shared_ptr<backend::Backend> session = MigrationS().backend;
    auto pending = session->Query(DBTableName::SAVEDATA_MIGRATION,
                                  {{MigrationCol::PREVIOUS_INFOID, id}, {MigrationCol::MIGRATION_CODE, code}});
    const backend::QueryResult result = co_await pending;
    if (result.outcome != backend::Outcome::Ok) {
        co_return std::nullopt;
    }
    std::vector<CloudDocument> entries;
    for (const auto& [docId, fields] : result.documents) {
        entries.emplace_back(docId, fields);
    }
    co_return entries;
}

// The integer of a field read through its text form; throws when it is none.
int64_t FieldNumber(const CloudDocument& entry, const char* field)
{
    const std::string text = entry.GetString(field);
    int64_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) {
        throw CloudDocument::FieldError(std::string("not an integer: ") + field);
    }
    return value;
}

// Waits for an account step that answers through callbacks.
engine::Task<bool> AccountStep(bool logoutFirst)
{
    bool ok = true;
    if (logoutFirst) {
        ok = false;
        Connection::Logout([&ok](const ConnectionResponse&) { ok = true; }, nullptr);
        if (!ok) {
            co_return false;
        }
    }
    bool done = false;
    ok = false;
    auto login = Connection::CreateUserAndLoginAsync(
        [&](const ConnectionResponse&) {
            ok = true;
            done = true;
        },
        [&](const ConnectionResponse&) { done = true; });
    co_await login;
    co_return done&& ok;
}

// Whether the server took the save of `previousInfoId` over for this
// device's account: a fresh log-in reads the public id the account holds.
// None when the log-in gets no answer.
engine::Task<std::optional<bool>> TakenOver(int32_t previousInfoId)
{
    auto account = AccountStep(true);
    if (!co_await account) {
        co_return std::nullopt;
    }
    co_return Connection::GetCurrentInfoId() == previousInfoId;
}

// One downloaded file waiting for its commit.
struct Downloaded {
    std::string temporary;
    std::string target;
};

void Discard(const std::vector<Downloaded>& files)
{
    for (const auto& f : files) {
        os::FileSystem::Delete(f.temporary);
    }
}

// The test seam's answer: true when the transfer ends at this step.
bool EndsHere(std::string_view step)
{
    return cloud::TransferStepHookForTesting && cloud::TransferStepHookForTesting(step);
}

// Each waiting file replaces the device's file as a whole; false at the
// first that could not (the rest wait on). A waiting file already gone was
// moved by a commit an app's end cut short.
bool Commit(const std::vector<Downloaded>& files)
{
    for (const auto& f : files) {
        const os::FileSystem::ReadResult read = os::FileSystem::ReadFile(f.temporary, backend::kMaxFileRead);
        if (read.status == os::FileSystem::ReadStatus::Missing) {
            continue;
        }
        if (read.status != os::FileSystem::ReadStatus::Read || !os::CheckedFile::Write(f.target, read.bytes)) {
            return false;
        }
        os::FileSystem::Delete(f.temporary);
        if (EndsHere("file moved")) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- the marker

std::string MarkerPath() { return cloud::detail::Local().GetFilepath(cloud::kTransferMarkerName); }

struct Marker {
    int32_t previousInfoId = 0;
    std::vector<std::string> files; // the local save names waiting
};

bool WriteMarker(const Marker& marker)
{
    const nlohmann::json text = {{"previousInfoId", marker.previousInfoId}, {"files", marker.files}};
    const std::string dumped = text.dump();
    return os::FileSystem::WriteAllBytesAtomic(MarkerPath(), std::vector<uint8_t>(dumped.begin(), dumped.end()));
}

// The marker on the disk; none when there is none. `readable` is false for a
// marker that is no marker.
std::optional<Marker> ReadMarker(bool& readable)
{
    readable = true;
    const os::FileSystem::ReadResult read = os::FileSystem::ReadFile(MarkerPath(), 64 * 1024);
    if (read.status == os::FileSystem::ReadStatus::Missing) {
        return std::nullopt;
    }
    const auto json = read.status == os::FileSystem::ReadStatus::Read
        ? nlohmann::json::parse(read.bytes.begin(), read.bytes.end(), nullptr, false)
        : nlohmann::json();
    Marker marker;
    if (!json.is_object() || !json.contains("previousInfoId") || !json["previousInfoId"].is_number_integer() ||
        !json.contains("files") || !json["files"].is_array()) {
        readable = false;
        return Marker{};
    }
    marker.previousInfoId = json["previousInfoId"].get<int32_t>();
    for (const auto& f : json["files"]) {
        // Only a save name of the local store: never a path of another folder.
        if (!f.is_string() || f.get<std::string>().find_first_of("/\\") != std::string::npos ||
            f.get<std::string>().empty()) {
            readable = false;
            return Marker{};
        }
        marker.files.push_back(f.get<std::string>());
    }
    return marker;
}

std::vector<Downloaded> Waiting(const std::vector<std::string>& localNames)
{
    auto& local = cloud::detail::Local();
    std::vector<Downloaded> waiting;
    for (const auto& name : localNames) {
        waiting.push_back({local.GetFilepath(Connection::DownloadedFileName(name)), local.GetFilepath(name + ".dat")});
    }
    return waiting;
}

} // namespace

// ================================================================ 2. The code check

engine::Task<void> Connection::GetSavedataMigrateInfo(std::string previousInfoId, std::string migrateCode,
                                                      ConnectionCallback successCallback,
                                                      ConnectionCallback failureCallback)
{
    bool signedIn = false;
    auto signIn = LoginCloud([&signedIn](const ConnectionResponse&) { signedIn = true; }, nullptr);
    co_await signIn;
    if (!signedIn) {
        cloud::detail::Call(failureCallback, ConnectionResponse{ConnectionErrorCode::Failure, {}});
        co_return;
    }
    auto body = GetSavedataMigrateInfoProc(std::move(previousInfoId), std::move(migrateCode));
    const NetworkResponse response = co_await body;
    Route(response, successCallback, failureCallback);
}

engine::Task<NetworkResponse> Connection::GetSavedataMigrateInfoProc(std::string previousInfoId,
                                                                     std::string migrateCode)
{
    std::optional<cloud::detail::ContentPlate> plate;
    try {
        const auto id = ParseInfoId(previousInfoId);
        if (!id) {
            co_return CheckAnswer(MigrationCheck::CheckCode::InputError);
        }
        auto gates = TransferGates(Location::MIGRATE_CODE_CHECK);
        if (auto closed = co_await gates) {
            co_return *closed;
        }
        auto& local = cloud::detail::Local();
        // Whether anything was ever played here, before an account is made.
        const bool neverPlayed = local.GetGUID().empty();
        // The store answers code checks to a device with an account only (the
        // checks are counted per caller): one that has none registers the one
        // a migration would make anyway.
        if (!inLogged()) {
            auto account = AccountStep(false);
            if (!co_await account) {
                co_return MigrationFailed(ConnectionErrorCode::FailureErrorCode, Location::MIGRATE_CODE_CHECK,
                                          Reason::CREATE_USER_LOGIN);
            }
            // The claim the check opens is this account's: kept in the
            // user-info file at once, an app ended before the transfer's end
            // comes back as the account that holds it.
            if (!local.SaveUserInfo()) {
                co_return MigrationFailed(ConnectionErrorCode::FailureErrorCode, Location::MIGRATE_CODE_CHECK,
                                          Reason::CREATE_USER_LOGIN);
            }
        }
        plate.emplace();
        auto query = QueryEntry(*id, migrateCode);
        const auto entries = co_await query;
        plate.reset();
        if (!entries) {
            co_return MigrationFailed(ConnectionErrorCode::FailureErrorCode, Location::MIGRATE_CODE_CHECK,
                                      Reason::MIGRATE_GET);
        }
        if (entries->size() != 1) {
            co_return CheckAnswer(MigrationCheck::CheckCode::InputError);
        }
        const CloudDocument& entry = entries->front();
        if (entry.ContainsKey(MigrationCol::MIGRATE_COMPLETE) &&
            FieldNumber(entry, MigrationCol::MIGRATE_COMPLETE) == Const::Migrate::MIGRATED_COMPLITE) {
            co_return CheckAnswer(MigrationCheck::CheckCode::MigratedError);
        }
        if (FieldNumber(entry, MigrationCol::UPLOAD_APP_VER) > Const::APP_VER) {
            co_return CheckAnswer(MigrationCheck::CheckCode::VersionError);
        }
        const int64_t now = QX::ZLUtil::DateTimeUtility::GetServerTimeToUnixTime();
        if (now - FieldNumber(entry, MigrationCol::CODE_GENERATE_TIME) > MIGRATE_CODE_LIFETIME) {
            co_return CheckAnswer(MigrationCheck::CheckCode::ExpiredError);
        }
        if (FieldNumber(entry, MigrationCol::PREVIOUS_INFOID) == local.GetInfoId()) {
            co_return CheckAnswer(MigrationCheck::CheckCode::AlreadyError);
        }
        if (neverPlayed) {
            co_return Answer(ConnectionErrorCode::Success,
                             {{std::string(MigrationCheck::CHECK_CODE), std::string(MigrationCheck::CheckCode::Ok)}});
        }
        co_return Answer(
            ConnectionErrorCode::Success,
            {{std::string(MigrationCheck::CHECK_CODE), std::string(MigrationCheck::CheckCode::Confirm)},
             {std::string(MigrationCheck::INFO_ID), std::to_string(FieldNumber(entry, MigrationCol::PREVIOUS_INFOID))},
             {std::string(MigrationCheck::BIRTHDAY),
              std::to_string(FieldNumber(entry, MigrationCol::PREVIOUS_BIRTHDAY))},
             {std::string(MigrationCheck::RANK), std::to_string(FieldNumber(entry, MigrationCol::PREVIOUS_RANK))}});
    } catch (const std::exception&) {
        // A field that does not read ends the check like a failed step.
    }
    plate.reset();
    co_return MigrationFailed(ConnectionErrorCode::FailureErrorCode, Location::MIGRATE_CODE_CHECK, Reason::None);
}

// ================================================================ 3. The migration's steps

std::string Connection::DownloadedFileName(const std::string& saveFileName) { return saveFileName + ".dat.transfer"; }

engine::Task<ConnectionResponse> Connection::DownloadSaveFile(std::string uploadFileName, std::string saveFileName)
{
    const ConnectionResponse failed{ConnectionErrorCode::Failure, {}};
    const std::string path = cloud::detail::Local().GetFilepath(DownloadedFileName(saveFileName));
    if (path.empty()) {
        co_return failed;
    }
    std::shared_ptr<backend::Backend> session = MigrationS().backend;
    auto pending = session->GetFile(std::move(uploadFileName));
    const backend::FileRead read = co_await pending;
    if (read.outcome != backend::Outcome::Ok || read.bytes.size() > backend::kMaxFileRead) {
        co_return failed;
    }
    if (!os::FileSystem::WriteAllBytesAtomic(path, read.bytes)) {
        os::FileSystem::Delete(path);
        co_return failed;
    }
    co_return ConnectionResponse{ConnectionErrorCode::Success, {}};
}

engine::Task<ConnectionResponse> Connection::UserInfoUpdate(int32_t preInfoId, int32_t preUUID,
                                                            CloudDocument savedataMigration)
{
    const ConnectionResponse failed{ConnectionErrorCode::ReturnTitle, {}};
    auto& s = MigrationS();
    if (!s.userInfoDocument || !s.userInfoDocument->DocumentID() || s.userInfoDocument->DocumentID()->empty() ||
        !savedataMigration.DocumentID()) {
        co_return failed;
    }
    std::shared_ptr<backend::Backend> session = s.backend;
    auto pending = session->CompleteTransfer({DBTableName::SAVEDATA_MIGRATION, *savedataMigration.DocumentID()});
    const backend::Outcome outcome = co_await pending;
    if (outcome == backend::Outcome::Unavailable) {
        // No answer: the server may have taken the save over all the same.
        co_return ConnectionResponse{ConnectionErrorCode::Failure, {}};
    }
    if (outcome != backend::Outcome::Ok) {
        co_return failed;
    }
    s.uuid = preUUID;
    s.userInfoDocument->SetItem(DBColumnName::User::UUID, preUUID);
    s.userInfoDocument->SetItem(DBColumnName::User::INFO_ID, preInfoId);
    co_return ConnectionResponse{ConnectionErrorCode::Success, {}};
}

engine::Task<ConnectionResponse> Connection::PreUserMigrated(std::string preName, std::string newName)
{
    (void)preName; // recorded by the take-over; a player never learns it
    (void)newName;
    auto account = AccountStep(true);
    const bool ok = co_await account;
    co_return ConnectionResponse{ok ? ConnectionErrorCode::Success : ConnectionErrorCode::ReturnTitle, {}};
}

engine::Task<ConnectionResponse> Connection::MigrateComplete(CloudDocument& savedataMigration)
{
    const ConnectionResponse failed{ConnectionErrorCode::ReturnTitle, {}};
    if (!savedataMigration.DocumentID()) {
        co_return failed;
    }
    const std::string id = *savedataMigration.DocumentID();
    std::shared_ptr<backend::Backend> session = MigrationS().backend;
    // The entry names this account's public id now, so it is its own to read.
    auto pending = session->Query(DBTableName::SAVEDATA_MIGRATION,
                                  {{MigrationCol::PREVIOUS_INFOID, GetCurrentInfoId()}});
    const backend::QueryResult result = co_await pending;
    if (result.outcome != backend::Outcome::Ok) {
        co_return failed;
    }
    for (const auto& [docId, fields] : result.documents) {
        if (docId == id && fields.value(MigrationCol::MIGRATE_COMPLETE, 0) == Const::Migrate::MIGRATED_COMPLITE) {
            savedataMigration.SetItem(MigrationCol::MIGRATE_COMPLETE, Const::Migrate::MIGRATED_COMPLITE);
            co_return ConnectionResponse{ConnectionErrorCode::Success, {}};
        }
    }
    co_return failed;
}

// ================================================================ 4. The migration

engine::Task<void> Connection::SavedataMigrateProc(std::string previousInfoId, std::string migrateCode,
                                                   ConnectionCallback successCallback,
                                                   ConnectionCallback failureCallback)
{
    auto body = SavedataMigrateProc(std::move(previousInfoId), std::move(migrateCode));
    const NetworkResponse response = co_await body;
    Route(response, successCallback, failureCallback);
}

engine::Task<NetworkResponse> Connection::SavedataMigrateProc(std::string previousInfoId, std::string migrateCode)
{
    constexpr Location kHere = Location::MIGRATE_PROC;
    const auto fail = [](Reason reason) {
        return MigrationFailed(ConnectionErrorCode::FailureErrorCode, kHere, reason);
    };
    std::optional<cloud::detail::ContentPlate> plate;
    std::vector<Downloaded> waiting;
    try {
        const auto id = ParseInfoId(previousInfoId);
        if (!id) {
            co_return CheckAnswer(MigrationCheck::CheckCode::InputError);
        }
        auto gates = TransferGates(kHere);
        if (auto closed = co_await gates) {
            co_return *closed;
        }
        auto account = AccountStep(false);
        if (!co_await account) {
            co_return fail(Reason::CREATE_USER_LOGIN);
        }
        plate.emplace();
        auto query = QueryEntry(*id, migrateCode);
        const auto entries = co_await query;
        if (!entries) {
            co_return fail(Reason::MIGRATE_GET);
        }
        if (entries->size() != 1) {
            co_return CheckAnswer(MigrationCheck::CheckCode::InputError);
        }
        CloudDocument entry = entries->front();

        // The files, each to its temporary file and checked as its own record.
        auto& local = cloud::detail::Local();
        const std::pair<TransferFile, const char*> files[] = {
            {TransferFile::Main, MigrationCol::SAVEFILE_NAME},
            {TransferFile::Option, MigrationCol::OPTION_SAVEFILE_NAME},
            {TransferFile::Permission, MigrationCol::PERMISSION_SAVEFILE_NAME},
            {TransferFile::KPI, MigrationCol::KPI_SAVEFILE_NAME}};
        for (const auto& [file, field] : files) {
            const std::string stored = entry.ContainsKey(field) ? entry.GetString(field) : std::string();
            if (stored.empty()) {
                continue;
            }
            const std::string localName = local.GetFileName(file);
            auto download = DownloadSaveFile(stored, localName);
            const ConnectionResponse got = co_await download;
            const std::string temporary = DownloadedFileName(localName);
            if (got.code == ConnectionErrorCode::Success) {
                waiting.push_back({local.GetFilepath(temporary), local.GetFilepath(localName + ".dat")});
            }
            if (got.code != ConnectionErrorCode::Success || local.ValidateTransferFile(file, temporary) != 0) {
                Discard(waiting);
                co_return fail(Reason::SAVE_FILE_DOWNLOAD);
            }
            if (EndsHere("file downloaded")) {
                co_return fail(Reason::None);
            }
        }

        // The marker before the take-over: an app that ends after the server
        // took the save over moves the waiting files in at its next start.
        const auto previousUuid = static_cast<int32_t>(FieldNumber(entry, MigrationCol::PREVIOUS_UUID));
        Marker marker{*id, {}};
        for (const auto& [file, field] : files) {
            if (entry.ContainsKey(field) && !entry.GetString(field).empty()) {
                marker.files.push_back(local.GetFileName(file));
            }
        }
        if (!WriteMarker(marker)) {
            Discard(waiting);
            os::FileSystem::Delete(MarkerPath());
            co_return fail(Reason::SAVE_FILE_DOWNLOAD);
        }
        if (EndsHere("marker written")) {
            co_return fail(Reason::None);
        }
        // The take-over: account, record and mark in one server operation.
        auto update = UserInfoUpdate(*id, previousUuid, entry);
        const ConnectionErrorCode takeOver = (co_await update).code;
        if (takeOver == ConnectionErrorCode::Failure) {
            // Its answer was lost: the server is asked (a log-in tells whose
            // public id the account holds now) whether it took the save over.
            if (EndsHere("take-over unanswered")) {
                co_return fail(Reason::None);
            }
            auto asked = TakenOver(*id);
            const std::optional<bool> taken = co_await asked;
            if (!taken) {
                // Still no answer: the files wait validated, with the marker,
                // for the next start, which asks again.
                co_return fail(Reason::UPDATE_UUID);
            }
            if (!*taken) {
                Discard(waiting);
                os::FileSystem::Delete(MarkerPath());
                co_return fail(Reason::UPDATE_UUID);
            }
        } else if (takeOver != ConnectionErrorCode::Success) {
            Discard(waiting);
            os::FileSystem::Delete(MarkerPath());
            co_return fail(Reason::UPDATE_UUID);
        }
        if (EndsHere("taken over")) {
            co_return fail(Reason::None);
        }
        // From here the save is this device's: its files come in before
        // anything else. What does not move waits, with the marker, for the
        // next start.
        if (!Commit(waiting)) {
            co_return fail(Reason::SAVE_FILE_DOWNLOAD);
        }
        waiting.clear();
        auto relogin = PreUserMigrated(std::string(), local.GetGUID());
        if ((co_await relogin).code != ConnectionErrorCode::Success) {
            co_return fail(Reason::USER_MIGRATED);
        }
        if (EndsHere("logged in")) {
            co_return fail(Reason::None);
        }
        auto complete = MigrateComplete(entry);
        if ((co_await complete).code != ConnectionErrorCode::Success) {
            co_return fail(Reason::SAVEDATA_MIGRATED);
        }
        if (!local.SaveUserInfo()) {
            co_return fail(Reason::SAVE_FILE_DOWNLOAD);
        }
        if (EndsHere("user info written")) {
            co_return fail(Reason::None);
        }
        os::FileSystem::Delete(MarkerPath());
        local.ReloadAfterTransfer();
        plate.reset();
        co_return Answer(
            ConnectionErrorCode::Success,
            {{std::string(MigrationCheck::BIRTHDAY),
              std::to_string(FieldNumber(entry, MigrationCol::PREVIOUS_BIRTHDAY))},
             {std::string(MigrationCheck::RANK), std::to_string(FieldNumber(entry, MigrationCol::PREVIOUS_RANK))}});
    } catch (const std::exception&) {
        // A field that does not read ends the migration like a failed step.
    }
    Discard(waiting);
    plate.reset();
    co_return MigrationFailed(ConnectionErrorCode::FailureErrorCode, kHere, Reason::None);
}

// ================================================================ 5. A transfer cut short

engine::Task<cloud::TransferResume> cloud::FinishInterruptedTransfer()
{
    bool readable = true;
    const std::optional<Marker> marker = ReadMarker(readable);
    if (!marker) {
        co_return TransferResume::None;
    }
    if (!readable) {
        engine::Log::Error("transfer: the marker of a transfer cut short cannot be read; it is kept");
        co_return TransferResume::Kept;
    }
    const std::vector<Downloaded> waiting = Waiting(marker->files);
    // The take-over re-points the account and marks the entry complete in one
    // operation: the account the log-in found tells which side of it the app
    // ended on.
    if (Connection::GetCurrentInfoId() != marker->previousInfoId) {
        Discard(waiting);
        os::FileSystem::Delete(MarkerPath());
        co_return TransferResume::Undone;
    }
    if (!Commit(waiting) || !cloud::detail::Local().SaveUserInfo()) {
        co_return TransferResume::Kept;
    }
    os::FileSystem::Delete(MarkerPath());
    cloud::detail::Local().ReloadAfterTransfer();
    co_return TransferResume::Finished;
}
