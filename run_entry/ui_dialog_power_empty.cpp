/*
 * Shows the player's power with a row of recovery items, and lets them use one, open a shop for
 * more, or watch a video to get one. m_SelectMode guards the flow: using an item goes from Normal
 * through Sending and back, a video goes through AdMovie and SendAdMovieCount, and new actions are
 * accepted only in Normal. The video callback merely records its result, which UpdateSelect picks
 * up on a later update. Callbacks hold a handle to the dialog and test it first, since the dialog
 * may be gone when they run.
 */
#include "run_entry/ui_dialog_power_empty.h"

#include "cloud/connection.h"
#include "core/const.h"
#include "core/text_reading.h"
#include "device/trell_ads_manager.h"
#include "master/item_tables.h"
#include "master/purchase_shop_manager.h"
#include "master/run_course_data.h"
#include "master/trell_database.h"
#include "run_entry/ui_dialog_item_get.h"
#include "save/item/room_utility.h"
#include "save/trell_save_data_manager.h"
#include "ui/dialog_manager.h"

using M = TrellSaveDataManager;
using course_select::OpenDialogThen;
using QX::ZLDialog::UIDialogManager;

void UIDialogPowerEmpty::SetParams(std::shared_ptr<DialogParams> params)
{
    UIDialogNormalOK::SetParams(params);
    if (params) {
        // A missing or unreadable argument keeps the cost already set.
        m_Cost = QX::DecimalArg(params->m_StringArgs, IDX_COST).value_or(m_Cost);
    }
}

void UIDialogPowerEmpty::OnCreate()
{
    UIDialogNormalOK::OnCreate();
    m_NoUseButtonAnimState = true;
}

void UIDialogPowerEmpty::Show()
{
    UIDialogNormalOK::Show();
    m_SelectMode = SelectMode::Normal;
}

// These read the save data at each call and keep no copy, so a refresh after a recovery shows the
// new values.
int32_t UIDialogPowerEmpty::m_NowPower() const { return M::GetAllPower(); }
int32_t UIDialogPowerEmpty::m_MaxPower() const { return M::GetPowerMax(); }
int UIDialogPowerEmpty::GetGameItemNum(int itemId) { return M::GetGameItemNum(itemId); }

int UIDialogPowerEmpty::GetLocation(int itemId)
{
    const auto* row = TrellDatabase::GetGameItemData(itemId);
    return row ? row->GetLocation : 0;
}

int UIDialogPowerEmpty::GetRecoverPower(int itemId)
{
    const auto* row = TrellDatabase::GetGameItemData(itemId);
    // This is the amount UseItem asks to recover; an id without a row gives 0.
    return row ? row->Gain : 0;
}

void UIDialogPowerEmpty::FirstUpdateSelect() { Init(); }

void UIDialogPowerEmpty::Init()
{
    if (m_UIPowerGauge) {
        m_UIPowerGauge->Setup(m_NowPower(), m_MaxPower(), 0);
    }
    m_SelectItemIndex = -1;
    engine::Handle<UIDialogPowerEmpty> self(this);
    // The slot table and m_ItemIdTable run in parallel, so the id table needs an entry for each
    // filled slot. An empty slot is skipped without shifting the others, and the index passed to
    // Setup comes back in the callbacks to find the slot again.
    for (size_t i = 0; i < m_UICourseItemSelectorTable.size(); ++i) {
        UICourseItemSelector* slot = m_UICourseItemSelectorTable[i].Get();
        if (slot == nullptr) {
            continue;
        }
        const int itemId = m_ItemIdTable[i];
        slot->Setup(
            itemId, GetGameItemNum(itemId), static_cast<int>(i), GetLocation(itemId), 0,
            UICourseItemSelector::FromMode::FromPowerEmpty,
            [self](int id, int index, int area) {
                if (self) {
                    self->UseItem(id, index, area);
                }
            },
            [self](int id, int index, int type) {
                if (self) {
                    self->CallBuyDialogs(id, index, type);
                }
            });
    }
    // Comes after the slots are set up, so that the mask for full power is put on slots already
    // filled.
    UpdateTexts();
}

void UIDialogPowerEmpty::UpdateTexts()
{
    // Both comparisons include equality. With a maximum of 50 and a cost of 10, a power of 10
    // shows the top "empty" text with the bottom "ok" text, while 50 or more shows the "full" text
    // and locks the slots.
    const int32_t power = m_NowPower();
    if (m_TopText) {
        m_TopText->SetLabel(power >= m_MaxPower() ? m_TopFullMessageKey : m_TopEmptyMessageKey);
    }
    if (m_BottomText) {
        m_BottomText->SetLabel(power >= m_Cost ? m_BottomOkMessageKey : m_BottomEmptyMessageKey);
    }
    if (power >= m_MaxPower()) {
        for (auto& slot : m_UICourseItemSelectorTable) {
            if (slot) {
                slot->SetGrayMask(true);
                slot->SetTouchable(false);
            }
        }
    }
}

// Serves success and failure alike: everything is read again from the save data, and the return to
// Normal comes last and accepts input again.
void UIDialogPowerEmpty::RefreshAfterUse(int index, int itemId)
{
    if (m_UIPowerGauge) {
        m_UIPowerGauge->Setup(m_NowPower(), m_MaxPower(), 0);
    }
    if (UICourseItemSelector* slot = Slot(index)) {
        slot->SetNum(GetGameItemNum(itemId));
    }
    UpdateTexts();
    m_SelectMode = SelectMode::Normal;
}

