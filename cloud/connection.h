#pragma once
// The cloud connection, as far as the game data and the framework need it so
// far: result codes and responses, the server type, web addresses, transfer
// codes and the save-file upload. It talks to the store through the backend
// interface (platform/backend; in memory unless another is installed) and to
// the device's save through the local save the app installs.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "cloud/content_records.h"
#include "core/const.h"
#include "core/singleton.h"
#include "platform/backend/backend.h"
#include "platform/engine/task.h"

enum class ConnectionErrorCode {
    None = 0,
    Success = 1,
    Retry = 10,
    Maintenance = 11,
    ReturnTitle = 12,
    UserMigrated = 13,
    UserDuplicate = 100,
    FailureErrorCode = 998,
    Failure = 999,
};

struct ConnectionResponse {
    ConnectionErrorCode code = ConnectionErrorCode::None;
    std::map<std::string, std::string> results;
};

using ConnectionCallback = std::function<void(const ConnectionResponse&)>;

// The server-time request's answer: the time as unix seconds when it parsed.
struct ServerTimeResponse {
    ConnectionErrorCode ErrorCode = ConnectionErrorCode::None;
    std::optional<int64_t> Time;
};

// The migration gate's answer.
enum class MigrateErrorCode {
    None = 0,
    NonMigrated = 1,
    Migrated = 2,
    Failure = 999,
};

// Where and why a save-transfer step failed, as shown to the player.
namespace NetworkErrorCode {
inline constexpr const char* PREFIX = "E";
// Where a failure came from: the application, or elsewhere (every transfer
// step's own failures).
namespace Cause {
inline constexpr const char* APP = "C";
inline constexpr const char* OTHER = "N";
} // namespace Cause
enum class Location {
    None = 0,
    MIGRATE_CODE_GENERATE = 1,
    MIGRATE_CODE_CHECK = 2,
    MIGRATE_PROC = 3,
    MIGRATE_OTHER = 4
};
enum class Reason {
    None = 0,
    MAINTENANCE_CHECK = 1,
    MIGRATE_USER_CHECK = 2,
    NON_LOGIN = 3,
    SAVE_FILE_BREAK = 4,
    SAVE_FILE_UPLOAD = 5,
    MIGRATE_UPDATE = 6,
    CREATE_USER_LOGIN = 7,
    SAVE_FILE_DOWNLOAD = 8,
    UPDATE_UUID = 9,
    USER_MIGRATED = 10,
    SAVEDATA_MIGRATED = 11,
    MIGRATE_GET = 12,
    MIGRATED = 13,
    INPUT_ERROR = 14,
    EXPIRED_ERROR = 15,
    ALREADY_ERROR = 16,
};
} // namespace NetworkErrorCode

// The result of one save-transfer step.
struct NetworkResponse {
    ConnectionErrorCode ErrorCode = ConnectionErrorCode::None;
    std::string Cause;
    NetworkErrorCode::Location Location = NetworkErrorCode::Location::None;
    NetworkErrorCode::Reason Reason = NetworkErrorCode::Reason::None;
    std::map<std::string, std::string> ResponseList;

    // "E", the cause, the location in three digits, "-", the reason in four.
    std::string GetErrorCode() const;
};

namespace cloud {
class LocalSave;
class DialogPresenter;
} // namespace cloud
class CloudDocument;
namespace backend {
class InMemoryBackend;
}
class UserStatus;
struct MailInfo;
struct LoginBonus;
struct MailResponse;

// The answers of the account steps (sign-in, registration, log-in).
struct CreateUserResponse {
    ConnectionErrorCode ErrorCode = ConnectionErrorCode::None;
    // The new account's "user_name", "uuid" and "infoId".
    std::shared_ptr<CloudDocument> UserInfo;
};
struct UserRegistrationResponse {
    ConnectionErrorCode ErrorCode = ConnectionErrorCode::None;
    std::string Guid;
    int32_t InfoId = 0;
    std::shared_ptr<CloudDocument> UserStatus;
};
struct UserLoginResponse {
    ConnectionErrorCode ErrorCode = ConnectionErrorCode::None;
    std::shared_ptr<CloudDocument> UserStatus;
};
struct UserStatusResponse {
    ConnectionErrorCode ErrorCode = ConnectionErrorCode::None;
    std::shared_ptr<CloudDocument> UserStatus;
};

// A room item held in the cloud player status.
class ChargeRoomItem {
public:
    int32_t commonID = 0;
    int32_t piece = 0;
    // -1 for none.
    int32_t color = -1;
    int64_t createTimeUnixtime = 0;

    ChargeRoomItem() = default;
    ChargeRoomItem(int32_t id, int32_t piece, int32_t color, int64_t createTimeUnixtime)
        : commonID(id)
        , piece(piece)
        , color(color)
        , createTimeUnixtime(createTimeUnixtime)
    {
    }

    // "id_piece_colour_time", the status document's entry.
    std::string GenerateChargeRoomItemStr() const;
};

class Connection : public QX::SimpleSingletonComponent<Connection> {
public:
    enum class URLType {
        EULA = 0,
        LICENSE = 1,
        PRIVACY_POLICY = 2,
        HELP = 3,
        NOTICE = 4,
        QUESTION_BASE = 5,
        SHOP_LEGAL = 6,
        OFFICIAL_SITE = 7,
        STORE_APPLE = 8,
        STORE_GOOGLE = 9,
        WEBVIEW_INFO = 10,
        RANKING = 11,
        PLAYER_NAME = 12,
    };

