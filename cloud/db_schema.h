#pragma once
// Names of the cloud database's collections and of the fields the client
// reads and writes. The stored spelling is the contract with documents that
// already exist, typos included ("previous_recovery_tiem").

namespace DBTableName {
inline constexpr const char* USER_STATUSES = "user_statuses";
} // namespace DBTableName

namespace DBColumnName {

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

} // namespace DBColumnName
