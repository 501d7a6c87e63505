#pragma once
// What the cloud connection asks of the device's save: the local item
// accounts a status write takes from or gives to, the save itself, the
// analytics ids already sent and the player's public id. The save layer sits
// above the connection and implements this; the app installs it
// (Connection::SetLocalSave). With none installed the connection sees an
// empty account and changes nothing on the device.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "cloud/content_records.h"

namespace cloud {

class LocalSave {
public:
    virtual ~LocalSave() = default;

    // ---- the local item accounts --------------------------------------------
    virtual int GetGameItemNum(int commonId) = 0;
    virtual void SubGameItem(int commonId, int num) = 0;
    // One of each listed id, a repeated id once per occurrence.
    virtual void SubGameItems(const std::vector<int32_t>& items) = 0;
    // Gives the local part of a grant (cloud-held items are skipped).
    virtual void AddFreeAnyItemList(const std::map<int32_t, int32_t>& items) = 0;
    // The cloud's held items changed: the merged item views are rebuilt (the
    // room items only when `roomItems`).
    virtual void CloudItemsChanged(bool roomItems) = 0;
    // Writes the main save.
    virtual void Save() = 0;

    // ---- analytics ids and the player ---------------------------------------------
    virtual bool SendCheck(int kpiId) = 0;
    // Records the id as sent and writes the ids' file.
    virtual void RecordSent(int kpiId) = 0;
    // The privacy answer: true after "not agree" (no analytics are sent).
    virtual bool IsAnalyticsDeclined() { return false; }
    // Stores the answer in the ids' file; false when the file was not written.
    virtual bool SetAnalyticsDeclined(bool) { return false; }
    virtual int GetInfoId() = 0;

    // ---- the account in the user-info record (in memory; the app writes the file)
    // The saved account name; "" when the device has none.
    virtual std::string GetGUID() = 0;
    virtual void SetGUID(const std::string& name) = 0;
    virtual void SetInfoId(int infoId) = 0;

    // ---- what the login bonus reads and grants (defaults: nothing held) ----------
    // Pieces held of a room item, wherever it is kept (0 when not owned).
    virtual int GetRoomItemPieceNum(int roomItemId)
    {
        (void)roomItemId;
        return 0;
    }
    // Adds heart experience by the rank rules and writes the save.
    virtual HeartGainResult AddHeartExp(int gain)
    {
        (void)gain;
        return {};
    }
    // The local part of a login-bonus day: as AddFreeAnyItemList, except that
    // a room item's pieces earn only the voice message's hearts (the day's
    // other hearts follow the login bonus's own rule).
    virtual void AddLoginBonusItemList(const std::map<int32_t, int32_t>& items) { AddFreeAnyItemList(items); }
    // ---- crystals owed for the pieces a cloud write cuts at a room item's cap ----
    // One room item's cut: `over` of the `got` pieces granted to the
    // `piecesBefore` held pass its cap.
    struct SurplusCut {
        int32_t roomItemId = 0;
        int32_t piecesBefore = 0;
        int32_t got = 0;
        int32_t over = 0;
    };
    // One device-held item of a cloud write's grant, owed until the write
    // lands (added by AddLoginBonusItemList when `loginBonus`, else by
    // AddFreeAnyItemList); or, `spent`, a local game item the write's
    // purchase costs: taken in the mark's own save and given back when the
    // write did not land, so the price and what it buys are never apart.
    struct OwedItem {
        int32_t id = 0;
        int32_t count = 0;
        bool loginBonus = false;
        bool spent = false;
    };
    // Writes the owed mark (the cloud write's request id, its cuts with the
    // crystals they are worth, and the device-held items of its grant) to
    // the save before that write is sent; false when the file was not
    // written (the cloud write is then not sent). Without a save of its own
    // the mark's items are kept in memory.
    virtual bool MarkSurplusOwed(const std::string& requestId, const std::vector<SurplusCut>& cuts,
                                 const std::vector<OwedItem>& items = {})
    {
        (void)cuts;
        for (const OwedItem& item : items) {
            if (item.spent && GetGameItemNum(item.id) < item.count) {
                return false;
            }
        }
        for (const OwedItem& item : items) {
            if (item.spent) {
                SubGameItem(item.id, item.count);
            }
        }
        m_OwedId = requestId;
        m_OwedItems = items;
        return true;
    }
    // The request id of the owed mark the save holds ("" when none).
    virtual std::string SurplusOwedId() { return {}; }
    // Settles the owed mark named `requestId` (nothing when the save holds
    // another or none): with `grant` its crystals are added by the piece
    // rule and its items by theirs, without it the price its purchase took
    // is given back; either way the mark is emptied, in one write of the
    // save. False when the file was not written.
    virtual bool SettleSurplusOwed(const std::string& requestId, bool grant)
    {
        if (requestId.empty() || requestId != m_OwedId) {
            return true;
        }
        const std::vector<OwedItem> items = std::move(m_OwedItems);
        m_OwedItems.clear();
        m_OwedId.clear();
        if (!grant) {
            for (const OwedItem& item : items) {
                if (item.spent) {
                    AddFreeAnyItemList({{item.id, item.count}});
                }
            }
            Save();
        } else {
            for (const OwedItem& item : items) {
                if (item.spent) {
                    continue;
                }
                if (item.loginBonus) {
                    AddLoginBonusItemList({{item.id, item.count}});
                } else {
                    AddFreeAnyItemList({{item.id, item.count}});
                }
            }
            Save();
        }
        return true;
    }
    // No tutorial runs and the first-time tutorial is over.
    virtual bool IsFirstTutorialDone() { return false; }
    // The heart experience the save holds (the artist rank's source).
    virtual int64_t GetHeart() { return 0; }

    // ---- the save transfer's receiving side (defaults: no save folder) -----------
    // The four files a transfer brings, in the order they are taken.
    enum class TransferFile {
        Main,
        Option,
        Permission,
        KPI
    };
    // The file's local name: its base name with the build suffix, no extension.
    virtual std::string GetFileName(TransferFile file)
    {
        (void)file;
        return {};
    }
    // The full path of a file name in the save folder ("" when there is none).
    virtual std::string GetFilepath(const std::string& name)
    {
        (void)name;
        return {};
    }
    // Whether the file of that name in the save folder reads as the record
    // `file` names: 0 it does, 1 missing, above 1 broken.
    virtual int ValidateTransferFile(TransferFile file, const std::string& name)
    {
        (void)file;
        (void)name;
        return 255;
    }
    // Writes the user-info file; false when it was not written.
    virtual bool SaveUserInfo() { return false; }
    // The account lives for this run only (a store in memory): the
    // user-info file is left as it is.
    virtual bool IsAccountForThisRunOnly() { return false; }
    // Reads every record again from the save folder (the files were replaced).
    virtual void ReloadAfterTransfer() {}

private:
    // The owed mark of a local save without a file of its own.
    std::string m_OwedId;
    std::vector<OwedItem> m_OwedItems;
};

} // namespace cloud