    // ---- sign-in, registration and log-in ----------------------------------------
    // The device's anonymous user: at once (no plate, no request) once one
    // is signed in, else one sign-in. Failure: ReturnTitle.
    static engine::Task<void> LoginCloud(ConnectionCallback successCallback, ConnectionCallback failureCallback);
    // A device without a saved account name registers a new account (and the
    // save manager learns its name and public id, in memory: the caller
    // writes the user-info file); one with a saved name logs in by it (a name
    // the store does not know fails, and no account is made for it); one
    // logged in already re-reads its status. Then the status is cached and
    // parsed. Failure: ReturnTitle, nothing cached.
    static engine::Task<void> CreateUserAndLoginAsync(ConnectionCallback successCallback,
                                                      ConnectionCallback failureCallback);
    // Registration, the log-in by the new name and the status read.
    static engine::Task<UserRegistrationResponse> UserRegistrationAsync();
    // One transaction: the counter raised by one, a new account and a new
    // player's status. The account name and both ids are drawn from the
    // system's secure random source; each drawn value that an account holds
    // already is drawn again (the clash query), and when a concurrent
    // registration takes one before the commit, the store refuses the commit
    // and everything is drawn anew (a few times at most).
    static engine::Task<CreateUserResponse> CreateUserAsync();
    // Log-in by name, then the status read.
    static engine::Task<UserLoginResponse> UserLoginAsync(std::string name);
    // The account of that name: cached, its player number taken, the
    // log-in event sent; Success carries "uuid" and "infoId" as texts.
    // ReturnTitle (player number 0) when no account has that name.
    static engine::Task<ConnectionResponse> UserLoginAsyncProc(std::string name);
    // The status document of the player number (the first when several).
    static engine::Task<UserStatusResponse> GetUserStatusAsync(int32_t uuid);
    // Forgets the cached account and status (the anonymous user stays signed
    // in) and calls success, when given, with Success.
    static void Logout(ConnectionCallback successCallback, ConnectionCallback failureCallback);
    // The account, its status and a player number are cached.
    static bool inLogged();
    // "user_name" of the cached account; "" when none.
    static std::string GetCurrentUserName();
    // "infoId" of the cached account; 0 when none.
    static int32_t GetCurrentInfoId();
    static int32_t GetUserInfoID();
    // The cached player number (0 when not logged in).
    static int32_t GetUUID();
    // `length` characters, each drawn uniformly from `alphabet` by the
    // system's secure random source; "" when it has no randomness to give.
    static std::string GenerateRandomId(std::string_view alphabet, size_t length);
    static std::string GenerateGUID();
    // Nine digits read as a decimal number (a leading 0 gives a shorter
    // one); -1 without randomness.
    static int32_t GenerateUUID();
    static int32_t GenerateInfoID();
    static constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz1234567890";
    static constexpr std::string_view numbers = "1234567890";
    // Registrations drawn anew after a refused commit, at most.
    static constexpr int REGISTRATION_DRAWS = 5;

    // ---- daily status recovery ----------------------------------------------------
    // The first 04:00 or 16:00 Japan time strictly after the instant.
    static int64_t GetNextRecoveryUnixTime(int64_t previousRecoveryUnixTime);
    // The kind of the latest recovery time at or before the instant.
    static int GetPrevRecoveryType(int64_t serverUnixTime);
    // NONE, or the kind of the one recovery due (the latest passed).
    static int CheckUsetStatusRecovery(int64_t serverUnixTime, int64_t previousRecoveryUnixTime);
    // Writes one recovery (no busy check and no gates: its caller has passed
    // them): power 12, the video and exchange counters emptied, the free
    // packs too when a 04:00 passed since the last recovery, the time
    // recorded. One callback.
    static engine::Task<void> UserStatusRecovery(int type, int64_t serverTime, ConnectionCallback successCallback,
                                                 ConnectionCallback failureCallback);

    // ---- the cached player status (reads never fail) ------------------------
    static UserStatus& GetUserStatus();
    static int GetPower();
    static int GetSurplusPower();
    // Power plus surplus power.
    static int GetAllPower();
    // The artist-rank cap from the cached game information.
    static int GetVeskRunkMax();
    static int GetSelectClothId();
    static const std::vector<int32_t>& GetClothList();
    // yyyyMMdd, 0 when not set.
    static int GetBirthday();
    // The birthday's year, month and day; 0 while it is not set.
    static int GetBirthdayYear();
    static int GetBirthdayMonth();
    static int GetBirthdayDay();
    static int GetMainAdMovieNum();
    static int GetRunAdMovieNum(int commonId);
    static int GetOneMoreGachaAdMovieNum();
    static int GetCrystalShopExchangeNum(int lineup, int crystalShopId);
    // False only for a free pack with a Limit above 0 whose recorded claims
    // reached it.
    static bool IsFreePurchaseItemReceived(int shopId);
    static int GetFreePurchaseItemRemainNum(int shopId);
    static bool IsConcertEventCheckIn(int eventId);
    // The status's own tables of cloud-held items (read only).
    static const std::map<int32_t, int32_t>& GetChargeGameItems();
    static const std::map<int32_t, int32_t>& GetChargeConstantItems();
    static const std::map<int32_t, ChargeRoomItem>& GetChargeRoomItems();

