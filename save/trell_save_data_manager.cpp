/*
 * Keeps the local save records in one lazily made instance and moves them between memory and
 * files. The loads of the main save, options, user info and permission prompts set an in-hand
 * flag, and the matching saves test it before they replace a file. The main save has a further
 * gate, the tutorial guard, which gives way when a cloud charge is being marked or settled. The
 * small getters and setters further down reach into the records in memory and cope with an absent
 * one. They leave the writing to their caller, except the day check, which saves by itself.
 */
#include "save/trell_save_data_manager.h"
#include "save/trell_save_data_parts.h"

#include "core/date_time_utility.h"
#include "core/trell_date_util.h"
#include "platform/os/file_system.h"
#include "save/user_info_protection.h"

#include <filesystem>

using QX::ZLMessagePack::MessagePackSaveDataController;
using QX::ZLSaveData::SaveDataUtility;
using QX::ZLSaveData::SaveType;
using DataError = TrellSaveDataManager::DataError;
using namespace Trell::detail;

namespace {

// Built on the first call, so it can be used whatever order the globals of other files start in.
// Holding a pointer rather than the object lets ResetForTesting drop the instance.
std::unique_ptr<TrellSaveDataManager>& Slot()
{
    static std::unique_ptr<TrellSaveDataManager> s_instance;
    return s_instance;
}

// Empty means not looked up yet: GetFilepath fills it, and ResetForTesting clears it so that the
// next path asks the platform again.
std::string& SavePath()
{
    static std::string m_SavePath;
    return m_SavePath;
}

// Kept beside the instance rather than in it, so installing a guard does not create the manager.
// An empty function means there is nothing to hold saves back.
std::function<bool()>& TutorialGuard()
{
    static std::function<bool()> guard;
    return guard;
}

// This and ReadRecord fix the BINARY type in one place, so a record is read back in the form it
// was written in.
template <class T>
DataError WriteRecord(const std::string& path, T* record)
{
    return MessagePackSaveDataController::Save<T>(path, record, SaveType::BINARY);
}

// Nothing stands at the path (no file, no folder, no link): a record this run
// never read may be written there, since it replaces nothing.
bool NothingAt(const std::string& path)
{
    std::error_code error;
    // symlink_status looks at the link itself, so a dangling link counts as something there. With
    // the error code it does not throw: a folder that cannot be examined gives a type other than
    // not_found, and the save is refused.
    const auto status = std::filesystem::symlink_status(path, error);
    return status.type() == std::filesystem::file_type::not_found;
}

// A record written whole is the file's content from then on.
DataError InHandOnceWritten(bool& inHand, DataError written)
{
    // A failed write leaves the flag as it was: a record already in hand stays writable, and one
    // that was not must pass NothingAt again on the next try.
    if (written == DataError::NoError) {
        inHand = true;
    }
    return written;
}

// NoError does not promise a record, since `out` can stay null. Callers test the pointer as well
// as the result.
template <class T>
DataError ReadRecord(const std::string& path, std::unique_ptr<T>& out)
{
    return MessagePackSaveDataController::Load<T>(path, out, SaveType::BINARY);
}

} // namespace

// OptionData, PermissionData and KPIData dereference their pointers without a test, so these
// records must exist from here on. Their loads keep that rule by falling back to a new default
// record.
TrellSaveDataManager::TrellSaveDataManager()
    : m_SaveData(std::make_unique<Trell::TrellSaveData>())
    , m_OptionData(std::make_unique<Trell::TrellOptionData>())
    , m_UserInfoData(std::make_unique<Trell::TrellUserInfoData>())
    , m_PermissionData(std::make_unique<Trell::TrellPermissionData>())
    , m_TrellKPIData(std::make_unique<Trell::TrellKPIData>())
{
}

// Decodes into a temporary that is dropped, so the records in memory and their flags stay as they
// are. `baseName` picks the type, while `fileName` is used as given and must already carry its
// server suffix and extension.
TrellSaveDataManager::DataError TrellSaveDataManager::ValidateAsRecordOf(const std::string& baseName,
                                                                         const std::string& fileName)
{
    if (baseName == SaveName) {
        return SaveFileValidation<Trell::TrellSaveData>(fileName);
    }
    if (baseName == OptionName) {
        return SaveFileValidation<Trell::TrellOptionData>(fileName);
    }
    if (baseName == PermissionName) {
        return SaveFileValidation<Trell::TrellPermissionData>(fileName);
    }
    if (baseName == KPIName) {
        return SaveFileValidation<Trell::TrellKPIData>(fileName);
    }
    // UserInfoName ends here as well; that file is read through UserInfoProtection, not through
    // the plain reader.
    return DataError::Unknown;
}

