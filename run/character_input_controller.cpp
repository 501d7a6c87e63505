// The runner (see character_input_controller.h).
//
// Sections: 1. helpers, 2. lifecycle, 3. frame update and probes,
// 4. lanes and states, 5. basic states, 6. contacts.
// The parkour states are in parkour_states.cpp, the power-ups in
// consumable.cpp.
#include "run/character_input_controller.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "content/audio_cue_source.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/animation/spring_bone.h"
#include "platform/engine/engine.h"
#include "platform/engine/object_pool.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/os/random.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/physics.h"
#include "run/character_animation.h"
#include "run/consumable.h"
#include "run/note.h"
#include "run/obstacle.h"
#include "run/theme_data.h"
#include "run/track_manager.h"

using engine::Vector3;
using engine::physics::Bounds;
using engine::physics::BoxCollider;
using engine::physics::Physics;
using engine::physics::RaycastHit;

// ---- 1. helpers -------------------------------------------------------------------

namespace {

// Plays a clip from its start on the base layer, if the controller has it.
void PlayIfPresent(const engine::Handle<engine::Animator>& animator, const char* state)
{
    if (engine::Animator::IsUsable(animator) && animator->HasState(0, engine::Animator::StringToHash(state))) {
        animator->Play(state, 0, 0.0f);
    }
}

} // namespace

float CharacterInputController::Lerp(MinMax minMax, float t)
{
    return minMax.min + (minMax.max - minMax.min) * engine::Clamp01(t);
}

// The range is half open and centred on lane 0: 3 lanes give {-1, 2}, so lanes -1, 0 and 1. An
// even count has one more lane on the left: 4 give {-2, 2}.
std::pair<int, int> CharacterInputController::ToRange(int laneCount)
{
    return {-(laneCount / 2), laneCount - laneCount / 2};
}

Trell::TrackManager* CharacterInputController::Track() const { return trackManager.Get(); }

float CharacterInputController::SpeedRatio() const { return Track() ? Track()->speedRatio() : 0.0f; }

// Without a track this gives 1 and not 0, because the wall run and the push-out divide by it.
float CharacterInputController::LaneOffset() const { return Track() ? Track()->laneOffset() : 1.0f; }

engine::Transform* CharacterInputController::CharacterOffset() const
{
    return characterOffset ? &characterOffset->GetTransform() : nullptr;
}

engine::Animator* CharacterInputController::Animator() const { return animator.Get(); }
engine::Animator* CharacterInputController::FaceAnimator() const { return faceAnimator.Get(); }

void CharacterInputController::PlayCue(const std::string& sheet, const std::string& cue)
{
    if (cue.empty()) {
        return;
    }
    // The sheet's name alone picks the source. The event below goes out even when that source is
    // missing, so receivers hear of the cue whether or not it sounds.
    const bool isVoice = sheet == voiceSheet.action || sheet == voiceSheet.damage || sheet == voiceSheet.goal ||
        sheet == voiceSheet.gameOver;
    if (QX::ZLAudio::AudioCueSource* source = isVoice ? voice.Get() : cueSource.Get()) {
        // The sheet is named with the cue: the source loads it if need be.
        source->Play(cue, sheet, -1.0f, true);
    }
    // "<sheet>/<cue>" in a buffer kept for it (a fresh one when a receiver
    // plays a cue in turn).
    if (m_cueTextInUse) {
        onCue.OnNext(sheet + "/" + cue);
        return;
    }
    m_cueText.assign(sheet);
    m_cueText += '/';
    m_cueText += cue;
    m_cueTextInUse = true;
    // The destructor frees the buffer even when a receiver throws; otherwise each later cue would
    // build a fresh string.
    struct Release {
        bool& inUse;
        ~Release() { inUse = false; }
    } release{m_cueTextInUse};
    onCue.OnNext(m_cueText);
}

void CharacterInputController::PlayParticle(const engine::Handle<engine::ParticleSystem>& particle)
{
    if (engine::ParticleSystem* p = particle.Get()) {
        p->Play();
    }
}

// Puts a pooled effect at the point of the runner's obstacle box nearest to the centre of what it
// touched. Without a pool, a box or an effect to rent, the contact goes on without one.
void CharacterInputController::RentDamageParticle(BoxCollider& other)
{
    BoxCollider* box = obstacleCollider ? obstacleCollider->Collider() : nullptr;
    if (!damageParticles || box == nullptr) {
        return;
    }
    engine::SceneObject* effect = damageParticles->Rent();
    if (effect == nullptr) {
        return;
    }
    const Vector3 at = box->ClosestPoint(other.GetBounds().center);
    effect->GetTransform().SetPosition(at);
    if (auto* ps = effect->GetComponent<engine::ParticleSystem>()) {
        ps->Play();
    }
}

// A parameter the controller lacks is skipped, as in the three methods below, so a body with a
// smaller controller still runs and the states need not test for it.
void CharacterInputController::SetBool(const char* name, bool value)
{
    const int32_t id = engine::Animator::StringToHash(name);
    if (engine::Animator::IsUsable(animator) && animator->HasParameter(id)) {
        animator->SetBool(id, value);
    }
}

void CharacterInputController::SetFloat(const char* name, float value)
{
    const int32_t id = engine::Animator::StringToHash(name);
    if (engine::Animator::IsUsable(animator) && animator->HasParameter(id)) {
        animator->SetFloat(id, value);
    }
}

void CharacterInputController::SetTrigger(const char* name)
{
    const int32_t id = engine::Animator::StringToHash(name);
    if (engine::Animator::IsUsable(animator) && animator->HasParameter(id)) {
        animator->SetTrigger(id);
    }
}

void CharacterInputController::ResetTrigger(const char* name)
{
    const int32_t id = engine::Animator::StringToHash(name);
    if (engine::Animator::IsUsable(animator) && animator->HasParameter(id)) {
        animator->ResetTrigger(id);
    }
}

float CharacterInputController::NormalizedTime() const
{
    // Without a body animator there is no clip to wait for: every landmark
    // counts as passed.
    if (!engine::Animator::IsUsable(animator) || animator->LayerCount() == 0) {
        return 1e9f;
    }
    return animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
}

// ---- 2. lifecycle -----------------------------------------------------------------

