#pragma once
// The runner: the component on the runner's root, which the track puts on
// the path each frame. It moves the character offset (the child that carries
// the model) across the lanes and up and down under a small state machine
// fed by one input source, owns the run's counters (notes, tricks, life),
// handles what its three trigger boxes touch, and starts the power-ups.
//
// Sections: 1. layers and small types, 2. states, 3. settings,
// 4. operations, 5. run-time state.
//
// Frame order: the runner updates after the game state and the track
// (execution order 10); a frame whose scaled delta is 0 changes nothing.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/catalogue/catalogue.h"
#include "platform/engine/cancellation.h"
#include "platform/engine/component.h"
#include "platform/engine/reactive.h"
#include "platform/engine/task.h"
#include "run/character_colliders.h"
#include "run/character_input.h"

namespace engine {
class Animator;
class ParticleSystem;
class SpringBoneManager;
namespace physics {
class BoxCollider;
struct Bounds;
} // namespace physics
} // namespace engine

namespace Trell {
class TrackManager;
class Consumable;
struct PowerupTimers;
} // namespace Trell
namespace QX::ZLAudio {
class AudioCueSource;
}
namespace engine {
class AnimatorController;
class ObjectPool;
} // namespace engine

class CharacterInputController : public engine::Component {
public:
    // ---- 1. layers and small types ------------------------------------------------
    struct Layer {
        static constexpr int Note = 8;
        static constexpr int Obstacle = 9;
        static constexpr int Powerup = 10;
        static constexpr int Tutorial = 11;
        static constexpr int Slope = 15;
        static constexpr int Vault = 23;
        static constexpr int Roll = 24;
        static constexpr int WallRun = 25;
    };
    struct LayerMask {
        static constexpr uint32_t Note = 1u << Layer::Note;
        static constexpr uint32_t Obstacle = 1u << Layer::Obstacle;
        static constexpr uint32_t Powerup = 1u << Layer::Powerup;
        static constexpr uint32_t Tutorial = 1u << Layer::Tutorial;
        static constexpr uint32_t Slope = 1u << Layer::Slope;
        static constexpr uint32_t Vault = 1u << Layer::Vault;
        static constexpr uint32_t Roll = 1u << Layer::Roll;
        static constexpr uint32_t WallRun = 1u << Layer::WallRun;
        static constexpr uint32_t GroundRaycastLayers = Obstacle | Slope;
    };

    // A setting that follows the run's speed: min at the lowest speed, max
    // at the highest.
    struct MinMax {
        float min = 0.0f;
        float max = 0.0f;
    };
    static float Lerp(MinMax minMax, float t);
    // (first lane, end lane), the end excluded: 3 lanes give (-1, 2).
    static std::pair<int, int> ToRange(int laneCount);
    static float Sign(float value) { return value < 0.0f ? -1.0f : 1.0f; }

    struct VoiceSheet {
        std::string action = "JA_Voice_Vesk_Run_Action";
        std::string damage = "JA_Voice_Vesk_Run_Damage";
        std::string goal = "JA_Voice_Vesk_Run_Clear";
        std::string gameOver = "JA_Voice_Vesk_Run_Continue";
    };
    static constexpr const char* playerSheet = "In_Player_SE";
    static constexpr const char* noteSheet = "In_Item_Note_SE";
    static constexpr const char* itemSheet = "In_Item_01_SE";