TrellSaveDataManager& TrellSaveDataManager::Instance()
{
    auto& slot = Slot();
    if (!slot) {
        // The constructor is private, which make_unique cannot reach, hence the plain new.
        slot.reset(new TrellSaveDataManager());
    }
    return *slot;
}

// Pointers and references handed out by the accessors dangle after this. The next Instance()
// starts from default records with its in-hand flags false.
void TrellSaveDataManager::ResetForTesting()
{
    Slot().reset();
    SavePath().clear();
    TutorialGuard() = nullptr;
}

// The pointer lasts until the record is replaced, as Load, RestoreSaveData and Reset do. Fetch it
// again after those instead of keeping it.
Trell::TrellSaveData* TrellSaveDataManager::SaveData() { return Instance().m_SaveData.get(); }
Trell::TrellOptionData& TrellSaveDataManager::OptionData() { return *Instance().m_OptionData; }
Trell::TrellUserInfoData* TrellSaveDataManager::UserInfoData() { return Instance().m_UserInfoData.get(); }
DataError TrellSaveDataManager::UserInfoDataLoadResult() { return Instance().m_UserInfoDataLoadResult; }
Trell::TrellPermissionData& TrellSaveDataManager::PermissionData() { return *Instance().m_PermissionData; }
Trell::TrellKPIData& TrellSaveDataManager::KPIData() { return *Instance().m_TrellKPIData; }

// ===========================================================================
// Files
// ===========================================================================

std::string TrellSaveDataManager::GetFileName(const std::string& filename)
{
    // The suffix keeps the servers' files apart: base name "abc" gives "abc" on Release,
    // "abc_TEST" on Test and "abc_PLANNER" on Plannner, while the remaining types share "abc_".
    switch (Connection::ServerTypeCheck()) {
    case Const::ServerType::Release: return filename;
    case Const::ServerType::Test: return filename + "_TEST";
    case Const::ServerType::Plannner: return filename + "_PLANNER";
    default: return filename + "_";
    }
}

std::string TrellSaveDataManager::GetFilepath(const std::string& name)
{
    std::string& folder = SavePath();
    // The platform is asked once and the answer kept; an empty answer is asked for again on the
    // next call.
    if (folder.empty()) {
        folder = os::FileSystem::PersistentDataPath();
    }
    // Joined with one "/", every backslash turned into a forward slash.
    return os::FileSystem::Combine(folder, name);
}

namespace {

// The record owes the cloud's side of a write: a draw whose charge takes
// power or items, or crystals owed for a grant cut at its cap.
bool OwesCloudWrite(const Trell::TrellSaveData* record)
{
    if (!record || !record->gameData) {
        return false;
    }
    const auto& game = *record->gameData;
    // Pending serial 5 with applied serial 4 and a charge of 10 power is owed. Once the applied
    // serial is 5, or if the draw takes neither power nor items, no charge is outstanding.
    const bool charged = game.gachaPendingDrawSerial > game.gachaAppliedDrawSerial &&
        (game.gachaPendingChargePower > 0 || !game.gachaPendingChargeItems.empty());
    return charged || !game.surplusOwedId.empty();
}

// The record holds a mark that a later write settles: any owed draw, or
// owed crystals.
bool HoldsCloudMark(const Trell::TrellSaveData* record)
{
    if (!record || !record->gameData) {
        return false;
    }
    const auto& game = *record->gameData;
    // Wider than OwesCloudWrite: a pending draw that costs nothing counts too, so once such a mark
    // is in the file, the write that settles it also gets past the tutorial.
    return game.gachaPendingDrawSerial > game.gachaAppliedDrawSerial || !game.surplusOwedId.empty();
}

} // namespace

