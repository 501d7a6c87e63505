#pragma once
// The save manager: the one owner of the player's five local save records,
// behind static functions. Setters change memory only; the screen or
// operation that completes a change writes the file.
//
// A record left absent by a broken file (the main save, the user info) is
// never written over: its accessors answer neutral values (0, false, none)
// and its setters and saves are refused, so the broken file stays for the
// player to recover.
//
// Nor is a file replaced that this run has not read: until its load ran (or
// a reset made its record fresh on purpose), a save of the main save, the
// options, the user info or the permission prompts over a file that is there
// is refused with Unknown (and counted as a failed save), so the
// constructor's default records never replace a player's files. Where
// nothing is, the save creates the file. The
// analytics ids are the exception the game's design makes: never read, each
// run writes the ids it sent.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cloud/connection.h"
#include "core/const.h"
#include "platform/engine/task.h"
#include "save/message_pack_save_data_controller.h"
#include "save/save_data_utility.h"
#include "save/save_records.h"

struct CrystalShopDataRow;

class TrellSaveDataManager {
public:
    using DataError = QX::ZLSaveData::DataError;
    // A callback that may be given no response (null).
    using ResponseCallback = std::function<void(const ConnectionResponse*)>;

    static inline const std::string Data_Extension = ".dat";
    static inline const std::string JSON_Extension = ".json";
    static inline const std::string SaveName = "SNGBe0bFVFi";
    static inline const std::string OptionName = "OEF3YTericG";
    static inline const std::string UserInfoName = "UD9n8Kc4cgh";
    static inline const std::string PermissionName = "PZf6wkQfCJh";
    static inline const std::string KPIName = "KTrNv2mpXUQ";

    // ---- owner and records -------------------------------------------------
    static TrellSaveDataManager& Instance();
    // Null while the record is absent (after a broken file).
    static Trell::TrellSaveData* SaveData();
    static Trell::TrellOptionData& OptionData();
    static Trell::TrellUserInfoData* UserInfoData();
    static DataError UserInfoDataLoadResult();
    static Trell::TrellPermissionData& PermissionData();
    static Trell::TrellKPIData& KPIData();

    // ---- files --------------------------------------------------------------
    // The base name with the server suffix, without extension.
    static std::string GetFileName(const std::string& filename);
    // The full path of a file name in the persistent data folder.
    static std::string GetFilepath(const std::string& name);