    // ---- guarded writes ---------------------------------------------------------
    // Each fails at once with ReturnTitle (writing nothing) while another
    // cloud request is in flight or when its precondition fails; otherwise it
    // updates the status document, re-parses the cached status and calls the
    // success callback with Success (or the failure callback with the failing
    // response).
    static engine::Task<void> SetPower(int newAllPower, ConnectionCallback successCallback,
                                       ConnectionCallback failureCallback);
    static engine::Task<void> RecoveryPowerWithItem(int commonId, int add, ConnectionCallback successCallback,
                                                    ConnectionCallback failureCallback);
    // With `requestId` (NewRequestId) the store takes the charge once: the
    // same id sent again after a lost answer charges nothing more.
    static engine::Task<void> SubPowerAndItems(int sub, std::vector<int32_t> items, ConnectionCallback successCallback,
                                               ConnectionCallback failureCallback, std::string requestId = {});
    // A charge sent with `requestId` whose answer the app never heard (it
    // ended first), sent again with the same id: Charged when it landed then
    // or now (the local items it takes are taken now), NotCharged when it
    // never landed and the player cannot pay it now (nothing is taken),
    // Unanswered when the store did not answer or another request is in
    // flight (nothing is known; ask again later).
    enum class ChargeResend {
        Charged,
        NotCharged,
        Unanswered
    };
    // `onlyAsk`: the charge is never sent whole, only asked after (a charge
    // the player gave up): Charged when it landed before, else NotCharged.
    static engine::Task<ChargeResend> ResendCharge(int sub, std::vector<int32_t> items, std::string requestId,
                                                   bool onlyAsk = false);
    // The crystals a status write's cut pieces earn, owed in the save while
    // its answer was not heard (the app ended first): the cloud is asked
    // whether the write's id landed. Granted: it did, and the crystals are in
    // the save now; Dropped: it never did, and the mark is emptied with
    // nothing granted; Unanswered: the store did not answer, another request
    // is in flight or the save was not written (the mark waits for the next
    // start); None: no mark.
    enum class SurplusSettled {
        None,
        Granted,
        Dropped,
        Unanswered
    };
    static engine::Task<SurplusSettled> SettleSurplusOwed();
    // A fresh request id: 32 hex digits of the secure random source; empty
    // when it has none.
    static std::string NewRequestId();
    static engine::Task<void> AddItem(int commonId, int num, ConnectionCallback successCallback,
                                      ConnectionCallback failureCallback);
    static engine::Task<void> SubItem(int commonId, int num, ConnectionCallback successCallback,
                                      ConnectionCallback failureCallback);
    // A cloud-held constant item gains `num`.
    static engine::Task<void> AddConstantItem(int commonId, int num, ConnectionCallback successCallback,
                                              ConnectionCallback failureCallback);
    // A cloud-held room item (or, by a piece id, its room item) gains `num`
    // pieces; a new one takes its first colour and the server time.
    static engine::Task<void> AddRoomItem(int commonId, int num, ConnectionCallback successCallback,
                                          ConnectionCallback failureCallback);
    // Changes the pieces or the colour of a room item the cloud holds; its
    // time and place in the list stay. Refused when the cloud does not hold it.
    static engine::Task<void> SetRoomItemPiece(int commonId, int num, ConnectionCallback successCallback,
                                               ConnectionCallback failureCallback);
    static engine::Task<void> SetRoomItemColor(int commonId, int color, ConnectionCallback successCallback,
                                               ConnectionCallback failureCallback);
    static engine::Task<void> AddCloth(int clothId, ConnectionCallback successCallback,
                                       ConnectionCallback failureCallback);
    static engine::Task<void> ChangeSelectClothId(int clothId, ConnectionCallback successCallback,
                                                  ConnectionCallback failureCallback);
    static engine::Task<void> SetBirthday(int birthday, ConnectionCallback successCallback,
                                          ConnectionCallback failureCallback);
    static engine::Task<void> SubMainAdMovieNum(ConnectionCallback successCallback, ConnectionCallback failureCallback);
    static engine::Task<void> SubRunAdMovieNum(int commonId, ConnectionCallback successCallback,
                                               ConnectionCallback failureCallback);
    static engine::Task<void> SubOneMoreGachaAdNum(ConnectionCallback successCallback,
                                                   ConnectionCallback failureCallback);
    static engine::Task<void> SubCrystalShopExchangeNum(int lineup, int crystalShopId,
                                                        ConnectionCallback successCallback,
                                                        ConnectionCallback failureCallback);
    // A crystal exchange in one status write: the row's count when
    // `counted` (Standard and Premium rows), the grant's cloud-held part;
    // the price (local crystals) and the grant's device-held part are owed
    // with the write (OweLocalPrice, OweLocalGrant): the price is taken in
    // the owed mark's save, the device-held part given once the write lands,
    // the price given back when it does not. A mark or a settling save that
    // fails answers OWED_SAVED "False".
    static engine::Task<void> ExchangeCrystalShopItem(int lineup, int crystalShopId, bool counted, int price,
                                                      std::map<int32_t, int32_t> grant,
                                                      ConnectionCallback successCallback,
                                                      ConnectionCallback failureCallback);
    // The key of a response that is "False" when the save of a write's owed
    // mark, or the save that settled it, could not be written.
    static constexpr const char* OWED_SAVED = "SAVED";
    // The key of a guarded write's failure response that is "True" when a
    // closed gate (maintenance, a transferred account, a network error at
    // the gate) answered: its dialog is up and returns to the title, so the
    // caller shows no failure of its own. Any other failure shows nothing.
    static constexpr const char* GATE_CLOSED = "GATE_CLOSED";
    static bool IsGateClosed(const ConnectionResponse& response)
    {
        const auto closed = response.results.find(GATE_CLOSED);
        return closed != response.results.end() && closed->second == "True";
    }
    static engine::Task<void> SetVeskEventComplite(int eventId, int commonId, int num,
                                                   ConnectionCallback successCallback,
                                                   ConnectionCallback failureCallback);
    // Adds one claim of a free pack and, in the same write, the cloud-held
    // part of `contents` (the pack's items), so a recorded claim never lacks
    // them; ReturnTitle when it may not be claimed. The local part is owed
    // with the write (OweLocalGrant) and given, saved, once it lands.
    static engine::Task<ConnectionResponse> SubFreePurchaseItemReceivedNum(int shopId,
                                                                           std::map<int32_t, int32_t> contents = {});