// Replaces the record in memory, so changes not yet saved are lost. The merged item views are not
// rebuilt here; ReloadAfterTransfer does that after calling this.
DataError TrellSaveDataManager::Load()
{
    auto& self = Instance();
    std::unique_ptr<Trell::TrellSaveData> record;
    const DataError result = ReadRecord(PathOf(SaveName), record);
    if (result == DataError::NoError) {
        // A file holding a single nil decodes to nothing; it starts over as a
        // first start would.
        self.m_SaveData = record ? std::move(record) : std::make_unique<Trell::TrellSaveData>();
    } else if (result == DataError::FileNotFound) {
        self.m_SaveData = std::make_unique<Trell::TrellSaveData>();
    } else {
        self.m_SaveData.reset();
    }
    // A broken file may still set this flag, if its error is not Unknown, but the record is then
    // null, and both Save and IsSaveDataLoaded test the pointer too.
    self.m_SaveDataInHand = result != DataError::Unknown;
    // A missing file gives a usable record but leaves this false, which is how IsUserInfoLost
    // tells a first start from a save that was played.
    self.m_SaveDataFromFile = result == DataError::NoError;
    // Taken from the record just read, so it describes the file and not later changes in memory. A
    // null record gives false.
    self.m_FileHoldsCloudMark = HoldsCloudMark(self.m_SaveData.get());
    return result;
}

bool TrellSaveDataManager::IsUserInfoLost()
{
    const auto& self = Instance();
    // The stored load result starts as NoError, so this answers false until LoadUserInfo has
    // really found the file missing.
    if (self.m_UserInfoDataLoadResult != DataError::FileNotFound || !self.m_SaveData || !self.m_SaveDataFromFile) {
        return false;
    }
    // Only an account's play writes these: the daily upload of the save
    // files, a draw, a draw owed for a run the cloud charged, or the mark of
    // a cloud write whose answer is not known (before any draw or upload).
    const auto& game = self.m_SaveData->gameData;
    // One trace of play is enough to go on: with all three numbers at 0 but a surplusOwedId
    // present, the account still counts as used. With all four blank the answer is false.
    if (!game ||
        (game->preSavesataUploadUnixTime <= 0 && game->gachaAppliedDrawSerial <= 0 &&
         game->gachaPendingDrawSerial <= 0 && game->surplusOwedId.empty())) {
        return false;
    }
    // A store made at this start holds no account: a new one is the way on.
    return Connection::GetStoreOrigin() != Connection::StoreOrigin::DeviceNew;
}

bool TrellSaveDataManager::IsSaveDataLoaded()
{
    const auto& self = Instance();
    return self.m_SaveData && self.m_SaveDataInHand;
}

bool TrellSaveDataManager::EnsureSaveDataLoaded()
{
    // Reading again would throw away changes made in memory since the first load, hence the early
    // way out.
    if (IsSaveDataLoaded()) {
        return true;
    }
    // Load has to run before the second test, which reads what it set. A missing file is not
    // corrupted and leaves a fresh record in hand, so a first start answers true.
    return !IsDataCorrupted(Load()) && IsSaveDataLoaded();
}

bool TrellSaveDataManager::LastSaveHeldBack() { return Instance().m_LastSaveHeldBack; }

bool TrellSaveDataManager::IsSaveHeldByTutorial()
{
    const auto& guard = TutorialGuard();
    // A guard that answers true lets the save through; false goes on to the cloud test below.
    if (!guard || guard()) {
        return false;
    }
    // The hold-back never splits what the cloud was charged from what it
    // bought: a write that marks a cloud charge, or settles a mark the file
    // holds, goes to the file even while the first-time tutorial runs.
    const auto& self = Instance();
    // The two tests cover the two halves of a charge. While a charged draw is pending, the record
    // owes and the first write passes. Once it is applied, the record owes nothing, but the file
    // still holds the mark, so the settling write passes as well.
    return !OwesCloudWrite(self.m_SaveData.get()) && !self.m_FileHoldsCloudMark;
}

DataError TrellSaveDataManager::Save(bool istutorialRunSave)
{
    auto& self = Instance();
    // Set anew on each call, so LastSaveHeldBack must be asked right after the Save it is about.
    // With `istutorialRunSave` the guard is not consulted at all.
    self.m_LastSaveHeldBack = !istutorialRunSave && IsSaveHeldByTutorial();
    if (self.m_LastSaveHeldBack) {
        return DataError::NoError;
    }
    if (!self.m_SaveData) {
        return DataError::Unknown; // never write over a broken save
    }
    // The disk is looked at just when the record is not in hand; after a load, a reset or one good
    // write the check costs nothing.
    if (!self.m_SaveDataInHand && !NothingAt(PathOf(SaveName))) {
        // The constructor's default record would replace a save nobody read.
        engine::Log::Error("save: the main save was not loaded in this run; nothing is written");
        // This path returns before the writer is reached, so the failure has to be noted here.
        SaveDataUtility::NoteFailedSave(PathOf(SaveName));
        return DataError::Unknown;
    }
    // Written, the file holds this record: later saves replace their own.
    const DataError written = InHandOnceWritten(self.m_SaveDataInHand,
                                                WriteRecord(PathOf(SaveName), self.m_SaveData.get()));
    // After a failed write the flag keeps describing the last content known to be in the file, so
    // a retry that settles a mark is still let past the tutorial.
    if (written == DataError::NoError) {
        self.m_FileHoldsCloudMark = HoldsCloudMark(self.m_SaveData.get());
    }
    return written;
}

