/*
 * Runs the crystal exchange dialog from line-up to received item, and fills the refusal and
 * confirmation dialogs it opens. Clicks on cells and tabs move one shared selection (kind, item,
 * index), from which the highlights and the preview are redrawn. UpdateSelect first waits for the
 * line-up, then turns an exchange click into the Exchange method of the selected section, which
 * refuses or asks for confirmation. m_SelectMode is the lock: it leaves Normal when the
 * confirmation opens and comes back once the exchange is declined, has failed, or its item dialog
 * closes. Callbacks that run later hold a Handle and do nothing once the dialog is gone.
 */
#include "shop/ui_dialog_crystal_shop.h"

#include <string>

#include "core/const.h"
#include "master/trell_database.h"
#include "save/item/room_utility.h"
#include "save/trell_save_data_manager.h"
#include "shop/shop_dialog_util.h"
#include "ui/dialog_tab_controller.h"

using TSDM = TrellSaveDataManager;

std::function<void(const std::string&)> UIDialogCrystalShop::Report;
std::function<void()> UIDialogCrystalShop::OriginalExchanged;

namespace {
constexpr int kCrystalItem = Const::GameItem::CRYSTAL_ITEM_ID;

std::string CrystalRowName(const CrystalShopDataRow& row)
{
    return "row " + std::to_string(row.ID) + " of line-up " + std::to_string(row.Lineup);
}
} // namespace

// ---- 1. UIDialogCrystalShop --------------------------------------------------------------

int UIDialogCrystalShop::GetGameItemNum(int itemId)
{
    // An id of another genre answers 0 without asking the save for it.
    return TrellDatabase::GetGenreFromId(itemId) == Const::Genre::GAME_ITEM ? TSDM::GetGameItemNum(itemId) : 0;
}

int UIDialogCrystalShop::GetNowCrystal() { return GetGameItemNum(kCrystalItem); }

int UIDialogCrystalShop::GetPieceMax(int itemId)
{
    const auto* row = RoomUtility::GetRoomItemDataEx(itemId);
    // The cap is three full conversions: a ConvertNum of 10 gives 30 pieces. An id without a room
    // item row gives 0.
    return row ? 3 * row->ConvertNum : 0;
}

void UIDialogCrystalShop::Say(const std::string& line) const
{
    if (Report) {
        Report("crystal shop: " + line);
    }
}

void UIDialogCrystalShop::OnCreate()
{
    UIDialogNormalOK::OnCreate();
    m_NoUseButtonAnimState = true;
    if (m_ButtonInfoExchange.m_TouchButton) {
        engine::Handle<UIDialogCrystalShop> self(this);
        m_ButtonInfoExchange.m_TouchButton->onClicked.Add(
            [self](engine::SceneObject*, const engine::ui::PointerEventData*) {
                if (self) {
                    // The click only raises a flag; UpdateSelect does the work, so an exchange
                    // starts from the dialog's own update and passes its mode checks.
                    self->m_ExchangeClicked = true;
                }
            });
    }
}

void UIDialogCrystalShop::OnStart()
{
    UIDialogNormalOK::OnStart();
    if (m_ButtonInfoExchange.m_TouchButton) {
        m_ButtonInfoExchange.m_TouchButton->SetCheckPlayerInput(false);
        m_ButtonInfoExchange.m_TouchButton->SetCheckDialogInput(false);
        m_ButtonInfoExchange.m_TouchButton->ClearTouchFlag();
    }
    // A click that arrived before the start is dropped here rather than acted on in the first
    // update.
    m_ExchangeClicked = false;
    // The list filled here is the one OnDestroy hands to RemoveExtraTemplates, so the two calls
    // belong together.
    QX::ZLDialog::UIDialogManager::AddExtraTemplates(m_AddTemplates, m_RegisteredTemplates);
}

void UIDialogCrystalShop::OnDestroy()
{
    UIDialogNormalOK::OnDestroy();
    QX::ZLDialog::UIDialogManager::RemoveExtraTemplates(m_RegisteredTemplates);
}

void UIDialogCrystalShop::Show()
{
    UIDialogNormalOK::Show();
    // None sends the next UpdateSelect through FirstUpdateSelect, so the cells are laid out anew
    // after each Show.
    m_SelectMode = SelectMode::None;
}

