#pragma once
// The artist in the room, as far as the home screen's actions need it: the
// action controllers put on and taken off, the four animation-event sounds,
// an animator of two tagged states (idle and the reaction loop) moved by the
// reaction triggers, and a voice that runs for a while and can be cut.
//
// Headless there are no animation clips or voice clips to time, so a
// trigger reaches its tagged state after `m_TransitionTime` seconds and a
// voice lasts `m_VoiceLength` seconds (scaled time, both set in the scene or
// by a test). Main thread only.
#include <array>
#include <memory>
#include <string>

#include "data/master/master_table.h"
#include "platform/engine/component.h"
#include "platform/engine/data_asset.h"
#include "platform/engine/task.h"

class RoomCharacter : public engine::Component {
public:
    // Animator parameters and state tags (hashes of their names).
    static constexpr int AnimatorParamReactionStart = 0x52535452;
    static constexpr int AnimatorParamReactionEnd = 0x52454e44;
    static constexpr int AnimatorParamTurn = 0x5455524e;
    static constexpr int AnimatorTagIdle = 0x49444c45;
    static constexpr int AnimatorTagReactionLoop = 0x524c4f50;

    // The costume worn now.
    int m_ClothId = 601000001;
    // Seconds from a reaction trigger to its tagged state.
    float m_TransitionTime = 0.25f;
    // Seconds a voice plays.
    float m_VoiceLength = 2.0f;

    // ---- controllers and event sounds -----------------------------------------------
    // Puts the action's body and head controllers on, keeping the defaults.
    void OverrideAnimatorController(std::shared_ptr<engine::DataAsset> body, std::shared_ptr<engine::DataAsset> head);
    // Restores the default controllers.
    void ResetAnimatorController();
    bool IsOverridden() const { return m_Body != nullptr; }
    void SetAnimationEventSoundAll(const IVeskActionData& data);
    void ResetAnimationEventSoundAll();
    const std::array<std::string, 4>& EventSounds() const { return m_EventSounds; }

    // ---- animator ---------------------------------------------------------------------
    void AnimatorSetTrigger(int parameter);
    // Whether layer 0's current state carries the tag.
    bool HasTag(int tag) const;
    // Fires the trigger, then waits until layer 0's state carries the tag.
    engine::Task<void> SetTriggerAndWaitForAnimatorState(int layer, int trigger, int tag);
    // Waits frame by frame until layer 0's state carries the tag.
    engine::Task<void> IsCurrentState(int layer, int tag);

    // ---- voice ------------------------------------------------------------------------
    // Stops any voice, then plays `cue` (nothing for an empty cue).
    void PlayVoice(const std::string& cue, bool showBalloon, bool centred);
    bool IsDuringVoice() const { return m_VoiceLeft > 0.0f; }
    void StopVoice();
    // The last voice played, and whether it was cut before its end.
    const std::string& LastVoice() const { return m_LastVoice; }
    bool LastVoiceCut() const { return m_LastVoiceCut; }

    // Stops voice and reaction and restores the controllers.
    void Pause();

protected:
    void OnUpdate() override;

private:
    std::shared_ptr<engine::DataAsset> m_Body;
    std::shared_ptr<engine::DataAsset> m_Head;
    std::array<std::string, 4> m_EventSounds;
    int m_Tag = AnimatorTagIdle;
    int m_NextTag = AnimatorTagIdle;
    float m_TransitionLeft = 0.0f;
    float m_VoiceLeft = 0.0f;
    std::string m_LastVoice;
    bool m_LastVoiceCut = false;
};