std::vector<uint8_t> TrellSaveDataManager::KeepSaveData()
{
    auto& self = Instance();
    if (!self.m_SaveData) {
        return {};
    }
    // The bytes share nothing with the live record, so later changes to it do not reach the kept
    // copy.
    return Trell::Formatters::Encode<Trell::TrellSaveData>(self.m_SaveData.get());
}

bool TrellSaveDataManager::RestoreSaveData(const std::vector<uint8_t>& kept)
{
    if (kept.empty()) {
        return false;
    }
    Trell::Formatters::DecodeResult<Trell::TrellSaveData> decoded = Trell::Formatters::Decode<Trell::TrellSaveData>(
        kept);
    // Decoding ends before the current record is touched, so a refused copy leaves memory as it
    // was.
    if (!decoded.ok || !decoded.record) {
        return false;
    }
    // The replaced record is destroyed, so pointers taken from SaveData() before this must be
    // fetched again. The in-hand and cloud-mark flags describe the file and therefore stay.
    Instance().m_SaveData = std::move(decoded.record);
    // Until these three have run, the merged item views still show the record that was just
    // dropped, so they must follow the swap.
    UpdateAllItemList();
    UpdateAllConstantItemList();
    UpdateAllRoomItemList();
    return true;
}

DataError TrellSaveDataManager::Reset()
{
    // The record below is made fresh even when the delete fails; the result is the one sign of
    // that. No new file is written until the next Save.
    const DataError result = SaveDataUtility::Delete(PathOf(SaveName));
    Instance().m_SaveData = std::make_unique<Trell::TrellSaveData>();
    // A fresh record made on purpose: it may be written.
    Instance().m_SaveDataInHand = true;
    Instance().m_FileHoldsCloudMark = false;
    // A record made here counts as not read from a file, so IsUserInfoLost answers false after a
    // reset.
    Instance().m_SaveDataFromFile = false;
    return result;
}

DataError TrellSaveDataManager::LoadOption()
{
    std::unique_ptr<Trell::TrellOptionData> record;
    const DataError result = ReadRecord(PathOf(OptionName), record);
    // Unlike the main save, broken options become defaults and not null, so OptionData can return
    // a reference.
    Instance().m_OptionData = (result == DataError::NoError && record) ? std::move(record)
                                                                       : std::make_unique<Trell::TrellOptionData>();
    // Set whatever the result was, so a later SaveOption may replace a broken options file.
    Instance().m_OptionInHand = true;
    return result;
}

DataError TrellSaveDataManager::SaveOption()
{
    if (!Instance().m_OptionInHand && !NothingAt(PathOf(OptionName))) {
        engine::Log::Error("save: the options were not loaded in this run; nothing is written");
        SaveDataUtility::NoteFailedSave(PathOf(OptionName));
        return DataError::Unknown;
    }
    return InHandOnceWritten(Instance().m_OptionInHand, WriteRecord(PathOf(OptionName), Instance().m_OptionData.get()));
}

DataError TrellSaveDataManager::LoadUserInfo()
{
    auto& self = Instance();
    // Protected at rest; a file in the plain form is still read and is
    // written protected by the next save.
    std::unique_ptr<Trell::TrellUserInfoData> record;
    const DataError result = QX::ZLSaveData::UserInfoProtection::Load(PathOf(UserInfoName), record);
    // Kept because IsUserInfoLost has to tell a missing file from a broken one long after this
    // call has returned.
    self.m_UserInfoDataLoadResult = result;
    if (result == DataError::NoError) {
        self.m_UserInfoData = record ? std::move(record) : std::make_unique<Trell::TrellUserInfoData>();
    } else if (result == DataError::FileNotFound) {
        self.m_UserInfoData = std::make_unique<Trell::TrellUserInfoData>();
    } else {
        self.m_UserInfoData.reset();
    }
    // Stricter than the main save's flag: just a file that was read or one that was missing
    // counts, and no other error does.
    self.m_UserInfoInHand = result == DataError::NoError || result == DataError::FileNotFound;
    return result;
}

