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
//   6. Walking, reactions and the photo pose (room/room_character_rest.cpp)
//
// The tags and the reaction triggers are the animator's: a trigger moves the
// model's state machine, and a tag is read from the body animator's current
// state on layer 0, so what a wait lasts is authored in the controller
// content. Without a model (its load failed) the animator operations act on
// nothing and every tag wait ends at once.
//
// A voice plays as a VOICE cue of the audio layer and lasts as long as its
// clip plays (the cue sheet gives its length); a voice that never starts is
// waited for `m_VoiceStartWait` seconds (3 by default) as if it had played.
// Every random draw (walk targets, pauses, long idles, photo poses) goes
// through the shared generator (os::Random), so a seed replays the artist's
// day. Main thread only.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "master/master_table.h"
#include "platform/animation/animation_event.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/catalogue/templates.h"
#include "platform/engine/component.h"
#include "platform/engine/data_asset.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/task.h"

class RoomItemObject;
class RoomItemReaction;
class RoomVoiceBalloon;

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

    RoomCharacter() { ++s_Existing; }
    ~RoomCharacter() override { --s_Existing; }
    RoomCharacter(const RoomCharacter&) = delete;
    RoomCharacter& operator=(const RoomCharacter&) = delete;
    // Characters in existence, in any scene: with none, a search of the
    // hierarchy for one can be skipped.
    static int ExistingCount() { return s_Existing; }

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
    // Seconds a voice that did not start is waited for.
    float m_VoiceStartWait = 3.0f;
    // The voice balloon; may be absent.
    engine::Handle<RoomVoiceBalloon> m_MessageBalloon;
    // Photo poses, body and head index for index (content).
    std::vector<std::shared_ptr<engine::DataAsset>> m_SNSAnimatorOverrideControllers;
    std::vector<std::shared_ptr<engine::DataAsset>> m_SNSHeadAnimatorOverrideControllers;
    // Accepted distance along the item's x axis to a walk target.
    float m_WalkDistanceMin = 0.35f;
    float m_WalkDistanceMax = 1.5f;
    // Cue sheet of the animation-event sounds (PlaySound1..4).
    std::string m_AnimationEventSoundSheet = "Out_Room_VESK_SE";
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
    // The same, but false without an animator: what a wait *while* a tag
    // shows reads, so that it ends without a model.
    bool BodyShowsTag(int tag) const;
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

    // Plays animation-event sound `index` (0..3) as a GameSE; nothing for an
    // empty name.
    void PlayAnimationEventSound(int index);

    // ---- 5. Voice ------------------------------------------------------------------------
    // Stops any voice; then, unless `cue` is empty or voices are refused,
    // the voice routine plays it (with the balloon when asked and present):
    // it lasts while the cue plays, or m_VoiceStartWait when it never
    // started.
    void PlayVoice(const std::string& cue, bool showBalloon, bool balloonIsCenter);
    // The running reaction's item voice with the balloon (the animation
    // event "PlayVoice").
    void PlayVoice();
    bool IsDuringVoice() const { return m_VoiceRoutine.IsRunning(); }
    void StopVoice();
    // The cue playing now ("" when none).
    const std::string& PlayingVoice() const { return m_PlayingVoice; }
    // The last voice played, and whether it was cut before its end.
    const std::string& LastVoice() const { return m_LastVoice; }
    bool LastVoiceCut() const { return m_LastVoiceCut; }
    // Whether the item's voice may play: rarity below 3, or an unlock level
    // above 1 on the pieces held.
    static bool CanPlayVoiceUnlockLevel(int itemId);
    bool IsReactionVoiceDisabled() const { return m_ReactionVoiceDisabled; }

    // ---- 6. Walking, reactions and the photo pose -----------------------------------------
    // The main routine picks the reaction up on its next step.
    void TriggerReaction(RoomItemReaction* reaction);
    RoomItemReaction* ItemReaction() const;
    // Starts the photo pose (nothing while it runs); `onLoop` once the pose
    // loop is reached. Without equal, non-empty pose lists the pose is
    // skipped: `onLoop` is called at once and nothing runs.
    void StartSNS(std::function<void()> onLoop);
    void EndSNS();
    bool IsDuringSNS() const { return m_SNSRoutine.IsRunning(); }
    bool IsDuringWalk() const { return m_WalkRoutine.IsRunning(); }
    bool IsDuringPicture() const { return m_PictureRoutine.IsRunning(); }
    void StopWalk();
    void StopPicture();
    // The open picture dialog's object, or null.
    engine::SceneObject* PictureDialog() const { return m_PictureDialog.Get(); }
    engine::Vector3 LaunchPosition() const { return m_LaunchPosition; }
    engine::Quaternion LaunchRotation() const { return m_LaunchRotation; }
    // The walk's chosen target (local x) and where the cycle is, for tests
    // and the trace.
    float WalkTargetX() const { return m_WalkTargetX; }
    // Turns the local rotation toward `target` by at most degreesPerSecond x
    // frame time each frame; ends in the frame it equals the target.
    engine::Task<void> Turn(engine::Quaternion target, float degreesPerSecond);

    // Lines for the trace ("room: reaction to 101000002 starts", "room:
    // voice Voice_Room_101000002", ...); null: none.
    static inline std::function<void(const std::string&)> Report;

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
    engine::Task<void> WalkRoutine();
    engine::Task<void> VoiceRoutine(std::string voice, bool showBalloon, bool balloonIsCenter);
    engine::Task<void> ReactionSequence(engine::Handle<RoomItemReaction> reaction);
    engine::Task<void> PictureRoutine(int itemId);
    engine::Task<void> SNSRoutine(std::function<void()> onLoop);
    void StartMainRoutine();
    void UpdateTapBox();
    void Say(const std::string& line) const
    {
        if (Report) {
            Report(line);
        }
    }
    void PostLoadModel();

    static inline int s_Existing = 0;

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
    std::string m_PlayingVoice;
    bool m_VoiceBalloonOpened = false;
    std::string m_LastVoice;
    bool m_LastVoiceCut = false;
    bool m_ReactionVoiceDisabled = false;
    engine::Handle<RoomItemReaction> m_ItemReaction;
    engine::Handle<engine::SceneObject> m_PictureDialog;
    engine::RoutineHandle m_VoiceRoutine;
    engine::RoutineHandle m_PictureRoutine;
    engine::RoutineHandle m_WalkRoutine;
    engine::RoutineHandle m_SNSRoutine;
    bool m_SNSEndRequest = false;
    engine::Vector3 m_LaunchPosition{};
    engine::Quaternion m_LaunchRotation = engine::Quaternion::Identity();
    float m_WalkTargetX = 0.0f;
};

// Sits on the outfit model and hands the model's animation events to the
// character: "PlayVoice" (the running reaction's voice), "PlaySound1".."4"
// (the event sounds), "PlayEffect1".."4" (shown as nothing).
class RoomCharacterAnimationEvent : public engine::Component, public engine::AnimationEventReceiver {
public:
    void Initialize(RoomCharacter& character) { m_Character = &character; }
    bool OnAnimationEvent(const engine::AnimationEvent& e) override;

private:
    engine::Handle<RoomCharacter> m_Character;
};
