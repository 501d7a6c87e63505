#pragma once
// The artist as a 3D character, in every scene that shows the room: it loads
// the model of the outfit the player wears (by the outfit row's content
// address), puts the room's body and head controllers on the model's
// animators, stands on the character item (the grid item placed for it) and
// offers the animator operations the home screen drives its actions with.
//
// Sections:
//   1. Outfit, readiness and visibility
//   2. Standing on the character item (Launch, Delaunch, Pause)
//   3. Animator operations
//   4. Controllers and event sounds
//   5. Voice
//
// The tags and the reaction triggers are the animator's: a trigger moves the
// model's state machine, and a tag is read from the body animator's current
// state on layer 0, so what a wait lasts is authored in the controller
// content. Without a model (its load failed) the animator operations act on
// nothing and every tag wait ends at once.
//
// Headless there are no voice clips to time: a voice lasts `m_VoiceLength`
// seconds of scaled time (set in the scene or by a test). Main thread only.
#include <array>
#include <memory>
#include <string>

#include "data/master/master_table.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/catalogue/templates.h"
#include "platform/engine/component.h"
#include "platform/engine/data_asset.h"
#include "platform/engine/object.h"
#include "platform/engine/task.h"

class RoomItemObject;

class RoomCharacter : public engine::Component {
public:
    enum class State {
        Loading = 0,
        Idle = 1,
        Reaction = 2
    };
    // The walk clip, by the outfit row's Param1 (a member name or its number).
    enum class WalkType {
        Vesk_Walk01 = 0,
        Vesk_Walk_Coat = 1
    };
    // Param1 read as a walk type; anything else is Vesk_Walk01.
    static WalkType ParseWalkType(const std::string& text);

    // Animator parameters and state tags: the animator's hashes of their names.
    static constexpr int AnimatorParamReset = engine::Animator::StringToHash("Reset");
    static constexpr int AnimatorParamReactionStart = engine::Animator::StringToHash("ReactionStart");
    static constexpr int AnimatorParamReactionEnd = engine::Animator::StringToHash("ReactionEnd");
    static constexpr int AnimatorParamLongIdle = engine::Animator::StringToHash("LongIdle");
    static constexpr int AnimatorParamLongIdleType = engine::Animator::StringToHash("LongIdleType");
    static constexpr int AnimatorParamWalk = engine::Animator::StringToHash("Walk");
    static constexpr int AnimatorParamWalkType = engine::Animator::StringToHash("WalkType");
    static constexpr int AnimatorParamTurn = engine::Animator::StringToHash("Turn");
    static constexpr int AnimatorParamLipSync = engine::Animator::StringToHash("LipSync");
    static constexpr int AnimatorTagIdle = engine::Animator::StringToHash("TagIdle");
    static constexpr int AnimatorTagReactionLoop = engine::Animator::StringToHash("TagReactionLoop");
    static constexpr const char* HeadObjectName = "vesk_Head";
    static constexpr const char* BalloonPosObjectName = "Textbox_pos";
    // The room's controllers in the catalogue.
    static constexpr const char* BodyControllerAddress = "Room/Vesk/Body";
    static constexpr const char* HeadControllerAddress = "Room/Vesk/Head";

    // Put on the model's body and head animators at load (read from the
    // catalogue at creation when not set).
    std::shared_ptr<const engine::AnimatorController> m_RoomCharacterAnimatorController;
    std::shared_ptr<const engine::AnimatorController> m_RoomCharacterHeadAnimatorController;
    // Visibility after the first outfit load.
    bool m_VisibleOnLoad = true;
    // Seconds a voice plays.
    float m_VoiceLength = 2.0f;
    // The outfit loaded or being loaded; -1 before the first.
    int m_ClothId = -1;

    // ---- 1. Outfit, readiness and visibility ------------------------------------------
    // Loads the outfit's model (nothing while a load runs or for the outfit
    // loaded); the previous model is released first.
    void LoadClothData(int clothId);
    void ReleaseClothData();
    int ClothId() const { return m_ClothId; }
    bool IsDuringLoadClothData() const { return m_LoadClothDataRoutine.IsRunning(); }
    // The first outfit has loaded.
    bool IsReady() const { return m_CurrentState != State::Loading; }
    State CurrentState() const { return m_CurrentState; }
    void SetVisible(bool visible);
    bool IsVisible() const { return m_IsVisible; }
    engine::Transform* ModelRoot() const { return m_ModelRoot.Get(); }
    WalkType CurrentWalkType() const { return m_WalkType; }
    // Where the voice balloon is anchored: "Textbox_pos" in the model, else
    // the model root.
    engine::Transform* BalloonPosTransform() const { return m_BalloonPosTransform.Get(); }
    engine::Animator* BodyAnimator() const { return m_Animator.Get(); }
    engine::Animator* HeadAnimator() const { return m_HeadAnimator.Get(); }
    // The head's transform, or the model root without a head.
    engine::Transform* GetHeadTransform() const;

