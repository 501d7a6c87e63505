#pragma once
// The pack shop's records: the packs on sale (PurchaseShopManager, the data
// layer) turned into the shop's display records, and the pack shop's seen
// list.
//
// A record lists each item of its pack once, with the sum of the counts of
// the slots that name it, so the item-get presentation shows what the grant
// gives. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "master/purchase_shop_data.h"
#include "ui/dialog_base.h"

class DialogMenuShopCollectData : public QX::ZLDialog::DialogCollectDataBase {
public:
    enum class ButtonType {
        Small = 0,
        Large = 1
    };
    struct Info {
        int m_Id = 0;
        int m_Priority = 0;
        ButtonType m_ButtonType = ButtonType::Small;
        std::string m_Message;
        std::string m_HeaderMessage;
        std::vector<int> m_ItemIdTbl;
        std::vector<int> m_ItemNumTbl;
        // The on-sale row as it was when the record was made: a copy the
        // record's copies share, so a new line-up never leaves a plate with
        // a row that is gone.
        std::shared_ptr<const PurchaseShopData::Data> m_Row;
        const PurchaseShopData::Data* m_Data = nullptr;
    };

    bool UpdateCollect() override;
    bool IsCompleteCollect() const override { return m_IsCompleted; }
    const std::vector<Info>& InfoList() const { return m_InfoList; }
    // Rebuilds the records from the current state, then calls func.
    void SendUpdateShopData(const std::function<void()>& func);

    // A record of a row: Size 1 is a large plate, anything else small.
    static Info MakeInfo(const PurchaseShopData::Data& row);
    // The records of the packs on sale that may still be shown, by priority
    // (equal priorities in line-up order).
    static std::vector<Info> GetShopInfoList();

private:
    bool m_IsCompleted = false;
    std::vector<Info> m_InfoList;
};

namespace PackShopSeen {
// The pack is on sale and not seen with its current start time.
bool IsNewIcon(int id);
// Records the pack as seen with its current start time (the file is
// written with the next save).
void SaveIsNewIcon(int id);
// The home badge: some displayable pack on sale is free or new.
bool CheckIsNewIcon();
} // namespace PackShopSeen

// Where the list scrolls for a preselected plate whose centre lies
// `centre` below the list's top, in a list of `endHeight` (the running
// height after the last plate) shown in a view `viewHeight` tall with
// `spacing` between plates: the centre in the middle of the view, clamped
// to [0, endHeight - (viewHeight + spacing)].
float PackShopScrollTarget(float centre, float endHeight, float viewHeight, float spacing);
