/*
 * Turns set-up values into what the course and item widgets show, and turns touches into callbacks
 * to the dialog that owns them. Course buttons and item selectors poll their touch button in
 * OnUpdate and act according to m_Mode, so a click before Setup does nothing. Item icons report
 * through lambdas that hold an engine handle, which makes a late click on a destroyed widget
 * harmless. Setup may be called again on the same widget, and the dialogs use this to refill or
 * empty a slot. Parts that are not wired are skipped.
 */
#include "run_entry/ui_course_select_widgets.h"

#include <algorithm>
#include <memory>

#include "platform/engine/scene_object.h"
#include "save/trell_save_data_manager.h"
#include "ui/dialog_manager.h"
#include "ui/touch_button.h"

using State = QX::ZLUI::TouchButtonAction::State;
using QX::ZLDialog::UIDialogManager;

void course_select::OpenDialogThen(const std::string& name, std::vector<std::string> args, std::function<void()> closed,
                                   const std::string& title, const std::string& message)
{
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = name;
    params->m_StringArgs = std::move(args);
    params->m_TitleMesKey = title;
    params->m_MessageKey = message;
    // Copies the callback and does not move it, because the failure branch below still needs the
    // original. An empty callback is allowed and simply not run.
    params->m_ClosedCallback = [closed](UIDialogManager::ResultType) {
        if (closed) {
            closed();
        }
    };
    UIDialogManager* manager = UIDialogManager::Instance();
    if (manager == nullptr || manager->CreateDialog(params) == nullptr) {
        if (closed) {
            closed();
        }
    }
}

// ---- 1. UICourseSelectButton ----------------------------------------------------------------

void UICourseSelectButton::Setup(int32_t id, int32_t myIndex, const std::string& imageAddress, int32_t cost,
                                 ClickFunc clickFunc, bool lock)
{
    m_Id = id;
    m_MyIndex = myIndex;
    m_ImageAddress = imageAddress;
    m_Cost = cost;
    m_ClickFunc = std::move(clickFunc);
    m_Lock = lock;
    if (m_CostText) {
        m_CostText->SetLabel(m_CostMessageKey, {std::to_string(cost)});
    }
    // m_ImageAddress is already stored at this point, as the load's callback reads the member.
    // Without an address the template's picture stays.
    if (!imageAddress.empty()) {
        LoadIconWithExist(imageAddress);
    }
    if (m_MaskObject) {
        m_MaskObject->SetActive(lock);
    }
    // Set-up takes the cursor away, so the owner has to mark the selected course again afterwards,
    // as UIDialogCourseSelect::Setup does through Refresh.
    SetSelect(false);
    m_Mode = Mode::Normal;
}

void UICourseSelectButton::LoadIconWithExist(const std::string& address)
{
    // A picture the catalogue does not hold under exactly this address
    // leaves the template's picture as it is.
    engine::Handle<UICourseSelectButton> self(this);
    m_Load.Start(*this, address, [self](bool ok) {
        if (self && ok) {
            self->m_PictureLoaded = true;
            if (self->m_Image) {
                self->m_Image->SetSprite(self->m_ImageAddress);
            }
        }
    });
}

void UICourseSelectButton::SetSelect(bool on)
{
    if (m_CursorTop) {
        m_CursorTop->SetActive(on);
    }
}

void UICourseSelectButton::OnStart()
{
    // Drops a touch recorded before the start, so it does not count as a click on the first
    // update.
    if (auto* b = m_ButtonInfo.m_TouchButton.Get()) {
        b->SetCheckPlayerInput(false);
        b->SetCheckDialogInput(false);
        b->ClearTouchFlag();
    }
}

void UICourseSelectButton::Click()
{
    if (m_Mode == Mode::Normal && m_ClickFunc) {
        m_ClickFunc(m_Id, m_MyIndex);
    }
}

void UICourseSelectButton::OnUpdate()
{
    auto* b = m_ButtonInfo.m_TouchButton.Get();
    if (m_Mode == Mode::Normal && b != nullptr && b->DidTouchClicked()) {
        // The flag is cleared before the callback runs, so one touch gives one click.
        b->ClearTouchFlag();
        Click();
    }
}

// ---- 2. UICourseItemSelector ------------------------------------------------------------------