void UIDialogPowerEmpty::UseItem(int itemId, int index, int)
{
    // Refuses a use while a request or a video is under way, and one for an item the player does
    // not hold.
    if (m_SelectMode != SelectMode::Normal || GetGameItemNum(itemId) <= 0) {
        return;
    }
    m_SelectItemIndex = index;
    for (size_t i = 0; i < m_UICourseItemSelectorTable.size(); ++i) {
        if (m_UICourseItemSelectorTable[i]) {
            m_UICourseItemSelectorTable[i]->SetSelect(static_cast<int>(i) == index);
        }
    }
    // Set before the request starts, so a second tap cannot send another and a callback that
    // returns at once is not overwritten.
    m_SelectMode = SelectMode::Sending;
    engine::Handle<UIDialogPowerEmpty> self(this);
    auto onSuccess = [self, index, itemId](const ConnectionResponse&) {
        // The save is written outside the handle test, so a recovery that succeeded is kept even
        // if the dialog has closed.
        M::Save();
        if (self) {
            self->RefreshAfterUse(index, itemId);
        }
    };
    auto onFailure = [self, index, itemId](const ConnectionResponse&) {
        if (self) {
            self->RefreshAfterUse(index, itemId);
        }
    };
    M::RecoveryPowerWithItem(itemId, GetRecoverPower(itemId), onSuccess, onFailure).Forget();
}

void UIDialogPowerEmpty::CallBuyDialogs(int itemId, int index, int buttonType)
{
    if (m_SelectMode != SelectMode::Normal) {
        return;
    }
    engine::Handle<UIDialogPowerEmpty> self(this);
    // Runs when a shop dialog closes, to show a count that may have grown there. The shops leave
    // the mode at Normal.
    auto refresh = [self, index, itemId] {
        if (self) {
            if (UICourseItemSelector* slot = self->Slot(index)) {
                slot->SetNum(GetGameItemNum(itemId));
            }
        }
    };
    switch (buttonType) {
    case 3:
        OpenDialogThen("UIDialogShop", {std::to_string(PurchaseShopManager::GetShopIDFromItemID(itemId))}, refresh);
        break;
    case 2: OpenDialogThen("UIDialogCrystalShop", {}, refresh); break;
    case 1:
        // Tested for one more item before the video starts, so nobody watches a video for an item
        // they have no room for.
        if (RoomUtility::IsGameItemLimit(itemId, 1)) {
            OpenDialogThen("UIDialogTrellNormalOK", {}, nullptr, "UI_OUTGAME_COMMON_ITEM_OVER_HEADER",
                           "UI_OUTGAME_COMMON_CM_ITEM_OVER_TEXT");
            return;
        }
        // The item and slot are kept in members because the result arrives later. Both flags are
        // cleared before the video starts, or UpdateSelect could act on the result of an earlier
        // one.
        m_AdMovieIndex = index;
        m_AdMovieItemId = itemId;
        m_AdMovieGetItemNum = 1;
        m_AdMovieShown = false;
        m_AdMovieResult = false;
        m_SelectMode = SelectMode::AdMovie;
        TrellAdsManager::Show([self](bool rewarded, AdsErrorCode) {
            if (self) {
                self->m_AdMovieShown = true;
                self->m_AdMovieResult = rewarded;
            }
        });
        break;
    default: break;
    }
}

void UIDialogPowerEmpty::AfterItemGet()
{
    if (UICourseItemSelector* slot = Slot(m_AdMovieIndex)) {
        // The button stays only while the item has video views left, a number that the request in
        // UpdateSelect has just lowered.
        slot->SetBuyButtonVisible(M::GetRunAdMovieNum(m_AdMovieItemId) > 0);
        slot->SetNum(GetGameItemNum(m_AdMovieItemId));
    }
    m_SelectMode = SelectMode::Normal;
}

void UIDialogPowerEmpty::UpdateSelect()
{
    QX::ZLUI::TouchButton* ok = m_ButtonInfoOK.m_TouchButton.Get();
    const bool pressed = m_OkPressed || (ok != nullptr && ok->DidTouchEvent() && ok->DidTouchClicked());
    // Cleared on every update, so a press made while a request or video is running is dropped and
    // does not act later.
    m_OkPressed = false;
    switch (m_SelectMode) {
    case SelectMode::AdMovie:
        if (!m_AdMovieShown) {
            break;
        }
        // A video that ended without a reward uses up no view and grants nothing.
        if (!m_AdMovieResult) {
            m_SelectMode = SelectMode::Normal;
            break;
        }
        // Leaving AdMovie before sending keeps the next update from entering this case again and
        // counting the same video twice.
        m_SelectMode = SelectMode::SendAdMovieCount;
        {
            engine::Handle<UIDialogPowerEmpty> self(this);
            const int itemId = m_AdMovieItemId;
            auto onSuccess = [self, itemId](const ConnectionResponse&) {
                if (!self) {
                    return;
                }
                Connection::SendKPILogAdImpressionEvent(Const::KPI::AdMovieScene::PowerEmpty, itemId);
                // The item is granted only after the view was counted. The mode stays at
                // SendAdMovieCount until the item dialog closes and AfterItemGet sets it back.
                GrantVideoReward(itemId, self->m_AdMovieGetItemNum, [self] {
                    if (self) {
                        self->AfterItemGet();
                    }
                });
            };
            auto onFailure = [self](const ConnectionResponse&) {
                if (self) {
                    self->m_SelectMode = SelectMode::Normal;
                }
            };
            M::SubRunAdMovieNum(itemId, onSuccess, onFailure).Forget();
        }
        break;
    case SelectMode::Normal:
        if (pressed) {
            SelectDecide();
        }
        break;
    default: break;
    }
}