    // ---- 2. states ------------------------------------------------------------------
    class CharacterState {
    public:
        virtual ~CharacterState() = default;
        CharacterInputController* owner = nullptr;
        bool applyRootMotion = false;
        virtual void Enter(CharacterState* from) { (void)from; }
        virtual void Exit(CharacterState* to) { (void)to; }
        virtual void UpdateInput() {}
        virtual void Update() {}
        virtual void OnAnimatorMove() {}
        virtual void LateUpdate() {}
        virtual const char* Name() const = 0;
    };
    class EmptyState : public CharacterState {
    public:
        const char* Name() const override { return "Empty"; }
    };
    class RunState : public CharacterState {
    public:
        MinMax runAnimationSpeed{1.0f, 2.0f};
        void Enter(CharacterState* from) override;
        void UpdateInput() override;
        void Update() override;
        const char* Name() const override { return "Run"; }
    };
    class JumpState : public CharacterState {
    public:
        MinMax jumpDuration{0.7f, 0.7f};
        float jumpHeight = 1.5f;
        std::string jumpCue = "Player_SE_Jump";
        std::string bigJumpCue = "Player_SE_BigJump";
        std::string jumpVoice = "Voice_Vesk_Run_Action";
        bool freeFall = false;
        bool forceJump = false;
        float jumpDurationMultiplier = 1.0f;
        float jumpHeightMultiplier = 1.0f;
        bool enterFrame = false;
        void CalculateGravity(float& gravity, float& verticalVelocity) const;
        void Enter(CharacterState* from) override;
        void Exit(CharacterState* to) override;
        void UpdateInput() override;
        void Update() override;
        const char* Name() const override { return "Jump"; }
    };
    class FastFallState : public CharacterState {
    public:
        MinMax fallVelocity{-30.0f, -30.0f};
        void Enter(CharacterState* from) override;
        void Exit(CharacterState* to) override;
        void UpdateInput() override;
        void Update() override;
        const char* Name() const override { return "FastFall"; }
    };
    class SlideState : public CharacterState {
    public:
        MinMax slideDistance{10.0f, 20.0f};
        MinMax slideAnimationSpeed{1.0f, 1.5f};
        std::string slideCue = "Player_SE_Slide";
        std::string slideVoice = "Voice_Vesk_Run_Action";
        float moveDistance = 0.0f;
        float startY = 0.0f;
        void Enter(CharacterState* from) override;
        void Exit(CharacterState* to) override;
        void UpdateInput() override;
        void Update() override;
        const char* Name() const override { return "Slide"; }
    };
    class HitState : public CharacterState {
    public:
        void Update() override;
        const char* Name() const override { return "Hit"; }
    };
    class DeathState : public CharacterState {
    public:
        void Enter(CharacterState* from) override;
        void Update() override;
        const char* Name() const override { return "Death"; }
    };
    class FinishState : public CharacterState {
    public:
        void Enter(CharacterState* from) override;
        const char* Name() const override { return "Finish"; }
    };
    // The parkour moves: vault and climb-up scale the first part of their
    // clip (the match phase) by the distance to the point they reach.
    class VaultState : public CharacterState {
    public:
        VaultState() { applyRootMotion = true; }
        MinMax vaultDistance{10.0f, 20.0f};
        MinMax vaultAnimationSpeed{1.0f, 1.5f};
        float matchTime = 0.25f;
        float matchOffsetZ = -1.0f;
        float groundCheckTime = 0.72f;
        std::string vaultCue = "Player_SE_PK_Action";
        std::string vaultParticleCue = "Player_SE_PK_Effect";
        std::string vaultVoice = "Voice_Vesk_Run_Action";
        bool groundCheck = false;
        float moveDistance = 0.0f;
        float distanceCorrection = 0.0f;
        float multiplier = 1.0f;
        float startY = 0.0f;
        engine::Vector3 positionOffset;
        engine::ReactiveProperty<bool> match{false};
        void Enter(CharacterState* from) override;
        void Exit(CharacterState* to) override;
        void UpdateInput() override;
        void Update() override;
        void OnAnimatorMove() override;
        void LateUpdate() override;
        const char* Name() const override { return "Vault"; }