DataError TrellSaveDataManager::SaveUserInfo()
{
    auto& self = Instance();
    // Tested before the this-run-only case, so an absent record answers Unknown even in a run that
    // would write nothing.
    if (!self.m_UserInfoData) {
        return DataError::Unknown; // never write over a broken file
    }
    if (self.m_UserInfoForThisRunOnly) {
        return DataError::NoError;
    }
    if (!self.m_UserInfoInHand && !NothingAt(PathOf(UserInfoName))) {
        engine::Log::Error("save: the user info was not loaded in this run; nothing is written");
        SaveDataUtility::NoteFailedSave(PathOf(UserInfoName));
        return DataError::Unknown;
    }
    return InHandOnceWritten(self.m_UserInfoInHand,
                             QX::ZLSaveData::UserInfoProtection::Save(PathOf(UserInfoName), self.m_UserInfoData.get()));
}

// SaveUserInfo is the one operation that heeds this: LoadUserInfo still reads the file and
// ResetUserInfo still deletes it.
void TrellSaveDataManager::SetUserInfoKeptForThisRunOnly(bool on) { Instance().m_UserInfoForThisRunOnly = on; }
bool TrellSaveDataManager::IsUserInfoKeptForThisRunOnly() { return Instance().m_UserInfoForThisRunOnly; }

// As with Reset, the new record is in place even if the delete failed. The stored load result is
// left alone and still tells how the last load went.
DataError TrellSaveDataManager::ResetUserInfo()
{
    const DataError result = SaveDataUtility::Delete(PathOf(UserInfoName));
    Instance().m_UserInfoData = std::make_unique<Trell::TrellUserInfoData>();
    Instance().m_UserInfoInHand = true;
    return result;
}

DataError TrellSaveDataManager::LoadPermission()
{
    std::unique_ptr<Trell::TrellPermissionData> record;
    const DataError result = ReadRecord(PathOf(PermissionName), record);
    // Same policy as the options: a failure becomes a default record, and the flag below is set
    // regardless, so the next save may replace a broken file.
    Instance().m_PermissionData = (result == DataError::NoError && record)
        ? std::move(record)
        : std::make_unique<Trell::TrellPermissionData>();
    Instance().m_PermissionInHand = true;
    return result;
}

DataError TrellSaveDataManager::SavePermission()
{
    if (!Instance().m_PermissionInHand && !NothingAt(PathOf(PermissionName))) {
        engine::Log::Error("save: the permission prompts were not loaded in this run; nothing is written");
        SaveDataUtility::NoteFailedSave(PathOf(PermissionName));
        return DataError::Unknown;
    }
    return InHandOnceWritten(Instance().m_PermissionInHand,
                             WriteRecord(PathOf(PermissionName), Instance().m_PermissionData.get()));
}

DataError TrellSaveDataManager::SaveKPI() { return WriteRecord(PathOf(KPIName), Instance().m_TrellKPIData.get()); }

bool TrellSaveDataManager::IsAnalyticsDeclined()
{
    auto& self = Instance();
    // An unset optional means the file was not read yet. After the first read, or after
    // SetAnalyticsDeclined, the kept answer is used and the disk is left alone.
    if (!self.m_AnalyticsDeclined) {
        // rfind from position 0 tests just the start of the text: "declined" with its newline
        // matches at 0 and gives true, "agreed" gives false, and so does a file that cannot be
        // read.
        const auto text = os::FileSystem::ReadAllText(GetFilepath(PrivacyFileName));
        // Anything but the one answer that turns them off leaves analytics on.
        self.m_AnalyticsDeclined = text && text->rfind("declined", 0) == 0;
    }
    return *self.m_AnalyticsDeclined;
}

DataError TrellSaveDataManager::SetAnalyticsDeclined(bool declined)
{
    // Held in memory whatever the write does: the player's answer counts now.
    Instance().m_AnalyticsDeclined = declined;
    const std::string text = declined ? "declined\n" : "agreed\n";
    // The name does not go through GetFileName, so one answer serves all server types, while the
    // records have a file per suffix.
    return os::FileSystem::WriteAllBytesAtomic(GetFilepath(PrivacyFileName),
                                               std::vector<uint8_t>(text.begin(), text.end()))
        ? DataError::NoError
        : DataError::Unknown;
}

// ===========================================================================
// Save-data transfer
// ===========================================================================

