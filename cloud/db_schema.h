/*
 * Holds the spellings by which the client addresses the cloud store, as compile-time constants
 * with no logic of their own. A read passes a DBTableName value to the store's query and then
 * hands DBColumnName values to CloudDocument's getters, as game_info.cpp does. One struct per
 * document keeps equal names such as ID apart. To the compiler they are all plain const char*, so
 * a constant taken from the wrong struct still compiles and shows only when a document is read.
 */
#pragma once
// Names of the cloud database's collections and of the fields the client
// reads and writes. The stored spelling is the contract with documents that
// already exist, typos included ("previous_recovery_tiem").

namespace DBTableName {
// GetGameInfoAsync queries this with the app's own version as the condition, whereas the two
// line-ups go through QueryContent, which also accepts documents of lower versions.
inline constexpr const char* GAME_INFO = "game_info";
inline constexpr const char* USER_STATUSES = "user_statuses";
inline constexpr const char* USER_INFO = "user_info";
inline constexpr const char* MAIL_BOX = "mail_boxes";
inline constexpr const char* CRYSTAL_SHOP_LINEUPS = "crystal_shop_lineups";
inline constexpr const char* PURCHASE_SHOP_DATA = "purchase_shop_data";
inline constexpr const char* VESK_EVENT = "vesk_event";
inline constexpr const char* MAINTENANCE_SCHEDULE = "maintenance_schedule";
inline constexpr const char* SAVEDATA_MIGRATION = "savedata_migrations";
inline constexpr const char* MIGRATE_USERNAMES = "migrate_usernames";
inline constexpr const char* CONCERT_EVENTS = "concert_events";
inline constexpr const char* LOGIN_BONUS = "login_bonus";
inline constexpr const char* COMEBACK = "comeback";
} // namespace DBTableName