    private:
        engine::Task<void> MatchAsync(engine::CancellationToken token);
        float OffsetY() const;
        std::unique_ptr<engine::CancellationTokenSource> source;
        engine::Subscription matchSubscription;
        int lateUpdates = 0;
    };
    class RollState : public CharacterState {
    public:
        MinMax rollDistance{10.0f, 20.0f};
        MinMax rollAnimationSpeed{1.0f, 1.5f};
        std::string rollCue = "Player_SE_PK_Action";
        std::string rollParticleCue = "Player_SE_PK_Effect";
        std::string rollVoice = "Voice_Vesk_Run_Action";
        float moveDistance = 0.0f;
        float startY = 0.0f;
        void Enter(CharacterState* from) override;
        void Exit(CharacterState* to) override;
        void UpdateInput() override;
        void Update() override;
        const char* Name() const override { return "Roll"; }
    };
    class WallRunState : public CharacterState {
    public:
        engine::Vector3 wallRunOffset{1.0f, 1.5f, 0.0f};
        float wallRunLaneChangeSpeed = 16.0f;
        std::string wallRunCue = "Player_SE_PK_Action";
        std::string wallRunParticleCue = "Player_SE_PK_Effect";
        std::string wallRunVoice = "Voice_Vesk_Run_Action";
        float lane = 0.0f;
        float startY = 0.0f;
        bool end = false;
        // The lane the runner returns to: the outer lane on the wall's side.
        int returnLane = 0;
        void Enter(CharacterState* from) override;
        void Exit(CharacterState* to) override;
        void UpdateInput() override;
        void Update() override;
        const char* Name() const override { return "WallRun"; }
    };
    class ClimbUpState : public CharacterState {
    public:
        MinMax climbUpDistance{10.0f, 20.0f};
        MinMax climbUpAnimationSpeed{1.0f, 1.5f};
        float rangeY = 1.7f;
        static constexpr float matchTime = 0.2f;
        std::string climbUpCue = "Player_SE_PK_Action";
        std::string climbUpVoice = "Voice_Vesk_Run_Action";
        engine::Vector3 climbUpTarget;
        bool groundCheck = false;
        float moveDistance = 0.0f;
        float distanceCorrection = 0.0f;
        float multiplier = 1.0f;
        engine::Vector3 positionOffset;
        engine::ReactiveProperty<bool> match{false};
        bool CanClimbUp(engine::Vector3 delta, engine::Vector3& target) const;
        void Enter(CharacterState* from) override;
        void Exit(CharacterState* to) override;
        void UpdateInput() override;
        void Update() override;
        void LateUpdate() override;
        const char* Name() const override { return "ClimbUp"; }

    private:
        engine::Task<void> ApplyPositionOffsetAsync(engine::CancellationToken token);
        void ApplyPositionOffset();
        std::unique_ptr<engine::CancellationTokenSource> source;
        engine::Subscription matchSubscription;
        int lateUpdates = 0;
    };

    CharacterInputController();
    ~CharacterInputController() override;

    // ---- 3. settings ----------------------------------------------------------------
    float laneChangeSpeed = 1.0f;
    int maxLife = 3;
    engine::Handle<Trell::TrackManager> trackManager;
    // Parent of the runner model, in the runner's local coordinates.
    engine::Handle<engine::SceneObject> characterOffset;
    engine::Handle<Trell::CharacterNoteCollider> noteCollider;
    engine::Handle<Trell::CharacterObstacleCollider> obstacleCollider;
    engine::Handle<Trell::CharacterParkourCollider> parkourCollider;
    engine::Handle<engine::ParticleSystem> moveParticle;
    // Played on a plain note, a special note and on entering a parkour zone.
    engine::Handle<engine::ParticleSystem> noteParticle;
    engine::Handle<engine::ParticleSystem> pkNoteParticle;
    engine::Handle<engine::ParticleSystem> timingParticle;
    // The damage effect rented from the pool on every obstacle contact; the
    // pool's instances go under `damageParticleParent` (or the root).
    std::string damageParticleTemplate;
    engine::Handle<engine::SceneObject> damageParticleParent;
    // The body controller's catalogue address, loaded at initialisation; the
    // face controller, given to the face animator.
    std::string animatorControllerReference;
    std::shared_ptr<const engine::AnimatorController> faceAnimatorControllerAsset;
    // The effects and voice sources; read through CueSource and Voice.
    engine::Handle<QX::ZLAudio::AudioCueSource> cueSource;
    engine::Handle<QX::ZLAudio::AudioCueSource> voice;
    float groundRaycastDistance = 25.0f;
    std::string moveCue = "Player_SE_LeftRightMove";
    std::string noteCue = "Item_SE_Note_Get";
    std::string pkNoteCue = "Item_SE_PKNote_Get";
    std::string hitCue = "Player_SE_LeftRightMoveWallHit";
    std::string damageCue = "Player_SE_ObstacleHit";
    std::string damageVoice = "Voice_Vesk_Run_Damage";
    std::string timingCue = "Player_SE_PK_Announce";
    VoiceSheet voiceSheet;