    static DataError Load();
    // The user-info file is missing beside a main save that was played on an
    // account (it holds a daily upload, a draw, an owed draw or an owed
    // cloud write's mark), while the store
    // may hold that account: the account name is lost, not yet made. A new
    // account would hand out first-day rewards again, so the title treats
    // this as a broken save. False until both files were loaded.
    static bool IsUserInfoLost();
    // The main record is there and came from this run's load or reset, so
    // Save may write it.
    static bool IsSaveDataLoaded();
    // Reads the main save unless this run already did (or reset it), so that
    // a change made before the title reads it lands on the player's file;
    // false when the file is broken (nothing may then be written).
    static bool EnsureSaveDataLoaded();
    // Skipped (NoError, nothing written) while the first-time tutorial runs,
    // unless `istutorialRunSave`.
    static DataError Save(bool istutorialRunSave = false);
    // Whether a plain Save would be skipped now: the first-time tutorial
    // runs, and the write neither marks a charge the cloud takes (an owed
    // draw whose charge takes power or items, owed crystals) nor settles
    // such a mark the file holds. Those are written whatever the tutorial
    // holds back, so the cloud's charge and what it bought stay together.
    static bool IsSaveHeldByTutorial();
    // The last Save was held back so (it answered NoError, nothing written).
    static bool LastSaveHeldBack();
    // The main record as it stands, encoded, for a change that must reach
    // the file or not happen at all: when the write that carries it fails,
    // RestoreSaveData puts the kept record back (and rebuilds the merged
    // item views), so memory and the file agree again. Empty while the
    // record is absent; Restore refuses an empty or unreadable copy.
    static std::vector<uint8_t> KeepSaveData();
    static bool RestoreSaveData(const std::vector<uint8_t>& kept);
    static DataError Reset();
    static DataError LoadOption();
    static DataError SaveOption();
    static DataError LoadUserInfo();
    // Skipped (NoError, nothing written) once the account is kept for this
    // run only (below).
    static DataError SaveUserInfo();
    // The account of a cloud store that keeps nothing lives in memory only:
    // the user-info file keeps the device's own account for the next start.
    static void SetUserInfoKeptForThisRunOnly(bool on);
    static bool IsUserInfoKeptForThisRunOnly();
    static DataError ResetUserInfo();
    static DataError LoadPermission();
    static DataError SavePermission();
    static DataError SaveKPI();
    // The privacy answer: after "not agree" no analytics are sent. Kept in a
    // file of its own in the save folder (PrivacyFileName: "declined" or
    // "agreed"), read on first use; no file is "agreed". Set writes it at once.
    static bool IsAnalyticsDeclined();
    static DataError SetAnalyticsDeclined(bool declined);
    static inline const std::string PrivacyFileName = "privacy.txt";
    static bool IsDataCorrupted(DataError error)
    {
        return static_cast<int>(error) > static_cast<int>(DataError::FileNotFound);
    }
    // Reads a file of the save folder as a T and reports how that went.
    template <class T>
    static DataError SaveFileValidation(const std::string& fileName);
    // Reads a file of the save folder as the record of the save whose base
    // name is `baseName` (SaveName, OptionName, PermissionName or KPIName),
    // so a broken options file never passes, nor fails, as a main save.
    // Unknown for any other base name.
    static DataError ValidateAsRecordOf(const std::string& baseName, const std::string& fileName);

    // ---- save-data transfer ----------------------------------------------------
    // Column name -> file name of the four uploaded files, in upload order.
    static std::vector<std::pair<std::string, std::string>> GetUploadFilename();
    static engine::Task<void> UploadSavefile(ConnectionCallback successCallback, ConnectionCallback failureCallback);
    static engine::Task<void> SavedataMigrateCodeGenerate(ConnectionCallback successCallback,
                                                          ConnectionCallback failureCallback);
    // After a transfer replaced the files: the main save, options, permission
    // prompts and analytics ids read again from the save folder (the only
    // time the analytics ids are read back), and the merged item views
    // rebuilt from them.
    static void ReloadAfterTransfer();

    // ---- the first-time tutorial's save guard ---------------------------------
    // Installed by the tutorial manager while it exists: answers its
    // isTutorialSave(). With no guard every save writes.
    static void SetTutorialSaveGuard(std::function<bool()> isTutorialSave);

    // ---- options, user info, permission prompts, analytics ids -----------------
    static int GetGraphicsLevel();
    static int GetBGMVolume();
    static int GetSEVolume();
    static int GetVoiceVolume();
    static void SetSoundGraphicsLevel(int bgm, int se, int voice, int level);
    static void SoundInitialize();
    // A temporary account name is not used: never enabled, never stored.
    static bool EnableTemporaryGUID() { return false; }
    static void SetTemporaryGUID(const std::string&) {}
    // The save manager writes no log.
    static void Log(const std::string&) {}
    static std::optional<std::string> GetGUID();
    static void SetGUID(std::optional<std::string> guid);
    static std::optional<std::string> GetPassword();
    static void SetPassword(std::optional<std::string> password);
    static int GetInfoId();
    static void SetInfoId(int infoId);
    static bool ShownPolicy();
    static void SetShownPolicy(bool flg);
    static bool ShownATT();
    static void SetShownATT(bool flg);
    static bool ShownGPS();
    static void SetShownGPS(bool flg);
    static void SetKPIId(int kpiId);
    static bool SendCheck(int kpiId);

