/*
 * Lets the player choose a course and up to two items for a run and passes the choice to
 * m_SettingFunc. SetParamsExtra brings the course ids, Setup binds them to the buttons, and
 * Refresh rebuilds what depends on the selected course. Picked items are kept in
 * m_SelectItemIdTbl, one id per slot with -1 for empty; picking changes the badges and not the
 * saved counts. UpdateSelect steps through m_SelectMode: Normal takes decide and cancel, AdMovie
 * waits for the movie, SendAdMovieCount for the count and the reward. Callbacks hold a handle and
 * do nothing once the dialog is gone.
 */
#include "run_entry/ui_dialog_course_select.h"

#include "cloud/connection.h"
#include "core/const.h"
#include "device/trell_ads_manager.h"
#include "master/item_tables.h"
#include "master/purchase_shop_manager.h"
#include "master/run_course_data.h"
#include "master/trell_database.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/rect_transform.h"
#include "run_entry/ui_dialog_item_get.h"
#include "save/item/room_utility.h"
#include "save/trell_save_data_manager.h"
#include "ui/dialog_manager.h"

using M = TrellSaveDataManager;
using course_select::OpenDialogThen;
using QX::ZLDialog::UIDialogManager;

// ---- opening --------------------------------------------------------------------------------

void UIDialogCourseSelect::OnCreate()
{
    UIDialogNormalYN::OnCreate();
    m_NoUseButtonAnimState = true;
}

void UIDialogCourseSelect::Show()
{
    UIDialogNormalYN::Show();
    // Decide and cancel are handled in Normal alone, so a mode left from an earlier showing would
    // make the dialog ignore them.
    m_SelectMode = SelectMode::Normal;
}

void UIDialogCourseSelect::SetParamsExtra(std::shared_ptr<DialogParamsExtra> extra)
{
    m_DialogParamsExtra = std::move(extra);
    // Null parameters keep the earlier course table. The buttons do not change here; Setup reads
    // the table later.
    if (m_DialogParamsExtra) {
        m_CourseIdTbl = m_DialogParamsExtra->m_CourseIdTable;
    }
}

int32_t UIDialogCourseSelect::m_NowPower() const { return M::GetAllPower(); }
int32_t UIDialogCourseSelect::m_MaxPower() const { return M::GetPowerMax(); }

std::string UIDialogCourseSelect::GetCourseAddress(int32_t courseId) const
{
    const auto* row = TrellDatabase::GetRunCourseData(courseId);
    return row ? row->GetIconAddress() : std::string();
}

// An unknown item gives 0, which matches no template in SetSelectorButtons, so such an item gets
// no selector.
int UIDialogCourseSelect::GetLocation(int itemId)
{
    const auto* row = TrellDatabase::GetGameItemData(itemId);
    return row ? row->GetLocation : 0;
}