void UICourseItemSelector::Setup(int itemId, int num, int myIndex, int buttonType, int setArea, FromMode fromMode,
                                 IconClickFunc iconClickFunc, BuyClickFunc buyClickFunc)
{
    m_ItemId = itemId;
    m_Num = num;
    m_MyIndex = myIndex;
    m_ButtonType = buttonType;
    m_SetArea = setArea;
    m_FromMode = fromMode;
    m_IconClickFunc = std::move(iconClickFunc);
    m_BuyClickFunc = std::move(buyClickFunc);
    // Clears what an earlier set-up left behind: a pending press, the blue badge and a disabled
    // button.
    m_BuyClicked = false;
    m_NumBlue = false;
    m_BuyEnabled = true;
    SetCheckIcon(false);
    if (m_UIGameItemIcon) {
        engine::Handle<UICourseItemSelector> self(this);
        m_UIGameItemIcon->Setup(
            itemId, num,
            [self](int, int) {
                if (self) {
                    self->OnIconClick();
                }
            },
            myIndex);
    }
    m_Mode = Mode::Normal;
    // Only type 1, the movie route, can start disabled. The state is applied at once so the first
    // frame is right, and the mode makes the next OnUpdate apply it once more before returning to
    // Normal.
    if (buttonType == 1) {
        const bool on = IsDispAdMovieButton();
        m_Mode = on ? Mode::EnableBuyButton : Mode::DisableBuyButton;
        ApplyBuyButton(on);
    }
}

bool UICourseItemSelector::IsDispAdMovieButton() const
{
    // Both conditions must hold: a dialog that offers movies, and at least one view left for this
    // item.
    return (m_FromMode == FromMode::FromCourseSelect || m_FromMode == FromMode::FromPowerEmpty) &&
        TrellSaveDataManager::GetRunAdMovieNum(m_ItemId) > 0;
}

void UICourseItemSelector::OnIconClick()
{
    // Set before the callback, so a mode that the callback chooses is not overwritten.
    m_Mode = Mode::OnIconClick;
    if (m_IconClickFunc) {
        m_IconClickFunc(m_ItemId, m_MyIndex, m_SetArea);
    }
}

void UICourseItemSelector::SetNum(int n)
{
    m_Num = n;
    m_NumBlue = false;
    if (m_UIGameItemIcon) {
        m_UIGameItemIcon->SetNum(n);
    }
}

void UICourseItemSelector::SetNumForceBlue(int n)
{
    m_Num = n;
    m_NumBlue = true;
    if (m_UIGameItemIcon) {
        m_UIGameItemIcon->SetNumForceBlue(n);
    }
}

void UICourseItemSelector::SetCheckIcon(bool on)
{
    if (m_CheckIconObject) {
        m_CheckIconObject->SetActive(on);
    }
}

void UICourseItemSelector::SetSelect(bool on)
{
    if (m_UIGameItemIcon) {
        m_UIGameItemIcon->SetSelect(on);
    }
}

void UICourseItemSelector::SetGrayMask(bool on)
{
    if (m_UIGameItemIcon) {
        m_UIGameItemIcon->SetGrayMask(on);
    }
}

void UICourseItemSelector::SetTouchable(bool on)
{
    if (m_UIGameItemIcon) {
        m_UIGameItemIcon->SetTouchable(on);
    }
}

bool UICourseItemSelector::IsSelected() const { return m_UIGameItemIcon && m_UIGameItemIcon->m_IsSelect; }

bool UICourseItemSelector::IsGrayed() const
{
    // Reads the mask object itself and keeps no copy, so the answer is what the icon shows.
    return m_UIGameItemIcon && m_UIGameItemIcon->m_GrayItemMaskObject &&
        m_UIGameItemIcon->m_GrayItemMaskObject->ActiveSelf();
}

bool UICourseItemSelector::IsBuyButtonEnabled() const { return m_BuyEnabled; }

void UICourseItemSelector::ApplyBuyButton(bool on)
{
    // Recorded even when no touch button is wired, because ClickBuy and OnUpdate use it to refuse
    // a press.
    m_BuyEnabled = on;
    if (auto* b = m_ButtonInfo.m_TouchButton.Get()) {
        b->SetButtonState(on ? State::Idle : State::Disable, false);
        b->SetRaycastTarget(on);
    }
}