CharacterInputController::CharacterInputController()
{
    // The states reach the runner through this pointer alone, so it has to be set before any of
    // them is entered.
    for (CharacterState* s : std::initializer_list<CharacterState*>{
             &emptyState, &runState, &jumpState, &fastFallState, &slideState, &hitState, &deathState, &finishState,
             &vaultState, &rollState, &wallRunState, &climbUpState}) {
        s->owner = this;
    }
    Life = maxLife;
    powerupTimers = std::make_shared<Trell::PowerupTimers>();
}

CharacterInputController::~CharacterInputController() = default;

// The root motion hook works on the current animator, so it is taken off before the animator is
// replaced and put on after. A null model leaves the runner without animators and with an empty
// spring list.
void CharacterInputController::SetCharacter(engine::SceneObject* model)
{
    // The old body stops reporting its root motion; the new one reports it
    // while the runner is enabled.
    HookRootMotion(false);
    character = model;
    animator = model ? model->GetComponentInChildren<engine::Animator>(true) : nullptr;
    springManagers.clear();
    faceAnimator = nullptr;
    if (model != nullptr) {
        for (auto* s : model->GetComponentsInChildren<engine::SpringBoneManager>(true)) {
            springManagers.emplace_back(s);
        }
        // The face animator is the first animator on the head bone or below
        // it; a model without a head bone gives the first other animator.
        engine::SceneObject* head = Trell::FindBone(*model, Trell::kHeadBone);
        for (auto* a : (head ? head : model)->GetComponentsInChildren<engine::Animator>(true)) {
            if (a != animator.Get()) {
                faceAnimator = a;
                break;
            }
        }
    }
    if (IsActiveAndEnabled()) {
        HookRootMotion(true);
    }
    // A model that comes after the controllers were loaded plays them too.
    if (animatorController && engine::Animator::IsUsable(animator)) {
        animator->SetController(std::shared_ptr<const engine::AnimatorController>(animatorController));
    }
    if (faceAnimatorController && engine::Animator::IsUsable(faceAnimator)) {
        faceAnimator->SetController(std::shared_ptr<const engine::AnimatorController>(faceAnimatorController));
    }
}

// The place and lane are reset before the first wait, also when no controller is named. The new
// asset replaces the old one after it has loaded and passed its checks, so a cancelled or failed
// load leaves the previous controller in use.
engine::Task<void> CharacterInputController::InitializeAsync(engine::CancellationToken cancellationToken)
{
    if (auto* offset = CharacterOffset()) {
        offset->SetLocalPosition(Vector3::Zero());
        lastWorldPosition = offset->Position();
    }
    targetLane = 0.0f;
    targetLanePositionX = 0.0f;
    currentLaneChangeSpeed = laneChangeSpeed;
    totalDeltaPosition = Vector3::Zero();
    cancellationToken.ThrowIfCancellationRequested();
    if (animatorControllerReference.empty()) {
        co_return;
    }
    engine::catalogue::AssetHandle handle = engine::catalogue::Catalogue::LoadAsset(animatorControllerReference);
    co_await handle;
    // The load may finish after the cancel; the handle is still local to this routine, so it is
    // released here before the throw.
    if (cancellationToken.IsCancellationRequested()) {
        engine::catalogue::Catalogue::Release(handle);
        throw engine::OperationCanceled();
    }
    // The cast gives null for a null result or another asset type, so the one test below covers a
    // failed load, a wrong type and an asset without a controller.
    auto* loaded = dynamic_cast<engine::AnimatorControllerAsset*>(handle.Result().get());
    if (!handle.Succeeded() || loaded == nullptr || !loaded->controller) {
        const std::string why = handle.Succeeded() ? "it is not an animator controller" : handle.Error();
        engine::catalogue::Catalogue::Release(handle);
        throw std::runtime_error("the runner's controller \"" + animatorControllerReference +
                                 "\" could not be loaded: " + why);
    }
    // The earlier asset is held up to this point, where its replacement is known to be good.
    if (animatorControllerHandle.IsValid()) {
        engine::catalogue::Catalogue::Release(animatorControllerHandle);
    }
    animatorControllerHandle = handle;
    animatorControllerAsset = loaded->controller;
    // The animator plays a copy made for this runner, not the object held by the catalogue.
    animatorController = std::make_shared<engine::AnimatorController>(*animatorControllerAsset);
    if (engine::Animator::IsUsable(animator)) {
        animator->SetController(std::shared_ptr<const engine::AnimatorController>(animatorController));
    }
    if (faceAnimatorControllerAsset) {
        faceAnimatorController = std::make_shared<engine::AnimatorController>(*faceAnimatorControllerAsset);
        if (engine::Animator::IsUsable(faceAnimator)) {
            faceAnimator->SetController(std::shared_ptr<const engine::AnimatorController>(faceAnimatorController));
        }
    }
}

// The callback captures this runner, so it comes off when the runner is disabled or gets another
// body. While it is on, the motion reaches the current state if that state asks for it through
// applyRootMotion.
void CharacterInputController::HookRootMotion(bool on)
{
    if (!engine::Animator::IsUsable(animator)) {
        return;
    }
    if (!on) {
        animator->SetRootMotionCallback({});
        return;
    }
    animator->SetRootMotionCallback([this] {
        if (currentState != nullptr && currentState->applyRootMotion) {
            currentState->OnAnimatorMove();
        }
    });
}

void CharacterInputController::OnEnable() { HookRootMotion(true); }

void CharacterInputController::OnDisable() { HookRootMotion(false); }

// Called at the start and in each update. The pointer comparison makes repeats cheap and keeps one
// track from being subscribed twice in a row.
void CharacterInputController::SubscribeTrack()
{
    if (m_trackSubscribed == Track()) {
        return;
    }
    m_trackSubscribed = Track();
    if (auto* track = Track()) {
        subscriptions.push_back(track->OnMove().Subscribe([this](const float& d) {
            if (onTrackMove) {
                // A state change during the call can replace or empty onTrackMove, as a slide's
                // Exit does, so a copy is called and the running function is not destroyed under
                // itself.
                auto hook = onTrackMove;
                hook(d);
            }
        }));
        // When segments are repositioned, the last position is shifted with them. Without this the
        // next displacement would contain the whole jump and stretch the note box over it.
        subscriptions.push_back(track->OnSegmentReposition().Subscribe(
            [this](const Vector3& d) { lastWorldPosition = lastWorldPosition + d; }));
    }
}