    EmptyState emptyState;
    RunState runState;
    JumpState jumpState;
    FastFallState fastFallState;
    SlideState slideState;
    HitState hitState;
    DeathState deathState;
    FinishState finishState;
    VaultState vaultState;
    RollState rollState;
    WallRunState wallRunState;
    ClimbUpState climbUpState;

    // ---- 4. operations --------------------------------------------------------------
    // The model: its animator becomes the body animator, its spring bones are
    // collected, and a face animator below it is found.
    void SetCharacter(engine::SceneObject* model);
    engine::SceneObject* Character() const { return character.Get(); }
    engine::Task<void> InitializeAsync(engine::CancellationToken cancellationToken = {});
    void Begin(bool isRevived);
    void StartRunning();
    void Finish();
    void PlayStart();
    void PlayRunStart();
    void PlayRunLoop();
    void PlayResultStart();
    void PlayResultLoop();

    bool IsRunning() const { return m_isRunning; }
    int MaxLife() const { return maxLife; }
    // Power-up templates (by name) used when running starts.
    std::vector<std::string>& Inventory() { return inventory; }
    engine::Animator* Animator() const;
    engine::Animator* FaceAnimator() const;
    const std::vector<engine::Handle<engine::SpringBoneManager>>& SpringManagers() const { return springManagers; }
    engine::Transform* CharacterOffset() const;
    Trell::CharacterNoteCollider* NoteCollider() const { return noteCollider.Get(); }
    QX::ZLAudio::AudioCueSource* CueSource() const { return cueSource.Get(); }
    QX::ZLAudio::AudioCueSource* Voice() const { return voice.Get(); }
    // The magnet and barrier timers of this runner; the routines running on
    // them hold them too.
    Trell::PowerupTimers& Powerups() { return *powerupTimers; }
    // The loaded body controller and the working copies (null until loaded).
    const engine::AnimatorController* AnimatorControllerAsset() const { return animatorControllerAsset.get(); }
    // The current power-up effect, and the damage effects made so far.
    engine::SceneObject* PowerupParticle() const { return powerupParticle.Get(); }
    engine::ObjectPool* DamageParticles() const { return damageParticles.get(); }
    // Plays `cue` with `sheet` on the voice source when `sheet` is one of the
    // voice sheets, else on the effects source; also publishes it on onCue.
    void PlayCue(const std::string& sheet, const std::string& cue);
    const std::string& GoalVoiceSheet() const { return voiceSheet.goal; }
    const std::string& GameOverVoiceSheet() const { return voiceSheet.gameOver; }

    // The input source; replaced by the tutorial triggers and the autoplay.
    Trell::CharacterInput* Input() const { return input.get(); }
    std::unique_ptr<Trell::CharacterInput> SetInput(std::unique_ptr<Trell::CharacterInput> source);
    std::unique_ptr<Trell::CharacterInput> input = std::make_unique<Trell::DefaultInput>();

    float JumpMultiplier() const { return jumpState.jumpHeightMultiplier; }
    void SetJumpMultiplier(float value);
    void ForceJump();
    void UseConsumable(Trell::Consumable& consumable);

    bool ChangeLane(int direction);
    bool CanVault() const { return canVault; }
    bool CanRoll() const { return canRoll; }
    bool CanWallRun() const { return canWallRun; }
    void ChangeState(CharacterState& toState);
    CharacterState* CurrentState() const { return currentState; }
    float TargetLane() const { return targetLane; }
    float TargetLanePositionX() const { return targetLanePositionX; }
    float GroundY() const { return groundY; }
    bool IsGrounded() const { return isGrounded; }
    float VerticalVelocity() const { return verticalVelocity; }

    // Contacts (the boxes' events are subscribed at start).
    void OnNoteTriggerEnter(engine::physics::BoxCollider& other);
    void OnObstacleTriggerEnter(engine::physics::BoxCollider& other);
    void OnParkourTriggerEnter(engine::physics::BoxCollider& other);
    void OnParkourTriggerExit(engine::physics::BoxCollider& other);
    void AvoidObstacle(engine::physics::Bounds bounds);
    void IncrementTrickCount();

    int Note = 0;
    int Trick = 0;
    int Life = 3;

