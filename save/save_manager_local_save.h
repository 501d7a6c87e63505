/*
 * Passes the cloud side's requests on to the static TrellSaveDataManager, turning its result codes
 * into plain bools and ints. The adapter has no fields, so every instance works on the same save
 * record. A cloud write with a local half goes in two steps: MarkSurplusOwed first puts what is
 * owed on the file, then SettleSurplusOwed, with the same request id, grants it or gives the price
 * back.
 */
#pragma once
// The save manager as the cloud connection sees it (cloud/local_save.h): the
// app installs one of these with Connection::SetLocalSave.
#include "cloud/local_save.h"

namespace Trell {

class SaveManagerLocalSave final : public cloud::LocalSave {
public:
    int GetGameItemNum(int commonId) override;
    void SubGameItem(int commonId, int num) override;
    void SubGameItems(const std::vector<int32_t>& items) override;
    void AddFreeAnyItemList(const std::map<int32_t, int32_t>& items) override;
    void CloudItemsChanged(bool roomItems) override;
    void Save() override;
    bool SendCheck(int kpiId) override;
    void RecordSent(int kpiId) override;
    bool IsAnalyticsDeclined() override;
    bool SetAnalyticsDeclined(bool declined) override;
    int GetInfoId() override;
    std::string GetGUID() override;
    void SetGUID(const std::string& name) override;
    void SetInfoId(int infoId) override;
    int GetRoomItemPieceNum(int roomItemId) override;
    HeartGainResult AddHeartExp(int gain) override;
    void AddLoginBonusItemList(const std::map<int32_t, int32_t>& items) override;
    // False means nothing was taken: a price of 5 with 3 held stops before the record changes, and
    // a failed save restores it.
    bool MarkSurplusOwed(const std::string& requestId, const std::vector<SurplusCut>& cuts,
                         const std::vector<OwedItem>& items) override;
    std::string SurplusOwedId() override;
    // True also when the id does not match the mark, so settling a request twice grants once.
    bool SettleSurplusOwed(const std::string& requestId, bool grant) override;
    bool IsFirstTutorialDone() override;
    int64_t GetHeart() override;
    std::string GetFileName(TransferFile file) override;
    std::string GetFilepath(const std::string& name) override;
    int ValidateTransferFile(TransferFile file, const std::string& name) override;
    bool SaveUserInfo() override;
    bool IsAccountForThisRunOnly() override;
    void ReloadAfterTransfer() override;
};

// Installs the save manager into the connection.
void ConnectSaveToCloud();

} // namespace Trell