// Gives the position in the selector list, or -1 if no selector offers the item. The result can go
// straight into Selector, which answers null for -1, so callers check once.
int UIDialogCourseSelect::SearchCourseItemSelectFromItemId(int itemId) const
{
    for (size_t i = 0; i < m_UICourseItemSelectorList.size(); ++i) {
        if (m_UICourseItemSelectorList[i] && m_UICourseItemSelectorList[i]->ItemId() == itemId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

UICourseItemSelector* UIDialogCourseSelect::Selector(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_UICourseItemSelectorList.size())) {
        return nullptr;
    }
    return m_UICourseItemSelectorList[static_cast<size_t>(index)].Get();
}

int32_t UIDialogCourseSelect::SelectedCourseId() const
{
    // Checked against the id table and not the buttons: with an empty table index 0 is out of
    // range and the result is -1.
    if (m_SelectCourseIndex < 0 || m_SelectCourseIndex >= static_cast<int>(m_CourseIdTbl.size())) {
        return -1;
    }
    return m_CourseIdTbl[static_cast<size_t>(m_SelectCourseIndex)];
}

// ---- set-up and refresh -------------------------------------------------------------------------

void UIDialogCourseSelect::FirstUpdateSelect() { Setup(); }

void UIDialogCourseSelect::Setup()
{
    const int32_t last = M::GetPreSelectCourceId();
    // The first course is the fallback when the last one is not offered. With ids {3, 5, 7} and
    // last 5 the loop further down sets index 1; with last 9 the index stays 0.
    m_SelectCourseIndex = 0;
    for (size_t i = 0; i < m_UICourseSelectButtonTbl.size(); ++i) {
        UICourseSelectButton* button = m_UICourseSelectButtonTbl[i].Get();
        if (button == nullptr) {
            continue;
        }
        // There may be more buttons than courses; the spare ones are hidden and keep their old
        // data.
        if (i >= m_CourseIdTbl.size()) {
            button->GetSceneObject().SetActive(false);
            continue;
        }
        const int32_t id = m_CourseIdTbl[i];
        const auto* row = TrellDatabase::GetRunCourseData(id);
        engine::Handle<UIDialogCourseSelect> self(this);
        // A course without a table row still gets a button, with cost 0.
        button->Setup(
            id, static_cast<int32_t>(i), row ? row->GetIconAddress() : std::string(), row ? row->Power : 0,
            [self](int32_t courseId, int32_t index) {
                if (self) {
                    self->OnCourseClick(courseId, index);
                }
            },
            false);
    }
    // Bounded by both tables, so a course that has no button is never preselected.
    for (size_t i = 0; i < m_CourseIdTbl.size() && i < m_UICourseSelectButtonTbl.size(); ++i) {
        if (m_CourseIdTbl[i] == last) {
            m_SelectCourseIndex = static_cast<int>(i);
            break;
        }
    }
    // Has to follow the button set-up, which clears the cursors and supplies the costs that the
    // power check and the gauge read.
    Refresh();
}

void UIDialogCourseSelect::OnCourseClick(int32_t, int32_t index)
{
    // The button passes the index it got in Setup, which is its position in both the button and
    // the id table.
    m_SelectCourseIndex = index;
    Refresh();
}

// The order matters. The selectors are rebuilt for the new course before the slots are emptied,
// and the item text comes last because it reads m_SelectItemIndex, which both steps reset. Any
// picked items are dropped, even when the same course is clicked again.
void UIDialogCourseSelect::Refresh()
{
    UpdateCourseSelectButton();
    SetPowerGauge();
    SetSelectorButtons();
    ClearSelectItem();
    UpdateItemText();
}

bool UIDialogCourseSelect::CheckPower() const
{
    // Without a selected button the answer is false, so the dialog cannot be decided. Power equal
    // to the cost is enough: 5 against a cost of 5 passes.
    if (m_SelectCourseIndex < 0 || m_SelectCourseIndex >= static_cast<int>(m_UICourseSelectButtonTbl.size()) ||
        !m_UICourseSelectButtonTbl[static_cast<size_t>(m_SelectCourseIndex)]) {
        return false;
    }
    return m_NowPower() >= m_UICourseSelectButtonTbl[static_cast<size_t>(m_SelectCourseIndex)]->Cost();
}

void UIDialogCourseSelect::UpdateCourseSelectButton()
{
    for (size_t i = 0; i < m_UICourseSelectButtonTbl.size(); ++i) {
        if (m_UICourseSelectButtonTbl[i]) {
            m_UICourseSelectButtonTbl[i]->SetSelect(static_cast<int>(i) == m_SelectCourseIndex);
        }
    }
    const int32_t id = SelectedCourseId();
    if (m_CourseDescpription) {
        if (id >= 0) {
            m_CourseDescpription->SetLabel("UI_OUTGAME_COMMON_COURSE_DESCRIPTION_" + std::to_string(id));
        }
        // With no course selected the old description is hidden and not cleared.
        m_CourseDescpription->GetSceneObject().SetActive(id >= 0);
    }
    // These pictures only show the state. The decide button can still be pressed without enough
    // power, and UpdateSelect then opens the power shortage dialog.
    const bool ok = CheckPower();
    if (m_DecideEnableImage) {
        m_DecideEnableImage->SetActive(ok);
    }
    if (m_DecideDisableImage) {
        m_DecideDisableImage->SetActive(!ok);
    }
    if (m_PowerEmptyTextTop) {
        m_PowerEmptyTextTop->SetActive(!ok);
    }
}

void UIDialogCourseSelect::SetPowerGauge()
{
    const int32_t now = m_NowPower();
    const int32_t max = m_MaxPower();
    int32_t cost = 0;
    if (m_SelectCourseIndex >= 0 && m_SelectCourseIndex < static_cast<int>(m_UICourseSelectButtonTbl.size()) &&
        m_UICourseSelectButtonTbl[static_cast<size_t>(m_SelectCourseIndex)]) {
        cost = m_UICourseSelectButtonTbl[static_cast<size_t>(m_SelectCourseIndex)]->Cost();
    }
    // The first gauge shows the power as it is and the second what remains after the run: 12 and
    // 10 for power 12 and cost 2.
    if (m_UIPowerGaugeTbl[0]) {
        m_UIPowerGaugeTbl[0]->Setup(now, max, 0);
    }
    if (m_UIPowerGaugeTbl[1]) {
        m_UIPowerGaugeTbl[1]->Setup(now, max, cost);
    }
}

void UIDialogCourseSelect::SetSelectorButtons()
{
    // Entries are checked because a selector may already be gone; destroying its scene object
    // removes the whole widget.
    for (auto& selector : m_UICourseItemSelectorList) {
        if (selector) {
            engine::Destroy(&selector->GetSceneObject());
        }
    }
    m_UICourseItemSelectorList.clear();
    m_SelectItemIndex = -1;
    m_SelectItemTbl.clear();
    m_SelectItemSetAreaTbl.clear();
    const auto* row = TrellDatabase::GetRunCourseData(SelectedCourseId());
    if (row == nullptr) {
        return;
    }
    for (int32_t id : row->ItemID) {
        // The table's columns are filled from the front and 0 ends the list: {4, 6, 0} gives two
        // items. The placement list below is read in the same way.
        if (id == 0) {
            break;
        }
        m_SelectItemTbl.push_back(id);
    }
    for (uint8_t area : row->ItemPlaced) {
        if (area == 0) {
            break;
        }
        m_SelectItemSetAreaTbl.push_back(area);
    }
    engine::Handle<UIDialogCourseSelect> self(this);
    for (size_t k = 0; k < m_SelectItemTbl.size(); ++k) {
        const int itemId = m_SelectItemTbl[k];
        const int location = GetLocation(itemId);
        // The location chooses the look here and is also passed on as the button type, so
        // CallBuyDialogs opens the matching route: 1 movie, 2 crystal shop, 3 shop.
        const std::string* name = location == 1 ? &m_CourseItemSelectorPlayMovieTemplate
            : location == 2                     ? &m_CourseItemSelectorCrystalShopTemplate
            : location == 3                     ? &m_CourseItemSelectorShopTemplate
                                                : nullptr;
        if (name == nullptr) {
            continue; // no route to get more: the content offers no such item
        }
        engine::Transform* parent = m_CourseItemSelectorTop ? &m_CourseItemSelectorTop->GetTransform() : nullptr;
        engine::SceneObject* obj = engine::Instantiate(*name, parent);
        UICourseItemSelector* selector = obj ? obj->GetComponent<UICourseItemSelector>() : nullptr;
        if (selector == nullptr) {
            continue;
        }
        // Taken by k, the position in the course's own list, because skipped items leave no gap in
        // the selector list. An item without a placement entry gets area 0.
        const int area = k < m_SelectItemSetAreaTbl.size() ? m_SelectItemSetAreaTbl[k] : 0;
        // The index is the list's present size, which is where the selector is added below. If the
        // item at k = 1 is skipped, the one at k = 2 gets index 1, so callbacks can look it up
        // with Selector.
        selector->Setup(
            itemId, M::GetGameItemNum(itemId), static_cast<int>(m_UICourseItemSelectorList.size()), location, area,
            UICourseItemSelector::FromMode::FromCourseSelect,
            [self](int id, int index, int setArea) {
                if (self) {
                    self->OnIconClick(id, index, setArea);
                }
            },
            [self](int id, int index, int type) {
                if (self) {
                    self->CallBuyDialogs(id, index, type);
                }
            });
        m_UICourseItemSelectorList.emplace_back(selector);
    }
    // The selectors side by side, centred in their row, in the course's order.
    const float count = static_cast<float>(m_UICourseItemSelectorList.size());
    for (size_t i = 0; i < m_UICourseItemSelectorList.size(); ++i) {
        // Offsets are symmetric around 0: three selectors stand at -1, 0 and 1 times the spacing,
        // two at -0.5 and 0.5.
        const float x = (static_cast<float>(i) - (count - 1.0f) * 0.5f) * m_CourseItemSelectorSpacing;
        engine::ui::RectTransform::Of(m_UICourseItemSelectorList[i]->GetSceneObject()).SetAnchoredPosition({x, 0});
    }
}

// Leaves check marks and badges on the selectors alone, which is enough because Refresh has just
// built new ones.
void UIDialogCourseSelect::ClearSelectItem()
{
    for (int i = 0; i < 2; ++i) {
        if (m_UICourseItemSelectTbl[static_cast<size_t>(i)]) {
            m_UICourseItemSelectTbl[static_cast<size_t>(i)]->Setup(-1, i, nullptr);
        }
        m_SelectItemIdTbl[static_cast<size_t>(i)] = -1;
    }
    m_SelectItemIndex = -1;
}

void UIDialogCourseSelect::UpdateItemText()
{
    UICourseItemSelector* selected = Selector(m_SelectItemIndex);
    // Nothing chosen shows the prompt. A chosen item without a table row changes neither text, so
    // the previous ones stay.
    if (selected == nullptr) {
        if (m_ItemName) {
            m_ItemName->SetLabel(m_ItemNameNothingMessageKey);
        }
        if (m_ItemDescpription) {
            m_ItemDescpription->SetLabel("UI_OUTGAME_MAIN_RUNSETTING_ITEM_SELECT");
        }
    } else if (const auto* row = TrellDatabase::GetGameItemData(selected->ItemId())) {
        if (m_ItemName) {
            m_ItemName->SetLabel(row->ItemName);
        }
        if (m_ItemDescpription) {
            m_ItemDescpription->SetLabel(row->Explain1);
        }
    }
    if (m_ItemDescpription) {
        m_ItemDescpription->GetSceneObject().SetActive(true);
    }
}

// ---- items and slots ----------------------------------------------------------------------------

void UIDialogCourseSelect::OnIconClick(int itemId, int index, int setArea)
{
    const int owned = M::GetGameItemNum(itemId);
    m_SelectItemIndex = index;
    for (size_t i = 0; i < m_UICourseItemSelectorList.size(); ++i) {
        if (m_UICourseItemSelectorList[i]) {
            m_UICourseItemSelectorList[i]->SetSelect(static_cast<int>(i) == index);
        }
    }
    UpdateItemText();
    // An item the player does not own is highlighted and described but not put into a slot.
    if (owned > 0) {
        SetSelectItem(itemId, setArea);
    }
}

void UIDialogCourseSelect::SetSelectItem(int itemId, int area)
{
    // The area decides the slot, so items whose areas give the same slot replace each other, while
    // items for different slots can be picked together.
    const int slot = GetIndexFromSetArea(area);
    auto& widget = m_UICourseItemSelectTbl[static_cast<size_t>(slot)];
    engine::Handle<UIDialogCourseSelect> self(this);
    if (widget) {
        widget->Setup(itemId, slot, [self, area](int, int) {
            if (self) {
                self->UnsetSelectItem(area);
            }
        });
    }
    // The item being replaced gets its full count back before the new one is counted down. This
    // also covers picking the same item twice: with 3 owned the badge goes from 2 back to 3 and
    // then to 2 again, where without the reset it would fall to 1.
    const int old = m_SelectItemIdTbl[static_cast<size_t>(slot)];
    if (old >= 0) {
        if (UICourseItemSelector* previous = Selector(SearchCourseItemSelectFromItemId(old))) {
            previous->SetCheckIcon(false);
            previous->SetNum(M::GetGameItemNum(old));
        }
    }
    m_SelectItemIdTbl[static_cast<size_t>(slot)] = itemId;
    if (UICourseItemSelector* chosen = Selector(SearchCourseItemSelectFromItemId(itemId))) {
        chosen->SetCheckIcon(true);
        // The badge shows what would be left after the run; the saved count is not touched.
        chosen->SetNumForceBlue(chosen->GetNum() - 1);
    }
}

void UIDialogCourseSelect::UnsetSelectItem(int area)
{
    const int slot = GetIndexFromSetArea(area);
    const int itemId = m_SelectItemIdTbl[static_cast<size_t>(slot)];
    // An empty slot has nothing to give back, so a repeated call does no harm.
    if (itemId < 0) {
        return;
    }
    if (UICourseItemSelector* selector = Selector(SearchCourseItemSelectFromItemId(itemId))) {
        selector->SetCheckIcon(false);
        selector->SetNum(M::GetGameItemNum(itemId));
    }
    if (m_UICourseItemSelectTbl[static_cast<size_t>(slot)]) {
        // Runs inside the slot's own click, which is why UICourseItemSelect::Click calls a copy of
        // its function.
        m_UICourseItemSelectTbl[static_cast<size_t>(slot)]->Setup(-1, -1, nullptr);
    }
    m_SelectItemIdTbl[static_cast<size_t>(slot)] = -1;
}

// ---- getting more ---------------------------------------------------------------------------------

void UIDialogCourseSelect::CallBuyDialogs(int itemId, int index, int buttonType)
{
    engine::Handle<UIDialogCourseSelect> self(this);
    // Reads the saved count again after a shop closes, as the player may have bought some. The
    // selector is looked up by index at that time and not kept as a pointer, because it may have
    // been replaced.
    auto refresh = [self, index, itemId] {
        if (self) {
            if (UICourseItemSelector* s = self->Selector(index)) {
                s->SetNum(M::GetGameItemNum(itemId));
            }
        }
    };
    switch (buttonType) {
    case 3:
        OpenDialogThen("UIDialogShop", {std::to_string(PurchaseShopManager::GetShopIDFromItemID(itemId))}, refresh);
        break;
    case 2: OpenDialogThen("UIDialogCrystalShop", {}, refresh); break;
    case 1:
        // Asked before the movie starts, so the player does not watch one for an item there is no
        // room for. The mode stays Normal and the dialog remains usable.
        if (RoomUtility::IsGameItemLimit(itemId, 1)) {
            OpenDialogThen("UIDialogTrellNormalOK", {}, nullptr, "UI_OUTGAME_COMMON_ITEM_OVER_HEADER",
                           "UI_OUTGAME_COMMON_CM_ITEM_OVER_TEXT");
            return;
        }
        m_AdMovieIndex = index;
        m_AdMovieItemId = itemId;
        m_AdMovieGetItemNum = 1;
        // The flags and the mode are set before Show, so a callback that runs within that call is
        // not overwritten.
        m_AdMovieShown = false;
        m_AdMovieResult = false;
        m_SelectMode = SelectMode::AdMovie;
        // The callback only records the result; UpdateSelect acts on it in the dialog's own
        // update.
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

void UIDialogCourseSelect::AfterItemGet()
{
    if (UICourseItemSelector* s = Selector(m_AdMovieIndex)) {
        // The selector applies this mode on its next update, which disables the button once the
        // last view is used.
        s->SetMode(M::GetRunAdMovieNum(m_AdMovieItemId) > 0 ? UICourseItemSelector::Mode::EnableBuyButton
                                                            : UICourseItemSelector::Mode::DisableBuyButton);
        const int owned = M::GetGameItemNum(m_AdMovieItemId);
        // A picked item keeps its one set aside: with 3 owned after the reward the badge shows a
        // blue 2, and an item that is not picked shows 3.
        if (s->IsVisibleCheckIcon() && owned - 1 >= 0) {
            s->SetNumForceBlue(owned - 1);
        } else {
            s->SetNum(owned);
        }
    }
    // Reached even if the selector is gone, so the dialog always takes input again.
    m_SelectMode = SelectMode::Normal;
}

void UIDialogCourseSelect::CallPowerEmpty()
{
    int32_t cost = 0;
    if (m_SelectCourseIndex >= 0 && m_SelectCourseIndex < static_cast<int>(m_UICourseSelectButtonTbl.size()) &&
        m_UICourseSelectButtonTbl[static_cast<size_t>(m_SelectCourseIndex)]) {
        cost = m_UICourseSelectButtonTbl[static_cast<size_t>(m_SelectCourseIndex)]->Cost();
    }
    engine::Handle<UIDialogCourseSelect> self(this);
    // Refreshes the power display only. A full Refresh would also throw away the items already
    // picked.
    OpenDialogThen("UIDialogPowerEmpty", {std::to_string(cost)}, [self] {
        if (self) {
            self->UpdateCourseSelectButton();
            self->SetPowerGauge();
        }
    });
}

// ---- per frame ------------------------------------------------------------------------------------

void UIDialogCourseSelect::UpdateSelect()
{
    QX::ZLUI::TouchButton* yes = m_ButtonInfos[0].m_TouchButton.Get();
    QX::ZLUI::TouchButton* no = m_ButtonInfos[1].m_TouchButton.Get();
    const bool decide = m_DecidePressed || (yes != nullptr && yes->DidTouchClicked());
    const bool cancel = m_CancelPressed || (no != nullptr && no->DidTouchClicked());
    // Cleared in every mode, so a press made during the movie or the request is lost and does not
    // take effect later.
    m_DecidePressed = false;
    m_CancelPressed = false;
    switch (m_SelectMode) {
    case SelectMode::Normal:
        // Decide is tested first and wins if both arrive in the same update.
        if (decide) {
            if (!CheckPower()) {
                CallPowerEmpty();
                return;
            }
            m_SelectType = SelectType::Yes;
            SelectDecide();
            if (m_DialogParamsExtra && m_DialogParamsExtra->m_SettingFunc) {
                const int32_t id = SelectedCourseId();
                // Saved before the callback, so the code it starts already finds the chosen
                // course. An empty slot is passed on as -1.
                M::SetCourseId(id);
                m_DialogParamsExtra->m_SettingFunc(id, {m_SelectItemIdTbl[0], m_SelectItemIdTbl[1]});
            }
        } else if (cancel) {
            m_SelectType = SelectType::No;
            SelectDecide();
        } else {
            UIDialogNormalYN::UpdateSelect(); // a touch-down moves the highlight
        }
        break;
    case SelectMode::AdMovie:
        // The movie has not reported back yet, so the next update looks again.
        if (!m_AdMovieShown) {
            break;
        }
        // A movie without a reward costs no view: the count is not sent and the dialog goes back
        // to Normal.
        if (!m_AdMovieResult) {
            m_SelectMode = SelectMode::Normal;
            break;
        }
        // Changed before the request goes out. Otherwise the next update would send it again, and
        // a callback that answered at once would have its Normal overwritten.
        m_SelectMode = SelectMode::SendAdMovieCount;
        {
            engine::Handle<UIDialogCourseSelect> self(this);
            const int itemId = m_AdMovieItemId;
            // The item is granted only after the view has been counted, so a failed request gives
            // no reward. The mode returns to Normal in AfterItemGet, once the grant has finished.
            auto onSuccess = [self, itemId](const ConnectionResponse&) {
                if (!self) {
                    return;
                }
                Connection::SendKPILogAdImpressionEvent(Const::KPI::AdMovieScene::CourseSelect, itemId);
                GrantVideoReward(itemId, self->m_AdMovieGetItemNum, [self] {
                    if (self) {
                        self->AfterItemGet();
                    }
                });
            };
            // The way out of the waiting mode when the request fails; without it the dialog would
            // take no more input.
            auto onFailure = [self](const ConnectionResponse&) {
                if (self) {
                    self->m_SelectMode = SelectMode::Normal;
                }
            };
            // The returned task is not awaited; the outcome arrives through the two callbacks.
            M::SubRunAdMovieNum(itemId, onSuccess, onFailure).Forget();
        }
        break;
    // While the count is being sent there is nothing to do here, as the callbacks end that mode.
    default: break;
    }
}
