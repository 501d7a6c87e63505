// The runner's parkour moves: vault, roll, wall run and climb-up.
//
// Vault and climb-up play the first part of their clip (the match phase) at
// a speed scaled by the distance to the point they reach, and wait for the
// clip's landmarks (normalised times) in routines woken after the state's
// late update. Each entry makes a fresh cancellation source and each exit
// cancels it, so a stale routine never touches a later move.
#include <algorithm>
#include <cmath>

#include "platform/animation/animator.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/physics/physics.h"
#include "run/character_input_controller.h"
#include "run/track_manager.h"

using engine::Vector3;
using engine::physics::Physics;
using engine::physics::RaycastHit;

namespace {

// The model under the offset (the body that sinks below the runner).
engine::Transform* Model(CharacterInputController& o)
{
    // Null until the controller has a character, so both helpers below test the result and do
    // nothing without a model.
    return o.Character() ? &o.Character()->GetTransform() : nullptr;
}

// Changes the height alone and keeps the model's local x and z, unlike ResetModel, which zeroes
// all three.
void SetModelY(CharacterInputController& o, float y)
{
    if (auto* m = Model(o)) {
        Vector3 p = m->LocalPosition();
        p.y = y;
        m->SetLocalPosition(p);
    }
}

void ResetModel(CharacterInputController& o)
{
    if (auto* m = Model(o)) {
        m->SetLocalPosition(Vector3::Zero());
    }
}

} // namespace

// Common exit for vault and climb-up. It undoes what their Enter set up: the track-move callback,
// which holds a pointer to the state, the cancellation source, the speed subscription and the
// animator bools. The caller passes its final vertical offset, because only a negative one has
// sunk the model and calls for putting it back.
void CharacterInputController::EndMatchedMove(std::unique_ptr<engine::CancellationTokenSource>& source,
                                              engine::Subscription& matchSubscription, const char* move, float offsetY)
{
    onTrackMove = nullptr;
    // The routine is cancelled before its source is dropped. With no source, after an earlier exit
    // for example, this step is skipped.
    if (source) {
        source->Cancel();
        source.reset();
    }
    matchSubscription.Dispose();
    SetBool(move, false);
    SetBool("Run", true);
    if (offsetY < 0.0f) {
        ResetModel(*this);
    }
}

// ---- vault ------------------------------------------------------------------------

float CharacterInputController::VaultState::OffsetY() const
{
    // Splits the clip's vertical motion in two: a rise lifts the offset object, while a dip leaves
    // it at startY and sinks the model instead. With startY 1, an offset of 0.3 gives 1.3; an
    // offset of -0.2 gives 1 and OnAnimatorMove puts the model at -0.2.
    return positionOffset.y >= 0.0f ? startY + positionOffset.y : startY;
}

void CharacterInputController::VaultState::Enter(CharacterState* from)
{
    (void)from;
    CharacterInputController& o = *owner;
    // The track reports the distance moved through this callback, and Update ends the vault by
    // that sum rather than by clip time.
    o.onTrackMove = [this](float d) { moveDistance += d; };
    float zoneZ = o.GetTransform().Position().z;
    if (auto* zone = o.enteredParkourTrigger.Get()) {
        zoneZ = zone->GetTransform().Position().z;
    }
    // Distance still to run to the match point. The 0.1 floor keeps the division below valid when
    // the point is level with the runner or already behind it.
    const float d = std::max(zoneZ + matchOffsetZ - o.GetTransform().Position().z, 0.1f);
    const float ratio = o.SpeedRatio();
    const float l = Lerp(vaultDistance, ratio) * matchTime;
    // l is what the match phase covers at normal speed, d what it must cover. With a distance of
    // 4, matchTime 0.5 and d = 1, l is 2, so the clip plays twice as fast and the vault ends after
    // 4 - 1 = 3 units. Both limits take hold at the same point, d = l / 5, so change them
    // together.
    distanceCorrection = std::max(d - l, -0.8f * l);
    multiplier = std::min(l / d, 5.0f);
    source = std::make_unique<engine::CancellationTokenSource>();
    groundCheck = false;
    moveDistance = 0.0f;
    startY = o.groundY;
    positionOffset = Vector3::Zero();
    lateUpdates = 0;
    // The order matters: the subscription skips the current value, and the forced notification
    // then runs the handler even if match was already false. That sets VaultSpeed on entry, so
    // multiplier has to be computed before it.
    matchSubscription.Dispose();
    matchSubscription = match.SubscribeSkipCurrent([this](const bool&) {
        owner->SetFloat("VaultSpeed", Lerp(vaultAnimationSpeed, owner->SpeedRatio()) * multiplier);
    });
    match.SetValueAndForceNotify(false);
    o.SetBool("Vault", true);
    o.SetBool("Run", false);
    o.PlayCue(playerSheet, vaultCue);
    o.PlayCue(playerSheet, vaultParticleCue);
    o.PlayCue(o.voiceSheet.action, vaultVoice);
    if (o.noteCollider) {
        o.noteCollider->SetVault(true);
    }
    if (o.obstacleCollider) {
        o.obstacleCollider->SetVault(true);
    }
    o.IncrementTrickCount();
    // Started last, since the routine takes its token from the new source and counts from the
    // lateUpdates value reset above.
    MatchAsync(source->Token()).Forget();
}