std::vector<std::pair<std::string, std::string>> TrellSaveDataManager::GetUploadFilename()
{
    // The user info is not in the list, so the account name and password are not among the files
    // sent. These are file names, not records: changes not yet saved are not part of them.
    return {{"savefile_name", GetFileName(SaveName) + Data_Extension},
            {"option_savefile_name", GetFileName(OptionName) + Data_Extension},
            {"permission_savefile_name", GetFileName(PermissionName) + Data_Extension},
            {"kpi_savefile_name", GetFileName(KPIName) + Data_Extension}};
}

// Sends an empty code and time 0, where SavedataMigrateCodeGenerate sends a generated code and the
// current server time with the same files.
engine::Task<void> TrellSaveDataManager::UploadSavefile(ConnectionCallback successCallback,
                                                        ConnectionCallback failureCallback)
{
    Instance(); // installs the file access the upload uses
    auto upload = Connection::UploadSavefile("", 0, GetUploadFilename(), std::move(successCallback),
                                             std::move(failureCallback));
    co_await upload;
}

engine::Task<void> TrellSaveDataManager::SavedataMigrateCodeGenerate(ConnectionCallback successCallback,
                                                                     ConnectionCallback failureCallback)
{
    Instance();
    const std::string code = Connection::GenerateMigrationCode();
    const int64_t now = QX::ZLUtil::DateTimeUtility::GetServerTimeToUnixTime();
    auto upload = Connection::UploadSavefile(code, now, GetUploadFilename(), std::move(successCallback),
                                             std::move(failureCallback));
    co_await upload;
}

// Unsaved changes in the four records are dropped. No result is returned, so a caller that needs
// to know whether the new main save was readable asks IsSaveDataLoaded. The user info is not read
// again, since the transferred list does not include it.
void TrellSaveDataManager::ReloadAfterTransfer()
{
    Load();
    LoadOption();
    LoadPermission();
    std::unique_ptr<Trell::TrellKPIData> kpi;
    const DataError result = ReadRecord(PathOf(KPIName), kpi);
    // A missing or broken file gives default ids, which keeps the pointer non-null for KPIData.
    Instance().m_TrellKPIData = (result == DataError::NoError && kpi) ? std::move(kpi)
                                                                      : std::make_unique<Trell::TrellKPIData>();
    // Comes after Load so that the views are built from the transferred record and not from the
    // old one.
    UpdateAllItemList();
    UpdateAllConstantItemList();
    UpdateAllRoomItemList();
}

// The function is called on later saves, so whatever it captures must outlive its installation.
// Passing nullptr removes it.
void TrellSaveDataManager::SetTutorialSaveGuard(std::function<bool()> isTutorialSave)
{
    TutorialGuard() = std::move(isTutorialSave);
}

// ===========================================================================
// Options, user info, permission prompts, analytics ids
// ===========================================================================

namespace {
// A section that is null in the options is created on first touch, so the volume getters can
// return numbers without a null case. That changes memory, not the file.
Trell::TrellOptionSoundData& Sound()
{
    auto& o = TrellSaveDataManager::OptionData();
    if (!o.SoundData) {
        o.SoundData.emplace();
    }
    return *o.SoundData;
}
// Follows the same rule as Sound(), for the graphics section.
Trell::TrellOptionGraphicsData& Graphics()
{
    auto& o = TrellSaveDataManager::OptionData();
    if (!o.GraphicsData) {
        o.GraphicsData.emplace();
    }
    return *o.GraphicsData;
}
} // namespace

int TrellSaveDataManager::GetGraphicsLevel() { return Graphics().GraphicsLevel; }
int TrellSaveDataManager::GetBGMVolume() { return Sound().Volume_BGM; }
int TrellSaveDataManager::GetSEVolume() { return Sound().Volume_SE; }
int TrellSaveDataManager::GetVoiceVolume() { return Sound().Volume_Voice; }

void TrellSaveDataManager::SetSoundGraphicsLevel(int bgm, int se, int voice, int level)
{
    Sound().SetSound(bgm, se, voice);
    Graphics().SetGraphicsLevel(level);
}

void TrellSaveDataManager::SoundInitialize()
{
    Sound().Initialize();
    Graphics().Initialize();
}

// Returns a copy, which outlives a reload of the user info. None stands both for an absent record
// and for a name not set yet.
std::optional<std::string> TrellSaveDataManager::GetGUID()
{
    const auto* u = UserInfoData();
    return u ? u->guid : std::nullopt;
}

// Nothing tells the caller that an absent record dropped the value; one that must know tests
// UserInfoData() first.
void TrellSaveDataManager::SetGUID(std::optional<std::string> guid)
{
    if (auto* u = UserInfoData()) {
        u->SetGUID(std::move(guid));
    }
}