void CharacterInputController::OnStart()
{
    SubscribeTrack();
    if (!damageParticleTemplate.empty() && !damageParticles) {
        // An effect returns itself when its object is disabled (its stop
        // action), so the pool reuses it.
        const std::string name = damageParticleTemplate;
        engine::Handle<engine::SceneObject> parent = damageParticleParent ? damageParticleParent : characterOffset;
        // An effect may be disabled after the pool is gone. OnDestroy drops the shared marker, and
        // the effect's callback tests it before it touches the runner.
        std::weak_ptr<bool> alive = damagePoolAlive;
        damageParticles = std::make_unique<engine::ObjectPool>([this, name, parent, alive]() -> engine::SceneObject* {
            engine::SceneObject* o = engine::Instantiate(
                name, parent ? &parent->GetTransform() : &GetSceneObject().GetTransform());
            if (o == nullptr) {
                return nullptr;
            }
            if (auto* ps = o->GetComponent<engine::ParticleSystem>()) {
                // The stop action disables the object, and that is what triggers the return to the
                // pool. With looping on, the effect would not stop by itself and would stay
                // rented.
                ps->Main().stopAction = engine::ParticleSystemStopAction::Disable;
                ps->Main().loop = false;
                ps->Main().playOnAwake = false;
            }
            o->AddComponent<Trell::ReturnOnDisable>()->onDisabled = [this, alive](engine::SceneObject& self) {
                if (!alive.expired() && damageParticles) {
                    damageParticles->Return(&self);
                }
            };
            return o;
        });
    }
    if (noteCollider) {
        subscriptions.push_back(noteCollider->OnEnter().Subscribe([this](BoxCollider* const& c) {
            if (c != nullptr) {
                OnNoteTriggerEnter(*c);
            }
        }));
    }
    if (obstacleCollider) {
        subscriptions.push_back(obstacleCollider->OnEnter().Subscribe([this](BoxCollider* const& c) {
            if (c != nullptr) {
                OnObstacleTriggerEnter(*c);
            }
        }));
    }
    if (parkourCollider) {
        subscriptions.push_back(parkourCollider->OnEnter().Subscribe([this](BoxCollider* const& c) {
            if (c != nullptr) {
                OnParkourTriggerEnter(*c);
            }
        }));
        subscriptions.push_back(parkourCollider->OnExit().Subscribe([this](BoxCollider* const& c) {
            if (c != nullptr) {
                OnParkourTriggerExit(*c);
            }
        }));
    }
    BindTrigger(changeLane, "ChangeLane");
    BindTrigger(changeWallRunLane, "ChangeWallRunLane");
    BindTrigger(isHit, "Hit");
    BindTrigger(isDead, "Dead");
    // A death in the same frame drops the hit flag, which also resets the Hit trigger through its
    // binding, so the two do not compete in the animator.
    subscriptions.push_back(isDead.Subscribe([this](const bool& dead) {
        if (dead) {
            isHit.SetValue(false);
        }
    }));
}

void CharacterInputController::OnDestroy()
{
    for (auto& s : subscriptions) {
        s.Dispose();
    }
    subscriptions.clear();
    onTargetObjectWarped.OnCompleted();
    onUseConsumable.OnCompleted();
    onHit.OnCompleted();
    CancelConsumables();
    // The marker goes before the pool is cleared, so an effect disabled by the clearing finds it
    // expired and does not try to return itself to a pool being emptied.
    damagePoolAlive.reset();
    if (damageParticles) {
        damageParticles->Clear();
        damageParticles.reset();
    }
    if (animatorControllerHandle.IsValid()) {
        engine::catalogue::Catalogue::Release(animatorControllerHandle);
    }
    animatorControllerAsset.reset();
    animatorController.reset();
    faceAnimatorController.reset();
    if (currentState != nullptr) {
        // A routine of a parkour move ends with the runner.
        currentState->Exit(&emptyState);
        currentState = nullptr;
    }
}

// Ties a flag to an animator trigger for one frame: true sets the trigger and schedules the flag's
// reset, and false resets the trigger. Setting the flag is thus enough to play the move. The
// current value is skipped, so the binding itself fires nothing.
void CharacterInputController::BindTrigger(engine::ReactiveProperty<bool>& flag, const char* trigger)
{
    subscriptions.push_back(flag.SubscribeSkipCurrent([this, &flag, trigger](const bool& on) {
        if (on) {
            SetTrigger(trigger);
            ResetAtEndOfFrame(&flag).Forget();
        } else {
            ResetTrigger(trigger);
        }
    }));
}

// The flag is a member of the runner, so it may be written after the wait only if the handle shows
// that the runner still exists.
engine::Task<void> CharacterInputController::ResetAtEndOfFrame(engine::ReactiveProperty<bool>* flag)
{
    engine::Handle<CharacterInputController> self(this);
    co_await engine::Yield(engine::FramePoint::EndOfLateUpdate);
    if (self) {
        flag->SetValue(false);
    }
}

void CharacterInputController::Begin(bool isRevived)
{
    ChangeState(emptyState);
    m_isRunning = false;
    // These flags follow zone contacts, so one set before the restart would otherwise turn the
    // first jump or slide into a vault or a roll.
    canVault = canRoll = canWallRun = false;
    if (isRevived) {
        if (auto* offset = CharacterOffset()) {
            const Vector3 p = offset->LocalPosition();
            offset->SetLocalPosition(Vector3::Zero());
            targetLane = 0.0f;
            targetLanePositionX = 0.0f;
            // Listeners get the displacement of the jump, not the new place: a runner at (1.5,
            // 0.2, 0) reports (-1.5, -0.2, 0).
            onTargetObjectWarped.OnNext({characterOffset.Get(), p * -1.0f});
        }
    }
    SetFloat("RunSpeed", runState.runAnimationSpeed.min);
}

void CharacterInputController::StartRunning()
{
    m_isRunning = true;
    // The items are taken out before use, so a second start does not use them again. The clear is
    // needed because a moved-from vector has no guaranteed content.
    const std::vector<std::string> items = std::move(inventory);
    inventory.clear();
    for (const std::string& name : items) {
        engine::SceneObject* copy = engine::Instantiate(name, CharacterOffset());
        // A name that gives no object, or an object without a consumable, is passed over and the
        // run still starts.
        if (auto* c = copy ? copy->GetComponent<Trell::Consumable>() : nullptr) {
            UseConsumable(*c);
        }
    }
    ChangeState(runState);
}

void CharacterInputController::Finish() { ChangeState(finishState); }

void CharacterInputController::PlayStart() { PlayIfPresent(animator, "Start"); }