    // ---- progress of the main save ---------------------------------------------
    // While the main record is absent these answer false, 0 or the default
    // music, and change nothing.
    static int64_t GetHeart();
    static void SetHeart(int64_t heart);
    static void AddHeart(int heart);
    static void AddRewardReceivedRank(int rank);
    static bool CheckRewardReceivedRank(int rank);
    static void AddTutorialOutData(Const::TutorialOut::BigStep bigStep, bool endFlag);
    static bool CheckTutorialOutDataEndFlag(Const::TutorialOut::BigStep bigStep);
    static void ClearTutorialOutFlag();
    static void ClearTutorialOutFlagOne(Const::TutorialOut::BigStep bigStep);
    static void AddTricks(int id);
    static bool isDataTricks(int id);
    static void AddMenuItemViewList(int commonId);
    static bool CheckMenuItemViewList(int commonId);
    static void SetCourseId(int courceId);
    static int GetPreSelectCourceId();
    static void UpdateLaunchDate(os::DateTime time);
    // The game day turns at 04:00 Japan time: true (and the launch time moved
    // on, and saved) when it turned since the stored launch.
    static bool isChangeDay();
    static int64_t GetPreSavesataUploadUnixTime();
    static void SetPreSavesataUploadUnixTime(int64_t time);
    // Unix seconds of the information page's last showing on the home screen.
    static int64_t GetMainSceneWebviewUnixTime();
    static void SetMainSceneWebviewUnixTime(int64_t time);
    static void BGMAddID(int id);
    static bool isBGMData(int id);
    static std::vector<int32_t> GetBGMID();
    static void SetRoomBGM(int room, int id);
    static int BGMRoomUseID(int room);
    static std::map<int32_t, int32_t> GetRoomBGM();
    static void SetBGMDisplaydLastAppVar(int id);
    static int DisplaydLastAppVar();

    // ---- item accounts (memory only; the caller saves) -------------------------
    // While the main record is absent these answer 0, none or empty and
    // change nothing.
    static std::map<int32_t, int32_t> GetAllGameItems();
    static int GetGameItemNum(int commonId);
    static void UpdateAllItemList();
    static void AddGameItem(int commonId, int num);
    static void SubGameItem(int commonId, int num);
    // One of each listed id, a repeated id once per occurrence.
    static void SubGameItems(const std::vector<int32_t>& items);
    static std::map<int32_t, int32_t> GetAllConstantItem();
    static int GetConstantItemNum(int commonId);
    static void UpdateAllConstantItemList();
    static void AddFreeConstantItem(int commonId);
    // Rooms the player can use: the room expansions held plus one.
    static int GetOpenRoomNum();
    static Trell::TrellPlayerRooomItemDataList::ItemTable GetAllIRoomtems();
    static std::shared_ptr<Trell::TrellRooomPlayerItemData> GetRoomItem(int commonID);
    static bool HaveRoomItem(int commonID);
    // A cloud-held room item has no local record to change: these and the
    // setters below start its cloud write instead (a grant adds its pieces to
    // the cloud's record; the callback forms tell how a change went).
    // A complete item: the master ConvertNum pieces and its first colour.
    static void AddRoomItemComplete(int commonID);
    static void AddRoomItem(int commonID, int piece);
    static void AddRoomItemPiece(int commonID, int num);
    static void SetRoomItemPiece(int commonID, int num);
    static void SetRoomItemColor(int commonID, int color);
    // A LOCAL room item changes at once and calls back at once; a SERVER one
    // goes through the cloud, which calls back itself.
    static engine::Task<void> SetRoomItemPiece(int commonID, int num, ConnectionCallback successCallback,
                                               ConnectionCallback failureCallback);
    static engine::Task<void> SetRoomItemColor(int commonID, int color, ConnectionCallback successCallback,
                                               ConnectionCallback failureCallback);
    // Adds pieces to a room item (or a piece id's room item), owning it first
    // when needed. A piece id without a room row is refused.
    static void AddRoomItemWithPiece(int commonID, int num);
    static void UpdateAllRoomItemList();
    static bool IsRoomItemPlaced(int commonId);