void UIDialogCrystalShop::FirstUpdateSelect()
{
    m_CollectData = engine::Handle<DialogCrystalShopCollectData>(GetComponent<DialogCrystalShopCollectData>());
    // Returning with the mode still None makes the next update ask again. A dialog without the
    // collect component does not wait and opens with an empty line-up.
    if (m_CollectData && !m_CollectData->IsCompleteCollect()) {
        return;
    }
    InitDatas();
    m_SelectMode = SelectMode::Normal;
}

void UIDialogCrystalShop::UpdateSelect()
{
    const bool exchange = m_ExchangeClicked;
    // Cleared before any early return, so a click made while a confirmation is open is forgotten
    // instead of firing after it closes.
    m_ExchangeClicked = false;
    if (m_SelectMode == SelectMode::None) {
        FirstUpdateSelect();
        return;
    }
    if (m_SelectMode != SelectMode::Normal) {
        return;
    }
    QX::ZLUI::TouchButton* ok = m_ButtonInfoOK.m_TouchButton.Get();
    // The OK button is looked at first: if both buttons were clicked in one update, the dialog
    // decides and the exchange is dropped.
    if (ok != nullptr && ok->DidTouchEvent() && ok->DidTouchClicked()) {
        SelectDecide();
        return;
    }
    if (!exchange || m_SelectItemId < 0) {
        return;
    }
    switch (m_SelectKind) {
    case SelectKind::Standard: ExchangeStandard(m_SelectItemId); break;
    case SelectKind::Original: ExchangeOriginal(m_SelectItemId); break;
    case SelectKind::Premium: ExchangePremium(m_SelectItemId); break;
    default: break;
    }
}

int UIDialogCrystalShop::CurrentTab() const
{
    const DialogTabController* tabs = m_CrystalShopOriginal ? m_CrystalShopOriginal->GetTabController() : nullptr;
    // Without the Original section or its tab controller there is no current tab, which reads as
    // -1.
    return tabs ? tabs->SelectIndex() : -1;
}

void UIDialogCrystalShop::SetCystalNum()
{
    if (m_CrystalNumText) {
        m_CrystalNumText->SetLabel(std::string("UI_OUTGAME_EXCHANGE_CRYSTAL_NUMBER"),
                                   {std::to_string(GetGameItemNum(kCrystalItem))});
    }
}