    engine::Subject<std::pair<engine::SceneObject*, engine::Vector3>> onTargetObjectWarped;
    engine::Subject<Trell::Consumable*> onUseConsumable;
    engine::Subject<int> onHit;
    engine::Subject<int> onTrick;
    // Every cue and voice the runner plays, as "<sheet>/<cue>", whether or
    // not a source plays it (the trace and tests read them).
    engine::Subject<std::string> onCue;
    std::string m_cueText; // what PlayCue publishes, kept for its capacity
    bool m_cueTextInUse = false;

    // After the game state and the track.
    int ExecutionOrder() const override { return 10; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

private:
    friend class Trell::Consumable;
    // ---- 5. run-time state ----------------------------------------------------------
    Trell::TrackManager* Track() const;
    float SpeedRatio() const;
    float LaneOffset() const;
    bool SlopeProbe() const;
    float GroundProbe(bool slope) const;
    void PlayParticle(const engine::Handle<engine::ParticleSystem>& particle);
    void HookRootMotion(bool on);
    void RentDamageParticle(engine::physics::BoxCollider& other);
    void SetBool(const char* name, bool value);
    void SetFloat(const char* name, float value);
    void SetTrigger(const char* name);
    // Leaves a move matched to its clip (vault, climb-up): stops its routine
    // and speed match, runs again and lifts a sunk model back.
    void EndMatchedMove(std::unique_ptr<engine::CancellationTokenSource>& source,
                        engine::Subscription& matchSubscription, const char* move, float offsetY);
    void ResetTrigger(const char* name);
    float NormalizedTime() const;
    void BindTrigger(engine::ReactiveProperty<bool>& flag, const char* trigger);
    engine::Task<void> ResetAtEndOfFrame(engine::ReactiveProperty<bool>* flag);
    // Clears the flag and resets the trigger (either may be null) once this
    // frame's late updates are over.
    engine::Task<void> ClearAtEndOfFrame(bool* flag, const char* trigger);
    engine::Task<void> PushOutAsync();
    void CancelConsumables();
    void SubscribeTrack();

    CharacterState* currentState = nullptr;
    CharacterState* nextState = nullptr;
    engine::Handle<engine::SceneObject> character;
    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::Animator> faceAnimator;
    std::vector<engine::Handle<engine::SpringBoneManager>> springManagers;
    bool canVault = false;
    bool canRoll = false;
    bool canWallRun = false;
    engine::Vector3 currentPosition;
    engine::Vector3 nextPosition;
    float currentLaneChangeSpeed = 1.0f;
    float groundY = 0.0f;
    bool isGrounded = true;
    float gravity = 0.0f;
    float verticalVelocity = 0.0f;
    std::optional<int> moveDirection;
    float targetLane = 0.0f;
    float targetLanePositionX = 0.0f;
    std::function<void(float)> onTrackMove;
    engine::Vector3 lastWorldPosition;
    engine::Vector3 totalDeltaPosition;
    engine::ReactiveProperty<bool> changeLane{false};
    engine::ReactiveProperty<bool> changeWallRunLane{false};
    engine::ReactiveProperty<bool> isHit{false};
    engine::ReactiveProperty<bool> isDead{false};
    bool m_isRunning = false;
    std::vector<std::string> inventory;
    std::unique_ptr<engine::CancellationTokenSource> consumableTokenSource;
    engine::Handle<engine::SceneObject> powerupParticle;
    std::shared_ptr<Trell::PowerupTimers> powerupTimers;
    std::unique_ptr<engine::ObjectPool> damageParticles;
    // Ends with the runner: instances that outlive it stop returning.
    std::shared_ptr<bool> damagePoolAlive = std::make_shared<bool>(true);
    engine::catalogue::AssetHandle animatorControllerHandle;
    std::shared_ptr<engine::AnimatorController> animatorControllerAsset;
    std::shared_ptr<engine::AnimatorController> animatorController;
    std::shared_ptr<engine::AnimatorController> faceAnimatorController;
    engine::Handle<engine::physics::BoxCollider> hitCollider;
    struct LaneEntry {
        float x = 0.0f;
        float tie = 0.0f;
    };
    std::vector<LaneEntry> laneList;
    std::array<engine::physics::BoxCollider*, 16> overlapResults{};
    engine::Handle<engine::physics::BoxCollider> enteredParkourTrigger;
    std::vector<engine::Subscription> subscriptions;
    Trell::TrackManager* m_trackSubscribed = nullptr;
};