    // ---- values held in the cloud player status ----------------------------------
    static int GetAllPower();
    static int GetPowerMax() { return Const::Player::POWER_MAX; }
    static int GetRankMax();
    static int GetClothID();
    static const std::vector<int32_t>& GetClothList();
    static bool HaveClothItem(int clothId);
    static int GetBirthday();
    // Videos left today: the allowance less the videos counted.
    static int GetMainAdMovieNum();
    static int GetRunAdMovieNum(int commonId);
    static int GetGachaAdMovieNum();
    // Exchanges of the row left today.
    static int GetCrystalShopExchangeNum(const CrystalShopDataRow& crystalShopData);
    static bool IsFreePurchaseItemReceived(int shopId);
    static bool IsConcertEventCheckIn(int eventId);
    static engine::Task<void> SetPower(int newAllPower, ConnectionCallback successCallback,
                                       ConnectionCallback failureCallback);
    static engine::Task<void> RecoveryPowerWithItem(int commonId, int add, ConnectionCallback successCallback,
                                                    ConnectionCallback failureCallback);
    static engine::Task<void> SubPowerAndItems(int sub, std::vector<int32_t> items, ConnectionCallback successCallback,
                                               ConnectionCallback failureCallback, std::string requestId = {});
    static engine::Task<void> SubGameItems(std::vector<int32_t> items, ConnectionCallback successCallback,
                                           ConnectionCallback failureCallback);
    static engine::Task<void> ChangeSelectClothId(int clothId, ConnectionCallback successCallback,
                                                  ConnectionCallback failureCallback);
    static engine::Task<void> AddCloth(int clothId, ConnectionCallback successCallback,
                                       ConnectionCallback failureCallback);
    static engine::Task<void> SetBirthday(int birthday, ConnectionCallback successCallback,
                                          ConnectionCallback failureCallback);
    static engine::Task<void> SubMainAdMovieNum(ConnectionCallback successCallback, ConnectionCallback failureCallback);
    static engine::Task<void> SubRunAdMovieNum(int commonId, ConnectionCallback successCallback,
                                               ConnectionCallback failureCallback);
    static engine::Task<void> SubGachaAdMovieNum(ConnectionCallback successCallback,
                                                 ConnectionCallback failureCallback);
    static engine::Task<void> SubCrystalShopExchangeNum(const CrystalShopDataRow& crystalShopData,
                                                        ConnectionCallback successCallback,
                                                        ConnectionCallback failureCallback);

