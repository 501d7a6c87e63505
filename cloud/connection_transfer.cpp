// The send side of the save-data transfer: the transfer code, the upload of
// the save files and the player's transfer entry.
//   1. The code
//   2. The upload and its routing
//   3. One file, the entry
#include <openssl/rand.h>

#include <optional>

#include "cloud/connection.h"
#include "cloud/connection_state.h"
#include "cloud/db_schema.h"
#include "master/trell_database.h"
#include "platform/os/file_system.h"

namespace {

// This is the same state object the content writes use through StatusState(), so plates raised
// here and there count in one plateDepth.
cloud::detail::ConnectionState& TransferS() { return cloud::detail::StatusState(); }

// An empty callback is skipped, since calling an empty std::function would throw.
void TransferCall(const ConnectionCallback& callback, const ConnectionResponse& response)
{
    if (callback) {
        callback(response);
    }
}

// The blocking plate of the upload (the connection counts as busy).
class TransferPlate {
public:
    // The depth is a counter and not a flag, so overlapping plates each take back only their own
    // step. Copying is deleted because a copy would lower the count a second time for one raise.
    TransferPlate() { ++TransferS().plateDepth; }
    ~TransferPlate() { Hide(); }
    TransferPlate(const TransferPlate&) = delete;
    TransferPlate& operator=(const TransferPlate&) = delete;
    void Hide()
    {
        // The flag makes Hide() count once: after an early Hide() the destructor finds it cleared
        // and leaves plateDepth alone.
        if (m_Shown) {
            m_Shown = false;
            --TransferS().plateDepth;
        }
    }

private:
    bool m_Shown = true;
};

// Which of the four transferred files a local file name ("<name>.dat") is.
std::optional<cloud::LocalSave::TransferFile> TransferFileNamed(cloud::LocalSave& local, const std::string& name)
{
    using F = cloud::LocalSave::TransferFile;
    for (const F file : {F::Main, F::Option, F::Permission, F::KPI}) {
        const std::string own = local.GetFileName(file);
        // A file whose own name is empty is passed over; otherwise it would match the bare name
        // ".dat".
        if (!own.empty() && own + ".dat" == name) {
            return file;
        }
    }
    return std::nullopt;
}

// Shared result for the upload steps that fail: location and code stay the same and the reason
// alone tells the step. UploadSavefile turns it into the network error dialog for a transfer, or
// into a plain Failure for a backup.
NetworkResponse TransferFailed(NetworkErrorCode::Reason reason)
{
    return NetworkResponse{
        ConnectionErrorCode::FailureErrorCode, "N", NetworkErrorCode::Location::MIGRATE_CODE_GENERATE, reason, {}};
}

} // namespace

// ================================================================ 1. The code

