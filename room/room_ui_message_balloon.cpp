/*
 * One coroutine carries a whole showing, from fade-in through the wait to fade-out, and whether it
 * runs is the only record of being open. Close merely raises a flag that the coroutine polls once
 * a frame, while Clear stops the coroutine and so has to restore the closed state itself. Touch
 * and alpha are set together through SetShown.
 */
#include "room/room_ui_message_balloon.h"

#include <algorithm>

#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"

using QX::ZLUtil::EaseUtility;

void RoomUIMessageBalloon::OnCreate()
{
    if (!m_CanvasGroup) {
        m_CanvasGroup = GetSceneObject().GetComponent<engine::ui::CanvasGroup>();
        if (!m_CanvasGroup) {
            m_CanvasGroup = GetSceneObject().AddComponent<engine::ui::CanvasGroup>();
        }
    }
    SetShown(false, 0.0f);
}

void RoomUIMessageBalloon::SetShown(bool interactable, float alpha)
{
    if (engine::ui::CanvasGroup* group = m_CanvasGroup.Get()) {
        group->SetInteractable(interactable);
        group->SetBlocksRaycasts(interactable);
        group->SetAlpha(alpha);
    }
}

float RoomUIMessageBalloon::Alpha() const
{
    const engine::ui::CanvasGroup* group = m_CanvasGroup.Get();
    return group != nullptr ? group->Alpha() : 0.0f;
}

void RoomUIMessageBalloon::Open(const std::string& label)
{
    if (IsOpen()) {
        return;
    }
    m_Label = label;
    if (QX::ZLMess::LocalizeRichTextUI* text = m_MessageText.Get()) {
        text->SetLabel(label);
    }
    m_MainRoutine = StartRoutine(MainRoutine());
}

void RoomUIMessageBalloon::Close()
{
    if (IsOpen()) {
        m_CloseRequest = true;
    }
}

void RoomUIMessageBalloon::Clear()
{
    // A stopped routine never reaches its own closing lines, so the request and the group are
    // reset here.
    StopRoutine(m_MainRoutine);
    m_MainRoutine.Reset();
    m_CloseRequest = false;
    SetShown(false, 0.0f);
}

engine::Task<void> RoomUIMessageBalloon::MainRoutine()
{
    m_CloseRequest = false;
    // Touches are blocked from here until the fade-out ends, even while alpha is still 0.
    SetShown(true, 0.0f);
    float elapsed = 0.0f;
    while (elapsed < m_FadeinDuration) {
        co_await engine::NextFrame();
        elapsed += engine::Time::DeltaTime();
        // With 0.25 s and frames of 0.1 s, t runs 0.4, 0.8, then 1.2 clamped to 1.
        const float t = std::clamp(m_FadeinDuration > 0.0f ? elapsed / m_FadeinDuration : 1.0f, 0.0f, 1.0f);
        SetShown(true, EaseUtility::Ease(0.0f, 1.0f, t, m_FadeinEasing));
    }
    SetShown(true, 1.0f);
    while (!m_CloseRequest) {
        co_await engine::NextFrame();
    }
    elapsed = 0.0f;
    while (elapsed < m_FadeoutDuration) {
        co_await engine::NextFrame();
        elapsed += engine::Time::DeltaTime();
        const float t = std::clamp(m_FadeoutDuration > 0.0f ? elapsed / m_FadeoutDuration : 1.0f, 0.0f, 1.0f);
        // The curve still rises and is subtracted: easeOutCubic gives 0.784 at t = 0.4, so alpha
        // is already down to 0.216.
        SetShown(true, 1.0f - EaseUtility::Ease(0.0f, 1.0f, t, m_FadeoutEasing));
    }
    m_CloseRequest = false;
    SetShown(false, 0.0f);
}