engine::Task<void> CharacterInputController::VaultState::MatchAsync(engine::CancellationToken token)
{
    // Takes the counter by value, so each wait ends only after a later LateUpdate: called at 7, it
    // resumes once the counter reaches 8. The token ends the wait when the state exits.
    auto lateUpdate = [this, token](int seen) {
        return engine::WaitUntil([this, seen] { return lateUpdates > seen; }, engine::FramePoint::EndOfLateUpdate,
                                 token);
    };
    // Enter has only just set the Vault bool, so one late update passes before the clip time is
    // read for the first time.
    co_await lateUpdate(lateUpdates);
    while (owner->NormalizedTime() < matchTime) {
        co_await lateUpdate(lateUpdates);
    }
    // Must come before match changes, because the handler reads multiplier when it sets VaultSpeed
    // back to the unscaled rate.
    multiplier = 1.0f;
    match.SetValue(true);
    while (owner->NormalizedTime() < groundCheckTime) {
        co_await lateUpdate(lateUpdates);
    }
    // From here on Update may turn the vault into a fall; earlier in the clip the runner is
    // expected to be off the ground.
    groundCheck = true;
}

// Drives the waits in MatchAsync; if the counter stood still, the routine would stay suspended
// until cancelled.
void CharacterInputController::VaultState::LateUpdate() { ++lateUpdates; }

// Sums the animator's root motion and applies its height by hand, shared between the offset object
// and the model. Forward travel comes from the track, so the summed x and z are not applied.
void CharacterInputController::VaultState::OnAnimatorMove()
{
    CharacterInputController& o = *owner;
    if (engine::Animator::IsUsable(o.animator)) {
        positionOffset = positionOffset + o.animator->DeltaPosition();
    }
    if (auto* offset = o.CharacterOffset()) {
        Vector3 p = offset->LocalPosition();
        p.y = OffsetY();
        offset->SetLocalPosition(p);
    }
    SetModelY(o, positionOffset.y >= 0.0f ? 0.0f : positionOffset.y);
}

void CharacterInputController::VaultState::Update()
{
    CharacterInputController& o = *owner;
    // Falling is tested before the distance, so a runner whose ground has dropped more than 0.01
    // below startY goes into free fall at its current height instead of snapping back to startY in
    // the branch below.
    if (groundCheck && !o.isGrounded && startY > o.groundY + 0.01f) {
        o.nextPosition.y = o.currentPosition.y;
        o.jumpState.freeFall = true;
        o.nextState = &o.jumpState;
    } else if (moveDistance / (Lerp(vaultDistance, o.SpeedRatio()) + distanceCorrection) >= 1.0f) {
        // Lands exactly at the starting height, dropping whatever rise the clip's motion has left
        // in the offset.
        o.nextPosition.y = startY;
        o.nextState = &o.runState;
    } else {
        o.nextPosition.y = OffsetY();
    }
}