    // A grant routed by destination: the cloud-held part (room items and
    // pieces and game and constant items by their rows, every costume) in
    // one guarded write, even an empty one; once it succeeded the local part
    // goes to the save manager and the main save is written. On failure the
    // local save is not touched. Music items and costume pieces go nowhere.
    static engine::Task<void> AddChargeAnyItemList(std::map<int32_t, int32_t> commonItemList,
                                                   ConnectionCallback successCallback,
                                                   ConnectionCallback failureCallback);

    // Adds the grant fields of cloud-held items (id -> count, split by genre:
    // room items, costumes, game items, constant items, room-item pieces under
    // their room item) to `fields`, computed from `status`. All four list
    // fields are always set, rewritten with the held values when their part
    // is empty. Callers pass only cloud-held items.
    static void CreateChargeItemUpdateList(nlohmann::json& fields, const UserStatus& status,
                                           const std::map<int32_t, int32_t>& itemList);

    // ---- analytics events (nothing is sent while the cloud is not set up) --------
    // The privacy answer, kept in the analytics-ids file: after "not agree"
    // no event is sent until the player agrees again. False when the answer
    // could not be stored (the choice in memory holds all the same).
    static bool SetAnalyticsDeclined(bool declined);
    static bool IsAnalyticsDeclined();
    static void SendKPILogFreeItemEvent(int commonId);
    static void SendKPILogTutorialBeginEvent();
    static void SendKPILogTutorialCompleteEvent();
    static void SendKPILogLevelUpEvent(int rank);
    // A cloud-held game item was consumed by a status write.
    static void SendKPILogSelectItemEvent(int commonId);
    static void SendKPILogLoginEvent();
    static void SendKPILogAdImpressionEvent(Const::KPI::AdMovieScene scene, int commonId);
    // The post-run gacha's outcome: parallel lists of item ids and counts,
    // as "gacha_result<start><i>" = "<id>_<count>" parameters, at most
    // KPI_GACHA_RESULT_PER_EVENT per event (a longer outcome takes more).
    static void SendKPILogGachaEvent(const std::vector<int32_t>& resultIds, const std::vector<int32_t>& resultNums);
    static constexpr size_t KPI_GACHA_RESULT_PER_EVENT = 23;
    static void SendKPILogRunGameResult(int courseId, Const::KPI::RunResult result, int noteNum, int trickNum);

    // Event names of the analytics service's own kinds, and ours.
    static inline const std::string KPI_EVENT_LEVEL_UP = "level_up";
    static inline const std::string KPI_EVENT_TUTORIAL_BEGIN = "tutorial_begin";
    static inline const std::string KPI_EVENT_TUTORIAL_COMPLETE = "tutorial_complete";
    static inline const std::string KPI_EVENT_SELECT_ITEM = "select_item";
    static inline const std::string KPI_EVENT_FREE_ITEM = "free_item_get";
    static inline const std::string KPI_EVENT_LOGIN = "login";
    static inline const std::string KPI_EVENT_AD_IMPRESSION = "ad_impression";
    static inline const std::string KPI_EVENT_GACHA_RESULT = "gacha_result";
    static inline const std::string KPI_EVENT_RUN_RESULT = "rungame_result";
    static inline const std::string KPI_PARAM_AD_PLATFORM = "ad_platform";
    static inline const std::string KPI_PARAM_AD_SOURCE = "ad_source";
    static inline const std::string KPI_PARAM_AD_UNIT_NAME = "ad_unit_name";
    static inline const std::string KPI_PARAM_LEVEL = "level";
    static inline const std::string KPI_PARAM_CHARACTER = "character";
    static inline const std::string KPI_PARAM_ITEM_LIST_ID = "item_list_id";
    static inline const std::string KPI_PARAM_ITEM_LIST_NAME = "item_list_name";

    // One logged analytics event: text and 64-bit integer parameters.
    using AnalyticsEvent = backend::AnalyticsEvent;

    // The cloud services came up: analytics are sent from now on. (The full
    // cloud start-up hands the SDK's handles here.)
    static void InitializeCloud();
    // The start-up's hand-over of the store's handle (from its worker thread).
    static void InitializeCloud(std::shared_ptr<backend::Backend> app);
    static bool IsCloudInitialized();
    // The store as a shared handle (what the start-up checks).
    static std::shared_ptr<backend::Backend> BackendHandle();