void UIDialogCrystalShop::InitDatas()
{
    SetCystalNum();
    SetPreview();
    // Stands in when there is no collect component: the fill loops then run zero times and the
    // unused cells are still hidden.
    const CrystalShopLineup empty;
    const CrystalShopLineup& lineup = m_CollectData ? m_CollectData->CurrentLineup() : empty;
    engine::Handle<UIDialogCrystalShop> self(this);

    // Standard
    m_CrystalShopStandardOneList.clear();
    // Filling stops at whichever ends first: the rows, the display maximum, or the plates, where
    // GetPlate returns null.
    for (size_t p = 0; m_CrystalShopStandard && p < lineup.m_StandardInfoList.size() &&
         m_CrystalShopStandardOneList.size() < static_cast<size_t>(STANDARD_DISP_MAX);
         ++p) {
        CrystalShopStandardOne* cell = m_CrystalShopStandard->GetPlate(static_cast<int>(p));
        if (cell == nullptr) {
            break;
        }
        cell->Setup(
            *lineup.m_StandardInfoList[p].m_Data, static_cast<int>(p),
            [self](int itemId, int index) {
                // A click counts only while its index belongs to a cell in the current list.
                if (self && self->SearchStandardIcon(index) != nullptr) {
                    self->OnClickStandard(itemId, index);
                }
            },
            this);
        m_CrystalShopStandardOneList.emplace_back(cell);
    }

    // Original
    m_CrystalShopOriginalOneList.clear();
    if (m_CrystalShopOriginal) {
        // Cleared before the cells are set up, so that a marker raised through NotifyOriginalNew
        // during the setup is kept.
        m_CrystalShopOriginal->ClearAllTabNewMarker();
        if (DialogTabController* tabs = m_CrystalShopOriginal->GetTabController()) {
            tabs->Setup(0, [self](int tabIdx) {
                if (self) {
                    self->OnChangeTab(tabIdx);
                }
            });
        }
        // The line-up counts its tabs from 1, while pages, markers and cell indices count from 0,
        // hence the `tab - 1` here and below.
        for (int tab = 1; tab <= TAB_MAX; ++tab) {
            CrystalShopOriginalTab* page = m_CrystalShopOriginal->GetTab(tab - 1);
            const auto* rows = lineup.Original(tab);
            if (page == nullptr || rows == nullptr) {
                continue;
            }
            const std::vector<OriginalInfo> disp = CrystalShopLineupRules::GetDispOriginalInfoList(*rows);
            for (size_t p = 0; p < disp.size() && p < static_cast<size_t>(ORIGINAL_DISP_MAX); ++p) {
                CrystalShopOriginalOne* cell = page->GetPlate(static_cast<int>(p));
                if (cell == nullptr) {
                    break;
                }
                // The index carries tab and position together: the third cell of tab 2 gets
                // TAB_IDX_BASE + 2, and dividing by TAB_IDX_BASE gives page 1 back. The positions
                // of one tab must therefore stay below TAB_IDX_BASE, or a cell would be taken for
                // one of the next tab.
                cell->Setup(
                    *disp[p].m_Data, static_cast<int>(p) + TAB_IDX_BASE * (tab - 1),
                    [self](int itemId, int index) {
                        if (self) {
                            self->OnClickOriginal(itemId, index);
                        }
                    },
                    this);
                m_CrystalShopOriginalOneList.emplace_back(cell);
            }
            // Slots without a row show nothing.
            for (int p = static_cast<int>(disp.size()); page->GetPlate(p) != nullptr; ++p) {
                shop::Show(&page->GetPlate(p)->GetSceneObject(), false);
            }
        }
        // Runs after the cells are listed, since ShowOriginalTabs walks that list; it also clears
        // the marker of the first tab.
        ShowOriginalTabs(0);
    }

    // Premium
    m_CrystalShopPremiumOneList.clear();
    for (size_t p = 0; m_CrystalShopPremium && p < lineup.m_PremiumInfoList.size() &&
         m_CrystalShopPremiumOneList.size() < static_cast<size_t>(PREMIUM_DISP_MAX);
         ++p) {
        CrystalShopPremiumOne* cell = m_CrystalShopPremium->GetPlate(static_cast<int>(p));
        if (cell == nullptr) {
            break;
        }
        cell->Setup(
            *lineup.m_PremiumInfoList[p].m_Data, static_cast<int>(p),
            [self](int itemId, int index) {
                if (self && self->SearchPremiumIcon(index) != nullptr) {
                    self->OnClickPremium(itemId, index);
                }
            },
            this);
        m_CrystalShopPremiumOneList.emplace_back(cell);
    }
    // Cells without a row show nothing.
    if (m_CrystalShopStandard) {
        // Starts at the first plate that got no row and ends at GetPlate's null. This also hides
        // plates left over from a longer line-up of an earlier setup.
        for (int p = static_cast<int>(m_CrystalShopStandardOneList.size());
             m_CrystalShopStandard->GetPlate(p) != nullptr; ++p) {
            shop::Show(&m_CrystalShopStandard->GetPlate(p)->GetSceneObject(), false);
        }
    }
    if (m_CrystalShopPremium) {
        for (int p = static_cast<int>(m_CrystalShopPremiumOneList.size()); m_CrystalShopPremium->GetPlate(p) != nullptr;
             ++p) {
            shop::Show(&m_CrystalShopPremium->GetPlate(p)->GetSceneObject(), false);
        }
    }
    Say("open with " + std::to_string(m_CrystalShopStandardOneList.size()) + " standard, " +
        std::to_string(m_CrystalShopOriginalOneList.size()) + " original and " +
        std::to_string(m_CrystalShopPremiumOneList.size()) + " premium cells, " + std::to_string(GetNowCrystal()) +
        " crystals");
}

void UIDialogCrystalShop::OnClickStandard(int itemId, int index)
{
    // The three selection fields are set together before the redraw, because SetSelectIcon and
    // SetPreview read nothing but them to find the chosen cell.
    m_SelectKind = SelectKind::Standard;
    m_SelectItemId = itemId;
    m_SelectIndex = index;
    SetSelectIcon();
    SetPreview();
}

void UIDialogCrystalShop::OnClickOriginal(int itemId, int index)
{
    m_SelectKind = SelectKind::Original;
    const int tab = index / TAB_IDX_BASE;
    if (tab >= 0 && tab < TAB_MAX) {
        // Each tab remembers its last chosen cell, which OnChangeTab selects again when the player
        // comes back to the tab.
        m_KeepTabItemIdTbl[tab] = itemId;
        m_KeepTabIndexTbl[tab] = index;
    }
    m_SelectItemId = itemId;
    m_SelectIndex = index;
    SetSelectIcon();
    SetPreview();
}