    // ---- 2. Standing on the character item ---------------------------------------------
    // Stands on the item: a child of its model at (0, 0, 0) looking along the
    // model's -z, shown, and the main routine started. Nothing while the
    // main routine runs.
    void Launch(RoomItemObject& item);
    // Leaves the item: paused, detached to the scene root and hidden.
    // Nothing when it stands on no item.
    void Delaunch();
    // Stops the routines, the voice and the controllers' overrides; the
    // animator is reset. Launch starts the character again.
    void Pause();
    RoomItemObject* LaunchCharacterItem() const;
    bool IsLaunched() const { return m_MainRoutine.IsRunning(); }

    // ---- 3. Animator operations (body, and head when there is one) --------------------
    void AnimatorSetBool(int hash, bool value);
    void AnimatorSetInt(int hash, int value);
    void AnimatorSetTrigger(int hash);
    void AnimatorResetTrigger(int hash);
    // Whether the body animator's current state on layer 0 carries the tag
    // (true without an animator).
    bool HasTag(int tag) const;
    // Ends in the first frame in which layer `layer`'s state carries the tag.
    engine::Task<void> IsCurrentState(int layer, int tag);
    // The trigger, then the wait for the tag.
    engine::Task<void> SetTriggerAndWaitForAnimatorState(int layer, int trigger, int tag);
    // Clears the reaction triggers, "Walk", "Turn", "LongIdle" and the head's
    // "LipSync", and fires "Reset".
    virtual void ResetAnimatorState();

    // ---- 4. Controllers and event sounds ------------------------------------------------
    // Puts the action's body and head controllers on, keeping the defaults.
    void OverrideAnimatorController(std::shared_ptr<engine::DataAsset> body, std::shared_ptr<engine::DataAsset> head);
    // Restores the default controllers.
    void ResetAnimatorController();
    bool IsOverridden() const { return m_Body != nullptr; }
    void SetAnimationEventSoundAll(const IVeskActionData& data);
    void ResetAnimationEventSoundAll();
    const std::array<std::string, 4>& EventSounds() const { return m_EventSounds; }

    // ---- 5. Voice ------------------------------------------------------------------------
    // Stops any voice, then plays `cue` (nothing for an empty cue).
    void PlayVoice(const std::string& cue, bool showBalloon, bool centred);
    bool IsDuringVoice() const { return m_VoiceLeft > 0.0f; }
    void StopVoice();
    // The last voice played, and whether it was cut before its end.
    const std::string& LastVoice() const { return m_LastVoice; }
    bool LastVoiceCut() const { return m_LastVoiceCut; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;
    // Before an outfit is released.
    virtual void OnReleaseClothData() {}

private:
    engine::Task<void> StartRoutine_();
    engine::Task<void> LoadClothDataRoutine(int clothId);
    engine::Task<void> MainRoutine();
    void PostLoadModel();

    State m_CurrentState = State::Loading;
    engine::catalogue::InstanceHandle m_ModelObjectHandle;
    engine::Handle<engine::Transform> m_ModelRoot;
    engine::Handle<engine::Animator> m_Animator;
    engine::Handle<engine::Animator> m_HeadAnimator;
    engine::Handle<engine::SceneObject> m_HeadObject;
    engine::Handle<engine::Transform> m_BalloonPosTransform;
    WalkType m_WalkType = WalkType::Vesk_Walk01;
    engine::Handle<RoomItemObject> m_LaunchCharacterItem;
    engine::RoutineHandle m_MainRoutine;
    engine::RoutineHandle m_LoadClothDataRoutine;
    bool m_IsVisible = false;

    std::shared_ptr<engine::DataAsset> m_Body;
    std::shared_ptr<engine::DataAsset> m_Head;
    std::shared_ptr<const engine::AnimatorController> m_DefaultAnimatorController;
    std::shared_ptr<const engine::AnimatorController> m_DefaultHeadAnimatorController;
    std::array<std::string, 4> m_EventSounds;
    float m_VoiceLeft = 0.0f;
    std::string m_LastVoice;
    bool m_LastVoiceCut = false;
};