namespace DBColumnName {

// Shared by every content document.
inline constexpr const char* APP_VER = "app_ver";
// Ranks below app_ver when a line-up is sorted: app_ver 12 with data_ver 1 comes before app_ver 11
// with data_ver 9.
inline constexpr const char* DATA_VER = "data_ver";

// infoId is the one key here with a capital letter, and the status document spells user_uuid where
// this one has uuid.
struct User {
    static constexpr const char* USER_NAME = "user_name";
    static constexpr const char* UUID = "uuid";
    static constexpr const char* INFO_ID = "infoId";
};

// Shares its name with the global GameInfo record filled from these fields. A file-level using
// directive for DBColumnName would make a plain GameInfo ambiguous, so ReadGameInfo takes a local
// alias instead.
struct GameInfo {
    static constexpr const char* VESK_RANK_MAX = "vesk_rank_max";
    // One text of at least three parts joined by underscores: app version, update type and limit.
    // For example, 12_2_20300101000000 gives version 12, type 2 and a limit at the start of 2030
    // in UTC.
    static constexpr const char* UPDATE_INFO = "update_info";
    // This and the three switches below are read as texts that must hold a number; 0 is off and
    // any other number is on.
    static constexpr const char* URL_PREPARATION = "url_preparation";
    static constexpr const char* LEGALNOTICE_URL_PREPARATION = "legalnotice_url_preparation";
    static constexpr const char* SUPPORT_URL_PREPARATION = "support_url_preparation";
    static constexpr const char* WEBVIEW_PREPARATION = "webview_preparation";
};

// The player status document.
struct UserStatus {
    static constexpr const char* USER_UUID = "user_uuid";
    static constexpr const char* POWER = "power";
    static constexpr const char* SURPLUS_POWER = "surplus_power";
    static constexpr const char* ITEM_LIST = "item_list";
    static constexpr const char* AD_MOVIE_SHOW_LIST = "ad_movie_show_list";
    static constexpr const char* FREE_EXCHANGE_LIST = "free_exchange_list";
    static constexpr const char* FREE_SHOP_LIST = "free_shop_list";
    static constexpr const char* SELECT_CLOTH_ID = "select_cloth_id";
    static constexpr const char* CLOTH_LIST = "cloth_list";
    static constexpr const char* BIRTHDAY = "birthday";
    static constexpr const char* CONSTANT_ITEM_LIST = "constant_item_list";
    static constexpr const char* MAIL_LIST = "mail_list";
    static constexpr const char* VESK_EVENT = "vesk_event";
    static constexpr const char* IS_ADMIN = "is_admin";
    static constexpr const char* PREVIOUS_RECOVERY_TIME = "previous_recovery_tiem";
    static constexpr const char* ROOM_ITEM_LIST = "room_item_list";
    static constexpr const char* CONCERT_LIST = "concert_list";
    static constexpr const char* LOGIN_BONUS_LIST = "login_bonus_list";
    static constexpr const char* LOGIN_LOGS = "login_logs";
    static constexpr const char* COMEBACK_LIST = "comeback_list";
};

struct CrystalShopLineup {
    static constexpr const char* ID = "id";
    // The value the client keeps as the current line-up; the document's own id is not read for it.
    static constexpr const char* LIST_ID = "list_id";
    static constexpr const char* LIST_PRIORITY = "list_priority";
    // Both ends are yyyyMMddHHmmss numbers and belong to the window, so 20300101000000 to
    // 20300131235959 covers all of January 2030.
    static constexpr const char* START_TIME = "start_time";
    static constexpr const char* END_TIME = "end_time";
};

struct PurchaseShopData {
    static constexpr const char* ID = "id";
    // Keys the pack list in memory, so of several documents with the same value one is kept.
    static constexpr const char* SHOP_ID = "shop_id";
    static constexpr const char* TYPE = "type";
    static constexpr const char* PRIORITY = "priority";
    static constexpr const char* START_TIME = "start_time";
    static constexpr const char* END_TIME = "end_time";
    // May be absent, which leaves the pack visible; when present, only 1 hides it.
    static constexpr const char* IS_HIDE = "is_hide";
};

struct MailBox {
    static constexpr const char* ID = "id";
    static constexpr const char* START_TIME = "start_time";
    static constexpr const char* END_TIME = "end_time";
    static constexpr const char* LIMIT = "limit";
    static constexpr const char* CATEGORY = "category";
    static constexpr const char* USER_INFO_ID = "user_info_id";
    static constexpr const char* ITEMS = "items";
    // Pairs with items by counting the non-zero ids, not by position: items 0, 501, 502 with
    // item_nums 3, 4 give 3 of 501 and 4 of 502.
    static constexpr const char* ITEM_NUMS = "item_nums";
    // Texts by position, here and in messages: the first is Japanese, the second English.
    static constexpr const char* TITLES = "titles";
    static constexpr const char* MESSAGES = "messages";
};

struct VeskEvent {
    static constexpr const char* ID = "id";
    static constexpr const char* EVENT_ID = "event_id";
    static constexpr const char* START_TIME = "start_time";
    static constexpr const char* END_TIME = "end_time";
};

struct MaintenanceSchedule {
    static constexpr const char* START_TIME = "start_time";
    static constexpr const char* END_TIME = "end_time";
    static constexpr const char* PENETRATE_USERS = "penetrate_users";
};

struct SavedataMigration {
    // The four file-name fields match LocalSave::TransferFile in the same order: main, option,
    // permission, KPI.
    static constexpr const char* SAVEFILE_NAME = "savefile_name";
    static constexpr const char* OPTION_SAVEFILE_NAME = "option_savefile_name";
    static constexpr const char* PERMISSION_SAVEFILE_NAME = "permission_savefile_name";
    static constexpr const char* KPI_SAVEFILE_NAME = "kpi_savefile_name";
    static constexpr const char* PREVIOUS_USER_NAME = "previous_user_name";
    static constexpr const char* PREVIOUS_INFOID = "previous_infoId";
    static constexpr const char* PREVIOUS_UUID = "previous_uuid";
    static constexpr const char* PREVIOUS_BIRTHDAY = "previous_birthday";
    static constexpr const char* PREVIOUS_RANK = "previous_rank";
    static constexpr const char* MIGRATION_CODE = "migration_code";
    static constexpr const char* UPLOAD_APP_VER = "upload_app_ver";
    static constexpr const char* CODE_GENERATE_TIME = "code_generate_time";
    static constexpr const char* MIGRATE_COMPLETE = "migrate_complete";
};

struct MigrateUsernames {
    static constexpr const char* USER_NAME = "user_name";
    static constexpr const char* NEW_USER_NAME = "new_user_name";
};

struct ConcertEvent {
    static constexpr const char* ID = "id";
    static constexpr const char* EVENT_START_TIME = "event_start_time";
    static constexpr const char* EVENT_END_TIME = "event_end_time";
    // A concert has three separate windows, for the event, the check-in view and the check-in;
    // ConcertEventData holds all six ends as unix seconds.
    static constexpr const char* CHECKIN_VIEW_START_TIME = "checkin_view_start_time";
    static constexpr const char* CHECKIN_VIEW_END_TIME = "checkin_view_end_time";
    static constexpr const char* CHECKIN_START_TIME = "checkin_start_time";
    static constexpr const char* CHECKIN_END_TIME = "checkin_end_time";
    static constexpr const char* ITEMS = "items";
    static constexpr const char* ITEM_NUMS = "item_nums";
    static constexpr const char* LATITUDE = "latitude";
    static constexpr const char* LONGITUDE = "longitude";
    static constexpr const char* ADDRESSES = "addresses";
    static constexpr const char* TITLES = "titles";
};

struct LoginBonus {
    // The end stands before the start here and in Comeback, unlike in the other structs with a
    // window, so take care when copying lines between them.
    static constexpr const char* EVENT_END_TIME = "event_end_time";
    static constexpr const char* EVENT_START_TIME = "event_start_time";
    static constexpr const char* ID = "id";
    static constexpr const char* ITEM_MESS = "item_mess";
    static constexpr const char* ITEM_NUMS = "item_nums";
    static constexpr const char* ITEMS = "items";
    static constexpr const char* TITLES = "titles";
};

struct Comeback {
    static constexpr const char* EVENT_END_TIME = "event_end_time";
    static constexpr const char* EVENT_START_TIME = "event_start_time";
    static constexpr const char* ID = "id";
    static constexpr const char* ENABLE_SECONDS = "enable_seconds";
    static constexpr const char* ITEM_NUMS = "item_nums";
    static constexpr const char* ITEMS = "items";
    static constexpr const char* TITLES = "titles";
    static constexpr const char* MESSAGES = "messages";
};

} // namespace DBColumnName