void UIDialogCrystalShop::OnClickPremium(int itemId, int index)
{
    m_SelectKind = SelectKind::Premium;
    m_SelectItemId = itemId;
    m_SelectIndex = index;
    SetSelectIcon();
    SetPreview();
}

void UIDialogCrystalShop::OnChangeTab(int tabIdx)
{
    ShowOriginalTabs(tabIdx);
    // A tab with nothing remembered clears the whole selection, including one made in the Standard
    // or Premium section. The range test comes first because it guards the table lookup.
    if (tabIdx < 0 || tabIdx >= TAB_MAX || m_KeepTabItemIdTbl[tabIdx] < 0) {
        m_SelectKind = SelectKind::Unknown;
        m_SelectItemId = -1;
        m_SelectIndex = -1;
    } else {
        m_SelectKind = SelectKind::Original;
        m_SelectItemId = m_KeepTabItemIdTbl[tabIdx];
        m_SelectIndex = m_KeepTabIndexTbl[tabIdx];
    }
    SetSelectIcon();
    SetPreview();
}

void UIDialogCrystalShop::SetSelectIcon()
{
    for (const auto& c : m_CrystalShopStandardOneList) {
        if (c) {
            // The kind has to match as well as the index: all three sections number their cells
            // from 0, so index 0 alone could light up three cells.
            c->SetSelect(m_SelectKind == SelectKind::Standard && c->MyIndex() == m_SelectIndex);
        }
    }
    for (const auto& c : m_CrystalShopOriginalOneList) {
        if (c) {
            c->SetSelect(m_SelectKind == SelectKind::Original && c->MyIndex() == m_SelectIndex);
        }
    }
    for (const auto& c : m_CrystalShopPremiumOneList) {
        if (c) {
            c->SetSelect(m_SelectKind == SelectKind::Premium && c->MyIndex() == m_SelectIndex);
        }
    }
}

void UIDialogCrystalShop::ShowOriginalTabs(int tabIdx)
{
    for (const auto& c : m_CrystalShopOriginalOneList) {
        // A tab owns a half-open range of indices: tab 1 runs from TAB_IDX_BASE up to, but not
        // including, 2 * TAB_IDX_BASE.
        if (c && c->MyIndex() >= tabIdx * TAB_IDX_BASE && c->MyIndex() < (tabIdx + 1) * TAB_IDX_BASE) {
            c->Show();
        }
    }
    if (m_CrystalShopOriginal) {
        // Showing a tab counts as having seen it, so its marker goes out.
        m_CrystalShopOriginal->SetTabNewMarker(tabIdx, false);
    }
}

void UIDialogCrystalShop::NotifyOriginalNew(int idx)
{
    if (m_CrystalShopOriginal) {
        // `idx` is a cell index, not a tab: TAB_IDX_BASE + 4 marks tab 1.
        m_CrystalShopOriginal->SetTabNewMarker(idx / TAB_IDX_BASE, true);
    }
}

void UIDialogCrystalShop::SetPreview()
{
    // One of three panels is shown at a time: the default one without a selection, the game item
    // one for Standard, the room item one for Original and Premium. The exchange button follows
    // the same choice.
    engine::Handle<UIDialogCrystalShop> self(this);
    auto* def = m_CrystalShopPreviewDefault.Get();
    auto* game = m_CrystalShopGameItemPreview ? &m_CrystalShopGameItemPreview->GetSceneObject() : nullptr;
    auto* room = m_CrystalShopRoomItemPreview ? &m_CrystalShopRoomItemPreview->GetSceneObject() : nullptr;
    auto setButton = [this](QX::ZLUI::TouchButtonAction::State state) {
        if (m_ButtonInfoExchange.m_TouchButton) {
            m_ButtonInfoExchange.m_TouchButton->SetButtonState(state, true);
        }
    };
    // Either sign of an empty selection is enough, which matters after ResetupOriginal: it resets
    // the item but leaves the kind.
    if (m_SelectItemId < 0 || m_SelectKind == SelectKind::Unknown) {
        shop::Show(def, true);
        shop::Show(game, false);
        shop::Show(room, false);
        setButton(QX::ZLUI::TouchButtonAction::State::Disable);
        return;
    }
    shop::Show(def, false);
    setButton(QX::ZLUI::TouchButtonAction::State::Idle);
    if (m_SelectKind == SelectKind::Standard) {
        shop::Show(room, false);
        shop::Show(game, true);
        if (m_CrystalShopGameItemPreview) {
            const CrystalShopStandardOne* cell = SearchStandardIcon(m_SelectIndex);
            // The count comes from the selected cell; if that cell is no longer listed, the
            // preview gets 0.
            m_CrystalShopGameItemPreview->Setup(m_SelectItemId, cell ? cell->GetNum() : 0, [self](int id) {
                if (self) {
                    self->ExchangeStandard(id);
                }
            });
        }
        return;
    }
    shop::Show(game, false);
    shop::Show(room, true);
    if (m_CrystalShopRoomItemPreview) {
        // Copied so that the callback keeps the section this preview was set up for, whatever
        // m_SelectKind becomes later.
        const SelectKind kind = m_SelectKind;
        m_CrystalShopRoomItemPreview->Setup(m_SelectItemId, [self, kind](int id) {
            if (!self) {
                return;
            }
            if (kind == SelectKind::Original) {
                self->ExchangeOriginal(id);
            } else {
                self->ExchangePremium(id);
            }
        });
    }
}