void UICourseItemSelector::OnUpdate()
{
    auto* b = m_ButtonInfo.m_TouchButton.Get();
    if (b != nullptr && b->DidTouchClicked()) {
        b->ClearTouchFlag();
        // Overwrites the flag and does not only set it: a touch on a disabled button also cancels
        // a press that was still waiting.
        m_BuyClicked = m_BuyEnabled;
    }
    // One mode is handled per update. Enable and disable requests take effect here and fall back
    // to Normal, so a waiting press is delivered on the following update at the earliest. Modes
    // without a case hold the press back.
    switch (m_Mode) {
    case Mode::Normal:
        if (m_BuyClicked && m_BuyClickFunc) {
            // Cleared first, so a callback that opens a dialog cannot lead to a second call for
            // the same press.
            m_BuyClicked = false;
            m_BuyClickFunc(m_ItemId, m_MyIndex, m_ButtonType);
        }
        break;
    case Mode::OnIconClick:
        // A get-more press in the frame of an icon click is not taken.
        m_BuyClicked = false;
        m_Mode = Mode::Normal;
        break;
    case Mode::DisableBuyButton:
        ApplyBuyButton(false);
        m_BuyClicked = false;
        m_Mode = Mode::Normal;
        break;
    case Mode::EnableBuyButton:
        ApplyBuyButton(true);
        m_Mode = Mode::Normal;
        break;
    default: break;
    }
}

// ---- 3. UICourseItemSelect ----------------------------------------------------------------------

void UICourseItemSelect::Setup(int itemId, int myIndex, std::function<void(int, int)> clickFunc)
{
    m_ItemId = itemId;
    m_MyIndex = myIndex;
    m_ClickFunc = std::move(clickFunc);
    if (!m_UIGameItemIcon) {
        return;
    }
    // A negative id empties the slot: the icon is hidden, and Click ignores the slot because it
    // tests the same id.
    if (itemId < 0) {
        m_UIGameItemIcon->GetSceneObject().SetActive(false);
        return;
    }
    // An earlier empty set-up may have hidden the icon, so it is shown again before it is filled.
    m_UIGameItemIcon->GetSceneObject().SetActive(true);
    engine::Handle<UICourseItemSelect> self(this);
    m_UIGameItemIcon->Setup(
        itemId, -1,
        [self](int, int) {
            if (self) {
                self->Click();
            }
        },
        myIndex);
}

bool UICourseItemSelect::IsIconShown() const
{
    return m_UIGameItemIcon && m_UIGameItemIcon->GetSceneObject().ActiveSelf();
}

// In the course dialog the stored action runs UnsetSelectItem, which calls Setup with a null
// function on this slot. That replaces m_ClickFunc while it is being called, and the local copy
// keeps the running function alive.
void UICourseItemSelect::Click()
{
    if (m_ItemId >= 0 && m_ClickFunc) {
        auto func = m_ClickFunc; // the action may replace itself
        func(m_ItemId, m_MyIndex);
    }
}

// ---- 4. UIPowerGauge ----------------------------------------------------------------------------

void UIPowerGauge::Setup(int32_t now, int32_t max, int32_t cost)
{
    // With now 12, max 12 and cost 2, left is 10, the text gets [10, 12] and the bar fills to
    // 10/12, about 0.83. With now 1 and cost 2, left is -1: the warning text is used and left is
    // shown as 0.
    int32_t left = now - cost;
    m_MessageKey = m_NormalMessageKey;
    if (left < 0) {
        m_MessageKey = m_EmptyMessageKey;
        left = 0;
    }
    m_TextArgs = {std::to_string(left), std::to_string(max)};
    if (m_Text) {
        m_Text->SetLabel(m_MessageKey, m_TextArgs);
    }
    // Power may exceed the maximum: now 15, max 12 and cost 2 leave 13, so the bar takes the over
    // colour and stays at full width.
    m_Over = left > max;
    if (m_BarImage) {
        m_BarImage->SetColor(m_Over ? m_BarColorOver : m_BarColorNormal);
    }
    if (left > max) {
        m_Rate = 1.0f;
    } else if (left <= 0 || max <= 0) {
        // Also keeps a maximum of 0 out of the division below.
        m_Rate = 0.0f;
    } else {
        m_Rate = std::clamp(static_cast<float>(left) / static_cast<float>(max), 0.0f, 1.0f);
    }
    if (m_BarRectTransform) {
        // The background's width is the full length of the bar; without a background the width is
        // 0 and the bar is hidden.
        const float backWidth = m_BackRectTransform ? m_BackRectTransform->SizeDelta().x : 0.0f;
        const float width = backWidth * m_Rate;
        auto size = m_BarRectTransform->SizeDelta();
        size.x = width;
        m_BarRectTransform->SetSizeDelta(size);
        const bool show = width > 0.0f;
        engine::SceneObject& bar = m_BarRectTransform->GetSceneObject();
        if (bar.ActiveSelf() != show) {
            bar.SetActive(show);
        }
    }
}

bool UIPowerGauge::IsBarShown() const
{
    return m_BarRectTransform && m_BarRectTransform->GetSceneObject().ActiveSelf();
}
