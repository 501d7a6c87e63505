#include "room/room_character.h"

#include "platform/engine/time.h"

void RoomCharacter::OverrideAnimatorController(std::shared_ptr<engine::DataAsset> body,
                                               std::shared_ptr<engine::DataAsset> head)
{
    m_Body = std::move(body);
    m_Head = std::move(head);
}

void RoomCharacter::ResetAnimatorController()
{
    m_Body = nullptr;
    m_Head = nullptr;
}

void RoomCharacter::SetAnimationEventSoundAll(const IVeskActionData& data)
{
    m_EventSounds = {data.Sound1(), data.Sound2(), data.Sound3(), data.Sound4()};
}

void RoomCharacter::ResetAnimationEventSoundAll() { m_EventSounds = {}; }

void RoomCharacter::AnimatorSetTrigger(int parameter)
{
    if (parameter == AnimatorParamReactionStart) {
        m_NextTag = AnimatorTagReactionLoop;
    } else if (parameter == AnimatorParamReactionEnd) {
        m_NextTag = AnimatorTagIdle;
    } else {
        return;
    }
    if (m_NextTag == m_Tag) {
        m_TransitionLeft = 0.0f;
        return;
    }
    m_TransitionLeft = m_TransitionTime;
    if (m_TransitionLeft <= 0.0f) {
        m_Tag = m_NextTag;
    }
}

bool RoomCharacter::HasTag(int tag) const { return m_Tag == tag && m_TransitionLeft <= 0.0f; }

engine::Task<void> RoomCharacter::SetTriggerAndWaitForAnimatorState(int layer, int trigger, int tag)
{
    AnimatorSetTrigger(trigger);
    auto wait = IsCurrentState(layer, tag);
    co_await wait;
}

engine::Task<void> RoomCharacter::IsCurrentState(int, int tag)
{
    while (!HasTag(tag)) {
        co_await engine::NextFrame();
    }
}

void RoomCharacter::PlayVoice(const std::string& cue, bool, bool)
{
    StopVoice();
    if (cue.empty()) {
        return;
    }
    m_LastVoice = cue;
    m_LastVoiceCut = false;
    m_VoiceLeft = m_VoiceLength > 0.0f ? m_VoiceLength : 0.0f;
}

void RoomCharacter::StopVoice()
{
    if (m_VoiceLeft > 0.0f) {
        m_LastVoiceCut = true;
    }
    m_VoiceLeft = 0.0f;
}

void RoomCharacter::Pause()
{
    StopVoice();
    m_Tag = m_NextTag = AnimatorTagIdle;
    m_TransitionLeft = 0.0f;
    ResetAnimatorController();
    ResetAnimationEventSoundAll();
}

void RoomCharacter::OnUpdate()
{
    const float dt = engine::Time::DeltaTime();
    if (m_TransitionLeft > 0.0f) {
        m_TransitionLeft -= dt;
        if (m_TransitionLeft <= 0.0f) {
            m_TransitionLeft = 0.0f;
            m_Tag = m_NextTag;
        }
    }
    if (m_VoiceLeft > 0.0f) {
        m_VoiceLeft -= dt;
        if (m_VoiceLeft < 0.0f) {
            m_VoiceLeft = 0.0f;
        }
    }
}