CrystalShopStandardOne* UIDialogCrystalShop::SearchStandardIcon(int index) const
{
    // An index is unique only within its own section, which is why each section has its own
    // search. Callers must expect null, for instance for index -1.
    for (const auto& c : m_CrystalShopStandardOneList) {
        if (c && c->MyIndex() == index) {
            return c.Get();
        }
    }
    return nullptr;
}

CrystalShopOriginalOne* UIDialogCrystalShop::SearchOriginalIcon(int index) const
{
    for (const auto& c : m_CrystalShopOriginalOneList) {
        if (c && c->MyIndex() == index) {
            return c.Get();
        }
    }
    return nullptr;
}

CrystalShopPremiumOne* UIDialogCrystalShop::SearchPremiumIcon(int index) const
{
    for (const auto& c : m_CrystalShopPremiumOneList) {
        if (c && c->MyIndex() == index) {
            return c.Get();
        }
    }
    return nullptr;
}

// ---- the exchange ------------------------------------------------------------------------------

void UIDialogCrystalShop::ExchangeStandard(int)
{
    // The row comes from the selected index; the item id passed in is ignored. The exchange button
    // and the preview's callback both end up here.
    const CrystalShopStandardOne* cell = SearchStandardIcon(m_SelectIndex);
    // Any mode but Normal means a confirmation or an exchange is under way, so a second request is
    // dropped and cannot pay twice.
    if (m_SelectMode != SelectMode::Normal || cell == nullptr) {
        return;
    }
    const CrystalShopDataRow row = cell->GetCrystalShopData();
    const int preNum = cell->HasNum();
    const int held = GetNowCrystal();
    // The first reason that applies is the one the player sees: exchanges used up, then the item's
    // cap, then the price. ExchangeRoomCell tests the cap before the exchanges.
    if (cell->RemainNum() <= 0 && !cell->IsUnlimited()) {
        CallRefusal("UIDialogCrystalOverTimes", row);
    } else if (RoomUtility::CheckLimitItem(row.Item, row.GetNum)) {
        // Past the item's cap, whatever its kind: the count given would be lost.
        CallRefusal("UIDialogCrystalOverItem", row);
    } else if (held < row.Crystal) {
        CallRefusal("UIDialogCrystalShort", row);
    } else {
        CallDialogUseCrystal(row, SelectKind::Standard, preNum);
    }
}

// The Original and Premium sections refuse in one order: the item the
// player can receive no more of (a room item complete or its pieces at the
// cap, a game or constant item at its cap), the row's exchanges used up, the
// crystals short.
template <class Cell>
void UIDialogCrystalShop::ExchangeRoomCell(const Cell* cell, SelectKind kind)
{
    if (m_SelectMode != SelectMode::Normal || cell == nullptr) {
        return;
    }
    // A copy, because the cell can be given another row by ResetupOriginal, while this exchange
    // must keep the row it began with.
    const CrystalShopDataRow row = cell->GetCrystalShopData();
    // Read before anything is granted: Granted later shows the change from this number, so it has
    // to be the count before the exchange.
    const int preNum = cell->HasNum();
    if (RoomUtility::CheckLimitItem(row.Item, row.GetNum)) {
        CallRefusal("UIDialogCrystalAlreadyGet", row);
    } else if (cell->RemainNum() <= 0 && !cell->IsUnlimited()) {
        CallRefusal("UIDialogCrystalOverTimes", row);
    } else if (GetNowCrystal() < row.Crystal) {
        CallRefusal("UIDialogCrystalShort", row);
    } else {
        CallDialogUseCrystal(row, kind, preNum);
    }
}