std::optional<std::string> TrellSaveDataManager::GetPassword()
{
    const auto* u = UserInfoData();
    return u ? u->password : std::nullopt;
}

void TrellSaveDataManager::SetPassword(std::optional<std::string> password)
{
    if (auto* u = UserInfoData()) {
        u->SetPassword(std::move(password));
    }
}

// 0 can be a stored id or the sign of an absent record.
int TrellSaveDataManager::GetInfoId()
{
    const auto* u = UserInfoData();
    return u ? u->infoId : 0;
}

void TrellSaveDataManager::SetInfoId(int infoId)
{
    if (auto* u = UserInfoData()) {
        u->SetInfoId(infoId);
    }
}

// No null test here or in the next seven accessors: the permission and KPI records exist from
// construction on.
bool TrellSaveDataManager::ShownPolicy() { return PermissionData().policyShown; }
void TrellSaveDataManager::SetShownPolicy(bool flg) { PermissionData().SetPolicyShown(flg); }
bool TrellSaveDataManager::ShownATT() { return PermissionData().attShown; }
void TrellSaveDataManager::SetShownATT(bool flg) { PermissionData().SetAttShown(flg); }
bool TrellSaveDataManager::ShownGPS() { return PermissionData().gpsShown; }
void TrellSaveDataManager::SetShownGPS(bool flg) { PermissionData().SetGPSShown(flg); }
void TrellSaveDataManager::SetKPIId(int kpiId) { KPIData().SetId(kpiId); }
bool TrellSaveDataManager::SendCheck(int kpiId) { return KPIData().SendCheck(kpiId); }

// 0 can also mean there is no player record, so do not compute a new total from it for SetHeart
// without checking that the save is loaded.
int64_t TrellSaveDataManager::GetHeart()
{
    auto* p = Player();
    return p ? p->heart : 0;
}
void TrellSaveDataManager::SetHeart(int64_t heart)
{
    if (auto* p = Player())
        p->SetHeart(heart);
}
void TrellSaveDataManager::AddHeart(int heart)
{
    if (auto* p = Player())
        p->AddHeart(heart);
}
void TrellSaveDataManager::AddRewardReceivedRank(int rank)
{
    if (auto* p = Player())
        p->AddRewardReceivedRank(rank);
}
// An absent record answers false, the same as a rank not yet received, so code that hands out a
// reward on false needs the save loaded first.
bool TrellSaveDataManager::CheckRewardReceivedRank(int rank)
{
    auto* p = Player();
    return p && p->CheckRewardReceivedRank(rank);
}

void TrellSaveDataManager::AddTutorialOutData(Const::TutorialOut::BigStep bigStep, bool endFlag)
{
    if (auto* t = Tutorial())
        t->AddOutData(bigStep, endFlag);
}
// False covers both a step that has not ended and a record that is absent.
bool TrellSaveDataManager::CheckTutorialOutDataEndFlag(Const::TutorialOut::BigStep bigStep)
{
    auto* t = Tutorial();
    return t && t->CheckOutDataEndFlag(bigStep);
}
void TrellSaveDataManager::ClearTutorialOutFlag()
{
    if (auto* t = Tutorial())
        t->Clear();
}
void TrellSaveDataManager::ClearTutorialOutFlagOne(Const::TutorialOut::BigStep bigStep)
{
    if (auto* t = Tutorial())
        t->ClearOne(bigStep);
}

void TrellSaveDataManager::AddTricks(int id)
{
    if (auto* t = Tricks())
        t->Add(id);
}
bool TrellSaveDataManager::isDataTricks(int id)
{
    auto* t = Tricks();
    return t && t->isData(id);
}
void TrellSaveDataManager::AddMenuItemViewList(int commonId)
{
    if (auto* n = Icons())
        n->AddMenuItemViewList(commonId);
}
bool TrellSaveDataManager::CheckMenuItemViewList(int commonId)
{
    auto* n = Icons();
    return n && n->CheckMenuItemViewList(commonId);
}

void TrellSaveDataManager::SetCourseId(int courceId)
{
    if (auto* g = Game())
        g->SetCourseId(courceId);
}
int TrellSaveDataManager::GetPreSelectCourceId()
{
    auto* g = Game();
    return g ? g->courseId : 0;
}
void TrellSaveDataManager::UpdateLaunchDate(os::DateTime time)
{
    if (auto* g = Game())
        g->SetpreLaunchTime(time);
}

