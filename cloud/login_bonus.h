#pragma once
// The login bonus (one day of a numbered series per game day) and the
// comeback bonus (a mail for a player long away), as the login chain reads
// and grants them and the bonus screens read them.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cloud/connection.h"
#include "cloud/content_records.h"
#include "platform/engine/task.h"

class LoginBonusManager {
public:
    // Created on first use, kept for the app's life.
    static LoginBonusManager& Instance();

    // Empties the events and the last heart result; the pending display stays.
    static void Clear();
    // Adds one event; an id already held is ignored. Day n is the n-th
    // non-zero item with the n-th count and message number. Throws
    // CloudDocument::FieldError for lists that do not read or pair.
    static void UpdateLoginBonusList(int eventId, const std::string& start, const std::string& end,
                                     const std::vector<nlohmann::json>& items,
                                     const std::vector<nlohmann::json>& itemNums,
                                     const std::vector<nlohmann::json>& itemMess,
                                     const std::vector<nlohmann::json>& titles);
    // `serverTime` 0 stands for the game clock.
    static bool EventsBeingHeld(int64_t serverTime = 0);
    static const LoginBonustData::Data* GetLoginBonusData(int64_t serverTime);
    // The event of the last received bonus.
    static const LoginBonustData::Data& GetLoginBonusData();
    static int64_t GetLoginTime(int eventId);
    static bool isCheckLoginBonus();
    // An event is held, a day is left, and no day was received in the
    // current game day (04:00 to 04:00 of the device's local time).
    static bool IsReserveLoginBonus(int64_t serverTime);
    static engine::Task<void> RecevedLoginBonus(int64_t serverTime, ConnectionCallback successCallback,
                                                ConnectionCallback failureCallback);
    static bool IsShowLoginBonus();
    static void SetLoginBonusDisplayed();
    static const HeartGainResult& GetRankUpInfo();
    static void SetCalcHeartResult(const HeartGainResult& result);
    // What the last received day's item counted before its grant (pieces
    // for a room item), read before the grant's write; -1 before any
    // receive. The calendar shows it rather than the count held when it
    // opens, which other grants may have moved since.
    static int GetGrantedItemId();
    static int GetGrantedBefore();
    static void SetGranted(int itemId, int before);
    static const std::map<int, LoginBonustData::Data>& GetAllLoginBonus();

private:
    std::map<int, LoginBonustData::Data> m_LoginBonusList;
    bool m_showLoginBonus = false;
    LoginBonustData::Data m_LoginBonustData;
    HeartGainResult m_HeartResult;
    int m_GrantedItemId = -1;
    int m_GrantedBefore = -1;
};

class ComebackManager {
public:
    static constexpr int NO_EVENT_ENABLE_SECONDS = 315360000; // ten years

    static ComebackManager& Instance();

    static void Clear();
    // Stores the event. Throws CloudDocument::FieldError for lists that do
    // not read or pair, an item id given twice, or a third title or message.
    static void UpdateLoginBonusList(int eventId, const std::string& start, const std::string& end, int enableSeconds,
                                     const std::vector<nlohmann::json>& items,
                                     const std::vector<nlohmann::json>& itemNums,
                                     const std::vector<nlohmann::json>& titles,
                                     const std::vector<nlohmann::json>& messages);
    // A recorded previous login, the tutorial over, the event held, and an
    // absence strictly longer than the event's seconds.
    static bool CheckComeback(int64_t previousLoginTime, int64_t serverTime);
    static bool isCheckComeback();
    static bool EventsBeingHeld();
    static int GetComebackEventId();
    static const std::map<int32_t, int32_t>& GetComebackItemList();
    static const std::map<int, std::string>& GetMailTitles();
    static const std::map<int, std::string>& GetMailMessages();
    static int GetEnableSeconds();
    static engine::Task<void> ReceivedLoginBonus(int eventId, int64_t serverTime, ConnectionCallback successCallback,
                                                 ConnectionCallback failureCallback);

private:
    int m_eventID = 0;
    int64_t m_startTime = 0;
    int64_t m_endTime = 0;
    int m_enableSeconds = NO_EVENT_ENABLE_SECONDS;
    std::map<int32_t, int32_t> ItemList;
    std::map<int, std::string> Title;
    std::map<int, std::string> Message;
};
