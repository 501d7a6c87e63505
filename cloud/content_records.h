#pragma once
// The records that the content reads of the login chain fill: the game
// information with its update rule, the pack line-up's entries, one concert
// event, one login-bonus event with its days, one mail, and the heart gain of
// a login-bonus room item. Plain data only, so the connection's header can
// name them.
#include <cstdint>
#include <map>
#include <string>

#include "core/const.h"

// The parsed "update_info" of the game information.
class GameInfoApdateInfo {
public:
    int AppVer = Const::FIRST_APP_VER;
    int UpdateType = 0;
    // Unix seconds (UTC); the device's current time when built, and whenever
    // the update type is not 2.
    int64_t UpdateLimit = 0;

    GameInfoApdateInfo();
};

class GameInfo {
public:
    using ApdateInfoClass = GameInfoApdateInfo;

    int CrystalShopLineupId = 0;
    int VeskRunkMax = Const::Player::RANK_MAX;
    // 0 no update, 1 an update is needed now, 2 one is announced with a limit
    // still ahead.
    int UpdateType = 0;
    ApdateInfoClass ApdateInfo;
    bool UrlPreparation = false;
    bool LegalnoticeUrlPreparation = false;
    bool SupportUrlPreparation = false;
    bool WebviewPreparation = false;
};

// One pack of the pack shop's line-up.
struct PurchaseShopItem {
    int Id = 0;
    int Priority = 0;
    // The document's start time as stored (yyyyMMddHHmmss).
    int64_t StartTime = 0;
    bool IsHide = false;
};

class ConcertEventData {
public:
    struct Data {
        int EventID = 0;
        // Unix seconds.
        int64_t OpenTime = 0;
        int64_t CloseTime = 0;
        int64_t CheckInViewStartTime = 0;
        int64_t CheckInViewEndTime = 0;
        int64_t CheckInStartTime = 0;
        int64_t CheckInEndTime = 0;
        std::map<int32_t, int32_t> ItemList;
        // Language key (0 Japanese, 1 English) -> text.
        std::map<int, std::string> EventName;
        std::map<int, std::string> EventAddress;
        double Latitude = 0;
        double Longitude = 0;
    };
};

class LoginBonustData {
public:
    // One day of the series.
    struct ItemData {
        static inline const std::string TODAY_MESSAGE_LABEL = "UI_OUTGAME_MESSAGE_LOGIN_BONUS_TODAY_";
        int commonId = 0;
        int num = 0;
        int _messId = 0;
        // The label and the message number in at least three digits.
        std::string MessId() const;
    };
    struct Data {
        int EventID = 0;
        // Unix seconds.
        int64_t StartTime = 0;
        int64_t EndTime = 0;
        // Day (from 1) -> its item.
        std::map<int, ItemData> ItemList;
        std::map<int, std::string> Title;
    };
};

// The ranks before and after a heart grant and what it added.
struct HeartGainResult {
    int m_AddedRankNo = 0;
    int m_NowRankNo = 0;
    int m_AddExp = 0;
    int m_UpRank = 0;
};

class MailData {
public:
    struct Data {
        int32_t ID = 0;
        // Unix seconds.
        int64_t DeliveryTime = 0;
        int64_t PeriodTime = 0;
        bool Limit = false;
        int32_t Category = 0;
        std::string UserID;
        std::map<int32_t, int32_t> ItemList;
        std::map<int, std::string> Title;
        std::map<int, std::string> Message;
    };
};