// Answers true once per turn of the day, because it moves the stored launch time on as it does so;
// a caller has to act on the answer at once.
bool TrellSaveDataManager::isChangeDay()
{
    auto* g = Game();
    if (g == nullptr) {
        return false;
    }
    using QX::ZLUtil::DateTimeUtility;
    const os::DateTime now = DateTimeUtility::GetNowUTC();
    // Never stamped: a record read from a file holds the epoch, a record
    // made fresh holds the calendar's first day. Neither is a day change.
    if (g->preLaunchTime <= DateTimeUtility::UNIX_EPOCH) {
        // The first call just sets the starting point, so the next one has a real time to compare
        // with.
        UpdateLaunchDate(now);
        Save();
        return false;
    }
    // Both times are held in UTC and turned into Japan time for the test. With the day turning at
    // 04:00, a launch at 03:30 and a call at 04:10 on the same date is a change; 04:10 and 23:00
    // is not.
    if (TrellDateUtil::CheckDay(DateTimeUtility::JSTDateTimeFromUTC(g->preLaunchTime),
                                DateTimeUtility::JSTDateTimeFromUTC(now), Const::CHANGE_HOUR)) {
        UpdateLaunchDate(now);
        // The answer is true whatever becomes of this write. While the tutorial holds saves back,
        // the new launch time stands in memory alone.
        Save();
        return true;
    }
    return false;
}

int64_t TrellSaveDataManager::GetPreSavesataUploadUnixTime()
{
    auto* g = Game();
    return g ? g->preSavesataUploadUnixTime : 0;
}
// IsUserInfoLost reads this field as well: a value above 0 marks the save as played on an account.
void TrellSaveDataManager::SetPreSavesataUploadUnixTime(int64_t time)
{
    if (auto* g = Game())
        g->preSavesataUploadUnixTime = time;
}
int64_t TrellSaveDataManager::GetMainSceneWebviewUnixTime()
{
    auto* g = Game();
    return g ? g->mainSceneWebviewUnixTime : 0;
}
void TrellSaveDataManager::SetMainSceneWebviewUnixTime(int64_t time)
{
    if (auto* g = Game())
        g->mainSceneWebviewUnixTime = time;
}

void TrellSaveDataManager::BGMAddID(int id)
{
    if (auto* m = Music())
        m->AddID(id);
}
bool TrellSaveDataManager::isBGMData(int id)
{
    auto* m = Music();
    return m && m->isData(id);
}
// Returns a copy, so changing the result does not change the save; new ids go in through BGMAddID.
std::vector<int32_t> TrellSaveDataManager::GetBGMID()
{
    auto* m = Music();
    return m ? m->GetBGMIDList() : std::vector<int32_t>{};
}
void TrellSaveDataManager::SetRoomBGM(int room, int id)
{
    if (auto* m = Music())
        m->SetRoomBGM(room, id);
}
// Falls back to the default music id and not to 0, so a room gets an id to use even without a
// music record.
int TrellSaveDataManager::BGMRoomUseID(int room)
{
    auto* m = Music();
    return m ? m->RoomUseID(room) : Const::BGM::DEFAULT_BGM_ID;
}
std::map<int32_t, int32_t> TrellSaveDataManager::GetRoomBGM()
{
    auto* m = Music();
    return m ? m->GetRoomBGM() : std::map<int32_t, int32_t>{};
}
void TrellSaveDataManager::SetBGMDisplaydLastAppVar(int id)
{
    if (auto* m = Music())
        m->SetDisplaydLastAppVar(id);
}
int TrellSaveDataManager::DisplaydLastAppVar()
{
    auto* m = Music();
    return m ? m->DisplaydLastAppVar() : 0;
}

// ===========================================================================
// Debug resets
// ===========================================================================

void TrellSaveDataManager::Debug_InitializePlayerData()
{
    // Swaps one member in memory and leaves the rest of the record and the file as they are.
    if (auto* s = SaveData()) {
        s->InitializePlayerData();
    }
}

void TrellSaveDataManager::Debug_InitializeRoomItem()
{
    if (auto* s = SaveData()) {
        s->InitializeRoomItem();
    }
}

void TrellSaveDataManager::Debug_InitializeTutorialOut()
{
    auto* s = SaveData();
    if (s == nullptr || !s->turoailData) {
        return;
    }
    // The list is itself nullable; when there is none, there is nothing to reset.
    if (auto& list = s->turoailData->m_OutDataList) {
        for (auto& [name, ended] : *list) {
            // The entries stay and just their flags go back to false, so a step that was listed
            // remains listed as not ended.
            ended = false;
        }
    }
}