void CharacterInputController::PlayRunStart() { PlayIfPresent(animator, "RunStart"); }

void CharacterInputController::PlayRunLoop() { PlayIfPresent(animator, "RunLoop"); }

void CharacterInputController::PlayResultStart() { PlayIfPresent(animator, "ResultStart"); }

void CharacterInputController::PlayResultLoop() { PlayIfPresent(animator, "ResultLoop"); }

// The previous source goes back to the caller, who owns it from then on and can put it back later.
// Null is allowed: the update and the basic states test for a source before they read it.
std::unique_ptr<Trell::CharacterInput> CharacterInputController::SetInput(std::unique_ptr<Trell::CharacterInput> source)
{
    std::swap(input, source);
    return source;
}

// Gravity is -2h / t², so scaling the time by the root of the height's factor leaves it unchanged.
// A factor of 4 gives four times the height in twice the time.
void CharacterInputController::SetJumpMultiplier(float value)
{
    jumpState.jumpHeightMultiplier = value;
    jumpState.jumpDurationMultiplier = std::sqrt(value);
}

// Takes effect at once and without a ground test, so it also works in the air. freeFall is cleared
// because it keeps its value from the last fall and would take away the upward speed.
void CharacterInputController::ForceJump()
{
    jumpState.freeFall = false;
    jumpState.forceJump = true;
    ChangeState(jumpState);
}

// ---- 3. frame update and probes ---------------------------------------------------

bool CharacterInputController::SlopeProbe() const
{
    auto* offset = CharacterOffset();
    if (offset == nullptr) {
        return false;
    }
    const float speed = Track() ? Track()->speed() : 0.0f;
    // The ray starts this far behind the runner and ends at its place, so it covers the path of
    // one frame plus a margin. At speed 10 and a frame of 0.02 s it is 0.3 long.
    const float d = speed * engine::Time::DeltaTime() + 0.1f;
    RaycastHit hit;
    return Physics::Raycast(offset->Position() + Vector3(0.0f, 0.05f, -d), Vector3(0.0f, 0.0f, 1.0f), hit, d,
                            LayerMask::Slope);
}

// Gives the ground's height above the root, or 0 when no ground is found. On a slope the ray
// starts far higher, so that a surface which has risen above the feet since the last frame is
// still found.
float CharacterInputController::GroundProbe(bool slope) const
{
    auto* offset = CharacterOffset();
    if (offset == nullptr) {
        return 0.0f;
    }
    const float h = slope ? 3.1f : 0.2f;
    RaycastHit hit;
    if (!Physics::Raycast(offset->Position() + Vector3(0.0f, h, 0.0f), Vector3(0.0f, -1.0f, 0.0f), hit,
                          groundRaycastDistance, LayerMask::GroundRaycastLayers)) {
        return 0.0f;
    }
    // A surface too close to the ray's start counts as none. Off a slope the ray starts 0.2 above
    // the feet, so anything more than 0.1 above them is not stepped onto; on a slope that limit is
    // 3.
    if (hit.distance < 0.1f) {
        return 0.0f;
    }
    return hit.point.y - GetTransform().Position().y;
}

// The order matters: the ground is probed, the state reads the input, the lane request is settled,
// a requested state is entered, and then the current state moves the runner. Each step uses what
// the one before it left in the members.
void CharacterInputController::OnUpdate()
{
    const float dt = engine::Time::DeltaTime();
    auto* offset = CharacterOffset();
    // In a frame without time the input source is not updated either, so its flags do not advance
    // while the game stands still.
    if (dt <= 0.0f || offset == nullptr) {
        return;
    }
    if (currentState == nullptr) {
        ChangeState(emptyState);
    }
    // The track may be given after the start (the track's own start-up).
    SubscribeTrack();
    if (input) {
        input->Update();
    }
    // Transforms moved since the last physics step are handed to the physics world first;
    // otherwise the two probes could meet the ground where it was.
    Physics::SyncTransforms();
    currentPosition = offset->LocalPosition();
    groundY = GroundProbe(SlopeProbe());
    isGrounded = currentPosition.y <= groundY + 0.01f;
    currentState->UpdateInput();

    if (moveDirection) {
        const int d = *moveDirection;
        // Exact equality works because the lane movement below ends by assigning the target
        // itself. A request made between two lanes is dropped and not queued, since moveDirection
        // is reset either way.
        if (currentPosition.x == targetLanePositionX) {
            const auto [first, end] = ToRange(Trell::TrackManager::LaneCount);
            const float laneOffset = LaneOffset();
            const float last = static_cast<float>(end - 1);
            bool wall = false;
            // A wall is reached from an outermost lane by a swipe outwards. The wall's lane is a
            // fraction beyond it: with lanes -1 to 1, a lane offset of 2 and a wallRunOffset.x of
            // 1, it is -1.5 on the left and 1.5 on the right.
            if (canWallRun && d == -1 && currentPosition.x == laneOffset * static_cast<float>(first)) {
                wallRunState.lane = static_cast<float>(first) - wallRunState.wallRunOffset.x / laneOffset;
                wallRunState.returnLane = first;
                wall = true;
            } else if (canWallRun && d == 1 && currentPosition.x == laneOffset * last) {
                wallRunState.lane = last + wallRunState.wallRunOffset.x / laneOffset;
                wallRunState.returnLane = end - 1;
                wall = true;
            }
            if (wall) {
                nextState = &wallRunState;
            } else if (ChangeLane(d)) {
                if (moveParticle) {
                    auto& t = moveParticle->GetTransform();
                    const Vector3 s = t.LocalScale();
                    // The sign of the x scale mirrors the effect for a move to the left; the other
                    // two scales are kept.
                    t.SetLocalScale({d < 0 ? -1.0f : 1.0f, s.y, s.z});
                    moveParticle->Play();
                }
                PlayCue(playerSheet, moveCue);
            }
        }
        moveDirection.reset();
    }

    // Inside a zone the same gesture means the parkour move. The swap is made for requests present
    // at this point; one made later by the state's Update is taken as it is, so running off an
    // edge in a vault zone remains a fall.
    if (nextState == &jumpState && canVault) {
        nextState = &vaultState;
    } else if (nextState == &slideState && canRoll) {
        nextState = &rollState;
    }
    if (nextState != nullptr) {
        // The request is cleared before the change, so that one made during Exit or Enter is not
        // wiped out afterwards.
        CharacterState* to = nextState;
        nextState = nullptr;
        ChangeState(*to);
    }

    const float step = currentLaneChangeSpeed * dt;
    const float dx = targetLanePositionX - currentPosition.x;
    // The last step lands on the target instead of passing it. At a speed of 10 and a frame of
    // 0.02 s the step is 0.2, so a rest of 0.15 is covered in full.
    const float x = std::fabs(dx) <= step ? targetLanePositionX : currentPosition.x + (dx < 0.0f ? -step : step);
    // By default the runner sticks to the ground; a state that keeps it in the air overwrites y in
    // its Update. A state entered just above already gets that Update in this frame.
    nextPosition = Vector3(x, groundY, 0.0f);
    currentState->Update();
    if (nextState != nullptr) {
        CharacterState* to = nextState;
        nextState = nullptr;
        ChangeState(*to);
    }
    SetFloat("RunSpeed", Lerp(runState.runAnimationSpeed, SpeedRatio()));
    // Written after the second state change, so whatever that state's Enter leaves in nextPosition
    // is still applied in this frame.
    offset->SetLocalPosition(nextPosition);
}