    // ---- status list entries: writers and readers ----------------------------------
    // Decimal integers joined by "_". A reader takes the first parts of its kind
    // and ignores the rest; none when the text holds fewer or a part is no
    // decimal integer (or does not fit).
    static std::string GenerateIdNumStr(int id, int num);
    static std::optional<std::pair<int32_t, int32_t>> ParseIdNumStr(const std::string& text);
    static std::string GenerateAdMovieStr(Const::AdMovieScene type, int common, int num);
    static std::optional<std::tuple<int32_t, int32_t, int32_t>> ParseAdMovieStr(const std::string& text);
    static std::string GenerateCrystalShopExchangeStr(int lineup, int crystalShopId, int num);
    static std::optional<std::tuple<int32_t, int32_t, int32_t>> ParseCrystalShopExchangeStr(const std::string& text);
    static std::string GenerateFreePurchaseItemReceivedStr(int shopId, int num);
    static std::optional<std::pair<int32_t, int32_t>> ParseFreePurchaseItemStr(const std::string& text);
    static std::string GenerateMailInfoStr(int id, bool isRead, bool isReceive, bool isDelete);
    // Four integers; a flag is true only when its part is 1.
    static std::optional<std::tuple<int32_t, int32_t, int32_t, int32_t>> ParseMailInfoStr(const std::string& text);
    static std::string GenerateChargeRoomItemStr(const ChargeRoomItem& item)
    {
        return item.GenerateChargeRoomItemStr();
    }
    static std::optional<ChargeRoomItem> ParseRoomItemInfoStr(const std::string& text);
    static std::string GenerateLoginBonusReservedStr(int loginBonusId, int index, int64_t serverTime);
    static std::optional<std::tuple<int32_t, int32_t, int64_t>> ParseLoginBonusStr(const std::string& text);
    static std::string GenerateAdMovieKey(Const::AdMovieScene type, int common);
    static std::string GenerateCrystalShopExchangeKey(int lineup, int crystalShopId);

    // The server the app runs against; always Release.
    static Const::ServerType ServerTypeCheck() { return Const::ServerType::Release; }

    // The configured address of a kind ("" when none is configured). The
    // support form answers the official site until the support page is marked
    // prepared.
    // Without one, the address is built from the configured sites by the
    // kind's fixed path; "" when its site is not configured.
    static std::string GetURL(URLType type);
    // The deployment's addresses (configuration, never built in) and the
    // player-name page's signing secret (empty unless configured).
    struct WebSites {
        std::string publisher;
        std::string official;
        std::string fileHost;
        std::string storeApple;
        std::string storeGoogle;
        std::string playerNameSecret;
    };
    static void SetWebSites(WebSites sites);
    // Reads the deployment's sites from a settings file (a JSON object of
    // "publisher", "official", "file_host", "store_apple", "store_google":
    // empty or https addresses, and "player_name_secret") and installs them;
    // false with the reason in `error` when the file is missing or malformed
    // (nothing installed then).
    static bool LoadWebSites(const std::string& path, std::string& error);
    // The legal notice has its own page (else the official site's bare address).
    static void SetLegalNoticePrepared(bool prepared);
    // SHA-1 of the text's bytes as 40 lower-case hexadecimal digits.
    static std::string CreateSHA1Code(const std::string& text);
    static void SetURL(URLType type, std::string url);
    static void SetSupportPagePrepared(bool prepared);
    // Whether the daily information page may be shown on the home screen.
    static bool CheckMainSceneWebviewPreparation();
    static void SetMainSceneWebviewPrepared(bool prepared);

    // A new transfer code: 10 characters from a 55-letter alphabet without
    // look-alikes, drawn from the system's secure random source.
    static std::string GenerateMigrationCode();

    // The save-data transfer's upload (cloud/connection_transfer.cpp). The
    // files listed (entry field, local file name), in the order listed, are
    // each checked by the installed validator as their own record type (0
    // fine, 1 missing: skipped and its field written as "", above 1 broken:
    // the upload fails), stored under "<public id>_<local name>", and the
    // player's one transfer entry is written (found by its public id, else
    // made). A code (not "") also writes "migration_code", "migrate_complete"
    // 0 and, with a time, "code_generate_time"; a backup ("", 0) leaves them.
    // Success carries the code under "MIGRATE_CODE". Exactly one callback
    // runs: a maintenance window or a transferred account shows its dialog
    // and answers the failure callback with Maintenance or UserMigrated;
    // with a code, any other failure shows the transfer network-error dialog
    // and answers FailureErrorCode; a backup's failure answers Failure.
    using UploadList = std::vector<std::pair<std::string, std::string>>;
    static engine::Task<void> UploadSavefile(std::string migrateCode, int64_t codeGenerateUnixTime, UploadList fileList,
                                             ConnectionCallback successCallback, ConnectionCallback failureCallback);
    // The upload's body: gates, plate, the files, the entry.
    static engine::Task<NetworkResponse> UploadSavefileProc(std::string migrateCode, int64_t codeGenerateUnixTime,
                                                            UploadList fileList);
    // One file of the save folder (by its local name, through the installed
    // cloud::LocalSave) into the storage object of that name: Success, or
    // ReturnTitle when it cannot be read or stored.
    static engine::Task<ConnectionResponse> UploadOneSavefile(std::string uploadFileName, std::string saveFileName);
    // The path as a "file://" address (an address already so is kept).
    static std::string GetLocalFilePathForUpload(const std::string& filepath);
    // Writes the player's transfer entry with the upload list (field ->
    // storage name or ""): Success or Failure, nothing written on a failed read.
    static engine::Task<ConnectionResponse> UpdateSavedataMigrationInfo(UploadList fileNameList,
                                                                        std::string migrateCode,
                                                                        int64_t codeGenerateUnixTime);

