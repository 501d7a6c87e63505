/*
 * Runs the OK, Yes/No and web view dialogs on top of the base's mode machine. SetParams hands the
 * record to the base, relabels the buttons and shows the dialog; UpdateSelect then turns touches
 * into a selection or a decision. SelectDecide moves the mode from Select to DecideAnim, and
 * UpdateDecideAnim turns the selection into a result and reports it through the decided callback.
 * The web view dialog hooks into the same path, opening its page on the first UpdateSelect and
 * closing it at the decision.
 */
#include "ui/dialog_standard.h"

#include "platform/engine/input.h"

namespace QX::ZLDialog {
namespace {

// Switches off the button's two input checks and clears its touch flag, so a touch recorded before
// OnStart does not count as a press on this dialog.
void QuietButton(UIDialogBase::ButtonInfo& info)
{
    if (info.m_TouchButton) {
        info.m_TouchButton->m_CheckPlayerInput = false;
        info.m_TouchButton->m_CheckDialogInput = false;
        info.m_TouchButton->ClearTouchFlag();
    }
}

} // namespace

// ---- UIDialogNormalOK -------------------------------------------------------------------

void UIDialogNormalOK::SetParams(std::shared_ptr<DialogParams> params)
{
    UIDialogBase::SetParams(params);
    // A missing or empty key leaves the label that the template came with.
    if (params && !params->m_ButtonKeys.empty() && !params->m_ButtonKeys[0].empty() && m_ButtonInfoOK.m_Message) {
        m_ButtonInfoOK.m_Message->SetLabel(params->m_ButtonKeys[0], {});
    }
    // Runs for a null record too. The call is virtual, so a derived dialog's own Show runs from
    // here.
    Show();
}

void UIDialogNormalOK::OnStart() { QuietButton(m_ButtonInfoOK); }

void UIDialogNormalOK::OnUpdate()
{
    // Must come before MainProc, so that the mode steps work with this frame's time.
    CalcDeltaTime();
    MainProc();
}

void UIDialogNormalOK::Show()
{
    UIDialogBase::Show();
    m_SelectType = SelectType::OK;
    if (!m_NoUseButtonAnimState && m_ButtonInfoOK.m_Animator && m_ButtonInfoOK.m_Animator->IsActiveAndEnabled()) {
        m_ButtonInfoOK.m_Animator->SetTrigger("Selected");
    }
}

void UIDialogNormalOK::UpdateSelect()
{
    QX::ZLUI::TouchButton* ok = m_ButtonInfoOK.m_TouchButton.Get();
    // A touch event alone is not enough: a press that has not become a click decides nothing.
    if (ok != nullptr && ok->DidTouchEvent() && ok->DidTouchClicked()) {
        SelectDecide();
    }
}

void UIDialogNormalOK::SelectDecide()
{
    if (m_Mode != Mode::Select) {
        return;
    }
    if (!m_NoUseButtonAnimState && m_ButtonInfoOK.m_Animator) {
        m_DecideAnim = m_ButtonInfoOK.m_Animator;
        m_DecideAnim->SetTrigger("Decide");
    }
    // The hook runs while the mode is still Select; DecideAnim is set only after it returns.
    ProcSelectDecide();
    m_Mode = Mode::DecideAnim;
}

void UIDialogNormalOK::UpdateDecideAnim()
{
    // CallDecidedCallback takes no argument, so the result has to be stored before the call.
    m_ResultType = ResultType::OK;
    CallDecidedCallback();
}

void UIDialogNormalOK::CallbackOK()
{
    m_ResultType = ResultType::OK;
    CallDecidedCallback();
}

// ---- UIDialogNormalYN ---------------------------------------------------------------------

void UIDialogNormalYN::SetParams(std::shared_ptr<DialogParams> params)
{
    UIDialogBase::SetParams(params);
    if (params) {
        const auto& keys = params->m_ButtonKeys;
        if (!keys.empty() && !keys[0].empty() && m_ButtonInfos[0].m_Message) {
            m_ButtonInfos[0].m_Message->SetLabel(keys[0], {});
        }
        // The two keys are independent: {"A"} relabels only Yes, and {"", "B"} only No.
        if (keys.size() >= 2 && !keys[1].empty() && m_ButtonInfos[1].m_Message) {
            m_ButtonInfos[1].m_Message->SetLabel(keys[1], {});
        }
    }
    Show();
}

void UIDialogNormalYN::OnStart()
{
    QuietButton(m_ButtonInfos[0]);
    QuietButton(m_ButtonInfos[1]);
}

UIDialogBase::ButtonInfo* UIDialogNormalYN::GetButtonInfo(int idx)
{
    // Indexes other than 0 and 1 give null, so callers have to test the result.
    if (idx < 0 || static_cast<size_t>(idx) >= m_ButtonInfos.size()) {
        return nullptr;
    }
    return &m_ButtonInfos[static_cast<size_t>(idx)];
}

bool UIDialogNormalYN::DidTouchEvent()
{
    for (auto& info : m_ButtonInfos) {
        if (info.m_TouchButton && info.m_TouchButton->DidTouchEvent()) {
            return true;
        }
    }
    return false;
}

void UIDialogNormalYN::UpdateSelect()
{
    if (!DidTouchEvent()) {
        return;
    }
    QX::ZLUI::TouchButton* yes = m_ButtonInfos[0].m_TouchButton.Get();
    QX::ZLUI::TouchButton* no = m_ButtonInfos[1].m_TouchButton.Get();
    // Both buttons are needed here; with either one absent, touches select and decide nothing.
    if (yes == nullptr || no == nullptr) {
        return;
    }
    // Clicks are tested before touch-downs, and Yes before No, so one frame leads to one action at
    // most. A click sets m_SelectType directly instead of going through ChangeSelection, which
    // could switch the mode to Wait and make SelectDecide refuse the decision.
    if (yes->DidTouchClicked()) {
        m_SelectType = SelectType::Yes;
        SelectDecide();
    } else if (no->DidTouchClicked()) {
        m_SelectType = SelectType::No;
        SelectDecide();
    } else if (yes->DidTouchDown()) {
        ChangeSelection(SelectType::Yes);
    } else if (no->DidTouchDown()) {
        ChangeSelection(SelectType::No);
    }
}

void UIDialogNormalYN::ChangeSelection(SelectType selection)
{
    // Pressing the button that is already selected neither restarts its animation nor starts
    // another wait.
    if (selection == m_SelectType) {
        return;
    }
    m_SelectType = selection;
    // The enum value itself serves as the index into m_ButtonInfos.
    SetSelect(static_cast<int>(selection));
    if (m_IsWaitSelected) {
        // Until the mode is Select again, SelectDecide ignores requests.
        m_Mode = Mode::Wait;
    }
}

void UIDialogNormalYN::SelectYes() { ChangeSelection(SelectType::Yes); }
void UIDialogNormalYN::SelectNo() { ChangeSelection(SelectType::No); }

void UIDialogNormalYN::SetSelect(int idx)
{
    // Every button other than `idx` is unselected: SetSelect(1) sends "Disable" to button 0 and
    // "Selected" to button 1. An index outside the array unselects both.
    for (int i = 0; i < static_cast<int>(m_ButtonInfos.size()); ++i) {
        ButtonInfo& info = m_ButtonInfos[static_cast<size_t>(i)];
        if (!info.m_TouchButton && !info.m_Animator) {
            continue;
        }
        if (i == idx) {
            SetButtonSelect(info);
        } else {
            SetButtonUnselect(info);
        }
    }
}

void UIDialogNormalYN::SetButtonSelect(ButtonInfo& info)
{
    // The animator and the button state are alternatives, chosen by m_NoUseButtonAnimState. With
    // animations in use, a button without an animator does not fall back to the state change.
    if (!m_NoUseButtonAnimState) {
        if (info.m_Animator) {
            info.m_Animator->SetTrigger("Selected");
        }
    } else if (m_UseButtonColor && info.m_TouchButton) {
        info.m_TouchButton->SetButtonState(QX::ZLUI::TouchButtonAction::State::Select, false);
    }
}

void UIDialogNormalYN::SetButtonUnselect(ButtonInfo& info)
{
    if (!m_NoUseButtonAnimState) {
        if (info.m_Animator) {
            info.m_Animator->SetTrigger("Disable");
        }
    } else if (m_UseButtonColor && info.m_TouchButton) {
        info.m_TouchButton->SetButtonState(QX::ZLUI::TouchButtonAction::State::Idle, false);
    }
}

void UIDialogNormalYN::SelectDecide()
{
    if (m_Mode != Mode::Select) {
        return;
    }
    if (!m_NoUseButtonAnimState) {
        if (m_SelectType == SelectType::Yes || m_SelectType == SelectType::No) {
            ButtonInfo& info = m_ButtonInfos[m_SelectType == SelectType::Yes ? 0 : 1];
            if (info.m_Animator) {
                m_DecideAnim = info.m_Animator;
            }
        }
        if (m_DecideAnim) {
            m_DecideAnim->SetTrigger("Decide");
        }
    }
    ProcSelectDecide();
    m_Mode = Mode::DecideAnim;
}

void UIDialogNormalYN::UpdateDecideAnim()
{
    if (m_SelectType == SelectType::Yes) {
        m_ResultType = ResultType::Yes;
    } else if (m_SelectType == SelectType::No) {
        m_ResultType = ResultType::No;
    } else {
        // With neither Yes nor No selected, no result is reported.
        return;
    }
    CallDecidedCallback();
}

void UIDialogNormalYN::SelectCancel()
{
    // Once the dialog closes (cancelled, or decided and closing) it has
    // reported its decision: a second cancel must not report another.
    if (m_Mode == Mode::WaitEnd || m_Mode == Mode::End) {
        return;
    }
    // Skips SelectDecide, so neither ProcSelectDecide nor the "Decide" trigger runs on a cancel.
    m_SelectType = SelectType::No;
    Hide();
    m_ResultType = ResultType::No;
    CallDecidedCallback();
    // Set last, so WaitEnd replaces whatever mode Hide or the callback left behind.
    m_Mode = Mode::WaitEnd;
}

void UIDialogNormalYN::CallbackYes()
{
    m_ResultType = ResultType::Yes;
    CallDecidedCallback();
}

void UIDialogNormalYN::CallbackNo()
{
    m_ResultType = ResultType::No;
    CallDecidedCallback();
}

void UIDialogNormalYN::SetTouchable(bool sw)
{
    for (auto& info : m_ButtonInfos) {
        if (info.m_TouchButton) {
            info.m_TouchButton->SetRaycastTarget(sw);
        }
    }
}

// ---- UIDialogWebViewOK ---------------------------------------------------------------------

void UIDialogWebViewOK::OnCreate()
{
    for (auto& o : m_ForDebugPoints) {
        if (o) {
            o->SetActive(false);
        }
    }
    // A web view assigned on the scene object is kept; the children are searched only when there
    // is none.
    if (!m_WebView) {
        m_WebView = GetSceneObject().GetComponentInChildren<engine::WebView>(true);
    }
    UIDialogNormalOK::OnCreate();
}

void UIDialogWebViewOK::OnStart()
{
    UIDialogNormalOK::OnStart();
    CalcPoints();
}

void UIDialogWebViewOK::SetParams(std::shared_ptr<DialogParams> params)
{
    UIDialogNormalOK::SetParams(params);
    if (params && !params->m_StringArgs.empty()) {
        // The base call above has already run Show. The URL still arrives in time, because the
        // page is opened from UpdateSelect and not from Show.
        m_URL = params->m_StringArgs[0];
    }
}

void UIDialogWebViewOK::Show()
{
    // Cleared on each Show, so a dialog shown again opens its page again.
    m_IsFirstTimeUpdateSelect = false;
    UIDialogNormalOK::Show();
}

void UIDialogWebViewOK::UpdateSelect()
{
    // Opens the page once per Show, on the first frame that handles selection.
    if (!m_IsFirstTimeUpdateSelect) {
        m_IsFirstTimeUpdateSelect = true;
        CallWebView();
    }
    UIDialogNormalOK::UpdateSelect();
}

void UIDialogWebViewOK::CallWebView()
{
    if (m_WebView) {
        m_WebView->StartRoutine(m_WebView->open(m_URL, {}, {}, 0.0f, 0.0f));
    }
}

// Closes the page at the moment of decision, before the decide wait and the callback.
void UIDialogWebViewOK::ProcSelectDecide() { ReleaseWebView(); }

void UIDialogWebViewOK::ReleaseWebView()
{
    if (m_WebView) {
        m_WebView->Close();
    }
}

void UIDialogWebViewOK::CalcPoints()
{
    // Headless there is no camera: world x and y are screen pixels.
    const float width = static_cast<float>(engine::Screen::Width());
    const float height = static_cast<float>(engine::Screen::Height());
    if (m_PointLeftTop) {
        const engine::Vector3 p = m_PointLeftTop->GetTransform().Position();
        m_ScreenPosLeftTop = {p.x, p.y};
        m_LeftPoint = static_cast<int>(m_ScreenPosLeftTop.x);
        // The four points are distances from the screen edges, with y growing upwards. On a 1920 x
        // 1080 screen, a left-top marker at (100, 1000) gives left 100 and top 80, and a
        // right-bottom marker at (1800, 50) gives right 120 and bottom 50. The casts drop
        // fractions.
        m_TopPoint = static_cast<int>(height - m_ScreenPosLeftTop.y);
    }
    if (m_PointRightBottom) {
        const engine::Vector3 p = m_PointRightBottom->GetTransform().Position();
        m_ScreenPosRightBottom = {p.x, p.y};
        m_RightPoint = static_cast<int>(width - m_ScreenPosRightBottom.x);
        m_BottomPoint = static_cast<int>(m_ScreenPosRightBottom.y);
    }
}

engine::ui::RectTransform* UIDialogWebViewOK::GetWebViewLayoutRect()
{
    // Looked up on first use and then kept; null while there is no web view or it has no such
    // component.
    if (!m_WebViewLayoutRect && m_WebView) {
        m_WebViewLayoutRect = m_WebView->GetComponent<engine::ui::RectTransform>();
    }
    return m_WebViewLayoutRect.Get();
}

} // namespace QX::ZLDialog