std::string Connection::GenerateMigrationCode()
{
    // The characters i, l, o, I, O, 0 and 1 are left out, being easy to mistake for one another
    // when a code is copied by hand. The count follows from the array size, less the closing null,
    // so the limit below adapts when letters change.
    static constexpr char kAlphabet[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    constexpr unsigned kCount = sizeof(kAlphabet) - 1; // 55
    // Rejection keeps every letter equally likely: bytes of 220 and above
    // (4 x 55) are drawn again.
    constexpr unsigned kLimit = (256 / kCount) * kCount;
    std::string code;
    // One draw of 16 bytes usually fills the ten letters; if too many bytes are rejected the loop
    // draws again.
    while (code.size() < 10) {
        unsigned char buf[16];
        if (RAND_bytes(buf, sizeof buf) != 1) {
            return {}; // no secure randomness: better no code than a guessable one
        }
        for (unsigned char b : buf) {
            // Byte 219 gives 219 % 55 = 54, the last letter; byte 220 would start a fifth round at
            // 'a' and favour the first 36 letters. The size test drops the bytes left over once
            // ten letters are there.
            if (b < kLimit && code.size() < 10) {
                code.push_back(kAlphabet[b % kCount]);
            }
        }
    }
    return code;
}

// ================================================================ 2. The upload and its routing

engine::Task<void> Connection::UploadSavefile(std::string migrateCode, int64_t codeGenerateUnixTime,
                                              UploadList fileList, ConnectionCallback successCallback,
                                              ConnectionCallback failureCallback)
{
    // An empty code marks a backup: the files and the entry are written, but no transfer code is
    // set, and a general failure ends without a dialog.
    const bool backup = migrateCode.empty();
    // The code is passed as a copy and the list is moved, so fileList must not be read after this
    // call.
    auto body = UploadSavefileProc(migrateCode, codeGenerateUnixTime, std::move(fileList));
    const NetworkResponse response = co_await body;
    switch (response.ErrorCode) {
    case ConnectionErrorCode::Success:
        TransferCall(successCallback, ConnectionResponse{ConnectionErrorCode::Success, response.ResponseList});
        co_return;
    case ConnectionErrorCode::Maintenance:
        // The dialog returns to the title; the caller still hears the end,
        // so a caller that waits (the login chain) never waits for ever.
        ShowMaintenanceReturnaDialog();
        TransferCall(failureCallback, ConnectionResponse{ConnectionErrorCode::Maintenance, response.ResponseList});
        co_return;
    case ConnectionErrorCode::UserMigrated:
        ShowMigratedDialog();
        TransferCall(failureCallback, ConnectionResponse{ConnectionErrorCode::UserMigrated, response.ResponseList});
        co_return;
    case ConnectionErrorCode::FailureErrorCode:
        if (!backup) {
            ShowMigrateNetworkErrorDialog(response);
            TransferCall(failureCallback,
                         ConnectionResponse{ConnectionErrorCode::FailureErrorCode, response.ResponseList});
            co_return;
        }
        break;
    default: break;
    }
    // Reached by a failed backup and by codes without a case of their own; the caller then sees
    // the plain Failure code, with the response list still attached.
    TransferCall(failureCallback, ConnectionResponse{ConnectionErrorCode::Failure, response.ResponseList});
}

// Runs the steps in a fixed order: maintenance check, migration check, login check, the files one
// by one, then the entry. The first step that fails ends the run, so the entry is written only
// after the whole list has been gone through.
engine::Task<NetworkResponse> Connection::UploadSavefileProc(std::string migrateCode, int64_t codeGenerateUnixTime,
                                                             UploadList fileList)
{
    using R = NetworkErrorCode::Reason;
    auto maintenance = IsMaintenance();
    const ConnectionErrorCode window = co_await maintenance;
    if (window == ConnectionErrorCode::Maintenance) {
        co_return NetworkResponse{ConnectionErrorCode::Maintenance,
                                  "N",
                                  NetworkErrorCode::Location::MIGRATE_CODE_GENERATE,
                                  R::MAINTENANCE_CHECK,
                                  {}};
    }
    // A check that ends in neither Maintenance nor Success also stops the upload; an unclear
    // answer does not count as open.
    if (window != ConnectionErrorCode::Success) {
        co_return TransferFailed(R::MAINTENANCE_CHECK);
    }
    auto gate = CheckMigrate();
    const MigrateErrorCode migrated = co_await gate;
    if (migrated == MigrateErrorCode::Migrated) {
        co_return NetworkResponse{ConnectionErrorCode::UserMigrated,
                                  "N",
                                  NetworkErrorCode::Location::MIGRATE_CODE_GENERATE,
                                  R::MIGRATE_USER_CHECK,
                                  {}};
    }
    // Only a definite NonMigrated goes on. A failed check is reported as a failure and not as
    // UserMigrated, so the player does not get the migrated dialog for it.
    if (migrated != MigrateErrorCode::NonMigrated) {
        co_return TransferFailed(R::MIGRATE_USER_CHECK);
    }
    // Raised after both checks, so their returns leave the depth untouched. From here on each
    // early co_return lowers it through the destructor.
    TransferPlate plate;
    // The entry stores this uuid as the previous owner's, so a zero is refused before a file is
    // sent.
    if (TransferS().uuid == 0) {
        co_return TransferFailed(R::NON_LOGIN);
    }
    cloud::LocalSave& local = cloud::detail::Local();
    const std::string infoId = std::to_string(local.GetInfoId());
    UploadList uploaded;
    for (const auto& [field, localName] : fileList) {
        // The info id in front keeps the files of different players apart in storage: with info id
        // 42, "x.dat" is stored as "42_x.dat". The entry is looked up by the same info id.
        const std::string storageName = infoId + "_" + localName;
        // Each file is checked as the record its name holds before any byte
        // leaves; a name that is none of the four transferred files is refused.
        const auto file = TransferFileNamed(local, localName);
        // An unknown name gets 255 and so falls under the refusal for results above 1.
        const int check = file ? local.ValidateTransferFile(*file, localName) : 255;
        // Result 1 sends no bytes but still lists the field with an empty name, so the entry's
        // field is overwritten and does not go on pointing to a file from an earlier upload.
        if (check == 1) {
            uploaded.emplace_back(field, std::string());
            continue;
        }
        if (check > 1) {
            co_return TransferFailed(R::SAVE_FILE_UPLOAD);
        }
        auto one = UploadOneSavefile(localName, storageName);
        const ConnectionResponse put = co_await one;
        // Files already sent stay in storage, but the entry is not touched after a failure here.
        if (put.code != ConnectionErrorCode::Success) {
            co_return TransferFailed(R::SAVE_FILE_UPLOAD);
        }
        uploaded.emplace_back(field, storageName);
    }
    auto entry = UpdateSavedataMigrationInfo(std::move(uploaded), migrateCode, codeGenerateUnixTime);
    const ConnectionResponse written = co_await entry;
    // Lowered before the result is looked at; the destructor then has nothing left to do.
    plate.Hide();
    if (written.code != ConnectionErrorCode::Success) {
        co_return TransferFailed(R::MIGRATE_UPDATE);
    }
    // The code travels back in the response list, which UploadSavefile hands to the success
    // callback; for a backup it is the empty string.
    co_return NetworkResponse{ConnectionErrorCode::Success,
                              "N",
                              NetworkErrorCode::Location::MIGRATE_CODE_GENERATE,
                              R::None,
                              {{std::string(Const::MigrateCodeGenerateResponse::MIGRATE_CODE), migrateCode}}};
}

// ================================================================ 3. One file, the entry

std::string Connection::GetLocalFilePathForUpload(const std::string& filepath)
{
    static const std::string prefix = "file://";
    return filepath.rfind(prefix, 0) == 0 ? filepath : prefix + filepath;
}

// Both names are taken by value because the coroutine frame must own them across the wait. Every
// failure ends as ReturnTitle; UploadSavefileProc tests only for Success and reports its own
// reason.
engine::Task<ConnectionResponse> Connection::UploadOneSavefile(std::string uploadFileName, std::string saveFileName)
{
    // A file that cannot be read is not sent as an empty one.
    const std::string path = cloud::detail::Local().GetFilepath(uploadFileName);
    std::optional<std::vector<uint8_t>> bytes;
    // An empty path leaves bytes without a value, so it ends in the same refusal as a failed read.
    if (!path.empty()) {
        bytes = os::FileSystem::ReadAllBytes(path, backend::kMaxFileRead);
    }
    if (!bytes) {
        co_return ConnectionResponse{ConnectionErrorCode::ReturnTitle, {}};
    }
    // The local shared_ptr keeps the backend alive until the put has finished, even if the state's
    // pointer is replaced meanwhile.
    std::shared_ptr<backend::Backend> store = TransferS().backend;
    auto put = store->PutFile(std::move(saveFileName), std::move(*bytes));
    const backend::Outcome outcome = co_await put;
    co_return ConnectionResponse{
        outcome == backend::Outcome::Ok ? ConnectionErrorCode::Success : ConnectionErrorCode::ReturnTitle, {}};
}

// Finds the player's entry by info id, or starts a new one, lays the current values over it and
// writes it back. Fields not set here keep what the query returned.
engine::Task<ConnectionResponse> Connection::UpdateSavedataMigrationInfo(UploadList fileNameList,
                                                                         std::string migrateCode,
                                                                         int64_t codeGenerateUnixTime)
{
    namespace Col = DBColumnName;
    using C = Col::SavedataMigration;
    const int32_t infoId = cloud::detail::Local().GetInfoId();
    std::shared_ptr<backend::Backend> store = TransferS().backend;
    auto query = store->Query(DBTableName::SAVEDATA_MIGRATION, {{C::PREVIOUS_INFOID, infoId}});
    const backend::QueryResult found = co_await query;
    // A failed query must not pass for "no entry": the code below would then create a second
    // document for the same info id.
    if (found.outcome != backend::Outcome::Ok) {
        co_return ConnectionResponse{ConnectionErrorCode::Failure, {}};
    }
    backend::DocumentPath path{DBTableName::SAVEDATA_MIGRATION, {}};
    nlohmann::json entry = nlohmann::json::object();
    if (!found.documents.empty()) {
        // The entry is rewritten whole: what it held (an earlier code, its
        // time, its completion mark) stays because it was read with it.
        path.id = found.documents.front().first;
        entry = found.documents.front().second;
    } else {
        // Only a player without an entry gets a new document id; an empty id means none could be
        // made, and nothing is written.
        path.id = GenerateRandomId(letters, 20);
        if (path.id.empty()) {
            co_return ConnectionResponse{ConnectionErrorCode::Failure, {}};
        }
    }
    entry[C::PREVIOUS_USER_NAME] = cloud::detail::Local().GetGUID();
    entry[C::PREVIOUS_UUID] = TransferS().uuid;
    entry[C::PREVIOUS_INFOID] = infoId;
    entry[C::PREVIOUS_BIRTHDAY] = static_cast<int32_t>(GetBirthday());
    entry[C::PREVIOUS_RANK] = static_cast<int32_t>(TrellDatabase::GetRankFromExp(cloud::detail::Local().GetHeart()));
    entry[C::UPLOAD_APP_VER] = static_cast<int32_t>(Const::APP_VER);
    // A new code also sets the completion mark back to not migrated. A backup skips both fields,
    // so an earlier code and its mark stay in force.
    if (!migrateCode.empty()) {
        entry[C::MIGRATION_CODE] = migrateCode;
        entry[C::MIGRATE_COMPLETE] = Const::Migrate::MIGRATED_NON;
    }
    // Zero means no time was given, and the stored one is kept.
    if (codeGenerateUnixTime != 0) {
        entry[C::CODE_GENERATE_TIME] = codeGenerateUnixTime;
    }
    // Only the listed fields change. An empty storage name is written too, replacing an older one.
    for (const auto& [field, storageName] : fileNameList) {
        entry[field] = storageName;
    }
    auto set = store->Set(std::move(path), std::move(entry));
    const backend::Outcome outcome = co_await set;
    co_return ConnectionResponse{
        outcome == backend::Outcome::Ok ? ConnectionErrorCode::Success : ConnectionErrorCode::Failure, {}};
}