    // ---- save transfer: the code check and the migration (the receiving device) ----
    // The code check: signs in (a device without an account registers one
    // first), then runs the check's body and routes its answer: Success to
    // successCallback, maintenance, transferred-account and step failures
    // (FailureErrorCode) to their dialogs (no callback), anything else to
    // failureCallback with Failure and the body's results, the check's
    // answer under "CHECK_CODE".
    static engine::Task<void> GetSavedataMigrateInfo(std::string previousInfoId, std::string migrateCode,
                                                     ConnectionCallback successCallback,
                                                     ConnectionCallback failureCallback);
    // The check's body. It answers, first test first: InputError (no 32-bit
    // decimal id, or not exactly one entry for the exact id and code),
    // MigratedError, VersionError (uploaded by a newer app), ExpiredError
    // (code older than MIGRATE_CODE_LIFETIME seconds), AlreadyError (the
    // device's own id), then Ok (nothing ever played here) or Confirm with
    // the incoming "INFO_ID", "BIRTHDAY" and "RANK". The store answers the
    // exact pair only, rate-limited, and opens a short claim on the entry.
    static engine::Task<NetworkResponse> GetSavedataMigrateInfoProc(std::string previousInfoId,
                                                                    std::string migrateCode);
    // The migration, routed as the check is. It does not sign in again.
    static engine::Task<void> SavedataMigrateProc(std::string previousInfoId, std::string migrateCode,
                                                  ConnectionCallback successCallback,
                                                  ConnectionCallback failureCallback);
    // The migration's body: the gates, the log-in, the entry again, the
    // files downloaded to temporary files and each checked as its own
    // record, then the one server-side take-over (the account re-pointed,
    // the old account recorded as transferred, the entry marked complete),
    // only then the files committed, a fresh log-in, the user-info file
    // written and every record reloaded. A failure before the take-over
    // leaves the device and the cloud as they were. Success carries
    // "BIRTHDAY" and "RANK" of the incoming player.
    static engine::Task<NetworkResponse> SavedataMigrateProc(std::string previousInfoId, std::string migrateCode);
    // One stored file (by its storage name) read, at most
    // backend::kMaxFileRead bytes, and written whole to the temporary file
    // of `saveFileName` (a local file name without extension) in the save
    // folder: DownloadedFileName(saveFileName). Success or Failure.
    static engine::Task<ConnectionResponse> DownloadSaveFile(std::string uploadFileName, std::string saveFileName);
    // "<saveFileName>.dat.transfer": where a download waits for its commit.
    static std::string DownloadedFileName(const std::string& saveFileName);
    // The server-side take-over of the entry this device checked: the
    // account then holds preUUID and preInfoId, and so does the cached
    // user_info document and the player number. ReturnTitle when no
    // user_info document is held or the store refuses (nothing changed).
    static engine::Task<ConnectionResponse> UserInfoUpdate(int32_t preInfoId, int32_t preUUID,
                                                           CloudDocument savedataMigration);
    // The fresh log-in after the take-over (log-out, then the log-in by the
    // saved name), which reads the re-pointed account. The transferred-account
    // record itself was written by the take-over, on the server's side, since
    // a player writes no such record and never learns the old account name.
    // Success or ReturnTitle.
    static engine::Task<ConnectionResponse> PreUserMigrated(std::string preName, std::string newName);
    // Reads the entry back (it is the player's own now) and answers Success
    // once it is marked complete, setting the mark in `savedataMigration`;
    // else ReturnTitle.
    static engine::Task<ConnectionResponse> MigrateComplete(CloudDocument& savedataMigration);
    // A code lives this long after it was issued (30 days, in seconds).
    static constexpr int64_t MIGRATE_CODE_LIFETIME = 2592000;

    // ---- server time, maintenance and the migration gate -----------------------------
    // The server-time address's body (whatever the HTTP status); none on a
    // connection error.
    static engine::Task<std::optional<std::string>> CallCloudFunction();
    // An ISO 8601 UTC text ending in "Z" ("2025-03-01T03:59:59.1234567Z")
    // as unix seconds (fraction dropped); none for anything else, an offset
    // or a missing designator included, so a bad reply never sets clock 0.
    static std::optional<int64_t> ParseServerTime(std::string_view text);
    static engine::Task<ServerTimeResponse> GetServerTimeAsyncAPI();
    // The same, setting the game clock on Success.
    static engine::Task<ServerTimeResponse> GetServerTimeAsync();
    // Success (no window open for this player), Maintenance, or the failure
    // callback with ReturnTitle (no time, a failed query, a bad document).
    static engine::Task<void> GetMaintenanceAsync(ConnectionCallback successCallback,
                                                  ConnectionCallback failureCallback);
    // The window test on the documents of the running version: the highest
    // data_ver counts; open only strictly between start and end; an exempt
    // public id passes. ReturnTitle for a document that does not parse.
    static ConnectionErrorCode EvaluateMaintenance(const std::vector<CloudDocument>& documents, int64_t nowYmdhms,
                                                   int infoId);
    // Maintenance, Failure or Success.
    static engine::Task<ConnectionErrorCode> IsMaintenance();
    // Success with "USER_MIGRATED" = "True" when the account name was
    // transferred away (else "False"); failure ReturnTitle when the query fails.
    static engine::Task<void> CheckMigrate(std::string preName, ConnectionCallback successCallback,
                                           ConnectionCallback failureCallback);
    // The gate of the cached account: NonMigrated at once without one.
    static engine::Task<MigrateErrorCode> CheckMigrate();
    // The one write of the status document: the function fills the fields
    // to write (their whole new values) and answers false to write nothing
    // (ReturnTitle). On Success the cached document and model hold what was
    // written; otherwise both keep their values.
    static engine::Task<ConnectionResponse> UpdateUsetStatusAsync(std::function<bool(nlohmann::json&)> update);
    // Busy: calls the failure callback (if any) with ReturnTitle and answers true.
    static bool CheckConnecting(const ConnectionCallback& failureCallback);