void CharacterInputController::OnLateUpdate()
{
    if (engine::Time::DeltaTime() <= 0.0f) {
        return;
    }
    if (currentState != nullptr) {
        currentState->LateUpdate();
    }
    auto* offset = CharacterOffset();
    if (offset == nullptr) {
        return;
    }
    // Measured after the frame's movement, in world space, so it holds the track's turns and
    // climbs as well as the lane change.
    const Vector3 w = offset->Position();
    if (noteCollider) {
        noteCollider->SetDeltaPosition(w - lastWorldPosition);
    }
    if (parkourCollider) {
        parkourCollider->SetSpeedRatio(SpeedRatio());
    }
    lastWorldPosition = w;
    // Kept for the obstacle contact, which subtracts it to find where the runner was before the
    // path since the last physics step.
    totalDeltaPosition = noteCollider ? noteCollider->TotalDeltaPosition() : Vector3::Zero();
}

// ---- 4. lanes and states ----------------------------------------------------------

bool CharacterInputController::ChangeLane(int direction)
{
    const auto [first, end] = ToRange(Trell::TrackManager::LaneCount);
    // A target off the lanes is first brought back onto them: with lanes -1 to 1, -1.5 rounds to
    // -2 and is clamped to -1. The direction may span several lanes, as the push-out asks.
    const int a = engine::Clamp(static_cast<int>(std::lround(targetLane)), first, end - 1);
    const int b = engine::Clamp(a + direction, first, end - 1);
    // At the outer edge nothing changes, and false tells the caller to play neither effect nor
    // cue.
    if (a == b) {
        return false;
    }
    targetLane = static_cast<float>(b);
    // This sets the goal alone; OnUpdate walks the runner there over the next frames.
    targetLanePositionX = LaneOffset() * static_cast<float>(b);
    changeLane.SetValue(true);
    SetFloat("MoveDirection", direction < 0 ? -1.0f : 1.0f);
    return true;
}

// Exit runs while currentState is still the old state and learns where it leads; Enter learns
// where it came from. Changing to the current state is allowed and runs both, as when a second
// obstacle is met during a hit.
void CharacterInputController::ChangeState(CharacterState& toState)
{
    CharacterState* previous = currentState;
    if (previous != nullptr) {
        previous->Exit(&toState);
    }
    currentState = &toState;
    toState.Enter(previous);
}

void CharacterInputController::CancelConsumables()
{
    // The source leaves the member before it is cancelled, so a callback that comes back here
    // finds it empty and does not cancel twice.
    if (consumableTokenSource) {
        auto source = std::move(consumableTokenSource);
        source->Cancel();
    }
}

// ---- 5. basic states --------------------------------------------------------------

namespace {

// Left and right set the move direction; answers whether either was asked.
bool Sideways(CharacterInputController& o, Trell::CharacterInput& in, std::optional<int>& moveDirection)
{
    (void)o;
    // Left wins when both are asked for in one frame.
    if (in.CheckLeftInput()) {
        moveDirection = -1;
        return true;
    }
    if (in.CheckRightInput()) {
        moveDirection = 1;
        return true;
    }
    return false;
}

} // namespace

void CharacterInputController::RunState::Enter(CharacterState* from)
{
    (void)from;
    CharacterInputController& o = *owner;
    // After a landing or a hit the runner may still be between lanes; the lane change animation is
    // then asked for again in this state.
    if (o.currentPosition.x != o.targetLanePositionX) {
        o.changeLane.SetValue(true);
    }
}

void CharacterInputController::RunState::UpdateInput()
{
    CharacterInputController& o = *owner;
    // A sideways move takes the whole frame: a jump or slide asked for with it is not looked at.
    if (!o.input || Sideways(o, *o.input, o.moveDirection)) {
        return;
    }
    if (o.input->CheckJumpInput()) {
        // A jump asked for in the air is dropped, not remembered. freeFall has to be cleared here
        // because the jump state is reused and may still hold true from an earlier fall.
        if (o.isGrounded) {
            o.jumpState.freeFall = false;
            o.nextState = &o.jumpState;
        }
    } else if (o.input->CheckSlideInput()) {
        if (o.isGrounded) {
            o.nextState = &o.slideState;
        }
    }
}

void CharacterInputController::RunState::Update()
{
    CharacterInputController& o = *owner;
    // The ground has fallen away under the runner. Its height is kept, since the default would
    // drop it onto the lower ground in one frame, and a jump without upward speed takes it down.
    if (!o.isGrounded) {
        o.nextPosition.y = o.currentPosition.y;
        o.jumpState.freeFall = true;
        o.nextState = &o.jumpState;
    }
}

// The duration covers rise and fall, so t is the time to the top. A height of 2 in 1 second gives
// t = 0.5, v = 8 and g = -16, and v² / (2 · 16) is the height of 2 again. Height and duration must
// not be zero for a usable jump.
void CharacterInputController::JumpState::CalculateGravity(float& g, float& v) const
{
    const float t = Lerp(jumpDuration, owner->SpeedRatio()) * jumpDurationMultiplier * 0.5f;
    const float h = jumpHeight * jumpHeightMultiplier;
    v = 2.0f * h / t;
    g = -(2.0f * h / t) / t;
}