// Reads one gesture per call, in the order left, right, slide. A side gesture changes lanes
// without leaving the vault, a slide cuts it short with a fast fall, and a jump is not read.
void CharacterInputController::VaultState::UpdateInput()
{
    CharacterInputController& o = *owner;
    if (!o.input) {
        return;
    }
    if (o.input->CheckLeftInput()) {
        o.moveDirection = -1;
    } else if (o.input->CheckRightInput()) {
        o.moveDirection = 1;
    } else if (o.input->CheckSlideInput()) {
        o.nextState = &o.fastFallState;
    }
}

void CharacterInputController::VaultState::Exit(CharacterState* to)
{
    (void)to;
    CharacterInputController& o = *owner;
    // positionOffset.y still holds the last root motion here, which tells the shared exit whether
    // the model is sunk.
    o.EndMatchedMove(source, matchSubscription, "Vault", positionOffset.y);
    if (o.noteCollider) {
        o.noteCollider->SetVault(false);
    }
    if (o.obstacleCollider) {
        o.obstacleCollider->SetVault(false);
    }
}

// ---- roll -------------------------------------------------------------------------

void CharacterInputController::RollState::Enter(CharacterState* from)
{
    (void)from;
    CharacterInputController& o = *owner;
    // The roll has no match phase and starts no routine: this distance sum and the ground test in
    // Update are what end it. Exit has to clear the callback, since it holds this state.
    o.onTrackMove = [this](float d) { moveDistance += d; };
    moveDistance = 0.0f;
    startY = o.groundY;
    // The speed ratio is sampled once here, so the clip keeps this rate for the whole roll, while
    // the distance test in Update follows the current ratio.
    o.SetFloat("RollSpeed", Lerp(rollAnimationSpeed, o.SpeedRatio()));
    o.SetBool("Roll", true);
    o.SetBool("Run", false);
    o.PlayCue(playerSheet, rollCue);
    o.PlayCue(playerSheet, rollParticleCue);
    o.PlayCue(o.voiceSheet.action, rollVoice);
    if (o.noteCollider) {
        o.noteCollider->SetRoll(true);
    }
    if (o.obstacleCollider) {
        o.obstacleCollider->SetRoll(true);
    }
    o.IncrementTrickCount();
}

void CharacterInputController::RollState::Exit(CharacterState* to)
{
    (void)to;
    CharacterInputController& o = *owner;
    o.onTrackMove = nullptr;
    o.SetBool("Roll", false);
    o.SetBool("Run", true);
    if (o.noteCollider) {
        o.noteCollider->SetRoll(false);
    }
    if (o.obstacleCollider) {
        o.obstacleCollider->SetRoll(false);
    }
}

void CharacterInputController::RollState::UpdateInput()
{
    CharacterInputController& o = *owner;
    if (!o.input) {
        return;
    }
    if (o.input->CheckLeftInput()) {
        o.moveDirection = -1;
    } else if (o.input->CheckRightInput()) {
        o.moveDirection = 1;
    } else if (o.input->CheckJumpInput() && o.isGrounded) {
        // The flag lives on the shared jump state and Update sets it for falls, so a real jump has
        // to clear it first.
        o.jumpState.freeFall = false;
        o.nextState = &o.jumpState;
    }
}

void CharacterInputController::RollState::Update()
{
    CharacterInputController& o = *owner;
    // Unlike the vault, this needs no landmark: rolling off an edge turns into a fall from the
    // first update on.
    if (!o.isGrounded && startY > o.groundY + 0.01f) {
        o.nextPosition.y = o.currentPosition.y;
        o.jumpState.freeFall = true;
        o.nextState = &o.jumpState;
    } else if (moveDistance / Lerp(rollDistance, o.SpeedRatio()) >= 1.0f) {
        o.nextState = &o.runState;
    }
}

// ---- wall run ---------------------------------------------------------------------

