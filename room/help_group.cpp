/*
 * Shows a group of help texts one at a time, cross-fading to the next after each delay. One
 * routine keeps the time and starts a second one for each fade; both work on m_OldNo and
 * m_CurrentNo, so a running fade is cut to its final state before these change.
 */
#include "room/help_group.h"

#include <algorithm>

#include "platform/engine/time.h"
#include "platform/os/random.h"
#include "room/room_tutorial_link.h"

void HelpGroup::OnStart()
{
    RoomTutorialLink* link = RoomTutorialLink::Installed();
    // The BGM text joins the rotation unless the tutorial from room to makeover is running.
    if (m_BGMText && !(link != nullptr && link->isTutorialRoomtoMakeOver())) {
        m_Texts.push_back(m_BGMText);
    }
    for (int i = 0; i < TipCount(); ++i) {
        if (engine::ui::CanvasGroup* tip = Tip(i)) {
            tip->SetAlpha(0.0f);
        }
    }
    StartHelpGroup();
    // Set after the first start, which therefore picks a random text; later starts move on to the
    // next one.
    m_isStart = true;
}

void HelpGroup::OnDestroy()
{
    CutTextChangeAnimation();
    StopRoutine(m_CRTextChangeDuration);
}

engine::ui::CanvasGroup* HelpGroup::Tip(int index) const
{
    return index >= 0 && index < TipCount() ? m_Texts[static_cast<size_t>(index)].Get() : nullptr;
}

// Steps on and wraps to the start: with three texts, 2 + 1 becomes 0. With none, the clamp keeps
// the number at 0.
int HelpGroup::m_CurrentNoPlus(int step)
{
    const int count = TipCount();
    int next = m_CurrentNo + step;
    if (next >= count) {
        next = 0;
    }
    m_CurrentNo = std::clamp(next, 0, std::max(count - 1, 0));
    return m_CurrentNo;
}

// The old text is hidden before the current one is shown; with a single text both are the same
// object, which must end up visible.
void HelpGroup::CutTextChangeAnimation()
{
    if (!m_CRTextChangeAnimation.IsRunning()) {
        return;
    }
    StopRoutine(m_CRTextChangeAnimation);
    if (engine::ui::CanvasGroup* old = Tip(m_OldNo)) {
        old->SetAlpha(0.0f);
    }
    if (engine::ui::CanvasGroup* now = Tip(m_CurrentNo)) {
        now->SetAlpha(1.0f);
    }
}

void HelpGroup::StartHelpGroup()
{
    if (!m_CanvasGroup || TipCount() == 0) {
        return;
    }
    CutTextChangeAnimation();
    StopRoutine(m_CRTextChangeDuration);
    m_OldNo = m_CurrentNo;
    m_CanvasGroup->SetAlpha(1.0f);
    const int next = m_isStart ? m_CurrentNoPlus(1) : (m_CurrentNo = os::Random::Range(0, TipCount()));
    StartTextChangeAnimation(m_OldNo, next, false);
    m_CRTextChangeDuration = StartRoutine(TextChangeDurationRoutine());
}

void HelpGroup::EndHelpGroup()
{
    if (!m_CanvasGroup) {
        return;
    }
    m_CanvasGroup->SetAlpha(0.0f);
    CutTextChangeAnimation();
    StopRoutine(m_CRTextChangeDuration);
}

engine::Task<void> HelpGroup::TextChangeDurationRoutine()
{
    for (;;) {
        co_await engine::Delay(m_TextChangeDuration);
        CutTextChangeAnimation();
        m_OldNo = m_CurrentNo;
        const int next = m_CurrentNoPlus(1);
        StartTextChangeAnimation(m_OldNo, next, true);
    }
}

void HelpGroup::StartTextChangeAnimation(int oldNo, int newNo, bool fadeOut)
{
    StopRoutine(m_CRTextChangeAnimation);
    m_CRTextChangeAnimation = StartRoutine(TextChangeAnimation(oldNo, newNo, fadeOut));
}

engine::Task<void> HelpGroup::TextChangeAnimation(int oldNo, int newNo, bool fadeOut)
{
    engine::ui::CanvasGroup* old = Tip(oldNo);
    engine::ui::CanvasGroup* now = Tip(newNo);
    if (old != nullptr) {
        old->SetAlpha(1.0f);
    }
    if (now != nullptr) {
        now->SetAlpha(0.0f);
    }
    // Switches at once, which also avoids dividing by a zero duration below.
    if (m_AnimationDuration <= 0.0f) {
        if (old != nullptr) {
            old->SetAlpha(0.0f);
        }
        if (now != nullptr) {
            now->SetAlpha(1.0f);
        }
        m_CRTextChangeAnimation.Reset();
        co_return;
    }
    if (fadeOut && m_isStart && old != nullptr) {
        while (old->Alpha() > 0.0f) {
            co_await engine::NextFrame();
            // Fetched again after each wait, as the text may have been destroyed meanwhile.
            old = Tip(oldNo);
            if (old == nullptr) {
                break;
            }
            // With a duration of 0.5 seconds, a frame of 0.1 seconds takes off 0.2.
            old->SetAlpha(old->Alpha() - engine::Time::DeltaTime() / m_AnimationDuration);
        }
    } else if (old != nullptr && oldNo != newNo) {
        old->SetAlpha(0.0f);
    }
    for (;;) {
        co_await engine::NextFrame();
        now = Tip(newNo);
        if (now == nullptr) {
            break;
        }
        now->SetAlpha(now->Alpha() + engine::Time::DeltaTime() / m_AnimationDuration);
        if (now->Alpha() >= 1.0f) {
            break;
        }
    }
    m_CRTextChangeAnimation.Reset();
}