void CharacterInputController::JumpState::Enter(CharacterState* from)
{
    (void)from;
    CharacterInputController& o = *owner;
    enterFrame = true;
    o.SetBool("Jump", true);
    o.SetBool("Run", false);
    // A fall off an edge makes no sound. Any multiplier other than exactly 1 picks the big jump's
    // cue.
    if (!freeFall) {
        o.PlayCue(playerSheet, jumpHeightMultiplier == 1.0f ? jumpCue : bigJumpCue);
        o.PlayCue(o.voiceSheet.action, jumpVoice);
    }
    // The request holds for one entry. The trigger is also reset at the end of the frame, so that
    // one the animator did not use does not fire later.
    if (forceJump) {
        o.SetTrigger("ForceJump");
        forceJump = false;
        o.ClearAtEndOfFrame(nullptr, "ForceJump").Forget();
    }
    float g = 0.0f, v = 0.0f;
    CalculateGravity(g, v);
    o.gravity = g;
    // Update adds a full step of gravity before it moves, so half a step is given back here and
    // the heights then lie on the exact curve. With v = 8, g = -16 and 0.1 s frames, 8.8 falls to
    // 7.2 and the first height is 0.72, just as 0.8 - 0.08.
    o.verticalVelocity = freeFall ? 0.0f : v - 0.5f * g * engine::Time::DeltaTime();
    o.SetFloat("VerticalVelocity", o.verticalVelocity);
    if (o.currentPosition.x != o.targetLanePositionX) {
        o.changeLane.SetValue(true);
    }
    // The flag holds off the climb-up test until the frame of the take-off is over.
    o.ClearAtEndOfFrame(&enterFrame, nullptr).Forget();
}

void CharacterInputController::JumpState::Exit(CharacterState* to)
{
    (void)to;
    owner->SetBool("Jump", false);
    owner->SetBool("Run", true);
}

void CharacterInputController::JumpState::UpdateInput()
{
    CharacterInputController& o = *owner;
    if (!o.input || Sideways(o, *o.input, o.moveDirection)) {
        return;
    }
    // A slide in the air becomes a fast fall, which ends in the slide itself on landing.
    if (o.input->CheckSlideInput()) {
        o.nextState = &o.fastFallState;
    }
}

void CharacterInputController::JumpState::Update()
{
    CharacterInputController& o = *owner;
    const float dt = engine::Time::DeltaTime();
    o.verticalVelocity += o.gravity * dt;
    o.nextPosition.y = o.currentPosition.y + o.verticalVelocity * dt;
    // Landing is tested before climbing up, so a frame that reaches the ground does not look for a
    // ledge. The height is set to the ground exactly, which makes the next frame count as
    // grounded.
    if (o.nextPosition.y <= o.groundY) {
        o.nextPosition.y = o.groundY;
        o.nextState = &o.runState;
        return;
    }
    o.SetFloat("VerticalVelocity", o.verticalVelocity);
    Vector3 target;
    // The climb-up gets this frame's whole displacement, sideways part included, so it can judge
    // the path and not just the end point.
    if (!enterFrame && o.climbUpState.CanClimbUp(o.nextPosition - o.currentPosition, target)) {
        o.climbUpState.climbUpTarget = target;
        o.nextState = &o.climbUpState;
    }
}

void CharacterInputController::FastFallState::Enter(CharacterState* from)
{
    (void)from;
    CharacterInputController& o = *owner;
    o.SetBool("FastFall", true);
    o.SetBool("Run", false);
    float g = 0.0f, v = 0.0f;
    // Gravity is the jump's, with its multipliers. The vertical speed is replaced rather than
    // added to, so the fall starts alike whether the runner was rising or sinking.
    o.jumpState.CalculateGravity(g, v);
    o.gravity = g;
    o.verticalVelocity = Lerp(fallVelocity, o.SpeedRatio());
}

void CharacterInputController::FastFallState::Exit(CharacterState* to)
{
    (void)to;
    owner->SetBool("FastFall", false);
    owner->SetBool("Run", true);
}

void CharacterInputController::FastFallState::UpdateInput()
{
    CharacterInputController& o = *owner;
    if (o.input) {
        // The answer is ignored: a lane change leaves the fast fall running.
        Sideways(o, *o.input, o.moveDirection);
    }
}

void CharacterInputController::FastFallState::Update()
{
    CharacterInputController& o = *owner;
    const float dt = engine::Time::DeltaTime();
    o.verticalVelocity += o.gravity * dt;
    o.nextPosition.y = o.currentPosition.y + o.verticalVelocity * dt;
    if (o.nextPosition.y <= o.groundY) {
        o.nextPosition.y = o.groundY;
        o.nextState = &o.slideState;
    }
}

void CharacterInputController::SlideState::Enter(CharacterState* from)
{
    (void)from;
    CharacterInputController& o = *owner;
    // The slide is measured by the track's movement and not by time, so it stops counting when the
    // track stands still. The function holds this state's address, so Exit has to remove it.
    o.onTrackMove = [this](float d) { moveDistance += d; };
    moveDistance = 0.0f;
    // The ground's height at the start, by which Update tells a real drop from a bump.
    startY = o.groundY;
    o.SetFloat("SlideSpeed", Lerp(slideAnimationSpeed, o.SpeedRatio()));
    o.SetBool("Slide", true);
    o.SetBool("Run", false);
    o.PlayCue(playerSheet, slideCue);
    o.PlayCue(o.voiceSheet.action, slideVoice);
    if (o.noteCollider) {
        o.noteCollider->SetSlide(true);
    }
    if (o.obstacleCollider) {
        o.obstacleCollider->SetSlide(true);
    }
}

void CharacterInputController::SlideState::Exit(CharacterState* to)
{
    (void)to;
    CharacterInputController& o = *owner;
    o.onTrackMove = nullptr;
    o.SetBool("Slide", false);
    o.SetBool("Run", true);
    if (o.noteCollider) {
        o.noteCollider->SetSlide(false);
    }
    if (o.obstacleCollider) {
        o.obstacleCollider->SetSlide(false);
    }
}

void CharacterInputController::SlideState::UpdateInput()
{
    CharacterInputController& o = *owner;
    if (!o.input) {
        return;
    }
    // A sideways move ends the slide, and the lane change and the run begin in the same frame. A
    // wall run started by that same move takes the place of the run.
    if (Sideways(o, *o.input, o.moveDirection)) {
        o.nextState = &o.runState;
    } else if (o.input->CheckJumpInput() && o.isGrounded) {
        o.jumpState.freeFall = false;
        o.nextState = &o.jumpState;
    }
}