void CharacterInputController::WallRunState::Enter(CharacterState* from)
{
    (void)from;
    CharacterInputController& o = *owner;
    float zoneY = o.GetTransform().Position().y;
    if (auto* zone = o.enteredParkourTrigger.Get()) {
        zoneY = zone->GetTransform().Position().y;
    }
    // Height of the wall zone above the runner's root. Without a zone the two heights are equal
    // and the result is 0.
    startY = zoneY - o.GetTransform().Position().y;
    // Cleared here, or a slide that ended the last wall run would end this one at its first
    // update.
    end = false;
    o.currentLaneChangeSpeed = wallRunLaneChangeSpeed;
    o.SetBool("WallRun", true);
    o.SetBool("Run", false);
    o.PlayCue(playerSheet, wallRunCue);
    o.PlayCue(playerSheet, wallRunParticleCue);
    o.PlayCue(o.voiceSheet.action, wallRunVoice);
    // The wall's lane is stored unchanged, so the exact float comparison in Exit can tell whether
    // another lane was chosen meanwhile.
    o.targetLane = lane;
    o.targetLanePositionX = lane * o.LaneOffset();
    o.changeWallRunLane.SetValue(true);
    o.SetFloat("WallRunDirection", Sign(lane));
    o.SetBool("IsGrounded", o.isGrounded);
    o.IncrementTrickCount();
}

void CharacterInputController::WallRunState::UpdateInput()
{
    CharacterInputController& o = *owner;
    if (!o.input) {
        return;
    }
    const bool left = o.input->CheckLeftInput();
    const bool right = o.input->CheckRightInput();
    // Only a gesture away from the wall leaves it: left when the wall is on the right (lane above
    // 0), right when it is on the left. One toward the wall falls through to the jump and slide
    // tests.
    if ((left && lane > 0.0f) || (right && lane < 0.0f)) {
        o.nextState = &o.runState;
    } else if (o.input->CheckJumpInput()) {
        o.jumpState.freeFall = false;
        o.nextState = &o.jumpState;
    } else if (o.input->CheckSlideInput()) {
        // With the wall base within 0.01 of the ground, Update finishes the drop and sets the
        // height. A wall zone at 1.5 over ground at 0 goes straight to the run state instead.
        if (std::fabs(startY - o.groundY) <= 0.01f) {
            end = true;
        } else {
            o.nextState = &o.runState;
        }
    }
}

void CharacterInputController::WallRunState::Update()
{
    CharacterInputController& o = *owner;
    if (end) {
        // A slide on a wall that stands on the runner's own ground drops the
        // runner off it: it lands there and runs on, rather than being held
        // at the wall's height to fall from it.
        o.nextState = &o.runState;
        o.nextPosition.y = o.groundY;
        return;
    }
    // There is no return here, so the height below still advances in the update that leaves the
    // wall.
    if (!o.canWallRun) {
        o.nextState = &o.runState;
    }
    const float target = startY + wallRunOffset.y;
    const float step = wallRunLaneChangeSpeed * engine::Time::DeltaTime();
    const float dy = target - o.currentPosition.y;
    // Moves toward the target at constant speed without overshooting. With a step of 0.16 and a
    // target of 0.5, the height goes 0.16, 0.32, 0.48 and then exactly 0.5, as the rest is less
    // than a step.
    o.nextPosition.y = std::fabs(dy) <= step ? target : o.currentPosition.y + (dy < 0.0f ? -step : step);
}

void CharacterInputController::WallRunState::Exit(CharacterState* to)
{
    (void)to;
    CharacterInputController& o = *owner;
    o.currentLaneChangeSpeed = o.laneChangeSpeed;
    o.SetBool("WallRun", false);
    o.SetBool("Run", true);
    // Equal means no other lane was picked during the wall run; a lane chosen elsewhere is left
    // alone.
    if (o.targetLane == lane) {
        // Back to the outer lane on the wall's side. Truncating the wall lane
        // toward zero lands there only while the wall lies less than one lane
        // beyond it; the outer lane is kept whatever the offsets.
        o.targetLane = static_cast<float>(returnLane);
        o.targetLanePositionX = o.targetLane * o.LaneOffset();
        if (end) {
            o.changeWallRunLane.SetValue(true);
        }
        o.SetFloat("MoveDirection", -Sign(lane));
    }
}

// ---- climb-up ---------------------------------------------------------------------

