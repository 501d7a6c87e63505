#pragma once
// The mail box: the mails fetched for the player (to everyone or to the
// player's public id), held for the mail screens and the home screen's badge.
// The player's own flags of each mail (read, received, deleted) live in the
// player status; the mail documents are the operators', apart from the
// comeback mail the backend creates.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "cloud/connection.h"
#include "cloud/content_records.h"
#include "platform/engine/task.h"

struct MailResponse {
    ConnectionErrorCode ErrorCode = ConnectionErrorCode::None;
    // Mail id -> record, in insertion order (current mails, then ended ones).
    std::vector<std::pair<int32_t, MailData::Data>> serverMailList;

    void Set(ConnectionErrorCode code, std::vector<std::pair<int32_t, MailData::Data>> list)
    {
        ErrorCode = code;
        serverMailList = std::move(list);
    }
};

class MailManager {
public:
    // Created on first use, kept for the app's life.
    static MailManager& Instance();

    static const std::map<int32_t, MailData::Data>& GetAllMail();
    static const MailData::Data* GetMail(int mailId);
    static void MailListClear();
    // Times are yyyyMMddHHmmss numbers; the present pairs the n-th non-zero
    // id with the n-th count (a repeated id adds up); titles and messages
    // take the first two texts. Throws CloudDocument::FieldError for lists
    // that do not read or pair.
    static MailData::Data CreateMailData(int32_t id, int64_t deliveryTime, int64_t periodTime, int limit, int category,
                                         int64_t userId, const std::vector<nlohmann::json>& items,
                                         const std::vector<nlohmann::json>& itemNums,
                                         const std::vector<nlohmann::json>& titles,
                                         const std::vector<nlohmann::json>& messages);
    // Added under its id unless that id is held.
    static void AddMailData(MailData::Data record);
    // Held mails without a read flag in the player status.
    static int GetUnreadMailNum();
    static engine::Task<void> SetMailOpen(int mailId, ConnectionCallback successCallback,
                                          ConnectionCallback failureCallback);
    static engine::Task<void> SetMailPresentReceive(int mailId, ConnectionCallback successCallback,
                                                    ConnectionCallback failureCallback);
    static engine::Task<void> SetMailDelete(int mailId, ConnectionCallback successCallback,
                                            ConnectionCallback failureCallback);

private:
    std::map<int32_t, MailData::Data> m_MailList;
};
