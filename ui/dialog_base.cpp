/*
 * Runs a dialog from opening to removal, one step per frame, once Show has set m_IsStart.
 * SetParams fills the texts from the shared record, Show resets the timers, the selection and the
 * mode and starts the collectors, and MainProc then moves m_Mode on as its conditions are met. The
 * collectors advance in their own updates, and the dialog only polls them through IsCheckNext.
 * Closing goes through CloseWindow, so that the window animation, the closed callback and the
 * removal from UIDialogManager follow in that order.
 */
#include "ui/dialog_base.h"

#include "platform/engine/time.h"
#include "ui/ui_sound.h"

namespace QX::ZLDialog {

// Steps only while collecting: UpdateCollect is called once per frame and, after it has returned
// true, not again until StartCollect.
void DialogCollectDataBase::OnUpdate()
{
    if (m_Mode == Mode::Collect && UpdateCollect()) {
        m_Mode = Mode::End;
    }
}

void UIDialogBase::OnCreate()
{
    m_WindowAnimator = GetComponent<engine::Animator>();
    m_Canvas = GetComponent<engine::ui::Canvas>();
    m_RectTrans = &engine::ui::RectTransform::Of(GetSceneObject());
    m_TimeOutCloseCount = m_TimeOutSec;
    m_TimeOutDecideCount = m_TimeOutSec;
    m_NoUseButtonAnimStateDecideCount = m_NoUseButtonAnimStateDecideSec;
}

void UIDialogBase::OnUpdate()
{
    CalcDeltaTime();
    MainProc();
}

// Unscaled time keeps the waits and timeouts running while the game's time scale is zero.
void UIDialogBase::CalcDeltaTime() { m_DeltaTime = engine::Time::UnscaledDeltaTime(); }

// Without a record the dialog shows itself at once with the template's texts. With one, this
// method applies the record and does not call Show.
void UIDialogBase::SetParams(std::shared_ptr<DialogParams> params)
{
    m_DialogParams = std::move(params);
    if (m_DialogParams == nullptr) {
        Show();
        return;
    }
    if (!m_DialogParams->m_MessageKey.empty() && m_MessageText) {
        m_MessageText->SetLabel(m_DialogParams->m_MessageKey, m_DialogParams->m_MessageArgs);
    }
    if (!m_DialogParams->m_TitleMesKey.empty() && m_TitleMessageText) {
        m_TitleMessageText->SetLabel(m_DialogParams->m_TitleMesKey, {});
    }
    if (m_RectTrans) {
        // The offset is added to the current position, so applying a record twice moves the window
        // twice.
        m_RectTrans->SetAnchoredPosition(m_RectTrans->AnchoredPosition() + m_DialogParams->m_OfsetPosition);
    }
    m_DialogParams->m_MySceneObject = &GetSceneObject();
}

void UIDialogBase::ReloadDecideCounts()
{
    m_TimeOutDecideCount = m_TimeOutSec;
    m_NoUseButtonAnimStateDecideCount = m_NoUseButtonAnimStateDecideSec;
}

void UIDialogBase::Show()
{
    GetSceneObject().SetActive(true);
    if (!m_IsOpenAfterWait) {
        SetWindowTrigger("Open");
        PlayOpenSE();
        OnOpenAnim();
    }
    m_IsStart = true;
    m_WaitTimer = m_WaitTimeByShow;
    ReloadDecideCounts();
    m_TimeOutCloseCount = m_TimeOutSec;
    m_DoneOpenAnimEnd = false;
    m_SelectType = SelectType::Unknown;
    m_Mode = Mode::FirstWait;
    StartCollect();
}

// Refills the close timeout that WaitEnd counts down, but leaves m_Mode alone: on its own it plays
// "Close" and the dialog stays on the manager's stack.
void UIDialogBase::Hide()
{
    m_TimeOutCloseCount = m_TimeOutSec;
    PlayCloseSE();
    SetWindowTrigger("Close");
}

void UIDialogBase::CloseWindow()
{
    Hide();
    m_Mode = Mode::WaitEnd;
}

void UIDialogBase::CallClosedCallback()
{
    if (m_DialogParams && m_DialogParams->m_ClosedCallback) {
        // Copied: the callback may open a dialog that replaces the record's owner.
        auto callback = m_DialogParams->m_ClosedCallback;
        callback(m_ResultType);
    }
}

void UIDialogBase::CallDecidedCallback()
{
    if (m_DialogParams && m_DialogParams->m_DecidedCallback) {
        auto callback = m_DialogParams->m_DecidedCallback;
        callback(m_ResultType);
    }
}

void UIDialogBase::PlayCloseSE() { QX::ZLUI::UISound::PlayMenuSE(m_SndCloseSheet, m_SndCloseCue); }
void UIDialogBase::PlayOpenSE() { QX::ZLUI::UISound::PlayMenuSE(m_SndOpenSheet, m_SndOpenCue); }

void UIDialogBase::StartCollect()
{
    m_DialogCollectDataBaseTable.clear();
    for (DialogCollectDataBase* c : GetSceneObject().GetComponents<DialogCollectDataBase>()) {
        m_DialogCollectDataBaseTable.emplace_back(c);
        c->StartCollect();
    }
}

bool UIDialogBase::IsCheckNext() const
{
    for (const auto& c : m_DialogCollectDataBaseTable) {
        // A collector destroyed in the meantime does not hold the dialog back, and an empty table
        // counts as complete.
        if (c && !c->IsCompleteCollect()) {
            return false;
        }
    }
    return true;
}

void UIDialogBase::SetWindowTrigger(const char* trigger)
{
    if (m_WindowAnimator) {
        m_WindowAnimator->SetTrigger(trigger);
    }
}

bool UIDialogBase::WindowIn(const char* state) const
{
    // False without an animator: Select then does not advance, and WaitEnd lasts until its
    // timeout.
    return m_WindowAnimator && m_WindowAnimator->IsInState(0, state);
}

bool UIDialogBase::IsFront() const
{
    const UIDialogManager* manager = UIDialogManager::Instance();
    return manager == nullptr || manager->FrontDialog() == &GetSceneObject();
}

void UIDialogBase::UpdateWaitEnd()
{
    // The callback runs while the dialog still exists. If it opens another one through the
    // manager, this dialog moves to the back table, and RemoveDialog finds it there.
    CallClosedCallback();
    if (UIDialogManager* manager = UIDialogManager::Instance()) {
        manager->RemoveDialog(&GetSceneObject());
    }
    m_Mode = Mode::End;
}

void UIDialogBase::MainProc()
{
    if (!m_IsStart) {
        return;
    }
    switch (m_Mode) {
    case Mode::FirstWait:
        // With 0.1 s and steps of 0.04 s the timer reads 0.06, 0.02, then -0.02, so the third step
        // goes on.
        m_WaitTimer -= m_DeltaTime;
        if (m_WaitTimer > 0.0f) {
            return;
        }
        if (m_IsOpenAfterWait) {
            SetWindowTrigger("Open");
            PlayOpenSE();
            OnOpenAnim();
        }
        m_WaitTimer = m_WaitTimeMax;
        if (IsCheckNext()) {
            // Runs on entering Select, when the window may still be opening; OpenAnimEnd is the
            // hook that waits for "Idle".
            FirstUpdateSelect();
            m_Mode = Mode::Select;
        } else {
            m_Mode = Mode::WaitForSelect;
        }
        return;
    case Mode::Wait:
        m_WaitTimer -= m_DeltaTime;
        if (m_WaitTimer > 0.0f) {
            return;
        }
        m_WaitTimer = m_WaitTimeMax;
        m_Mode = IsCheckNext() ? Mode::Select : Mode::WaitForSelect;
        return;
    case Mode::WaitForSelect:
        if (IsCheckNext()) {
            FirstUpdateSelect();
            m_Mode = Mode::Select;
        }
        return;
    case Mode::Select:
        if ((!m_IgnoreFrontCheck && !IsFront()) || !WindowIn("Idle")) {
            return;
        }
        if (!m_DoneOpenAnimEnd) {
            ReloadDecideCounts();
            OpenAnimEnd();
            m_DoneOpenAnimEnd = true;
        }
        UpdateSelect();
        return;
    case Mode::DecideAnim: {
        if (m_NoUseButtonAnimState) {
            m_NoUseButtonAnimStateDecideCount -= m_DeltaTime;
            if (m_NoUseButtonAnimStateDecideCount > 0.0f) {
                return;
            }
        } else {
            m_TimeOutDecideCount -= m_DeltaTime;
            // Without m_DecideAnim the state is never seen, so the whole timeout passes before the
            // decision counts.
            const bool decided = m_DecideAnim && m_DecideAnim->IsInState(0, "Decided");
            if (!decided && m_TimeOutDecideCount > 0.0f) {
                return;
            }
        }
        UpdateDecideAnim();
        if (m_DialogParams && !m_DialogParams->m_PushAndClose) {
            // UpdateDecideAnim may have chosen another mode, for example by CloseWindow; only an
            // untouched mode returns to Select.
            if (m_Mode == Mode::DecideAnim) {
                m_Mode = Mode::Select;
            }
        } else {
            CloseWindow();
        }
        return;
    }
    case Mode::WaitEnd:
        m_TimeOutCloseCount -= m_DeltaTime;
        if (!WindowIn("Closed") && m_TimeOutCloseCount > 0.0f) {
            return;
        }
        UpdateWaitEnd();
        return;
    case Mode::End: return;
    }
}

} // namespace QX::ZLDialog