bool CharacterInputController::ClimbUpState::CanClimbUp(Vector3 delta, Vector3& target) const
{
    CharacterInputController& o = *owner;
    // Zeroed first, so every refusal below leaves a defined target.
    target = Vector3::Zero();
    auto* offset = o.CharacterOffset();
    if (offset == nullptr) {
        return false;
    }
    const Vector3 p = offset->Position();
    const float speed = o.Track() ? o.Track()->speed() : 0.0f;
    // The ray grows with the track speed: at animation speed 1 and track speed 10 it is 0.15 * 10
    // + 0.6 = 2.1 long. At speed 0 it is just 0.6, and since the hit must lie beyond 0.6, no climb
    // can start.
    const float length = 0.15f / Lerp(climbUpAnimationSpeed, o.SpeedRatio()) * speed + 0.6f;
    RaycastHit hit;
    const Vector3 from(p.x + delta.x, p.y + delta.y + 0.1f, p.z + delta.z);
    if (!Physics::Raycast(from, Vector3(0.0f, 0.0f, 1.0f), hit, length, LayerMask::GroundRaycastLayers)) {
        return false;
    }
    if (!(hit.distance > 0.6f) || hit.collider == nullptr ||
        hit.collider->GetSceneObject().Layer() != Layer::Obstacle) {
        return false;
    }
    const auto b = hit.collider->GetBounds();
    // The feet, after this move, may be at most rangeY below the obstacle's top. With rangeY 0.5
    // and a top at 2, they must be at 1.5 or higher.
    if (!(p.y + delta.y >= b.Max().y - rangeY)) {
        return false;
    }
    const Vector3 root = o.GetTransform().Position();
    // Relative to the root, stopping 0.6 short of the front face: a root at z 10 and a face at 12
    // give 1.4. Enter uses this z as its match distance.
    target = Vector3(0.0f, b.Max().y - root.y, b.Min().z - (root.z + 0.6f));
    return true;
}

// Same split as in the vault, but measured from the ledge height instead of the starting height.
void CharacterInputController::ClimbUpState::ApplyPositionOffset()
{
    CharacterInputController& o = *owner;
    if (auto* offset = o.CharacterOffset()) {
        Vector3 p = offset->LocalPosition();
        p.y = positionOffset.y >= 0.0f ? climbUpTarget.y + positionOffset.y : climbUpTarget.y;
        offset->SetLocalPosition(p);
    }
    SetModelY(o, positionOffset.y >= 0.0f ? 0.0f : positionOffset.y);
}

void CharacterInputController::ClimbUpState::Enter(CharacterState* from)
{
    (void)from;
    CharacterInputController& o = *owner;
    o.onTrackMove = [this](float d) { moveDistance += d; };
    // climbUpTarget has to be filled in before entry, as Enter reads it and does not look for the
    // ledge itself. The floor and the limits below work as in the vault.
    const float d = std::max(climbUpTarget.z, 0.1f);
    const float l = Lerp(climbUpDistance, o.SpeedRatio()) * matchTime;
    distanceCorrection = std::max(d - l, -0.8f * l);
    multiplier = std::min(l / d, 5.0f);
    source = std::make_unique<engine::CancellationTokenSource>();
    groundCheck = false;
    moveDistance = 0.0f;
    positionOffset = Vector3::Zero();
    lateUpdates = 0;
    matchSubscription.Dispose();
    matchSubscription = match.SubscribeSkipCurrent([this](const bool&) {
        owner->SetFloat("ClimbUpSpeed", Lerp(climbUpAnimationSpeed, owner->SpeedRatio()) * multiplier);
    });
    match.SetValueAndForceNotify(false);
    o.SetBool("ClimbUp", true);
    o.SetBool("Run", false);
    o.PlayCue(playerSheet, climbUpCue);
    o.PlayCue(o.voiceSheet.action, climbUpVoice);
    ApplyPositionOffsetAsync(source->Token()).Forget();
}

void CharacterInputController::ClimbUpState::LateUpdate() { ++lateUpdates; }