    // ---- grants routed by kind and destination, crystal exchange, packs -----------
    // A LOCAL game item changes at once and calls back (Success) on the next
    // frame; a SERVER one goes through the cloud, which calls back itself.
    static engine::Task<void> AddGameItem(int commonId, int num, ConnectionCallback successCallback,
                                          ConnectionCallback failureCallback);
    static engine::Task<void> SubGameItem(int commonId, int num, ConnectionCallback successCallback,
                                          ConnectionCallback failureCallback);
    // A LOCAL room item (or pieces) is given at once and calls back at once.
    static engine::Task<void> AddRoomItem(int commonId, int num, ConnectionCallback successCallback,
                                          ConnectionCallback failureCallback);
    // Gives one item of any kind one frame later (a costume at once, through
    // the cloud), saves when `isSave`, then calls `successCallback` with no
    // response. Cloud-held items go through the cloud.
    static void AddAnyItem(int commonId, int getNum, bool isSave, ResponseCallback successCallback,
                           ConnectionCallback failureCallback);
    static engine::Task<void> DelayCallbackProc(std::function<void()> func);
    // What one room-item grant earned besides its pieces, worked out and given
    // in the grant step itself (so a presentation cut short loses nothing and
    // one shown again gives nothing again): the pieces beyond the cap of
    // 3 x need turned into crystals (x 100 at rarity 3, x 300 at rarity 4, cut
    // at the crystal's cap) and the hearts of the artist's message (level 2,
    // 300) and voice message (level 3, 600) when the grant reaches them.
    struct PieceGrantOutcome {
        int m_ItemId = 0;      // the room item (never the piece id)
        int m_PieceBefore = 0; // pieces held before the grant
        int m_PieceGot = 0;    // pieces the grant asked for
        int m_PieceAdded = 0;  // pieces it gave (within the cap)
        int m_FromLevel = 0;   // completion levels 0..3 before and after
        int m_ToLevel = 0;
        int m_OverPiece = 0;     // pieces beyond the cap
        int m_CrystalBefore = 0; // crystals held before the conversion
        int m_ConvertedCrystal = 0;
        int m_GrantedCrystal = 0;       // what fitted under the crystal's cap
        HeartGainResult m_MessageHeart; // m_AddExp 0 when level 2 was not reached now
        HeartGainResult m_VoiceHeart;   // likewise for level 3
        bool m_HasMessageHeart = false;
        bool m_HasVoiceHeart = false;
    };
    // Gives `num` pieces of a local room item (a room item id or its piece
    // id) by the piece rule, with the crystals and hearts above; memory only,
    // the caller saves once for the whole grant. A room item of rarity 1 or 2
    // is simply owned. The outcome is also kept for the item-get
    // presentation (TakePieceGrantOutcome). A piece id without a room row
    // gives nothing.
    // Which hearts a grant's levels earn: both artist messages (every route),
    // the voice message only (a login-bonus day, whose own rule gives the
    // rest), or only the level reached (a gacha box: one box that lifts an
    // item from level 0 or 1 to level 3 earns the voice message's alone).
    enum class PieceHearts {
        MessageAndVoice,
        VoiceOnly,
        LevelReached
    };
    // How one route applies the piece rule.
    struct PieceRule {
        PieceHearts m_Hearts = PieceHearts::MessageAndVoice;
        // A room item of rarity 1 or 2 collects pieces too, up to its cap,
        // the surplus one crystal each (otherwise it is simply owned).
        bool m_PiecesAtAnyRarity = false;
        // The outcome is kept for the item-get presentation; a route that
        // presents its grants itself keeps none.
        bool m_KeepForPresentation = true;
    };
    // A post-run gacha box: every rarity by pieces, the level reached's
    // hearts, presented by the gacha's own screens.
    static PieceRule GachaBoxRule();
    static PieceGrantOutcome GrantRoomItemPieces(int commonId, int num,
                                                 PieceHearts hearts = PieceHearts::MessageAndVoice);
    static PieceGrantOutcome GrantRoomItemPieces(int commonId, int num, const PieceRule& rule);
    // The crystals of `over` pieces of a cloud-held room item that the
    // cloud's record cut at its cap (`got` granted to `piecesBefore` held),
    // cut at the crystal's cap, in memory; the outcome is kept for the
    // item-get presentation as a local grant's is.
    static PieceGrantOutcome GrantCloudSurplusPieces(int roomItemId, int piecesBefore, int got, int over);
    // The oldest kept outcome of the room item (or its piece id), removed;
    // none when nothing was granted for it in this run.
    static std::optional<PieceGrantOutcome> TakePieceGrantOutcome(int commonId);
    // Gives a table of items of mixed kinds to the local accounts; cloud-held
    // items, costumes and other kinds are skipped. Nothing is saved.
    static void AddFreeAnyItemList(const std::map<int32_t, int32_t>& commonItemList,
                                   PieceHearts hearts = PieceHearts::MessageAndVoice);
    // Completes a crystal-shop exchange locally: the item, then the price. A
    // room item the player owns keeps its levels and colour and gains its
    // pieces within the cap. Refused (false: nothing given, nothing charged)
    // when the crystals held are below the price, the item is of no known
    // kind, or the item is held in the cloud (use the callback form).
    static bool ConvertCrystalToItem(const CrystalShopDataRow& data);
    // The same for any item: a cloud-held one is given by the cloud, and the
    // crystals are taken (and the save written) once it was; the success
    // callback runs only after the cloud answered, the failure callback when
    // it refused (nothing charged). A local exchange answers at once. The
    // exchange writes the main save once, itself; when that write failed the
    // response says so (IsExchangeSaved false). A local exchange is then
    // undone in memory too and answers the failure callback; a cloud-held
    // item, which the cloud gave, answers success and its price stands in
    // memory, the file still holding the state before it.
    // With `counted` (a Standard or Premium row) the row's count is taken in
    // the cloud, and a cloud-held item or a counted row is one status write
    // (Connection::ExchangeCrystalShopItem): the price taken in the save of
    // the write's owed mark, the device-held item given once it lands, the
    // price given back when it does not, so a stop at any moment never
    // keeps the count or the price without the item.
    static engine::Task<void> ConvertCrystalToItem(CrystalShopDataRow data, ConnectionCallback successCallback,
                                                   ConnectionCallback failureCallback, bool counted = false);
    // The key of an exchange's response that is "False" when its save failed.
    static constexpr const char* EXCHANGE_SAVED = Connection::OWED_SAVED;
    static bool IsExchangeSaved(const ConnectionResponse& response);
    // The key of a failed exchange's response that is "True" when the cloud
    // did not answer it, twice: its price stays taken, owed with its mark,
    // and the next start gives the item or the price back.
    static constexpr const char* EXCHANGE_PENDING = "PENDING";
    static bool IsExchangePending(const ConnectionResponse& response);
    static bool CheckShopDisplay(int shopId);
    static int GetBuyRemainNum(int shopId);
    static void BuyFreeShopId(int shopId, std::function<void(int shopId, int result)> successCallback,
                              std::function<void(int shopId, int result)> failureCallback);
    // Records the claim in the cloud with the pack's cloud-held items in the
    // same write; the local contents are owed with it and given, saved, once
    // the claim is recorded.
    static engine::Task<void> AddItemFromPurchaseShopId(int shopId, ResponseCallback successCallback,
                                                        ResponseCallback failureCallback);