    // ---- the error dialogs (each closes into the title scene) ---------------------------
    // The game keeps no log and shows no toast of its own for the cloud:
    // both take their text and do nothing.
    static void Log(const std::string&) {}
    static void Toast(const std::string&) {}

    static void ShowNetworkErrorDialog();
    static void ShowMaintenanceReturnaDialog();
    static void ShowMaintenanceOfficialInfoDialog();
    static void ShowMigratedDialog();
    // A notice of the connection's own ("UIDialogTrellNormalOK" with the two
    // message labels) that does not leave the scene; `closed` runs when it
    // closes, or at once when no dialog can open.
    static void ShowNoticeDialog(std::string titleKey, std::string messageKey, std::function<void()> closed);
    static void ShowMigrateNetworkErrorDialog(const NetworkResponse& response);
    // "EN", the location in three digits, "-", the reason in four. It never
    // carries characters of the account name (a secret).
    static std::string GetMigrateErrorCode(NetworkErrorCode::Location location, NetworkErrorCode::Reason reason);
    // Installed by the app: the dialog stack's side.
    static void SetDialogPresenter(std::shared_ptr<cloud::DialogPresenter> presenter);

    // ---- the cached account ------------------------------------------------------------
    // Set by registration and log-in; none after a log-out.
    static void SetUserInfoDocument(std::optional<CloudDocument> document);
    static const CloudDocument* GetUserInfoDocument();

    // ---- the backend and the device's save ----------------------------------------
    // The store every operation goes to, through a new client session of
    // the access rules (backend::RuleLayer): a session is bound by
    // registration or log-in and reaches only its own player's documents.
    // An operation in flight keeps the session it started with.
    static void SetBackend(std::shared_ptr<backend::Backend> store);
    // A session whose rules run elsewhere (a remote server's), used as it is.
    static void SetSessionBackend(std::shared_ptr<backend::Backend> session);
    // Where the store's accounts live, as the app installed it: elsewhere (a
    // server; the default), or on this device (the embedded store in the
    // data folder, or one in memory), made new at this start or kept.
    enum class StoreOrigin {
        Elsewhere,
        DeviceKept,
        DeviceNew
    };
    static void SetStoreOrigin(StoreOrigin origin);
    static StoreOrigin GetStoreOrigin();
    // The key of a log-in's success response that is "True" when the store
    // on this device held no account of the saved name (the store was lost,
    // or is another folder's) and a new account was made for the save,
    // keeping the saved account name and public id where they were free.
    static constexpr const char* ACCOUNT_REMADE = "ACCOUNT_REMADE";
    // The key of a log-in's success response that is "True" when the last
    // start's registration was cut short before the store took it, and it
    // was made now under the name that start drew: this start registered,
    // it did not log in to an account the store already held.
    static constexpr const char* REGISTRATION_FINISHED = "REGISTRATION_FINISHED";
    // The log-in failure's "message" when the store holds no account of the
    // saved name.
    static constexpr const char* UNKNOWN_ACCOUNT_MESSAGE = "the saved account name is not in user_info";
    // The session operations go through.
    static backend::Backend& Backend();
    // The store behind the session (tests and tools seed it directly).
    static backend::Backend& Store();
    // An in-memory store holding one registered test player, its status
    // document at StatusDocumentPath() and the registration counter: the
    // default, whose session is signed in as that player.
    static std::shared_ptr<backend::InMemoryBackend> NewInMemoryBackend();
    // An in-memory store holding only the registration counter, as a new
    // deployment starts.
    static std::shared_ptr<backend::InMemoryBackend> NewEmptyInMemoryBackend();
    // The test player of NewInMemoryBackend.
    static constexpr const char* TEST_PLAYER_NAME = "testplayer000001";
    static constexpr int32_t TEST_PLAYER_UUID = 1;
    // Where the player's status document lives (the id the log-in found).
    static backend::DocumentPath StatusDocumentPath();
    // The document a new player's registration writes.
    static nlohmann::json NewPlayerStatusDocument();
    // Reads the player's status document from the store and parses it; the
    // cached status changes only when it parses (Success), else ReturnTitle
    // (or Failure when the store did not answer).
    static engine::Task<ConnectionResponse> ReadUserStatus();
    // Installed by the app: the save manager's side.
    static void SetLocalSave(std::shared_ptr<cloud::LocalSave> localSave);

    // ---- content of the login chain: game info, line-ups, events, bonuses, mail ----
    // Reads show the blocking plate, run no gate and answer Success or
    // ReturnTitle; the held results stay until the next successful read.
    // Fetches the server time, then the game information of the running
    // version (the highest data_ver, the first of equals).
    static engine::Task<void> GetGameInfoAsync(ConnectionCallback successCallback, ConnectionCallback failureCallback);
    static const GameInfo& GetGameInfo();
    // 0 no update, 1 needed now, 2 announced.
    static int CheckAppUpdate();
    static bool CheckURLPreparation();
    static bool CheckLegalnoticeURLPreparation();
    static bool CheckSupportURLPreparation();
    static engine::Task<void> GetCrystalShopLineupIdAsync(ConnectionCallback successCallback,
                                                          ConnectionCallback failureCallback);
    // 0 when no line-up is active.
    static int GetCrystalShopLineupId();
    static engine::Task<void> GetPurchaseShopData(ConnectionCallback successCallback,
                                                  ConnectionCallback failureCallback);
    // The held pack line-up (the same map object each time).
    static const std::map<int, PurchaseShopItem>& GetPurchaseShopItemList();