void UIDialogCrystalShop::ExchangeOriginal(int)
{
    ExchangeRoomCell(SearchOriginalIcon(m_SelectIndex), SelectKind::Original);
}

void UIDialogCrystalShop::ExchangePremium(int)
{
    ExchangeRoomCell(SearchPremiumIcon(m_SelectIndex), SelectKind::Premium);
}

void UIDialogCrystalShop::CallRefusal(const char* templateName, const CrystalShopDataRow& row)
{
    Say(std::string("refused ") + CrystalRowName(row) + ": " + templateName);
    // The order is fixed by UIDialogCrystalRefusal::SetParams, which reads item, price and count
    // from positions 1 to 3. The mode stays Normal, so no closing callback is needed.
    shop::OpenDialog(templateName,
                     {"yes", std::to_string(row.Item), std::to_string(row.Crystal), std::to_string(row.GetNum)},
                     nullptr);
}

void UIDialogCrystalShop::CallDialogUseCrystal(const CrystalShopDataRow& row, SelectKind kind, int preNum)
{
    // Must come before OpenDialog: if the dialog cannot be opened, the callback runs at once with
    // Unknown and sets Normal again. Locking afterwards would then leave the shop stuck.
    m_SelectMode = SelectMode::UseCrystal;
    const int held = GetNowCrystal();
    engine::Handle<UIDialogCrystalShop> self(this);
    // The last two strings are the balance before and after: 120 held and a price of 50 give "120"
    // and "70". The callers have already checked that the price is covered, so the second is not
    // negative.
    shop::OpenDialog("UIDialogUseCrystal",
                     {"yes", std::to_string(row.Item), std::to_string(row.Crystal), std::to_string(row.GetNum),
                      std::to_string(held), std::to_string(held - row.Crystal)},
                     [self, row, kind, preNum](shop::ResultType result) {
                         if (!self) {
                             return;
                         }
                         // On Yes the lock stays on while the exchange is sent; the failure path
                         // or the closing of the item dialog releases it. Every other result,
                         // Unknown included, releases it here.
                         if (result == shop::ResultType::Yes) {
                             self->SendConvertCrystalToItem(kind, row, preNum);
                         } else {
                             self->m_SelectMode = SelectMode::Normal;
                         }
                     });
}

void UIDialogCrystalShop::SendConvertCrystalToItem(SelectKind kind, const CrystalShopDataRow& row, int preNum)
{
    engine::Handle<UIDialogCrystalShop> self(this);
    auto failed = [self, row](const ConnectionResponse& response) {
        if (!self) {
            return;
        }
        self->Say("exchange of " + CrystalRowName(row) +
                  (TSDM::IsExchangePending(response)
                       ? " not answered; its price is held until the next start gives the item or the price back"
                       : " failed; nothing was spent"));
        // Opening a second dialog over the gate's is avoided by leaving early, so the lock has to
        // be released here by hand.
        if (Connection::IsGateClosed(response)) {
            // The gate's own dialog is up and returns to the title.
            self->m_SelectMode = SelectMode::Normal;
            return;
        }
        // The player hears why nothing happened: the save could not be
        // written, or the cloud did not count the exchange.
        const bool saveFailed = !TSDM::IsExchangeSaved(response);
        const std::string header = saveFailed ? "UI_OUTGAME_COMMON_SAVE_FAILED_HEADER"
                                              : "UI_OUTGAME_EXCHANGE_FAILED_HEADER";
        const std::string text = saveFailed ? "UI_OUTGAME_COMMON_SAVE_FAILED_TEXT" : "UI_OUTGAME_EXCHANGE_FAILED_TEXT";
        // The header and text keys travel as title and message, not as string arguments. The lock
        // is released when this notice closes, or at once if it cannot open.
        shop::OpenDialog(
            "UIDialogTrellNormalOK", {},
            [self](shop::ResultType) {
                if (self) {
                    self->m_SelectMode = SelectMode::Normal;
                }
            },
            header, text);
    };
    // Original exchanges are the device's own: nothing is counted in the
    // cloud, the item's cap limits them. A Standard or Premium row's count,
    // the price and the item are one write with its owed mark (the price
    // given back when the count does not land), whose outcome the answer
    // carries.
    const bool counted = kind != SelectKind::Original;
    StartRoutine(TSDM::ConvertCrystalToItem(
        row,
        [self, kind, row, preNum, counted](const ConnectionResponse& response) {
            // Taken from the answer before the dialog check; from here on, nothing but the
            // dialog's own display is left to do.
            const bool saved = TSDM::IsExchangeSaved(response);
            if (!self) {
                return;
            }
            if (counted) {
                self->Say("exchange of " + CrystalRowName(row) + " counted in the cloud");
            }
            self->Granted(kind, row, preNum);
            if (!saved) {
                self->Say("the save could not be written");
            }
        },
        failed, counted));
}