void CharacterInputController::SlideState::Update()
{
    CharacterInputController& o = *owner;
    // A fall needs ground lower than where the slide began. If the ground rises from 0 to 1 and
    // returns to 0, the runner is briefly above it, but startY is not above 0.01, so it follows
    // the ground down and keeps sliding.
    if (!o.isGrounded && startY > o.groundY + 0.01f) {
        o.nextPosition.y = o.currentPosition.y;
        o.jumpState.freeFall = true;
        o.nextState = &o.jumpState;
    } else if (moveDistance / Lerp(slideDistance, o.SpeedRatio()) >= 1.0f) {
        o.nextState = &o.runState;
    }
}

// The hit lasts until this first Update, which hands over to the run or, in the air, to a fall
// from the current height.
void CharacterInputController::HitState::Update()
{
    CharacterInputController& o = *owner;
    if (o.isGrounded) {
        o.nextState = &o.runState;
    } else {
        o.nextPosition.y = o.currentPosition.y;
        o.jumpState.freeFall = true;
        o.nextState = &o.jumpState;
    }
}

void CharacterInputController::DeathState::Enter(CharacterState* from)
{
    (void)from;
    owner->CancelConsumables();
}

void CharacterInputController::DeathState::Update()
{
    CharacterInputController& o = *owner;
    // A body in the air is brought to the ground at 80 units a second, which is 1.6 in a frame of
    // 0.02 s. No next state is set here, so the runner stays dead until it is changed from
    // outside.
    const float step = 80.0f * engine::Time::DeltaTime();
    const float dy = o.groundY - o.currentPosition.y;
    o.nextPosition.y = std::fabs(dy) <= step ? o.groundY : o.currentPosition.y + (dy < 0.0f ? -step : step);
}

void CharacterInputController::FinishState::Enter(CharacterState* from)
{
    (void)from;
    CharacterInputController& o = *owner;
    o.CancelConsumables();
    if (auto* track = o.Track(); track != nullptr && track->CurrentTheme() != nullptr) {
        // The last frame can carry the run past the end. At a distance of 500.3 on a track of 500
        // the root is moved back by 0.3, so the finish pose stands in the same place at any frame
        // rate.
        const float overshoot = track->worldDistance() - track->CurrentTheme()->TotalDistance();
        auto& root = o.GetTransform();
        root.SetPosition(root.Position() - root.Forward() * overshoot);
    }
    if (auto* offset = o.CharacterOffset()) {
        offset->SetLocalPosition(Vector3::Zero());
        offset->SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    }
    // The target is reset with the place; otherwise OnUpdate would walk the runner back to its
    // former lane.
    o.targetLane = 0.0f;
    o.targetLanePositionX = 0.0f;
    o.PlayStart();
}

// A given flag has to belong to this runner or its states, because the handle tested after the
// wait speaks for the runner alone. Either argument may be null.
engine::Task<void> CharacterInputController::ClearAtEndOfFrame(bool* flag, const char* trigger)
{
    engine::Handle<CharacterInputController> self(this);
    co_await engine::Yield(engine::FramePoint::EndOfLateUpdate);
    if (!self) {
        co_return;
    }
    if (flag != nullptr) {
        *flag = false;
    }
    if (trigger != nullptr) {
        ResetTrigger(trigger);
    }
}

// ---- 6. contacts ------------------------------------------------------------------

void CharacterInputController::OnNoteTriggerEnter(BoxCollider& other)
{
    engine::SceneObject& o = other.GetSceneObject();
    // Power-ups arrive through the note box too, so they gain from its stretch over the path
    // travelled.
    if (o.Layer() == Layer::Powerup) {
        if (auto* c = o.GetComponent<Trell::Consumable>()) {
            UseConsumable(*c);
        }
        return;
    }
    if (o.Layer() != Layer::Note) {
        return;
    }
    auto* note = o.GetComponent<::Note>();
    if (note == nullptr) {
        return;
    }
    // This kind derives from the plain note, so it is tested first. A locked one stays in place
    // and counts nothing.
    if (auto* pk = dynamic_cast<Trell::PkNote*>(note)) {
        if (pk->IsLock()) {
            return;
        }
        Note += pk->Value();
        PlayParticle(pkNoteParticle);
        PlayCue(noteSheet, pkNoteCue);
        if (auto* pool = Track() ? Track()->GetPkNotePool() : nullptr) {
            pool->Return(pk);
        } else {
            o.SetActive(false);
        }
        return;
    }
    // The cue is copied before the note goes back to its pool, since the note may be changed or
    // reused from then on.
    const std::string cue = note->NoteCue.empty() ? noteCue : note->NoteCue;
    if (auto* pool = Track() ? Track()->GetNotePool() : nullptr) {
        pool->Return(note);
    } else {
        o.SetActive(false);
    }
    Note += 1;
    PlayParticle(noteParticle);
    PlayCue(noteSheet, cue);
}

void CharacterInputController::OnObstacleTriggerEnter(BoxCollider& other)
{
    if (other.GetSceneObject().Layer() == Layer::Tutorial || !obstacleCollider) {
        return;
    }
    RentDamageParticle(other);
    const Bounds b = other.GetBounds();
    // The box is taken back to where it was before the path since the last physics step, because
    // at speed it may already be inside or past the obstacle when the contact is reported.
    const Vector3 q = obstacleCollider->GetTransform().Position() - totalDeltaPosition;
    // A hit is frontal when the near face was still ahead and the box's middle lay within the
    // obstacle's width. For a face at z = 5 and x from -0.5 to 0.5, a start at (0, 4.7) is frontal
    // and costs a life; one at (0.8, 4.7) is a side touch.
    const bool frontal = b.Min().z > q.z && b.Min().x <= q.x && q.x <= b.Max().x;
    if (frontal) {
        Life -= 1;
    }
    PlayCue(playerSheet, frontal ? damageCue : hitCue);
    PlayCue(voiceSheet.damage, damageVoice);
    onHit.OnNext(frontal ? 1 : 0);
    if (Life < 1) {
        // The flag is raised before the state change, and the return skips the push-out: a dead
        // runner stays where it fell.
        isDead.SetValue(true);
        ChangeState(deathState);
        return;
    }
    // A collider still stored means a push-out is already waiting. The new obstacle then replaces
    // the old one and the waiting routine deals with it, so two contacts close together give one
    // push.
    const bool pending = static_cast<bool>(hitCollider);
    hitCollider = &other;
    isHit.SetValue(true);
    ChangeState(hitState);
    if (!pending) {
        PushOutAsync().Forget();
    }
}