engine::Task<void> CharacterInputController::ClimbUpState::ApplyPositionOffsetAsync(engine::CancellationToken token)
{
    auto lateUpdate = [this, token](int seen) {
        return engine::WaitUntil([this, seen] { return lateUpdates > seen; }, engine::FramePoint::EndOfLateUpdate,
                                 token);
    };
    CharacterInputController& o = *owner;
    co_await lateUpdate(lateUpdates);
    while (o.NormalizedTime() < 0.2f) {
        co_await lateUpdate(lateUpdates);
    }
    const float localY = o.CharacterOffset() ? o.CharacterOffset()->LocalPosition().y : 0.0f;
    // Gap between the offset object and the ledge, negative when still below: 1.2 against 1.5
    // gives -0.3. It is set before match turns true, because Update reads it from then on.
    positionOffset.y = localY - climbUpTarget.y;
    multiplier = 1.0f;
    match.SetValue(true);
    // A gap of up to 0.5 below the ledge is closed at once; a deeper one goes through the hand
    // alignment below.
    if (positionOffset.y >= -0.5f) {
        positionOffset.y = 0.0f;
        ApplyPositionOffset();
    } else {
        while (o.NormalizedTime() < 0.45f) {
            const float hand = engine::Animator::IsUsable(o.animator) ? o.animator->GetBoneHeight("LeftHand") : 0.0f;
            // The hand's height above the root: the offset's and the
            // model's heights plus the clip's hand curve.
            const float offsetY = o.CharacterOffset() ? o.CharacterOffset()->LocalPosition().y : 0.0f;
            const float modelY = positionOffset.y >= 0.0f ? 0.0f : positionOffset.y;
            // Adds the error between the wanted hand height, 0.05 above the ledge, and the present
            // one. With ledge and offset at 1.5, the model at -0.8 and the hand curve at 0.6, the
            // hand is at 1.3, so the offset rises by 0.25 to -0.55.
            positionOffset.y += (climbUpTarget.y + 0.05f) - (offsetY + modelY + hand);
            ApplyPositionOffset();
            co_await lateUpdate(lateUpdates);
        }
        // Removes any remaining sink, so the model is level with the offset object for the rest of
        // the clip.
        positionOffset.y = 0.0f;
        ApplyPositionOffset();
    }
    while (o.NormalizedTime() < 0.6f) {
        co_await lateUpdate(lateUpdates);
    }
    groundCheck = true;
}

void CharacterInputController::ClimbUpState::Update()
{
    CharacterInputController& o = *owner;
    // Compares the ledge, not the starting height, with the ground: once the check is open, a
    // runner past the ledge's far edge falls.
    if (groundCheck && !o.isGrounded && climbUpTarget.y > o.groundY + 0.01f) {
        o.nextPosition.y = o.currentPosition.y;
        o.jumpState.freeFall = true;
        o.nextState = &o.jumpState;
    } else if (moveDistance / (Lerp(climbUpDistance, o.SpeedRatio()) + distanceCorrection) >= 1.0f) {
        o.nextPosition.y = climbUpTarget.y;
        o.nextState = &o.runState;
    } else if (match.Value()) {
        o.nextPosition.y = positionOffset.y >= 0.0f ? climbUpTarget.y + positionOffset.y : climbUpTarget.y;
    } else {
        // Until the match phase ends, the runner keeps its height and only closes in on the ledge.
        o.nextPosition.y = o.currentPosition.y;
    }
}

void CharacterInputController::ClimbUpState::UpdateInput()
{
    CharacterInputController& o = *owner;
    if (!o.input) {
        return;
    }
    if (o.input->CheckLeftInput()) {
        o.moveDirection = -1;
    } else if (o.input->CheckRightInput()) {
        o.moveDirection = 1;
    } else if (o.input->CheckJumpInput() && groundCheck && o.isGrounded) {
        // Reached only after the ground check has opened and with the runner grounded, so a climb
        // cannot be cut short by a jump while still hanging.
        o.jumpState.freeFall = false;
        o.nextState = &o.jumpState;
    }
}

void CharacterInputController::ClimbUpState::Exit(CharacterState* to)
{
    (void)to;
    owner->EndMatchedMove(source, matchSubscription, "ClimbUp", positionOffset.y);
}