void UIDialogCrystalShop::Granted(SelectKind kind, const CrystalShopDataRow& row, int preNum)
{
    // Nothing is spent or added in this method; ConvertCrystalToItem has answered by now, and this
    // only reports, notifies and opens the item dialog.
    Say("granted " + CrystalRowName(row) + ": item " + std::to_string(row.Item) + " x" + std::to_string(row.GetNum) +
        " for " + std::to_string(row.Crystal) + " crystals, " + std::to_string(GetNowCrystal()) + " left");
    if (kind == SelectKind::Original && OriginalExchanged) {
        OriginalExchanged();
    }
    // With 3 held before and 2 received the trace reads "3 -> 5"; the sum comes from preNum, not
    // from a fresh count.
    Say("item-get " + std::to_string(row.Item) + ": " + std::to_string(preNum) + " -> " +
        std::to_string(preNum + row.GetNum));
    engine::Handle<UIDialogCrystalShop> self(this);
    // The row is remembered by id rather than by cell, and the Resetup methods look the cell up
    // again when the dialog closes.
    const int rowId = row.ID;
    shop::OpenDialog("UIDialogItemGet", {std::to_string(row.Item), std::to_string(preNum), std::to_string(row.GetNum)},
                     [self, kind, rowId](shop::ResultType) {
                         if (!self) {
                             return;
                         }
                         switch (kind) {
                         case SelectKind::Standard: self->ResetupStandard(rowId); break;
                         case SelectKind::Original: self->ResetupOriginal(rowId); break;
                         default: self->ResetupPremium(rowId); break;
                         }
                         // Released after the cells are refreshed, so the next exchange is judged
                         // on the updated display. The item dialog's result makes no difference.
                         self->m_SelectMode = SelectMode::Normal;
                     });
}

void UIDialogCrystalShop::ResetupStandard(int rowId)
{
    // The balance is redrawn even when no cell carries the row id.
    SetCystalNum();
    for (const auto& c : m_CrystalShopStandardOneList) {
        if (c && c->ID() == rowId) {
            // The cell's present mask state is handed back to it, so the refresh does not change
            // it.
            c->Resetup(c->IsMask());
        }
    }
}

void UIDialogCrystalShop::ResetupPremium(int rowId)
{
    SetCystalNum();
    for (const auto& c : m_CrystalShopPremiumOneList) {
        if (c && c->ID() == rowId) {
            c->Resetup();
        }
    }
}

void UIDialogCrystalShop::ResetupOriginal(int rowId)
{
    // An exchanged Original row may have nothing more to offer. If it can still be displayed, its
    // cell is refreshed; otherwise the cell takes the next free row of the same tab, and the
    // selection is cleared because it pointed at the replaced item.
    SetCystalNum();
    CrystalShopOriginalOne* cell = nullptr;
    for (const auto& c : m_CrystalShopOriginalOneList) {
        if (c && c->ID() == rowId) {
            cell = c.Get();
            break;
        }
    }
    if (cell == nullptr) {
        return;
    }
    const CrystalShopDataRow row = cell->GetCrystalShopData();
    if (IsDispRoomItemData(row)) {
        cell->Resetup();
        return;
    }
    // The tab's rows on display, and the next displayable row of the tab.
    std::vector<OriginalInfo> disp;
    for (const auto& c : m_CrystalShopOriginalOneList) {
        if (c && c->GetCrystalShopData().Kind == row.Kind && c->GetCrystalShopData().Tab == row.Tab) {
            // These entries point at the rows the cells hold, so the list must be used before
            // Change gives the cell another row. The exchanged row is in it too, as its cell has
            // not changed yet.
            disp.push_back({&c->GetCrystalShopData()});
        }
    }
    const auto* whole = m_CollectData ? m_CollectData->CurrentLineup().Original(row.Tab) : nullptr;
    const int free = whole ? CrystalShopLineupRules::SearchFreeOriginalInfoList(disp, *whole) : -1;
    // With no other row to put in, or no line-up at all, the cell keeps its row and is only
    // refreshed.
    if (free < 0) {
        cell->Resetup();
        return;
    }
    // Taken from the cell's index and so counted from 0, unlike row.Tab, which the line-up counts
    // from 1.
    const int tab = cell->MyIndex() / TAB_IDX_BASE;
    cell->Change(*(*whole)[static_cast<size_t>(free)].m_Data);
    if (tab >= 0 && tab < TAB_MAX) {
        // Without this, returning to the tab would select the replaced item again.
        m_KeepTabItemIdTbl[tab] = -1;
        m_KeepTabIndexTbl[tab] = -1;
    }
    // Index -1 matches no cell, so SetSelectIcon clears the highlights, and the negative item
    // makes SetPreview show the default panel and disable the button.
    m_SelectItemId = -1;
    m_SelectIndex = -1;
    SetSelectIcon();
    SetPreview();
    // Shows the refilled cell with the rest of its tab, and clears a marker the new row may have
    // raised on the tab being viewed.
    ShowOriginalTabs(tab);
}