    // ---- debug resets ------------------------------------------------------------
    static void Debug_InitializePlayerData();
    static void Debug_InitializeRoomItem();
    static void Debug_InitializeGameItem() {}
    static void Debug_InitializeTutorialOut();

    // Forgets every record and the kept folder (tests).
    static void ResetForTesting();

private:
    TrellSaveDataManager();

    // The success response of an exchange whose one write ended with `error`.
    static ConnectionResponse ExchangeSaved(DataError error);

    static std::string PathOf(const std::string& base) { return GetFilepath(GetFileName(base) + Data_Extension); }

    std::unique_ptr<Trell::TrellSaveData> m_SaveData;
    // The record came from this run's load or reset, so it may be written.
    bool m_SaveDataInHand = false;
    // The main save file as last read or written holds an owed draw or owed
    // crystals, which the tutorial's hold-back must not keep from it.
    bool m_FileHoldsCloudMark = false;
    // The last load read the main save from a file (not a first start).
    bool m_SaveDataFromFile = false;
    bool m_LastSaveHeldBack = false;
    bool m_OptionInHand = false;
    bool m_UserInfoInHand = false;
    bool m_PermissionInHand = false;
    std::unique_ptr<Trell::TrellOptionData> m_OptionData;
    std::unique_ptr<Trell::TrellUserInfoData> m_UserInfoData;
    DataError m_UserInfoDataLoadResult = DataError::NoError;
    bool m_UserInfoForThisRunOnly = false;
    std::unique_ptr<Trell::TrellPermissionData> m_PermissionData;
    std::unique_ptr<Trell::TrellKPIData> m_TrellKPIData;
    std::optional<bool> m_AnalyticsDeclined;
    std::deque<PieceGrantOutcome> m_PieceGrantOutcomes;
};

template <class T>
TrellSaveDataManager::DataError TrellSaveDataManager::SaveFileValidation(const std::string& fileName)
{
    std::unique_ptr<T> record;
    return QX::ZLMessagePack::MessagePackSaveDataController::Load<T>(GetFilepath(fileName), record,
                                                                     QX::ZLSaveData::SaveType::BINARY);
}