    // Artist events: the ones due now that the player has not seen and whose
    // trigger holds.
    static engine::Task<void> GetVeskEvent(ConnectionCallback successCallback, ConnectionCallback failureCallback);
    // The trigger of one event at `nowUnix`: no master row, false; a
    // birthday event only on the player's birthday in the device's zone.
    static bool CheckVeskEvent(int eventId, int64_t nowUnix);
    static const std::vector<int>& GetVeskEventList();
    // The concert of the highest id for the running version, whatever its
    // windows (the check-in screen tests them).
    static engine::Task<void> GetConcertEvent(ConnectionCallback successCallback, ConnectionCallback failureCallback);
    // Guarded write: the id appended to "concert_list" with the cloud-held
    // part of the event's rewards; on success the rest is given and the save
    // written, before the callback. An event already checked in is refused.
    static engine::Task<void> ConcertEventCheckIn(int eventId, ConnectionCallback successCallback,
                                                  ConnectionCallback failureCallback);

    // Login bonus: the held event, the player's progress and one day's receipt.
    static engine::Task<void> GetLoginBonusEvent(ConnectionCallback successCallback,
                                                 ConnectionCallback failureCallback);
    static int GetLoginBonusProgress(int eventId);
    // The player's record of the event (an empty one with the id when none).
    static LoginBonus GetReservedLoginBonusData(int eventId);
    // Records the next day (no gate: it runs inside the login chain) with
    // the cloud-held part of its item in the same write, then gives the
    // local part and the heart gain of a rare room item.
    static engine::Task<void> ReserveLoginBonus(LoginBonustData::Data event, int64_t reserveTime,
                                                ConnectionCallback successCallback, ConnectionCallback failureCallback);
    // The heart gain of granting `count` of a room item or piece whose
    // level the grant raises, from `piecesBefore` held pieces.
    static HeartGainResult CheckLoginBonusAddRoomItemRank(int commonId, int count, int piecesBefore);
    static engine::Task<void> GetComebackEvent(ConnectionCallback successCallback, ConnectionCallback failureCallback);
    static bool IsReceivedComeback(int eventId);
    // Asks the backend for the comeback mail, then records the event in
    // "comeback_list" (no gate). A failed mail records nothing; a retry after
    // a failed record finds the mail already there.
    static engine::Task<void> ReceivedComeback(int eventId, int64_t serverTime, ConnectionCallback successCallback,
                                               ConnectionCallback failureCallback);
    // The latest recorded login (unix seconds), 0 when none.
    static int64_t GetPreviousComebackTime();
    // A recorded login falls on the same local calendar day.
    static bool CheckExistLogin(int64_t loginTime);
    // Adds the login to "login_logs", keeping the latest 30 (no gate).
    static engine::Task<void> SaveLoginTime(int64_t serverTime, ConnectionCallback successCallback,
                                            ConnectionCallback failureCallback);

    // Mail box: the fetch, the player's flags and the comeback mail.
    static engine::Task<void> GetMailAsync(ConnectionCallback successCallback, ConnectionCallback failureCallback);
    // `now` as yyyyMMddHHmmss.
    static engine::Task<MailResponse> GetMailAsyncProc(int64_t now);
    // app_ver then data_ver, descending and stable.
    static std::vector<CloudDocument> SortMailDocument(const std::vector<CloudDocument>& list);
    static const std::map<int32_t, MailInfo>& GetAllMailInfoList();
    // None when the status has no entry for the mail.
    static const MailInfo* GetMailInfo(int mailId);
    // Guarded flag writes. A receive is refused (ReturnTitle, nothing
    // written) for a mail not held or already received; its present's
    // cloud part goes in the same write, the local part after it.
    static engine::Task<void> SetMailOpen(int mailId, ConnectionCallback successCallback,
                                          ConnectionCallback failureCallback);
    static engine::Task<void> SetMailRecevi(int mailId, ConnectionCallback successCallback,
                                            ConnectionCallback failureCallback);
    static engine::Task<void> SetMailDelete(int mailId, ConnectionCallback successCallback,
                                            ConnectionCallback failureCallback);
    static engine::Task<ConnectionResponse> UpdateMailInfoProc(int mailId, std::optional<bool> read,
                                                               std::optional<bool> receive, std::optional<bool> del);
    // The personal comeback mail, addressed to the player (no gate, no plate).
    static engine::Task<ConnectionResponse> AddMailBox(int comebackEventId, std::map<int32_t, int32_t> itemList,
                                                       std::map<int, std::string> titles,
                                                       std::map<int, std::string> messages, int64_t serverTime);

    // ---- test hooks -------------------------------------------------------------------
    // Forgets everything: a new in-memory store with a new player's status,
    // no local save installed, the cloud not initialised, nothing in flight,
    // and no server time heard.
    static void ResetForTesting();
    static void SetVeskRunkMaxForTesting(int rankMax);
    // Replaces the random source of GenerateRandomId (alphabet, length) ->
    // id; an empty function restores the secure one.
    using RandomIdSource = std::function<std::string(std::string_view alphabet, size_t length)>;
    static void SetRandomIdSourceForTesting(RandomIdSource source);
    static void SetCloudInitializedForTesting(bool initialized);
    // Whether a cloud request is in flight.
    static bool IsConnecting();

    // The connecting plate of a wait that is no request (the logo's wait for
    // the cloud start-up): shown once, hidden once; it counts as in flight.
    static void ShowPlate();
    static void HidePlate();
    static bool IsPlateShown();
};