// The move waits for the update point instead of happening inside the contact callback. The
// obstacle can be gone by then; its handle gives null and the runner is left in place.
engine::Task<void> CharacterInputController::PushOutAsync()
{
    engine::Handle<CharacterInputController> self(this);
    co_await engine::Yield(engine::FramePoint::Update);
    if (!self) {
        co_return;
    }
    if (BoxCollider* c = hitCollider.Get()) {
        AvoidObstacle(c->GetBounds());
    }
    hitCollider = nullptr;
}

// Looks for the nearest lane in which the obstacle box fits, shifts the runner sideways just past
// the obstacle's edge and sends it on to that lane. The bounds are a copy because they grow during
// the search.
void CharacterInputController::AvoidObstacle(Bounds bounds)
{
    auto* offset = CharacterOffset();
    if (offset == nullptr || !obstacleCollider || obstacleCollider->Collider() == nullptr) {
        return;
    }
    const auto [first, end] = ToRange(Trell::TrackManager::LaneCount);
    const float laneOffset = LaneOffset();
    // The random number breaks ties: from the middle lane, left and right are equally near, and
    // neither side should be favoured. The list is a member whose storage is reused, so it is
    // emptied after the search.
    for (int i = first; i < end; ++i) {
        laneList.push_back({laneOffset * static_cast<float>(i), os::Random::Value()});
    }
    const float reference = offset->LocalPosition().x;
    // A stable insertion sort: the few lanes, without a buffer.
    auto before = [reference](const LaneEntry& a, const LaneEntry& b) {
        const float da = std::fabs(a.x - reference), db = std::fabs(b.x - reference);
        if (da != db) {
            return da < db;
        }
        return a.tie < b.tie;
    };
    for (size_t i = 1; i < laneList.size(); ++i) {
        for (size_t j = i; j > 0 && before(laneList[j], laneList[j - 1]); --j) {
            std::swap(laneList[j], laneList[j - 1]);
        }
    }
    BoxCollider* box = obstacleCollider->Collider();
    const Vector3 p = obstacleCollider->GetTransform().Position();
    const Vector3 k = box->Center();
    const Vector3 s = box->Size();
    std::optional<float> free;
    for (const LaneEntry& lane : laneList) {
        // Lane x is on the track's cross axis, as the runner's root faces.
        const Vector3 at = GetTransform().Position() + GetTransform().Rotation() * Vector3(lane.x, 0.0f, 0.0f);
        const Vector3 centre(at.x, p.y + k.y, p.z + k.z);
        // The box is tested at its present size, so during a slide a lane under a high obstacle
        // counts as free.
        const int n = Physics::OverlapBoxNonAlloc(centre, s * 0.5f, overlapResults, engine::Quaternion::Identity(),
                                                  LayerMask::Obstacle);
        if (n == 0) {
            free = lane.x;
            break;
        }
        // Obstacles in the blocked lanes join the bounds, so the push goes past the whole group
        // and not into the next one.
        for (int i = 0; i < n; ++i) {
            bounds.Encapsulate(overlapResults[static_cast<size_t>(i)]->GetBounds());
        }
    }
    laneList.clear();
    if (free) {
        const float f = *free;
        const float x = offset->LocalPosition().x;
        // Half the box and a small gap, less what one frame of lane change covers by itself. With
        // a width of 0.5, a speed of 10 and a frame of 0.02 s this is 0.25 + 0.05 - 0.2 = 0.1.
        const float m = s.x / 2.0f + 0.05f - laneChangeSpeed * engine::Time::DeltaTime();
        // Bounds are world; on the straight track the root's x is the
        // track's origin across it.
        const float rootX = GetTransform().Position().x;
        const float minX = bounds.Min().x - rootX, maxX = bounds.Max().x - rootX;
        Vector3 local = offset->LocalPosition();
        if (f < x) {
            // The push goes neither beyond the free lane nor back to the right. With minX = -0.6,
            // m = 0.1, f = -2 and x = 0 the runner is put at -0.7 and walks the rest.
            local.x = std::min(std::max(minX - m, f), x);
        } else if (f > x) {
            local.x = std::max(std::min(maxX + m, f), x);
        }
        offset->SetLocalPosition(local);
        const int lf = static_cast<int>(std::lround(f / laneOffset));
        const int lc = engine::Clamp(static_cast<int>(std::lround(targetLane)), first, end - 1);
        // The free lane can be more than one lane away, so the whole difference is passed. On
        // success the animation is already set up and the fallback below is skipped.
        if (lf != lc && ChangeLane(lf - lc)) {
            return;
        }
    }
    // With no free lane, or when the runner already heads for it, the side-step animation is still
    // played, here to the left.
    changeLane.SetValue(true);
    SetFloat("MoveDirection", -1.0f);
}

void CharacterInputController::OnParkourTriggerEnter(BoxCollider& other)
{
    const int layer = other.GetSceneObject().Layer();
    if (layer == Layer::WallRun) {
        canWallRun = true;
    } else if (layer == Layer::Roll) {
        canRoll = true;
    } else if (layer == Layer::Vault) {
        canVault = true;
    } else {
        return;
    }
    // Recorded for zones of these three layers, and not cleared on exit, so a trick that ends
    // after the zone was left still finds its obstacle.
    enteredParkourTrigger = &other;
    PlayParticle(timingParticle);
    PlayCue(playerSheet, timingCue);
}

void CharacterInputController::OnParkourTriggerExit(BoxCollider& other)
{
    const int layer = other.GetSceneObject().Layer();
    if (layer == Layer::WallRun) {
        canWallRun = false;
    } else if (layer == Layer::Roll) {
        canRoll = false;
    } else if (layer == Layer::Vault) {
        canVault = false;
    }
}

// Credits the obstacle that owns the last zone entered; a zone without one above it gives nothing.
void CharacterInputController::IncrementTrickCount()
{
    BoxCollider* zone = enteredParkourTrigger.Get();
    auto* obstacle = zone ? zone->GetSceneObject().GetComponentInParent<Obstacle>(true) : nullptr;
    if (obstacle == nullptr) {
        return;
    }
    obstacle->SetTrickCount(obstacle->TrickCount() + 1);
    // The obstacle counts each trick, but the runner's total rises at the first, so repeats on the
    // same obstacle earn no more.
    if (obstacle->TrickCount() == 1) {
        Trick += 1;
        onTrick.OnNext(Trick);
    }
}