// ---- 2. The refusals and the confirmation ------------------------------------------------------

namespace {

// The icon of an exchanged item under `top`: a game item's, or a room
// item's (a piece shown as a piece); nothing for an id without a row.
void CrystalDialogIcon(const engine::Handle<engine::SceneObject>& top, int itemId)
{
    // An item id that was never read or that parsed to 0 or less creates no icon object.
    if (!top || itemId <= 0) {
        return;
    }
    std::string sprite;
    // Game items are looked up first; only an id without a game item row is tried as a room item
    // or piece.
    if (TrellDatabase::GetGameItemData(itemId) != nullptr) {
        sprite = "ui_game_item_icon";
    } else {
        const auto [room, isPiece] = RoomUtility::GetRoomItemDataWithIsPiece(itemId);
        if (room == nullptr) {
            return;
        }
        sprite = isPiece ? "ui_room_piece_icon" : "ui_room_item_icon";
    }
    engine::SceneObject* icon = engine::CreateObject("ItemIcon");
    icon->GetTransform().SetParent(&top->GetTransform(), false);
    icon->AddComponent<engine::ui::RectTransform>();
    icon->AddComponent<engine::ui::Image>()->SetSprite(sprite);
}

bool CrystalDialogHasIcon(const engine::Handle<engine::SceneObject>& top)
{
    // The icon is created as a child of `top`, so having a child is the test for it.
    return top && !top->GetTransform().Children().empty();
}

} // namespace

void UIDialogCrystalRefusal::SetParams(std::shared_ptr<DialogParams> params)
{
    UIDialogNormalOK::SetParams(params);
    // Position 0 holds the "yes" the shop sends and is not read here. Without params, or with an
    // argument missing, the fields keep their values, and the icon and price are still set up from
    // them.
    if (params) {
        shop::ReadArg(params->m_StringArgs, 1, m_ItemId);
        shop::ReadArg(params->m_StringArgs, 2, m_Cost);
        shop::ReadArg(params->m_StringArgs, 3, m_GetNum);
    }
    // Has to follow the reads above, since the icon and the price are drawn once from the fields.
    CrystalDialogIcon(m_IconTop, m_ItemId);
    if (m_CrystalShopCost) {
        m_CrystalShopCost->Setup(m_Cost);
    }
}

bool UIDialogCrystalRefusal::HasIcon() const { return CrystalDialogHasIcon(m_IconTop); }

void UIDialogUseCrystal::SetParams(std::shared_ptr<DialogParams> params)
{
    UIDialogNormalYN::SetParams(params);
    if (params) {
        shop::ReadArg(params->m_StringArgs, 1, m_ItemId);
        shop::ReadArg(params->m_StringArgs, 2, m_Cost);
        shop::ReadArg(params->m_StringArgs, 3, m_GetNum);
        // Both balances are worked out by CallDialogUseCrystal and only displayed here, so 120 and
        // 70 appear as sent, without being checked against the price.
        shop::ReadArg(params->m_StringArgs, 4, m_SrcItemNum);
        shop::ReadArg(params->m_StringArgs, 5, m_DstItemNum);
    }
    CrystalDialogIcon(m_IconTop, m_ItemId);
    if (m_DialogNumAtoB) {
        m_DialogNumAtoB->SetLabel(std::string("UI_OUTGAME_EXCHANGE_CRYSTAL_A_TO_B"),
                                  {std::to_string(m_SrcItemNum), std::to_string(m_DstItemNum)});
    }
    if (m_CrystalShopCost) {
        m_CrystalShopCost->Setup(m_Cost);
    }
}
